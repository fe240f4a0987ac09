#include "netlib/MailMan.h"
#include "netlib/Email.h"
#include "netlib/MailHeaders.h"
#include "netlib/MailServer.h"
#include "netlib/Socket.h"

#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <chrono>

using namespace quillon;
using namespace testsupport;

namespace {

// The text of the one <error> of an emailerrors document; "malformed" when
// the document does not parse or has another root.
QString errorOf(const QByteArray& document) {
    QXmlStreamReader xml(document);
    QString root, error;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            if (root.isEmpty())
                root = xml.name().toString();
            else if (xml.name() == QLatin1String("error"))
                error = xml.readElementText();
        }
    return xml.hasError() || root != "emailerrors" ? "malformed" : error;
}

class MailManTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_smtp.isRunning()) << m_smtp.errorOutput().toStdString();
        m_mailer.SetSmtpHost(m_smtp.address().toStdString());
        m_mail = simple();
    }

    static Email simple() {
        Email mail;
        mail.SetFrom("shop@velorin.test");
        mail.AddTo("", "customer@example.test");
        mail.SetSubject("Order 42");
        mail.SetBody("Order Number: 42\n\nThanks.");
        return mail;
    }

    ReceivedMail received(int count = 1) {
        return m_smtp.waitForMessages(count) ? readReceivedMail(m_smtp.messageFiles().last())
                                             : ReceivedMail{};
    }

    QTemporaryDir m_dir;
    SmtpTestServer m_smtp{m_dir.path()};
    MailMan m_mailer;
    Email m_mail;
};

} // namespace

TEST_F(MailManTest, DeliversHeadersBodyAndAttachmentAsSent) {
    QByteArray pdf = "%PDF-1.4\n";
    for (int i = 0; i < 5000; ++i)
        pdf.append(char(i * 7 % 256));
    ASSERT_TRUE(writeFile(m_dir.filePath("WEB-000042.pdf"), pdf));
    // The shop's texts are 8-bit Windows-1252 (0x80 is the euro sign); the
    // mail carries them as UTF-8, and a reader gets them back.
    std::string subject = "Order WEB-000042 =?x?= _";
    QString shown = subject.c_str();
    for (int i = 0; i < 40; ++i) {
        subject += " f\xFCr \x80";
        shown += QString::fromUtf8(" für €");
    }
    m_mail.AddTo("Anna M\xFCller", "anna@example.test");
    m_mail.AddTo("Doe, \"John\"", "john@example.test");
    m_mail.SetSubject(subject);
    const char* line = "A line longer than seventy-six characters, so quoted-printable has to "
                       "break it.";
    m_mail.SetBody(std::string("Gr\xFC\xDF"
                               "e, 10 \x80.\n.\n") +
                   line);
    EXPECT_EQ(m_mail.AddFileAttachment(m_dir.filePath("WEB-000042.pdf").toStdString()),
              "application/pdf");
    ASSERT_TRUE(m_mailer.SendEmail(m_mail)) << m_mailer.LastErrorText();

    ReceivedMail mail = received();
    ASSERT_TRUE(mail.parsed);
    EXPECT_TRUE(mail.defects.isEmpty()) << mail.defects.join(", ").toStdString();
    EXPECT_EQ(std::tie(mail.envelopeFrom, mail.from),
              std::tuple("shop@velorin.test", "shop@velorin.test"));
    EXPECT_EQ(mail.envelopeTo,
              QStringList({"customer@example.test", "anna@example.test", "john@example.test"}));
    EXPECT_EQ(mail.to, QString::fromUtf8("customer@example.test, Anna Müller <anna@example.test>, "
                                         "\"Doe, \\\"John\\\"\" <john@example.test>"));
    EXPECT_EQ(mail.subject, shown);
    EXPECT_EQ(std::tie(mail.body, mail.bodyCharset),
              std::tuple(QString::fromUtf8("Grüße, 10 €.\n.\n") + line, "utf-8"));
    EXPECT_EQ(std::tuple(mail.headerValues("Date").size(), mail.headerValues("Message-ID").size()),
              std::tuple(1, 1));
    ASSERT_EQ(mail.attachments.size(), 1);
    const ReceivedMail::Attachment& pdfPart = mail.attachments[0];
    EXPECT_EQ(std::tie(pdfPart.fileName, pdfPart.contentType, pdfPart.sha256),
              std::tuple("WEB-000042.pdf", "application/pdf",
                         QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));

    // Headers are 7-bit.
    const QByteArray raw = readFile(m_smtp.messageFiles().first());
    for (char c : raw.left(raw.indexOf("\r\n\r\n")))
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u);
}

TEST_F(MailManTest, HeaderTextsCannotInjectHeadersOrRecipients) {
    m_mail.SetSubject("Order 42\r\nBcc: thief@evil.test\nX-Injected: 1");
    m_mail.AddTo("Eve\r\nCc: thief@evil.test", "eve@example.test");
    ASSERT_TRUE(m_mailer.SendEmail(m_mail)) << m_mailer.LastErrorText();
    ReceivedMail mail = received();
    ASSERT_TRUE(mail.parsed);
    EXPECT_EQ(mail.headerValues("Bcc") + mail.headerValues("Cc") + mail.headerValues("X-Injected"),
              QStringList());
    EXPECT_EQ(mail.subject, "Order 42  Bcc: thief@evil.test X-Injected: 1");
    EXPECT_EQ(mail.envelopeTo, QStringList({"customer@example.test", "eve@example.test"}));

    // Addresses go into the envelope: a bad one, or none, stops the send.
    for (const char* bad : {"x@evil.test>\r\nRCPT TO:<y@evil.test", ""}) {
        Email to = m_mail, from = m_mail;
        to.AddTo("", bad);
        from.SetFrom(bad);
        EXPECT_FALSE(m_mailer.SendEmail(to)) << bad;
        EXPECT_FALSE(m_mailer.SendEmail(from)) << bad;
    }
    Email nobody;
    nobody.SetFrom("shop@velorin.test");
    EXPECT_FALSE(m_mailer.SendEmail(nobody));
    EXPECT_EQ(m_smtp.messageFiles().size(), 1);
}

TEST_F(MailManTest, UrlSettingWithCredentialsLogsIn) {
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("guarded"));
    SmtpTestServer guarded(m_dir.filePath("guarded"), "shop@velorin.test:p@ss:w&rd");
    ASSERT_TRUE(guarded.isRunning()) << guarded.errorOutput().toStdString();
    std::string at = "@127.0.0.1:" + std::to_string(guarded.port());

    m_mailer.SetSmtpHost("smtp://shop%40velorin.test:p%40ss%3Aw%26rd" + at);
    EXPECT_TRUE(m_mailer.SendEmail(m_mail)) << m_mailer.LastErrorText();
    EXPECT_TRUE(guarded.waitForMessages(1));

    m_mailer.SetSmtpHost(guarded.address().toStdString());
    EXPECT_FALSE(m_mailer.SendEmail(m_mail));
    m_mailer.SetSmtpHost("smtp://shop%40velorin.test:Wr0ngSecret" + at);
    EXPECT_FALSE(m_mailer.SendEmail(m_mail));
    EXPECT_EQ(m_mailer.LastErrorText().find("Wr0ngSecret"), std::string::npos);
    EXPECT_EQ(guarded.messageFiles().size(), 1);
}

TEST_F(MailManTest, FailuresLeaveAWellFormedReportWithoutThePassword) {
    QString report = m_dir.filePath("emailerrors.xml");
    ASSERT_TRUE(writeFile(report, "an earlier, longer report that is not XML <<<"));
    m_mailer.SetSmtpHost("smtp://shop:S3cret%3C%26@127.0.0.1:" + std::to_string(closedLocalPort()));
    EXPECT_FALSE(m_mailer.SendEmail(m_mail));
    ASSERT_TRUE(m_mailer.SaveLastError(report.toStdString()));
    QByteArray bytes = readFile(report);
    EXPECT_FALSE(errorOf(bytes) == "malformed" || errorOf(bytes).isEmpty()) << bytes.constData();
    EXPECT_FALSE(bytes.contains("S3cret") || bytes.contains("earlier"));
    EXPECT_TRUE(QDir(m_dir.path()).entryList({"*.tmp"}).isEmpty());

    // Markup, Latin-1 and control characters in the error still parse.
    Email odd = simple();
    odd.SetFrom("<\x01\xE9&\"'>");
    EXPECT_FALSE(m_mailer.SendEmail(odd));
    ASSERT_TRUE(m_mailer.SaveLastError(report.toStdString()));
    EXPECT_TRUE(errorOf(readFile(report)).contains(QString::fromUtf8("\u00E9&\"'")));
    EXPECT_FALSE(m_mailer.SaveLastError(m_dir.filePath("no/such.xml").toStdString()));

    Socket silent; // takes the connection, never greets
    ASSERT_TRUE(silent.BindAndListen(0, 5, "127.0.0.1"));
    m_mailer.SetSmtpHost("127.0.0.1:" + std::to_string(silent.LocalPort()));
    m_mailer.SetConnectTimeout(1);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(m_mailer.SendEmail(simple()));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10))
        << "the connect time-out was not used";
}

TEST(MailServer, ReadsHostsPortsAndUrls) {
    struct Case {
        const char* setting;
        const char* url;
        int port;
        bool implicitTls;
        bool requireTls;
    };
    const Case cases[] = {
        {"mail.example.com", "smtp://mail.example.com:25/", 25, false, false},
        {"  mail.example.com:587\r\n", "smtp://mail.example.com:587/", 587, false, false},
        {"smtps://mail.example.com", "smtps://mail.example.com:465/", 465, true, true},
        {"smtp://user:pw@mail.example.com:587", "smtp://mail.example.com:587/", 587, false, true},
        {"smtp://user:pw@localhost:2525", "smtp://localhost:2525/", 2525, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        MailServer s;
        std::string error;
        ASSERT_TRUE(parseMailServer(c.setting, s, error)) << error;
        EXPECT_EQ(std::tie(s.url, s.port, s.implicitTls, s.requireTls),
                  std::tie(c.url, c.port, c.implicitTls, c.requireTls));
    }

    MailServer s;
    std::string error;
    ASSERT_TRUE(
        parseMailServer("smtp://shop%40velorin.test:p%40ss%3Aw%25@mail.example.com", s, error));
    EXPECT_EQ(std::tie(s.user, s.password), std::tuple("shop@velorin.test", "p@ss:w%"));
    EXPECT_EQ(s.url.find("ss"), std::string::npos);
}

TEST(MailServer, RefusesSettingsItCannotUse) {
    for (const char* setting :
         {"", "   ", "http://mail.example.com", "ftp://mail.example.com", "smtp://",
          "mail.example.com/path", "user@mail.example.com", "mail.example.com:99999",
          "mail.example.com:port", "smtp://mail.example.com/x", "smtp://mail.example.com?x=1",
          "mail example.com", "mail.example.com\r\nRCPT TO:<x@y.z>", "smtp://u:Secr3t@/x"}) {
        SCOPED_TRACE(setting);
        MailServer s;
        std::string error;
        EXPECT_FALSE(parseMailServer(setting, s, error));
        EXPECT_FALSE(error.empty() || error.find("Secr3t") != std::string::npos) << error;
    }
}

TEST(MailHeaders, AcceptsOnlyPlainAddresses) {
    for (const char* good : {"a@b", "first.last+tag@example.co.uk", "x_y-z!#$%&'*/=?^`{|}~@q.r"})
        EXPECT_TRUE(isPlainAddress(good)) << good;
    for (const char* bad : {"", "a", "@b", "a@", "a@b@c", "a b@c", "a@b\r\n", "<a@b>", "a,b@c",
                            "\"a\"@b", "a@b;c", "\xE9@b", "a@[192.0.2.1]", "a(c)@b"})
        EXPECT_FALSE(isPlainAddress(bad)) << bad;
    EXPECT_FALSE(isPlainAddress(std::string(250, 'a') + "@b.cd"));
}

TEST(MailHeaders, DatesAreRfc5322TextsInUtc) {
    EXPECT_EQ(mailDate(0), "Thu, 01 Jan 1970 00:00:00 +0000");
    EXPECT_EQ(mailDate(1709251199), "Thu, 29 Feb 2024 23:59:59 +0000");
}
