// Menu keys typed in a window that a main window opened while its timer
// runs, and the Edit menu on a field whose read-only state changes while it
// has the focus. A key meant for the window in front never stops, adds to
// or edits the work of the main window behind; a field's editing follows
// what the field is at the moment of the choice.

#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "core/bus/CallLater.h"
#include "ui/controls/Expense_Win.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "windows/projects/ProjectNotes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace {

class KeysOverARunningTimer : public MainWindowProgram {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        SessionBoxMessages::setPresenter([this](const SessionBoxMessages::Message& m) {
            asked << m.text;
            return true;
        });
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
    }
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        MainWindowProgram::TearDown();
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<Expense_Win*>(w) ||
               qobject_cast<ProjectNotes*>(w);
    }
    // Design's sessions that a list or a save shows.
    int visibleSessions() const {
        int n = 0;
        for (const auto& s : design->GetAllSessions())
            if (!s->Invisible() && !s->Deleted())
                ++n;
        return n;
    }
    template <class W>
    static int shown() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<W*>(w); t && t->isVisible() && !(std::is_same_v<W, MainWindow> &&
                                                                          static_cast<MainWindow*>(w)->WindowWasClosed))
                ++n;
        return n;
    }
    QStringList asked;
};

// C1, C7, C8, C14: the expense window the main window opened for its
// project is in front, an amount being typed, while the main window times
// Design with one finished session selected. Every key of the bar typed
// there leaves the main window open and timing, its sessions as they were,
// and opens no window of its own.
TEST_F(KeysOverARunningTimer, KeysTypedInTheExpenseWindowLeaveTheTimerBehindAlone) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } rows[] = {
        {"C4 Stop", Qt::Key_Period, Qt::ControlModifier},
        {"C5 New Session", Qt::Key_S, Qt::ControlModifier | Qt::AltModifier},
        {"New Expense", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier},
        {"C8 Make Invoice", Qt::Key_I, Qt::ControlModifier},
        {"C7 Edit Project Notes", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier},
        {"New Window", Qt::Key_N, Qt::ControlModifier},
        {"Duplicate Session", Qt::Key_D, Qt::ControlModifier},
        {"Mark as Complete", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier},
        {"Paste", Qt::Key_V, Qt::ControlModifier},
        {"C1 Close Window", Qt::Key_W, Qt::ControlModifier},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, 19, 9), 5400, QStringLiteral("done before"), nullptr,
                                   Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                   false));
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    QPointer<MainWindow> main(w);
    SessionBox_o* list = w->SessionBox();
    ASSERT_TRUE(waitUntil([&] { return CallLater::WaitingCount() == 0 && list->GetActiveSessions().size() == 1; }));
    w->StartTiming(design);
    ASSERT_TRUE(waitUntil([&] { return w->Running(); }));
    const int sessionsBefore = visibleSessions();
    for (int i = 0; i < list->ListCount(); ++i)
        if (auto s = list->GetSession(i); s && s->Comment() == QLatin1String("done before"))
            list->SelectRow(i);
    ASSERT_EQ(list->SelectedRowCount(), 1);

    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        asked.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("7.50"));
        QPointer<Expense_Win> expense(new Expense_Win(design, std::nullopt, w));
        expense->setAttribute(Qt::WA_DeleteOnClose);
        expense->show();
        QApplication::setActiveWindow(expense);
        ASSERT_TRUE(QTest::qWaitForWindowActive(expense));
        expense->Amount_f->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == expense->Amount_f; }));
        QTest::keyClicks(expense->Amount_f, QStringLiteral("12"));

        QTest::keyClick(expense->Amount_f, row.key, row.mods);
        waitUntil([&] { return CallLater::WaitingCount() == 0; });

        ASSERT_TRUE(main) << "the main window behind still exists";
        EXPECT_FALSE(main->WindowWasClosed);
        EXPECT_TRUE(main->Running()) << "the timer behind keeps running";
        EXPECT_EQ(visibleSessions(), sessionsBefore);
        EXPECT_EQ(shown<MainWindow>(), 1) << "no new main window";
        EXPECT_EQ(shown<ProjectNotes>(), 0) << "no notes window";
        EXPECT_TRUE(asked.isEmpty()) << asked.join(" | ").toStdString();
        for (int i = 0; i < list->ListCount(); ++i)
            if (auto s = list->GetSession(i); s && s->Comment() == QLatin1String("done before"))
                EXPECT_FALSE(s->Ticked()) << "the session behind is not marked done";
        if (expense) {
            if (row.key == Qt::Key_V)
                EXPECT_EQ(expense->Amount_f->text(), QStringLiteral("127.50")) << "Paste is the field's own";
            expense->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    }
    EXPECT_TRUE(File::SaveFile());
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    QStringList notes;
    for (const auto& s : visible)
        if (!s->Deleted())
            notes << s->Comment();
    EXPECT_TRUE(notes.contains(QStringLiteral("done before"))) << notes.join(",").toStdString();
}

// C10, C11: a field of the main window whose read-only state is switched
// while it keeps the focus. Paste, through its key and through the menu,
// follows the state at the moment of the choice, and the item's grey says
// the same.
TEST_F(KeysOverARunningTimer, PasteFollowsTheReadOnlyStateAtTheChoice) {
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MainWindow* w = nullptr;
    ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
    MenuBar1* bar = MenuBar1::OfApp(&*app);
    ASSERT_NE(bar, nullptr);
    // A field of its own in the window: the window's figures are rewritten
    // by its refreshes, which would hide what Paste did.
    auto* field = new QLineEdit(w->centralWidget() ? w->centralWidget() : w);
    field->setGeometry(10, 10, 120, 24);
    field->show();
    const struct {
        const char* name;
        bool readOnlyFirst;
        bool viaMenu;
        bool pastes;
    } rows[] = {
        {"C10 made editable, key", true, false, true},
        {"C10 made editable, menu", true, true, true},
        {"C11 made read-only, key", false, false, false},
        {"C11 made read-only, menu", false, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        field->setReadOnly(row.readOnlyFirst);
        field->setText(QStringLiteral("1:00"));
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
        bar->EnableMenuItems();
        EXPECT_EQ(bar->Lookup(QStringLiteral("EditPaste"))->isEnabled(), !row.readOnlyFirst);
        field->setReadOnly(!row.readOnlyFirst);
        field->selectAll();
        QGuiApplication::clipboard()->setText(QStringLiteral("2:15"));
        bar->EnableMenuItems();
        EXPECT_EQ(bar->Lookup(QStringLiteral("EditPaste"))->isEnabled(), row.pastes);
        if (row.viaMenu)
            MenuBar1::Route(QStringLiteral("EditPaste"));
        else
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        EXPECT_EQ(field->text(), row.pastes ? QStringLiteral("2:15") : QStringLiteral("1:00"));
        EXPECT_EQ(visibleSessions(), 0) << "nothing pasted as a session";
    }
    delete field;
}

}  // namespace

#include "tests/app/ReportWindowProgramFixture.h"
#include "ui/controls/DatePop_o.h"

namespace {

class EditKeysInAReportOverAMainWindow : public ReportWindowProgram {
protected:
    void SetUp() override {
        ReportWindowProgram::SetUp();
        SessionBoxMessages::setPresenter([](const SessionBoxMessages::Message&) { return true; });
        clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
    }
    void TearDown() override {
        SessionBoxMessages::setPresenter({});
        ReportWindowProgram::TearDown();
    }
    static bool selectOnly(SessionBox_o* list, const QString& notes) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (!list->IsRowASubtotal(i))
                if (auto s = list->GetSession(i); s && s->Comment() == notes) {
                    list->SelectRow(i);
                    return list->SelectedRowCount() == 1;
                }
        return false;
    }
};

// C6, C24: A selected in the main window behind, B in the report window in
// front with its list focused. Copy, Cut and Mark as Complete act on B
// alone: the clipboard, the ticks and the data file read back say so.
TEST_F(EditKeysInAReportOverAMainWindow, CopyCutAndMarkDoneTakeTheReportsSelection) {
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QStringList notesAfter;  // sorted, read back from the data file
        QStringList tickedAfter;
        bool clipboardHoldsB;
    } rows[] = {
        {"C6 Copy", Qt::Key_C, Qt::ControlModifier, {"A", "B", "C"}, {}, true},
        {"Cut", Qt::Key_X, Qt::ControlModifier, {"A", "C"}, {}, true},
        {"C24 Mark as Complete", Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier, {"A", "B", "C"}, {"B"}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        int day = 16;
        for (const char* notes : {"A", "B", "C"})
            ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, ++day, 9), 3600, QString::fromLatin1(notes),
                                           nullptr, Currency(), Currency(), QString(), true, false, nullptr, false,
                                           QString(), true, false));
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        SessionBox_o* mainList = w->SessionBox();
        ASSERT_TRUE(waitUntil([&] {
            return CallLater::WaitingCount() == 0 && mainList->GetActiveSessions().size() == 3;
        }));
        ASSERT_TRUE(selectOnly(mainList, QStringLiteral("A")));
        QGuiApplication::clipboard()->setText(QStringLiteral("nothing yet"));

        report = new ReportWin(false, false);
        report->show();
        report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("All Dates"));
        deliver();
        QApplication::setActiveWindow(report);
        ASSERT_TRUE(QTest::qWaitForWindowActive(report));
        auto* reportList = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        ASSERT_TRUE(waitUntil([&] { return reportList->GetActiveSessions().size() == 3; }));
        ASSERT_TRUE(selectOnly(reportList, QStringLiteral("B")));
        reportList->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == reportList; }));

        QTest::keyClick(reportList, row.key, row.mods);
        waitUntil([&] { return CallLater::WaitingCount() == 0; });
        const QString clip = QGuiApplication::clipboard()->text();
        if (row.clipboardHoldsB) {
            // One line per session, its notes quoted last.
            EXPECT_TRUE(clip.contains(QStringLiteral("\"B\""))) << clip.toStdString();
            EXPECT_FALSE(clip.contains(QStringLiteral("\"A\""))) << clip.toStdString();
        } else {
            EXPECT_EQ(clip, QStringLiteral("nothing yet"));
        }

        EXPECT_TRUE(File::SaveFile());
        std::vector<std::shared_ptr<Session>> visible;
        ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
        QStringList notes, ticked;
        for (const auto& s : visible) {
            notes << s->Comment();
            if (s->Ticked())
                ticked << s->Comment();
        }
        notes.sort();
        EXPECT_EQ(notes, row.notesAfter) << notes.join(",").toStdString();
        EXPECT_EQ(ticked, row.tickedAfter) << ticked.join(",").toStdString();

        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
        File::FileLoaded = false;
    }
}

}  // namespace

namespace {

// C25-C27: the Edit menu opened on the main window names its timing items
// after the timer's state then ("Start Design", "Pause Design", "Stop
// Design"); the timer changes elsewhere (the tray, the phone, another
// window) while the menu stays open, and the user then chooses the item as
// it reads. The choice does what its caption offered, or nothing: a
// "Pause" never starts a new timer and a "Start" never pauses one.
TEST_F(KeysOverARunningTimer, TimingItemsDoWhatTheirCaptionOffered) {
    enum class State { Idle, Running, Paused };
    const struct {
        const char* name;
        State whenOpened;
        State changedTo;  // elsewhere, while the menu is open
        const char* item;
        const char* captionStart;  // the item as the user read it
        State after;
    } rows[] = {
        {"C25 Pause chosen after a stop elsewhere", State::Running, State::Idle, "EditStartPause", "&Pause ",
         State::Idle},
        {"C26 Start chosen after a start elsewhere", State::Idle, State::Running, "EditStartPause", "&Start ",
         State::Running},
        {"C26b Resume chosen after a resume elsewhere", State::Paused, State::Running, "EditStartPause", "&Resume ",
         State::Running},
        {"C27 Stop chosen after a stop elsewhere", State::Running, State::Idle, "EditStop", "&Stop ", State::Idle},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        MainWindow* w = nullptr;
        ASSERT_NO_FATAL_FAILURE(frontWindowOnDesign(w));
        MenuBar1* bar = MenuBar1::OfApp(&*app);
        ASSERT_NE(bar, nullptr);
        auto reach = [&](State s) {
            if (s == State::Idle) {
                if (w->Running() || w->Paused())
                    w->StopTiming(nullptr);
            } else {
                if (!w->Running() || w->Paused())
                    w->StartTiming(std::shared_ptr<Session>());
                if (s == State::Paused)
                    w->Pause(nullptr);
            }
            waitUntil([&] { return CallLater::WaitingCount() == 0; });
        };
        auto state = [&] {
            return w->Paused() ? State::Paused : w->Running() ? State::Running : State::Idle;
        };
        reach(row.whenOpened);
        ASSERT_EQ(state(), row.whenOpened);
        clock->advanceMSecs(10 * 60 * 1000);
        bar->EnableMenuItems();  // the Edit menu opens
        QAction* item = bar->Lookup(QString::fromLatin1(row.item));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->text().startsWith(QString::fromLatin1(row.captionStart))) << item->text().toStdString();
        ASSERT_TRUE(item->isEnabled());
        reach(row.changedTo);
        ASSERT_EQ(state(), row.changedTo);
        const int sessionsBefore = visibleSessions();
        clock->advanceMSecs(5 * 60 * 1000);

        item->trigger();  // chosen from the open menu: no new pass
        waitUntil([&] { return CallLater::WaitingCount() == 0; });

        EXPECT_EQ(int(state()), int(row.after)) << "0 idle, 1 running, 2 paused";
        EXPECT_EQ(visibleSessions(), sessionsBefore) << "no session started or added by the choice";

        if (w->Running() || w->Paused())
            w->StopTiming(nullptr);
        closeWindows();
        File::CloseWithoutSaving(false);
        startNewShell();
        File::FileLoaded = false;
    }
}

}  // namespace

#include "windows/projectwin/ProjectWin.h"

namespace {

class TimingItemsOfAVersion1Window : public KeysOverARunningTimer {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return KeysOverARunningTimer::closesAtEnd(w) || qobject_cast<ProjectWin*>(w) != nullptr;
    }
};

// C25, C26 in the version-1 project window, whose enabling step names the
// same item.
TEST_F(TimingItemsOfAVersion1Window, StartPauseDoesWhatItsCaptionOffered) {
    const struct {
        const char* name;
        bool runningWhenOpened;
        const char* captionStart;
        bool runningAfter;
    } rows[] = {
        {"C25 Pause chosen after a stop elsewhere", true, "&Pause ", false},
        {"C26 Start chosen after a start elsewhere", false, "&Start ", true},
    };
    ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
    MenuBar1* bar = MenuBar1::OfApp(&*app);
    ASSERT_NE(bar, nullptr);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<ProjectWin> w = new ProjectWin(design);
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto settle = [] { waitUntil([] { return CallLater::WaitingCount() == 0; }); };
        settle();
        if (row.runningWhenOpened) {
            EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
            settle();
        }
        ASSERT_EQ(w->Running, row.runningWhenOpened);
        clock->advanceMSecs(10 * 60 * 1000);
        bar->EnableMenuItems();  // the Edit menu opens
        QAction* item = bar->Lookup(QStringLiteral("EditStartPause"));
        ASSERT_TRUE(item->text().startsWith(QString::fromLatin1(row.captionStart))) << item->text().toStdString();
        if (row.runningWhenOpened)
            w->StopTiming(nullptr);
        else
            EXPECT_TRUE(w->KeyDown(QStringLiteral(" ")));
        settle();
        ASSERT_EQ(w->Running, !row.runningWhenOpened);
        const int sessionsBefore = visibleSessions();

        item->trigger();  // chosen from the open menu: no new pass
        settle();

        EXPECT_EQ(w->Running, row.runningAfter);
        EXPECT_FALSE(w->Paused);
        EXPECT_EQ(visibleSessions(), sessionsBefore) << "no session started by the choice";
        if (w->Running)
            w->StopTiming(nullptr);
        settle();
        delete w.data();
    }
}

}  // namespace
