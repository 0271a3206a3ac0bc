// Identifiers that never repeat or run their parts together, a stored secret
// that stays readable, names cleaned as the user meant them, a table key found
// by its own value and not its case twin, and a support mail link that brings
// its subject and body to the mail program unchanged.
#include "core/App.h"
#include "core/diagnostics/SystemVersion.h"
#include "core/utils/UtilsCrypto.h"
#include "core/utils/UtilsMail.h"
#include "core/utils/UtilsText.h"
#include "core/utils/UtilsUID.h"
#include "platform/Date.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedHome.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <thread>
#include <vector>

namespace {

// Checks the text helpers around identifiers, secrets, names, calendar keys, mail links and
// addresses, mostly through tables of input and expected result. Each test gets its own App, which
// the mail link test also asks for its version. The identifier tests can swap the source of UUIDs,
// a setting that lives outside the fixture, so it is cleared after each test. The mail link is
// checked by splitting it at its own markers and decoding both halves.
class IdentifiersNamesAndMailLinks : public ::testing::Test {
protected:
    // Runs even after a failed ASSERT, so a broken UUID source set by one test can't reach the
    // next.
    void TearDown() override { Utils::detail::SetUuidSourceForTests({}); }
    App app;
};

// U1
TEST_F(IdentifiersNamesAndMailLinks, IdentifierForms) {
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 2000; ++i) {
        const QString uid = Utils::GetUID(QStringLiteral("S"));
        // One letter, one hyphen and the 36 characters of a UUID make 38.
        ASSERT_EQ(uid.size(), 38) << uid.toStdString();
        ASSERT_TRUE(uid.startsWith(QStringLiteral("S-")));
        ASSERT_TRUE(uuid.match(uid.mid(2)).hasMatch()) << uid.toStdString();
        seen.insert(uid);
    }
    EXPECT_EQ(seen.size(), 2000);
    const QString bare = Utils::GetUID(QString());
    EXPECT_TRUE(uuid.match(bare).hasMatch()) << bare.toStdString();
    // The hyphen is added even when the prefix already ends in a mark of its own.
    EXPECT_TRUE(Utils::GetUID(QStringLiteral("local.")).startsWith(QStringLiteral("local.-")));
}

// U2: a source that never gives a sound UUID ends in the older form.
TEST_F(IdentifiersNamesAndMailLinks, UnsoundUuidSources) {
    // The first text has the length and braces of a UUID but an apostrophe among its hex digits,
    // so a check of length alone would let it through. The second is empty.
    for (const QString& bad : {QStringLiteral("{1B4E28BA-2FA1-11D2-883F-0016D3CC'427}"), QString()}) {
        // The text is captured by value, so the source stored outside this loop doesn't refer to a
        // loop variable that is gone.
        Utils::detail::SetUuidSourceForTests([bad] { return bad; });
        const QString uid = Utils::GetUID(QStringLiteral("S"));
        // The prefix asked for was "S", so a start of "BWS" shows that the other form was used.
        EXPECT_TRUE(uid.startsWith(QStringLiteral("BWS"))) << uid.toStdString();
    }
}

// U3
TEST_F(IdentifiersNamesAndMailLinks, OlderIdentifiersFromManyThreadsNeverRepeat) {
    std::vector<QStringList> made(8);
    std::vector<std::thread> threads;
    for (auto& list : made)
        threads.emplace_back([&list] {
            for (int i = 0; i < 200; ++i)
                list << Utils::GetUID_OLD(QStringLiteral("S"));
        });
    // The lists may be read only once every writer has finished.
    for (auto& t : threads)
        t.join();
    QSet<QString> seen;
    for (const auto& list : made)
        for (const QString& uid : list)
            seen.insert(uid);
    EXPECT_EQ(seen.size(), 1600);
}

// U4: moving text between an event's notes and its title is a change.
TEST_F(IdentifiersNamesAndMailLinks, EventIdentityKeepsItsPartsApart) {
    const Date start = Date::fromFields(2026, 6, 10, 9, 0, 0, 2);
    const Date end = Date::fromFields(2026, 6, 10, 10, 0, 0, 2);
    const QString work = QStringLiteral("Work");
    EXPECT_NE(Utils::EventHash(start, end, QStringLiteral("ab"), QStringLiteral("c"), work),
              Utils::EventHash(start, end, QStringLiteral("a"), QStringLiteral("bc"), work));
    // An empty part must still hold its place, or "Call" as notes and "Call" as title would give
    // the same hash.
    EXPECT_NE(Utils::EventHash(start, end, QString(), QStringLiteral("Call"), work),
              Utils::EventHash(start, end, QStringLiteral("Call"), QString(), work));
    EXPECT_NE(Utils::EventHash(start, end, QString(), QStringLiteral("Design"), work),
              Utils::EventHash(start, end, QString(), QStringLiteral("DesignWork"), QString()));
}

// E3: the key made for the first secret serves the next ones too.
TEST_F(IdentifiersNamesAndMailLinks, TheFirstSecretStaysReadable) {
    const ScopedHome home;
    const QString first = Utils::Encrypt(QStringLiteral("first password"));
    // Made before the first is read back: if this call replaced the key, the first value could no
    // longer be deciphered.
    const QString second = Utils::Encrypt(QStringLiteral("second"));
    EXPECT_EQ(Utils::Decrypt(first), QStringLiteral("first password"));
    EXPECT_EQ(Utils::Decrypt(second), QStringLiteral("second"));
}

// X1
TEST_F(IdentifiersNamesAndMailLinks, NamesCleanedAsMeant) {
    // A carriage return with its line feed counts as one break and gives one space, while two line
    // feeds give two. Of the colour sequence only the escape character goes; the printable "[31m"
    // after it stays.
    const struct {
        QString typed;
        QString cleaned;
    } rows[] = {
        {QStringLiteral(" Design\r\nWork "), QStringLiteral("Design Work")},
        {QStringLiteral("A\n\nB"), QStringLiteral("A  B")},
        {QStringLiteral("A\rB"), QStringLiteral("A B")},
        {QStringLiteral("A\u00A0B"), QStringLiteral("A B")},
        {QStringLiteral("\aBell"), QStringLiteral("Bell")},
        {QStringLiteral("A\tB"), QStringLiteral("A\tB")},
        {QStringLiteral("\x1B[31mRed"), QStringLiteral("[31mRed")},
        {QStringLiteral(" \r\n\f\v "), QString()},
        {QStringLiteral("Jos\u00E9 \U0001F600"), QStringLiteral("Jos\u00E9 \U0001F600")},
        {QStringLiteral("A\u2028B"), QStringLiteral("A B")},
        {QStringLiteral("A\u2029B"), QStringLiteral("A B")},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Utils::UserInputCleanWhitespaceAndGremlins(row.typed), row.cleaned) << row.typed.toStdString();
}

// X2
TEST_F(IdentifiersNamesAndMailLinks, QuotingAndCutting) {
    EXPECT_EQ(Utils::QuotedString(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
    EXPECT_EQ(Utils::QuotedString(QStringLiteral("abc")), QStringLiteral("\"abc\""));
    // The number is how much to drop from the end. The emoji takes two UTF-16 units, so dropping
    // just one would leave half a character; the whole emoji goes instead.
    EXPECT_EQ(Utils::Truncate(QStringLiteral("ab\U0001F600"), 1), QStringLiteral("ab"));
    EXPECT_EQ(Utils::Truncate(QStringLiteral("9:30pm"), 2), QStringLiteral("9:30"));
    EXPECT_EQ(Utils::Truncate(QStringLiteral("ab"), 5), QString());
}

// X3: of two calendars whose names differ only in case, the one named.
TEST_F(IdentifiersNamesAndMailLinks, KeyFoundByItsOwnValue) {
    // QVariantMap is walked in key order, so k1 comes first. A search that ignored case from the
    // start would answer k1 for "work" as well.
    const QVariantMap calendars{{QStringLiteral("k1"), QStringLiteral("Work")}, {QStringLiteral("k2"), QStringLiteral("work")}};
    EXPECT_EQ(Utils::FindDictKey(calendars, QStringLiteral("work")).toString(), QStringLiteral("k2"));
    EXPECT_EQ(Utils::FindDictKey(calendars, QStringLiteral("Work")).toString(), QStringLiteral("k1"));
    // With no exact match, a value that differs only in case is still found.
    const QVariantMap single{{QStringLiteral("k1"), QStringLiteral("Work")}};
    EXPECT_EQ(Utils::FindDictKey(single, QStringLiteral("WORK")).toString(), QStringLiteral("k1"));
}

// X4: the link's two parts, decoded as a mail program decodes them.
TEST_F(IdentifiersNamesAndMailLinks, MailLinkCarriesItsTextsUnchanged) {
    // Built from the running app and system, so the expected subjects hold on whatever machine
    // runs the test.
    const QString version = app.GetVersion() + QLatin1Char(' ') + Utils::GetSysVersion();
    const struct {
        QString subject;
        QString body;
        QString expectedSubject;
    } rows[] = {
        {QStringLiteral("Bug report"), QStringLiteral("Line 1\r\nA & B = C? #1 100% 1+1 \u00E9 \U0001F600"),
         QStringLiteral("Bug report ") + version},
        {QString(), QStringLiteral("x"), version.trimmed()},
        {QStringLiteral("Idea"), QString(), QStringLiteral("Idea ") + version},
    };
    for (const auto& row : rows) {
        const QString link = Utils::GetMailURL(row.subject, row.body);
        const QString head = QStringLiteral("mailto:") + Utils::SupportAddress() + QStringLiteral("?subject=");
        ASSERT_TRUE(link.startsWith(head)) << link.toStdString();
        // The first "&body=" ends the subject, as none of the subjects contains that text.
        const qsizetype bodyAt = link.indexOf(QStringLiteral("&body="));
        ASSERT_GT(bodyAt, 0) << link.toStdString();
        // The one ampersand allowed is the separator; the one in "A & B" has to be
        // percent-encoded, or it would end the body early.
        EXPECT_EQ(link.count(QLatin1Char('&')), 1) << link.toStdString();
        // Percent-decoding leaves a plus sign as it is, so a space written as "+" would reach the
        // reader as a plus. The real plus in "1+1" must be encoded too.
        EXPECT_FALSE(link.contains(QLatin1Char('+'))) << link.toStdString();
        EXPECT_FALSE(link.contains(QLatin1Char(' '))) << link.toStdString();
        const QString subject = link.mid(head.size(), bodyAt - head.size());
        // Six is the length of "&body=".
        const QString body = link.mid(bodyAt + 6);
        EXPECT_EQ(QUrl::fromPercentEncoding(subject.toUtf8()), row.expectedSubject.trimmed());
        EXPECT_EQ(QUrl::fromPercentEncoding(body.toUtf8()), row.body);
    }
}

// X5
TEST_F(IdentifiersNamesAndMailLinks, AddressRule) {
    for (const char* good : {"dana.lee@example.com", "DANA@EXAMPLE.COM", "a+b_c@x.io", "a@b.c", "o'neil@mail.example.org"})
        EXPECT_TRUE(Utils::CheckValidEmailAddress(QString::fromLatin1(good))) << good;
    for (const char* bad : {"a..b@x.com", ".a@x.com", "a.@x.com", "a@localhost", "a@-x.com", "a@x-.com", "a b@x.com",
                            "\"a\"@x.com", "", "a@x.com\n", "a@x.com\nb@y.com", " a@x.com", "a@x..com", "a@@x.com"})
        EXPECT_FALSE(Utils::CheckValidEmailAddress(QString::fromLatin1(bad))) << bad;
    // Long texts are decided at once, whichever way.
    EXPECT_TRUE(Utils::CheckValidEmailAddress(QString(20000, QLatin1Char('a')) + QStringLiteral("@x.com")));
    // Refused because the domain has no dot and ends in a hyphen, which shows only after 20,000
    // letters.
    EXPECT_FALSE(Utils::CheckValidEmailAddress(QStringLiteral("a@") + QString(20000, QLatin1Char('a')) +
                                               QStringLiteral("-")));
    // Gives 10,000 characters of "a-a-a-...", with a possible place to split at every hyphen, the
    // kind of text on which a backtracking pattern can take very long. The domain is invalid since
    // a hyphen stands before the final dot and nothing follows it.
    QString dotted;
    for (int i = 0; i < 5000; ++i)
        dotted += QStringLiteral("a-");
    EXPECT_FALSE(Utils::CheckValidEmailAddress(QStringLiteral("x@") + dotted + QStringLiteral(".")));
}

}  // namespace
