// The project chooser: its rows, a choice, a cancelled new project, and the
// ways it closes.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/WindowMakers.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/MainWindow.h"
#include "windows/support/NothingOpen.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>

namespace {

// Puts a NothingOpen window on screen, works it through its popup rows and reads the outcome from
// the application's widgets: how many main windows are visible, and whether the chooser's QPointer
// has gone null. A row is found by its text in the flattened list, and that index goes straight to
// Choose. Tests that expect the chooser to vanish wait for it, since it may outlive the call that
// closes it. TearDown removes leftover windows and the dialog maker before the base fixture ends.
class ProjectChooser : public LifeCycleFixture {
protected:
    void TearDown() override {
        QList<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<NothingOpen*>(w) || qobject_cast<MainWindow*>(w))
                windows << w;
        // The windows are gathered first and deleted through QPointer, because a deletion changes
        // the list of top-level widgets and could take another gathered window with it; deleting a
        // null pointer does nothing.
        for (const auto& w : windows)
            delete w.data();
        // The maker registered by the cancelled-dialog test captures a local variable by
        // reference, so it must not stay registered after that test.
        WindowMakers::Unregister(WindowMakers::kNewProjectDialog);
        LifeCycleFixture::TearDown();
    }
    static int mainWindows() {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += qobject_cast<MainWindow*>(w) != nullptr && w->isVisible();
        return n;
    }
    static QStringList rows(QComboBox* popup) {
        QStringList list;
        // Each item gives one entry, separators included, so a position in this list is also the
        // popup's row number.
        for (int i = 0; i < popup->count(); ++i)
            list << (popup->itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator" ? "-" : popup->itemText(i));
        return list;
    }
    std::shared_ptr<Project> add(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        return p;
    }
};

TEST_F(ProjectChooser, AnEmptyStoreOffersOnlyTheCommands) {
    app->ProjectKeeper->EraseAll();
    auto* w = new NothingOpen;
    w->show();
    EXPECT_EQ(rows(w->PopupMenu1), (QStringList{"-", "New Project...", "Edit Menu..."}));
    EXPECT_EQ(w->windowTitle(), "Bellwick");
    EXPECT_EQ(w->size(), QSize(498, 64));
    EXPECT_EQ(w->Label1->text(), "Select a Project:");
}

TEST_F(ProjectChooser, ChoosingAProjectOpensAMainWindowAndClosesTheChooser) {
    add("Design");
    add("Support");
    QPointer<NothingOpen> w = new NothingOpen;
    w->show();
    const QStringList list = rows(w->PopupMenu1);
    EXPECT_TRUE(list.contains("Design") && list.contains("Support"));
    EXPECT_EQ(list.mid(list.size() - 3), (QStringList{"-", "New Project...", "Edit Menu..."}));
    // A project added meanwhile shows up: the popup follows the store.
    File::FileLoaded = true;
    add("Garden");
    app->ProjectKeeper->Update();
    EXPECT_TRUE(waitUntil([&] { return rows(w->PopupMenu1).contains("Garden"); }, 5000));
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(w->grab().save(folder + "/project-chooser.png"));

    // While DontDoAnything is set a choice does nothing.
    w->DontDoAnything = true;
    w->Choose(rows(w->PopupMenu1).indexOf("Support"));
    EXPECT_EQ(mainWindows(), 0);
    EXPECT_TRUE(w->isVisible());
    w->DontDoAnything = false;

    // The main window is counted right after the call, so it must open within Choose.
    w->Choose(rows(w->PopupMenu1).indexOf("Support"));
    EXPECT_EQ(mainWindows(), 1);
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
}

TEST_F(ProjectChooser, ACancelledNewProjectKeepsTheChooserAndCmdWOpensNothing) {
    add("Design");
    bool asked = false;
    WindowMakers::Register(WindowMakers::kNewProjectDialog, [&](const WindowMakers::Request& request) -> QWidget* {
        asked = request.responder != nullptr;
        auto* dialog = new QDialog;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The zero timer rejects the dialog once an event loop runs, so it cancels itself with
        // nobody there to click.
        QTimer::singleShot(0, dialog, &QDialog::reject);
        return dialog;
    });
    QPointer<NothingOpen> w = new NothingOpen;
    w->show();
    const int before = w->PopupMenu1->currentIndex();
    const int row = rows(w->PopupMenu1).indexOf("New Project...");
    // The popup is moved to the command first, as a click would do; otherwise the later comparison
    // with the earlier index would prove nothing.
    w->PopupMenu1->setCurrentIndex(row);
    w->Choose(row);
    EXPECT_TRUE(asked) << "the dialog answers to the chooser";
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->PopupMenu1->currentIndex(), before);
    EXPECT_EQ(mainWindows(), 0);

    EXPECT_FALSE(w->Close_Action());
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
    EXPECT_EQ(mainWindows(), 0);
}

}  // namespace
