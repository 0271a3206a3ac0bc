/*
 * Checks how the list of recent projects is filled, shown and saved. Projects enter at the front,
 * either directly or as names queued at launch, and GetRecent turns the list into the one on
 * display. That call also resolves the queued names when the list is empty and drops archived
 * projects it meets, so several tests call it for its effect and not just its result. Timing,
 * archiving and favourites decide what is shown or kept out.
 */
#include "core/diagnostics/Debug.h"
#include "model/stores/RecentProjects.h"
#include "settings/Preferences_o.h"
#include "tests/model/RecordsFixture.h"


using List = std::vector<std::shared_ptr<Project>>;

class RecentList : public RecordsFixture {
protected:
    RecentProjects& recent() { return *app->RecentProjects; }
    // Looks projects up by exact name, so make must have run first. An unknown name puts a null
    // pointer in the list instead of being skipped.
    List names(std::initializer_list<const char*> list) {
        List result;
        for (const char* n : list)
            result.push_back(app->ProjectKeeper->FindProject(QString::fromLatin1(n), true));
        return result;
    }
    void make(std::initializer_list<const char*> list) {
        for (const char* n : list)
            newProject(QString::fromLatin1(n));
    }
};

TEST_F(RecentList, TimingTwiceKeepsOneEntryAtTheFrontAndFavouritesStayOut) {
    make({"Acme", "Beta", "Fav"});
    const auto [acme, beta, fav] = std::tuple{names({"Acme"})[0], names({"Beta"})[0], names({"Fav"})[0]};
    recent().AddProject(acme);
    recent().AddProject(beta);
    // Acme is already listed, so this moves it from second place to the front instead of adding it
    // again.
    recent().AddProject(acme);
    EXPECT_EQ(recent().GetProjects(), (List{acme, beta}));

    recent().FavoriteProjects = QStringList{QStringLiteral("FAV")};
    recent().AddProject(fav);
    EXPECT_EQ(recent().GetProjects(), (List{acme, beta})) << "a favourite name is refused, letter case ignored";

    // Fills the displayed list with Acme and Beta. Without this call the later check that Beta
    // left that list would prove nothing.
    recent().GetRecent(-1);
    recent().AddFavorite(QStringLiteral("beta"));
    EXPECT_EQ(recent().GetProjects(), (List{acme}));
    EXPECT_EQ(recent().GetCurrentDisplayedProjects(), (List{acme})) << "out of both lists";
}

TEST_F(RecentList, PositionsCountArchivedEntriesAndTimingProjectsShowWhateverTheirPlace) {
    make({"A", "B", "C", "D", "E", "F", "G", "H", "I"});
    const List all = names({"A", "B", "C", "D", "E", "F", "G", "H", "I"});
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        recent().AddProject(*it);
    auto s = newSession(all[8], 0);
    s->StartTiming(false);
    recent().AddMultipleProjects(List(all.rbegin(), all.rend()));  // I started last, back in A..I order
    ASSERT_EQ(recent().GetProjects().front(), all[0]);

    EXPECT_EQ(recent().GetRecent(7), (List{all[0], all[1], all[2], all[3], all[4], all[5], all[6], all[8]}));

    struct Row {
        int64_t count;
        int64_t preference;
        size_t shown;
    };
    for (const Row& row : {Row{0, 7, 8}, Row{-1, 3, 4}, Row{2, 7, 3}}) {
        app->Prefs->NumberOfRecentToDisplay = row.preference;
        EXPECT_EQ(recent().GetRecent(row.count).size(), row.shown) << row.count << " with preference " << row.preference;
    }

    // A archived with count 2: A uses up position 1 and leaves for good.
    s->StopTiming(true, true);
    all[0]->SetArchived(true);
    // A is hidden but still counts as the first of two positions, so B alone is left. The next
    // call no longer has A in the list and reaches C.
    EXPECT_EQ(recent().GetRecent(2), (List{all[1]}));
    all[0]->SetArchived(false);
    EXPECT_EQ(recent().GetRecent(2), (List{all[1], all[2]})) << "A does not come back";
}

TEST_F(RecentList, LaunchNamesResolveOnceTrimmedAndCaseBlind) {
    make({"Acme", "Beta"});
    recent().AddProjectName(QStringLiteral("  beta "));
    recent().AddProjectName(QStringLiteral("Gone"));
    recent().AddProjectName(QStringLiteral("ACME"));
    EXPECT_EQ(recent().GetRecent(-1), names({"Beta", "Acme"})) << "stored order, the unknown name lost";
    // The queue is emptied as a whole, including "Gone", which matched no project and is not tried
    // again.
    EXPECT_TRUE(recent().ProjectNamesFromAppLaunch.isEmpty());

    // A project entered first: the queue waits, even through EraseAll.
    recent().EraseAll();
    recent().AddProjectName(QStringLiteral("Beta"));
    // Makes the list non-empty before the queue was resolved, so the next GetRecent shows Acme
    // alone and leaves "Beta" waiting.
    recent().AddProject(names({"Acme"})[0]);
    EXPECT_EQ(recent().GetRecent(-1), names({"Acme"}));
    recent().EraseAll();
    EXPECT_EQ(recent().ProjectNamesFromAppLaunch, QStringList{QStringLiteral("Beta")});
    EXPECT_EQ(recent().GetRecent(-1), names({"Beta"})) << "resolved once the list is empty again";
}

TEST_F(RecentList, EmptyListKeepsWhatWasShownAndUnlistedTimingIsNotReported) {
    make({"Acme", "Beta"});
    const auto acme = names({"Acme"})[0];
    const auto beta = names({"Beta"})[0];
    recent().AddProject(acme);
    recent().GetRecent(-1);
    // Clears the list itself, bypassing EraseAll, so the displayed list still holds what GetRecent
    // last put there.
    recent().Projects.clear();
    EXPECT_TRUE(recent().GetRecent(-1).empty());
    EXPECT_EQ(recent().GetCurrentDisplayedProjects(), (List{acme})) << "left unchanged";

    auto s = newSession(beta, 0);
    s->StartTiming(false);
    // Starting the session put Beta on the list, so it is cleared again to leave a timed project
    // that is not listed.
    recent().Projects.clear();
    recent().AddProject(acme);
    EXPECT_TRUE(recent().GetTimingAndPausedSessions().empty()) << "Beta times but is not listed";

    // A listed session that is neither timing nor paused is left out.
    recent().AddProject(beta);
    // Places a session that was never started among the timing ones by hand. The result must be
    // filtered by the session's own state, not taken from SessionsTiming as it is.
    beta->SessionsTiming.push_back(newSession(beta, 60));
    const auto sessions = recent().GetTimingAndPausedSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0], s);
}

TEST_F(RecentList, RemovingAnUnknownProjectLogsAndPostsNothing) {
    make({"Acme", "Beta"});
    int posts = 0;
    // The comma expression counts the post and then returns true from the listener.
    auto listener = std::make_shared<FunctionListener>([&](const QVariant&) { return ++posts, true; });
    recent().Register(listener);
    recent().AddProject(names({"Acme"})[0]);
    recent().RemoveProject(names({"Beta"})[0]);
    recent().RemoveProject(nullptr);
    // Delivers pending posts before the count is read; otherwise a zero could just mean that a
    // post was still waiting. It also shows that adding Acme posted nothing to this listener.
    flush();
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(Debug::WarningHistory().contains("RecentProjects.RemoveProject asked to remove Beta but we don't have it."));
    EXPECT_TRUE(Debug::WarningHistory().contains("RecentProjects.RemoveProject given nil project."));
    recent().RemoveProject(names({"Acme"})[0]);
    flush();
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(recent().GetProjects().empty());
}

TEST_F(RecentList, PreferencesKeepTheListInOrderAcrossARestart) {
    make({"Acme", "Beta", "Gamma"});
    recent().AddMultipleProjects(names({"Gamma", "Acme", "Beta"}));
    const QString xml = app->Prefs->Write_GetXML();
    // Stands in for a restart: the new list is empty, and recent() reads the pointer on each call,
    // so the checks below see the new object.
    app->RecentProjects = std::make_shared<RecentProjects>();
    Preferences_o().Read_XML(xml);
    // The last project added comes first, so Gamma, Acme, Beta is saved as Beta, Acme, Gamma.
    // Reading the XML restores names only; GetRecent then turns them into projects.
    EXPECT_EQ(recent().ProjectNamesFromAppLaunch,
              (QStringList{QStringLiteral("Beta"), QStringLiteral("Acme"), QStringLiteral("Gamma")}));
    EXPECT_EQ(recent().GetRecent(-1), names({"Beta", "Acme", "Gamma"}));
}
