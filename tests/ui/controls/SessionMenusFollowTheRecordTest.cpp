// The category and project menus of the session list know a record by the
// record, never by its name: twins that differ only in letter case each get
// their own check mark, their own place for the menu to open at and their
// own sessions; names that look like markup show as written; and sessions
// that are timing or paused keep their state when they move.
#include "tests/ui/controls/SessionMenusFixture.h"

#include <algorithm>

namespace {

bool holds(const std::shared_ptr<Project>& project, const std::shared_ptr<Session>& session) {
    const auto all = project->GetAllSessions();
    return std::find(all.begin(), all.end(), session) != all.end();
}

class SessionMenusFollowTheRecord : public SessionMenus {
protected:
    void SetUp() override {
        SessionMenus::SetUp();
        // Below the fixture's Design, Writing (divider), Meetings, Old
        // (archived) and the store's No Category: a lower-case twin of
        // Design and names that look like markup or carry an escaped "&".
        designTwin = newCategory(QStringLiteral("design"), Currency());
        bold = newCategory(QStringLiteral("<b>Bold</b>"), Currency());
        both = newCategory(QStringLiteral("Ops && Tools"), Currency());
        hebrew = newCategory(QStringLiteral("עיצוב"), Currency());
        // Acme (divider), Beta, Gamma, then the twin of Acme.
        acmeTwin = newProject(QStringLiteral("acme"));
        acmeTwin->SetMenuOrder(4);
    }
    std::shared_ptr<Category> designTwin, bold, both, hebrew;
    std::shared_ptr<Project> acmeTwin;
};

// C8, P6 (with C3's names): the check mark and the rise belong to the
// session's own record; H row height, D divider height, T top offset.
TEST_F(SessionMenusFollowTheRecord, TwinsGetTheirOwnCheckAndRise) {
    const int H = Utils::GetMenuHeight();
    const int D = Utils::GetMenuDividerHeight();
    const int T = Utils::GetMenuHeightOffset();
    const QStringList catTail{"-", "New Category...", "Edit Menu..."};
    const QStringList projectTail{"-", "New Project...", "Edit Menu..."};
    const struct {
        const char* what;
        bool projectMenu;
        int count;
        std::shared_ptr<Category> category;
        std::shared_ptr<Project> project;
        QStringList entries;
        int rise;
    } rows[] = {
        {"one session of Design", false, 1, design, nullptr,
         QStringList{"[x] Design", "Writing", "-", "Meetings", "No Category", "design", "<b>Bold</b>", "Ops && Tools",
                     "עיצוב"} + catTail,
         H + T + H},
        {"one session of design", false, 1, designTwin, nullptr,
         QStringList{"Design", "Writing", "-", "Meetings", "No Category", "[x] design", "<b>Bold</b>", "Ops && Tools",
                     "עיצוב"} + catTail,
         H * 5 + T + D + H},
        {"two sessions of design", false, 2, designTwin, nullptr,
         QStringList{"Design", "Writing", "-", "Meetings", "No Category", "design", "<b>Bold</b>", "Ops && Tools",
                     "עיצוב"} + catTail,
         H * 5 + T + D + H},
        {"one session of Acme", true, 1, nullptr, acme, QStringList{"[x] Acme", "-", "Beta", "Gamma", "acme"} + projectTail,
         H + T + H},
        {"one session of acme", true, 1, nullptr, acmeTwin,
         QStringList{"Acme", "-", "Beta", "Gamma", "[x] acme"} + projectTail, H * 4 + T + D + H},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto chosen = sessions(r.count, r.category, r.project);
        const QStringList shown =
            r.projectMenu ? openProject(chosen, nullptr, QString()) : openCat(chosen, QString());
        EXPECT_EQ(shown, r.entries);
        EXPECT_EQ(lastRise, r.rise);
    }
}

// C1, P1: choosing one twin changes the sessions to that twin, and the
// other twin keeps none of them.
TEST_F(SessionMenusFollowTheRecord, ChoosingATwinGivesThatTwin) {
    auto chosen = sessions(2, design);
    openCat(chosen, QStringLiteral("design"));
    for (const auto& s : chosen)
        EXPECT_EQ(s->TheCategory(), designTwin) << s->Comment().toStdString();
    openCat(chosen, QStringLiteral("Design"));
    for (const auto& s : chosen)
        EXPECT_EQ(s->TheCategory(), design) << s->Comment().toStdString();

    auto moved = sessions(2, nullptr, acme);
    openProject(moved, nullptr, QStringLiteral("acme"));
    for (const auto& s : moved) {
        EXPECT_EQ(s->myProject(), acmeTwin);
        EXPECT_TRUE(holds(acmeTwin, s));
        EXPECT_FALSE(holds(acme, s));
    }
}

// P4, P7: a timing session moved by the menu goes on timing in its new
// project, a paused one stays paused there; the time runs on from where it
// stood (10 minutes before the move, 5 after; paused: 10 before, 1 after
// resuming).
TEST_F(SessionMenusFollowTheRecord, RunningSessionsKeepRunningWhereTheyMove) {
    const struct {
        const char* what;
        bool pause;
        int64_t seconds;
    } rows[] = {{"timing", false, 15 * 60}, {"paused", true, 11 * 60}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        auto s = newSession(acme, 0);
        s->StartTiming(false);
        advance(10 * 60);
        if (r.pause)
            s->Pause(true, true);
        openProject(std::vector<std::shared_ptr<Session>>{s}, nullptr, QStringLiteral("Gamma"));
        EXPECT_EQ(s->myProject(), gamma);
        EXPECT_TRUE(holds(gamma, s));
        EXPECT_FALSE(holds(acme, s));
        EXPECT_EQ(s->IsTiming(), !r.pause);
        EXPECT_EQ(s->IsPaused(), r.pause);
        if (r.pause) {
            advance(30 * 60);
            s->Resume(true, true);
            advance(60);
        } else {
            advance(5 * 60);
        }
        s->StopTiming(true, true);
        EXPECT_TRUE(s->isStopped());
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), r.seconds);
        EXPECT_EQ(s->myProject(), gamma);
    }
}

}  // namespace
