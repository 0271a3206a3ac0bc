// The menu bar's items chosen while a window that the main window (or the
// menu bar) opened is in front of it: the report window, the preferences,
// the invoicing tips and the invoice window, the team manager, the client
// list, the project notes, an expense window, the new project dialog, the
// About window, a notice, a modal question, the filter bar's searchable list.
// What the user presses there acts on that window or on nothing; the main
// window behind it and its selected session are left alone. Also the items
// that name the current project or act on the selected session, chosen after
// those changed with the menu open, the Edit menu while the list's notes
// editor is open, and the editing items over text that is only shown.
#include "tests/app/main/HandWorkedList.h"

#include "app/About_win.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "reports/ReportWin.h"
#include "reports/invoice/HelpInvoicing.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "tests/support/MenuText.h"
#include "tests/support/TopLevelWindows.h"
#include "tests/ui/controls/PopupHost.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/PopUpWindow.h"
#include "ui/controls/TextAreaDisplay.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/BottomMenus.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/ReportsContainer.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/clients/EmployeeManagerLocal.h"
#include "windows/clients/wClientManager.h"
#include "windows/preferences/Pref_win.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projects/ProjectNotes.h"
#include "windows/support/HTMLViewer.h"
#include "windows/support/wNoticeAvailable.h"

#include <QClipboard>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <functional>

namespace {

class MenuKeysInWindowsOverTheMainWindow : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        main->show();
        QApplication::setActiveWindow(main);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        bar = dynamic_cast<MenuBar1*>(app->MenuBar.get());
        ASSERT_NE(bar, nullptr);
    }
    void TearDown() override {
        closeOthers();
        HandWorkedList::TearDown();
    }
    // A new run on the hand-worked file written anew, its main window in
    // front. Call under ASSERT_NO_FATAL_FAILURE.
    void freshRun() {
        closeOthers();
        closeWindows();
        startNewShell();
        File::FileLoaded = false;
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        bar = dynamic_cast<MenuBar1*>(app->MenuBar.get());
        ASSERT_NE(bar, nullptr);
        main->show();
        ASSERT_NO_FATAL_FAILURE(front(main));
    }
    // Every visible window but the main windows, closed and gone.
    static void closeOthers() { TopLevelWindows::CloseAllBut<MainWindow>(); }
    // The visible top-level windows by class, menus left out, sorted.
    static QStringList openWindows() { return TopLevelWindows::Open(); }
    template <typename W>
    static W* shown() {
        return TopLevelWindows::Shown<W>();
    }
    // The window brought to the front as a click on it does.
    static void front(QWidget* window) { TopLevelWindows::Front(window); }
    // A key pressed where the focus is in the window in front.
    static void press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window)
            target = window;
        QTest::keyClick(target, key, modifiers);
        deliver();
    }
    // Whether the item is enabled after the pass that opening a menu runs.
    bool enabled(const char* item) {
        bar->EnableMenuItems();
        QAction* a = bar->Lookup(QString::fromLatin1(item));
        return a && a->isEnabled() && a->isVisible();
    }
    // The item chosen from a menu opened with the window in front: the
    // pass runs when the menu opens; `meanwhile` runs while it is open.
    bool chooseFromMenu(const char* item, const std::function<void()>& meanwhile = {}) {
        bar->EnableMenuItems();
        QAction* a = bar->Lookup(QString::fromLatin1(item));
        if (!a || !a->isEnabled())
            return false;
        if (meanwhile)
            meanwhile();
        a->trigger();
        deliver();
        return true;
    }

    // The windows the user opens over the main window.
    struct Opener {
        const char* id;
        const char* what;
        std::function<QWidget*()> open;
        // Whether Close (Ctrl+W) closes it: the project notes, an expense
        // window and the client list answer no Close of their own.
        bool closes;
        // Whether its focus starts in a field the user types in, which
        // answers Paste itself.
        bool typesText = false;
    };
    std::vector<Opener> openers() {
        return {
            {"c01", "report window", [] { return static_cast<QWidget*>(ReportWin::MakeThisYearReport()); }, true},
            {"c02", "preferences",
             [] {
                 MenuBar1::Route(QStringLiteral("Preferences"), -1, nullptr, nullptr);
                 return static_cast<QWidget*>(shown<Pref_win>());
             },
             true},
            {"c03a", "invoicing tips", [] { return static_cast<QWidget*>(HelpInvoicing::Show()); }, true},
            {"c03c", "team manager",
             [] {
                 MenuBar1::Route(QStringLiteral("EditEditEmployees"), -1, nullptr, nullptr);
                 return static_cast<QWidget*>(shown<EmployeeManagerLocal>());
             },
             true},
            {"c03d", "project notes",
             [this] {
                 ProjectNotes* notes = ProjectNotes::Instance();
                 notes->Init(named(QStringLiteral("Design")));
                 notes->show();
                 return static_cast<QWidget*>(notes);
             },
             false, true},
            {"c03e", "About",
             [] {
                 MenuBar1::Route(QStringLiteral("FileAboutBellwick"), -1, nullptr, nullptr);
                 return static_cast<QWidget*>(shown<About_win>());
             },
             true},
            {"c03g", "invoice window",
             [this] {
                 main->SetCurrentProject(named(QStringLiteral("Design")));
                 main->filemakeInvoice_Action();
                 return static_cast<QWidget*>(shown<InvoiceGenerator>());
             },
             true},
            {"c03h", "expense window",
             [this] {
                 // As the main window opens it while a timer runs.
                 auto* expense = new Expense_Win(named(QStringLiteral("Web")), std::nullopt, main);
                 expense->setAttribute(Qt::WA_DeleteOnClose);
                 expense->show();
                 return static_cast<QWidget*>(expense);
             },
             false, true},
            {"c03i", "new project dialog",
             [this] {
                 main->FileNewProject_Action();
                 return static_cast<QWidget*>(shown<NewProjectDialog>());
             },
             true, true},
            {"c03f", "client list",
             [] {
                 MenuBar1::Route(QStringLiteral("EditEditClients"), -1, nullptr, nullptr);
                 return static_cast<QWidget*>(shown<wClientManager>());
             },
             false},
        };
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

    MenuBar1* bar = nullptr;
};

// c01-c03: Close in a window opened over the main window closes that window
// and never the main window behind it.
TEST_F(MenuKeysInWindowsOverTheMainWindow, CloseClosesTheWindowInFrontOnly) {
    const QStringList before = holdings();
    for (const Opener& o : openers()) {
        SCOPED_TRACE(std::string(o.id) + " " + o.what);
        QPointer<QWidget> w = o.open();
        ASSERT_TRUE(w);
        ASSERT_NO_FATAL_FAILURE(front(w));
        press(w, Qt::Key_W, Qt::ControlModifier);
        if (o.closes)
            EXPECT_TRUE(!w || !w->isVisible()) << "the window in front is still open";
        EXPECT_TRUE(main->isVisible()) << "the main window behind it closed";
        EXPECT_EQ(holdings(), before);
        closeOthers();
        // A report window closed stays made until the quit, as in the
        // program; the test makes one for each row.
        delete w.data();
        if (!main->isVisible())
            main->show();
        ASSERT_NO_FATAL_FAILURE(front(main));
    }
}

// c05-c10: the main window's own commands pressed while another window is in
// front: nothing reaches the main window's list, its timer or its project.
TEST_F(MenuKeysInWindowsOverTheMainWindow, MainWindowKeysDoNothingWithAnotherWindowInFront) {
    struct Key {
        const char* item;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // The report window answers these for its own list and project.
        bool reportAnswers;
    };
    const Key keys[] = {
        {"EditDelete", Qt::Key_Backspace, Qt::ControlModifier, false},
        {"EditDuplicateSession", Qt::Key_D, Qt::ControlModifier, false},
        {"EditPaste", Qt::Key_V, Qt::ControlModifier, true},
        {"FileNewSession", Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, true},
        {"FileNewExpense", Qt::Key_E, Qt::ControlModifier | Qt::AltModifier, true},
        {"FileMakeInvoice", Qt::Key_I, Qt::ControlModifier, false},
        {"EditEditProjectNotes", Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier, false},
        {"EditStop", Qt::Key_Period, Qt::ControlModifier, false},
        {"WindowMinimize", Qt::Key_M, Qt::ControlModifier, true},
        {"WindowGoBack", Qt::Key_Left, Qt::ControlModifier, false},
    };
    const QStringList before = holdings();
    for (const Opener& o : openers()) {
        for (const Key& k : keys) {
            if (k.reportAnswers && QByteArray(o.id) == "c01")
                continue;
            if (o.typesText && QByteArray(k.item) == "EditPaste")
                continue;
            SCOPED_TRACE(std::string(o.id) + " " + o.what + ": " + k.item);
            // The user copies s1 in the main window and leaves it selected.
            ASSERT_NO_FATAL_FAILURE(front(main));
            ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
            list->setFocus();
            ASSERT_TRUE(choose("EditCopy"));
            QPointer<QWidget> w = o.open();
            ASSERT_TRUE(w);
            ASSERT_NO_FATAL_FAILURE(front(w));
            const QStringList windows = openWindows();
            EXPECT_FALSE(enabled(k.item)) << "the item is offered";
            press(w, Qt::Key(k.key), k.modifiers);
            EXPECT_EQ(holdings(), before);
            EXPECT_EQ(openWindows(), windows);
            EXPECT_FALSE(main->isMinimized());
            closeOthers();
            main->showNormal();
        }
    }
}

// c11: the editing items over a text that is only shown (the invoicing tips,
// a window without the menu bar, and a notice's page, a window with it):
// Copy and Select All work, Cut, Paste, Clear and Undo are greyed and change
// neither the text nor the clipboard.
TEST_F(MenuKeysInWindowsOverTheMainWindow, ShownTextIsNotEditedByTheEditMenu) {
    struct Shown {
        const char* id;
        std::function<QWidget*()> open;  // the text control, in its window
    };
    const Shown windows[] = {
        {"c11a invoicing tips", [] { return static_cast<QWidget*>(HelpInvoicing::Show()->EditField1); }},
        {"c11b notice page",
         [] {
             wNoticeAvailable* notice = wNoticeAvailable::instance();
             notice->HTMLViewer1->setPlainText(QStringLiteral("New in 4.2:\nfaster & <b>safer</b> sync\tnow"));
             notice->show();
             return static_cast<QWidget*>(notice->HTMLViewer1);
         }},
    };
    const auto textOf = [](QWidget* w) {
        if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            return plain->toPlainText();
        if (auto* rich = qobject_cast<QTextEdit*>(w))
            return rich->toPlainText();
        return QStringLiteral("(no text control)");
    };
    struct Row {
        const char* item;
        Qt::Key key;
        bool offered;
    };
    const Row rows[] = {
        {"EditCut", Qt::Key_X, false},   {"EditPaste", Qt::Key_V, false}, {"EditUndo", Qt::Key_Z, false},
        {"EditClear", Qt::Key_unknown, false}, {"EditCopy", Qt::Key_C, true},  {"EditSelectAll", Qt::Key_A, true},
    };
    for (const Shown& w : windows) {
        QPointer<QWidget> field = w.open();
        ASSERT_TRUE(field);
        QWidget* window = field->window();
        ASSERT_NO_FATAL_FAILURE(front(window));
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
        const QString text = textOf(field);
        ASSERT_FALSE(text.isEmpty());
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(w.id) + ": " + r.item);
            QApplication::clipboard()->setText(QStringLiteral("on the clipboard"));
            EXPECT_EQ(enabled(r.item), r.offered);
            if (r.key != Qt::Key_unknown)
                press(window, r.key, Qt::ControlModifier);
            else
                MenuBar1::Route(QString::fromLatin1(r.item));
            deliver();
            EXPECT_EQ(textOf(field), text);
            if (QByteArray(r.item) != "EditCopy")
                EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("on the clipboard"));
        }
        SCOPED_TRACE(std::string(w.id) + ": Copy after Select All");
        QApplication::clipboard()->clear();
        press(window, Qt::Key_A, Qt::ControlModifier);
        press(window, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text().replace(QChar(0x2029), QLatin1Char('\n')), text);
        closeOthers();
    }
}

// c04, c25-c27: the report window opened over the main window: its Minimize
// minimises it alone; Delete and Duplicate act on the sessions selected in
// its own list while the list has the focus, and are greyed and do nothing
// while another of its controls has it; never on the session selected in
// the main window behind it.
TEST_F(MenuKeysInWindowsOverTheMainWindow, ReportWindowCommandsActOnItsOwnSessions) {
    ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
    QPointer<ReportWin> report = ReportWin::MakeThisYearReport();
    ASSERT_TRUE(report);
    report->show();
    report->ControlAs<DatePop_o>(QStringLiteral("DatePop"))->SetDate(QStringLiteral("All Dates"));
    deliver();
    auto* reportList = report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    ASSERT_TRUE(reportList);

    struct Row {
        const char* id;
        const char* target;  // the session selected in the report's list
        const char* focus;   // the report's control with the focus
        const char* item;
        Qt::Key key;
        QStringList removed, added;
    };
    const Row rows[] = {
        {"c25 Delete, its list focused", "s2", "SessionBox", "EditDelete", Qt::Key_Backspace, {"Design: s2"}, {}},
        {"c25 Duplicate, its list focused", "s3", "SessionBox", "EditDuplicateSession", Qt::Key_D, {},
         {"design: s3"}},
        {"c26 Duplicate, its date popup focused", "s3", "DatePop", "EditDuplicateSession", Qt::Key_D, {}, {}},
        {"c27 Delete, its date popup focused", "s4", "DatePop", "EditDelete", Qt::Key_Backspace, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        QStringList expected = holdings();
        for (const QString& gone : r.removed)
            expected.removeOne(gone);
        expected << r.added;
        expected.sort();
        ASSERT_NO_FATAL_FAILURE(front(report));
        ASSERT_TRUE(selectSessions(reportList, {noted(QString::fromLatin1(r.target))}));
        report->Control(QString::fromLatin1(r.focus))->setFocus();
        ASSERT_TRUE(waitUntil([&] {
            return QApplication::focusWidget() && QApplication::focusWidget()->window() == report;
        }));
        EXPECT_EQ(enabled(r.item), !r.removed.isEmpty() || !r.added.isEmpty());
        press(report, r.key, Qt::ControlModifier);
        EXPECT_EQ(holdings(), expected);
        EXPECT_EQ(list->SelectedRowCount(), 1) << "the main window's selection";
    }
    {
        SCOPED_TRACE("c04 Minimize");
        ASSERT_NO_FATAL_FAILURE(front(report));
        press(report, Qt::Key_M, Qt::ControlModifier);
        EXPECT_TRUE(waitUntil([&] { return report->isMinimized(); }));
        EXPECT_FALSE(main->isMinimized());
    }
    const QStringList now = holdings();
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(holdings(), now) << "at the next open";
    EXPECT_TRUE(holdings().contains(QStringLiteral("Design: s1")));
}

// c14: Undo in the project notes window opened over the main window undoes
// nothing of what was typed into the main window's notes.
TEST_F(MenuKeysInWindowsOverTheMainWindow, UndoInAnotherWindowLeavesTheMainWindowsTyping) {
    auto* editing = main->ControlAs<MainCommentEditing>(QStringLiteral("taMainCommentEditing"));
    ASSERT_TRUE(editing);
    ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s2"))}));
    deliver();
    editing->show();
    editing->setFocus();
    QTest::keyClicks(editing, QStringLiteral(" typed"));
    const QString typed = editing->toPlainText();
    ASSERT_TRUE(typed.endsWith(QStringLiteral(" typed"))) << typed.toStdString();

    ProjectNotes* notes = ProjectNotes::Instance();
    notes->Init(named(QStringLiteral("Web")));
    ASSERT_NO_FATAL_FAILURE(front(notes));
    notes->taNotes->setFocus();
    const QString webNotes = notes->taNotes->toPlainText();
    press(notes, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(notes->taNotes->toPlainText(), webNotes);
    EXPECT_EQ(editing->toPlainText(), typed);
}

// c16-c18: the items whose captions name the current project, chosen after
// that project changed with the menu open.
TEST_F(MenuKeysInWindowsOverTheMainWindow, ProjectItemsChosenAfterTheProjectChanged) {
    auto design = named(QStringLiteral("Design"));
    ASSERT_TRUE(design);
    ASSERT_TRUE(main->MainProjectsMenu()->Choose(QStringLiteral("Design")));
    deliver();
    ASSERT_NO_FATAL_FAILURE(front(main));
    bar->EnableMenuItems();
    ASSERT_EQ(shownText(bar->Lookup(QStringLiteral("EditEditCurrentProject"))), QStringLiteral("Edit Design..."));

    {
        SCOPED_TRACE("c16 renamed while the menu is open");
        ASSERT_TRUE(chooseFromMenu("EditEditCurrentProject", [&] { design->SetName(QStringLiteral("Drawing")); }));
        auto* editor = shown<NewProjectDialog>();
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->theProject, design);
        EXPECT_EQ(editor->Name_f->text(), QStringLiteral("Drawing"));
        closeOthers();
        ASSERT_NO_FATAL_FAILURE(front(main));
        bar->EnableMenuItems();
        EXPECT_EQ(shownText(bar->Lookup(QStringLiteral("EditEditCurrentProject"))), QStringLiteral("Edit Drawing..."));
    }
    const int sessions = int(app->SessionKeeper->GetAllSessions().size());
    {
        SCOPED_TRACE("c18 deleted while the Start item is open");
        chooseFromMenu("EditStartPause", [&] { app->ProjectKeeper->Delete(design); });
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            EXPECT_FALSE(s && !s->Deleted() && s->myProject() == design && s->IsTiming())
                << "a timer runs on the deleted project";
        EXPECT_EQ(strayedSessions(), QStringList());
    }
    {
        SCOPED_TRACE("c17 Edit Current Project after the delete");
        closeOthers();
        ASSERT_NO_FATAL_FAILURE(front(main));
        chooseFromMenu("EditEditCurrentProject");
        if (auto* editor = shown<NewProjectDialog>())
            EXPECT_NE(editor->theProject, design) << "the editor opened on the deleted project";
    }
    EXPECT_LE(int(app->SessionKeeper->GetAllSessions().size()), sessions);
}

// c29-c32: the list's items chosen from a menu opened while s1 was selected,
// after s1 changed elsewhere (another window, the other computer) with the
// menu open: Delete and Duplicate take no other session in its place, and
// Mark Done and Remove Rounding do what their captions offered, not the
// opposite.
TEST_F(MenuKeysInWindowsOverTheMainWindow, ListItemsChosenAfterTheirSessionChanged) {
    struct Row {
        const char* id;
        const char* item;
        QString caption;  // as the menu showed it, access key left out
        std::function<void(const std::shared_ptr<Session>&)> meanwhile;
        QStringList removed;
        std::function<bool(const std::shared_ptr<Session>&)> holds;  // what s1 shows after
    };
    const auto deleted = [&](const std::shared_ptr<Session>& s) {
        s->Delete(false, nullptr, true, false);
        deliver();
    };
    const Row rows[] = {
        {"c29 Delete after s1 was deleted", "EditDelete", QStringLiteral("Delete Session"), deleted,
         {QStringLiteral("Design: s1")}, {}},
        {"c30 Duplicate after s1 was deleted", "EditDuplicateSession", QStringLiteral("Duplicate Session"), deleted,
         {QStringLiteral("Design: s1")}, {}},
        {"c31 Mark Done after s1 was marked done",
         "EditTickSelected", QStringLiteral("Mark Done"),
         [](const std::shared_ptr<Session>& s) {
             s->SetTicked(true);
             deliver();
         },
         {}, [](const std::shared_ptr<Session>& s) { return s->Ticked(); }},
        {"c32 Remove Rounding after its rounding was removed",
         "EditReapplyRounding", QStringLiteral("Remove Rounding"),
         [](const std::shared_ptr<Session>& s) {
             s->SetDoNotRound(true);
             deliver();
         },
         {}, [](const std::shared_ptr<Session>& s) { return s->DoNotRound(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        auto s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1 && !s1->Ticked() && !s1->DoNotRound());
        QStringList expected = holdings();
        for (const QString& gone : r.removed)
            expected.removeOne(gone);
        ASSERT_TRUE(selectSessions(list, {s1}));
        list->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == list; }));
        bar->EnableMenuItems();
        QAction* a = bar->Lookup(QString::fromLatin1(r.item));
        ASSERT_TRUE(a && a->isEnabled());
        EXPECT_EQ(shownText(a), r.caption);
        r.meanwhile(s1);
        a->trigger();
        deliver();
        EXPECT_EQ(holdings(), expected);
        if (r.holds)
            EXPECT_TRUE(r.holds(s1));
        const QStringList now = holdings();
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), now) << "at the next open";
        if (r.holds) {
            auto again = noted(QStringLiteral("s1"));
            ASSERT_TRUE(again);
            EXPECT_TRUE(r.holds(again)) << "at the next open";
        }
    }
}

// c33-c36: the Edit menu's items chosen while the list's notes editor is
// open on s1 with text typed into it: each item acts on the typed text or
// on s1 itself, never on another session, and the typed notes are neither
// lost nor written into another session, now and at the next open.
TEST_F(MenuKeysInWindowsOverTheMainWindow, ItemsChosenWhileANotesCellIsEdited) {
    struct Row {
        const char* id;
        const char* item;
        // The sessions after, with s1 as `s1` shows it.
        QStringList expected;
    };
    const QStringList others{QStringLiteral("Design: s2"), QStringLiteral("Web: s4"), QStringLiteral("Web: taxi"),
                             QStringLiteral("design: s3")};
    const auto with = [&](std::initializer_list<const char*> s1) {
        QStringList out = others;
        for (const char* s : s1)
            out << QString::fromUtf8(s);
        out.sort();
        return out;
    };
    const Row rows[] = {
        {"c33 Delete Session", "EditDelete", with({})},
        {"c34 Duplicate Session", "EditDuplicateSession", with({"Design: s1 more", "Design: s1 more"})},
        {"c35 Paste", "EditPaste", with({"Design: s1 more pasted"})},
        {"c36 Undo", "EditUndo", with({"Design: s1"})},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(freshRun());
        auto s1 = noted(QStringLiteral("s1"));
        ASSERT_TRUE(s1);
        QApplication::clipboard()->setText(QStringLiteral(" pasted"));
        ASSERT_TRUE(selectSessions(list, {s1}));
        ASSERT_TRUE(list->EditComments(rowOf(list, s1), -1));
        QPointer<ccMultiLineTextArea> editor = list->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        auto* text = editor->taEdit();
        text->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == text; }));
        text->moveCursor(QTextCursor::End);
        QTest::keyClicks(text, QStringLiteral(" more"));
        ASSERT_EQ(text->toPlainText(), QStringLiteral("s1 more"));
        chooseFromMenu(r.item);
        if (list->CommentEditingTextArea)
            list->CloseCommentEditing();
        deliver();
        EXPECT_EQ(holdings(), r.expected);
        EXPECT_EQ(strayedSessions(), QStringList());
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(holdings(), r.expected) << "at the next open";
    }
}

// c28: the main window's keys pressed while the filter bar's project list
// is up (a list the user types into to search): nothing reaches the session
// selected in the list behind it, and no window opens or closes.
TEST_F(MenuKeysInWindowsOverTheMainWindow, KeysWhileASearchableListIsUp) {
    auto* subtotals = main->ControlAs<ReportsContainer>(QStringLiteral("TheReportsContainer"));
    ASSERT_TRUE(subtotals && subtotals->Filter);
    ccCustomPopup* projects = subtotals->Filter->Popup2;
    ASSERT_TRUE(projects);
    ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
    list->setFocus();
    ASSERT_TRUE(choose("EditCopy"));
    const QStringList before = holdings();
    const QStringList windows = openWindows();
    struct Key {
        const char* id;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {"c28 delete", Qt::Key_Backspace, Qt::ControlModifier},
        {"c28 duplicate", Qt::Key_D, Qt::ControlModifier},
        {"c28 paste", Qt::Key_V, Qt::ControlModifier},
        {"c28 new session", Qt::Key_S, Qt::ControlModifier | Qt::AltModifier},
        {"c28 close window", Qt::Key_W, Qt::ControlModifier},
        {"c28 new window", Qt::Key_N, Qt::ControlModifier},
        {"c28 minimize", Qt::Key_M, Qt::ControlModifier},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.id);
        QStringList whileUp;
        runWhileListOpen(projects, [&](PopUpWindow* w) {
            // The keys go to the list once the window system has made it the
            // active window, as it does when the list comes up.
            QApplication::setActiveWindow(w);
            w->lbPopupList->setFocus();
            ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w->lbPopupList; }));
            QTest::keyClicks(w->lbPopupList, QStringLiteral("De"));
            QTest::keyClick(w->lbPopupList, k.key, k.modifiers);
            QCoreApplication::processEvents();
            whileUp = openWindows();
            w->hide();
        });
        deliver();
        EXPECT_EQ(holdings(), before);
        EXPECT_TRUE(main->isVisible());
        EXPECT_FALSE(main->isMinimized());
        EXPECT_EQ(openWindows(), windows);
        whileUp.removeOne(QStringLiteral("PopUpWindow"));
        EXPECT_EQ(whileUp, windows) << "while the list was up";
    }
}

// c19, c20: with a modal question up, every item but Quit is greyed, and the
// keys of the main window behind it do nothing.
TEST_F(MenuKeysInWindowsOverTheMainWindow, ModalQuestionLeavesOnlyQuit) {
    ASSERT_TRUE(selectSessions(list, {noted(QStringLiteral("s1"))}));
    list->setFocus();
    ASSERT_TRUE(choose("EditCopy"));
    const QStringList before = holdings();
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Bellwick"), QStringLiteral("Keep going?"),
                                QMessageBox::Ok | QMessageBox::Cancel, main);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    ASSERT_TRUE(QTest::qWaitForWindowActive(box));
    bar->EnableMenuItems();
    QStringList offered;
    for (QMenu* m : bar->Menus())
        for (QAction* a : m->actions())
            if (a->isEnabled() && !a->isSeparator())
                offered << a->objectName();
    EXPECT_EQ(offered, QStringList{QStringLiteral("FileQuit")}) << "c19";
    const QStringList windows = openWindows();
    // The same items chosen from the menus, as a menu bar that stays
    // reachable under the question (a desktop's global menu) offers them.
    for (const char* item : {"EditDelete", "EditDuplicateSession", "EditPaste", "FileNewSession", "FileNewWindow",
                             "FileMakeInvoice"}) {
        SCOPED_TRACE(std::string("c20 chosen: ") + item);
        const QStringList held = holdings();
        chooseFromMenu(item);
        EXPECT_EQ(holdings(), held);
        EXPECT_EQ(openWindows(), windows);
    }
    struct Key {
        const char* id;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    for (const Key& k : {Key{"c20 delete", Qt::Key_Backspace, Qt::ControlModifier},
                         Key{"c20 duplicate", Qt::Key_D, Qt::ControlModifier},
                         Key{"c20 paste", Qt::Key_V, Qt::ControlModifier},
                         Key{"c20 new window", Qt::Key_N, Qt::ControlModifier},
                         Key{"c20 new session", Qt::Key_S, Qt::ControlModifier | Qt::AltModifier}}) {
        SCOPED_TRACE(k.id);
        const QStringList held = holdings();
        press(box, k.key, k.modifiers);
        EXPECT_EQ(holdings(), held);
        EXPECT_EQ(openWindows(), windows);
    }
    EXPECT_EQ(holdings(), before);
    box->close();
}

// c21, c22: with no window in front, or the About window, the items that
// only a main or report window answers are greyed, while the application's
// own items stay offered.
TEST_F(MenuKeysInWindowsOverTheMainWindow, ItemsWithNoDocumentWindowInFront) {
    struct Row {
        const char* id;
        std::function<void()> setUp;
        bool closes;  // whether Close Window is offered
    };
    const Row rows[] = {
        {"c21 no window", [&] {
             main->hide();
             QApplication::setActiveWindow(nullptr);
             deliver();
         }, false},
        {"c22 About", [&] {
             MenuBar1::Route(QStringLiteral("FileAboutBellwick"), -1, nullptr, nullptr);
             QWidget* about = shown<About_win>();
             ASSERT_TRUE(about);
             ASSERT_NO_FATAL_FAILURE(front(about));
         }, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(r.setUp());
        for (const char* off : {"WindowMinimize", "WindowZoom", "WindowGoBack", "FileNewSession", "FileNewExpense",
                                "FileMakeInvoice", "EditStop", "EditStartPause", "EditDelete",
                                "EditEditProjectNotes", "EditEditCurrentProject", "EditUndo", "EditCut",
                                "EditPaste", "EditClear", "EditDuplicateSession", "EditTickSelected"})
            EXPECT_FALSE(enabled(off)) << off;
        EXPECT_EQ(enabled("Close"), r.closes);
        for (const char* on : {"WindowBringAlltoFront", "FileNewProject", "FileNewWindow", "ReportsQuickReport",
                               "Preferences", "FileQuit"})
            EXPECT_TRUE(enabled(on)) << on;
        closeOthers();
        main->show();
    }
}

}  // namespace
