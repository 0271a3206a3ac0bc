// The category and project menus of the session list, opened for real and
// driven headless: their entries, dividers and check marks, where they open,
// a choice applied to every session, the batch freeze (also when a change
// fails part-way) and what the dialogs they open hand back.
#include "tests/ui/controls/SessionMenusFixture.h"

namespace {

// Stands in for the real menu to watch the batch from inside: the override runs once for each
// session the batch tries, notes whether the freeze was on at that moment, and can break the batch
// off at a chosen call.
class RecordingCatPopup : public CatPopup {
public:
    static std::shared_ptr<RecordingCatPopup> make() { return std::shared_ptr<RecordingCatPopup>(new RecordingCatPopup); }
    std::vector<bool> frozen;
    // Counted from 1 and compared with the calls noted so far; -1 matches no count, so the popup
    // then does not fail.
    int failAt = -1;

protected:
    void ApplyTo(const std::shared_ptr<Session>& s, const std::shared_ptr<Category>& c) override {
        // Noted before the throw, so the failing call is counted too: with failAt 5, frozen ends
        // with five values although four sessions were changed.
        frozen.push_back(App::instance()->Freeze.load());
        if (static_cast<int>(frozen.size()) == failAt)
            throw RuntimeException(QStringLiteral("refused"));
        // The real change still happens here, which lets the test check the sessions as well as
        // the freeze.
        CatPopup::ApplyTo(s, c);
    }
};

// The same watch on the project menu. Its sessions are put in by make(), since the test calls
// MenuAction without opening a menu.
class RecordingProjectPopup : public ProjectPopup {
public:
    static std::shared_ptr<RecordingProjectPopup> make(const Sessions& s) {
        std::shared_ptr<RecordingProjectPopup> p(new RecordingProjectPopup);
        p->mySessions = s;
        return p;
    }
    std::vector<bool> frozen;
    int failAt = -1;

protected:
    void ApplyTo(const std::shared_ptr<Session>& s, const std::shared_ptr<Project>& p) override {
        frozen.push_back(App::instance()->Freeze.load());
        if (static_cast<int>(frozen.size()) == failAt)
            throw RuntimeException(QStringLiteral("refused"));
        ProjectPopup::ApplyTo(s, p);
    }
};

TEST_F(SessionMenus, CategoryEntriesAndChecks) {
    const QStringList tail{QStringLiteral("-"), QStringLiteral("New Category..."), QStringLiteral("Edit Menu...")};
    // One session: its category is checked; archived categories are left out.
    EXPECT_EQ(openCat(sessions(1, meetings), QString(), QStringLiteral("category-menu")),
              QStringList({"Design", "Writing", "-", "[x] Meetings", "No Category"}) + tail);
    // Several: nothing checked.
    EXPECT_EQ(openCat(sessions(3, meetings), QString()), QStringList({"Design", "Writing", "-", "Meetings", "No Category"}) + tail);
    // An archived current category: nothing checked.
    EXPECT_EQ(openCat(sessions(1, archived), QString()), QStringList({"Design", "Writing", "-", "Meetings", "No Category"}) + tail);
}

TEST_F(SessionMenus, RiseAboveThePoint) {
    const int H = Utils::GetMenuHeight();
    const int D = Utils::GetMenuDividerHeight();
    const int T = Utils::GetMenuHeightOffset();
    // The expected rises below are built from these same functions and would agree with any
    // values, so the divider height and the offset are pinned here on their own.
    ASSERT_EQ(D, 12);
    ASSERT_EQ(T, 5);
    // The rise used when the full one would put the menu above y 0. With T at 5 it comes to H + 2.
    const int fallback = H + T - 3;
    const struct {
        int rows, dividers, y, rise;
    } cases[] = {
        {1, 0, 500, H + T + H},
        {3, 1, 500, H * 3 + T + D + H},
        {4, 2, 500, H * 4 + T + 2 * D + H},
        {3, 1, H * 3 + T + D + H, H * 3 + T + D + H},  // exactly reaching the top still fits
        {3, 1, H * 3 + T + D + H - 1, fallback},       // above the top: the fallback
        {1, 0, 0, fallback},
    };
    // The full rise is rows * H + T + dividers * D + H. For 3 rows and 1 divider that is 4H + 17:
    // a point at y = 4H + 17 still takes it, one at 4H + 16 gets the fallback.
    for (const auto& c : cases)
        EXPECT_EQ(SessionMenuBase::Rise(c.rows, c.dividers, c.y), c.rise)
            << c.rows << " rows, " << c.dividers << " dividers at " << c.y;

    // The rows and dividers are counted down to the current entry; without
    // one, all of them.
    openCat(sessions(1, design), QString());
    // Design is the first row, so one row and no divider count: 2H + 5.
    EXPECT_EQ(lastRise, H + T + H);
    openCat(sessions(1, meetings), QString());
    // Design, Writing, the divider after Writing and Meetings: three rows and one divider.
    EXPECT_EQ(lastRise, H * 3 + T + D + H);
    openCat(sessions(2, archived), QString());
    // The archived category has no row to stop at, so all four records' rows count. The divider
    // above the commands does not, which leaves one.
    EXPECT_EQ(lastRise, H * 4 + T + D + H) << "every row (No Category included) and divider";
    auto popup = CatPopup::Create();
    // Meetings needs a rise of 4H + 17, more than 40 for any row height from 6 up, so the fallback
    // applies. The position is already set when ShowMenu returns, before the menu itself opens.
    popup->ShowMenu(sessions(1, meetings), 200, 40);
    EXPECT_EQ(popup->popAtY, 40 - fallback);
    EXPECT_EQ(popup->popAtX, 200);
    // The menu is still waiting to open, so a driver set up now catches it and closes it before
    // the test ends.
    MenuDriver driver;
    driver.choose(QString());
    EXPECT_TRUE(driver.waitClosed());
}

TEST_F(SessionMenus, CategoryChoiceGoesToEverySession) {
    auto chosen = sessions(3, design);
    openCat(chosen, QStringLiteral("Meetings"));
    for (const auto& s : chosen)
        EXPECT_EQ(s->TheCategory(), meetings);
    // Dismissing changes nothing.
    openCat(chosen, QString());
    for (const auto& s : chosen)
        EXPECT_EQ(s->TheCategory(), meetings);
}

// Each row runs the same batch through both menus. The freeze must afterwards be what it was
// before, whether the batch ended normally, failed at the fifth session or began under a freeze
// already set.
TEST_F(SessionMenus, BatchFreezeFromTwelveSessionsAndAlwaysLifted) {
    const struct {
        int count;
        int failAt;
        bool frozenBefore;
        bool expectFrozenDuring;
    } cases[] = {
        {11, -1, false, false},
        {12, -1, false, true},
        {12, 5, false, true},   // the fifth change fails
        {12, -1, true, true},   // someone else's freeze stays
        {12, 5, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " sessions, fail at " << c.failAt << ", frozen before "
                                        << c.frozenBefore);
        auto chosen = sessions(c.count, design);
        app->Freeze = c.frozenBefore;
        auto cat = RecordingCatPopup::make();
        cat->mySessions = chosen;
        cat->failAt = c.failAt;
        // Nothing here catches the exception thrown at failAt, so MenuAction has to end it itself;
        // if it escaped, the test would fail.
        cat->MenuAction(QVariant::fromValue(writing));
        EXPECT_EQ(app->Freeze.load(), c.frozenBefore);
        // The batch stops at the first failure: with 12 sessions and failAt 5 there are 5 calls,
        // not 12.
        const int applied = c.failAt > 0 ? c.failAt : c.count;
        ASSERT_EQ(static_cast<int>(cat->frozen.size()), applied);
        for (bool f : cat->frozen)
            EXPECT_EQ(f, c.expectFrozenDuring);
        // With failAt 5, sessions 0 to 3 have the new category; number 4, whose change was
        // refused, and those after it keep Design. Changes made before the failure are not taken
        // back.
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(chosen[i]->TheCategory(), (c.failAt < 0 || i < c.failAt - 1) ? writing : design) << i;

        auto moved = sessions(c.count, nullptr, gamma);
        app->Freeze = c.frozenBefore;
        auto proj = RecordingProjectPopup::make(moved);
        proj->failAt = c.failAt;
        // The project menu's action is also told what kind of entry was picked, here a project's
        // row.
        proj->MenuAction(QVariant::fromValue(beta), ProjectPopup::Entry::Row);
        EXPECT_EQ(app->Freeze.load(), c.frozenBefore);
        ASSERT_EQ(static_cast<int>(proj->frozen.size()), applied);
        for (bool f : proj->frozen)
            EXPECT_EQ(f, c.expectFrozenDuring);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(moved[i]->myProject(), (c.failAt < 0 || i < c.failAt - 1) ? beta : gamma) << i;
        // Rows that begin frozen leave the freeze on, and the next round creates its sessions
        // before setting its own value.
        app->Freeze = false;
    }
}

TEST_F(SessionMenus, NewCategoryFromTheMenuIsAppliedEachTime) {
    auto chosen = sessions(2, design);
    openCat(chosen, QStringLiteral("New Category..."));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, QStringLiteral("NewCategoryDialog"));
    ASSERT_TRUE(calls[0].maker);
    auto first = newCategory(QStringLiteral("Fresh"), Currency());
    auto second = newCategory(QStringLiteral("Fresher"), Currency());
    // The test plays the dialog's part. The menu has closed and openCat has let go of its popup,
    // yet the maker kept in the recorded call must still reach the sessions.
    calls[0].maker->SetCurrent(first);
    for (const auto& s : chosen)
        EXPECT_EQ(s->TheCategory(), first);
    calls[0].maker->SetCurrent(second);
    // A null category is ignored: the sessions keep the second one.
    calls[0].maker->SetCurrent(nullptr);
    for (const auto& s : chosen)
        EXPECT_EQ(s->TheCategory(), second);

    openCat(chosen, QStringLiteral("Edit Menu..."));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].command, QStringLiteral("EditCategoriesMenu"));
}

TEST_F(SessionMenus, ProjectEntriesAndChecks) {
    const QStringList tail{QStringLiteral("-"), QStringLiteral("New Project..."), QStringLiteral("Edit Menu...")};
    auto archivedProject = newProject(QStringLiteral("Shelved"));
    archivedProject->SetArchived(true);
    EXPECT_EQ(openProject(sessions(1, nullptr, beta), nullptr, QString()),
              QStringList({"Acme", "-", "[x] Beta", "Gamma"}) + tail);
    EXPECT_EQ(openProject(sessions(2, nullptr, beta), nullptr, QString()),
              QStringList({"Acme", "-", "Beta", "Gamma"}) + tail);
    // A session in an archived project: the project is not listed, so no entry is checked.
    EXPECT_EQ(openProject(sessions(1, nullptr, archivedProject), nullptr, QString()),
              QStringList({"Acme", "-", "Beta", "Gamma"}) + tail);
    // From the version-1 project window: its project checked, and its editor
    // offered.
    EXPECT_EQ(openProject(std::nullopt, gamma, QString()),
              QStringList({"Acme", "-", "Beta", "[x] Gamma"}) + tail + QStringList{"Edit This Project..."});
}

TEST_F(SessionMenus, ProjectChoicesMoveSessionsOrOpenWindows) {
    auto chosen = sessions(3, nullptr, acme);
    openProject(chosen, nullptr, QStringLiteral("Gamma"));
    for (const auto& s : chosen)
        EXPECT_EQ(s->myProject(), gamma);

    // A project named like the editor's entry is a project like any other.
    auto oddlyNamed = newProject(QStringLiteral("edit THIS project..."));
    // The name differs from the editor's entry in letter case alone. The sessions must move and no
    // command may run.
    openProject(chosen, nullptr, QStringLiteral("edit THIS project..."));
    for (const auto& s : chosen)
        EXPECT_EQ(s->myProject(), oddlyNamed);
    EXPECT_TRUE(calls.empty());

    // The editor's entry opens the editor and moves nothing.
    openProject(chosen, beta, QStringLiteral("Edit This Project..."));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].command, QStringLiteral("EditProject"));
    EXPECT_EQ(calls[0].project, beta);
    for (const auto& s : chosen)
        EXPECT_EQ(s->myProject(), oddlyNamed);

    // A project created from the menu receives the sessions.
    openProject(chosen, nullptr, QStringLiteral("New Project..."));
    // The recorded calls add up over the whole test, so each command is found at the next index.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].command, QStringLiteral("NewProjectDialog"));
    ASSERT_TRUE(calls[1].responder);
    auto created = newProject(QStringLiteral("Created"));
    calls[1].responder->SetCurrentProject(created);
    for (const auto& s : chosen)
        EXPECT_EQ(s->myProject(), created);

    openProject(chosen, nullptr, QStringLiteral("Edit Menu..."));
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].command, QStringLiteral("EditProjectMenu"));

    // From the project window there are no sessions: nothing moves.
    openProject(std::nullopt, gamma, QStringLiteral("Beta"));
    for (const auto& s : chosen)
        EXPECT_EQ(s->myProject(), created);
    EXPECT_EQ(gamma->GetName(), QStringLiteral("Gamma"));
}

// Records named like a divider, like a command, or with an "&" show as
// written and, chosen, reach every session.
TEST_F(SessionMenus, RecordsNamedLikeMenuPartsShowAsWrittenAndReachTheSessions) {
    auto chosen = sessions(2, design);
    for (const QString& name : {QStringLiteral("-"), QStringLiteral("R&D"), QStringLiteral("Tom & Jerry"),
                                QStringLiteral("New Category...")}) {
        SCOPED_TRACE(name.toStdString());
        auto category = newCategory(name, Currency());
        // The driver skips dividers and takes the first entry with the text. Records are listed
        // above the commands, so for "New Category..." it picks the record's row, and the sessions
        // must get that very record.
        EXPECT_TRUE(openCat(chosen, name).contains(name));
        for (const auto& s : chosen)
            EXPECT_EQ(s->TheCategory(), category);
    }
    for (const QString& name : {QStringLiteral("-"), QStringLiteral("R&D"), QStringLiteral("New Project...")}) {
        SCOPED_TRACE(name.toStdString());
        auto project = newProject(name);
        EXPECT_TRUE(openProject(chosen, nullptr, name).contains(name));
        for (const auto& s : chosen)
            EXPECT_EQ(s->myProject(), project);
    }
    // Covers both loops: the rows named like the two commands were treated as records.
    EXPECT_TRUE(calls.empty()) << "no command ran";
}

}  // namespace
