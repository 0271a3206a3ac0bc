// Sessions brought in from a tab-separated file land on the records their
// lines name (letter case included), start on the day and hour the person
// wrote in their own language and zone, keep their notes as written, and are
// kept by the next auto-save.
#include "tests/app/import/ImportFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"
#include "windows/import/Import.h"

#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class ImportedSessionsKept : public ImportFixture<> {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        loadNewFile();
        category("Programming", "C-PROG");
    }
    std::shared_ptr<Project> project(const char* name, const char* uid) {
        auto p = std::make_shared<Project>(QString::fromUtf8(name), QString::fromLatin1(uid));
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
    std::shared_ptr<Category> category(const char* name, const char* uid) {
        auto c = Category::make(QString::fromUtf8(name), Currency(), 0, QString::fromLatin1(uid));
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    // The OK button on a file of these lines, as a spreadsheet saves it.
    void importLines(const QStringList& lines) {
        Import w;
        w.show();
        ImportFixture::importLines(w, lines, QStringLiteral("\r\n"));
    }
    // The visible session of these notes; null unless there is exactly one.
    std::shared_ptr<Session> withNotes(const QString& notes) const {
        std::shared_ptr<Session> found;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() == notes) {
                if (found)
                    return nullptr;
                found = s;
            }
        return found;
    }
};

// Cases F4, F5, F6, F13: two projects, two categories and two team members
// whose names differ only in letter case; each line reaches the one it
// names, a member's initials and an empty member field that carries the
// last member on, and all of it is in the file the next auto-save writes.
TEST_F(ImportedSessionsKept, EachLineReachesTheRecordsItNamesAndIsSaved) {
    project("Design", "P-UP");
    project("design", "P-LOW");
    category("Coding", "C-UP");
    category("coding", "C-LOW");
    auto upper = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bo Chen"), QStringLiteral("BC"));
    auto lower = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("bo chen"), QStringLiteral("bc"));
    ASSERT_TRUE(upper && lower);
    const QString upperUID = upper->GetUID(), lowerUID = lower->GetUID();
    const QString me = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Ann Smith"), true)->GetUID();
    const QString when = QStringLiteral("\t3/14/2026\t");
    const struct {
        QString line;
        const char* project;   // null: the line is skipped
        const char* category;
        QString member;
        int64_t seconds;
    } rows[] = {
        {"design\tbo chen\t1.5" + when + "coding\tall lower", "P-LOW", "C-LOW", lowerUID, 5400},
        {"Design\tBo Chen\t0.5" + when + "Coding\tall upper", "P-UP", "C-UP", upperUID, 1800},
        {" Design \tbc\t2" + when + "coding\tblanks, lower initials", "P-UP", "C-LOW", lowerUID, 7200},
        {"design\t\t0.25" + when + "Coding\tmember carried on", "P-LOW", "C-UP", lowerUID, 900},
        {"design\tBC\t1" + when + "coding\tupper initials", "P-LOW", "C-LOW", upperUID, 3600},
        {"Design\tNobody\t1" + when + "Coding\tunknown member", nullptr, nullptr, QString(), 0},
        {"Design\t\t3" + when + "Coding\tafter the unknown one", "P-UP", "C-UP", me, 10800},
    };
    QStringList lines{QStringLiteral("Project\tEmployee\tDuration\tDate\tCategory\tNotes")};
    for (const auto& row : rows)
        lines << row.line;
    dialogs.answers = {Answer::Ok};
    importLines(lines);
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].endsWith(QStringLiteral("Skipped Line: 6 Unknown employee Nobody\n")))
        << dialogs.asked[0].toStdString();

    app->FileKeeper->SaveChangesIfNeeded();
    startNewShell();
    File::FileLoaded = false;
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    for (const auto& row : rows) {
        const QString notes = row.line.section(QLatin1Char('\t'), 5);
        SCOPED_TRACE(notes.toStdString());
        const auto s = withNotes(notes);
        if (!row.project) {
            EXPECT_FALSE(s);
            continue;
        }
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->myProject());
        EXPECT_EQ(s->myProject()->UID(), QLatin1String(row.project));
        ASSERT_TRUE(s->CategoryField());
        EXPECT_EQ(s->CategoryField()->UID(), QLatin1String(row.category));
        ASSERT_TRUE(s->Employee());
        EXPECT_EQ(s->Employee()->GetUID(), row.member);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), row.seconds);
        EXPECT_EQ(s->TheDate().SQLDateTime(), QStringLiteral("2026-03-14 12:00:00"));
    }
}

// Case F9: a date in the short, medium or long form of the person's own
// language is the day they meant, at noon.
TEST_F(ImportedSessionsKept, FlexibleDatesAreReadInTheUsersLanguage) {
    const struct {
        const char* locale;
        const char* date;
    } rows[] = {
        {"en_US", "3/10/2026"},   {"en_US", "3/10/26"},     {"en_GB", "10/03/2026"},
        {"fr_FR", "10/03/2026"},  {"de_DE", "10.03.2026"},  {"de_DE", "10.03.26"},
        {"de_DE", "10. März 2026"}, {"ja_JP", "2026/03/10"}, {"en_IN", "10/03/2026"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.date);
        ScopedLocale speaking{QString::fromLatin1(row.locale)};
        const auto outcome = Import::ParseLines(
            {QStringLiteral("Web\t\t1\t") + QString::fromUtf8(row.date) + QStringLiteral("\tProgramming\tn")}, 0);
        EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.toStdString();
        ASSERT_EQ(outcome.sessions.size(), 1u);
        EXPECT_EQ(outcome.sessions[0].start.SQLDateTime(), QStringLiteral("2026-03-10 12:00:00"));
    }
}

// Case F10: a strict start is the wall-clock moment written in the user's
// zone; the hour the clocks skip is no moment and its line is named.
TEST_F(ImportedSessionsKept, StrictStartsOnTheNightsTheClocksChange) {
    ScopedTZ berlin("Europe/Berlin");
    const struct {
        const char* text;
        const char* wall;  // null: the line is skipped
        double offset;
    } rows[] = {
        {"2026-08-01 13:00", "2026-08-01 13:00:00", 2},
        {"2026-01-15 13:00", "2026-01-15 13:00:00", 1},
        {"2026-03-29 01:59", "2026-03-29 01:59:00", 1},
        {"2026-03-29 02:30", nullptr, 0},
        {"2026-03-29 03:00", "2026-03-29 03:00:00", 2},
        {"2026-10-25 03:30", "2026-10-25 03:30:00", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto outcome = Import::ParseLines(
            {QStringLiteral("Web\t\t1\t") + QString::fromLatin1(row.text) + QStringLiteral("\tProgramming\tn")}, 1);
        if (!row.wall) {
            EXPECT_TRUE(outcome.sessions.empty());
            EXPECT_EQ(outcome.errors,
                      QStringLiteral("Skipped Line: 0 Unknown date ") + QString::fromLatin1(row.text) + "\n");
            continue;
        }
        ASSERT_EQ(outcome.sessions.size(), 1u) << outcome.errors.toStdString();
        EXPECT_EQ(outcome.sessions[0].start.SQLDateTime(), QLatin1String(row.wall));
        EXPECT_EQ(outcome.sessions[0].start.GMTOffset(), row.offset);
    }
}

// Case F11: notes come in as written, through the store and the data file.
TEST_F(ImportedSessionsKept, NotesArriveAsWritten) {
    const QString notes[] = {
        QStringLiteral("=SUM(A1)"), QStringLiteral("+1 call"), QStringLiteral("@team"),
        QStringLiteral("<b>&amp;</b>"), QStringLiteral("  both ends  "), QString::fromUtf8("😀 ünï עברית"),
        QStringLiteral("\"quoted\""),
    };
    QStringList lines;
    for (const QString& n : notes)
        lines << QStringLiteral("Web\t\t1\t3/14/2026\tProgramming\t") + n;
    importLines(lines);
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    for (const QString& n : notes) {
        SCOPED_TRACE(n.toStdString());
        const auto s = withNotes(n);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->myProject()->Name(), QStringLiteral("Web"));
    }
}

}  // namespace
