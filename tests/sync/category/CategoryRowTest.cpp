// A category's cloud row: what it exports and how incoming rows apply.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

// Gives a date as a whole number, to which the age test can add a second and by which the round
// trip compares two dates.
qint64 unixOf(const Date& d) {
    return qint64(Utils::GetUnixTimeFromDate(d));
}

// A sync database file whose category table has (or lacks) the archived column.
QString makeDatabase(const QTemporaryDir& dir, bool archived) {
    // The two kinds of database get different names, so that one test can switch between them
    // within the same directory.
    const QString path = dir.filePath(archived ? "with.db" : "without.db");
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const char* sql = archived ? "CREATE TABLE category (guid TEXT, name TEXT, archived INTEGER)"
                               : "CREATE TABLE category (guid TEXT, name TEXT)";
    // The result is not looked at: when a test asks for the same kind twice, the table is already
    // there, the statement fails and the existing file serves as it is.
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// Puts every value into the public part of the row, including keys such as view_order that an
// export keeps in the private part.
std::shared_ptr<DataToFromSync> categoryRow(const QList<QPair<QString, QVariant>>& values) {
    auto row = std::make_shared<DataToFromSync>(QStringLiteral("Category"), false);
    for (const auto& [k, v] : values)
        row->AddDataPublic(k, v);
    return row;
}

}  // namespace

class CategoryRow : public CloudRecordsFixture {
protected:
    QTemporaryDir dir;
};

TEST_F(CategoryRow, GoldenRowKeyByKey) {
    // The export carries the archived key only once the column has been found in a database, so
    // the count of six public keys below relies on this file.
    ASSERT_TRUE(app->Dravik->OpenDB(makeDatabase(dir, true)));
    auto c = newCategory(QString(150, 'n'), Currency::fromRaw(855000));
    c->SetMenuOrder(7);
    c->SetDividerFollows(true);
    c->SetTheColor(0x00AABBCC);
    c->SetLastModified(Date::fromUnixSeconds(1767300000, -5.0));  // 2026-01-01 20:40 UTC
    const auto row = c->SyncExport();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Kind, "Category");
    EXPECT_EQ(row->OriginalObject, c);
    EXPECT_FALSE(row->WriteToDBButSyncNotRequired);
    const auto& pub = *row->GetPublicData();
    // This count and the one for the private part make an added key fail the test, which the
    // lookups by name would not notice.
    EXPECT_EQ(pub.size(), 6);
    EXPECT_EQ(pub.value("guid"), c->UID());
    // Only the row's copy of the name is cut to 100 characters; the category keeps all 150, as the
    // next line checks.
    EXPECT_EQ(pub.value("name"), QString(100, 'n'));
    EXPECT_EQ(c->Name().size(), 150);
    EXPECT_EQ(pub.value("color"), "&h00AABBCC");
    // The -5.0 given with the date does not shift the moment: the row holds the same second,
    // expressed in UTC.
    EXPECT_EQ(pub.value("last_modified"), QDateTime::fromSecsSinceEpoch(1767300000, Qt::UTC));
    // QVariant compares numbers across types, so the comparison below would accept a 32-bit value
    // too. This line pins the 64-bit type.
    EXPECT_EQ(pub.value("rate").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(pub.value("rate"), qint64(8550));
    EXPECT_EQ(pub.value("archived"), false);
    const auto& priv = *row->GetPrivateData();
    EXPECT_EQ(priv.size(), 2);
    EXPECT_EQ(priv.value("view_order"), qint64(7));
    EXPECT_EQ(priv.value("divider_follows"), true);

    c->Kill();
    // A killed category gives a null pointer, not an empty row, so a caller has to check before
    // using the result.
    EXPECT_EQ(c->SyncExport(), nullptr);
}

TEST_F(CategoryRow, RateAtTheLimitsOf32Bits) {
    struct Case {
        // A hundred raw units make a cent: 214748364700 gives 2147483647, the largest signed
        // 32-bit number, and the second entry lies one cent beyond it, where a 32-bit step on the
        // way would overflow.
        int64_t raw;  // ten-thousandths
        qint64 cents;
    } cases[] = {
        {214748364700, 2147483647},    // 21,474,836.47
        {214748364800, 2147483648},    // 21,474,836.48
        {999999999990000, 9999999999900},
        {755050, 7551},                // a half cent rounds away from zero
        {755049, 7550},
        {-755050, -7551},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cents);
        auto cat = newCategory(QStringLiteral("R") + QString::number(c.cents), Currency::fromRaw(c.raw));
        EXPECT_EQ(cat->SyncExport()->GetPublicData()->value("rate"), c.cents);
    }
    auto cat = newCategory(QStringLiteral("Big"), Currency());
    // The way back: cents arrive as text and are multiplied by 100, so 2147483648 becomes raw
    // 214748364800. A row without last_modified is applied, whatever the age of the category.
    cat->SyncImport(categoryRow({{"rate", QStringLiteral("2147483648")}}));
    EXPECT_EQ(cat->Rate(), Currency::fromRaw(214748364800));
    cat->SyncImport(categoryRow({{"rate", QStringLiteral("8550")}}));
    EXPECT_EQ(cat->Rate(), Currency::fromRaw(855000));
}

TEST_F(CategoryRow, ArchivedOnlyOnceTheColumnExists) {
    auto c = newCategory(QStringLiteral("Design"), Currency());
    ASSERT_TRUE(app->Dravik->OpenDB(makeDatabase(dir, false)));
    // Left over from an earlier test, the column stays known; otherwise it
    // is asked for at every export.
    const bool knownBefore = c->SyncExport()->GetPublicData()->contains("archived");
    // Only a run in which no earlier test found the column can show the key change from absent to
    // present. The checks after this block hold either way.
    if (!knownBefore) {
        EXPECT_FALSE(c->SyncExport()->GetPublicData()->contains("archived"));
        ASSERT_TRUE(app->Dravik->OpenDB(makeDatabase(dir, true)));
        EXPECT_TRUE(c->SyncExport()->GetPublicData()->contains("archived"));
    }
    // Known once, kept for the run even when the database loses it.
    ASSERT_TRUE(app->Dravik->OpenDB(makeDatabase(dir, false)));
    EXPECT_TRUE(c->SyncExport()->GetPublicData()->contains("archived"));
    // CheckColumnExists answers for the database that is open now, so it says false while the
    // export still carries the key. A missing table is a plain false as well.
    EXPECT_FALSE(app->Dravik->CheckColumnExists("category", "archived"));
    EXPECT_FALSE(app->Dravik->CheckColumnExists("no_such_table", "archived"));
}

TEST_F(CategoryRow, AppliedRowRecordsNoChange) {
    auto c = newCategory(QStringLiteral("Design"), Currency());
    auto other = newCategory(QStringLiteral("Admin"), Currency());
    other->SetMenuOrder(5);
    c->SetMenuOrder(9);
    // The setters above count as changes of the user's own. They must be out of the recorders
    // before the import, or the check on posted could find them.
    clearRecorders();
    auto row = categoryRow({{"guid", c->UID()},
                            {"name", QStringLiteral("Drawing")},
                            {"color", QStringLiteral("&h00102030")},
                            {"archived", QStringLiteral("true")},
                            {"divider_follows", QStringLiteral("1")},
                            {"on_regular_menu", QStringLiteral("0")},
                            {"view_order", QStringLiteral("1")}});
    c->SyncImport(row);
    flush();
    EXPECT_EQ(c->Name(), "Drawing");
    EXPECT_EQ(c->theColor(), 0x00102030u);
    // The text "true" does not count as true, while the "1" given for divider_follows does.
    EXPECT_FALSE(c->Archived());  // only "1" is true
    EXPECT_TRUE(c->DividerFollows());
    EXPECT_FALSE(c->OnRegularMenu);
    EXPECT_EQ(c->MenuOrder(), 1);
    // The import leaves this flag set and Freeze off, and still nothing was posted for the
    // category's UID.
    EXPECT_TRUE(c->UpdateForCloud);
    EXPECT_FALSE(c->Freeze);
    EXPECT_FALSE(recorded.posted.contains(c->UID()));
    // The store was re-sorted: the category now comes before order 5.
    const auto all = app->CatKeeper->GetAll(false);
    // The index in the store's list; a category that is not in it gets the position past the end.
    const auto pos = [&](const std::shared_ptr<Category>& x) {
        return std::find(all.begin(), all.end(), x) - all.begin();
    };
    // The category started at order 9, behind the other's 5, and the row gave it 1, so the import
    // itself must have moved it.
    EXPECT_LT(pos(c), pos(other));
}

TEST_F(CategoryRow, AgeRuleAndRefusals) {
    ASSERT_TRUE(app->Dravik->OpenDB(makeDatabase(dir, true)));
    struct Case {
        const char* row;
        bool manual;
        // Seconds added to the category's own last_modified to date the row. Only an older row is
        // refused: at -1 the name stays, at 0 and at 1 it is taken. The kind of sign-in makes no
        // difference to the cases listed.
        qint64 offset;
        bool applied;
    } cases[] = {
        {"older by one second", true, -1, false},
        {"equal", true, 0, true},
        {"newer", true, 1, true},
        {"older, stored sign-in", false, -1, false},
        {"newer, stored sign-in", false, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        app->Dravik->UserManualSignin = c.manual;
        auto cat = newCategory(QStringLiteral("Mine ") + c.row, Currency());
        // Read from the category rather than from a clock, so the one-second steps are exact
        // however long the test takes.
        const qint64 mine = unixOf(cat->LastModified());
        cat->SyncImport(categoryRow({{"last_modified", QString::number(mine + c.offset)},
                                     {"name", QStringLiteral("Theirs ") + c.row}}));
        EXPECT_EQ(cat->Name().startsWith("Theirs"), c.applied);
    }
    auto cat = newCategory(QStringLiteral("Keep"), Currency::fromUnits(3));
    // A row of another kind throws, unlike an outdated one, which is passed over quietly. The
    // category is unchanged in both cases.
    EXPECT_THROW(cat->SyncImport(std::make_shared<DataToFromSync>("Project", false)), std::exception);
    EXPECT_EQ(cat->Name(), "Keep");
    // An empty name is refused and the name stays; a new category without
    // any name fails as a whole.
    cat->SyncImport(categoryRow({{"name", QString()}}));
    EXPECT_EQ(cat->Name(), "Keep");
    auto fresh = std::make_shared<Category>();
    fresh->ConstructionInProgress = true;
    EXPECT_THROW(fresh->SyncImport(categoryRow({{"guid", QStringLiteral("C-1")}, {"name", QString()}})),
                 std::exception);
    // The log line names the row by its guid, so the guid has to be known by the time the empty
    // name makes the import fail.
    EXPECT_TRUE(syncLogText().contains("Category.SyncImport failed to import category C-1"));
}

TEST_F(CategoryRow, RoundTrip) {
    auto c = newCategory(QStringLiteral("Design"), Currency::fromRaw(855000));
    c->SetMenuOrder(12);
    c->SetDividerFollows(true);
    c->SetTheColor(0x00FF8800);
    auto copy = std::make_shared<Category>();
    // Set before the import, as for any category that is built from a row. The copy starts without
    // the original's UID and has to take it from the row.
    copy->ConstructionInProgress = true;
    copy->SyncImport(c->SyncExport());
    EXPECT_EQ(copy->UID(), c->UID());
    EXPECT_EQ(copy->Name(), c->Name());
    EXPECT_EQ(copy->Rate(), c->Rate());
    EXPECT_EQ(copy->theColor(), c->theColor());
    EXPECT_EQ(copy->MenuOrder(), c->MenuOrder());
    EXPECT_EQ(copy->DividerFollows(), c->DividerFollows());
    EXPECT_EQ(copy->Archived(), c->Archived());
    EXPECT_EQ(unixOf(copy->LastModified()), unixOf(c->LastModified()));
}
