// The bench's probes that change the loaded data or the preferences, seen
// from the windows that are open meanwhile and from the files: the default
// project made, the category list put in menu order, a session row posted as
// if from the cloud, the preferences reset, an away window after midnight
// and dates typed that do not exist.
#include "tests/app/tester/TesterFixture.h"

#include "tests/support/QtPrinters.h"

#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "sync/cloud/DravikBase.h"
#include "ui/main/CatChanger_o.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/away/Away_win.h"

#include <QTest>
#include <QTimeZone>

namespace {

class TesterProbesThatChangeData : public TesterFixture {
protected:
    // The project rows of a project menu, in its order.
    static QStringList projectRows(const ProjectsMenu_o& menu) {
        QStringList out;
        for (int row = 0; row < menu.count(); ++row)
            if (const auto p = menu.ProjectAt(row))
                out << p->Name();
        return out;
    }
    // The category rows of a category menu, in its order.
    static QStringList categoryRows(const CatChanger_o& menu) {
        QStringList out;
        for (int row = 0; row < menu.count(); ++row)
            if (const auto c = menu.CategoryAt(row))
                out << c->Name();
        return out;
    }
    // Those of the names that the list holds, in the list's order.
    static QStringList only(const QStringList& list, const QStringList& names) {
        QStringList out;
        for (const QString& n : list)
            if (names.contains(n))
                out << n;
        return out;
    }
    int projectsNamed(const QString& name) const {
        int n = 0;
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            n += p->Name() == name ? 1 : 0;
        return n;
    }
    // The list row that shows the session, -1 when none does.
    static int rowOf(SessionBox_o& box, const std::shared_ptr<Session>& s) {
        for (int row = 0; row < box.RowCount(); ++row)
            if (box.RowSession(row) == s)
                return row;
        return -1;
    }
    // Data without "No Project", holding "Design", opened, with a fresh bench.
    void loadDesignWithoutNoProject() {
        app->CreateDefaultData();
        app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true,
                                          false);
        if (const auto none = app->ProjectKeeper->NoProjectIfAny())
            app->ProjectKeeper->Delete(none, Date::now(), false, nullptr);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
        ASSERT_TRUE(waitUntil([&] { return tester.isNull(); }));
        tester = new Tester;
        tester->show();
        ASSERT_FALSE(app->ProjectKeeper->NoProjectIfAny());
    }
};

}  // namespace

// A1: the default project the probe makes is in the open main window's
// project menu at once, as in a menu built afresh, and once in the file.
TEST_F(TesterProbesThatChangeData, MakeNoProjectReachesTheOpenProjectMenu) {
    ASSERT_NO_FATAL_FAILURE(loadDesignWithoutNoProject());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    ASSERT_FALSE(projectRows(*w->MainProjectsMenu()).contains("No Project"));

    press("PushButton24");
    ASSERT_TRUE(app->ProjectKeeper->NoProjectIfAny());
    EXPECT_TRUE(waitUntil([&] { return projectRows(*w->MainProjectsMenu()).contains("No Project"); }))
        << projectRows(*w->MainProjectsMenu()).join(", ").toStdString();
    ProjectsMenu_o fresh;
    fresh.Init(nullptr, true, design);
    EXPECT_EQ(projectRows(*w->MainProjectsMenu()), projectRows(fresh));
    EXPECT_EQ(w->MainProjectsMenu()->Shown(), design) << "the window keeps its project";

    delete tester.data();
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(projectsNamed("No Project"), 1);
}

// A3: a project of the user's whose name is the default's in other letters
// is left as it is, with its rate and its sessions, also in the next run.
TEST_F(TesterProbesThatChangeData, MakeNoProjectLeavesTheUsersProjectOfThatNameInOtherCase) {
    ASSERT_NO_FATAL_FAILURE(loadDesignWithoutNoProject());
    auto twin = std::make_shared<Project>(QStringLiteral("no project"), QString());
    app->ProjectKeeper->AddNewProject(twin, false, false);
    twin->SetHourlyRate(Currency::fromDouble(80));
    addSession(twin, 3600, "first hour");
    addSession(twin, 3600, "second hour");
    ASSERT_EQ(notesOf(twin), (QStringList{"first hour", "second hour"}));

    press("PushButton24");
    press("PushButton24");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "in memory" : "in the next run");
        const auto again = app->ProjectKeeper->FindProjectByUID(twin->UID());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Name(), "no project");
        EXPECT_EQ(again->HourlyRate(), Currency::fromDouble(80));
        EXPECT_EQ(notesOf(again), (QStringList{"first hour", "second hour"}));
        EXPECT_LE(projectsNamed("No Project") + projectsNamed("no project"), 2);
        if (run == 0) {
            delete tester.data();
            ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
        }
    }
}

// A4, A5: categories whose menu order was changed after they were ordered
// are put in menu order; the open main window's category menu shows that
// order as a menu built afresh does, and the rates and bookings stand after
// a save and the next run.
TEST_F(TesterProbesThatChangeData, ReorderCatMenuReachesTheOpenCategoryMenuAndKeepsTheData) {
    app->CreateDefaultData();
    app->ProjectKeeper->AddNewProject(std::make_shared<Project>(QStringLiteral("Design"), QString()), true, false);
    const std::pair<const char*, double> made[] = {{"Drafting", 50}, {"Admin", 20}, {"Coding", 70}};
    for (int i = 0; i < 3; ++i)
        app->CatKeeper->AddNewCategory(
            Category::make(QString::fromLatin1(made[i].first), Currency::fromDouble(made[i].second), 0x3366cc,
                           QString()),
            false);
    ASSERT_NO_FATAL_FAILURE(openMadeData());
    ASSERT_TRUE(waitUntil([&] { return tester.isNull(); }));
    tester = new Tester;
    tester->show();
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    auto* menu = w->ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu"));
    ASSERT_NE(menu, nullptr);
    const QStringList ours{"Drafting", "Admin", "Coding"};
    const auto drafting = app->CatKeeper->FindCategory("Drafting", true);
    const auto admin = app->CatKeeper->FindCategory("Admin", true);
    const auto coding = app->CatKeeper->FindCategory("Coding", true);
    ASSERT_TRUE(drafting && admin && coding);
    auto booked = design->AddSession(Date::now(), 3600, QStringLiteral("plans"), drafting, Currency(), Currency(),
                                     QString(), true, false, nullptr, false, QString(), true, false);
    // Menu orders set afresh, as another copy's change leaves them.
    drafting->SetMenuOrder(-3);
    admin->SetMenuOrder(-2);
    coding->SetMenuOrder(-1);

    press("PushButton38");
    QStringList storeOrder;
    for (const auto& c : app->CatKeeper->GetAll(true))
        storeOrder << c->Name();
    EXPECT_EQ(only(storeOrder, ours), (QStringList{"Drafting", "Admin", "Coding"}));
    EXPECT_TRUE(waitUntil([&] { return only(categoryRows(*menu), ours) == QStringList{"Drafting", "Admin", "Coding"}; }))
        << categoryRows(*menu).join(", ").toStdString();
    CatChanger_o fresh;
    fresh.Init(true);
    EXPECT_EQ(categoryRows(*menu), categoryRows(fresh));

    delete tester.data();
    const QString bookedUID = booked->UID;
    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    const std::pair<const char*, double> rates[] = {{"Admin", 20}, {"Coding", 70}, {"Drafting", 50}};
    for (const auto& [name, rate] : rates) {
        const auto c = app->CatKeeper->FindCategory(QString::fromLatin1(name), true);
        ASSERT_TRUE(c) << name;
        EXPECT_EQ(c->Rate(), Currency::fromDouble(rate)) << name;
    }
    const auto again = app->SessionKeeper->GetSession(bookedUID);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->TheCategory());
    EXPECT_EQ(again->TheCategory()->Name(), "Drafting");
}

// A8: the notes a posted row brings reach the session and the open list's
// row of it; the other session keeps its notes and no session is added.
TEST_F(TesterProbesThatChangeData, NotifyObserversNotesReachTheOpenList) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    const auto project = app->ProjectKeeper->GetAProject();
    ASSERT_TRUE(project);
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    ASSERT_TRUE(w->MainProjectsMenu()->Choose(project->Name()));
    const auto first = addSession(project, 600, "first");
    advance(60);
    const auto last = addSession(project, 600, "old");
    ASSERT_EQ(project->GetLastSession(nullptr), last);
    SessionBox_o& box = *w->SessionBox();
    const int notes = box.NotesColumn;
    ASSERT_TRUE(waitUntil([&] { return rowOf(box, last) >= 0; }));
    ASSERT_EQ(box.Cell(rowOf(box, last), notes), "old");
    const qsizetype before = sessionCount();

    advance(10);
    press("PushButton7");
    app->Dravik->MyBroadcaster->ProcessQueue(true);
    ASSERT_NE(last->Comment(), "old");
    bool isNumber = false;
    const double value = last->Comment().toDouble(&isNumber);
    EXPECT_TRUE(isNumber && value >= 0 && value < 1) << last->Comment().toStdString();
    EXPECT_TRUE(waitUntil([&] { return rowOf(box, last) >= 0 && box.Cell(rowOf(box, last), notes) == last->Comment(); }))
        << box.Cell(rowOf(box, last), notes).toStdString();
    EXPECT_EQ(first->Comment(), "first");
    EXPECT_EQ(sessionCount(), before);
}

// B3: resetting the preferences changes them in memory only; the file on
// disk is the one written before, byte for byte.
TEST_F(TesterProbesThatChangeData, ResetPrefsWritesNothing) {
    app->Prefs->BackupLastDaily = Date::fromLocalFields(2026, 3, 1, 10, 0, 0);
    app->Prefs->BackupNumberToKeep = 7;
    app->Prefs->Write();
    const QString file = app->Prefs->GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
    const QByteArray written = bytesOf(file);
    ASSERT_FALSE(written.isEmpty());
    advance(3600);

    press("PushButton60");
    QCoreApplication::processEvents();
    EXPECT_EQ(*app->Prefs->BackupLastDaily, Date::now());
    EXPECT_EQ(*app->Prefs->BackupLastHourly, Date::now());
    EXPECT_EQ(bytesOf(file), written);
}

// D7: away windows opened just after midnight, and in the second hour of
// the autumn night (02:02 after the clocks went back in Berlin, 5 minutes
// after 02:57 of the first pass), say five minutes away, not a day or an
// hour more or less. (A paused session loses no time away and gets no
// window.)
TEST_F(TesterProbesThatChangeData, DisplayIdleSaysFiveMinutesAfterMidnightAndOnTheAutumnNight) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    auto other = std::make_shared<Project>(QStringLiteral("Support"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);
    app->Prefs->StopOthers = 0;
    const struct {
        const char* name;
        QDateTime now;
    } rows[] = {
        {"00:02 after midnight", QDateTime(QDate(2026, 3, 11), QTime(0, 2))},
        {"01:02 UTC on the autumn night", QDateTime(QDate(2026, 10, 25), QTime(1, 2), QTimeZone::utc())},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        clock->setNow(r.now.toMSecsSinceEpoch() - 12 * 60 * 1000);
        auto timing = addSession(design, 0, "timing");
        timing->StartTiming(false);
        auto second = addSession(other, 0, "second");
        second->StartTiming(false);
        clock->setNow(r.now.toMSecsSinceEpoch());
        ASSERT_EQ(app->SessionKeeper->GetTimingAndPausedSessions().size(), 2u);

        press("PushButton62");
        ASSERT_TRUE(waitUntil([&] { return openCount<Away_win>() == 2; }));
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* away = qobject_cast<Away_win*>(top);
            if (!away || !away->isVisible())
                continue;
            SCOPED_TRACE(away->mySession()->Comment().toStdString());
            EXPECT_EQ(away->DateWentIdle.UnixSeconds(), double(r.now.toSecsSinceEpoch() - 300));
            EXPECT_NEAR(away->AwaySeconds(), 300, 5);
            EXPECT_EQ(away->myMinutes, 5);
        }
        // Asked again, the same two windows come forward.
        press("PushButton62");
        QCoreApplication::processEvents();
        EXPECT_EQ(openCount<Away_win>(), 2);

        timing->StopTiming(true, true);
        second->StopTiming(true, true);
        QCoreApplication::processEvents();
        ASSERT_TRUE(waitUntil([&] { return openCount<Away_win>() == 0; }));
    }
}

// D2: a whole date typed (pasted) that the calendar does not have beeps and
// keeps the last update check; the days around it are taken as typed.
TEST_F(TesterProbesThatChangeData, TheUpdateCheckFieldRefusesDaysThatDoNotExist) {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const Date kept = Date::fromLocalFields(2026, 2, 1, 15, 42, 7);
    app->Prefs->CheckUpdatesLastCheck = kept;
    delete tester.data();
    tester = new Tester;
    tester->show();
    ASSERT_EQ(*app->Prefs->CheckUpdatesLastCheck, kept);
    const struct {
        const char* typed;
        QDate day;  // invalid: refused
    } rows[] = {
        {"2026-02-29", QDate()}, {"2026-04-31", QDate()},           {"2026-13-01", QDate()},
        {"2026-00-10", QDate()}, {"2024-02-29", QDate(2024, 2, 29)}, {"2026-02-28", QDate(2026, 2, 28)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        app->Prefs->CheckUpdatesLastCheck = kept;
        const int beeps = dialogs.beeps;
        tester->EditField1->selectAll();
        tester->EditField1->insert(QString::fromLatin1(r.typed));
        ASSERT_TRUE(app->Prefs->CheckUpdatesLastCheck);
        if (r.day.isValid()) {
            EXPECT_EQ(app->Prefs->CheckUpdatesLastCheck->toQDateTime().toLocalTime().date(), r.day);
            EXPECT_EQ(dialogs.beeps, beeps);
        } else {
            EXPECT_EQ(*app->Prefs->CheckUpdatesLastCheck, kept);
            EXPECT_EQ(dialogs.beeps, beeps + 1);
        }
    }
}

// B1: the data dropped by "Show OpenQuit" leaves no open main window showing
// it: none lists the session that was never saved, nor offers its project.
TEST_F(TesterProbesThatChangeData, ShowOpenQuitLeavesNoWindowOnTheDroppedData) {
    ASSERT_NO_FATAL_FAILURE(loadDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    const auto dropped = addSession(design, 60, QStringLiteral("never saved"));
    ASSERT_TRUE(waitUntil([&] { return rowOf(*w->SessionBox(), dropped) >= 0; }));
    const QPointer<MainWindow> held(w);

    press("PushButton22");
    ASSERT_FALSE(File::FileLoaded);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<MainWindow*>(top);
        if (!main || !main->isVisible())
            continue;
        EXPECT_EQ(rowOf(*main->SessionBox(), dropped), -1) << "a window still lists the dropped session";
        EXPECT_FALSE(projectRows(*main->MainProjectsMenu()).contains("Design"));
    }
    EXPECT_TRUE(held.isNull() || !held->isVisible());
    if (app->NoFileWindow)
        app->NoFileWindow->hide();
}
