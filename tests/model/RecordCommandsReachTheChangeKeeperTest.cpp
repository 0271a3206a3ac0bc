// Every record command that changes what the data file or the cloud holds is
// handed to the change keeper once per burst, for the record it changed and
// not for its namesake, and the deleted-items registry ends up saying
// exactly which of the UIDs are gone.
#include "tests/model/RecordsFixture.h"

#include <functional>

namespace {

class RecordCommandsReachTheChangeKeeper : public RecordsFixture {
protected:
    int heard(const QString& uid) const { return int(recorded.posted.count(uid)); }
};

// C19, C22, kind 1 and 12: two projects "Design" and "design", two sessions
// each, and a category "Review" beside "review"; each command acts on the
// lower-case twin only.
TEST_F(RecordCommandsReachTheChangeKeeper, EachCommandIsHeardForItsOwnRecordsOnce) {
    struct Fixture {
        std::shared_ptr<Project> upper, lower;
        std::shared_ptr<Category> catUpper, catLower;
        std::shared_ptr<Session> u1, l1, l2;
    };
    Fixture f;
    auto build = [&] {
        f.upper = newProject(QStringLiteral("Design"));
        f.lower = newProject(QStringLiteral("design"));
        f.catUpper = newCategory(QStringLiteral("Review"), Currency::fromDouble(80));
        f.catLower = newCategory(QStringLiteral("review"), Currency::fromDouble(40));
        f.u1 = newSession(f.upper, 3600, QStringLiteral("upper"), f.catUpper);
        f.l1 = newSession(f.lower, 1800, QStringLiteral("lower one"), f.catLower);
        f.l2 = newSession(f.lower, 900, QStringLiteral("lower two"), f.catLower);
    };
    const struct {
        const char* id;
        const char* name;
        std::function<void()> act;
        std::function<QStringList()> heardOnce, untouched, deleted, live;
    } cases[] = {
        {"C19", "notes typed three times",
         [&] {
             for (const char* text : {"a", "ab", "abc"})
                 f.l1->SetComment(QString::fromLatin1(text));
         },
         [&] { return QStringList{f.l1->UID}; }, [&] { return QStringList{f.u1->UID, f.upper->UID()}; },
         [&] { return QStringList{}; }, [&] { return QStringList{f.l1->UID}; }},
        {"C22a", "a session deleted",
         [&] { f.l1->Delete(true, nullptr, true, false); },
         [&] { return QStringList{f.l1->UID}; }, [&] { return QStringList{f.u1->UID, f.l2->UID}; },
         [&] { return QStringList{f.l1->UID}; }, [&] { return QStringList{f.l2->UID, f.u1->UID}; }},
        {"C22b", "a session deleted and brought back",
         [&] {
             f.l1->Delete(true, nullptr, true, false);
             f.l1->UnDelete();
         },
         [&] { return QStringList{f.l1->UID}; }, [&] { return QStringList{f.u1->UID}; },
         [&] { return QStringList{}; }, [&] { return QStringList{f.l1->UID}; }},
        {"C22c", "\"design\" merged into \"Design\"",
         [&] { app->ProjectKeeper->MergeProjects(f.upper, f.lower); },
         [&] { return QStringList{f.l1->UID, f.l2->UID, f.lower->UID()}; }, [&] { return QStringList{f.u1->UID}; },
         [&] { return QStringList{}; }, [&] { return QStringList{f.l1->UID, f.l2->UID, f.u1->UID}; }},
        {"C22d", "\"review\" deleted, its sessions moved to \"Review\"",
         [&] { ASSERT_TRUE(app->CatKeeper->DeleteCategory(f.catLower, f.catUpper)); },
         [&] { return QStringList{f.l1->UID, f.l2->UID, f.catLower->GetUID()}; },
         [&] { return QStringList{f.u1->UID, f.catUpper->GetUID()}; },
         [&] { return QStringList{f.catLower->GetUID()}; },
         [&] { return QStringList{f.l1->UID, f.l2->UID, f.catUpper->GetUID()}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.name);
        build();
        clearRecorders();
        c.act();
        // Nothing goes out before the code that made the change returned.
        flush();
        for (const QString& uid : c.heardOnce())
            EXPECT_EQ(heard(uid), 1) << uid.toStdString() << " heard " << recorded.posted.join(u',').toStdString();
        for (const QString& uid : c.untouched())
            EXPECT_EQ(heard(uid), 0) << uid.toStdString() << " is the namesake's";
        for (const QString& uid : c.deleted())
            EXPECT_TRUE(app->DeletedItems->HaveUID(uid)) << uid.toStdString();
        for (const QString& uid : c.live())
            EXPECT_FALSE(app->DeletedItems->HaveUID(uid)) << uid.toStdString() << " lives on";
        EXPECT_EQ(f.upper->Name(), "Design");
        EXPECT_EQ(f.catUpper->Rate(), Currency::fromDouble(80)) << "the twin's rate stays";
        app->SessionKeeper->EraseAll();
        app->ProjectKeeper->EraseAll();
        app->CatKeeper->EraseAll();
        app->DeletedItems->EraseAll();
    }
}

}  // namespace
