// The Window menu's entries stand for their windows, not for their titles:
// two windows of one title each keep their own entry, and an entry whose
// window went before the menu was brought up to date does nothing.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/WindowMenu.h"
#include "app/menubar/MenuBar1.h"
#include "ui/main/MainWindow.h"
#include "app/VersionCheckerWin.h"
#include "windows/support/BugReporter.h"
#include "windows/support/NewVersionAvailable.h"
#include "windows/support/Open_Quit_win.h"
#include "windows/support/RemindWin.h"
#include "windows/support/TipsWizard.h"

#include <QMenu>
#include <QPointer>

namespace {

class WindowEntries : public LifeCycleFixture {
protected:
    void SetUp() override {
        LifeCycleFixture::SetUp();
        bar = MenuBar1::OfApp(app.get());
        ASSERT_NE(bar, nullptr);
        web = loadNewFile();
        for (QWidget* w : app->WindowList())
            if (w != static_cast<QWidget*>(app->NoFileWindow.get()))
                delete w;
    }
    QList<WindowMenu*> entries() {
        QList<WindowMenu*> list;
        for (QAction* a : bar->MenuNamed("theWindowMenu")->actions())
            if (auto* e = qobject_cast<WindowMenu*>(a))
                list << e;
        return list;
    }
    MenuBar1* bar = nullptr;
    std::shared_ptr<Project> web;
};

// W1, W3.
TEST_F(WindowEntries, EachEntryBringsItsOwnWindowAndAGoneOneNothing) {
    auto first = std::make_unique<MainWindow>(web);
    auto second = std::make_unique<MainWindow>(web);
    ASSERT_EQ(first->GetTitle(), second->GetTitle()) << "two windows of one title";
    bar->EnableMenuItems();
    QList<WindowMenu*> items = entries();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), items[1]->text());

    // Each entry shows its own window and leaves the other hidden.
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        first->hide();
        second->hide();
        items[i]->trigger();
        QWidget* chosen = items[i]->Window();
        ASSERT_TRUE(chosen == first.get() || chosen == second.get());
        QWidget* other = chosen == first.get() ? second.get() : first.get();
        EXPECT_TRUE(chosen->isVisible());
        EXPECT_FALSE(other->isVisible());
    }
    EXPECT_NE(items[0]->Window(), items[1]->Window());

    // The first window goes while the menu still holds its entry.
    QPointer<WindowMenu> held = items[0]->Window() == first.get() ? items[0] : items[1];
    second->hide();
    first.reset();
    ASSERT_FALSE(held.isNull());
    held->trigger();
    EXPECT_FALSE(second->isVisible()) << "the entry of a window gone shows no other window";
    bar->EnableMenuItems();
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(entries().first()->Window(), second.get());
}

// W3: the support windows, shown or hidden, never get an entry of their
// own; the one document window among them keeps its entry, which still
// brings it forward.
TEST_F(WindowEntries, SupportWindowsGetNoEntry) {
    auto main = std::make_unique<MainWindow>(web);
    main->setWindowTitle(QStringLiteral("Design"));
    auto remind = std::make_unique<RemindWin>();
    remind->setWindowTitle(QStringLiteral("Design"));
    remind->show();
    auto waiting = std::make_unique<RemindWin>();
    waiting->show();
    waiting->hide();
    auto notice = std::make_unique<NewVersionAvailable>(QStringLiteral("Faster"), QStringLiteral("9.9.9"));
    notice->show();
    BugReporter::ShowOnStartup(QStringLiteral("offer"));
    QPointer<BugReporter> offer = BugReporter::Shared();
    ASSERT_TRUE(app->HelpTipsWizard_Action());
    bar->EnableMenuItems();
    const QList<WindowMenu*> items = entries();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->Window(), main.get());
    main->hide();
    items.first()->trigger();
    EXPECT_TRUE(main->isVisible());
    delete offer.data();
    delete TipsWizard::current();
}

}  // namespace
