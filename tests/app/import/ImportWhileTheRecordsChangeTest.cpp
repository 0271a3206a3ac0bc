// The text import window's question is modal, and the program goes on
// meanwhile: a sync or another window can delete or merge the records the
// waiting lines name. What the user then agrees to import must land on live
// records, and pressing OK again after a Cancel imports the file once. Also
// the question's cut list and the 29th of February as the user types it.
#include "tests/app/import/ImportFixture.h"

#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/LiveRecord.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/WaitUntil.h"
#include "windows/import/Import.h"

#include <QPushButton>

namespace {

using Answer = UserDialogs::Answer;

class ImportWhileTheRecordsChange : public ImportFixture<> {
protected:
    // A new run on a new file holding Web (one session "work"), Other and
    // the category Design.
    void fresh() {
        if (File::FileLoaded)
            startNewShell();
        web = loadNewFile();
        other = std::make_shared<Project>(QStringLiteral("Other"), QString());
        app->ProjectKeeper->AddNewProject(other, true, false);
        design = Category::make(QStringLiteral("Design"), Currency(), 0x112233, QString());
        app->CatKeeper->AddNewCategory(design, true);
    }
    // "project / category: notes" of every live session the import made, in
    // a project the store still holds or not, sorted.
    QStringList imported() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (!s || s->Invisible() || s->Deleted() || s->Comment() == QStringLiteral("work"))
                continue;
            const auto p = s->myProject();
            const auto c = s->TheCategory();
            out << (p && LiveRecord::IsLive(p) ? p->Name() : QStringLiteral("(gone)")) + QStringLiteral(" / ") +
                       (c && !c->Deleted() ? c->Name() : QStringLiteral("(gone)")) + QStringLiteral(": ") +
                       s->Comment();
        }
        out.sort();
        return out;
    }
    std::shared_ptr<Project> web, other;
    std::shared_ptr<Category> design;
};

// Case G1: the records a waiting line names go away while the question is
// open; the lines the user then imports reach live records or none.
TEST_F(ImportWhileTheRecordsChange, LinesAgreedToLandOnLiveRecords) {
    struct Row {
        const char* name;
        std::function<void()> meanwhile;
        QStringList expected;
        const char* told;
    };
    const Row rows[] = {
        {"Web deleted",
         [&] { app->ProjectKeeper->Delete(web); },
         {"Other / Design: for other"},
         "Import was successful! 1 session was imported. 1 line was not imported: its project was deleted while "
         "the question was open."},
        {"Web merged into Other",
         [&] { app->ProjectKeeper->MergeProjects(other, web); },
         {"Other / Design: for other", "Other / Design: for web"},
         "Import was successful! 2 sessions were imported."},
        {"Design deleted",
         [&] { app->CatKeeper->DeleteCategory(design, app->CatKeeper->GetNoCategory()); },
         {"Other / No Category: for other", "Web / No Category: for web"},
         "Import was successful! 2 sessions were imported."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fresh();
        Import w;
        w.show();
        dialogs.onQuestion = [&](const QString&) { row.meanwhile(); };
        dialogs.answers = {Answer::Ok};
        importLines(w, {"Web\t\t1\t3/14/26\tDesign\tfor web", "Other\t\t1\t3/14/26\tDesign\tfor other",
                        "Nowhere\t\t1\t3/14/26\tDesign\tnever"});
        dialogs.onQuestion = {};
        EXPECT_EQ(imported(), row.expected);
        ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(row.told)});
        shown.clear();
    }
}

// Case G1, the team member: one removed while the question is open is no
// session's member; the session is the user's own.
TEST_F(ImportWhileTheRecordsChange, ATeamMemberRemovedMeanwhileLeavesTheSessionToTheUser) {
    fresh();
    auto bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
    Import w;
    w.show();
    dialogs.onQuestion = [&](const QString&) { app->EmployeeKeeper->Remove(bob); };
    dialogs.answers = {Answer::Ok};
    importLines(w, {"Web\tBob Jones\t1\t3/14/26\tDesign\tfor bob", "Nowhere\t\t1\t3/14/26\tDesign\tnever"});
    dialogs.onQuestion = {};
    bob.reset();
    QStringList members;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (s->Comment() == QStringLiteral("for bob"))
            members << (s->Employee() ? s->Employee()->GetName() : QStringLiteral("(none)"));
    EXPECT_EQ(members, QStringList{"Ann Smith"});
}

// Case F10: what the import takes, the data file keeps: a start far in the
// past or the future and long notes are either refused on their line or
// read back as imported after the next start.
TEST_F(ImportWhileTheRecordsChange, WhatIsImportedOpensAgainAsImported) {
    fresh();
    const QString longNotes = QString(70000, QLatin1Char('n')) + QString::fromUtf8("😀 עברית \u2028 end");
    const QStringList starts = {"1850-06-01 10:00", "0001-01-01 10:00", "1904-01-01 00:00", "9999-12-31 23:00",
                                "2026-03-14 09:00"};
    QStringList lines;
    for (const QString& start : starts)
        lines << QStringLiteral("Web\t\t1\t") + start + QStringLiteral("\tDesign\tat ") + start;
    lines << QStringLiteral("Web\t\t876600\t9999-12-31 23:00\tDesign\ta century from the last hour");
    lines << QStringLiteral("Web\t\t1\t2026-03-14 09:00\tDesign\t") + longNotes;
    const auto outcome = Import::ParseLines(lines, 1);
    ASSERT_TRUE(outcome.stopped.isEmpty()) << outcome.stopped.toStdString();
    EXPECT_EQ(Import::Commit(outcome.sessions), int(outcome.sessions.size()));
    QMap<QString, QString> made;  // notes: start
    for (const auto& p : outcome.sessions)
        made[p.notes] = p.start.SQLDateTime();
    ASSERT_TRUE(made.contains(longNotes));

    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    QMap<QString, QString> read;
    for (const auto& s : app->SessionKeeper->GetAllSessions())
        if (!s->Invisible() && s->Comment() != QStringLiteral("work"))
            read[s->Comment()] = s->TheDate().SQLDateTime();
    EXPECT_EQ(read.keys(), made.keys()) << outcome.errors.toStdString();
    for (auto it = made.cbegin(); it != made.cend(); ++it)
        EXPECT_EQ(read.value(it.key()), it.value()) << it.key().left(40).toStdString();
}

// Case F9: Cancel at the question, then OK again and OK: the file is
// imported once.
TEST_F(ImportWhileTheRecordsChange, OKAfterACancelImportsTheFileOnce) {
    fresh();
    Import w;
    w.show();
    dialogs.answers = {Answer::Cancel};
    importLines(w, {"Web\t\t1\t3/14/26\tDesign\tonce", "Nowhere\t\t1\t3/14/26\tDesign\tnever"});
    EXPECT_EQ(imported(), QStringList{});
    ASSERT_TRUE(w.isVisible());
    dialogs.answers = {Answer::Ok};
    w.pbOK->click();
    EXPECT_EQ(imported(), QStringList{"Web / Design: once"});
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    EXPECT_EQ(visibleNotes(), (QStringList{"once", "work"}));
}

// Case F7: the list of skipped lines is cut at 1400 characters; a character
// outside the Basic Multilingual Plane across the cut is not split in half.
TEST_F(ImportWhileTheRecordsChange, TheCutListHoldsNoHalfCharacter) {
    fresh();
    // "Skipped Line: 0 Unknown project " is 32 characters: the project name
    // puts the emoji's two halves at 1399 and 1400.
    const QString name = QString(1399 - 32, QLatin1Char('x')) + QString::fromUtf8("😀") + QStringLiteral("tail");
    Import w;
    dialogs.answers = {Answer::Cancel};
    importLines(w, {name + QStringLiteral("\t\t1\t3/14/26\tDesign\tn"), QStringLiteral("Nowhere\t\t1\t3/14/26\tDesign\tn")});
    ASSERT_EQ(dialogs.asked.size(), 1);
    const QString& question = dialogs.asked[0];
    EXPECT_TRUE(question.endsWith(QStringLiteral("..."))) << question.right(10).toStdString();
    for (qsizetype i = 0; i < question.size(); ++i) {
        const QChar c = question[i];
        if (c.isHighSurrogate())
            EXPECT_TRUE(i + 1 < question.size() && question[i + 1].isLowSurrogate()) << "half a character at " << i;
        else if (c.isLowSurrogate())
            EXPECT_TRUE(i > 0 && question[i - 1].isHighSurrogate()) << "half a character at " << i;
    }
}

// Case F8: the 29th of February is a day in a leap year only, in every form
// the user's language writes it.
TEST_F(ImportWhileTheRecordsChange, TheTwentyNinthOfFebruaryIsADayOfLeapYearsOnly) {
    fresh();
    const struct {
        const char* locale;
        const char* date;
        const char* start;  // null: the line is named as an unknown date
    } rows[] = {
        {"en_US", "2/29/2024", "2024-02-29 12:00:00"}, {"en_US", "2/29/24", "2024-02-29 12:00:00"},
        {"en_US", "2/29/00", "2000-02-29 12:00:00"},   {"en_US", "2/29/2025", nullptr},
        {"en_US", "2/29/2100", nullptr},               {"de_DE", "29.02.2028", "2028-02-29 12:00:00"},
        {"de_DE", "29.02.27", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.locale) + " " + row.date);
        ScopedLocale speaking{QString::fromLatin1(row.locale)};
        const QString date = QString::fromLatin1(row.date);
        const auto outcome = Import::ParseLines({QStringLiteral("Web\t\t1\t") + date + QStringLiteral("\tDesign\tn")}, 0);
        if (!row.start) {
            EXPECT_TRUE(outcome.sessions.empty());
            EXPECT_EQ(outcome.errors, QStringLiteral("Skipped Line: 0 Unknown date ") + date + QStringLiteral("\n"));
            continue;
        }
        EXPECT_EQ(outcome.errors, QString());
        ASSERT_EQ(outcome.sessions.size(), 1u);
        EXPECT_EQ(outcome.sessions[0].start.SQLDateTime(), QLatin1String(row.start));
    }
}

}  // namespace
