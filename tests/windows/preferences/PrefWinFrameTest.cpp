/*
 * Drives the preferences window as a whole: switching pages, opening on the remembered page,
 * closing, and loading afresh. app->Prefs outlives a window, so the tables set the stored values
 * they depend on before open() and read them back after acting. PressButton() is the route to a
 * page and sets the height, title, panel, toolbar button and remembered name together. Closing
 * writes the preferences file before it asks for a refresh, and a closed window is replaced, not
 * reused.
 */
#include "tests/windows/preferences/PrefWinFixture.h"

#include "tests/support/QtPrinters.h"
#include "windows/preferences/Toolbar1.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PrefWinFrame : public PrefWinFixture {
protected:
    QString prefsPath() const {
        return app->Prefs->GetPrefFolder().child(Preferences_o::GetPrefFileName()).nativePath();
    }
    int separatorTop(Pref_win* w) const { return w->BottomSeperator->y(); }
    int okTop(Pref_win* w) const { return w->OKBut->y(); }
};

// Each toolbar name in another letter case, an empty name, an unknown one and
// one stored by another version, from the Rounding page.
TEST_F(PrefWinFrame, PressButtonTable) {
    struct Row {
        const char* name;
        int height;
        const char* title;
        int panel;
        const char* stored;  // WinPrefsCurrentPrefPane and the pushed button afterwards
        int separator, ok;
        bool warned;
    };
    // The separator lies 59 above the bottom and OK 40 above it: 673 gives 614 and 633, 268 gives
    // 209 and 228. An empty name falls back to the remembered page, here Rounding, with no
    // warning. An unknown name also lands on Rounding, but takes the height 609 and logs the
    // warning.
    const Row rows[] = {
        {"TBGENERAL", 673, "General", 0, "tbGeneral", 614, 633, false},
        {"tbrounding", 493, "Rounding", 1, "tbRounding", 434, 453, false},
        {"tbBACKUPS", 613, "Backups", 2, "tbBackups", 554, 573, false},
        {"TbMenuBar", 468, "Tray", 4, "tbMenuBar", 409, 428, false},
        {"tbupdate", 268, "Update", 5, "tbUpdate", 209, 228, false},
        {"TBSYNC", 613, "Sync", Pref_win::kNoSyncPage, "tbSync", 554, 573, false},
        {"tbNotifications", 398, "Notifications", 10, "tbNotifications", 339, 358, false},
        {"", 493, "Rounding", 1, "tbRounding", 434, 453, false},
        {"tbNothing", 609, "Rounding", 1, "tbRounding", 550, 569, true},
        {"tbGraphColors", 609, "Rounding", 1, "tbRounding", 550, 569, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set again for each row because a switch stores its own page name, and the empty and
        // unknown rows depend on Rounding being the remembered one.
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbRounding");
        Pref_win* w = open();
        // Started after open() so that messages from opening the window don't count as the
        // switch's warning.
        LogCapture log;
        w->PressButton(QString::fromLatin1(row.name), true);
        EXPECT_EQ(w->ContentHeight(), row.height);
        EXPECT_EQ(w->Content->height(), row.height);
        EXPECT_EQ(w->width(), Pref_win::kWidth);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(row.title));
        EXPECT_EQ(w->Page(), row.panel);
        EXPECT_EQ(app->Prefs->WinPrefsCurrentPrefPane, QString::fromLatin1(row.stored));
        EXPECT_EQ(w->PrefToolbar->PushedName(), QString::fromLatin1(row.stored));
        EXPECT_EQ(separatorTop(w), row.separator);
        EXPECT_EQ(okTop(w), row.ok);
        // isHidden() tells whether the widget itself was hidden, so the answer doesn't depend on
        // its parents being on screen, as isVisible() would.
        EXPECT_FALSE(w->OKBut->isHidden());
        EXPECT_FALSE(w->TabPanel1->isHidden());
        EXPECT_FALSE(w->BottomSeperator->isHidden());
        EXPECT_EQ(log.debugLog().join('\n').contains(QStringLiteral("Wrong tab panel selected.")), row.warned);
        delete w;
    }
}

// A failing switch leaves the panel, the separator and OK hidden until the
// next switch succeeds.
TEST_F(PrefWinFrame, ErrorMidSwitchHidesThePanelUntilTheNextSwitch) {
    Pref_win* w = open();
    ASSERT_EQ(w->Page(), 0);
    LogCapture log;
    // The hook throws from inside PressButton(). Nothing here catches it, so the test also needs
    // PressButton() to handle the exception itself and log its own name. The page and the stored
    // name keep their earlier values.
    w->PressButtonFault = [] { throw NilObjectException(QStringLiteral("injected")); };
    w->PressButton(QStringLiteral("tbBackups"), true);
    EXPECT_TRUE(w->OKBut->isHidden());
    EXPECT_TRUE(w->TabPanel1->isHidden());
    EXPECT_TRUE(w->BottomSeperator->isHidden());
    EXPECT_EQ(w->Page(), 0);
    EXPECT_EQ(app->Prefs->WinPrefsCurrentPrefPane, QStringLiteral("tbGeneral"));
    EXPECT_TRUE(log.debugLog().join('\n').contains(QStringLiteral("Pref_win.PressButton")));

    // With the hook cleared the same request goes through to panel 2, so the failure left nothing
    // behind that blocks a later switch.
    w->PressButtonFault = nullptr;
    w->PressButton(QStringLiteral("tbBackups"), true);
    EXPECT_FALSE(w->OKBut->isHidden());
    EXPECT_FALSE(w->TabPanel1->isHidden());
    EXPECT_EQ(w->Page(), 2);
}

// The General page shows the name field, or "Change..." under cloud sync.
TEST_F(PrefWinFrame, GeneralPageNameControlsFollowCloudSync) {
    for (bool cloud : {false, true}) {
        SCOPED_TRACE(cloud);
        app->Prefs->WinPrefSyncCloud = cloud;
        Pref_win* w = open();
        // Going to Rounding and back brings up the General page through a real switch, not just as
        // the page the window opened on.
        w->PressButton(QStringLiteral("tbRounding"), true);
        w->PressButton(QStringLiteral("tbGeneral"), true);
        EXPECT_EQ(w->NameField->isHidden(), cloud);
        EXPECT_EQ(w->pbChangeName->isHidden(), !cloud);
        EXPECT_EQ(w->NameField->isEnabled(), !cloud);
        EXPECT_TRUE(w->InitalsField->isEnabled());
        delete w;
    }
}

// What a new window makes of the remembered name. With an empty name it keeps kHeight and its own
// title; with an unknown one it takes the height 609 but still its own title. In both cases panel
// 0 shows with tbGeneral pushed.
TEST_F(PrefWinFrame, OpeningTable) {
    struct Row {
        const char* name;
        QString remembered;
        int height;
        const char* title;
        int panel;
        const char* pushed;
    };
    // The second row reads the name from a fresh Preferences_o, so the class's own default has to
    // lead to the General page.
    const Row rows[] = {
        {"remembered page", QStringLiteral("tbBackups"), 613, "Backups", 2, "tbBackups"},
        {"no key: the default", Preferences_o().WinPrefsCurrentPrefPane, 673, "General", 0, "tbGeneral"},
        {"empty", QString(), Pref_win::kHeight, "Bellwick Preferences", 0, "tbGeneral"},
        {"another version's page", QStringLiteral("tbGraphs"), 609, "Bellwick Preferences", 0, "tbGeneral"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->WinPrefsCurrentPrefPane = row.remembered;
        Pref_win* w = open();
        EXPECT_EQ(w->ContentHeight(), row.height);
        EXPECT_EQ(w->width(), Pref_win::kWidth);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(row.title));
        EXPECT_EQ(w->Page(), row.panel);
        EXPECT_EQ(w->PrefToolbar->PushedName(), QString::fromLatin1(row.pushed));
        // focusWidget() gives the child that would get the focus, so this holds even when the
        // window isn't active.
        EXPECT_EQ(w->focusWidget(), w->OKBut);
        EXPECT_TRUE(w->OKtoChangeRounding);
        EXPECT_FALSE(w->NameEdited);
        EXPECT_FALSE(w->SyncableSettingsChanged);
        EXPECT_EQ(w->TabPanel1->geometry(), QRect(20, 20, 512, 596));
        delete w;
    }
}

// Opening and closing at once writes the preferences file and nothing else.
TEST_F(PrefWinFrame, OpenAndCloseAtOnce) {
    auto member = me();
    ASSERT_TRUE(member);
    // Removed first so that finding it afterwards proves that close() wrote it.
    QFile::remove(prefsPath());
    clearRecorders();
    int refreshes = 0;
    QObject::connect(app.get(), &App::allWindowsUpdateRequested, [&] { ++refreshes; });
    QPointer<Pref_win> w = open();
    w->close();
    EXPECT_TRUE(QFile::exists(prefsPath()));
    EXPECT_EQ(member->FullName, QStringLiteral("Ann Smith"));
    EXPECT_EQ(member->Initials(), QStringLiteral("AS"));
    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_EQ(refreshes, 0);
    flush();
    EXPECT_FALSE(recorded.posted.contains(member->GetUID()));
}

// OK, the "Close" command and the close box close alike: the timer stops, a
// name edit renames, and the windows are refreshed once, after the file.
TEST_F(PrefWinFrame, ClosingTable) {
    enum class How { OK, CloseItem, CloseBox };
    struct Row {
        const char* name;
        How how;
        bool editName;
        bool roundingChange;
        int refreshes;
    };
    // A name edit or a rounding change asks for one refresh at closing, and both together still
    // for one. With nothing edited there is none, although the file is written all the same.
    const Row rows[] = {
        {"OK, nothing edited", How::OK, false, false, 0},
        {"Close item, nothing edited", How::CloseItem, false, false, 0},
        {"close box, nothing edited", How::CloseBox, false, false, 0},
        {"OK, name edited", How::OK, true, false, 1},
        {"Close item, name edited", How::CloseItem, true, false, 1},
        {"close box, name edited", How::CloseBox, true, false, 1},
        {"OK, rounding changed", How::OK, false, true, 1},
        {"close box, name and rounding", How::CloseBox, true, true, 1},
    };
    auto member = me();
    ASSERT_TRUE(member);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        app->Prefs->WinPrefsCurrentPrefPane = QStringLiteral("tbGeneral");
        // An earlier row may have renamed the member to Bea Jones, so the member and the stored
        // name and initials go back to one starting point.
        member->Rename(QStringLiteral("Ann Smith"), QStringLiteral("AS"), true);
        app->Prefs->UserName = QStringLiteral("Ann Smith");
        app->Prefs->UserInitials = QStringLiteral("AS");
        QFile::remove(prefsPath());
        QPointer<Pref_win> w = open();
        if (row.editName) {
            w->NameField->clear();
            QTest::keyClicks(w->NameField, QStringLiteral("Bea Jones"));
        }
        if (row.roundingChange)
            w->DontRadio->click();  // stays asked-for until the window closes
        // Starts true and turns false at a refresh that comes while the file is missing. A row
        // without a refresh passes it.
        bool fileFirst = true;
        int refreshes = 0;
        // Connected after the edits, so the count holds just the refreshes that closing asks for.
        auto c = QObject::connect(app.get(), &App::allWindowsUpdateRequested, [&] {
            ++refreshes;
            fileFirst = fileFirst && QFile::exists(prefsPath());
        });
        switch (row.how) {
        case How::OK:
            w->OKBut->click();
            break;
        case How::CloseItem: {
            QAction* item = w->findChild<QAction*>(QStringLiteral("Close"));
            ASSERT_NE(item, nullptr);
            item->trigger();
            break;
        }
        case How::CloseBox:
            w->close();
            break;
        }
        // The lambda refers to locals of this round, so the connection has to end before they go
        // out of scope.
        QObject::disconnect(c);
        // The window must still exist right after closing, since the checks below read its
        // members; the QPointer would be null had it been deleted.
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->WindowHasBeenClosed);
        EXPECT_FALSE(w->UpdateLastSynced->isActive());
        EXPECT_TRUE(QFile::exists(prefsPath()));
        EXPECT_EQ(refreshes, row.refreshes);
        EXPECT_TRUE(fileFirst);
        EXPECT_EQ(member->FullName, row.editName ? QStringLiteral("Bea Jones") : QStringLiteral("Ann Smith"));
        EXPECT_EQ(member->Initials(), row.editName ? QStringLiteral("BJ") : QStringLiteral("AS"));
        EXPECT_TRUE(dialogs.asked.isEmpty());
        // The next request makes a new window.
        Pref_win* next = Pref_win::Instance();
        EXPECT_NE(next, w.data());
        delete next;
        delete w.data();
    }
}

// Pictures of the General and Rounding pages for looking at
// (BELLWICK_GRAB_DIR names the folder).
TEST_F(PrefWinFrame, GrabGeneralAndRounding) {
    app->Prefs->SetDefaultProject(website);
    Pref_win* w = open();
    // Empty when the variable isn't set; then the sizes are checked and no picture is written.
    const QString dir = qEnvironmentVariable("BELLWICK_GRAB_DIR");
    for (const char* page : {"tbGeneral", "tbRounding"}) {
        w->PressButton(QString::fromLatin1(page), true);
        if (qstrcmp(page, "tbRounding") == 0)
            w->UpRadio->click();  // the note shows after a change
        QCoreApplication::processEvents();
        const QImage image = w->grab().toImage();
        EXPECT_EQ(image.width(), Pref_win::kWidth);
        EXPECT_EQ(image.height(), w->height());
        if (!dir.isEmpty())
            image.save(QDir(dir).filePath(QString::fromLatin1(page) + QStringLiteral(".png")));
    }
}

}  // namespace

namespace {

// 39r10-B6: after the window has closed, settings changed elsewhere (a cloud
// row's rounding, a file read) are what the next window shows: it is a new
// window that loads every control afresh, not the old one shown again.
TEST_F(PrefWinFrame, TheNextWindowLoadsWhatChangedAfterTheClose) {
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->Prefs->RoundIncr = 6;
    app->Prefs->BackupNumberToKeep = 20;
    // The setting counts ticks and the field shows minutes, 3600 ticks to each: 18000 is 5 minutes
    // and the later 9000 is 2.5.
    app->Prefs->WarnIdleTicks = 18000;
    QPointer<Pref_win> first = openOn("tbGeneral");
    ASSERT_EQ(first->EditField2->text().toStdString(), "$");
    first->close();
    // A deferred deletion waits for the event loop, which doesn't run here, so the event is sent
    // by hand. Without it the QPointer would still point to the closed window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "the closed window is let go";

    // Changed while no preferences window is left, so the new values can reach the controls just
    // by being loaded.
    app->Prefs->MoneySymbol = QStringLiteral("\u00A3");
    app->Prefs->RoundIncr = 10;
    app->Prefs->BackupNumberToKeep = 35;
    app->Prefs->WarnIdleTicks = 9000;
    Pref_win* next = open();
    EXPECT_NE(next, first.data());
    EXPECT_EQ(next->EditField2->text(), QStringLiteral("\u00A3"));
    EXPECT_EQ(next->Increment_f->text().toStdString(), "10");
    EXPECT_EQ(next->tfNumberBackupsToKeep->text().toStdString(), "35");
    EXPECT_EQ(next->tfIdleMinutes->text().toStdString(), "2.5");
}

}  // namespace
