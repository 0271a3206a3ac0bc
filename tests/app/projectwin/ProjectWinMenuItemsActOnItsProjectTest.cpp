// The items of the menu bar that the version-1 project window captions and
// enables for its project act on that project and its list, not on another
// window's or the application's: Edit <project>..., Export For
// Spreadsheets..., New Project... (the new project becomes the window's) and
// New Window.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/WaitUntil.h"

#include "app/menubar/MenuBar1.h"
#include "model/project/Project.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/session/Session.h"
#include "reports/export/ExportReport.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/main/MainWindow.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "windows/projects/NewProjectDialog.h"
#include "windows/projectwin/ProjectWin.h"
#include "windows/support/Open_Quit_win.h"

#include <QApplication>
#include <QTest>

namespace {

class ProjectWinMenuItemsActOnItsProject : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        bar = MenuBar1::OfApp(&*app);
        ASSERT_NE(bar, nullptr);
        web = loadNewFile();
        app->Prefs->SetDefaultProject(web);
        design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(design, true, false);
    }
    void TearDown() override {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!qobject_cast<QMenu*>(w) && w != static_cast<QWidget*>(app->NoFileWindow.get()))
                windows << w;
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        LifeCycleFixture::TearDown();
    }
    template <class W>
    static std::vector<W*> windowsOf() {
        std::vector<W*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* x = qobject_cast<W*>(w); x && x->isVisible())
                out.push_back(x);
        return out;
    }
    // The version-1 window on Design in front, with a main window on the
    // default project behind it, as the user has them.
    ProjectWin* frontWindowOnDesign() {
        auto* main = new MainWindow(web);
        main->show();
        auto* w = new ProjectWin(design);
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        bar->EnableMenuItems();
        return w;
    }
    bool choose(const char* item, ProjectWin* w) {
        return MenuBar1::Route(QLatin1String(item), -1, w, w);
    }

    MenuBar1* bar = nullptr;
    std::shared_ptr<Project> web;
    std::shared_ptr<Project> design;
};

TEST_F(ProjectWinMenuItemsActOnItsProject, EditProjectOpensTheWindowsProject) {
    ProjectWin* w = frontWindowOnDesign();
    QAction* edit = bar->Lookup(QStringLiteral("EditEditCurrentProject"));
    EXPECT_EQ(edit->text(), QStringLiteral("&Edit Design..."));
    EXPECT_TRUE(edit->isEnabled()) << "the item the window captions can be chosen";
    EXPECT_TRUE(choose("EditEditCurrentProject", w));
    const auto dialogs = windowsOf<NewProjectDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->theProject, design);
}

TEST_F(ProjectWinMenuItemsActOnItsProject, ExportIsOverTheWindowsList) {
    ProjectWin* w = frontWindowOnDesign();
    EXPECT_TRUE(bar->Lookup(QStringLiteral("FileExportReport"))->isEnabled());
    EXPECT_TRUE(choose("FileExportReport", w));
    const auto exports = windowsOf<ExportReport>();
    ASSERT_EQ(exports.size(), 1u) << "no export window opened";
    EXPECT_EQ(exports[0]->MySessionBox.data(), w->SessionBox());
}

TEST_F(ProjectWinMenuItemsActOnItsProject, ANewProjectBecomesTheWindowsProject) {
    ProjectWin* w = frontWindowOnDesign();
    EXPECT_TRUE(choose("FileNewProject", w));
    const auto dialogs = windowsOf<NewProjectDialog>();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->LiveCreator(), static_cast<ProjectMenuResponder*>(w));
    dialogs[0]->Name_f->setText(QStringLiteral("Launch"));
    EXPECT_TRUE(dialogs[0]->CreateOrModifyProject());
    QCoreApplication::processEvents();
    ASSERT_NE(w->CurrentProject, nullptr);
    EXPECT_EQ(w->CurrentProject->GetName(), QStringLiteral("Launch"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Launch "));
}

// The captions show the name as stored: an "&" stays an "&" (not the next
// letter's key mark), a cut name never ends in half a character, and a tab
// in the name does not split the item into a label and a shortcut.
TEST_F(ProjectWinMenuItemsActOnItsProject, CaptionsShowTheNameAsStored) {
    ProjectWin* w = frontWindowOnDesign();
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        QString name;
        QString edit;   // as the item shows it, the key mark dropped
        QString start;
    } rows[] = {
        {QStringLiteral("R&D"), QStringLiteral("Edit R&D..."), QStringLiteral("Start R&D        space")},
        {QStringLiteral("ABCDEFGHIJKLMNOP") + emoji + QStringLiteral("XYZ"),
         QStringLiteral("Edit ABCDEFGHIJKLMNOP") + emoji + QStringLiteral("XYZ..."),
         QStringLiteral("Start ABCDEFGHIJKLMNOP") + emoji + QStringLiteral("XYZ        space")},
        {QStringLiteral("ABCDEFGHIJKLMNOP") + emoji + QStringLiteral("WXYZ"),
         QStringLiteral("Edit ABCDEFGHIJKLMNOP") + emoji + QStringLiteral("..."),
         QStringLiteral("Start ABCDEFGHIJKLMNOP") + emoji + QStringLiteral("...        space")},
        // A tab in a caption starts the item's shortcut column: the name
        // would show cut there, its rest set apart at the menu's right.
        {QStringLiteral("Q4\tplan"), QStringLiteral("Edit Q4 plan..."), QStringLiteral("Start Q4 plan        space")},
    };
    // What a menu shows as an item's label: "&&" is one "&", a lone "&"
    // marks the next letter and is not shown, and a tab ends the label
    // (what follows is drawn as the shortcut).
    auto shown = [](const QString& text) {
        QString out;
        for (qsizetype i = 0; i < text.size() && text[i] != QLatin1Char('\t'); ++i) {
            if (text[i] == QLatin1Char('&') && i + 1 < text.size())
                ++i;
            out += text[i];
        }
        return out;
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        design->SetName(row.name);
        w->EnableMenuItems();
        EXPECT_EQ(shown(bar->Lookup(QStringLiteral("EditEditCurrentProject"))->text()), row.edit);
        EXPECT_EQ(shown(bar->Lookup(QStringLiteral("EditStartPause"))->text()), row.start);
    }
}

}  // namespace

// Export For Spreadsheets chosen while the selected session's notes are still
// being typed under the list: the export window, in front once it opens,
// writes the notes the user sees.
TEST_F(ProjectWinMenuItemsActOnItsProject, AnExportChosenWhileTypingWritesTheTypedNotes) {
    const auto session = design->AddSession(Date::now(), 1800, QStringLiteral("old notes"), nullptr, Currency(),
                                            Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    ASSERT_TRUE(session);
    ProjectWin* w = frontWindowOnDesign();
    SessionBox_o* list = w->SessionBox();
    QCoreApplication::processEvents();
    int at = -1;
    for (int r = 0; r < list->ListCount() && at < 0; ++r)
        if (list->GetSession(r) == session)
            at = r;
    ASSERT_GE(at, 0);
    list->SelectRow(at, true);
    CommentOldVersion1* notes = w->Comment_f();
    ASSERT_TRUE(notes->isEnabled());
    notes->setFocus();
    notes->selectAll();
    QTest::keyClicks(notes, QStringLiteral("typed notes for the client"));

    EXPECT_TRUE(choose("FileExportReport", w));
    const auto exports = windowsOf<ExportReport>();
    ASSERT_EQ(exports.size(), 1u);
    QApplication::setActiveWindow(exports[0]);
    QCoreApplication::processEvents();
    const QString data = exports[0]->GetData();
    EXPECT_TRUE(data.contains(QStringLiteral("typed notes for the client"))) << data.toStdString();
    EXPECT_FALSE(data.contains(QStringLiteral("old notes"))) << data.toStdString();
}
