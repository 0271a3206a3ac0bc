// Menus beside the menu bar left open as a question comes up (the session
// list's category menu, the invoice-or-export menu of the segment bar), and
// the Edit menu's timing item chosen after the project it names changed
// while the menu was open.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/MenuText.h"
#include "tests/support/NextMenu.h"
#include "tests/support/TopLevelWindows.h"

#include "core/WindowMakers.h"
#include "ui/controls/Button.h"
#include "ui/controls/CatPopup.h"
#include "ui/main/SegmentedLabel.h"

#include <QMessageBox>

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
    // the menu open; a user picks only from a menu still in view.
    static void pickOnNextMenu(const QString& entry, bool* opened, std::function<void()> meanwhile) {
        OnNextMenu([entry, opened, meanwhile = std::move(meanwhile)](QMenu* menu) {
            *opened = true;
            QPointer<QMenu> open(menu);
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
        bool opened = false;
        pickOnNextMenu(QStringLiteral("Review"), &opened, [&] {
            if (r.questionUp)
                putUpQuestion();
        });
        CatPopup::Create()->ShowMenu({session}, 200, 400);
        ASSERT_TRUE(waitUntil([&] { return opened && !QApplication::activePopupWidget(); }));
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
        bool opened = false;
        pickOnNextMenu(QStringLiteral("Invoice what's shown..."), &opened, [&] {
            if (r.questionUp)
                putUpQuestion();
        });
        QTest::mouseClick(segments->Export, Qt::LeftButton, {}, QPoint(12, 12));
        ASSERT_TRUE(waitUntil([&] { return opened && !QApplication::activePopupWidget(); }));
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

}  // namespace
