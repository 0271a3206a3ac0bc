/*
 * Checks small helpers by what they return: the mailto link for support mail, the address rule,
 * the text describing the system and the choice of dark mode. The link test takes the finished
 * link apart again, decoding the subject but comparing the body in its encoded form. The dark mode
 * test sets the two sources of the answer against each other to show which one wins.
 */
#include "core/App.h"
#include "core/diagnostics/SystemVersion.h"
#include "core/utils/UtilsMail.h"
#include "platform/desktop/ColourScheme.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <QUrl>

TEST(MailLink, SubjectCarriesTheVersionsAndBothPartsAreEncoded) {
    App app;
    const QString versions = app.GetVersion() + " " + Utils::GetSysVersion();
    struct Row { const char* subject; const char* body; QString expectedSubject; const char* expectedBody; };
    // An empty subject leaves the versions alone, with no space before them. In a body, LF becomes
    // %0A, a plus %2B and é its two UTF-8 bytes, %C3%A9.
    const Row rows[] = {
        {"", "", versions, ""},
        {"Feature request", "", "Feature request " + versions, ""},
        {"BUG REPORT", "a & b = c\nnext line? #1 100% é", "BUG REPORT " + versions,
         "a%20%26%20b%20%3D%20c%0Anext%20line%3F%20%231%20100%25%20%C3%A9"},
        {"Hours", "1+1\r\n\xF0\x9F\x98\x80", "Hours " + versions, "1%2B1%0D%0A%F0%9F%98%80"},
    };
    for (const Row& row : rows) {
        const QString link = Utils::GetMailURL(row.subject, row.body);
        const QString prefix = "mailto:" + Utils::SupportAddress() + "?subject=";
        ASSERT_TRUE(link.startsWith(prefix)) << link.toStdString();
        const qsizetype bodyAt = link.indexOf("&body=");
        ASSERT_GT(bodyAt, 0);
        EXPECT_EQ(QUrl::fromPercentEncoding(link.mid(prefix.size(), bodyAt - prefix.size()).toLatin1()),
                  row.expectedSubject);
        EXPECT_EQ(link.mid(bodyAt + 6), QString::fromUtf8(row.expectedBody)) << row.body;
        // Decoding leaves a bare space as it is, so the subject comparison above would pass with
        // one.
        EXPECT_FALSE(link.mid(prefix.size()).contains(' '));
    }
}

TEST(MailLink, AddressRule) {
    struct Row { const char* address; bool valid; };
    // The row ending in a line break matters because the $ of a regular expression also matches
    // just before a final one.
    const Row rows[] = {
        {"jane.doe@example.com", true},
        {"JANE.DOE@EXAMPLE.COM", true},
        {"jane+hours_2@mail.example.co", true},
        {"a@b.c", true},
        {"x@host.123", true},
        {"jane..doe@example.com", false},
        {".jane@example.com", false},
        {"jane.@example.com", false},
        {"jane@localhost", false},
        {"jane@-example.com", false},
        {"jane@example-.com", false},
        {"jane doe@example.com", false},
        {"\"jane\"@example.com", false},
        {"jane@example.com\n", false},
        {"jane@example.com\nbob@example.org", false},
        {" jane@example.com", false},
        {"jane@example..com", false},
        {"jane@@example.com", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utils::CheckValidEmailAddress(row.address), row.valid) << row.address;
    // Long texts are decided at once, whichever way.
    EXPECT_TRUE(Utils::CheckValidEmailAddress(QString(20000, 'a') + "@x.com"));
    // Both texts look right until their last character, the costly case for a matcher that goes
    // back to try other splits.
    EXPECT_FALSE(Utils::CheckValidEmailAddress("a@" + QString(20000, 'a') + "-"));
    EXPECT_FALSE(Utils::CheckValidEmailAddress("x@" + QString("a-").repeated(5000) + "."));
}

TEST(SystemQueries, DescriptionNamesTheSystemAndWordSize) {
    const QString text = Utils::GetSysVersion();
    EXPECT_TRUE(text.endsWith(" (64 bit)") || text.endsWith(" (32 bit)")) << text.toStdString();
    EXPECT_TRUE(text.contains(", kernel ")) << text.toStdString();
}

TEST(SystemQueries, DarkModeFollowsThePortalThenThePalette) {
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    using P = ColourScheme::Preference;
    // A stated preference wins even against the opposite palette; with NoPreference or Unknown the
    // window colour decides, 40 counting as dark and 240 as light.
    EXPECT_TRUE(ColourScheme::isDark(P::Dark, light));
    EXPECT_FALSE(ColourScheme::isDark(P::Light, dark));
    EXPECT_TRUE(ColourScheme::isDark(P::NoPreference, dark));
    EXPECT_FALSE(ColourScheme::isDark(P::Unknown, light));
    EXPECT_TRUE(ColourScheme::isDark(P::Unknown, dark));
}
