/*
 * Checks the status menu, its icon, title and tooltip for the three timing states: 0 for stopped,
 * 1 for timing and 2 for paused. Most tests pass a state and session straight to the status face
 * and compare the menu with a list of text lines, while the RECENT and QUICKSTART blocks come from
 * the projects kept by the app. Others set just the icon and title, or trigger an item and look at
 * which call reaches the shell. Flags and sources shared with other tests are set back before a
 * test ends.
 */
#include "tests/integrations/globalmenus/GlobalMenuFixture.h"

#include "core/diagnostics/Debug.h"
#include "platform/desktop/ColourScheme.h"

class StatusMenu : public GlobalMenuFixture {
protected:
    // Builds the face on first use and returns the one the app holds at that moment. Ask for it
    // again after a rebuild instead of keeping the reference.
    cMenuLet& menulet() {
        if (!app->GlobalMenu->MenuLet) {
            app->GlobalMenu->ClearCache();
            app->GlobalMenu->UpdateMenus();
        }
        return *app->GlobalMenu->MenuLet;
    }
    // The state and the session are given separately and have to match, as in 1 with a running
    // session or 0 with none. The lines are read from the whole menu after the update.
    QStringList update(int state, const std::shared_ptr<Session>& session) {
        menulet().Update(state, session);
        return listing(menulet().menu.get());
    }
};

TEST_F(StatusMenu, ListingsForEachTimingState) {
    auto acme = project(QStringLiteral("Acme"));
    auto beta = project(QStringLiteral("Beta"));
    auto fav1 = project(QStringLiteral("Fav1"), true);
    project(QStringLiteral("Fav2"), true);
    fav1->SetdividerFollows(true);
    app->RecentProjects->AddProject(beta);
    // 3725 seconds are 62 whole minutes and 5 seconds, which shows as 1:02.
    auto s = timing(acme, 3725);

    // The part all three states have in common, with Acme's entry at index 1 as the one line that
    // differs. The divider after Fav1 is a disabled entry made of six line characters, not a real
    // separator.
    const QStringList tail{"RECENT:|PLACEHOLDER|off",
                           "Acme ...TIMING... [1:02]|session Acme|on|nssi_Playing",
                           "Beta|project Beta|on|project",
                           "---",
                           "QUICKSTART:|PLACEHOLDER|off",
                           "  Fav1|project Fav1|on|project",
                           QStringLiteral("  ") + QString(6, QChar(0x2500)) + QStringLiteral("||off"),
                           "  Fav2|project Fav2|on|project",
                           "---",
                           "Edit Menu...|EDIT|on",
                           "Remind Me...|REMIND|on",
                           "---",
                           "Show Bellwick...|OPEN|on",
                           "Quit|QUIT|on"};
    EXPECT_EQ(update(1, s), QStringList({"Stop Acme|STOP|on", "Pause Acme|PAUSE|on", "---"}) + tail);
    EXPECT_EQ(menulet().imageName, "nssi_Playing");
    EXPECT_EQ(tray.ToolTip, "Acme 1:02");
    // The title starts with a blank that sets it off from the icon; the tooltip leaves it out.
    EXPECT_EQ(menulet().Title, " Acme 1:02");

    s->Pause(true, true);
    QStringList paused = tail;
    paused[1] = "Acme ...PAUSED... [1:02]|session Acme|on|nssi_Pause";
    EXPECT_EQ(update(2, s), QStringList({"Stop Acme|STOP|on", "Resume Acme|RESUME|on", "---"}) + paused);
    EXPECT_EQ(menulet().imageName, "nssi_Pause");

    s->StopTiming(true, true);
    QStringList stopped = tail;
    // Once stopped, the entry carries the project instead of the session, and the Stop and Pause
    // block disappears together with its separator.
    stopped[1] = "Acme|project Acme|on|project";
    EXPECT_EQ(update(0, nullptr), stopped);
    EXPECT_EQ(menulet().imageName, "nssi_Stopped (template)");
    EXPECT_EQ(menulet().Title, " ") << "state 0 shows no name and no time";
}

TEST_F(StatusMenu, EmptyListsAndALastDividingFavourite) {
    // With no recent project the RECENT block is left out, heading included, while the QUICKSTART
    // heading stays even with no favourite below it.
    EXPECT_EQ(update(0, nullptr), (QStringList{"QUICKSTART:|PLACEHOLDER|off", "---", "Edit Menu...|EDIT|on",
                                               "Remind Me...|REMIND|on", "---", "Show Bellwick...|OPEN|on",
                                               "Quit|QUIT|on"}));
    project(QStringLiteral("Last"), true)->SetdividerFollows(true);
    const QStringList lines = update(0, nullptr);
    // Stops here if the menu is too short, since the slice below would otherwise compare against
    // missing lines.
    ASSERT_GE(lines.size(), 4);
    // The divider belongs to the favourite and is drawn even when no other favourite follows it.
    EXPECT_EQ(lines.mid(1, 3), (QStringList{"  Last|project Last|on|project",
                                            QStringLiteral("  ") + QString(6, QChar(0x2500)) + QStringLiteral("||off"),
                                            "---"}));
}

TEST_F(StatusMenu, ARecentProjectThatClaimsToTimeWithoutASessionIsLeftOut) {
    auto ghost = project(QStringLiteral("Ghost"));
    auto real = project(QStringLiteral("Real"));
    auto s = timing(ghost);
    app->RecentProjects->AddProject(real);
    // Emptied directly, without stopping the session, which is how the project and its list come
    // to disagree.
    ghost->SessionsTiming.clear();  // the project still says it times
    const QStringList lines = update(0, nullptr);
    EXPECT_EQ(lines.mid(0, 3), (QStringList{"RECENT:|PLACEHOLDER|off", "Real|project Real|on|project", "---"}));
    EXPECT_TRUE(Debug::WarningHistory().contains("cMenuLet.AddRecent thought a session was timing but it wasn't."));
    // Put back so that the project's list and its timing state agree again before the fixture is
    // taken down.
    ghost->SessionsTiming.push_back(s);
}

TEST_F(StatusMenu, TitleFollowsTheNameAndTimePreferences) {
    struct Row {
        QString name;
        bool showName, showTime;
        int state;
        QString title;
    };
    // The maximum is 17 characters here: a name of 17 stays whole, one of 18 loses its last
    // character and gets the dots. 3900 seconds read 1:05. The last row shows that state 0 leaves
    // out the time even when the preference asks for it.
    const Row rows[] = {
        {QStringLiteral("Seventeen chars!!"), true, true, 1, QStringLiteral(" Seventeen chars!! 1:05")},
        {QStringLiteral("Eighteen chars!!!!"), true, true, 1, QStringLiteral(" Eighteen chars!!!... 1:05")},
        {QStringLiteral("Twenty-one characters"), true, true, 2, QStringLiteral(" Twenty-one charac... 1:05")},
        {QStringLiteral("Acme"), false, true, 1, QStringLiteral(" 1:05")},
        {QStringLiteral("Acme"), true, false, 1, QStringLiteral(" Acme")},
        {QStringLiteral("Acme"), false, false, 1, QStringLiteral(" ")},
        {QStringLiteral("Acme"), true, true, 0, QStringLiteral(" Acme")},
    };
    for (const Row& row : rows) {
        app->Prefs->MenuLetShowName = row.showName;
        app->Prefs->MenuLetShowTime = row.showTime;
        // Takes the name and the seconds directly, so no session has to exist for these rows.
        menulet().UpdateIconAndTitle(row.state, row.name, 3900);
        EXPECT_EQ(menulet().Title, row.title) << row.name.toStdString();
        EXPECT_EQ(tray.ToolTip, row.title.mid(1)) << "the tooltip has no leading blank";
    }
}

TEST_F(StatusMenu, DarkNamesAndTheTemplateIconOnlyWhenStopped) {
    // The test keeps its own pointer to the source, so it can switch between light and dark after
    // handing it over.
    auto light = std::make_shared<ColourScheme::StandInSource>();
    ColourScheme::setSource(light);
    struct Row {
        bool dark;
        int state;
        QString image, alternate;
    };
    // The alternate picture is the dark one in all six rows, so on a dark desktop both names are
    // the same. The template mark belongs to state 0 alone, in light and dark.
    const Row rows[] = {
        {false, 0, "nssi_Stopped (template)", "nssi_StoppedDark (template)"},
        {false, 1, "nssi_Playing", "nssi_PlayingDark"},
        {false, 2, "nssi_Pause", "nssi_PauseDark"},
        {true, 0, "nssi_StoppedDark (template)", "nssi_StoppedDark (template)"},
        {true, 1, "nssi_PlayingDark", "nssi_PlayingDark"},
        {true, 2, "nssi_PauseDark", "nssi_PauseDark"},
    };
    for (const Row& row : rows) {
        light->dark = row.dark;
        menulet().UpdateIconAndTitle(row.state, QStringLiteral("Acme"), 60);
        EXPECT_EQ(menulet().imageName, row.image);
        EXPECT_EQ(menulet().alternateImageName, row.alternate);
        EXPECT_FALSE(tray.Icon.isNull());
    }
    // The template picture is tinted with the palette's text colour.
    light->dark = false;
    menulet().UpdateIconAndTitle(0, QString(), -1);
    const QImage icon = tray.IconImage;
    const QColor ink = QGuiApplication::palette().color(QPalette::WindowText);
    // One fully opaque pixel in exactly the text colour is enough. Smoothed edge pixels are partly
    // transparent and don't count, and both loops end at the first match.
    bool tinted = false;
    for (int y = 0; y < icon.height() && !tinted; ++y)
        for (int x = 0; x < icon.width() && !tinted; ++x)
            tinted = icon.pixelColor(x, y).alpha() == 255 && icon.pixelColor(x, y).rgb() == ink.rgb();
    EXPECT_TRUE(tinted);
    // The source is shared by the whole process, so it is taken out again for the tests that
    // follow.
    ColourScheme::setSource(nullptr);
}

TEST_F(StatusMenu, NoFileAndAFailedTitleUpdateFreezeTheMenu) {
    project(QStringLiteral("Fav"), true);
    const QStringList built = update(0, nullptr);
    File::FileLoaded = false;
    // Another favourite, which would add a line if the menu were rebuilt.
    project(QStringLiteral("Other"), true);
    EXPECT_EQ(update(0, nullptr), built) << "no file: the previous menu stays";
    File::FileLoaded = true;

    // The icon change fails after the entries are in place, so this update still shows the new
    // menu and then leaves the face invalid.
    tray.FailIconChanges = true;
    const QStringList failed = update(0, nullptr);
    EXPECT_FALSE(menulet().isValid);
    // The extra line is "Other", added while no file was loaded and listed now for the first time.
    EXPECT_EQ(failed.size(), built.size() + 1) << "that update still built its menu";
    tray.FailIconChanges = false;
    // The tray works again, yet the face stays invalid, so this favourite doesn't appear.
    project(QStringLiteral("Third"), true);
    EXPECT_EQ(update(0, nullptr), failed) << "later updates change nothing";
}

TEST_F(StatusMenu, ChoosingAnItemHandsTheTrimmedCaptionAndTagOn) {
    auto fav = project(QStringLiteral("Fav"), true);
    update(0, nullptr);
    const QList<QAction*> actions = menulet().menu->actions();
    // The loop has no break and ends up with the last separator; any of them would do.
    QAction* separator = nullptr;
    for (QAction* a : actions)
        if (a->isSeparator())
            separator = a;
    ASSERT_NE(separator, nullptr);
    cMenuLet::Event_Action(separator);  // nothing happens, nothing is logged
    EXPECT_FALSE(Debug::WarningHistory().contains("No action taken for menu item \n"));

    // The entry is found by its caption with the two leading blanks, while the call names the
    // project without them.
    item(menulet().menu.get(), QStringLiteral("  Fav"))->trigger();
    EXPECT_EQ(calls, QStringList{"Shell.QuickStartProject project Fav"}) << "the favourite quick-started";
    EXPECT_TRUE(fav->SessionsTiming.empty()) << "the shell times it, not the menu";

    // A paused session resumes through the shell as well, and the commands
    // are the shell's.
    auto paused = timing(project(QStringLiteral("Acme")));
    paused->Pause(true, true);
    update(2, paused);
    // Each row pairs the caption of an entry with the one call it should lead to.
    const struct {
        const char* text;
        const char* asked;
    } choices[] = {{"Acme ...PAUSED... [0:00]", "Shell.QuickStartProject session Acme"},
                   {"Edit Menu...", "Shell.mEditProjectMenu"},
                   {"Remind Me...", "Shell.mRemind"},
                   {"Show Bellwick...", "Shell.ShowWindowIfNoneOpen"}};
    for (const auto& choice : choices) {
        // Emptied for each choice, so the comparison below also fails on a second, unwanted call.
        calls.clear();
        QAction* chosen = item(menulet().menu.get(), QString::fromUtf8(choice.text));
        ASSERT_NE(chosen, nullptr) << choice.text;
        chosen->trigger();
        EXPECT_EQ(calls, QStringList{QString::fromUtf8(choice.asked)}) << choice.text;
    }
}
