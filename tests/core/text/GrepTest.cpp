/*
 * Checks Grep's searching and replacing through both of its outputs: the text it returns or edits,
 * and the entries it adds to the warning history. Each test runs on a fixture that owns an App and
 * remembers the history as it stood at the start, so only what came after is compared. Find leaves
 * a search behind that FindAgain continues, so the order of calls matters within a test.
 */
#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/Grep.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

class GrepTest : public ::testing::Test {
protected:
    App app;  // warnings are recorded only while an App exists
    // Members are initialised in order, so this is read after App is built, and anything logged
    // while it starts is not counted.
    QString historyBefore = Debug::WarningHistory();
    QString newWarnings() const { return Debug::WarningHistory().mid(historyBefore.size()); }
};

TEST_F(GrepTest, FindOptions) {
    const struct {
        const char* name;
        QString target, pattern;
        int sub;
        bool greedy, dotAll;
        QString expected;
    } cases[] = {
        {"whole match", "Project: Alpha", "project: (\\w+)", 0, true, false, "Project: Alpha"},
        {"group, case ignored", "Project: Alpha", "PROJECT: (\\w+)", 1, true, false, "Alpha"},
        {"greedy", "<a><b>", "<.+>", 0, true, false, "<a><b>"},
        {"not greedy", "<a><b>", "<.+>", 0, false, false, "<a>"},
        {"dot stops at a line break", "a\nb", "a.b", 0, true, false, ""},
        {"dot matches all", "a\nb", "a.b", 0, true, true, "a\nb"},
        {"^ only at the start of the text", "x\ny", "^y", 0, true, false, ""},
        {"\\x escapes and classes", "tab\there", "tab\\x09(\\S+)", 1, true, false, "here"},
        {"no match of a group", "abc", "(x)", 1, true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Grep::Find(c.target, c.pattern, c.sub, c.greedy, c.dotAll), c.expected);
    }
    // A pattern or group that finds nothing is an ordinary result: the empty answers above must
    // log nothing.
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(GrepTest, FindAgainWalksTheMatches) {
    Grep::Guard guard;
    QStringList found;
    QString next = Grep::Find("a=1; b=22; c=333", "(\\w)=(\\d+)", 2, true, false);
    // An empty string ends the walk, which works here because \d+ puts at least one digit in every
    // match.
    while (!next.isEmpty()) {
        found << next;
        next = Grep::FindAgain(2);
    }
    EXPECT_EQ(found, QStringList({"1", "22", "333"}));
    EXPECT_EQ(Grep::FindAgain(0), "");
}

TEST_F(GrepTest, FindAgainBeforeAnyFindWarns) {
    Grep::detail::ForgetForTests();
    EXPECT_EQ(Grep::FindAgain(0), "");
    EXPECT_EQ(newWarnings(), "WARNING: FindAgain used without Find first\n\n");
}

TEST_F(GrepTest, BadPatternsAreLoggedAndGiveNothing) {
    EXPECT_EQ(Grep::Find("abc", "(unclosed", 0, true, false), "");
    EXPECT_TRUE(newWarnings().startsWith("EVENT: Grep.Find\n")) << newWarnings().toStdString();

    // Moves the baseline on; otherwise the Grep.Find entry from above would still come first and
    // the startsWith check below would fail.
    historyBefore = Debug::WarningHistory();
    QString text = "keep me";
    EXPECT_FALSE(Grep::RegExReplace(text, "[bad", "x", true, true, false));
    EXPECT_EQ(text, "keep me");
    EXPECT_TRUE(newWarnings().startsWith("EVENT: Grep.RegExReplace: Unknown exception called"))
        << newWarnings().toStdString();
}

TEST_F(GrepTest, RegExReplace) {
    // In the whole-match case Grep receives [\0\\]: \0 becomes the match b and the doubled
    // backslash a single one, so ab turns into a[b\].
    const struct {
        const char* name;
        QString target, pattern, replacement;
        bool greedy, all, dotAll;
        bool changed;
        QString result;
    } cases[] = {
        {"no match leaves the text", "abc", "x", "y", true, true, false, false, "abc"},
        {"first only", "a1 a2 a3", "a(\\d)", "b\\1", true, false, false, true, "b1 a2 a3"},
        {"all", "a1 a2 a3", "a(\\d)", "b\\1", true, true, false, true, "b1 b2 b3"},
        {"case ignored", "Hello HELLO", "hello", "bye", true, true, false, true, "bye bye"},
        {"^ at every line", "x\nx", "^x", "y", true, true, false, true, "y\ny"},
        {"whole match and a literal backslash", "ab", "b", "[\\0\\\\]", true, true, false, true, "a[b\\]"},
        {"escapes stay text by default", "ab", "b", "C:\\new$&", true, true, false, true, "aC:\\new$&"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = c.target;
        EXPECT_EQ(Grep::RegExReplace(text, c.pattern, c.replacement, c.greedy, c.all, c.dotAll), c.changed);
        EXPECT_EQ(text, c.result);
    }
    // Asked for, the replacement also knows $&, \n, \r and \t.
    QString text = "ab";
    ASSERT_TRUE(Grep::RegExReplace(text, "b", "<$&\\n\\r\\t\\\\>", true, true, false, true));
    EXPECT_EQ(text, "a<b\n\r\t\\>");
}

TEST_F(GrepTest, ASubExpressionThePatternLacksIsLoggedAndGivesNothing) {
    EXPECT_EQ(Grep::Find("a1", "a(\\d)", 1, true, false), "1");
    EXPECT_TRUE(newWarnings().isEmpty());
    // Asking for group 2 of a pattern with one group is an error, unlike a group that exists but
    // finds nothing, which stays silent in FindOptions.
    EXPECT_EQ(Grep::Find("a1", "a(\\d)", 2, true, false), "");
    EXPECT_TRUE(newWarnings().startsWith("EVENT: Grep.Find\n")) << newWarnings().toStdString();
}

// Both calls use the same ^y. The replacement matches it after the line break, so a line mode left
// switched on would make Find return y.
TEST_F(GrepTest, FindAfterReplaceSeesTheWholeTextAsOneLineAgain) {
    QString text = "x\ny";
    ASSERT_TRUE(Grep::RegExReplace(text, "^y", "z", true, true, false));
    EXPECT_EQ(Grep::Find("x\ny", "^y", 0, true, false), "");
}

}  // namespace
