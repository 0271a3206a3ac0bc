// The deleted items read from a data file against the records the stores
// hold: a record that is there is never taken for deleted, also when the
// file (written by an older program, or holding a phone's deletion) spells
// its UID in another letter case. Otherwise the record's later changes from
// a phone would be dropped as changes of a deleted record.
#include "tests/model/RecordsFixture.h"

#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/stores/Stores.h"

namespace {

class DeletionsOfRecordsStillHeld : public RecordsFixture {};

// C20
TEST_F(DeletionsOfRecordsStillHeld, ARecordThatIsThereIsNotReadAsDeleted) {
    auto acme = std::make_shared<Project>(QStringLiteral("Acme"), QStringLiteral("P-AB"));
    app->ProjectKeeper->AddNewProject(acme, true, false);
    auto design = Category::make(QStringLiteral("Design"), Currency::fromCents(9000), 0x112233, QStringLiteral("C-AB"));
    app->CatKeeper->AddNewCategory(design, true);
    auto s = Session::Create(acme, QStringLiteral("S-AB"), false);
    s->Init(Date::now(), 600, QStringLiteral("work"), design, Currency(), Currency(), nullptr, QStringLiteral("S-AB"),
            true, false, false);
    auto client = app->ClientKeeper->CreateClient(QStringLiteral("Globex"));
    ASSERT_TRUE(client);
    const QString clientUid = client->UID();
    flush();

    const struct {
        const char* name;
        QString uid;
        bool registered;
    } rows[] = {
        {"held project", QStringLiteral("P-AB"), false},
        {"held project, other case", QStringLiteral("p-ab"), false},
        {"held category, other case", QStringLiteral("c-Ab"), false},
        {"held session, other case", QStringLiteral("s-ab"), false},
        {"held client, other case", clientUid.toLower(), false},
        {"a session not held", QStringLiteral("S-GONE"), true},
    };
    app->DeletedItems->EraseAll();
    app->DeletedItems->SetLiveRecordCheck([this](const QString& uid) { return Stores::HoldsLiveRecord(*app, uid); });
    DiskIO io;
    io.Append(QString::number(std::size(rows)), false);
    const QString yesterday = QString::number(qint64(Date::now().TotalSeconds()) - 86400);
    for (const auto& r : rows) {
        io.Append(r.uid, true);
        io.Append(yesterday, false);
    }
    ASSERT_TRUE(app->DeletedItems->Read(io, 18, ImportStyle{0}));
    for (const auto& r : rows)
        EXPECT_EQ(app->DeletedItems->HaveUID(r.uid), r.registered) << r.name;
    EXPECT_FALSE(app->DeletedItems->HaveUID(QStringLiteral("S-AB"))) << "the session that is there";
    EXPECT_EQ(app->DeletedItems->Count(), 1);
}

}  // namespace
