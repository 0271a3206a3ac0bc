// The category and project menus of the session list's rows, the notes
// editor over a notes cell and the list's notes field, while the records
// they hold go away: a category or project deleted, merged (once or twice)
// or renamed in letter case, a chosen session deleted, between the click
// and the menu opening, while it is open, or while the dialog it opened is.
// What the user leaves behind is read back from the saved file by UID.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/QtPrinters.h"

#include "model/category/CatKeeper_o.h"
#include "model/stores/ProjectKeeper_o.h"
#include "reports/ReportWin.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "windows/categories/NewCategoryDialog.h"
#include "windows/projects/NewProjectDialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QPointer>
#include <QTextCursor>

#include <functional>
#include <ostream>
#include <tuple>

namespace {

// When the record goes: before the menu opens (inside its 150 ms), or while
// it is open, just before the choice.
enum class When { BeforeOpening, WhileOpen };

const char* whenName(When w) {
    return w == When::BeforeOpening ? "before the menu opens" : "while the menu is open";
}

}  // namespace

class RowMenusOutlived : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        app->CatKeeper->AddNewCategory(
            Category::make(QStringLiteral("Editing"), Currency::fromUnits(45), 0x339966, QString()), true);
        addProject(QStringLiteral("Target"));
        ASSERT_NO_FATAL_FAILURE(reopen());
        s1 = noted(QStringLiteral("s1"));
        s2 = noted(QStringLiteral("s2"));
        ASSERT_TRUE(s1 && s2);
        uid1 = s1->GetUID();
        uid2 = s2->GetUID();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NewProjectDialog*>(w) || qobject_cast<NewCategoryDialog*>(w) || qobject_cast<ReportWin*>(w))
                delete w;
        HandWorkedList::TearDown();
    }
    const ColumnList& cols() const { return *list->ColumnList; }
    // s1 and s2 selected (both of Design), the window past its activation.
    void selectS1AndS2() {
        ASSERT_TRUE(selectSessions(list, {s1, s2}));
        deliver();
        ASSERT_EQ(list->SelectedRowCount(), 2);
        ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
    }
    // Clicks the cell of the column on s1's row, lets `meanwhile` run at
    // `when`, and chooses `entry` on the menu that opens.
    void clickAndChoose(int column, const QString& entry, When when, const std::function<void()>& meanwhile) {
        QStringList seen;
        chooseOnNextMenu(entry, &seen, when == When::WhileOpen ? meanwhile : std::function<void()>());
        const int line = rowOf(list, s1);
        ASSERT_GE(line, 0);
        list->Event_CellClick(line, column, 40, 5, false);
        if (when == When::BeforeOpening)
            meanwhile();
        ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty() && !QApplication::activePopupWidget(); }))
            << "no menu opened";
        deliver();
    }
    // "project / category" of the session of that UID in the saved file read
    // again, "deleted" for a session that is gone.
    QString readBack(const QString& uid) {
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s || s->Deleted() || s->Invisible())
            return QStringLiteral("deleted");
        return (s->myProject() ? s->myProject()->Name() : QStringLiteral("?")) + QStringLiteral(" / ") +
               (s->TheCategory() ? s->TheCategory()->Name() : QStringLiteral("?"));
    }
    void expectInTheFile(const QString& s1Expected, const QString& s2Expected) {
        ASSERT_NO_FATAL_FAILURE(reopen());
        EXPECT_EQ(readBack(uid1), s1Expected);
        EXPECT_EQ(readBack(uid2), s2Expected);
    }

public:
    using HandWorkedList::named;
    std::shared_ptr<Category> category(const QString& name) const {
        for (const auto& c : app->CatKeeper->GetCatListByCategory(true))
            if (c && c->Name() == name)
                return c;
        return nullptr;
    }
    std::shared_ptr<Project> addProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        deliver();
        return p;
    }
    void merge(const char* keep, const char* gone) {
        app->ProjectKeeper->MergeProjects(named(QString::fromLatin1(keep)), named(QString::fromLatin1(gone)));
    }
    std::shared_ptr<Session> s1, s2;
    QString uid1, uid2;
};

namespace {

using Meanwhile = std::function<void(RowMenusOutlived&)>;

struct MenuRow {
    const char* what;
    bool projectMenu;
    const char* entry;  // chosen as the menu was built
    Meanwhile meanwhile;
    const char* s1;
    const char* s2;
};
void PrintTo(const MenuRow& r, std::ostream* os) {
    *os << r.what;
}
void PrintTo(When w, std::ostream* os) {
    *os << whenName(w);
}

Meanwhile deleteCategory(const char* name, const char* replacement) {
    return [=](RowMenusOutlived& t) {
        ASSERT_TRUE(t.app->CatKeeper->DeleteCategory(
            t.category(QString::fromLatin1(name)), replacement ? t.category(QString::fromLatin1(replacement)) : nullptr));
    };
}
const Meanwhile kDeleteS2 = [](RowMenusOutlived& t) { t.s2->Delete(false, nullptr, false, false); };

// A copy of the file (s1 and s2 under the same UIDs) opened in its place:
// the menu's sessions are those of the file closed.
const Meanwhile kOpenAnotherFile = [](RowMenusOutlived& t) {
    t.app->Event_OpenDocument(FolderItem(t.otherFile(QStringLiteral("Other.bwd"), QStringLiteral("other"))));
    ASSERT_EQ(t.loadedPath(), FolderItem(t.dir->path() + QStringLiteral("/Other.bwd")).nativePath());
};

const MenuRow kMenuRows[] = {
    {"C2 the chosen category deleted", false, "Editing", deleteCategory("Editing", nullptr), "Design / Drafting",
     "Design / Review"},
    {"C2 the chosen category deleted, its sessions handed to Review", false, "Editing",
     deleteCategory("Editing", "Review"), "Design / Review", "Design / Review"},
    {"C3 a chosen session deleted", false, "Editing", kDeleteS2, "Design / Editing", "deleted"},
    {"C8 the chosen category renamed in letter case", false, "Editing",
     [](RowMenusOutlived& t) { t.category(QStringLiteral("Editing"))->SetName(QStringLiteral("EDITING")); },
     "Design / EDITING", "Design / EDITING"},
    {"D2 the chosen project deleted", true, "Target",
     [](RowMenusOutlived& t) { ASSERT_TRUE(t.app->ProjectKeeper->Delete(t.named(QStringLiteral("Target")))); },
     "Design / Drafting", "Design / Review"},
    {"D3 the chosen project merged into design", true, "Target",
     [](RowMenusOutlived& t) { t.merge("design", "Target"); }, "design / Drafting", "design / Review"},
    {"D6 the chosen project merged twice, into Between and then design", true, "Target",
     [](RowMenusOutlived& t) {
         t.addProject(QStringLiteral("Between"));
         t.merge("Between", "Target");
         t.merge("design", "Between");
     },
     "design / Drafting", "design / Review"},
    {"D8 a chosen session deleted", true, "Target", kDeleteS2, "Target / Drafting", "deleted"},
    {"D9 their own project merged into Web", true, "Target", [](RowMenusOutlived& t) { t.merge("Web", "Design"); },
     "Target / Drafting", "Target / Review"},
    {"D10 the chosen project renamed in letter case", true, "Target",
     [](RowMenusOutlived& t) {
         ASSERT_TRUE(t.app->ProjectKeeper->RenameProject(t.named(QStringLiteral("Target")), QStringLiteral("TARGET")));
     },
     "TARGET / Drafting", "TARGET / Review"},
    {"C10 another data file opened", false, "Editing", kOpenAnotherFile, "Design / Drafting", "Design / Review"},
    {"D11 another data file opened", true, "Target", kOpenAnotherFile, "Design / Drafting", "Design / Review"},
};

}  // namespace

// C2, C3, C8, C10, D2, D3, D6, D8, D9, D10, D11 (C7: each also before the
// menu opens): a record deleted, merged or renamed, or another file opened,
// between the click and the choice; the menu applies only live records of
// the file it was opened on, following a merge.
class RowMenuWhileRecordsGo : public RowMenusOutlived, public ::testing::WithParamInterface<std::tuple<MenuRow, When>> {};

TEST_P(RowMenuWhileRecordsGo, AppliesOnlyLiveRecords) {
    const MenuRow& r = std::get<0>(GetParam());
    const When when = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(selectS1AndS2());
    ASSERT_NO_FATAL_FAILURE(clickAndChoose(int(r.projectMenu ? cols().Project : cols().Category),
                                           QString::fromLatin1(r.entry), when, [&] { r.meanwhile(*this); }));
    EXPECT_FALSE(app->Freeze);
    // In the file loaded now, and in the first file read again.
    EXPECT_EQ(readBack(uid1), QString::fromLatin1(r.s1));
    EXPECT_EQ(readBack(uid2), QString::fromLatin1(r.s2));
    expectInTheFile(QString::fromLatin1(r.s1), QString::fromLatin1(r.s2));
}

INSTANTIATE_TEST_SUITE_P(Rows, RowMenuWhileRecordsGo,
                         ::testing::Combine(::testing::ValuesIn(kMenuRows),
                                            ::testing::Values(When::BeforeOpening, When::WhileOpen)));

// D7, C9: "New Project..." and "New Category..." of a row's menu open their
// dialog; what the user saves there reaches the chosen sessions that are
// still there, after the menu itself is long gone.
class RecordMadeFromTheMenu : public RowMenusOutlived,
                              public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(RecordMadeFromTheMenu, ReachesTheLiveSessions) {
    const auto& [projectMenu, deleteS2] = GetParam();
    ASSERT_NO_FATAL_FAILURE(selectS1AndS2());
    ASSERT_NO_FATAL_FAILURE(clickAndChoose(int(projectMenu ? cols().Project : cols().Category),
                                           projectMenu ? QStringLiteral("New Project...")
                                                       : QStringLiteral("New Category..."),
                                           When::WhileOpen, [] {}));
    deliver();
    if (projectMenu) {
        NewProjectDialog* dialog = newest<NewProjectDialog>();
        ASSERT_TRUE(dialog) << "no dialog opened";
        if (deleteS2)
            s2->Delete(false, nullptr, false, false);
        dialog->Name_f->setText(QStringLiteral("Fresh"));
        dialog->OK->click();
    } else {
        NewCategoryDialog* dialog = newest<NewCategoryDialog>();
        ASSERT_TRUE(dialog) << "no dialog opened";
        if (deleteS2)
            s2->Delete(false, nullptr, false, false);
        dialog->Name_f->setText(QStringLiteral("Fresh kind"));
        dialog->Rate_f->setText(QStringLiteral("45"));
        dialog->OK->click();
    }
    deliver();
    const QString s1Expected = projectMenu ? QStringLiteral("Fresh / Drafting") : QStringLiteral("Design / Fresh kind");
    const QString s2Expected = deleteS2      ? QStringLiteral("deleted")
                               : projectMenu ? QStringLiteral("Fresh / Review")
                                             : QStringLiteral("Design / Fresh kind");
    expectInTheFile(s1Expected, s2Expected);
}

INSTANTIATE_TEST_SUITE_P(ProjectOrCategoryWithOrWithoutADeletion, RecordMadeFromTheMenu,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()));

// A11, B8: notes typed for s1, in the editor over its notes cell (true) or
// in the list's notes field, while s1's project is merged once or twice,
// reach s1 wherever it now is.
class NotesTypedWhileMerged : public RowMenusOutlived, public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(NotesTypedWhileMerged, ReachTheSession) {
    const auto& [cellEditor, merges] = GetParam();
    ASSERT_TRUE(selectSessions(list, {s1}));
    deliver();
    QPlainTextEdit* typing = nullptr;
    if (cellEditor) {
        ASSERT_TRUE(list->EditComments(rowOf(list, s1), -1));
        ASSERT_TRUE(list->CommentEditingTextArea);
        typing = list->CommentEditingTextArea->taEdit();
    } else {
        ASSERT_TRUE(list->myComment);
        ASSERT_EQ(list->myComment->CurrentSession(), s1);
        list->myComment->setFocus();
        typing = list->myComment;
    }
    typing->moveCursor(QTextCursor::End);
    QTest::keyClicks(typing, QStringLiteral(" plus"));
    if (merges == 1) {
        merge("design", "Design");
    } else {
        addProject(QStringLiteral("Between"));
        merge("Between", "Design");
        merge("design", "Between");
    }
    deliver();
    if (cellEditor) {
        if (list->CommentEditingTextArea)
            list->CloseCommentEditing();
    } else {
        list->myComment->clearFocus();
        list->myComment->Close();
    }
    deliver();
    ASSERT_NO_FATAL_FAILURE(reopen());
    EXPECT_EQ(readBack(uid1), QStringLiteral("design / Drafting"));
    const auto again = app->SessionKeeper->GetSession(uid1);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Comment(), QStringLiteral("s1 plus"));
}

INSTANTIATE_TEST_SUITE_P(CellEditorOrFieldMergedOnceOrTwice, NotesTypedWhileMerged,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(1, 2)));

// C4, D5: 11, 12 and 22 sessions of Design (s1, s2 and 10-minute ones of
// Drafting) given Review from the category menu, or moved to Target from the
// project menu: the list the menu was opened on, another main window open
// meanwhile and one opened afterwards show the same subtotals, worked by
// hand (each rounded up to 15 minutes; given Review, at $60 an hour; moved,
// each keeps its category: Drafting $90, Review $60).
struct BatchRow {
    int count;
    bool projectMenu;
    const char* subtotal;  // the subtotal row of Design, or of Target
};
void PrintTo(const BatchRow& r, std::ostream* os) {
    *os << r.count << (r.projectMenu ? " sessions moved" : " sessions given Review");
}
class BatchFromTheMenu : public RowMenusOutlived, public ::testing::WithParamInterface<BatchRow> {};

TEST_P(BatchFromTheMenu, ShowsInEveryWindow) {
    const BatchRow& r = GetParam();
    std::vector<std::shared_ptr<Session>> chosen{s1, s2};
    for (int i = 0; i < r.count - 2; ++i)
        chosen.push_back(named(QStringLiteral("Design"))
                             ->AddSession(Date::fromLocalFields(2026, 3, 11, 8, i), 600,
                                          QStringLiteral("x") + QString::number(i), category(QStringLiteral("Drafting")),
                                          Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                          true, false));
    for (const auto& s : chosen)
        s->SetDoNotRound(false);
    deliver();
    SessionBox_o* before = openAnotherWindow();
    ASSERT_TRUE(selectSessions(list, chosen));
    deliver();
    ASSERT_EQ(list->SelectedRowCount(), r.count);
    ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
    ASSERT_NO_FATAL_FAILURE(clickAndChoose(int(r.projectMenu ? cols().Project : cols().Category),
                                           r.projectMenu ? QStringLiteral("Target") : QStringLiteral("Review"),
                                           When::WhileOpen, [] {}));
    EXPECT_FALSE(app->Freeze);
    deliver();
    const QString name = r.projectMenu ? QStringLiteral("Target") : QStringLiteral("Design");
    SessionBox_o* after = openAnotherWindow();
    for (SessionBox_o* box : {list, before, after}) {
        const int row = subtotalRow(box, name);
        ASSERT_GE(row, 0) << text(shown(box));
        EXPECT_EQ(lines(box)[row], QString::fromLatin1(r.subtotal)) << text(shown(box));
    }
    ASSERT_NO_FATAL_FAILURE(reopen());
    const int row = subtotalRow(list, name);
    ASSERT_GE(row, 0) << text(shown(list));
    EXPECT_EQ(lines(list)[row], QString::fromLatin1(r.subtotal));
}

// 50 min → 1:00, 20 min 30 s → 0:30, each 10 min → 0:15: at Review $60, $30
// and $15 each; moved, s1 $90, s2 $30 and $22.50 each.
INSTANTIATE_TEST_SUITE_P(Counts, BatchFromTheMenu,
                         ::testing::Values(BatchRow{11, false, "Design | 3:45 | $225.00"},
                                           BatchRow{12, false, "Design | 4:00 | $240.00"},
                                           BatchRow{22, false, "Design | 6:30 | $390.00"},
                                           BatchRow{12, true, "Target | 4:00 | $345.00"},
                                           BatchRow{22, true, "Target | 6:30 | $570.00"}));

// B7, B9: notes typed in a report window's notes field reach the data file
// when the program quits, or another file is opened, while the field still
// has them; a copy of the file opened in its place (the same UIDs) gets none
// of them.
class NotesFieldTypingAtTheFilesEnd : public RowMenusOutlived, public ::testing::WithParamInterface<bool> {};

TEST_P(NotesFieldTypingAtTheFilesEnd, ReachesTheFileItWasTypedIn) {
    const bool quit = GetParam();
    const QString other = otherFile(QStringLiteral("Other.bwd"), QStringLiteral("other"));
    QPointer<ReportWin> report = new ReportWin(false, false);
    report->show();
    deliver();
    auto* box = report->ControlAs<SessionBox_o>("SessionBox");
    auto* notes = report->ControlAs<CommentOldVersion1>("Comment_f");
    ASSERT_TRUE(box && notes);
    ASSERT_TRUE(selectSessions(box, {s1}));
    deliver();
    ASSERT_EQ(notes->CurrentSession(), s1);
    ASSERT_TRUE(notes->isVisible() && notes->isEnabled());
    notes->setFocus();
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral(" typed"));
    ASSERT_EQ(notes->toPlainText(), QStringLiteral("s1 typed"));
    if (quit) {
        EXPECT_FALSE(app->Event_CancelClose());
    } else {
        app->Event_OpenDocument(FolderItem(other));
        ASSERT_EQ(loadedPath(), FolderItem(other).nativePath());
        deliver();
        const auto copy = app->SessionKeeper->GetSession(uid1);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Comment(), QStringLiteral("s1"));
        ASSERT_TRUE(File::SaveFile());
    }
    deliver();
    delete report.data();
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    const auto back = app->SessionKeeper->GetSession(uid1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Comment(), QStringLiteral("s1 typed"));
    if (!quit) {
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(other));
        ASSERT_EQ(loadedPath(), FolderItem(other).nativePath());
        const auto copy = app->SessionKeeper->GetSession(uid1);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Comment(), QStringLiteral("s1"));
    }
}

INSTANTIATE_TEST_SUITE_P(QuitOrAnotherFile, NotesFieldTypingAtTheFilesEnd, ::testing::Bool());
