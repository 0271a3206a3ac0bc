// Records of different kinds whose UIDs meet: a phone numbers each kind on
// its own ("7" is a project, a category and a session there), and a UID that
// comes from outside may look like anything, also like the form another
// kind's change waits under. Each record's change must reach the auto-save
// and the cloud writer, once per burst, whichever path announced it.
#include "tests/model/RecordsFixture.h"

#include "model/category/ProjectAvailableCategory.h"
#include "model/stores/StoreSnapshotSource.h"

#include <map>

namespace {

class ChangesOfRecordsThatShareAUID : public RecordsFixture {
protected:
    void SetUp() override {
        RecordsFixture::SetUp();
        byRecord = std::make_shared<FunctionListener>([this](const QVariant& v) {
            if (auto r = v.value<SyncableDataPtr>())
                ++heard[r.get()];
            return true;
        });
        app->ChangeKeeper->BroadcastToMe(byRecord);
    }
    void TearDown() override {
        app->ChangeKeeper->DeregisterBroadcasting(byRecord.get());
        RecordsFixture::TearDown();
    }

    struct Made {
        std::shared_ptr<Project> project;
        std::shared_ptr<Category> category;
        std::shared_ptr<Session> session;
        QList<SyncableDataPtr> all() const { return {project, category, session}; }
    };
    // A project, a category and a session of the UIDs given, in the stores.
    Made make(const QString& projectUid, const QString& categoryUid, const QString& sessionUid) {
        Made m;
        m.project = std::make_shared<Project>(QStringLiteral("Acme ") + projectUid, projectUid);
        app->ProjectKeeper->AddNewProject(m.project, true, false);
        m.category = Category::make(QStringLiteral("Design ") + categoryUid, Currency::fromCents(9000), 0x112233,
                                    categoryUid);
        app->CatKeeper->AddNewCategory(m.category, true);
        m.session = Session::Create(m.project, sessionUid, false);
        m.session->Init(Date::now(), 600, QStringLiteral("work"), m.category, Currency(), Currency(), nullptr, sessionUid,
                        true, false, false);
        return m;
    }
    int heardOf(const SyncableDataPtr& r) const {
        const auto it = heard.find(r.get());
        return it == heard.end() ? 0 : it->second;
    }

    std::shared_ptr<FunctionListener> byRecord;
    std::map<const SyncableData*, int> heard;
};

// C11, C12, C23: one project, one category and one session whose UIDs meet,
// each changed twice in one burst.
const struct UIDs {
    const char* name;
    const char* project;
    const char* category;
    const char* session;
} kUIDs[] = {
    {"a phone's numbers: all three 7", "7", "7", "7"},
    {"a session's UID in the form of a project's waiting change", "8", "C-1", "2:8"},
    {"a session's UID in the form of a category's waiting change", "P-1", "9", "3:9"},
    {"the same UID in two letter cases", "p-ab", "P-AB", "S-1"},
};

TEST_F(ChangesOfRecordsThatShareAUID, EveryRecordIsHeardOncePerBurst) {
    for (const UIDs& u : kUIDs) {
        SCOPED_TRACE(u.name);
        const Made m =
            make(QString::fromLatin1(u.project), QString::fromLatin1(u.category), QString::fromLatin1(u.session));
        ASSERT_TRUE(m.project && m.category && m.session);
        clearRecorders();
        heard.clear();
        for (int round = 0; round < 2; ++round)
            for (const SyncableDataPtr& r : m.all())
                app->ChangeKeeper->AddChangedItem(r, true, nullptr, false, false);
        flush();
        EXPECT_EQ(heardOf(m.project), 1) << "project";
        EXPECT_EQ(heardOf(m.category), 1) << "category";
        EXPECT_EQ(heardOf(m.session), 1) << "session";
    }
}

// C11: the announcement after a sign-in takes every record of the stores
// through the same keys; records sharing a UID each reach the cloud writer.
TEST_F(ChangesOfRecordsThatShareAUID, TheAnnouncementAfterASignInHandsOverEachRecord) {
    std::vector<Made> made;
    for (const UIDs& u : kUIDs)
        made.push_back(
            make(QString::fromLatin1(u.project), QString::fromLatin1(u.category), QString::fromLatin1(u.session)));
    clearRecorders();
    heard.clear();
    StoreSnapshotSource stores;
    app->ChangeKeeper->PreloadBroadcastAllData(stores);
    app->ChangeKeeper->SetPauses({1, 1, 2000});
    app->ChangeKeeper->BroadcastPreloaded();
    flush();
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(kUIDs[i].name);
        EXPECT_EQ(heardOf(made[i].project), 1) << "project";
        EXPECT_EQ(heardOf(made[i].category), 1) << "category";
        EXPECT_EQ(heardOf(made[i].session), 1) << "session";
    }
}

// C26: the categories a project offers travel as links of a project and a
// category. With a phone's numbers, project 7 with category 77 and project
// 77 with category 7 are two links; both must reach the cloud, or a team
// member's copy lacks a category one of the projects offers.
TEST_F(ChangesOfRecordsThatShareAUID, LinksOfProjectsAndCategoriesWhoseUIDsRunTogether) {
    const Made seven = make(QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("S-7"));
    const Made seventySeven = make(QStringLiteral("77"), QStringLiteral("77"), QStringLiteral("S-77"));
    const struct {
        const char* name;
        std::shared_ptr<Project> project;
        std::shared_ptr<Category> category;
    } links[] = {
        {"project 7, category 77", seven.project, seventySeven.category},
        {"project 77, category 7", seventySeven.project, seven.category},
        {"project 7, category 7", seven.project, seven.category},
    };
    std::vector<SyncableDataPtr> made;
    for (const auto& l : links)
        made.push_back(std::make_shared<ProjectAvailableCategory>(l.project, l.category));
    clearRecorders();
    heard.clear();
    for (int round = 0; round < 2; ++round)
        for (const SyncableDataPtr& link : made)
            app->ChangeKeeper->AddChangedItem(link, true, nullptr, false, false);
    flush();
    for (size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(heardOf(made[i]), 1) << links[i].name;
}

}  // namespace
