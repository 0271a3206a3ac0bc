/*
 * Checks the QuickStart menu and the faces of the tray icon against a tray held in memory. The
 * tests create projects and sessions through the fixture, have the menus built, and compare them
 * as lists of text lines; choices made in a menu show up as lines in the fixture's calls. The tray
 * face is picked when the menus are rebuilt, so a changed preference needs ClearCache before
 * UpdateMenus to take effect.
 */
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"

#include "core/diagnostics/Debug.h"
#include "integrations/globalmenus/QuickStartMenuItem.h"

class QuickStart : public GlobalMenuFixture {
protected:
    // Gives one line for each entry behind the four fixed ones: the caption, a bar and the
    // shortcut, or three dashes for a separator. The shortcut is written in its portable form so
    // that the text is the same on every platform.
    QStringList entries() {
        QStringList lines;
        const QList<QAction*> all = quickStart.actions();
        for (qsizetype i = 4; i < all.size(); ++i)
            lines << (all[i]->isSeparator() ? QStringLiteral("---")
                                            : all[i]->text() + QLatin1Char('|') +
                                                  all[i]->shortcut().toString(QKeySequence::PortableText));
        return lines;
    }
};

TEST_F(QuickStart, FavouritesGetCtrlDigitsFromZeroAndDividersTakeNone) {
    // The numbers are padded to two digits, so P01 to P12 have the same order by name as by
    // creation. P02 alone gets a divider.
    for (int i = 1; i <= 12; ++i)
        project(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), true)->SetdividerFollows(i == 2);
    QuickStartMenuItem::UpdateQuickStartMenu();
    // Run twice because a rebuild that added to the old entries, instead of replacing them, would
    // show up as a doubled list.
    QuickStartMenuItem::UpdateQuickStartMenu();
    // The divider after P02 uses up no digit, so P03 goes on with Ctrl+2. The ten digits end with
    // P10 at Ctrl+9, and P11 and P12 have an empty shortcut.
    const QStringList expected{"P01|Ctrl+0", "P02|Ctrl+1", "---",      "P03|Ctrl+2", "P04|Ctrl+3",
                               "P05|Ctrl+4", "P06|Ctrl+5", "P07|Ctrl+6", "P08|Ctrl+7", "P09|Ctrl+8",
                               "P10|Ctrl+9", "P11|",       "P12|"};
    EXPECT_EQ(entries(), expected) << "two rebuilds equal one";
    EXPECT_EQ(quickStart.actions().size(), 4 + expected.size()) << "the fixed entries stay";
}

TEST_F(QuickStart, NamesShowLiterallyAndEntriesKeepTheirProject) {
    auto rd = project(QStringLiteral("R&D"), true);
    QuickStartMenuItem::UpdateQuickStartMenu();
    EXPECT_EQ(entries(), QStringList{"R&&D|Ctrl+0"});

    // A rebuild while quitting changes nothing.
    project(QStringLiteral("Later"), true);
    // "Later" is a favourite too, so a rebuild that still ran would add a second line.
    app->SetQuiting();
    QuickStartMenuItem::UpdateQuickStartMenu();
    EXPECT_EQ(entries(), QStringList{"R&&D|Ctrl+0"});
}

TEST_F(QuickStart, AFormerFavouriteStillStartsAndAnUnknownTagStartsNothing) {
    auto design = project(QStringLiteral("Design"), true);
    QuickStartMenuItem::UpdateQuickStartMenu();
    // Index 4 is the first entry behind the fixed ones.
    QAction* entry = quickStart.actions().at(4);
    // The entry was built while Design was a favourite and isn't rebuilt here. Its tag still leads
    // to the project, so it keeps working.
    design->SetMenuFavorite(false);
    // Action answers false for an entry it could start and true for the unknown tag further down.
    EXPECT_FALSE(QuickStartMenuItem::Action(entry));
    EXPECT_EQ(calls, QStringList{"Shell.QuickStartProject project Design"}) << "quick-started through a main window";

    calls.clear();
    QAction stray(QStringLiteral("stray"));
    // This tag holds a plain text instead of a project or session, so there is nothing to start;
    // the action is logged and no call reaches the shell.
    stray.setData(QVariant::fromValue(MenuItemData{QStringLiteral("stray"), MenuTag::Of(QStringLiteral("X"))}));
    EXPECT_TRUE(QuickStartMenuItem::Action(&stray));
    EXPECT_TRUE(Debug::WarningHistory().contains("QuickStartMenuItem.Action got unknown tag"));
    EXPECT_TRUE(calls.isEmpty());
}

class TrayFaces : public GlobalMenuFixture {
protected:
    // UpdateMenus by itself keeps the face that exists, so the cache is cleared first to have the
    // preference read again.
    void rebuild() {
        app->GlobalMenu->ClearCache();
        app->GlobalMenu->UpdateMenus();
    }
    QStringList trayMenu() {
        tray.Activate(TrayIcon::Reason::Context);
        return listing(tray.ContextMenu);
    }
};

TEST_F(TrayFaces, TheStatusPreferenceSwitchesFacesAfterClearCache) {
    auto acme = project(QStringLiteral("Acme"));
    timing(acme);
    rebuild();
    EXPECT_TRUE(app->GlobalMenu->MenuLet);
    EXPECT_EQ(tray.ToolTip, "Acme 0:00");
    EXPECT_TRUE(tray.Visible);

    app->Prefs->MenuLetShowIcon = false;
    // No ClearCache before this update, so the status face stays although the preference is now
    // off.
    app->GlobalMenu->UpdateMenus();
    EXPECT_TRUE(app->GlobalMenu->MenuLet) << "the preference is read only at a rebuild";
    rebuild();
    EXPECT_FALSE(app->GlobalMenu->MenuLet);
    EXPECT_EQ(tray.ToolTip, "Click for Bellwick QuickStart menu");
    EXPECT_FALSE(tray.Icon.isNull());
    EXPECT_TRUE(tray.Visible);

    app->Prefs->MenuLetShowIcon = true;
    rebuild();
    ASSERT_TRUE(app->GlobalMenu->MenuLet);
    // The tray holds a plain pointer to a menu that the status face owns, so after a switch back
    // it has to point at the menu of the new face.
    EXPECT_EQ(tray.ContextMenu, app->GlobalMenu->MenuLet->menu.get());
}

TEST_F(TrayFaces, ActivationReasons) {
    auto acme = project(QStringLiteral("Acme"));
    timing(acme);
    rebuild();
    auto hidden = std::make_unique<QWidget>();
    hidden->show();
    // Gives the "show all" activations something to bring back; the assertion after it makes sure
    // that the later visibility checks mean something.
    NotificationMinimize::NotificationAreaHideAll();
    ASSERT_FALSE(hidden->isVisible());

    tray.Activate(TrayIcon::Reason::Trigger);
    ASSERT_EQ(tray.PoppedUp.size(), 1);
    EXPECT_EQ(listing(tray.PoppedUp[0]).mid(0, 2), (QStringList{"Stop Acme|STOP|on", "Pause Acme|PAUSE|on"}))
        << "a left click pops the Dock menu up";
    EXPECT_EQ(tray.ContextMenusShown, 0);

    tray.Activate(TrayIcon::Reason::Context);
    EXPECT_EQ(tray.ContextMenusShown, 1);
    EXPECT_EQ(tray.PoppedUp.size(), 1) << "the context request shows the face's own menu";

    for (const auto reason : {TrayIcon::Reason::DoubleClick, TrayIcon::Reason::MiddleClick}) {
        // On the first pass the window is still hidden from above and is shown, so that hiding all
        // has a window to take. On the second pass the double click has already brought it back.
        if (!hidden->isVisible())
            hidden->showNormal();
        NotificationMinimize::NotificationAreaHideAll();
        ASSERT_FALSE(hidden->isVisible());
        tray.Activate(reason);
        EXPECT_TRUE(hidden->isVisible()) << "shows all";
        EXPECT_FALSE(hidden->isMinimized());
    }
}

class NoTray : public GlobalMenuFixture {
protected:
    // Installed after the base setup so that this tray is the one in use when the test first has
    // the menus built.
    void SetUp() override {
        GlobalMenuFixture::SetUp();
        TrayIcon::Install(&none);
    }
    // Built with false, this tray acts as a desktop that has none. It is a member so that it
    // outlives the test body, since Install gets just its address.
    MemoryTrayIcon none{false};
};

TEST_F(NoTray, NothingIsShownAndTheBuildersStillRun) {
    timing(project(QStringLiteral("Acme")));
    app->GlobalMenu->UpdateMenus();
    ASSERT_TRUE(app->GlobalMenu->MenuLet);
    // The status face object exists even without a tray but marks itself invalid, so code that
    // uses it has to look at isValid and not just at the pointer.
    EXPECT_FALSE(app->GlobalMenu->MenuLet->isValid);
    EXPECT_TRUE(Debug::WarningHistory().contains("cMenuLet.Constructor unable to create menu"));
    EXPECT_FALSE(none.Visible);
    EXPECT_TRUE(none.ToolTip.isEmpty());
    // The Dock menu doesn't depend on the tray and still lists the running session.
    EXPECT_EQ(listing(app->GlobalMenu->DockMenu->Event_applicationDockMenu()).value(0), "Stop Acme|STOP|on");
    EXPECT_EQ(app->GlobalMenu->DockMenu->Item->Updates, 1) << "the window icon still shows the state";
    QWidget window;
    window.show();
    NotificationMinimize::NotificationAreaHideAll();
    EXPECT_TRUE(window.isVisible()) << "no way back without a tray: nothing is hidden";
}

class NotificationAreaMenu : public GlobalMenuFixture {
protected:
    // Makes a new face on each call, so the lines show the state of this moment and nothing from
    // an earlier build. They are read while the face is alive because it owns the menu.
    QStringList build() {
        WindowsTrayItem face;
        face.Build(face.menu.get());
        return listing(face.menu.get());
    }
};

TEST_F(NotificationAreaMenu, ListingsForEachState) {
    // A line reads caption, tag, on or off, and the icon's name where there is one.
    const QStringList commands{"&Edit QUICKSTART List...|EDIT|on", "&Remind Me...|REMIND|on",
                               "&Open Bellwick|OPEN|on", "---", "&Exit|QUIT|on"};
    EXPECT_EQ(build(), QStringList({"&QUICKSTART:|PLACEHOLDER|off", "---"}) + commands);

    auto fav = project(QStringLiteral("Fav"), true);
    fav->SetdividerFollows(true);
    auto acme = project(QStringLiteral("Acme"));
    auto s = timing(acme, 3900);
    // Of the two separators in a row, one comes from the divider of Fav and the other ends the
    // QUICKSTART block.
    const QStringList head{"&QUICKSTART:|PLACEHOLDER|off", "&  Fav|project Fav|on|project", "---", "---",
                           "&RECENT:|PLACEHOLDER|off"};
    EXPECT_EQ(build(), head + QStringList({"&Acme ...TIMING... [1:05]|session Acme|on|taskbar_menu_play_green13",
                                           "---", "&Stop Acme|STOP|on", "&Pause Acme|PAUSE|on", "---"}) +
                           commands);
    s->Pause(true, true);
    EXPECT_EQ(build(), head + QStringList({"&Acme ...PAUSED... [1:05]|session Acme|on|taskbar_menu_pause_yellow13",
                                           "---", "&Stop Acme|STOP|on", "&Resume Acme|RESUME|on"}) +
                           commands)
        << "no separator after Resume";
    s->StopTiming(true, true);
    auto quick = project(QStringLiteral("Quick"));
    // 59 seconds are less than a whole minute, so the entry shows 0:00.
    timing(quick, 59);
    EXPECT_TRUE(build().contains("&Quick ...TIMING... [0:00]|session Quick|on|taskbar_menu_play_green13"));
}

TEST_F(NotificationAreaMenu, AFailingRecentBlockLeavesAWorkingMenuAndDismissingCallsNothing) {
    auto acme = project(QStringLiteral("Acme"));
    auto s = timing(acme, 120);
    // Without the formatter the RECENT block fails after its heading is written. The blocks behind
    // it are still added, just without the separator that would have ended this one.
    app->TimeFormatter.reset();
    const QStringList lines = build();
    EXPECT_EQ(lines.mid(lines.indexOf("&RECENT:|PLACEHOLDER|off")),
              (QStringList{"&RECENT:|PLACEHOLDER|off", "&Stop Acme|STOP|on", "&Pause Acme|PAUSE|on", "---",
                           "&Edit QUICKSTART List...|EDIT|on", "&Remind Me...|REMIND|on", "&Open Bellwick|OPEN|on",
                           "---", "&Exit|QUIT|on"}));
    EXPECT_TRUE(Debug::WarningHistory().contains("WindowsTrayItem.AddRecent"));

    // The menu shown and dismissed: no action ran.
    app->Prefs->MenuLetShowIcon = false;
    // The cleared cache lets the update switch to the other face, whose menu the tray then shows.
    app->GlobalMenu->ClearCache();
    app->GlobalMenu->UpdateMenus();
    tray.Activate(TrayIcon::Reason::Context);
    // Emitted by hand to act out a menu that closes without a choice.
    Q_EMIT tray.ContextMenu->aboutToHide();
    EXPECT_TRUE(s->IsTiming());
    EXPECT_TRUE(calls.isEmpty());
}
