// A tab-separated file imported into a file the user already works in: each
// accepted line is a new session beside the user's own, however often the
// file comes in, a running timer keeps running and keeps its time, and two
// import windows open at once each import their own file. What comes in is
// what the next start reads back, with its hours and money.
#include "tests/app/import/ImportFixture.h"

#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/stores/LiveRecord.h"
#include "storage/datafile/FileClosing.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "windows/import/Import.h"

#include <QApplication>
#include <QComboBox>
#include <QMap>
#include <QPushButton>
#include <QSet>

namespace {

using Answer = UserDialogs::Answer;

class ImportBesideTheUsersWork : public ImportFixture<> {
protected:
    void SetUp() override {
        ImportFixture::SetUp();
        web = loadNewFile();
        build = std::make_shared<Project>(QStringLiteral("Build"), QStringLiteral("P-build"));
        app->ProjectKeeper->AddNewProject(build, true, false);
        app->CatKeeper->AddNewCategory(
            Category::make(QStringLiteral("Dev"), Currency::fromUnits(60), 0x112233, QStringLiteral("C-dev")), true);
        ASSERT_TRUE(File::SaveFile());
        own = byNotes(QStringLiteral("work"));
        ASSERT_TRUE(own);
        ownUid = own->GetUID();
    }
    // The OK button of `w` on these lines, strict dates chosen.
    void importStrict(Import& w, const QStringList& lines, const QString& name) {
        const QString path = dir->path() + QStringLiteral("/") + name;
        writeText(path, lines.join(QStringLiteral("\n")).toUtf8());
        w.pmDateFormat->setCurrentIndex(1);
        w.FileChosen = FolderItem(path);
        w.pbOK->click();
    }
    // "notes start seconds" of every visible session of the project, sorted.
    static QStringList sessionsOf(const std::shared_ptr<Project>& p) {
        QStringList out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible())
                out << s->Comment() + u' ' + s->TheDate().SQLDateTime() + u' ' +
                           QString::number(s->DurationNotIncludingRunningTimer());
        out.sort();
        return out;
    }
    static QList<Import*> importWindows() {
        QList<Import*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* i = qobject_cast<Import*>(w); i && i->isVisible())
                out << i;
        return out;
    }

    std::shared_ptr<Project> web;
    std::shared_ptr<Project> build;
    std::shared_ptr<Session> own;
    QString ownUid;
};

// A1, A3, A5: the same file imported twice, with a session that runs past
// midnight and one of fifty hours. Every line comes in twice under UIDs of
// its own, the user's own session keeps its UID and hour, and the next start
// reads back the same starts, hours and money.
TEST_F(ImportBesideTheUsersWork, ImportedTwiceEachLineIsANewSessionBesideTheUsersOwn) {
    const QStringList lines = {
        QStringLiteral("Web\t\t0:30\t2026-03-03 23:50\tDev\tpast midnight"),
        QStringLiteral("Web\t\t50:00\t2026-03-03 08:00\tDev\tfifty hours"),
        QStringLiteral("Build\t\t1:30\t2026-03-04 10:00\tDev\tbilled"),
    };
    for (int run = 0; run < 2; ++run) {
        Import w;
        w.show();
        importStrict(w, lines, QStringLiteral("hours.txt"));
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(w.isVisible()) << "a committed import closes its window";
    }
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown, QStringList(2, QStringLiteral("Import was successful! 3 sessions were imported.")));

    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    const auto webAgain = app->ProjectKeeper->FindProject(QStringLiteral("Web"), true);
    const auto buildAgain = app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-build"));
    ASSERT_TRUE(webAgain);
    ASSERT_TRUE(buildAgain);
    const QString today = own->TheDate().SQLDateTime();
    QStringList webExpected = {
        QStringLiteral("fifty hours 2026-03-03 08:00:00 180000"),
        QStringLiteral("fifty hours 2026-03-03 08:00:00 180000"),
        QStringLiteral("past midnight 2026-03-03 23:50:00 1800"),
        QStringLiteral("past midnight 2026-03-03 23:50:00 1800"),
        QStringLiteral("work ") + today + QStringLiteral(" 3600"),
    };
    webExpected.sort();
    EXPECT_EQ(sessionsOf(webAgain), webExpected);
    EXPECT_EQ(sessionsOf(buildAgain), QStringList(2, QStringLiteral("billed 2026-03-04 10:00:00 5400")));

    const auto ownAgain = app->SessionKeeper->GetSession(ownUid);
    ASSERT_TRUE(ownAgain) << "the user's own session was replaced";
    EXPECT_EQ(ownAgain->Comment(), QStringLiteral("work"));
    EXPECT_EQ(ownAgain->DurationNotIncludingRunningTimer(), 3600);
    QSet<QString> uids;
    for (const auto& p : {webAgain, buildAgain})
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible())
                uids.insert(s->GetUID());
    EXPECT_EQ(uids.size(), 7) << "each session under a UID of its own";
    // An hour and a half at 60 an hour, each time it came in.
    for (const auto& s : buildAgain->GetAllSessions())
        if (!s->Invisible())
            EXPECT_EQ(s->GetMoney(true, false), Currency::fromUnits(90));
}

// A7: a timer running while a file is imported into its project and another:
// it runs on with the ten minutes it counted, no imported session runs, and
// the file saved then holds both.
TEST_F(ImportBesideTheUsersWork, ATimerRunningMeanwhileRunsOnWithItsTime) {
    auto timing = addSession(build, 0, QStringLiteral("timing"));
    ASSERT_TRUE(timing);
    timing->StartTiming(false);
    advance(600);
    ASSERT_EQ(timing->GetTimeUnrounded(), 600);
    {
        Import w;
        w.show();
        importStrict(w,
                     {QStringLiteral("Build\t\t1:00\t2026-03-09 09:00\tDev\tinto the timed project"),
                      QStringLiteral("Web\t\t0:15\t2026-03-09 11:00\tDev\telsewhere")},
                     QStringLiteral("while.txt"));
        ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    }
    EXPECT_TRUE(timing->IsTiming());
    EXPECT_EQ(timing->GetTimeUnrounded(), 600);
    const auto running = app->SessionKeeper->GetTimingAndPausedSessions();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0], timing);
    for (const char* notes : {"into the timed project", "elsewhere"}) {
        const auto s = byNotes(QString::fromLatin1(notes));
        ASSERT_TRUE(s) << notes;
        EXPECT_TRUE(s->isStopped()) << notes;
    }
    advance(300);
    EXPECT_EQ(timing->GetTimeUnrounded(), 900) << "the timer counts on after the import";
    ASSERT_TRUE(File::SaveFile());
    const QByteArray saved = bytesOf(dataPath());
    EXPECT_TRUE(saved.contains("\ninto the timed project\n"));
    EXPECT_TRUE(saved.contains("\ntiming\n"));
}

// A8: two import windows opened from the menu at once. Each imports its own
// file; a Cancel at one's question leaves what the other imported, and the
// window asked stays open to import its file when told to.
TEST_F(ImportBesideTheUsersWork, TwoWindowsOpenAtOnceEachImportTheirOwnFile) {
    app->FileMergeFiles_Action(true);
    app->FileMergeFiles_Action(true);
    const QList<Import*> windows = importWindows();
    ASSERT_EQ(windows.size(), 2);
    Import* first = windows[0];
    Import* second = windows[1];
    const QStringList firstLines = {QStringLiteral("Web\t\t1:00\t2026-03-05 09:00\tDev\tfrom the first"),
                                    QStringLiteral("Nowhere\t\t1:00\t2026-03-05 09:00\tDev\tx")};
    const QStringList secondLines = {QStringLiteral("Build\t\t2:00\t2026-03-06 09:00\tDev\tfrom the second")};

    dialogs.answers = {Answer::Cancel};
    importStrict(*first, firstLines, QStringLiteral("first.txt"));
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(first->isVisible());
    importStrict(*second, secondLines, QStringLiteral("second.txt"));
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(first->isVisible()) << "the other window's import closed this one";
    EXPECT_EQ(sessionsOf(build), QStringList{QStringLiteral("from the second 2026-03-06 09:00:00 7200")});
    EXPECT_FALSE(byNotes(QStringLiteral("from the first")));

    dialogs.answers = {Answer::Ok};
    first->pbOK->click();
    EXPECT_EQ(dialogs.asked.size(), 2);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(importWindows().isEmpty());
    QStringList webExpected = {QStringLiteral("from the first 2026-03-05 09:00:00 3600"),
                               QStringLiteral("work ") + own->TheDate().SQLDateTime() + QStringLiteral(" 3600")};
    webExpected.sort();
    EXPECT_EQ(sessionsOf(web), webExpected);
    EXPECT_EQ(sessionsOf(build), QStringList{QStringLiteral("from the second 2026-03-06 09:00:00 7200")})
        << "the second file came in once";
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<Import*>(w))
            w->deleteLater();
}

// A9 (added after reading the tests): while the question about a skipped
// line is open, the data file is read again (as a sync's reload does) or
// closed. The lines were found in the file open then, so nothing is imported
// and the user is told so, and the import chosen again brings the lines in
// once into the file now open, which the next start reads back.
TEST_F(ImportBesideTheUsersWork, TheFileReadAgainOrClosedWhileTheQuestionIsOpen) {
    const struct {
        const char* name;
        bool reopen;  // false: closed
    } rows[] = {{"read again", true}, {"closed", false}};
    const QString told = QStringLiteral(
        "Nothing was imported: the data file was closed while Bellwick was asking. Choose Import File again to "
        "import into the file now open.");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (!File::FileLoaded)
            ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        shown.clear();
        dialogs.asked.clear();
        dialogs.onQuestion = [&](const QString&) {
            File::CloseWithoutSaving(false);
            if (row.reopen)
                File::OpenThisDocument(FolderItem(dataPath()));
        };
        dialogs.answers = {Answer::Ok};
        Import w;
        w.show();
        importStrict(w,
                     {QStringLiteral("Web\t\t1:00\t2026-03-05 09:00\tDev\tfor web"),
                      QStringLiteral("Build\t\t2:00\t2026-03-06 09:00\tDev\tfor build"),
                      QStringLiteral("Nowhere\t\t1:00\t2026-03-05 09:00\tDev\tnever")},
                     QStringLiteral("meanwhile.txt"));
        dialogs.onQuestion = {};
        ASSERT_EQ(dialogs.asked.size(), 1);
        ASSERT_EQ(File::FileLoaded, row.reopen);
        ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(shown, QStringList{told});
        const auto landed = [&] {
            QStringList out;
            for (const auto& s : app->SessionKeeper->GetAllSessions())
                if (s && !s->Invisible() && !s->Deleted() && s->Comment().startsWith(QStringLiteral("for "))) {
                    const auto p = s->myProject();
                    out << (p && LiveRecord::IsLive(p) ? p->Name() : QStringLiteral("(gone)")) + u':' + s->Comment();
                }
            out.sort();
            return out;
        };
        EXPECT_TRUE(landed().isEmpty()) << landed().join(u' ').toStdString();
        if (!row.reopen)
            continue;
        shown.clear();
        dialogs.answers = {Answer::Ok};
        Import again;
        again.show();
        importStrict(again,
                     {QStringLiteral("Web\t\t1:00\t2026-03-05 09:00\tDev\tfor web"),
                      QStringLiteral("Build\t\t2:00\t2026-03-06 09:00\tDev\tfor build"),
                      QStringLiteral("Nowhere\t\t1:00\t2026-03-05 09:00\tDev\tnever")},
                     QStringLiteral("meanwhile.txt"));
        ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        EXPECT_EQ(shown, QStringList{QStringLiteral("Import was successful! 2 sessions were imported.")});
        EXPECT_EQ(landed(), (QStringList{"Build:for build", "Web:for web"}));
        ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        EXPECT_EQ(sessionsOf(app->ProjectKeeper->FindProjectByUID(QStringLiteral("P-build"))),
                  QStringList{QStringLiteral("for build 2026-03-06 09:00:00 7200")});
    }
}

// A11 (added after reading the commit step): a member with a rate of
// her own in the project. Her imported hours, the line naming her and the
// next line that carries her on, are billed at her 80 an hour, the user's own
// at the category's 60; the same after the next start.
TEST_F(ImportBesideTheUsersWork, AMembersOwnRateBillsHerImportedHours) {
    auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
    ASSERT_TRUE(dana);
    dana->Email = QStringLiteral("dana@example.com");
    app->EmployeeKeeper->MemberKeysChanged();
    ASSERT_TRUE(build->SetEmployeeRateByEmail(QStringLiteral("dana@example.com"), Currency::fromUnits(80), false));
    {
        Import w;
        w.show();
        importStrict(w,
                     {QStringLiteral("Build\tDL\t1:30\t2026-03-05 09:00\tDev\tdana named"),
                      QStringLiteral("Build\t\t0:30\t2026-03-05 11:00\tDev\tdana carried"),
                      QStringLiteral("Build\tAnn Smith\t1:00\t2026-03-05 13:00\tDev\tann's own")},
                     QStringLiteral("rates.txt"));
        ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        ASSERT_EQ(shown, QStringList{QStringLiteral("Import was successful! 3 sessions were imported.")});
    }
    const auto money = [&] {
        QMap<QString, QString> out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && s->Comment() != QStringLiteral("work"))
                out[s->Comment()] = (s->Employee() ? s->Employee()->GetName() : QStringLiteral("(none)")) + u' ' +
                                    s->GetMoney(true, false).toString();
        return out;
    };
    const QMap<QString, QString> expected = {
        {"dana named", "Dana Lee " + Currency::fromUnits(120).toString()},
        {"dana carried", "Dana Lee " + Currency::fromUnits(40).toString()},
        {"ann's own", "Ann Smith " + Currency::fromUnits(60).toString()},
    };
    EXPECT_EQ(money(), expected);
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(money(), expected) << "after the next start";
}

}  // namespace
