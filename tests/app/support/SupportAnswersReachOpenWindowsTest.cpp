// What a support window answers reaches the other windows that show the same
// thing while they are open: "Stop Checking" in the new-version window and the
// preferences window's update schedule, and a Window menu entry's caption as
// the user reads it.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/WindowMenu.h"
#include "app/menubar/MenuBar1.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MenuText.h"
#include "tests/support/WaitUntil.h"
#include "ui/main/MainWindow.h"
#include "windows/preferences/Pref_win.h"
#include "windows/support/NewVersionAvailable.h"
#include "windows/support/Open_Quit_win.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

namespace {

class SupportAnswersReachOpenWindows : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete Pref_win::Current();
        LifeCycleFixture::TearDown();
    }
    static QList<QRadioButton*> schedule(Pref_win* w) {
        return {w->RadioButton1, w->RadioButton2, w->RadioButton3, w->RadioButton4};
    }
};

// Case U6x (added): "Stop Checking" pressed while the preferences window is
// open shows "Never" there, and the preferences window closing does not put
// its older schedule back; a schedule the user picks afterwards wins.
TEST_F(SupportAnswersReachOpenWindows, StopCheckingStandsThroughAnOpenPreferencesWindow) {
    struct Row {
        const char* name;
        int pickedAfter;  // radio the user clicks in the preferences window afterwards, -1 none
        int64_t kept;     // the schedule after the window closed and the next start
    };
    const Row rows[] = {
        {"stop checking, then the preferences window closes", -1, 0},
        {"stop checking, then daily picked in the preferences window", 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        app->Prefs->CheckUpdatesMode = 2;
        Pref_win* prefs = Pref_win::Instance();
        prefs->show();
        ASSERT_TRUE(prefs->RadioButton3->isChecked()) << "weekly shown";

        auto* answer = new NewVersionAvailable(QStringLiteral("Faster reports"), QStringLiteral("9.9.9"));
        answer->show();
        answer->pbStopChecking->click();
        EXPECT_EQ(app->Prefs->CheckUpdatesMode.load(), 0);
        EXPECT_TRUE(waitUntil([&] { return prefs->RadioButton1->isChecked(); }, 3000))
            << "the preferences window still shows the automatic check on";
        if (r.pickedAfter >= 0)
            schedule(prefs)[r.pickedAfter]->click();

        prefs->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(app->Prefs->CheckUpdatesMode.load(), r.kept);
        ASSERT_TRUE(app->Prefs->Write());
        startAgain();
        EXPECT_EQ(app->Prefs->CheckUpdatesMode.load(), r.kept) << "as the next start reads it";
        delete Pref_win::Current();
    }
}

// Case W1x (added): a window whose title holds "&" (a project "R&D") has an
// entry that shows "R&D", and choosing it logs that caption as shown.
TEST_F(SupportAnswersReachOpenWindows, AWindowEntryShowsAndLogsItsTitleAsWritten) {
    MenuBar1* bar = MenuBar1::OfApp(app.get());
    ASSERT_NE(bar, nullptr);
    std::shared_ptr<Project> web = loadNewFile();
    for (QWidget* w : app->WindowList())
        if (w != static_cast<QWidget*>(app->NoFileWindow.get()))
            delete w;
    for (const QString& name : {QStringLiteral("R&D"), QStringLiteral("Tom && Jerry"), QStringLiteral("&Co")}) {
        SCOPED_TRACE(name.toStdString());
        web->SetName(name);
        auto window = std::make_unique<MainWindow>(web);
        window->StartTiming(web);
        const QString title = window->GetTitle();
        ASSERT_TRUE(title.contains(name)) << title.toStdString();
        bar->EnableMenuItems();
        QList<WindowMenu*> items;
        for (QAction* a : bar->MenuNamed(QStringLiteral("theWindowMenu"))->actions())
            if (auto* e = qobject_cast<WindowMenu*>(a))
                items << e;
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(shownText(items[0]), title);
        LogCapture log;
        items[0]->trigger();
        EXPECT_TRUE(log.msgs().contains(title + QStringLiteral(" window menu selected"))) << log.msgs().join('|').toStdString();
        window->StartStop();
        window.reset();
        bar->EnableMenuItems();
    }
}

}  // namespace
