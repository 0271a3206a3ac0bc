// The text import window: which lines are skipped and why, what is imported,
// and that a stopped or cancelled import leaves nothing behind.
#include "tests/app/import/ImportFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "core/utils/UtilsDates.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/WaitUntil.h"
#include "windows/import/Import.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>

namespace {

using Answer = UserDialogs::Answer;

class ImportWindow : public ImportFixture<> {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        web = loadNewFile();
        design = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
        app->CatKeeper->AddNewCategory(design, true);
        bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    }
    static QList<int64_t> secondsOf(const Import::Outcome& outcome) {
        QList<int64_t> seconds;
        for (const auto& p : outcome.sessions)
            seconds << p.seconds;
        return seconds;
    }
    QStringList importedNotes() const {
        QStringList notes;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() != QStringLiteral("work"))
                notes << s->Comment();
        notes.sort();
        return notes;
    }
    std::shared_ptr<Project> web;
    std::shared_ptr<Category> design;
    std::shared_ptr<cEmployee> bob;
};

TEST_F(ImportWindow, LinesThatCanNotBeUsedAreListedWithTheirReason) {
    struct Row {
        QString line;
        QString reason;  // "" when the line is imported or skipped silently
    };
    const Row rows[] = {
        {"Project\tEmployee\tDuration\tDate\tCategory\tNotes", ""},
        {"", ""},
        {"  web \tBob Jones\t1.5\t3/14/26\tdesign\tname lookup", ""},
        {"Nowhere\tBob Jones\t1\t3/14/26\tNowhere\tx", " Unknown project Nowhere"},
        {"Web\tZed\t1\t3/14/26\tDesign\tx", " Unknown employee Zed"},
        {"Web\tBJ\t0.25\tMarch 14, 2026\tDesign\tinitials lookup", ""},
        {"Web\t\t1\tnot a date\tDesign\tx", " Unknown date not a date"},
        {"Web\t\t1\t3/14/26\tPainting\tx", " Unknown category Painting"},
        {"project lines are headers wherever they are", ""},
        // A million hours is longer than a session holds (a hundred years):
        // taken, the data file would refuse it when read back.
        {"Web\t\t1000000\t3/14/26\tDesign\tx", " Duration out of range 1000000"},
        {"Web\t\t-2\t3/14/26\tDesign\tx", " Duration out of range -2"},
    };
    QStringList lines;
    QString expected;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        lines << rows[i].line;
        if (!rows[i].reason.isEmpty())
            expected += QStringLiteral("Skipped Line: ") + QString::number(i) + rows[i].reason + QLatin1Char('\n');
    }
    Import w;
    const Import::Outcome outcome = Import::ParseLines(lines, 0);
    EXPECT_EQ(outcome.errors, expected);
    ASSERT_EQ(outcome.sessions.size(), 2u);
    EXPECT_EQ(outcome.sessions[0].seconds, 5400);
    EXPECT_EQ(outcome.sessions[0].member, bob);
    EXPECT_EQ(outcome.sessions[1].seconds, 900);
    EXPECT_EQ(outcome.sessions[1].start.Hour(), 12) << "flexible dates start at noon";
    EXPECT_EQ(outcome.sessions[1].start.Day(), 14);

    dialogs.answers = {Answer::Ok};
    importLines(w, lines);
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0],
              QStringLiteral("The following errors occured. Do you want to import anyway?\n\n") + expected);
    EXPECT_EQ(importedNotes(), (QStringList{"initials lookup", "name lookup"}));
    EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{"Import was successful! 2 sessions were imported."});
}

// What a spreadsheet or an editor saves as text comes in as it was written,
// whatever the encoding, and a note keeps its tabs.
TEST_F(ImportWindow, FilesAreReadInTheEncodingTheyComeIn) {
    const QString line = QStringLiteral("Web\t\t1.5\t3/14/26\tDesign\trésumé \u00BD");
    const auto utf16 = [&](QStringConverter::Encoding e, bool mark) {
        QStringEncoder encoder(e, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(line + QStringLiteral("\r\n")));
    };
    // "résumé ½" in Windows-1252, written out byte by byte.
    const QByteArray cp1252 = QByteArray("Web\t\t1.5\t3/14/26\tDesign\tr\xE9sum\xE9 \xBD\r\n");
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"UTF-8", line.toUtf8()},
        {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF") + line.toUtf8()},
        {"UTF-16 little-endian with its mark (Unicode Text)", utf16(QStringConverter::Utf16LE, true)},
        {"UTF-16 big-endian with its mark", utf16(QStringConverter::Utf16BE, true)},
        {"UTF-16 little-endian without a mark", utf16(QStringConverter::Utf16LE, false)},
        {"Windows-1252", cp1252},
        {"old Mac line ends", line.toUtf8() + "\r" + line.toUtf8()},
    };
    const QString path = dir->path() + QStringLiteral("/encoded.txt");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s->Comment() != QStringLiteral("work"))
                s->Delete(true, nullptr, true, false);
        Import w;
        writeText(path, row.bytes);
        w.FileChosen = FolderItem(path);
        shown.clear();
        w.pbOK->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        const QStringList expected = QString::fromLatin1(row.name).startsWith(QLatin1String("old Mac"))
                                         ? QStringList{"résumé ½", "résumé ½"}
                                         : QStringList{"résumé ½"};
        EXPECT_EQ(importedNotes(), expected);
    }
    // Bytes of 0 that make no UTF-16: no text file, and nothing comes in.
    Import w;
    writeText(path, QByteArray("Web\t\t1\x00\x00\x00\t3/14/26\tDesign\tx", 24));
    w.FileChosen = FolderItem(path);
    dialogs.asked.clear();
    const QStringList before = importedNotes();
    w.pbOK->click();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].startsWith(QStringLiteral("That file could not be imported: it is no text file")))
        << dialogs.asked[0].toStdString();
    EXPECT_EQ(importedNotes(), before);
}

TEST_F(ImportWindow, NotesKeepTheirTabs) {
    const auto outcome = Import::ParseLines({QStringLiteral("Web\t\t1\t3/14/26\tDesign\ta\tb\tc"),
                                             QStringLiteral("Web\t\t1\t3/14/26\tDesign\t\tafter a tab"),
                                             QStringLiteral("Web\t\t1\t3/14/26\tDesign\tempty columns after\t\t")},
                                            0);
    EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.toStdString();
    ASSERT_EQ(outcome.sessions.size(), 3u);
    EXPECT_EQ(outcome.sessions[0].notes, QStringLiteral("a\tb\tc"));
    EXPECT_EQ(outcome.sessions[1].notes, QStringLiteral("\tafter a tab"));
    EXPECT_EQ(outcome.sessions[2].notes, QStringLiteral("empty columns after"))
        << "a spreadsheet's empty columns after the notes hold nothing";
}

TEST_F(ImportWindow, DurationsDecideTheirStyleOnce) {
    struct Row {
        const char* locale;
        QStringList durations;
        QList<int64_t> seconds;
    };
    const Row rows[] = {
        // "1,5" in en_US is no form of hours: its line is named, never
        // taken as 1 hour; "1:30" is an hour and a half whatever came first.
        {"en_US", {"1.5", "0.25", "1,5", "abc", "1:30"}, {5400, 900, 0, 5400}},
        {"en_US", {"1:30", "0:45"}, {5400, 2700}},
        // A hundred years is the longest a session holds.
        {"en_US", {"876600", "876600.001"}, {3155760000}},
        {"en_US", {"876600:00", "876600:01"}, {3155760000}},
        // D07-21: the decimal comma of the user's language is the point.
        {"de_DE", {"1,5", "0,25", "2"}, {5400, 900, 7200}},
        {"fr_FR", {"1,5", "1.5"}, {5400, 5400}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.locale);
        ScopedLocale locale(QString::fromLatin1(row.locale));
        QStringList lines;
        for (const QString& d : row.durations)
            lines << QStringLiteral("Web\t\t") + d + QStringLiteral("\t2026-03-14 09:00\tDesign\tn");
        const auto outcome = Import::ParseLines(lines, 1);
        EXPECT_EQ(secondsOf(outcome), row.seconds) << row.durations.join(" ").toStdString();
    }
}

TEST_F(ImportWindow, StrictDatesNeedDateAndTime) {
    const auto outcome = Import::ParseLines({"Web\t\t1\t2022-08-01 13:00\tDesign\ta", "Web\t\t1\t3/14/26\tDesign\tb"}, 1);
    ASSERT_EQ(outcome.sessions.size(), 1u);
    EXPECT_EQ(outcome.sessions[0].start.SQLDateTime(), QStringLiteral("2022-08-01 13:00:00"));
    EXPECT_EQ(outcome.errors, QStringLiteral("Skipped Line: 1 Unknown date 3/14/26\n"));
}

// Strict dates, whether a text takes the direct way or goes to the parser.
TEST_F(ImportWindow, StrictDatesReadAsTheFormatReadsThem) {
    // Only "YYYY-MM-DD HH:MM", with blanks around it, is a start; each one
    // read is the wall-clock moment typed. Null: the line is refused.
    const std::pair<QString, const char*> rows[] = {
        {QStringLiteral("2024-02-29 00:00"), "2024-02-29 00:00:00"},
        {QStringLiteral("2023-12-31 23:59"), "2023-12-31 23:59:00"},
        {QStringLiteral(" 2022-08-01 13:05 "), "2022-08-01 13:05:00"},
        {QStringLiteral("2023-02-29 10:00"), nullptr},
        {QStringLiteral("2022-13-01 10:00"), nullptr},
        {QStringLiteral("2022-08-01 24:00"), nullptr},
        {QStringLiteral("2022-08-01 12:60"), nullptr},
        {QStringLiteral("0000-01-01 10:00"), nullptr},
        {QStringLiteral("2022-8-01 10:00"), nullptr},
        {QStringLiteral("2022-08-01 9:05"), nullptr},
        {QStringLiteral("2022-08-01T10:00"), nullptr},
        {QStringLiteral("2022-08-01 10:00:30"), nullptr},
        // Other digits are the moment they write, as in durations.
        {QString::fromUtf8("٢٠٢٢-٠٨-٠١ ١٠:٠٠"), "2022-08-01 10:00:00"},
        {QStringLiteral("2022-08-01 1a:00"), nullptr},
    };
    for (const auto& [text, start] : rows) {
        SCOPED_TRACE(text.toStdString());
        const auto outcome = Import::ParseLines({QStringLiteral("Web\t\t1\t") + text + QStringLiteral("\tDesign\tn")}, 1);
        if (!start) {
            EXPECT_TRUE(outcome.sessions.empty());
            continue;
        }
        ASSERT_EQ(outcome.sessions.size(), 1u);
        EXPECT_EQ(outcome.sessions[0].start.SQLDateTime(), QLatin1String(start));
    }
}

TEST_F(ImportWindow, ALineThatEndsEarlyStopsTheImportAndIsNamed) {
    struct Row {
        QStringList lines;
        QString message;
    };
    const Row rows[] = {
        {{"Web\t\t1\t3/14/26\tDesign\tok", "Web"}, "Line 1 ends before its team member field."},
        {{"Web\t\t1\t3/14/26\tDesign"}, "Line 0 ends before its notes field."},
        {{"Web\t\t1:30\t3/14/26\tDesign\tok", "Web\t\t2\t3/14/26\tDesign\tx"},
         "Line 1 has the duration \"2\" without hours and minutes (1:30)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message.toStdString());
        dialogs.asked.clear();
        Import w;
        w.show();
        importLines(w, row.lines);
        EXPECT_EQ(dialogs.asked, QStringList{row.message + QStringLiteral("\n\nNothing was imported.")});
        EXPECT_TRUE(importedNotes().isEmpty());
        EXPECT_TRUE(w.isVisible());
    }
}

TEST_F(ImportWindow, CancelAtTheQuestionImportsNothingAndKeepsTheWindow) {
    const auto before = web->GetAllSessions();
    Import w;
    w.show();
    dialogs.answers = {Answer::Cancel};
    importLines(w, {"Web\t\t1\t3/14/26\tDesign\tgood", "Nowhere\t\t1\t3/14/26\tDesign\tbad"});
    EXPECT_TRUE(importedNotes().isEmpty());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(web->GetAllSessions(), before) << "the project holds only what it had";
}

TEST_F(ImportWindow, NothingImportedIsSaidSo) {
    Import w;
    importLines(w, {"Project\tEmployee", ""});
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{"Nothing was imported: the file holds no line that could be imported."});
}

TEST_F(ImportWindow, LongErrorListsAreCut) {
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("Nowhere\t\t1\t3/14/26\tDesign\tx");
    Import w;
    dialogs.answers = {Answer::Cancel};
    importLines(w, lines);
    const QString prefix = QStringLiteral("The following errors occured. Do you want to import anyway?\n\n");
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_EQ(dialogs.asked[0].size(), prefix.size() + 1400 + 3);
    EXPECT_TRUE(dialogs.asked[0].endsWith(QStringLiteral("...")));
}

// The list is cut at 1400 characters, not UTF-16 units: a character beyond
// the BMP counts once and is never cut in half, and "..." follows only a list
// that was cut.
TEST_F(ImportWindow, LongErrorListsAreCountedInWholeCharacters) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString head = QStringLiteral("Skipped Line: 0 Unknown project ");  // 32 characters
    const struct {
        const char* row;
        int lead;    // letters before the emoji of the project's name
        int emojis;  // emoji in it
        QString shown;  // the list as the question shows it
    } rows[] = {
        // 32 + 700 + 1 = 733 characters (1433 units): shown whole.
        {"733 characters in 1433 units", 0, 700, head + emoji.repeated(700) + QStringLiteral("\n")},
        {"734 characters in 1434 units", 1, 700, head + QStringLiteral("a") + emoji.repeated(700) + QStringLiteral("\n")},
        // 32 + 1500 + 1 characters: the first 1400 kept, 1368 emoji of them.
        {"cut inside the emoji", 0, 1500, head + emoji.repeated(1368) + QStringLiteral("...")},
        {"cut inside the emoji, one letter on", 1, 1500,
         head + QStringLiteral("a") + emoji.repeated(1367) + QStringLiteral("...")},
    };
    const QString question = QStringLiteral("The following errors occured. Do you want to import anyway?\n\n");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        Import w;
        dialogs.asked.clear();
        dialogs.answers = {Answer::Cancel};
        importLines(w, {QString(r.lead, u'a') + emoji.repeated(r.emojis) + QStringLiteral("\t\t1\t3/14/26\tDesign\tx")});
        ASSERT_EQ(dialogs.asked.size(), 1);
        EXPECT_EQ(dialogs.asked[0], question + r.shown);
        EXPECT_TRUE(importedNotes().isEmpty());
    }
}

TEST_F(ImportWindow, WindowChoosesItsFileAndShowsItsSamples) {
    Import w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Import "));
    EXPECT_EQ(w.size(), QSize(573, 456));
    EXPECT_TRUE(w.lbSampleDate->text().startsWith(QStringLiteral("3/14/26 or ")));
    w.pmDateFormat->setCurrentIndex(1);
    EXPECT_EQ(w.lbSampleDate->text(), QStringLiteral("YYYY-MM-DD HH:MM Example 2022-08-01 13:00"));
    EXPECT_FALSE(w.stFileName->isVisible());
    const QString path = dir->path() + QStringLiteral("/hours.txt");
    writeText(path, "x");
    dialogs.files = {FolderItem(path)};
    w.PushButton3->click();
    EXPECT_TRUE(w.stFileName->isVisible());
    EXPECT_EQ(w.stFileName->text(), QStringLiteral("hours.txt"));
    EXPECT_EQ(dialogs.openRequests.last().title, QStringLiteral("Select a tab delimited file"));
    // OK and Cancel keep to the bottom right corner.
    w.resize(700, 500);
    EXPECT_EQ(w.pbOK->geometry().topLeft(), QPoint(467 + 127, 416 + 44));
    if (qEnvironmentVariableIsSet("BELLWICK_SHOTS")) {
        w.resize(573, 456);
        w.grab().save(qEnvironmentVariable("BELLWICK_SHOTS") + QStringLiteral("/import-window.png"));
    }
    // OK with no file closes the window.
    w.FileChosen = FolderItem();
    w.pbOK->click();
    EXPECT_FALSE(w.isVisible());
}

// D07-18, D07-20: each line goes to the project it names, letter case
// included, and a project whose name begins with "project" is no header.
TEST_F(ImportWindow, EachLineReachesTheProjectItNames) {
    auto lower = std::make_shared<Project>(QStringLiteral("web"), QString());
    app->ProjectKeeper->AddNewProject(lower, true, false);
    auto projection = std::make_shared<Project>(QStringLiteral("Projection Mapping"), QString());
    app->ProjectKeeper->AddNewProject(projection, true, false);
    Import w;
    w.show();
    importLines(w, {QStringLiteral("Project\tEmployee\tDuration\tDate\tCategory\tNotes"),
                    QStringLiteral("web\t\t1\t3/14/26\tDesign\tto lower"),
                    QStringLiteral("Web\t\t1\t3/14/26\tDesign\tto upper"),
                    QStringLiteral("Projection Mapping\t\t1\t3/14/26\tDesign\tmapped")});
    EXPECT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Import was successful! 3 sessions were imported.")});
    const struct {
        std::shared_ptr<Project> project;
        QStringList notes;
    } rows[] = {
        {web, {"to upper", "work"}},
        {lower, {"to lower"}},
        {projection, {"mapped"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.project->Name().toStdString());
        QStringList got;
        for (const auto& s : row.project->GetAllSessions())
            if (!s->Invisible())
                got << s->Comment();
        got.sort();
        EXPECT_EQ(got, row.notes);
    }
}

// D07-27: a duration is read as the person typed it, or its line is named:
// "1:30" after decimal lines is still an hour and a half, and a form the
// file does not use ("90m", "1h30", "1 30") is never taken as 90 or 1 hours.
// (en_US; the decimal comma of other languages has its own test.)
TEST_F(ImportWindow, ADurationIsReadAsTypedOrItsLineIsNamed) {
    const struct {
        const char* duration;
        int64_t seconds;       // -1: the line is skipped and named
        const char* reason = " Unknown duration ";
    } rows[] = {
        {"1.5", 5400},  // the first decides: decimal hours
        {"1:30", 5400},
        {"0:45", 2700},
        {"2", 7200},
        {"90m", -1},
        {"1h30", -1},
        {"1h 30m", -1},
        {"1 30", -1},
        {"2 hrs", -1},
        {" 0.25 ", 900},
        {"1,234.5", 4444200},  // as an export writes a long time
        {"1,5", -1},           // no decimal comma in en_US
        // F8: no hours read from a form the file does not use, and a
        // minus sign counts for the whole time.
        {"1e300", -1},
        {"0x10", -1},
        {"-0:30", -1, " Duration out of range "},
        {"1:-30", -1},
    };
    QStringList lines;
    QString expectedErrors;
    QList<int64_t> expectedSeconds;
    for (int i = 0; i < int(std::size(rows)); ++i) {
        lines << QStringLiteral("Web\t\t") + QString::fromLatin1(rows[i].duration) +
                     QStringLiteral("\t2026-03-14 09:00\tDesign\tn");
        if (rows[i].seconds < 0)
            expectedErrors += QStringLiteral("Skipped Line: ") + QString::number(i) +
                              QString::fromLatin1(rows[i].reason) + QString::fromLatin1(rows[i].duration) + "\n";
        else
            expectedSeconds << rows[i].seconds;
    }
    const auto outcome = Import::ParseLines(lines, 1);
    EXPECT_EQ(secondsOf(outcome), expectedSeconds);
    EXPECT_EQ(outcome.errors, expectedErrors);
    EXPECT_TRUE(outcome.stopped.isEmpty()) << outcome.stopped.toStdString();
}

}  // namespace
