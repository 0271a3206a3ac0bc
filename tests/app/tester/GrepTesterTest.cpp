// The regular-expression tester: its initial texts, Find, Find Again,
// Replace and Replace All on the sample, and the sub-expression field.
#include "tests/app/tester/TesterFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "core/diagnostics/Debug.h"
#include "core/text/Grep.h"

#include <QFile>

namespace {

// Clicks the tester window's buttons and compares the text left in its result area with literal
// strings or stored golden files. SetUp clears what the search code remembers and then opens the
// window, so a test starts with no earlier search to continue. Tests set pattern, replacement and
// options through the window's own fields, click, and read the result back. Log checks take the
// length of the warning history before a click and look only at what was added after it.
class GrepWindow : public TesterFixture {
protected:
    void SetUp() override {
        TesterFixture::SetUp();
        Grep::detail::ForgetForTests();
        grep = GrepTester::Show();
    }
    // The numbered names hide the roles: EditField4 is the result area, EditField3 the source,
    // EditField1 the pattern and EditField2 the replacement.
    QString result() const { return grep->EditField4->toPlainText(); }
    QString source() const { return grep->EditField3->toPlainText(); }
    // The golden text of a fixture, or what the window shows written beside
    // it when BELLWICK_WRITE_GOLDEN is set (to look at and keep).
    QString golden(const QString& name, const QString& actual) {
        const QString path = TestFiles::fixtures("devtools/" + name);
        // With the variable set, the file is overwritten and then read back, so the comparison
        // meets its own text. Only a run without it tests against the stored golden.
        if (qEnvironmentVariableIsSet("BELLWICK_WRITE_GOLDEN"))
            TestFiles::writeFile(path, actual.toUtf8());
        return QString::fromUtf8(TestFiles::readFile(path));
    }
    QString warningsSince(qsizetype from) const { return Debug::WarningHistory().mid(from); }

    QPointer<GrepTester> grep;
};

}  // namespace

TEST_F(GrepWindow, StartsWithThePatternsAndTheInvoiceSample) {
    EXPECT_EQ(grep->windowTitle(), "The Grep Tester!");
    EXPECT_EQ(grep->size(), QSize(507, 621));
    EXPECT_EQ(grep->EditField1->text(), R"(\\\n+[^\\]*?^\\.*?\[notes\])");
    EXPECT_EQ(grep->EditField1->text().size(), 27);
    EXPECT_EQ(grep->EditField2->text(), R"(\1\\\n$&\\\n)");
    EXPECT_EQ(grep->EditField2->text().size(), 12);
    EXPECT_EQ(grep->tfSubstring->text(), "0");
    EXPECT_EQ(result(), "Result...");
    EXPECT_TRUE(grep->CheckBox1->isChecked());
    EXPECT_TRUE(grep->cbDotMatchAll->isChecked());
    EXPECT_TRUE(grep->pbFind->isDefault());

    const QString& sample = GrepTester::SampleText();
    EXPECT_EQ(sample.size(), 2535);
    EXPECT_EQ(sample.count('\r'), 125) << "126 lines joined by CR";
    EXPECT_EQ(sample.count('\n'), 0);
    EXPECT_EQ(sample.count('\t'), 82);
    const QStringList lines = sample.split('\r');
    EXPECT_EQ(lines.first(), R"({\rtf1\ansi\ansicpg1252\cocoartf1348\cocoasubrtf170)");
    EXPECT_EQ(lines.last(), "}");
    EXPECT_EQ(lines.mid(106, 11).join('\n') + '\n', QString::fromUtf8(TestFiles::readFile(TestFiles::fixtures("devtools/grep_sample_lines_107_117.txt"))))
        << "lines 107 to 117";
    // The text area gives its lines back joined by LF.
    EXPECT_EQ(source(), lines.join('\n'));
}

TEST_F(GrepWindow, FindWithTheInitialPatternFindsNothingInOneLineMode) {
    // The pattern must consume a backslash and a line feed before it reaches ^, so a ^ that holds
    // only at offset 0 can't be met.
    grep->pbFind->click();
    EXPECT_EQ(result(), "") << "^ only anchors at the start of the whole source";
    // Without the line-start anchor the same search finds the detail row.
    grep->EditField1->setText(R"(\[>\]\[date\])");
    grep->pbFind->click();
    EXPECT_EQ(result(), "[>][date]");
}

TEST_F(GrepWindow, ReplaceAndReplaceAllAgainstTheirGoldenResults) {
    const QString before = source();
    grep->PushButton1->click();
    const QString first = result();
    EXPECT_EQ(first, golden("grep_replace_first.txt", first));
    grep->PushButton4->click();
    const QString all = result();
    EXPECT_EQ(all, golden("grep_replace_all.txt", all));
    EXPECT_NE(first, all);
    EXPECT_EQ(source(), before) << "the source never changes";
    // Pressing again gives the same, from the unchanged source.
    grep->PushButton4->click();
    EXPECT_EQ(result(), all);
    grep->show();
    grep->grab().save(shotsFolder() + "/grep-tester-replace-all.png");
}

TEST_F(GrepWindow, TheSubExpressionFieldTruncatesItsNumber) {
    grep->EditField1->setText(R"(\[(>)\]\[(date)\])");
    // Group 1 is ">", group 2 is "date" and 0 is the whole match. "2.7" must become 2, as rounding
    // would ask for group 3; "-0.5" must become 0, not -1; "abc" counts as 0. "9" is past the last
    // group, which empties the result and logs a warning.
    struct Case {
        const char* field;
        const char* expected;
        bool warned;
    } cases[] = {{"0", "[>][date]", false}, {"2.7", "date", false}, {"-0.5", "[>][date]", false},
                 {"abc", "[>][date]", false}, {"1", ">", false},    {"9", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The marker text proves that Find wrote the field, even where the expected result is
        // empty.
        grep->EditField4->setPlainText("before");
        grep->tfSubstring->setText(c.field);
        const qsizetype from = Debug::WarningHistory().size();
        grep->pbFind->click();
        EXPECT_EQ(result(), c.expected);
        EXPECT_EQ(warningsSince(from).contains("EVENT: Grep.Find"), c.warned);
    }
}

TEST_F(GrepWindow, FindAgainContinuesTheLastSearchOnly) {
    qsizetype from = Debug::WarningHistory().size();
    grep->PushButton3->click();
    EXPECT_EQ(result(), "") << "before any Find";
    EXPECT_TRUE(warningsSince(from).contains("WARNING: FindAgain used without Find first"));

    grep->EditField1->setText(R"(\[notes\])");
    grep->tfSubstring->setText("0");
    grep->pbFind->click();
    EXPECT_EQ(result(), "[notes]");
    // Edits between Find and Find Again change nothing for Find Again.
    grep->EditField1->setText("Totals");
    grep->EditField3->setPlainText("nothing here");
    grep->CheckBox1->setChecked(false);
    grep->tfSubstring->setText("5");
    // Find Again works from what Find stored. The new pattern, source, greedy switch and group
    // number 5 would each spoil this result if the window were read again.
    grep->PushButton3->click();
    EXPECT_EQ(result(), "[notes]") << "the second one";
    // Both matches read "[notes]", so only this third press shows that the search moves on: one
    // that restarted would find "[notes]" again.
    grep->PushButton3->click();
    EXPECT_EQ(result(), "") << "no further match";
}

TEST_F(GrepWindow, AReplaceWithoutAMatchBeepsAndKeepsTheResult) {
    grep->EditField1->setText("no such text");
    grep->EditField4->setPlainText("kept");
    const int beeps = dialogs.beeps;
    grep->PushButton1->click();
    grep->PushButton4->click();
    // One beep for each of the two presses. Unlike Find, which empties the result when nothing
    // matches, both replaces leave it alone.
    EXPECT_EQ(dialogs.beeps, beeps + 2);
    EXPECT_EQ(result(), "kept");
}
