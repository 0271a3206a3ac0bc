// A window, menu or list can hold a project that is deleted or let go of
// meanwhile: asking it for its sessions and totals then answers "none", and
// work handed to it is refused so that it is not lost with the project. A
// project whose default category goes away gives new work another category.
#include "tests/model/RecordsFixture.h"

namespace {

class WorkHeldForAGoneProject : public RecordsFixture {};

enum class Gone { Deleted, Killed };

// E01: the questions the session list, the menus and the continue commands ask.
TEST_F(WorkHeldForAGoneProject, QueriesOfAGoneProjectAnswerNone) {
    for (const Gone how : {Gone::Deleted, Gone::Killed}) {
        SCOPED_TRACE(how == Gone::Deleted ? "deleted" : "killed");
        auto keep = newProject(QStringLiteral("Keep"));
        auto p = newProject(QStringLiteral("Gone"));
        auto a = newSession(p, 600, QStringLiteral("a"));
        auto b = newSession(p, 900, QStringLiteral("b"));
        ASSERT_TRUE(a && b);
        const QString uid = a->UID;
        if (how == Gone::Deleted)
            app->ProjectKeeper->Delete(p);
        else
            p->Kill();
        flush();

        EXPECT_EQ(p->GetUboundSessions(), -1);
        EXPECT_EQ(p->GetLastSession(nullptr), nullptr);
        EXPECT_EQ(p->GetLastSession(me()), nullptr);
        EXPECT_EQ(p->GetTotal(), 0.0);
        EXPECT_TRUE(p->GetAllSessions().empty());
        EXPECT_EQ(p->GetTimingSession(), nullptr);
        EXPECT_FALSE(p->HaveSession(b));
        EXPECT_FALSE(p->CheckDupes(uid));
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
    }
}

// E02: a session moved into a project deleted meanwhile, by the move command
// (CopySession) or by picking the project for it (SetProject), stays where it
// was with all its work, and is not recorded as deleted.
TEST_F(WorkHeldForAGoneProject, WorkMovedIntoADeletedProjectStaysWhereItWas) {
    enum class Way { MoveCommand, CopyCommand, PickProject };
    const std::pair<const char*, Way> ways[] = {
        {"move command", Way::MoveCommand}, {"copy command", Way::CopyCommand}, {"pick project", Way::PickProject}};
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        auto from = newProject(QStringLiteral("From"));
        auto to = newProject(QStringLiteral("To"));
        auto s = newSession(from, 3600, QStringLiteral("kept"));
        ASSERT_TRUE(s);
        const QString uid = s->UID;
        app->ProjectKeeper->Delete(to);
        flush();
        const auto before = app->SessionKeeper->GetAllSessions().size();

        if (way == Way::PickProject)
            s->SetProject(to, false);
        else
            EXPECT_EQ(to->CopySession(uid, way == Way::MoveCommand, false, false), nullptr);
        flush();

        EXPECT_EQ(app->SessionKeeper->GetSession(uid), s);
        EXPECT_FALSE(s->Deleted());
        EXPECT_EQ(s->myProject(), from);
        EXPECT_TRUE(from->HaveSession(s));
        EXPECT_EQ(s->GetTimeUnrounded(), 3600);
        EXPECT_TRUE(to->GetAllSessions().empty());
        EXPECT_EQ(app->SessionKeeper->GetAllSessions().size(), before);
        EXPECT_FALSE(app->DeletedItems->HaveUID(uid));
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
    }
}

// E04: new work of a project whose default category was deleted gets the
// category that replaced it, or one that is still there.
TEST_F(WorkHeldForAGoneProject, DefaultCategoryDeletedUnderTheProject) {
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "with a replacement" : "without a replacement");
        auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
        auto build = newCategory(QStringLiteral("Build"), Currency::fromUnits(70));
        auto p = newProject(QStringLiteral("Site"));
        p->SetDefaultCategory(design);
        ASSERT_TRUE(app->CatKeeper->DeleteCategory(design, replaced ? build : nullptr));
        flush();

        auto s = newSession(p, 600);
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->TheCategory());
        EXPECT_NE(s->TheCategory(), design);
        EXPECT_FALSE(s->TheCategory()->Deleted());
        if (replaced) {
            EXPECT_EQ(s->TheCategory(), build);
            EXPECT_EQ(s->Rate(), Currency::fromUnits(70));
        }
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
    }
}

}  // namespace
