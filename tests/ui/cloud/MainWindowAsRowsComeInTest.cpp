// An open main window while rows another computer wrote come in from the
// local sync database, delivered as a cycle delivers them (later, on the
// main loop): the session list and its total follow each change, a batch of
// more rows than one refresh covers, a full reload of every record, and the
// notes being typed in the current session while a change of its hours
// comes in. Figures worked out by hand.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/ui/cloud/FocusClearingOver.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/MainComment.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/MainDuration.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QApplication>
#include <QLocale>
#include <QPointer>

namespace {

// 2026-03-10 12:00:00 UTC, the fixture's clock, in Unix seconds.
constexpr qint64 kNow = RecordsFixture::kStartMs / 1000;

class MainWindowAsRowsComeIn : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        scheme = std::make_shared<ColourScheme::StandInSource>();
        ColourScheme::setSource(scheme);
        SteadyClock::setSource([this] { return micros; });
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        app->Prefs->ProjectWinHideInvoicedSessions = false;
        design = newProject(QStringLiteral("Design"));
        app->Prefs->SetDefaultProject(design);
    }
    void TearDown() override {
        if (window)
            delete window.data();
        flush();
        SteadyClock::setSource({});
        ColourScheme::setSource(nullptr);
        QLocale::setDefault(QLocale::system());
        RecordsOnCloud::TearDown();
    }
    void open() {
        window = new MainWindow(40, 40, 1100, 700, 1, 1, design);
        window->show();
        settle();
    }
    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    SessionBox_o* list() { return window->SessionBox(); }
    int64_t listedSeconds() {
        int64_t sum = 0;
        for (const auto& s : list()->GetActiveSessions())
            sum += s->DurationNotIncludingRunningTimer();
        return sum;
    }
    int listedCount() { return int(list()->GetActiveSessions().size()); }
    // The list holds that many sessions of that many seconds, and its own
    // total says so; waited for on the main loop.
    bool shows(int sessions, int64_t seconds) {
        return waitUntil(
            [&] {
                return listedCount() == sessions && listedSeconds() == seconds &&
                       list()->GetTotalTime(true, false) == seconds;
            },
            3000);
    }
    std::string described() {
        return QStringLiteral("%1 sessions listed, %2 s, total %3 s")
            .arg(listedCount())
            .arg(listedSeconds())
            .arg(list()->GetTotalTime(true, false))
            .toStdString();
    }
    // The cycle's inbound half: the snapshot, the rows the helper writes,
    // the gathering, the observers told and the records' delivery asked
    // for later, on the main loop. `meanwhile` runs after the snapshot, as
    // the user's work does while the helper runs.
    void comeIn(const QString& sql, const std::function<void()>& meanwhile = {}) {
        ASSERT_TRUE(dravik->CreateDBSnapShot());
        dravik->SyncInProgress = true;
        if (meanwhile)
            meanwhile();
        peek->exec(sql);
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value()) << sql.toStdString();
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
        dravik->SyncInProgress = false;
    }
    static QString sessionRow(const QString& uid, const QString& projectUID, int64_t duration, const QString& notes) {
        return QStringLiteral(
                   "INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, rate,"
                   " notes, billed, paused, disable_rounding, expense_includes_tax, last_modified, zuser_id)"
                   " VALUES ('%1', '%2', '', '77', %3, %4, 0, '%5', 0, 0, 0, 0, %3, 77);")
            .arg(uid, projectUID, QString::number(kNow), QString::number(duration), notes);
    }

    std::shared_ptr<ColourScheme::StandInSource> scheme;
    qint64 micros = 10'000'000;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installedDialogs{&dialogs};
    std::shared_ptr<Project> design;
    QPointer<MainWindow> window;
};

// R02, R03, R10: 1:30 listed; changed there to 2:15; 25 sessions of 0:12
// added there in one cycle (2:15 + 5:00 = 7:15, 26 sessions); the first
// deleted there (5:00, 25 sessions).
TEST_F(MainWindowAsRowsComeIn, TheListFollowsEachCycle) {
    auto first = newSession(design, 5400, QStringLiteral("first"));
    written();
    open();
    ASSERT_TRUE(shows(1, 5400)) << described();

    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("UPDATE session SET duration = 8100, last_modified = %1"
                                                  " WHERE guid = '%2'")
                                       .arg(kNow + 60)
                                       .arg(first->UID)));
    EXPECT_TRUE(shows(1, 8100)) << described();

    QString batch;
    for (int i = 0; i < 25; ++i)
        batch += sessionRow(QStringLiteral("S-batch-%1").arg(i), design->UID(), 720, QStringLiteral("batch %1").arg(i));
    ASSERT_NO_FATAL_FAILURE(comeIn(batch));
    EXPECT_TRUE(shows(26, 8100 + 25 * 720)) << described();

    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("DELETE FROM session WHERE guid = '%1'").arg(first->UID)));
    EXPECT_TRUE(shows(25, 25 * 720)) << described();
}

// R24: every row read again from the local sync database while the window
// is open, the database holding what the other computer wrote meanwhile
// (one session changed from 0:20 to 0:40, one of 0:30 deleted, one new of
// 1:05). The reload of a sign-in takes the rows as they are and removes
// nothing: 0:40 + 0:30 + 1:05 = 2:15 in three sessions. The reset of the
// data closes the windows and empties the records first: a window opened
// afterwards lists the database's two sessions, 0:40 + 1:05 = 1:45.
TEST_F(MainWindowAsRowsComeIn, EveryRowReadAgainWithTheWindowOpen) {
    auto changed = newSession(design, 1200, QStringLiteral("changed"));
    auto gone = newSession(design, 1800, QStringLiteral("gone"));
    written();
    open();
    ASSERT_TRUE(shows(2, 3000)) << described();
    peek->exec(QStringLiteral("UPDATE session SET duration = 2400, last_modified = %1 WHERE guid = '%2';"
                              " DELETE FROM session WHERE guid = '%3';")
                   .arg(kNow + 60)
                   .arg(changed->UID, gone->UID) +
               sessionRow(QStringLiteral("S-new"), design->UID(), 3900, QStringLiteral("new")));
    dravik->LoadFromLocalDB();
    EXPECT_TRUE(shows(3, 2400 + 1800 + 3900)) << described();

    ASSERT_TRUE(dravik->ClearAndReload()) << newWarnings().toStdString();
    settle();
    EXPECT_TRUE(!window || !window->isVisible()) << "the reset left a window on the records it let go";
    if (window)
        delete window.data();
    auto reloaded = app->ProjectKeeper->FindProjectByUID(design->UID());
    ASSERT_TRUE(reloaded);
    design = reloaded;
    open();
    EXPECT_TRUE(shows(2, 2400 + 3900)) << described();
    EXPECT_EQ(window->CurrentProject, reloaded);
}

// R23: the current session's notes half typed while its hours change on
// the other computer: the hours come in, the notes stay as typed in the
// editor and the session, and go to the database once the cycle is over.
TEST_F(MainWindowAsRowsComeIn, NotesBeingTypedWhileTheHoursChangeThere) {
    auto current = newSession(design, 3600, QStringLiteral("start"));
    written();
    open();
    window->SetCurrentSession(current);
    settle();
    auto* display = window->ControlAs<MainComment>(QStringLiteral("taMainComment"));
    auto* editor = window->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
    ASSERT_TRUE(display && editor);
    window->activateWindow();
    ASSERT_TRUE(FocusClearingOver(window));
    display->TabInto();
    ASSERT_TRUE(waitUntil([&] { return editor->isVisible(); }));
    editor->selectAll();
    ASSERT_NO_FATAL_FAILURE(comeIn(
        QStringLiteral("UPDATE session SET duration = 7200, last_modified = %1 WHERE guid = '%2'")
            .arg(kNow + 30)
            .arg(current->UID),
        [&] {
            advance(60);
            QTest::keyClicks(editor, QStringLiteral("half typed"));
        }));
    ASSERT_TRUE(waitUntil([&] { return current->DurationNotIncludingRunningTimer() == 7200; }, 3000))
        << current->DurationNotIncludingRunningTimer();
    settle();
    EXPECT_EQ(editor->toPlainText(), "half typed");
    EXPECT_EQ(current->Comment(), "half typed");
    written();
    EXPECT_EQ(peek->one(QStringLiteral("SELECT duration || '|' || notes FROM session WHERE guid = '%1'")
                            .arg(current->UID)),
              "7200|half typed");
}

// R02 and kind 7 for the current-session area: the project and category
// of the current session renamed there and its hours changed there (1:00 to
// 2:00): the area's menus and its duration say so, as the list does.
TEST_F(MainWindowAsRowsComeIn, TheCurrentSessionAreaFollowsItsRecords) {
    auto review = newCategory(QStringLiteral("Review"), Currency::fromCents(9500));
    auto current = newSession(design, 3600, QStringLiteral("current"), review);
    written();
    open();
    window->SetCurrentSession(current);
    settle();
    auto* categories = window->ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"));
    ASSERT_TRUE(categories);
    ASSERT_EQ(window->MainProjectsMenu()->Text(), "Design");
    ASSERT_EQ(categories->currentText(), "Review");
    const QString oneHour = window->SessionTotal()->text();
    ASSERT_NO_FATAL_FAILURE(comeIn(
        QStringLiteral("UPDATE project SET name = 'Design Two', last_modified = %1 WHERE guid = '%2';"
                       " UPDATE category SET name = 'Review Two', last_modified = %1 WHERE guid = '%3';"
                       " UPDATE session SET duration = 7200, last_modified = %1 WHERE guid = '%4';")
            .arg(kNow + 60)
            .arg(design->UID(), review->UID(), current->UID)));
    EXPECT_TRUE(shows(1, 7200)) << described();
    // The windows' refresh held back while the rows were taken in comes
    // 100 ms later.
    waitUntil([&] { return window->SessionTotal()->text() != oneHour; }, 2000);
    settle();
    EXPECT_EQ(window->MainProjectsMenu()->Text(), "Design Two");
    EXPECT_EQ(categories->currentText(), "Review Two");
    EXPECT_EQ(oneHour, "1h ");
    EXPECT_EQ(window->SessionTotal()->text(), "2h ");
}

// Kind 2 of R23: the current session deleted there while its notes are
// being typed here: what is typed after the deletion neither brings the
// session back nor lands on another one.
TEST_F(MainWindowAsRowsComeIn, NotesTypedIntoASessionDeletedThere) {
    auto other = newSession(design, 600, QStringLiteral("other"));
    auto current = newSession(design, 3600, QStringLiteral("start"));
    written();
    open();
    window->SetCurrentSession(current);
    settle();
    auto* display = window->ControlAs<MainComment>(QStringLiteral("taMainComment"));
    auto* editor = window->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
    ASSERT_TRUE(display && editor);
    window->activateWindow();
    ASSERT_TRUE(FocusClearingOver(window));
    display->TabInto();
    ASSERT_TRUE(waitUntil([&] { return editor->isVisible(); }));
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" more"));
    ASSERT_EQ(current->Comment(), "start more");
    written();
    ASSERT_NO_FATAL_FAILURE(comeIn(QStringLiteral("DELETE FROM session WHERE guid = '%1'").arg(current->UID)));
    ASSERT_TRUE(shows(1, 600)) << described();
    advance(30);
    QTest::keyClicks(editor, QStringLiteral(" after"));
    settle();
    written();
    EXPECT_EQ(peek->one(QStringLiteral("SELECT count(*) FROM session WHERE guid = '%1'").arg(current->UID)), "0")
        << "typing brought the deleted session back";
    EXPECT_EQ(other->Comment(), "other");
    EXPECT_EQ(peek->one(QStringLiteral("SELECT notes FROM session WHERE guid = '%1'").arg(other->UID)), "other");
    auto held = app->SessionKeeper->GetSession(current->UID);
    EXPECT_TRUE(!held || held->Deleted());
    EXPECT_TRUE(shows(1, 600)) << described();
}

// Kind 7 with a filter: done sessions hidden from the list; one (1:00) is
// marked done there and leaves the list (0:30 left), then open again there
// and comes back (1:30).
TEST_F(MainWindowAsRowsComeIn, SessionsMarkedDoneThereLeaveAListHidingThem) {
    app->Prefs->ProjectWinHideInvoicedSessions = true;
    auto marked = newSession(design, 3600, QStringLiteral("marked"));
    newSession(design, 1800, QStringLiteral("open"));
    written();
    open();
    ASSERT_TRUE(shows(2, 5400)) << described();
    ASSERT_NO_FATAL_FAILURE(comeIn(
        QStringLiteral("UPDATE session SET billed = 1, last_modified = %1 WHERE guid = '%2'").arg(kNow + 60).arg(marked->UID)));
    EXPECT_TRUE(shows(1, 1800)) << described();
    EXPECT_TRUE(marked->GetTicked());
    ASSERT_NO_FATAL_FAILURE(comeIn(
        QStringLiteral("UPDATE session SET billed = 0, last_modified = %1 WHERE guid = '%2'").arg(kNow + 120).arg(marked->UID)));
    EXPECT_TRUE(shows(2, 5400)) << described();
}

}  // namespace
