#include "netlib/MailMan.h"
#include "netlib/Email.h"

#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace quillon;
using namespace testsupport;

namespace {

QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Parses an emailerrors file; the text of its one error element, or a
// description of what is wrong with the document.
struct ErrorFile {
    bool wellFormed = false;
    QString root;
    QString server;
    QString error;
};

ErrorFile readErrorFile(const QString& path) {
    ErrorFile f;
    QXmlStreamReader xml(readFile(path));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (f.root.isEmpty()) {
            f.root = xml.name().toString();
        } else if (xml.name() == QLatin1String("error")) {
            f.server = xml.attributes().value("server").toString();
            f.error = xml.readElementText();
        }
    }
    f.wellFormed = !xml.hasError();
    return f;
}

class MailManTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString folder(const QString& name) {
        QDir(m_dir.path()).mkpath(name);
        return m_dir.filePath(name);
    }

    Email simpleMail() {
        Email email;
        email.SetFrom("shop@velorin.test");
        email.AddTo("", "customer@example.test");
        email.SetSubject("Order 42");
        email.SetBody("Order Number: 42\n\nThanks.");
        return email;
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(MailManTest, DeliversHeadersBodyAndAttachmentAsSent) {
    SmtpTestServer smtp(folder("mail"));
    ASSERT_TRUE(smtp.isRunning()) << smtp.errorOutput().toStdString();

    QByteArray pdf = "%PDF-1.4\n";
    for (int i = 0; i < 5000; ++i)
        pdf.append(char(i * 7 % 256));
    ASSERT_TRUE(writeFile(m_dir.filePath("WEB-000042.pdf"), pdf));

    Email email;
    email.SetFrom("shop@velorin.test");
    email.AddTo("Anna M\xFCller", "anna@example.test");
    email.AddTo("Doe, John", "john@example.test");
    email.SetSubject("Order WEB-000042 f\xFCr Sie");
    email.SetBody("Order Number: WEB-000042\n\nGr\xFC\xDF"
                  "e.\n.\nA line that is longer than seventy-six characters so that "
                  "quoted-printable has to break it somewhere.");
    EXPECT_EQ(email.AddFileAttachment(m_dir.filePath("WEB-000042.pdf").toStdString()),
              "application/pdf");

    MailMan mailer;
    mailer.SetSmtpHost(smtp.address().toStdString());
    ASSERT_TRUE(mailer.SendEmail(email)) << mailer.LastErrorText();
    ASSERT_TRUE(smtp.waitForMessages(1));

    ReceivedMail mail = readReceivedMail(smtp.messageFiles().first());
    ASSERT_TRUE(mail.parsed);
    EXPECT_TRUE(mail.defects.isEmpty()) << mail.defects.join(", ").toStdString();
    EXPECT_EQ(mail.envelopeFrom, "shop@velorin.test");
    EXPECT_EQ(mail.envelopeTo, QStringList({"anna@example.test", "john@example.test"}));
    EXPECT_EQ(mail.from, "shop@velorin.test");
    EXPECT_EQ(mail.to, QString::fromUtf8("Anna Müller <anna@example.test>, "
                                         "\"Doe, John\" <john@example.test>"));
    EXPECT_EQ(mail.subject, QString::fromUtf8("Order WEB-000042 für Sie"));
    EXPECT_EQ(mail.body, latin1(email.Body()));
    EXPECT_EQ(mail.bodyCharset, "iso-8859-1");
    EXPECT_EQ(mail.headerValues("Date").size(), 1);
    EXPECT_EQ(mail.headerValues("Message-ID").size(), 1);

    ASSERT_EQ(mail.attachments.size(), 1);
    EXPECT_EQ(mail.attachments[0].fileName, "WEB-000042.pdf");
    EXPECT_EQ(mail.attachments[0].contentType, "application/pdf");
    EXPECT_EQ(mail.attachments[0].size, pdf.size());
    EXPECT_EQ(mail.attachments[0].sha256,
              QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex());
}

TEST_F(MailManTest, HeaderTextsCannotInjectHeadersOrRecipients) {
    SmtpTestServer smtp(folder("mail"));
    ASSERT_TRUE(smtp.isRunning()) << smtp.errorOutput().toStdString();
    MailMan mailer;
    mailer.SetSmtpHost(smtp.address().toStdString());

    Email email = simpleMail();
    email.SetSubject("Order 42\r\nBcc: thief@evil.test\nX-Injected: 1");
    email.AddTo("Eve\r\nCc: thief@evil.test", "eve@example.test");
    ASSERT_TRUE(mailer.SendEmail(email)) << mailer.LastErrorText();
    ASSERT_TRUE(smtp.waitForMessages(1));
    ReceivedMail mail = readReceivedMail(smtp.messageFiles().first());
    ASSERT_TRUE(mail.parsed);
    EXPECT_TRUE(mail.headerValues("Bcc").isEmpty());
    EXPECT_TRUE(mail.headerValues("Cc").isEmpty());
    EXPECT_TRUE(mail.headerValues("X-Injected").isEmpty());
    EXPECT_EQ(mail.subject, "Order 42  Bcc: thief@evil.test X-Injected: 1");
    EXPECT_EQ(mail.envelopeTo, QStringList({"customer@example.test", "eve@example.test"}));

    // Addresses go into the envelope as they are: a bad one stops the send.
    for (const char* bad :
         {"thief@evil.test>\r\nRCPT TO:<other@evil.test", "", "no-at-sign", "a@b@c",
          "@example.test", "x@", "sp ace@example.test", "caf\xE9@example.test"}) {
        Email e = simpleMail();
        e.AddTo("", bad);
        EXPECT_FALSE(mailer.SendEmail(e)) << bad;
        EXPECT_NE(mailer.LastErrorText().find("recipient"), std::string::npos);
        Email f = simpleMail();
        f.SetFrom(bad);
        EXPECT_FALSE(mailer.SendEmail(f)) << bad;
    }
    Email nobody;
    nobody.SetFrom("shop@velorin.test");
    EXPECT_FALSE(mailer.SendEmail(nobody));
    EXPECT_EQ(smtp.messageFiles().size(), 1);
}

TEST_F(MailManTest, LongLatin1SubjectIsEncodedInShortLines) {
    SmtpTestServer smtp(folder("mail"));
    ASSERT_TRUE(smtp.isRunning()) << smtp.errorOutput().toStdString();
    std::string subject = "Ihre Bestellung =?x?= ";
    for (int i = 0; i < 60; ++i)
        subject += "\xC4rger \xE9t\xE9 _?= ";
    Email email = simpleMail();
    email.SetSubject(subject);
    email.AddTo("J\xF6rg \"der Fotograf\"", "joerg@example.test");
    MailMan mailer;
    mailer.SetSmtpHost(smtp.address().toStdString());
    ASSERT_TRUE(mailer.SendEmail(email)) << mailer.LastErrorText();
    ASSERT_TRUE(smtp.waitForMessages(1));

    QByteArray raw = readFile(smtp.messageFiles().first());
    QByteArray head = raw.left(raw.indexOf("\r\n\r\n"));
    for (char c : head)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80u) << "raw 8-bit byte in the headers";
    bool inSubject = false;
    for (const QByteArray& line : head.split('\n')) {
        inSubject = line.startsWith("Subject:") || (inSubject && line.startsWith(' '));
        if (inSubject)
            EXPECT_LE(line.size(), 77) << line.constData(); // 76 and the CR
    }

    ReceivedMail mail = readReceivedMail(smtp.messageFiles().first());
    ASSERT_TRUE(mail.parsed);
    EXPECT_EQ(mail.subject, latin1(subject.substr(0, 512)));
    EXPECT_EQ(mail.to, latin1("customer@example.test, \"J\xF6rg \\\"der Fotograf\\\"\" "
                              "<joerg@example.test>"));
}

TEST_F(MailManTest, UrlSettingWithCredentialsLogsIn) {
    SmtpTestServer smtp(folder("mail"), "shop@velorin.test:p@ss:w&rd");
    ASSERT_TRUE(smtp.isRunning()) << smtp.errorOutput().toStdString();
    MailMan mailer;
    std::string base = "smtp://shop%40velorin.test:";
    std::string at = "@127.0.0.1:" + std::to_string(smtp.port());

    mailer.SetSmtpHost(base + "p%40ss%3Aw%26rd" + at);
    EXPECT_TRUE(mailer.SendEmail(simpleMail())) << mailer.LastErrorText();
    ASSERT_TRUE(smtp.waitForMessages(1));

    // Without the login, or with the wrong password, nothing is accepted.
    mailer.SetSmtpHost(smtp.address().toStdString());
    EXPECT_FALSE(mailer.SendEmail(simpleMail()));
    mailer.SetSmtpHost(base + "Wr0ngSecret" + at);
    EXPECT_FALSE(mailer.SendEmail(simpleMail()));
    EXPECT_EQ(mailer.LastErrorText().find("Wr0ngSecret"), std::string::npos);
    ASSERT_TRUE(mailer.SaveLastError(m_dir.filePath("emailerrors.xml").toStdString()));
    EXPECT_FALSE(readFile(m_dir.filePath("emailerrors.xml")).contains("Wr0ngSecret"));
    EXPECT_EQ(smtp.messageFiles().size(), 1);
}

TEST_F(MailManTest, UnreachableServerFailsAndLeavesAWellFormedReport) {
    QString report = m_dir.filePath("emailerrors.xml");
    ASSERT_TRUE(writeFile(report, "an earlier report that is much longer than the new one "
                                  "and not even XML <<<"));
    MailMan mailer;
    mailer.SetSmtpHost("smtp://shop:S3cret%3C%26@127.0.0.1:" + std::to_string(closedLocalPort()));
    Email email = simpleMail();
    email.SetSubject("Caf\xE9 & <b>");
    EXPECT_FALSE(mailer.SendEmail(email));
    EXPECT_FALSE(mailer.LastErrorText().empty());
    ASSERT_TRUE(mailer.SaveLastError(report.toStdString()));

    ErrorFile f = readErrorFile(report);
    EXPECT_TRUE(f.wellFormed);
    EXPECT_EQ(f.root, "emailerrors");
    EXPECT_FALSE(f.error.isEmpty());
    EXPECT_TRUE(f.server.startsWith("smtp://127.0.0.1:")) << f.server.toStdString();
    QByteArray bytes = readFile(report);
    EXPECT_FALSE(bytes.contains("S3cret"));
    EXPECT_FALSE(bytes.contains("earlier"));
    EXPECT_FALSE(QDir(m_dir.path()).entryList({"*.tmp"}, QDir::Files).size());

    // Texts with markup characters, Latin-1 bytes and control characters
    // still make a document that parses.
    mailer.SetSmtpHost("bad host <&>\x01\xE9");
    EXPECT_FALSE(mailer.SendEmail(email));
    Email badSender = simpleMail();
    badSender.SetFrom("<\x01\xE9&\"'>");
    mailer.SetSmtpHost("127.0.0.1:1");
    EXPECT_FALSE(mailer.SendEmail(badSender));
    ASSERT_TRUE(mailer.SaveLastError(report.toStdString()));
    f = readErrorFile(report);
    EXPECT_TRUE(f.wellFormed);
    EXPECT_TRUE(f.error.contains(QString::fromUtf8("\u00E9&\"'"))) << f.error.toStdString();

    EXPECT_FALSE(mailer.SaveLastError(m_dir.filePath("missing/emailerrors.xml").toStdString()));
}

TEST_F(MailManTest, AttachmentsAreReadWhenAddedAndNamedByType) {
    ASSERT_TRUE(writeFile(m_dir.filePath("a.PDF"), "x"));
    ASSERT_TRUE(writeFile(m_dir.filePath("b.jpg"), "y"));
    ASSERT_TRUE(writeFile(m_dir.filePath("c.weird"), "z"));
    Email email;
    EXPECT_EQ(email.AddFileAttachment(m_dir.filePath("a.PDF").toStdString()), "application/pdf");
    EXPECT_EQ(email.AddFileAttachment(m_dir.filePath("b.jpg").toStdString()), "image/jpeg");
    EXPECT_EQ(email.AddFileAttachment(m_dir.filePath("c.weird").toStdString()),
              "application/octet-stream");
    EXPECT_EQ(email.AddFileAttachment(m_dir.filePath("missing.pdf").toStdString()), "");
    EXPECT_EQ(email.AddFileAttachment(m_dir.path().toStdString()), "");
    EXPECT_EQ(email.AddFileAttachment(""), "");
    ASSERT_EQ(email.Attachments().size(), 3u);
    EXPECT_EQ(email.Attachments()[0].fileName, "a.PDF");
    EXPECT_EQ(email.Attachments()[0].data, "x");
}
