// Which record changes the change keeper hands to the auto-save and the
// cloud writer: every record once per burst, the placeholders included; an
// invisible session never, a change without a data file only when asked,
// a change not meant for the cloud never.
#include "tests/model/RecordsFixture.h"

namespace {

class ChangesThatTravelAndThatStay : public RecordsFixture {
protected:
    int heard(const QString& uid) const { return int(recorded.posted.count(uid)); }
};

// K4: the placeholders' own changes (a rate, a colour) reach the auto-save
// like any record's, so that the data file keeps them; the cloud writer is
// the one that leaves them out. Near namesakes are ordinary records.
TEST_F(ChangesThatTravelAndThatStay, PlaceholdersReachTheAutoSaveLikeAnyRecord) {
    const std::shared_ptr<SyncableData> records[] = {
        app->ProjectKeeper->GetNoProject(),
        newProject(QStringLiteral("No Projects")),
        app->CatKeeper->GetNoCategory(),
        newCategory(QStringLiteral("No Category Design"), Currency()),
    };
    clearRecorders();
    for (const auto& r : records) {
        ASSERT_TRUE(r);
        app->ChangeKeeper->AddChangedItem(r, true, nullptr, false, false);
        app->ChangeKeeper->AddChangedItem(r, true, nullptr, false, false);
    }
    flush();
    for (const auto& r : records)
        EXPECT_EQ(heard(r->GetUID()), 1) << r->SyncName().toStdString();
}

// K5, K6 and invisible sessions.
TEST_F(ChangesThatTravelAndThatStay, WithoutAFileNotForTheCloudOrInvisible) {
    auto p = newProject(QStringLiteral("Acme"));
    auto s = newSession(p, 600);
    clearRecorders();

    File::FileLoaded = false;
    app->ChangeKeeper->AddChangedItem(s, true, nullptr, false, false);
    flush();
    EXPECT_EQ(heard(s->UID), 0) << "no file, not asked to go without one";
    app->ChangeKeeper->AddChangedItem(s, true, nullptr, true, false);
    flush();
    EXPECT_EQ(heard(s->UID), 1) << "asked to go without a file";
    File::FileLoaded = true;

    clearRecorders();
    app->ChangeKeeper->AddChangedItem(s, false, nullptr, true, false);
    flush();
    EXPECT_EQ(heard(s->UID), 0) << "not meant for the cloud";

    s->SetInvisible(true);
    app->ChangeKeeper->AddChangedItem(s, true, nullptr, true, false);
    flush();
    EXPECT_EQ(heard(s->UID), 0) << "invisible";
    s->SetInvisible(false);

    // Three changes and one immediate one: the queued three reach the
    // listeners once, the immediate one before the call returns.
    clearRecorders();
    for (int i = 0; i < 3; ++i)
        app->ChangeKeeper->AddChangedItem(s, true, nullptr, false, false);
    EXPECT_EQ(heard(s->UID), 0);
    flush();
    EXPECT_EQ(heard(s->UID), 1);
    app->ChangeKeeper->AddChangedItem(s, true, nullptr, false, true);
    EXPECT_EQ(heard(s->UID), 2);
}

}  // namespace
