// The bench's text probes and the pattern tester on texts as they arrive
// from elsewhere: pasted with a line end, holding markup, formula marks,
// no-break spaces and characters outside the BMP, and numbers no one typed.
#include "tests/app/tester/TesterFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TypeText.h"

#include "core/diagnostics/Debug.h"
#include "core/text/Grep.h"
#include "ui/controls/TypedText.h"

namespace {

class TesterProbesOnOddTexts : public TesterFixture {
protected:
    // The output as shown, no-break spaces and line separators kept.
    QString outputFor(const char* button, const QString& in) {
        input(in);
        press(button);
        return TypedText(*tester->eOutput);
    }
};

class GrepOnOddTexts : public TesterFixture {
protected:
    void SetUp() override {
        TesterFixture::SetUp();
        Grep::detail::ForgetForTests();
        grep = GrepTester::Show();
    }
    QString result() const { return TypedText(*grep->EditField4); }
    QString warningsSince(qsizetype from) const { return Debug::WarningHistory().mid(from); }

    QPointer<GrepTester> grep;
};

}  // namespace

// C06: numbers that come pasted rather than typed read as their leading
// number; a text that only spells a number ("nan", "inf") reads 0.
TEST_F(TesterProbesOnOddTexts, GetMinutesReadsPastedFormsAsTheirLeadingNumber) {
    const std::pair<const char*, const char*> rows[] = {
        {"nan", "0 minutes"},   {"inf", "0 minutes"},
        {"+5", "5 minutes"},    {"\t90\r\n", "1 hour and 30 minutes"},
        {"1e2", "1 hour and 40 minutes"}, {".5", "0 minutes"},
        {"-0.9", "0 minutes"},  {"150\u00A0min", "2 hours and 30 minutes"},
    };
    for (const auto& [typed, shown] : rows)
        EXPECT_EQ(outputFor("PushButton16", QString::fromUtf8(typed)), QString::fromUtf8(shown)) << '"' << typed << '"';
}

// C07: a project whose name holds markup, a formula mark or characters
// outside the BMP is found by its name pasted with a line end, and by the
// name in other letter case where it has no twin, after the data file that
// holds them was saved and opened again.
TEST_F(TesterProbesOnOddTexts, FindProjectFindsNamesWithMarksAndWideCharacters) {
    app->CreateDefaultData();
    const QString names[] = {
        QStringLiteral("Design"),
        QStringLiteral("Design & <b>Build</b>"),
        QStringLiteral("=SUM(A1)"),
        QStringLiteral("\U0001F600 Launch \U0001D11E"),
        QStringLiteral("\u00DCber Caf\u00E9"),
    };
    for (const QString& name : names)
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(name, QString()), true, false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    ASSERT_TRUE(waitUntil([&] { return tester.isNull(); }));
    tester = new Tester;
    tester->show();
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(outputFor("PushButton3", name + "\r\n"), name);
        EXPECT_EQ(outputFor("PushButton3", name.toUpper()), name);
    }
}

// C09: the Base64 decoder skips line ends and blanks among its characters,
// whatever line end they came with, and gives a character outside the BMP
// back whole.
TEST_F(TesterProbesOnOddTexts, DecodeBase64SkipsLineEndsOfEveryKind) {
    const std::pair<QString, QString> rows[] = {
        {"SGVs\r\nbG8=", "Hello"},
        {"SGVs\rbG8=", "Hello"},
        {"SGVs bG8=", "Hello"},
        {"SGVsbG8", "Hello"},
        {"8J+YgA==", QStringLiteral("\U0001F600")},
        {"8J+Y^LINEFEEDgA==", QStringLiteral("\U0001F600")},
    };
    for (const auto& [typed, shown] : rows)
        EXPECT_EQ(outputFor("PushButton19", typed), shown) << typed.toStdString();
}

// C26: "Open (DiskIO)" reads a plain file as one value: an empty file, the
// empty-value mark and a comment mark past the first line are no failure
// and show what the file holds.
TEST_F(TesterProbesOnOddTexts, OpenDiskIOShowsEmptyAndMarkedFilesAsTheyRead) {
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
    } rows[] = {
        {"empty.txt", "", ""},
        {"mark.txt", "[EMPTY_LINE]", ""},
        {"later.txt", "a\n###b\tc", "a\n###b\tc"},
        {"lead.txt", " ###x", " ###x"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const QString file = dir->path() + "/" + r.name;
        TestFiles::writeFile(file, r.bytes);
        tester->eOutput->setPlainText("unchanged");
        dialogs.asked.clear();
        dialogs.files << FolderItem(file);
        press("PushButton21");
        EXPECT_EQ(TypedText(*tester->eOutput), r.shown);
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" / ").toStdString();
    }
}

// C18: sub-expression numbers no one typed: past the int range, negative or
// not a number; none of them lands on another sub-expression.
TEST_F(GrepOnOddTexts, SubExpressionNumbersOutsideThePatternShowNothing) {
    grep->EditField3->setPlainText("ab12cd");
    grep->EditField1->setText(R"(([a-z]+)(\d+))");
    const struct {
        const char* field;
        const char* shown;
        bool warned;
    } rows[] = {
        {"nan", "ab12", false},        {"4294967297", "", true}, {"4294967296", "", true},
        {"-1", "", true},              {"-4294967295", "", true}, {"1e300", "", true},
        {"2", "12", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.field);
        grep->EditField4->setPlainText("before");
        grep->tfSubstring->setText(QString::fromLatin1(r.field));
        const qsizetype from = Debug::WarningHistory().size();
        grep->pbFind->click();
        EXPECT_EQ(result(), QString::fromLatin1(r.shown));
        EXPECT_EQ(warningsSince(from).contains("EVENT: Grep.Find"), r.warned);
    }
}

// C20: Find takes a character outside the BMP whole; Replace keeps every
// character of the source it does not replace (a no-break space too), and an
// "&" or markup in the replacement is written as it stands.
TEST_F(GrepOnOddTexts, FindAndReplaceKeepWideCharactersAndTheRestOfTheSource) {
    const QString source = QStringLiteral("x\U0001F600y\u00A0z & x\U0001D11Ey");
    grep->EditField3->setPlainText(source);
    grep->tfSubstring->setText("1");
    grep->EditField1->setText(QStringLiteral("x(.)y"));
    grep->pbFind->click();
    EXPECT_EQ(result(), QStringLiteral("\U0001F600"));
    grep->PushButton3->click();
    EXPECT_EQ(result(), QStringLiteral("x\U0001D11Ey")) << "the whole next match";

    grep->EditField2->setText(QStringLiteral("<b>&\\1</b>"));
    grep->PushButton1->click();
    EXPECT_EQ(result(), QStringLiteral("<b>&\U0001F600</b>\u00A0z & x\U0001D11Ey"));
    grep->PushButton4->click();
    EXPECT_EQ(result(), QStringLiteral("<b>&\U0001F600</b>\u00A0z & <b>&\U0001D11E</b>"));
    EXPECT_EQ(TypedText(*grep->EditField3), source) << "the source stays";
}

// C15 (added after the first cases, before the code was read for it): a day
// the field takes, far from today, is the day the next run reads back from
// the preferences file: before the framework's 1904 zero date too.
TEST_F(TesterProbesOnOddTexts, AFarUpdateCheckDateTheFieldTakesComesBackFromThePreferencesFile) {
    const struct {
        const char* typed;
        QDate day;
    } rows[] = {{"1850-06-01", QDate(1850, 6, 1)}, {"1903-12-31", QDate(1903, 12, 31)},
                {"1904-01-01", QDate(1904, 1, 1)}, {"9999-12-31", QDate(9999, 12, 31)}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        delete tester.data();
        tester = new Tester;
        tester->show();
        RetypeText(tester->EditField1, QString::fromLatin1(r.typed));
        ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck);
        ASSERT_EQ(app->Prefs->CheckUpdatesLastCheck->toQDateTime().toLocalTime().date(), r.day);
        app->Prefs->Write();
        delete tester.data();
        startAgain();
        ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck);
        EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->toQDateTime().toLocalTime().date(), r.day);
    }
}
