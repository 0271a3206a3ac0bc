// Names of categories, clients and team members cut to their cloud columns:
// the cut never halves a character beyond the BMP, and a cut name coming
// back from another copy leaves the whole name in place.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"

namespace {

const QString kEmoji = QString::fromUtf8("\U0001F3A8");

std::shared_ptr<DataToFromSync> row(const QString& kind, const QList<QPair<QString, QVariant>>& values) {
    auto r = std::make_shared<DataToFromSync>(kind, false);
    for (const auto& [k, v] : values)
        r->AddDataPublic(k, v);
    return r;
}

class NamesCutForTheCloud : public CloudRecordsFixture {};

}  // namespace

TEST_F(NamesCutForTheCloud, ACutNeverHalvesACharacter) {
    // K4, M2, M4: 99 letters, an emoji (two UTF-16 units) and a letter; the
    // 100 characters kept end with the whole emoji.
    const QString name = QString(99, QLatin1Char('a')) + kEmoji + QStringLiteral("b");
    const QString kept = QString(99, QLatin1Char('a')) + kEmoji;

    auto category = newCategory(name, Currency());
    EXPECT_EQ(category->SyncExport()->GetPublicData()->value(QStringLiteral("name")).toString(), kept)
        << "category row";
    EXPECT_EQ(category->Name(), name);

    auto client = app->ClientKeeper->CreateClient(name);
    EXPECT_EQ(client->SyncExport()->GetPublicData()->value(QStringLiteral("name")).toString(), kept)
        << "client row";

    auto bo = cEmployee::makeLocal(QStringLiteral("Bo"), QStringLiteral("BL"));
    bo->Rename(name, QStringLiteral("BL"), false);
    EXPECT_EQ(bo->FullName, kept) << "a rename keeps 100 whole characters";

    auto cloudMember = std::make_shared<cEmployee>();
    cloudMember->UID = QStringLiteral("77");
    cloudMember->FirstName = name;
    cloudMember->LastName = QStringLiteral("Lund");
    cloudMember->FullName = name + QStringLiteral(" Lund");
    const auto memberRow = cloudMember->SyncExport();
    ASSERT_TRUE(memberRow);
    EXPECT_EQ(memberRow->GetPublicData()->value(QStringLiteral("first")).toString(), kept) << "team-member row";
}

TEST_F(NamesCutForTheCloud, ACutNameComingBackKeepsTheWholeName) {
    // K3, L2: the other copy holds the first 100 characters; it changes
    // something else and sends its row.
    const QString name = QStringLiteral("Design ") + QString(143, QLatin1Char('d'));
    auto category = newCategory(name, Currency::fromUnits(40));
    category->SyncImport(row(QStringLiteral("Category"),
                             {{"guid", category->UID()}, {"name", name.left(100)}, {"rate", QStringLiteral("5000")}}));
    EXPECT_EQ(category->Name(), name);
    EXPECT_EQ(category->Rate(), Currency::fromUnits(50)) << "the other change is taken";

    auto client = app->ClientKeeper->CreateClient(name);
    client->SyncImport(row(QStringLiteral("Client"), {{"guid", client->UID()}, {"name", name.left(100)}}));
    EXPECT_EQ(client->Name(), name);

    // A name the other copy really changed is taken.
    category->SyncImport(row(QStringLiteral("Category"), {{"guid", category->UID()}, {"name", QStringLiteral("Drawing")}}));
    EXPECT_EQ(category->Name(), QStringLiteral("Drawing"));
}
