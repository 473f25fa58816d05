// Signed reports: the user's key (made once, private, loaded again), HTML and PDF reports of real
// jobs signed by the builder and checked by the verifier, pdfsig and openssl; every change after
// signing refused with its reason; another key unknown until trusted; a key that cannot be used
// leaves an unsigned report that says so; the QR code ties the printed report to its file.
#include "common/Log.h"
#include "reports/HtmlReportSignature.h"
#include "reports/PdfReportSignature.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportFactory.h"
#include "reports/ReportSettings.h"
#include "reports/ReportSigningKey.h"
#include "reports/ReportVerifier.h"
#include "settings/SettingsManager.h"

#include "ProcessRunner.h"
#include "ReportTestData.h"
#include "TempDir.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSignalSpy>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using cv::ReportBuilder;
using cv::ReportOutcome;
using cv::ReportSigningKey;
using cv::ReportVerdict;
using cv::ReportVerifier;
using cv::test::makeResult;
using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

mode_t modeOf(const std::string& path)
{
    struct stat info = {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A job with an error, as the tests sign it.
std::shared_ptr<cv::ShredResult> jobWithError(std::size_t files)
{
    auto result = makeResult(files);
    result->errorCount = 1;
    result->history[2].success = false;
    result->history[2].state = cv::ShredItem::State::NotOverwritten;
    result->history[2].error = "Failed to open file";
    return result;
}

class ReportSigningTest : public ::testing::Test
{
protected:
    cv::test::TempDir m_dir;
    cv::SettingsManager m_settings{QString::fromStdString(m_dir / "settings.ini")};
    QString m_keys = QString::fromStdString(m_dir / "data/report-signing");

    cv::ReportOptions options(const QString& format, const QString& language = u"de"_s) const
    {
        cv::ReportOptions options = cv::ReportSettings::options(m_settings);
        options.folder = QString::fromStdString(m_dir / "reports");
        options.format = format;
        options.language = language;
        options.userName = u"Erika Mustermann"_s;
        options.userCompany = u"Beispiel GmbH"_s;
        options.signingKeyFolder = m_keys;
        return options;
    }

    // Makes one report and waits for it: its outcome.
    ReportOutcome build(std::shared_ptr<const cv::ShredResult> result, const cv::ReportOptions& options,
                        ReportBuilder* into = nullptr)
    {
        ReportBuilder own;
        ReportBuilder& builder = into ? *into : own;
        QSignalSpy finished(&builder, &ReportBuilder::finished);
        builder.createReportWithShredResult(std::move(result), options);
        EXPECT_TRUE(finished.wait(120000));
        return builder.outcome();
    }

    QStringList ownKey() const { return {ReportSigningKey::load(m_keys)->fingerprint()}; }

    ReportVerdict verify(const QByteArray& report) const
    {
        return ReportVerifier::verifyBytes(report, ownKey());
    }
};

} // namespace

TEST(ReportSigningKey, IsMadeOnceKeptPrivateAndNamesItsHolder)
{
    cv::test::TempDir dir;
    const QString folder = QString::fromStdString(dir / "data/report-signing");
    const auto made = ReportSigningKey::loadOrCreate(folder, u"Erika Mustermann"_s, u"Beispiel GmbH"_s);
    ASSERT_TRUE(made) << made.error().toStdString();
    const std::string keyFile = dir / "data/report-signing/key.pem";
    EXPECT_EQ(modeOf(keyFile), 0600u);
    EXPECT_EQ(modeOf(dir / "data/report-signing"), 0700u);
    EXPECT_EQ(made->holderName(), u"Erika Mustermann, Beispiel GmbH"_s);

    // Loaded again, not made again: the fingerprint recipients trust stays.
    const auto again = ReportSigningKey::loadOrCreate(folder, u"Someone Else"_s, QString());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fingerprint(), made->fingerprint());

    // The certificate as openssl reads it: the holder, and the same fingerprint.
    const std::string certificate = dir / "data/report-signing/certificate.pem";
    const auto x509 = cv::test::runProcess(
        {"openssl", "x509", "-in", certificate, "-noout", "-subject", "-fingerprint", "-sha256", "-text"});
    ASSERT_EQ(x509.exitCode, 0) << x509.err;
    EXPECT_NE(x509.out.find("CN = Erika Mustermann, O = Beispiel GmbH"), std::string::npos) << x509.out;
    EXPECT_NE(x509.out.find(made->fingerprint().toStdString()), std::string::npos) << x509.out;
    EXPECT_NE(x509.out.find("ecdsa-with-SHA256"), std::string::npos) << x509.out;
    EXPECT_NE(x509.out.find("prime256v1"), std::string::npos) << x509.out;

    {
        SCOPED_TRACE("a key file that cannot be read is an error and is never replaced");
        const QByteArray broken = "-----BEGIN PRIVATE KEY-----\nbroken\n-----END PRIVATE KEY-----\n";
        writeAll(QString::fromStdString(keyFile), broken);
        const auto refused = ReportSigningKey::loadOrCreate(folder, u"Erika"_s, QString());
        ASSERT_FALSE(refused);
        EXPECT_TRUE(refused.error().contains(u"no private key"_s)) << refused.error().toStdString();
        EXPECT_EQ(readAll(QString::fromStdString(keyFile)), broken);
    }
    {
        SCOPED_TRACE("a key reached through a link is refused");
        ASSERT_TRUE(ReportSigningKey::create(folder, u"Erika"_s, QString()));
        ASSERT_EQ(::rename(keyFile.c_str(), (dir / "elsewhere.pem").c_str()), 0);
        ASSERT_EQ(::symlink((dir / "elsewhere.pem").c_str(), keyFile.c_str()), 0);
        EXPECT_FALSE(ReportSigningKey::load(folder));
    }
}

TEST_F(ReportSigningTest, HtmlReportIsSignedInsideAndEveryChangeIsRefused)
{
    ReportBuilder builder;
    const ReportOutcome outcome = build(jobWithError(30), options(u"HTML"_s), &builder);
    ASSERT_EQ(outcome.state, ReportOutcome::State::Saved) << outcome.failure.toStdString();
    ASSERT_TRUE(outcome.isSigned) << outcome.unsignedReason.toStdString();
    const QByteArray report = readAll(outcome.path);
    ASSERT_TRUE(report.contains("<html lang=\"de\">"));
    EXPECT_FALSE(report.contains("<script"));

    const ReportVerdict verdict = verify(report);
    ASSERT_EQ(verdict.state, ReportVerdict::State::Valid) << verdict.detail.toStdString();
    EXPECT_EQ(verdict.signerName, u"Erika Mustermann, Beispiel GmbH"_s);
    EXPECT_EQ(verdict.fingerprint, outcome.signerFingerprint);
    EXPECT_LE(std::abs(verdict.signedAt.secsTo(QDateTime::currentDateTimeUtc())), 600);
    EXPECT_EQ(verdict.reportId, builder.reportId());
    EXPECT_EQ(verdict.contentDigest, builder.contentDigest());
    EXPECT_TRUE(
        ReportVerifier::sentence(verdict).startsWith(u"valid, signed by Erika Mustermann, Beispiel GmbH "_s));

    // The signed bytes are the report before its signature block, as openssl checks them too.
    const qsizetype block = report.lastIndexOf(cv::HtmlReportSignature::kMarker);
    const QString content = QString::fromStdString(m_dir / "content.html");
    const QString signature = QString::fromStdString(m_dir / "signature.der");
    writeAll(content, report.left(block));
    const QByteArray base64 = report.mid(block + qsizetype(sizeof cv::HtmlReportSignature::kMarker) - 1)
                                  .chopped(qsizetype(sizeof cv::HtmlReportSignature::kEnd) - 1);
    writeAll(signature, QByteArray::fromBase64(base64));
    const auto cms = cv::test::runProcess({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                                           signature.toStdString(), "-content", content.toStdString(),
                                           "-noverify", "-out", "/dev/null"});
    EXPECT_EQ(cms.exitCode, 0) << cms.err;

    const auto refused = [&](QByteArray changed, ReportVerdict::State state, const char* reason) {
        const ReportVerdict changedVerdict = verify(changed);
        EXPECT_EQ(changedVerdict.state, state) << changedVerdict.detail.toStdString();
        EXPECT_TRUE(ReportVerifier::sentence(changedVerdict).contains(QString::fromUtf8(reason)))
            << ReportVerifier::sentence(changedVerdict).toStdString();
    };
    {
        SCOPED_TRACE("a row's text");
        ASSERT_TRUE(report.contains("/data/report-test/file_7.txt"));
        refused(QByteArray(report).replace("/data/report-test/file_7.txt", "/data/report-test/file_8.txt"),
                ReportVerdict::State::Altered, "altered after signing");
    }
    {
        SCOPED_TRACE("one byte of the signed part");
        QByteArray changed = report;
        changed[100] = changed[100] == 'a' ? 'b' : 'a';
        refused(changed, ReportVerdict::State::Altered, "altered after signing");
    }
    {
        SCOPED_TRACE("bytes after the signature");
        refused(report + "<p>added</p>\n", ReportVerdict::State::Altered,
                "bytes were added after the signature");
    }
    {
        SCOPED_TRACE("the signature itself");
        // Near its end: the signature value, after the certificate.
        QByteArray changed = report;
        qsizetype at = report.size() - qsizetype(sizeof cv::HtmlReportSignature::kEnd) - 8;
        while (changed[at] == '\n' || changed[at] == '=')
            --at;
        changed[at] = changed[at] == 'A' ? 'B' : 'A';
        refused(changed, ReportVerdict::State::Altered, "altered after signing");
    }
    {
        SCOPED_TRACE("the signature taken away");
        refused(report.left(block), ReportVerdict::State::NotSigned, "not signed");
    }
    {
        SCOPED_TRACE("signed by another key: unknown unless trusted");
        const QString other = QString::fromStdString(m_dir / "other");
        const auto otherKey = ReportSigningKey::create(other, u"Mallory"_s, QString());
        ASSERT_TRUE(otherKey);
        const auto resigned = cv::HtmlReportSignature::sign(report.left(block), *otherKey);
        ASSERT_TRUE(resigned);
        refused(*resigned, ReportVerdict::State::UnknownKey,
                (u"signed by an unknown key "_s + otherKey->fingerprint()).toUtf8().constData());
        const auto trusted = ReportVerifier::trustedFingerprints(
            m_keys, {other + u'/' + ReportSigningKey::kCertificateFileName.toString()});
        ASSERT_TRUE(trusted);
        EXPECT_EQ(ReportVerifier::verifyBytes(*resigned, *trusted).state, ReportVerdict::State::Valid);
    }
}

TEST_F(ReportSigningTest, PdfReportCarriesAStandardSignatureThatPdfToolsValidate)
{
    ReportBuilder builder;
    const ReportOutcome outcome = build(jobWithError(40), options(u"PDF"_s), &builder);
    ASSERT_EQ(outcome.state, ReportOutcome::State::Saved) << outcome.failure.toStdString();
    ASSERT_TRUE(outcome.isSigned) << outcome.unsignedReason.toStdString();
    const QByteArray report = readAll(outcome.path);
    const ReportVerdict verdict = verify(report);
    ASSERT_EQ(verdict.state, ReportVerdict::State::Valid) << verdict.detail.toStdString();
    EXPECT_EQ(verdict.reportId, builder.reportId());
    EXPECT_EQ(verdict.contentDigest, builder.contentDigest());

    // poppler: the signature holds and covers the whole document (the certificate is self-signed).
    const auto pdfsig = cv::test::runProcess({"pdfsig", outcome.path.toStdString()});
    EXPECT_NE(pdfsig.out.find("Signature is Valid"), std::string::npos) << pdfsig.out << pdfsig.err;
    EXPECT_NE(pdfsig.out.find("Total document signed"), std::string::npos) << pdfsig.out;
    EXPECT_NE(pdfsig.out.find("adbe.pkcs7.detached"), std::string::npos) << pdfsig.out;
    // The text of the report is still all there.
    const auto text = cv::test::runProcess({"pdftotext", "-layout", outcome.path.toStdString(), "-"});
    EXPECT_NE(text.out.find("Failed to open file"), std::string::npos);

    // openssl: the container taken out of /Contents holds over the bytes /ByteRange names.
    const QRegularExpression rangePattern(u"/ByteRange\\s*\\[\\s*0\\s+(\\d+)\\s+(\\d+)\\s+(\\d+)\\s*\\]"_s);
    const auto range = rangePattern.match(QString::fromLatin1(report));
    ASSERT_TRUE(range.hasMatch());
    const qsizetype gapStart = range.captured(1).toLongLong();
    const qsizetype gapEnd = range.captured(2).toLongLong();
    ASSERT_EQ(gapEnd + range.captured(3).toLongLong(), report.size());
    const QString content = QString::fromStdString(m_dir / "content.bin");
    const QString signature = QString::fromStdString(m_dir / "signature.der");
    writeAll(content, report.left(gapStart) + report.mid(gapEnd));
    writeAll(signature, QByteArray::fromHex(report.mid(gapStart + 1, gapEnd - gapStart - 2)));
    const auto cms = cv::test::runProcess({"openssl", "cms", "-verify", "-binary", "-inform", "DER", "-in",
                                           signature.toStdString(), "-content", content.toStdString(),
                                           "-noverify", "-out", "/dev/null"});
    EXPECT_EQ(cms.exitCode, 0) << cms.err;

    const auto refused = [&](const QByteArray& changed, ReportVerdict::State state, const char* reason) {
        const ReportVerdict changedVerdict = verify(changed);
        EXPECT_EQ(changedVerdict.state, state) << changedVerdict.detail.toStdString();
        EXPECT_TRUE(changedVerdict.detail.contains(QString::fromUtf8(reason)))
            << changedVerdict.detail.toStdString();
    };
    {
        SCOPED_TRACE("one byte inside the signed range");
        QByteArray changed = report;
        const qsizetype at = gapEnd + (report.size() - gapEnd) / 2;
        changed[at] = static_cast<char>(changed[at] ^ 0x01);
        refused(changed, ReportVerdict::State::Altered, "altered after signing");
        changed = report;
        changed[gapStart / 2] = static_cast<char>(changed[gapStart / 2] ^ 0x01);
        refused(changed, ReportVerdict::State::Altered, "altered after signing");
    }
    {
        SCOPED_TRACE("an incremental update appended after %%EOF");
        const QByteArray update = "\n9999 0 obj\n<< /Title (changed) >>\nendobj\n%%EOF\n";
        refused(report + update, ReportVerdict::State::Altered, "bytes were added after the signed part");
        const QString appended = QString::fromStdString(m_dir / "appended.pdf");
        writeAll(appended, report + update);
        const auto pdfsigAppended = cv::test::runProcess({"pdfsig", appended.toStdString()});
        EXPECT_EQ(pdfsigAppended.out.find("Total document signed"), std::string::npos) << pdfsigAppended.out;
    }
    {
        SCOPED_TRACE("the signature itself");
        // Near the container's end: the signature value, after the certificate.
        const QByteArray der = QByteArray::fromHex(report.mid(gapStart + 1, 8));
        const qsizetype length =
            4 + (static_cast<unsigned char>(der[2]) << 8 | static_cast<unsigned char>(der[3]));
        QByteArray changed = report;
        const qsizetype at = gapStart + 1 + 2 * (length - 10);
        changed[at] = changed[at] == 'A' ? 'B' : 'A';
        refused(changed, ReportVerdict::State::Altered, "altered after signing");
    }
    {
        SCOPED_TRACE("a byte range that leaves out more than the signature");
        QByteArray changed = report;
        const qsizetype at = report.indexOf(range.captured(1).toLatin1(), range.capturedStart(1));
        changed.replace(at, range.captured(1).size(),
                        QByteArray::number(gapStart - 1).rightJustified(range.captured(1).size(), '0'));
        refused(changed, ReportVerdict::State::Altered, "altered after signing");
    }
    {
        SCOPED_TRACE("signed by another key: unknown unless trusted");
        const auto otherKey =
            ReportSigningKey::create(QString::fromStdString(m_dir / "other"), u"Mallory"_s, QString());
        ASSERT_TRUE(otherKey);
        const auto resigned = cv::PdfReportSignature::sign(readAll(outcome.path), *otherKey, u"X"_s, u"Y"_s);
        ASSERT_TRUE(resigned) << resigned.error().toStdString();
        // Signed again over the signed file: the last signature is the other key's.
        EXPECT_EQ(verify(*resigned).state, ReportVerdict::State::UnknownKey)
            << verify(*resigned).detail.toStdString();
        EXPECT_EQ(ReportVerifier::verifyBytes(*resigned, {otherKey->fingerprint()}).state,
                  ReportVerdict::State::Valid);
    }
}

TEST_F(ReportSigningTest, KeyThatCannotBeUsedStillSavesAReportThatSaysItIsNotSigned)
{
    // The key and its bytes never reach a report or the log.
    const auto key = ReportSigningKey::loadOrCreate(m_keys, u"Erika"_s, QString());
    ASSERT_TRUE(key);
    const QByteArray keyText = readAll(m_keys + u"/key.pem"_s);
    const QByteArray keyBody = keyText.split('\n').value(1);
    ASSERT_GT(keyBody.size(), 20);
    const QString logPath = QString::fromStdString(m_dir / "log.txt");
    const int logFd = ::open(logPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(logFd, 0);
    const int previousLog = cv::currentLogDescriptor();
    cv::setLogDescriptor(logFd);

    for (const QString& format : {u"HTML"_s, u"PDF"_s}) {
        SCOPED_TRACE(format.toStdString());
        const ReportOutcome good = build(jobWithError(5), options(format, u"en"_s));
        ASSERT_TRUE(good.isSigned);
        const QByteArray bytes = readAll(good.path);
        EXPECT_FALSE(bytes.contains(keyBody));
        EXPECT_FALSE(bytes.contains("PRIVATE KEY"));
    }

    writeAll(m_keys + u"/key.pem"_s, "not a key\n");
    for (const QString& format : {u"HTML"_s, u"PDF"_s}) {
        SCOPED_TRACE(format.toStdString());
        const ReportOutcome outcome = build(jobWithError(5), options(format, u"en"_s));
        ASSERT_EQ(outcome.state, ReportOutcome::State::Saved) << outcome.failure.toStdString();
        EXPECT_FALSE(outcome.isSigned);
        EXPECT_TRUE(outcome.unsignedReason.contains(u"signing key cannot be used"_s))
            << outcome.unsignedReason.toStdString();
        EXPECT_EQ(ReportVerifier::verifyBytes(readAll(outcome.path), {}).state,
                  ReportVerdict::State::NotSigned);
    }
    {
        SCOPED_TRACE("no key folder at all");
        cv::ReportOptions without = options(u"HTML"_s);
        without.signingKeyFolder.clear();
        const ReportOutcome outcome = build(jobWithError(5), without);
        ASSERT_EQ(outcome.state, ReportOutcome::State::Saved);
        EXPECT_FALSE(outcome.isSigned);
        EXPECT_FALSE(outcome.unsignedReason.isEmpty());
    }
    cv::setLogDescriptor(previousLog);
    ::close(logFd);
    const QByteArray log = readAll(logPath);
    EXPECT_TRUE(log.contains("Report not signed")) << log.toStdString();
    EXPECT_FALSE(log.contains(keyBody));
}

TEST_F(ReportSigningTest, QrCodeTiesThePrintedReportToItsFileAndKey)
{
    ReportBuilder builder;
    const ReportOutcome outcome = build(jobWithError(5), options(u"HTML"_s), &builder);
    ASSERT_TRUE(outcome.isSigned);
    const QByteArray report = readAll(outcome.path);
    const auto image = QRegularExpression(u"<div class=\"qr\"><img src=\"data:image/jpg;base64,([^\"]+)\""_s)
                           .match(QString::fromLatin1(report));
    ASSERT_TRUE(image.hasMatch());
    const QImage qr = QImage::fromData(QByteArray::fromBase64(image.captured(1).toLatin1()), "PNG");
    const QString qrText = QString::fromStdString(cv::test::decodeQrCode(qr));
    EXPECT_EQ(qrText, cv::ReportFactory::qrCodeText(builder.reportId(), builder.contentDigest(),
                                                    outcome.signerFingerprint));
    EXPECT_TRUE(qrText.contains(QString(outcome.signerFingerprint).remove(u':')));

    // The digest is the report's text with the QR code's image and the digest's place empty.
    QString content = QString::fromUtf8(report.left(report.lastIndexOf(cv::HtmlReportSignature::kMarker)));
    content.replace(image.captured(1), QString()).replace(u"data:image/jpg;base64,\""_s, u"\""_s);
    content.replace(builder.contentDigest(), QString());
    EXPECT_EQ(cv::ReportFactory::contentDigestOf(content), builder.contentDigest());

    const ReportVerdict verdict = verify(report);
    EXPECT_EQ(ReportVerifier::qrMismatch(qrText, verdict), QString());
    // Short forms: the beginnings of the digest and the fingerprint.
    const QStringList lines = qrText.split(u'\n');
    const QString shortQr = lines[0] + u"\n"_s + lines[1] + u"\ndigest:"_s +
                            builder.contentDigest().left(16) + u"\nsigner:"_s + lines[3].mid(7, 16);
    EXPECT_EQ(ReportVerifier::qrMismatch(shortQr, verdict), QString());

    // Another report's QR code, or one that names another digest or signer, does not match.
    ReportBuilder second;
    build(jobWithError(5), options(u"HTML"_s), &second);
    EXPECT_FALSE(
        ReportVerifier::qrMismatch(
            cv::ReportFactory::qrCodeText(second.reportId(), second.contentDigest(), verdict.fingerprint),
            verdict)
            .isEmpty());
    QString otherDigest = qrText;
    otherDigest.replace(u"digest:"_s + builder.contentDigest().left(4), u"digest:0000"_s);
    EXPECT_TRUE(ReportVerifier::qrMismatch(otherDigest, verdict).contains(u"digest"_s));
    QString otherSigner = qrText;
    otherSigner.replace(u"signer:"_s, u"signer:00"_s);
    EXPECT_TRUE(ReportVerifier::qrMismatch(otherSigner, verdict).contains(u"signer"_s));
}
