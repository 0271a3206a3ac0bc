// Menus beside the menu bar left open as a question comes up (the session
// list's category menu, the invoice-or-export menu of the segment bar); the
// QuickStart favourites and the Window list made anew while a question is
// up; the Edit menu's Start and Edit <project> items chosen after the
// project they name changed while the menu was open; and the timer items
// with two main windows, one of them put away.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/MenuText.h"
#include "tests/support/TopLevelWindows.h"

#include "app/WindowMenu.h"
#include "core/WindowMakers.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "ui/controls/Button.h"
#include "ui/controls/CatPopup.h"
#include "ui/main/SegmentedLabel.h"

#include <QMessageBox>
#include <QTimer>

#include <memory>

namespace {

class MenusBesideTheBar : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        bar = MenuBar1::OfApp(app.get());
        ASSERT_NE(bar, nullptr);
        TopLevelWindows::Front(main);
        invoiceMaker = WindowMakers::detail::makers().value(QStringLiteral("InvoiceGenerator"));
    }
    void TearDown() override {
        menuWatch.reset();
        answerQuestion();
        WindowMakers::Register(QStringLiteral("InvoiceGenerator"), invoiceMaker);
        HandWorkedList::TearDown();
    }
    // The question a timer puts up while the user is in a menu.
    void putUpQuestion() {
        question = TopLevelWindows::OpenQuestion(main, QStringLiteral("You were away. Keep the time?"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
    }
    void answerQuestion() {
        if (question)
            question->reject();
        deliver();
    }
    // Picks the entry of the next pop-up menu, after `meanwhile` ran with
    // the menu open; a user picks only from a menu still in view. The watch
    // ends with the test, whether a menu opened or not.
    void pickOnNextMenu(const QString& entry, std::function<void()> meanwhile) {
        menuOpened = false;
        menuWatch = std::make_unique<QTimer>();
        menuWatch->setInterval(5);
        QObject::connect(menuWatch.get(), &QTimer::timeout, [this, entry, meanwhile = std::move(meanwhile)] {
            QPointer<QMenu> open = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!open)
                return;
            menuWatch->stop();
            menuOpened = true;
            meanwhile();
            if (!open || !open->isVisible())
                return;
            for (QAction* a : open->actions())
                if (!a->isSeparator() && shownText(a).trimmed() == entry) {
                    open->setActiveAction(a);
                    QTest::keyClick(open, Qt::Key_Return);
                    return;
                }
            ADD_FAILURE() << "no entry " << entry.toStdString();
            QTest::keyClick(open, Qt::Key_Escape);
        });
        menuWatch->start();
    }
    QStringList timing() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && s->IsTiming())
                out << s->myProject()->GetUID();
        return out;
    }

    MenuBar1* bar = nullptr;
    QPointer<QMessageBox> question;
    std::unique_ptr<QTimer> menuWatch;
    bool menuOpened = false;
    WindowMakers::Maker invoiceMaker;
};

// c05: the category menu of a session in the list, left open as a question
// came up, changes no session behind the question; with no question the
// same pick does change it.
TEST_F(MenusBesideTheBar, CategoryMenuPickedAsAQuestionComesUp) {
    struct Row {
        const char* id;
        const char* notes;  // of a session in Drafting
        bool questionUp;
        const char* expected;
    };
    const Row rows[] = {
        {"c05 question up", "s1", true, "Drafting"},
        {"c05 no question", "s3", false, "Review"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto session = noted(QString::fromLatin1(r.notes));
        ASSERT_TRUE(session);
        ASSERT_EQ(session->TheCategory()->GetName(), QStringLiteral("Drafting"));
        pickOnNextMenu(QStringLiteral("Review"), [&] {
            if (r.questionUp)
                putUpQuestion();
        });
        CatPopup::Create()->ShowMenu({session}, 200, 400);
        ASSERT_TRUE(waitUntil([&] { return menuOpened && !QApplication::activePopupWidget(); }));
        deliver();
        EXPECT_EQ(session->TheCategory()->GetName(), QString::fromLatin1(r.expected));
        answerQuestion();
    }
}

// c06: "Invoice what's shown..." picked from the segment bar's menu left
// open as a question came up opens no invoice window behind it.
TEST_F(MenusBesideTheBar, InvoiceMenuPickedAsAQuestionComesUp) {
    struct Row {
        const char* id;
        bool questionUp;
        int invoices;
    };
    const Row rows[] = {
        {"c06 question up", true, 0},
        {"c06 no question", false, 1},
    };
    auto* segments = main->ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser"));
    ASSERT_TRUE(segments && segments->Export);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        int requests = 0;
        WindowMakers::Register(QStringLiteral("InvoiceGenerator"), [&](const WindowMakers::Request&) {
            ++requests;
            return static_cast<QWidget*>(nullptr);
        });
        pickOnNextMenu(QStringLiteral("Invoice what's shown..."), [&] {
            if (r.questionUp)
                putUpQuestion();
        });
        QTest::mouseClick(segments->Export, Qt::LeftButton, {}, QPoint(12, 12));
        ASSERT_TRUE(waitUntil([&] { return menuOpened && !QApplication::activePopupWidget(); }));
        deliver();
        EXPECT_EQ(requests, r.invoices);
        answerQuestion();
    }
}

// c10, c11: the Edit menu was opened reading "Start Web" (or "Start Design");
// while it was open that project was renamed or deleted. Start then times the renamed project itself,
// and after a deletion starts nothing: not the project the window fell
// back on, which the menu never named.
TEST_F(MenusBesideTheBar, StartActsOnTheProjectItsCaptionNamed) {
    struct Row {
        const char* id;
        const char* project;
        bool deleted;
    };
    const Row rows[] = {
        {"c10 renamed while open", "Web", false},
        {"c11 deleted while open", "Design", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        TopLevelWindows::Front(main);
        const QString name = QString::fromLatin1(r.project);
        auto offered = named(name);
        ASSERT_TRUE(offered);
        const QString offeredUid = offered->GetUID();
        main->SetCurrentProject(offered);
        deliver();
        bar->EnableMenuItems();
        QAction* start = bar->Lookup(QStringLiteral("EditStartPause"));
        ASSERT_TRUE(start && start->isEnabled());
        ASSERT_TRUE(shownText(start).startsWith(QStringLiteral("Start ") + name + QLatin1Char(' '))) << shownText(start).toStdString();
        ASSERT_TRUE(timing().isEmpty());
        if (r.deleted)
            ASSERT_TRUE(app->ProjectKeeper->Delete(offered, std::nullopt, true, nullptr));
        else
            offered->SetName(name + QStringLiteral(" Two"));
        deliver();
        start->trigger();
        deliver();
        if (r.deleted)
            EXPECT_EQ(timing(), QStringList());
        else
            EXPECT_EQ(timing(), QStringList{offeredUid});
        main->StopTiming(nullptr);
        deliver();
    }
}

// c11b: the Edit menu read "Edit Design..." and Design was deleted while it
// was open; choosing the item opens no editor on the project the window fell
// back on. Renamed, the project's own editor opens.
TEST_F(MenusBesideTheBar, EditCurrentProjectEditsTheProjectItsCaptionNamed) {
    struct Row {
        const char* id;
        const char* project;
        bool deleted;
        QStringList editorsOpened;
    };
    const Row rows[] = {
        {"c11b renamed while open", "Web", false, {QStringLiteral("Web Two")}},
        {"c11b deleted while open", "Design", true, {}},
    };
    const WindowMakers::Maker editorMaker = WindowMakers::detail::makers().value(WindowMakers::kNewProjectDialog);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(reopen());
        TopLevelWindows::Front(main);
        const QString name = QString::fromLatin1(r.project);
        auto offered = named(name);
        ASSERT_TRUE(offered);
        main->SetCurrentProject(offered);
        deliver();
        bar->EnableMenuItems();
        QAction* edit = bar->Lookup(QStringLiteral("EditEditCurrentProject"));
        ASSERT_TRUE(edit && edit->isEnabled());
        ASSERT_EQ(shownText(edit), QStringLiteral("Edit ") + name + QStringLiteral("..."));
        if (r.deleted)
            ASSERT_TRUE(app->ProjectKeeper->Delete(offered, std::nullopt, true, nullptr));
        else
            offered->SetName(name + QStringLiteral(" Two"));
        deliver();
        QStringList editors;
        WindowMakers::Register(WindowMakers::kNewProjectDialog, [&](const WindowMakers::Request& request) {
            editors << (request.project ? request.project->GetName() : QStringLiteral("(a new project)"));
            return static_cast<QWidget*>(nullptr);
        });
        edit->trigger();
        deliver();
        WindowMakers::Register(WindowMakers::kNewProjectDialog, editorMaker);
        EXPECT_EQ(editors, r.editorsOpened);
    }
}

// c08: while a question is up the phone starts Web, and the QuickStart
// menu's favourites are made anew. A favourite chosen then (its key pressed
// as the question was coming up) starts nothing behind the question.
TEST_F(MenusBesideTheBar, FavouritesMadeAnewWhileAQuestionIsUp) {
    auto web = named(QStringLiteral("Web"));
    ASSERT_TRUE(web);
    ASSERT_NO_FATAL_FAILURE(putUpQuestion());
    auto phone = web->AddSession(Date::now(), 0, QStringLiteral("from the phone"), nullptr, Currency(), Currency(),
                                 QString(), true, false, nullptr, false, QString(), true, false);
    ASSERT_TRUE(phone);
    phone->StartTiming(false);
    deliver();
    app->GlobalMenu->ClearCache();
    app->GlobalMenu->UpdateMenus();
    deliver();
    QMenu* quickStart = bar->MenuNamed(QStringLiteral("QuickStartMenu"));
    ASSERT_TRUE(quickStart);
    QStringList favourites;
    for (qsizetype i = 4; i < quickStart->actions().size(); ++i)
        if (!quickStart->actions()[i]->isSeparator())
            favourites << shownText(quickStart->actions()[i]);
    ASSERT_EQ(favourites.size(), 3) << favourites.join(QLatin1Char(',')).toStdString();
    for (qsizetype i = 4; i < quickStart->actions().size(); ++i)
        if (!quickStart->actions()[i]->isSeparator())
            quickStart->actions()[i]->trigger();
    deliver();
    EXPECT_EQ(timing(), QStringList{web->GetUID()});
    answerQuestion();
    main->StopTiming(nullptr);
    phone->StopTiming(false, true);
    deliver();
}

// c09: a main window opened and put away while a question is up: choosing
// its entry (if the list has one yet) brings nothing out behind the
// question, and once the question is answered the list holds the window.
TEST_F(MenusBesideTheBar, WindowListMadeWhileAQuestionIsUp) {
    ASSERT_NO_FATAL_FAILURE(putUpQuestion());
    QPointer<MainWindow> other = new MainWindow(std::shared_ptr<Project>());
    other->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(other));
    other->hide();
    deliver();
    const auto entryOfOther = [&]() -> WindowMenu* {
        bar->EnableMenuItems();
        for (QAction* a : bar->MenuNamed(QStringLiteral("theWindowMenu"))->actions())
            if (auto* e = qobject_cast<WindowMenu*>(a); e && e->Window() == other)
                return e;
        return nullptr;
    };
    if (WindowMenu* entry = entryOfOther()) {
        EXPECT_FALSE(entry->isEnabled());
        entry->trigger();
        deliver();
    }
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), question.data());
    answerQuestion();
    WindowMenu* entry = entryOfOther();
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->isEnabled());
    delete other.data();
}

// c12, c13: two main windows on the file, the first timing Design, the
// second on Web. With the second minimised or hidden and the first in front,
// the Edit menu names and stops the first one's timer; with the first hidden
// and the second in front, it names Web, offers no Stop and stops nothing.
TEST_F(MenusBesideTheBar, EnablingWithTwoMainWindowsOnePutAway) {
    struct Row {
        const char* id;
        bool firstInFront;
        bool hide;  // else minimise
        const char* stopCaption;
        bool stopOffered;
        bool designStillTiming;
    };
    const Row rows[] = {
        {"c12 second minimised", true, false, "Stop Design", true, false},
        {"c12 second hidden", true, true, "Stop Design", true, false},
        {"c13 first hidden", false, true, "Stop  Web", false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        auto design = named(QStringLiteral("Design"));
        auto web = named(QStringLiteral("Web"));
        ASSERT_TRUE(design && web);
        TopLevelWindows::Front(main);
        main->SetCurrentProject(design);
        deliver();
        bar->EnableMenuItems();
        bar->Lookup(QStringLiteral("EditStartPause"))->trigger();
        deliver();
        ASSERT_EQ(timing(), QStringList{design->GetUID()});
        QPointer<MainWindow> second = new MainWindow(web);
        second->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(second));
        second->SetCurrentProject(web);
        TopLevelWindows::Front(second);
        deliver();
        QWidget* away = r.firstInFront ? static_cast<QWidget*>(second.data()) : main;
        QWidget* inFront = r.firstInFront ? static_cast<QWidget*>(main) : second.data();
        if (r.hide)
            away->hide();
        else
            away->showMinimized();
        TopLevelWindows::Front(inFront);
        deliver();
        bar->EnableMenuItems();
        QAction* stop = bar->Lookup(QStringLiteral("EditStop"));
        EXPECT_EQ(shownText(stop), QString::fromLatin1(r.stopCaption));
        EXPECT_EQ(stop->isEnabled(), r.stopOffered);
        if (stop->isEnabled())
            stop->trigger();
        deliver();
        EXPECT_EQ(timing().contains(design->GetUID()), r.designStillTiming);
        main->show();
        main->StopTiming(nullptr);
        delete second.data();
        deliver();
        ASSERT_TRUE(timing().isEmpty());
    }
}

}  // namespace
