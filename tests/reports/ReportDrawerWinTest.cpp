// The report drawers as windows: the 40-tick guard after a self-hide, the
// deferred hide on losing activation, closing that only hides, the buttons,
// and the frames of the three kinds.
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/Wait.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/Updater.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <atomic>

namespace {

// Runs the three report drawers against a clock the test sets and a bus of its own. SetUp creates
// the records the drawers can list, registers a listener that writes down the action of Updater
// messages, and puts the clock at tick 10000. Tests move the tick count by hand to step over the
// show guard, while the deferred hide still runs on real timers and has to be waited for.
class ReportDrawerWindows : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        newProject("Design");
        newProject("Build");
        newCategory("Code", Currency());
        app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        bus = std::make_shared<Broadcaster>();
        heard = std::make_shared<FunctionListener>(
            [this](const QVariant& v) {
                // Messages that carry no Updater are passed over, so the list holds Updater
                // actions alone.
                if (auto u = v.value<std::shared_ptr<Updater>>())
                    actions << u->Action;
                return true;
            },
            FunctionListener::ReceiveDelete{}, true);
        bus->Register(heard);
        ticks = 10000;
        // The source gives sixtieths of a second as microseconds, cut to a whole number: tick
        // 10000 becomes 166666666, which reads back as 9999.99996. That is why the hide stamps are
        // compared with a tolerance of 0.001.
        SteadyClock::setSource([this] { return qint64(ticks.load() * 1000000 / 60); });
    }
    void TearDown() override {
        bus->EraseAll();
        bus->DeRegister(heard.get());
        // The clock source captures this fixture, so it has to be replaced before the fixture is
        // destroyed.
        SteadyClock::setSource({});
        CloudRecordsFixture::TearDown();
    }
    // Kind 0 is projects, 1 categories, and any other number gives the employee drawer. The caller
    // owns the result.
    static std::unique_ptr<ReportDrawerWin> make(int kind, const std::shared_ptr<Broadcaster>& bus) {
        switch (kind) {
        case 0:
            return std::make_unique<ProjectDrawerWin>(bus);
        case 1:
            return std::make_unique<CatPopupWin>(bus);
        default:
            return std::make_unique<EmployeeDrawerWin>(bus);
        }
    }

    std::shared_ptr<Broadcaster> bus;
    std::shared_ptr<FunctionListener> heard;
    QList<int64_t> actions;
    // The clock source reads this on each call, so assigning to it moves the time at once.
    std::atomic<qint64> ticks{0};
};

TEST_F(ReportDrawerWindows, ShowIsRefusedWithinFortyTicksOfASelfHide) {
    const char* refusals[] = {"projectpopup prevented from showing", "catpopup prevented from showing",
                              "employee popup prevented from showing"};
    for (int kind = 0; kind < 3; ++kind) {
        auto drawer = make(kind, bus);
        // A new drawer's stamp is 0, so at tick 10000 the guard is long past.
        drawer->Show();
        EXPECT_TRUE(drawer->isVisible()) << refusals[kind] << ": never hidden, shown";
        drawer->WaitNotification();
        EXPECT_FALSE(drawer->isVisible());
        EXPECT_NEAR(drawer->lastHidden, 10000.0, 0.001);
        struct Row {
            int after;
            bool shown;
        };
        // The limit itself is allowed: 39 ticks after the stamp is refused, 40 is shown.
        for (const Row& row : {Row{39, false}, Row{40, true}, Row{41, true}}) {
            // A plain hide leaves the stamp at 10000. If it stamped, the second row would hide at
            // 10039 and be refused at 10040, one tick later.
            drawer->hide();
            ticks = 10000 + row.after;
            // Created anew for each row, so a refusal logged for 39 is not found again at 40.
            LogCapture log;
            drawer->Show();
            EXPECT_EQ(drawer->isVisible(), row.shown) << refusals[kind] << " " << row.after;
            EXPECT_EQ(log.msgs().contains(refusals[kind]), !row.shown) << refusals[kind] << " " << row.after;
        }
        // Back to the start, or the next kind would stamp its hide at 10041 instead of the
        // expected 10000.
        ticks = 10000;
    }
}

// Counts the deferred calls and still lets the base class do the hiding and stamping.
struct CountingDrawer : ProjectDrawerWin {
    using ProjectDrawerWin::ProjectDrawerWin;
    void WaitNotification() override {
        ++hides;
        ProjectDrawerWin::WaitNotification();
    }
    int hides = 0;
};

TEST_F(ReportDrawerWindows, LosingActivationHidesAMillisecondLater) {
    CountingDrawer drawer(bus);
    drawer.Show();
    ASSERT_TRUE(drawer.isVisible());
    // The window system reports the loss of activation, twice within the
    // millisecond: one waiting call, restarted.
    const int timers = Wait::TimerCount();
    QEvent change(QEvent::ActivationChange);
    // sendEvent delivers before it returns, so the first hide is already waiting when the direct
    // call below asks for a second.
    QApplication::sendEvent(&drawer, &change);
    drawer.Event_Deactivate();
    EXPECT_EQ(Wait::TimerCount(), timers + 1) << "two deactivations, one waiting hide";
    EXPECT_TRUE(drawer.isVisible()) << "not at once";
    ASSERT_TRUE(waitUntil([&] { return !drawer.isVisible(); }, 2000));
    EXPECT_NEAR(drawer.LastHidden, 10000.0, 0.001);
    EXPECT_GE(drawer.hides, 1);

    // Activated again within the millisecond: it still hides.
    ticks = 10100;
    // Tick 10100 is 100 past the last stamp, so the guard lets this show through.
    drawer.Show();
    ASSERT_TRUE(drawer.isVisible());
    drawer.Event_Deactivate();
    drawer.activateWindow();
    EXPECT_TRUE(waitUntil([&] { return !drawer.isVisible(); }, 2000));
    EXPECT_NEAR(drawer.LastHidden, 10100.0, 0.001);
}

TEST_F(ReportDrawerWindows, ClosingOnlyHidesUntilTheApplicationQuits) {
    // The QPointer would turn null if closing deleted the window, which is what the check after
    // the close action looks for.
    QPointer<ReportDrawerWin> drawer = new CatPopupWin(bus);
    drawer->Show();
    EXPECT_FALSE(drawer->_Close_Action()) << "the item is not reported as handled";
    ASSERT_FALSE(drawer.isNull());
    EXPECT_FALSE(drawer->isVisible());
    EXPECT_EQ(drawer->lastHidden, 0.0) << "closing stamps nothing";
    // With no stamp from closing, the drawer can be shown again at the very same tick.
    drawer->Show();
    app->SetQuiting();
    EXPECT_TRUE(drawer->close()) << "quitting lets it close";
    delete drawer.data();
}

TEST_F(ReportDrawerWindows, AllAndNonePostEvenWhenNothingChanges) {
    EmployeeDrawerWin drawer(bus);
    // Each post is delivered before the next click: all four share one
    // message object, which the next click changes.
    for (QPushButton* button : {drawer.AllButton, drawer.AllButton, drawer.NoneButton, drawer.NoneButton}) {
        button->click();
        bus->ProcessQueue(true);
    }
    // None posts kItems, not an action of its own. The second click of each pair changes no tick
    // and still adds an entry.
    EXPECT_EQ(actions, (QList<int64_t>{Updater::kAll, Updater::kAll, Updater::kItems, Updater::kItems}));
    EXPECT_FALSE(drawer.ProjectBox->IsChecked(0));
}

TEST_F(ReportDrawerWindows, FramesOfTheThreeKinds) {
    struct Row {
        int kind;
        const char* title;
        QSize size;
        // The width left after shrinking to 10 by 10: the employee drawer may not get narrower
        // than it starts, the other two go down to 64.
        int minimumWidth;
        const char* label;
        const char* all;
        const char* none;
        int listHeight;
        // Left empty where the rows are not checked; it does not mean the list is empty.
        QStringList rows;
    };
    // The list starts at 71 and reaches the bottom edge, so its height is the window's less 71:
    // 396 gives 325, 376 gives 305 and 375 gives 304.
    const Row table[] = {
        {0, "Projects", {209, 396}, 64, "Choose Projects To Include", "AllBut", "NoneBut", 325, {"Build", "Design"}},
        {1, "Categories", {209, 376}, 64, "Choose Categories To Include", "PushButton1", "PushButton2", 305, {}},
        {2, "Employees", {209, 375}, 209, "Choose Employees To Include", "PushButton1", "PushButton2", 304, {}},
    };
    for (const Row& row : table) {
        auto drawer = make(row.kind, bus);
        EXPECT_FALSE(drawer->isVisible()) << row.title << ": created hidden";
        EXPECT_EQ(drawer->windowTitle(), row.title);
        EXPECT_TRUE(drawer->windowFlags() & Qt::Tool) << row.title << ": floating";
        EXPECT_EQ(drawer->size(), row.size) << row.title;
        EXPECT_EQ(drawer->Label1->text(), row.label);
        EXPECT_EQ(drawer->AllButton->objectName(), row.all);
        EXPECT_EQ(drawer->NoneButton->objectName(), row.none);
        EXPECT_EQ(drawer->AllButton->geometry(), QRect(41, 40, 60, 19));
        EXPECT_EQ(drawer->NoneButton->geometry(), QRect(113, 40, 60, 19));
        EXPECT_EQ(drawer->ProjectBox->geometry(), QRect(0, 71, 209, row.listHeight)) << row.title;
        EXPECT_EQ(drawer->ProjectBox->headerItem()->text(0), "Name");
        if (!row.rows.isEmpty()) {
            EXPECT_EQ(drawer->ProjectBox->RowCount(), row.rows.size());
            // Design was created before Build, yet Build comes first: rows do not follow the order
            // of creation.
            EXPECT_EQ(drawer->ProjectBox->RowName(0), row.rows[0]);
        }
        EXPECT_EQ(drawer->ProjectBox->Broadcaster, bus) << row.title << ": the list joined the bus";
        // Qt holds back the resize event of a hidden widget, so the drawer is shown before its
        // size is changed and the list's geometry read.
        drawer->show();
        drawer->resize(10, 10);
        EXPECT_EQ(drawer->width(), row.minimumWidth) << row.title;
        EXPECT_EQ(drawer->height(), 64) << row.title;
        drawer->resize(300, 500);
        // The same sum after growing: 500 less 71 is 429, and the list takes the full width of
        // 300.
        EXPECT_EQ(drawer->ProjectBox->geometry(), QRect(0, 71, 300, 429)) << row.title << ": the list follows";
    }
}

}  // namespace
