// The menu bar while a modal window is up at its edges: a question that opens
// a window or a second question of its own, one question answered with
// another still up, one replaced by the next, a question over the report
// window or the preferences, a plain window shown over a question, a
// question that comes up while a menu is already open, and the menus with no
// window active at all. Under a question only Quit is offered, and nothing
// behind the question acts on a choice or a key.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/TopLevelWindows.h"
#include "tests/support/TypeText.h"

#include "app/About_win.h"
#include "model/stores/cSessionKeeper.h"
#include "reports/ReportWin.h"
#include "windows/preferences/Pref_win.h"

#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <functional>

namespace {

class MenuChoicesUnderAModalWindow : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        bar = dynamic_cast<MenuBar1*>(app->MenuBar.get());
        ASSERT_NE(bar, nullptr);
        ASSERT_NO_FATAL_FAILURE(front(main));
    }
    void TearDown() override {
        closeOthers();
        HandWorkedList::TearDown();
    }
    // Every window but the main windows, closed and gone.
    static void closeOthers() { TopLevelWindows::CloseAllBut<MainWindow>(); }
    static QStringList openWindows() { return TopLevelWindows::Open(); }
    template <typename W>
    static W* shown() {
        return TopLevelWindows::Shown<W>();
    }
    // The window made the active one, as the window system does.
    static void front(QWidget* window) { TopLevelWindows::Front(window); }
    // A question of the program's kind, opened over `parent` and left up.
    static QMessageBox* ask(QWidget* parent, const QString& text) {
        return TopLevelWindows::OpenQuestion(parent, text);
    }
    // The items the enabling pass leaves offered in the top menus.
    QStringList offered() {
        bar->EnableMenuItems();
        QStringList out;
        for (QMenu* m : bar->Menus())
            for (QAction* a : m->actions())
                if (a->isEnabled() && a->isVisible() && !a->isSeparator())
                    out << a->objectName();
        return out;
    }
    // "project: notes" of every live item, sorted.
    QStringList holdings() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                out << s->myProject()->Name() + QStringLiteral(": ") + s->Comment();
        out.sort();
        return out;
    }
    // The user copies s1 in the main window and leaves it selected and the
    // list focused.
    void copyS1() {
        ASSERT_NO_FATAL_FAILURE(front(main));
        ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
        list->setFocus();
        ASSERT_TRUE(choose("EditCopy"));
    }

    MenuBar1* bar = nullptr;
};

struct Key {
    const char* what;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const Key kKeys[] = {
    {"new window", Qt::Key_N, Qt::ControlModifier},
    {"close window", Qt::Key_W, Qt::ControlModifier},
    {"new session", Qt::Key_S, Qt::ControlModifier | Qt::AltModifier},
    {"delete session", Qt::Key_Backspace, Qt::ControlModifier},
    {"duplicate session", Qt::Key_D, Qt::ControlModifier},
    {"paste", Qt::Key_V, Qt::ControlModifier},
    {"minimize", Qt::Key_M, Qt::ControlModifier},
    {"preferences", Qt::Key_Comma, Qt::ControlModifier},
};

// c01, c02, c04, c05, c06, c08: with a question up in each of these ways,
// only Quit is offered, and the keys pressed in the question or a window of
// its own change no record and open or close no window.
TEST_F(MenuChoicesUnderAModalWindow, OnlyQuitWhateverWindowIsActive) {
    struct Row {
        const char* id;
        // Leaves a question up; returns the window the window system has
        // made the active one.
        std::function<QWidget*()> setUp;
    };
    const Row rows[] = {
        {"c01a question opens a window of its own",
         [&]() -> QWidget* {
             QMessageBox* box = ask(main, QStringLiteral("Pick a colour?"));
             auto* own = new QDialog(box);
             own->setWindowModality(Qt::NonModal);
             own->show();
             return own;
         }},
        {"c01b question opens a file dialog of its own",
         [&]() -> QWidget* {
             QMessageBox* box = ask(main, QStringLiteral("Save the export?"));
             auto* own = new QDialog(box);
             own->setWindowModality(Qt::ApplicationModal);
             own->open();
             return own;
         }},
        {"c02a second question over a question",
         [&]() -> QWidget* {
             QMessageBox* first = ask(main, QStringLiteral("Delete the project?"));
             return ask(first, QStringLiteral("Really?"));
         }},
        {"c02b second question answered, the first still up",
         [&]() -> QWidget* {
             QMessageBox* first = ask(main, QStringLiteral("Delete the project?"));
             QMessageBox* second = ask(first, QStringLiteral("Really?"));
             if (!QTest::qWaitForWindowExposed(second))
                 return nullptr;
             second->close();
             deliver();
             return main;
         }},
        {"c04 question replaced by the next",
         [&]() -> QWidget* {
             QMessageBox* first = ask(main, QStringLiteral("Keep going?"));
             if (!QTest::qWaitForWindowExposed(first))
                 return nullptr;
             first->close();
             ask(main, QStringLiteral("And then?"));
             return main;
         }},
        {"c05 question over the report window",
         [&]() -> QWidget* {
             QWidget* report = ReportWin::MakeThisYearReport();
             front(report);
             ask(report, QStringLiteral("Export the report?"));
             return report;
         }},
        {"c06 question over the preferences",
         [&]() -> QWidget* {
             MenuBar1::Route(QStringLiteral("Preferences"), -1, nullptr, nullptr);
             QWidget* prefs = shown<Pref_win>();
             if (!prefs)
                 return nullptr;
             front(prefs);
             ask(prefs, QStringLiteral("Sign out?"));
             return prefs;
         }},
        {"c08 About shown over a question",
         [&]() -> QWidget* {
             ask(main, QStringLiteral("Keep going?"));
             MenuBar1::Route(QStringLiteral("FileAboutBellwick"), -1, nullptr, nullptr);
             return shown<About_win>();
         }},
    };
    for (const Row& r : rows) {
        for (const Key& k : kKeys) {
            SCOPED_TRACE(std::string(r.id) + ": " + k.what);
            ASSERT_NO_FATAL_FAILURE(copyS1());
            const QStringList before = holdings();
            QWidget* active = r.setUp();
            ASSERT_TRUE(active);
            ASSERT_TRUE(QApplication::activeModalWidget());
            ASSERT_NO_FATAL_FAILURE(front(active));
            EXPECT_EQ(offered(), QStringList{QStringLiteral("FileQuit")});
            // Keys reach only the question and its own windows: the window
            // system gives none to a window the question blocks.
            QWidget* modal = QApplication::activeModalWidget();
            bool reached = false;
            for (QWidget* w = active; w && !reached; w = w->parentWidget())
                reached = w == modal;
            if (reached) {
                const QStringList windows = openWindows();
                QWidget* target = QApplication::focusWidget();
                QTest::keyClick(target && target->window() == active ? target : active, k.key, k.modifiers);
                deliver();
                EXPECT_EQ(holdings(), before);
                EXPECT_EQ(openWindows(), windows);
                EXPECT_FALSE(main->isMinimized());
            }
            closeOthers();
            main->showNormal();
            if (!reached)
                break;
        }
    }
}

// c03: a question that comes up while a menu is open (the idle question, a
// reminder) leaves the items offered when the menu opened; chosen now, they
// act on nothing behind the question.
TEST_F(MenuChoicesUnderAModalWindow, QuestionComingUpWhileTheMenuIsOpen) {
    struct Row {
        const char* id;
        const char* item;
    };
    const Row rows[] = {
        {"c03a", "FileNewWindow"},        {"c03b", "FileNewProject"},  {"c03c", "EditDelete"},
        {"c03d", "EditDuplicateSession"}, {"c03e", "Preferences"},     {"c03f", "FileNewSession"},
        {"c03g", "EditEditClients"},      {"c03h", "ReportsThisWeek"}, {"c03i", "WindowMinimize"},
        // An item of a submenu: the submenu was open when the question came.
        {"c03j", "ClientSummaryByProject"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.id) + ": " + r.item);
        ASSERT_NO_FATAL_FAILURE(copyS1());
        const QStringList before = holdings();
        // The menu opens with the list in front: the item is offered.
        list->Event_EnableMenuItems();
        bar->EnableMenuItems();
        QAction* item = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled());
        QMessageBox* box = ask(main, QStringLiteral("You were away. Keep the time?"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        const QStringList windows = openWindows();
        item->trigger();
        deliver();
        EXPECT_EQ(holdings(), before);
        EXPECT_EQ(openWindows(), windows);
        EXPECT_FALSE(main->isMinimized());
        closeOthers();
        main->showNormal();
    }
}

// c15: with every window put away and none active, New Window is the
// application's and opens one main window.
TEST_F(MenuChoicesUnderAModalWindow, NewWindowWithNoWindowActive) {
    main->hide();
    QApplication::setActiveWindow(nullptr);
    deliver();
    const auto visibleMains = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w) && w->isVisible())
                ++n;
        return n;
    };
    ASSERT_EQ(visibleMains(), 0);
    bar->EnableMenuItems();
    QAction* item = bar->Lookup(QStringLiteral("FileNewWindow"));
    ASSERT_TRUE(item && item->isEnabled());
    item->trigger();
    deliver();
    EXPECT_EQ(visibleMains(), 1);
}

// c11: Close Window (Ctrl+W) pressed in the preferences field the user has
// just typed in, without leaving it: the window closes and keeps the value.
TEST_F(MenuChoicesUnderAModalWindow, CloseWindowKeepsWhatWasTypedInThePreferences) {
    struct Row {
        const char* id;
        const char* page;
        std::function<QLineEdit*(Pref_win&)> field;
        const char* typed;
        std::function<QString()> read;
        const char* expected;
    };
    const Row rows[] = {
        {"c11a name", "tbGeneral", [](Pref_win& w) { return w.NameField; }, "Bo Lee",
         [&] { return app->Prefs->UserName; }, "Bo Lee"},
        {"c11b backups to keep", "tbBackups", [](Pref_win& w) { return w.tfNumberBackupsToKeep; }, "35",
         [&] { return QString::number(app->Prefs->BackupNumberToKeep.load()); }, "35"},
        {"c11c reminder minutes", "tbNotifications", [](Pref_win& w) { return w.tfTimingDuration; }, "45",
         [&] { return QString::number(app->Prefs->Notifications_TimingDuration.load()); }, "45"},
        {"c11d idle minutes", "tbNotifications", [](Pref_win& w) { return w.tfIdleMinutes; }, "10",
         [&] { return QString::number(app->Prefs->WarnIdleTicks.load()); }, "36000"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        dialogs.answers = {UserDialogs::Answer::No};  // a rounding question, if one comes
        app->Prefs->WinPrefsCurrentPrefPane = QString::fromLatin1(r.page);
        MenuBar1::Route(QStringLiteral("Preferences"), -1, nullptr, nullptr);
        QPointer<Pref_win> prefs = shown<Pref_win>();
        ASSERT_TRUE(prefs);
        ASSERT_NO_FATAL_FAILURE(front(prefs));
        QLineEdit* field = r.field(*prefs);
        ASSERT_TRUE(field);
        RetypeText(field, QString::fromLatin1(r.typed));
        QTest::keyClick(field, Qt::Key_W, Qt::ControlModifier);
        deliver();
        EXPECT_TRUE(!prefs || !prefs->isVisible()) << "the preferences are still open";
        EXPECT_EQ(text(r.read()), r.expected);
        closeOthers();
        ASSERT_NO_FATAL_FAILURE(front(main));
    }
}

}  // namespace
