// Records removed, brought back, archived and unarchived, each only in the
// journal when the run is killed: the next start shows each as the user left
// it, and the program still knows which records were deleted (so that a phone
// or a merge later does not bring them back) and which were restored.
#include "tests/app/journal/JournalFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/Category.h"

#include <functional>

namespace {

struct Removal {
    const char* name;
    std::function<void(JournalFixture&, App&)> before;  // saved to the file
    std::function<void(App&)> change;                   // in the journal only
    std::function<void(App&)> check;
};

void PrintTo(const Removal& r, std::ostream* os) {
    *os << r.name;
}

class RemovalsAndReturnsAfterAKill : public JournalFixture, public ::testing::WithParamInterface<Removal> {};

// The UIDs the rows note down in their before or change step, read back by
// their checks (the records themselves are gone after the kill).
QString gNoted;
QString gNotedToo;

std::shared_ptr<Category> categoryNamed(App& a, const char* name) {
    for (const auto& c : a.CatKeeper->GetAll(true))
        if (c->Name() == QString::fromUtf8(name))
            return c;
    return nullptr;
}
std::shared_ptr<Session> sessionNoted(App& a, const char* notes) {
    for (const auto& s : a.SessionKeeper->GetAllSessions())
        if (!s->Invisible() && !s->Deleted() && s->Comment() == QString::fromUtf8(notes))
            return s;
    return nullptr;
}

// K1 to K8.
TEST_P(RemovalsAndReturnsAfterAKill, EachIsAsTheUserLeftIt) {
    const Removal& r = GetParam();
    gNoted.clear();
    gNotedToo.clear();
    loadNewFile();
    r.before(*this, *app);
    ASSERT_TRUE(File::SaveFile());
    r.change(*app);
    ASSERT_NO_FATAL_FAILURE(killAndStart());
    {
        SCOPED_TRACE("after the kill");
        r.check(*app);
    }
    ASSERT_NO_FATAL_FAILURE(startFromFileOnDisk());
    SCOPED_TRACE("after a clean end and a start from the file");
    r.check(*app);
}

std::vector<Removal> removals() {
    const auto web = [](App& a) { return a.ProjectKeeper->FindProject(QStringLiteral("Web"), true); };
    return {
        // K1: a deleted session is still known as deleted.
        {"SessionDeleted",
         [web](JournalFixture& f, App& a) { gNoted = f.addSession(web(a), 1500, QStringLiteral("gone"))->UID; },
         [](App& a) { sessionNoted(a, "gone")->Delete(false, nullptr, true, false); },
         [](App& a) {
             EXPECT_FALSE(sessionNoted(a, "gone"));
             EXPECT_TRUE(a.DeletedItems->HaveUID(gNoted)) << "the deletion was forgotten";
         }},
        // K2: a session deleted and brought back by the user is whole and not
        // known as deleted.
        {"SessionDeletedAndBroughtBack",
         [web](JournalFixture& f, App& a) { gNoted = f.addSession(web(a), 1500, QStringLiteral("back"))->UID; },
         [](App& a) {
             auto s = sessionNoted(a, "back");
             s->Delete(false, nullptr, true, false);
             s->UnDelete();
         },
         [](App& a) {
             const auto s = sessionNoted(a, "back");
             ASSERT_TRUE(s);
             EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 1500);
             EXPECT_FALSE(a.DeletedItems->HaveUID(gNoted));
         }},
        // K3, K4: a project archived, and one brought out of the archive,
        // with their work and their place.
        {"ProjectArchived",
         [](JournalFixture& f, App& a) {
             auto p = std::make_shared<Project>(QStringLiteral("Shelf"), QString());
             a.ProjectKeeper->AddNewProject(p, true, false);
             p->SetMenuOrder(7);
             f.addSession(p, 600, QStringLiteral("shelved work"));
         },
         [](App& a) { a.ProjectKeeper->FindProject(QStringLiteral("Shelf"), true)->SetArchived(true); },
         [](App& a) {
             const auto p = a.ProjectKeeper->FindProject(QStringLiteral("Shelf"), true);
             ASSERT_TRUE(p);
             EXPECT_TRUE(p->Archived());
             EXPECT_EQ(p->MenuOrder(), 7);
             const auto s = sessionNoted(a, "shelved work");
             ASSERT_TRUE(s);
             EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 600);
         }},
        {"ProjectUnarchived",
         [](JournalFixture& f, App& a) {
             auto p = std::make_shared<Project>(QStringLiteral("Shelf"), QString());
             a.ProjectKeeper->AddNewProject(p, true, false);
             p->SetMenuOrder(7);
             f.addSession(p, 600, QStringLiteral("shelved work"));
             p->SetArchived(true);
         },
         [](App& a) { a.ProjectKeeper->FindProject(QStringLiteral("Shelf"), true)->SetArchived(false); },
         [](App& a) {
             const auto p = a.ProjectKeeper->FindProject(QStringLiteral("Shelf"), true);
             ASSERT_TRUE(p);
             EXPECT_FALSE(p->Archived());
             EXPECT_EQ(p->MenuOrder(), 7);
             ASSERT_TRUE(sessionNoted(a, "shelved work"));
         }},
        // K5: "dev" (50) deleted into its case twin "Dev" (100): its session
        // goes to "Dev", the twin keeps its rate, "dev" stays deleted.
        {"CategoryDeletedIntoItsTwin",
         [web](JournalFixture& f, App& a) {
             a.CatKeeper->AddNewCategory(
                 Category::make(QStringLiteral("Dev"), Currency::fromUnits(100), 0x112233, QString()), true);
             auto lower = Category::make(QStringLiteral("dev"), Currency::fromUnits(50), 0x332211, QString());
             a.CatKeeper->AddNewCategory(lower, true);
             gNoted = lower->UID();
             gNotedToo = categoryNamed(a, "Dev")->UID();
             f.addSession(web(a), 900, QStringLiteral("coding"))->SetTheCategory(lower);
         },
         [](App& a) { ASSERT_TRUE(a.CatKeeper->DeleteCategory(categoryNamed(a, "dev"), categoryNamed(a, "Dev"))); },
         [](App& a) {
             EXPECT_FALSE(categoryNamed(a, "dev"));
             EXPECT_TRUE(a.DeletedItems->HaveUID(gNoted));
             const auto big = categoryNamed(a, "Dev");
             ASSERT_TRUE(big);
             EXPECT_EQ(big->UID(), gNotedToo);
             EXPECT_EQ(big->Rate(), Currency::fromUnits(100));
             const auto s = sessionNoted(a, "coding");
             ASSERT_TRUE(s && s->TheCategory());
             EXPECT_EQ(s->TheCategory()->UID(), gNotedToo);
             EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 900);
         }},
        // K6: a category deleted and one of its name made again at another
        // rate: the new one stands, the old one stays deleted.
        {"CategoryDeletedAndMadeAgain",
         [](JournalFixture&, App& a) {
             auto travel = Category::make(QStringLiteral("Travel"), Currency::fromUnits(20), 0x445566, QString());
             a.CatKeeper->AddNewCategory(travel, true);
             gNoted = travel->UID();
         },
         [](App& a) {
             ASSERT_TRUE(a.CatKeeper->DeleteCategory(categoryNamed(a, "Travel"), nullptr));
             auto again = Category::make(QStringLiteral("Travel"), Currency::fromUnits(30), 0x665544, QString());
             a.CatKeeper->AddNewCategory(again, true);
             gNotedToo = again->UID();
         },
         [](App& a) {
             int named = 0;
             for (const auto& c : a.CatKeeper->GetAll(true))
                 named += c->Name() == QStringLiteral("Travel") ? 1 : 0;
             EXPECT_EQ(named, 1);
             const auto travel = categoryNamed(a, "Travel");
             ASSERT_TRUE(travel);
             EXPECT_EQ(travel->UID(), gNotedToo);
             EXPECT_EQ(travel->Rate(), Currency::fromUnits(30));
             EXPECT_TRUE(a.DeletedItems->HaveUID(gNoted));
             EXPECT_FALSE(a.DeletedItems->HaveUID(gNotedToo));
         }},
        // K8: a session deleted while its timer ran (the file last saved
        // with it timing): it is neither brought back nor timing again.
        {"TimingSessionDeleted",
         [web](JournalFixture& f, App& a) {
             auto s = f.addSession(web(a), 0, QStringLiteral("timing"));
             gNoted = s->UID;
             s->StartTiming(false);
             f.advance(900);
         },
         [](App& a) { sessionNoted(a, "timing")->Delete(false, nullptr, true, false); },
         [](App& a) {
             EXPECT_FALSE(sessionNoted(a, "timing"));
             EXPECT_TRUE(a.DeletedItems->HaveUID(gNoted));
             for (const auto& s : a.SessionKeeper->GetAllSessions())
                 EXPECT_FALSE(!s->Invisible() && (s->IsTiming() || s->IsPaused())) << s->Comment().toStdString();
         }},
        // K7: a project deleted with its sessions: they stay known as deleted.
        {"ProjectDeletedWithItsSessions",
         [](JournalFixture& f, App& a) {
             auto p = std::make_shared<Project>(QStringLiteral("Gone"), QString());
             a.ProjectKeeper->AddNewProject(p, true, false);
             gNoted = f.addSession(p, 1200, QStringLiteral("gone with it"))->UID;
         },
         [](App& a) { ASSERT_TRUE(a.ProjectKeeper->Delete(a.ProjectKeeper->FindProject(QStringLiteral("Gone"), true))); },
         [web](App& a) {
             EXPECT_FALSE(a.ProjectKeeper->FindProject(QStringLiteral("Gone"), true));
             EXPECT_FALSE(sessionNoted(a, "gone with it"));
             EXPECT_TRUE(a.DeletedItems->HaveUID(gNoted)) << "its session's deletion was forgotten";
             ASSERT_TRUE(web(a));
             EXPECT_TRUE(sessionNoted(a, "work"));
         }},
    };
}

INSTANTIATE_TEST_SUITE_P(EachKind, RemovalsAndReturnsAfterAKill, ::testing::ValuesIn(removals()),
                         [](const ::testing::TestParamInfo<Removal>& info) { return std::string(info.param.name); });

}  // namespace
