// The QuickStart menu's entries with the shell behind them: the menu asks the
// shell to time the project, and the shell times it in a main window.
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"
#include "tests/app/WithShell.h"

#include "integrations/globalmenus/QuickStartMenuItem.h"
#include "ui/main/MainWindow.h"

#include <QApplication>

class QuickStartThroughTheShell : public WithShell<GlobalMenuFixture> {
protected:
    void TearDown() override {
        QList<QPointer<QWidget>> mains;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(w))
                mains << w;
        for (const QPointer<QWidget>& w : mains)
            delete w.data();
        GlobalMenuFixture::TearDown();
    }
};

TEST_F(QuickStartThroughTheShell, AFormerFavouriteStillStarts) {
    auto design = project(QStringLiteral("Design"), true);
    QuickStartMenuItem::UpdateQuickStartMenu();
    QAction* entry = quickStart.actions().at(4);
    design->SetMenuFavorite(false);
    EXPECT_FALSE(QuickStartMenuItem::Action(entry));
    ASSERT_FALSE(design->SessionsTiming.empty()) << "quick-started through a main window";
    EXPECT_TRUE(design->SessionsTiming.front()->IsTiming());
}

// The entry of a favourite deleted since the menu was built times nothing:
// the time would go where no status, report or save shows it.
TEST_F(QuickStartThroughTheShell, ADeletedFavouritesEntryStartsNothing) {
    auto design = project(QStringLiteral("Design"), true);
    QuickStartMenuItem::UpdateQuickStartMenu();
    QAction* entry = quickStart.actions().at(4);
    app->ProjectKeeper->Delete(design, std::nullopt, true, nullptr);
    QuickStartMenuItem::Action(entry);
    EXPECT_TRUE(design->SessionsTiming.empty());
    EXPECT_TRUE(design->GetAllSessions().empty());
}
