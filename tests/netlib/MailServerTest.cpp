#include "netlib/MailServer.h"
#include "netlib/MailHeaders.h"

#include <gtest/gtest.h>

using namespace quillon;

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
        {"192.0.2.7", "smtp://192.0.2.7:25/", 25, false, false},
        {"SMTP://Mail.Example.com", "smtp://Mail.Example.com:25/", 25, false, false},
        {"smtp://mail.example.com:2525/", "smtp://mail.example.com:2525/", 2525, false, false},
        {"smtps://mail.example.com", "smtps://mail.example.com:465/", 465, true, true},
        {"smtp://user:pw@mail.example.com:587", "smtp://mail.example.com:587/", 587, false, true},
        {"smtp://user:pw@localhost:2525", "smtp://localhost:2525/", 2525, false, false},
        {"smtp://user:pw@127.0.0.1", "smtp://127.0.0.1:25/", 25, false, false},
        {"smtp://user@mail.example.com", "smtp://mail.example.com:25/", 25, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        MailServer s;
        std::string error;
        ASSERT_TRUE(parseMailServer(c.setting, s, error)) << error;
        EXPECT_EQ(s.url, c.url);
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.implicitTls, c.implicitTls);
        EXPECT_EQ(s.requireTls, c.requireTls);
    }

    MailServer s;
    std::string error;
    ASSERT_TRUE(
        parseMailServer("smtp://shop%40velorin.test:p%40ss%3Aw%25@mail.example.com", s, error));
    EXPECT_EQ(s.user, "shop@velorin.test");
    EXPECT_EQ(s.password, "p@ss:w%");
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
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find("Secr3t"), std::string::npos);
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
