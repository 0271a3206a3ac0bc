/*
 * Checks the row that carries one record's data for syncing: a kind, some flags, and a public and
 * a private table of named values. The tables are shared with whoever holds a pointer to them, so
 * values can be added through the row or directly through a table and are seen from both sides.
 * The tests also fix what comes back when a value or the whole table is missing.
 */
#include "core/App.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(DataToFromSync, ANewRowIsEmptyAndComplete) {
    DataToFromSync row("Session", false);
    EXPECT_EQ(row.Kind, "Session");
    EXPECT_FALSE(row.Deleted);
    EXPECT_FALSE(row.ForCloud);
    EXPECT_FALSE(row.WriteToDBButSyncNotRequired);
    EXPECT_EQ(row.OriginalObject, nullptr);
    ASSERT_NE(row.GetPublicData(), nullptr);
    ASSERT_NE(row.GetPrivateData(), nullptr);
    EXPECT_TRUE(row.GetPublicData()->isEmpty());
    EXPECT_TRUE(row.GetPrivateData()->isEmpty());
    EXPECT_TRUE(DataToFromSync("Category", true).Deleted);
}

TEST(DataToFromSync, TablesAreHeldByReference) {
    DataToFromSync row("Project", false);
    row.AddDataPublic("name", "First");
    // A second value under the same name replaces the first, so the size stays 1.
    row.AddDataPublic("name", "Second");
    EXPECT_EQ(row.GetPublicData()->size(), 1);
    EXPECT_EQ(row.GetPublicDataElement("name").toString(), "Second");

    row.GetPublicData()->insert("rate", 125.5);  // a change through the table shows in the row
    EXPECT_EQ(row.GetPublicDataElement("rate").toDouble(), 125.5);

    auto table = std::make_shared<SyncTable>();
    row.SetDataPrivate(table);
    // Inserted after the table was handed over, so it can be found through the row only if the row
    // kept the pointer and not a copy.
    table->insert("favorite", true);
    EXPECT_TRUE(row.GetPrivateDataElement("favorite").toBool());

    // Setting null leaves an empty table in place, which lets callers use the getters' result
    // without testing it.
    row.SetDataPublic(nullptr);
    row.SetDataPrivate(nullptr);
    ASSERT_NE(row.GetPublicData(), nullptr);
    ASSERT_NE(row.GetPrivateData(), nullptr);
    EXPECT_TRUE(row.GetPublicData()->isEmpty());
}

TEST(DataToFromSync, ValuesKeepTheirKinds) {
    DataToFromSync row("Session", false);
    const Date when = Date::fromFields(2025, 12, 17, 10, 30, 0, 1);
    row.AddDataPublic("notes", "text");
    // The cast matters: a plain 5400 would be stored as an int, and the LongLong check below would
    // fail.
    row.AddDataPublic("duration", qint64(5400));
    row.AddDataPublic("rate", 80.25);
    row.AddDataPublic("billed", true);
    row.AddDataPublic("start", QVariant::fromValue(when));
    EXPECT_EQ(row.GetPublicDataElement("notes").typeId(), QMetaType::QString);
    EXPECT_EQ(row.GetPublicDataElement("duration").typeId(), QMetaType::LongLong);
    EXPECT_EQ(row.GetPublicDataElement("rate").typeId(), QMetaType::Double);
    EXPECT_EQ(row.GetPublicDataElement("billed").typeId(), QMetaType::Bool);
    EXPECT_EQ(row.GetPublicDataElement("start").value<Date>(), when);
}

TEST(DataToFromSync, MissingValues) {
    App app;
    const QString before = Debug::WarningHistory();
    DataToFromSync row("PREF", false);
    // The two tables treat a missing name differently: the private one gives an empty value, the
    // public one throws KeyNotFoundException.
    EXPECT_EQ(row.GetPrivateDataElement("Rounding").toString(), "");
    EXPECT_THROW(row.GetPublicDataElement("Rounding"), KeyNotFoundException);

    EXPECT_EQ(row.GetUID(), "");
    // Cutting the history at its earlier length leaves the text added since, here the one warning
    // for a row without a "guid" value.
    EXPECT_EQ(Debug::WarningHistory().mid(before.size()), "WARNING: DataToFromSync.GetUID NO UID!\n\n");

    // The UID is read from the public value "guid" and turned into text, so the number 42 comes
    // back as "42".
    row.AddDataPublic("guid", 42);
    EXPECT_EQ(row.GetUID(), "42");
    row.AddDataPublic("guid", "S-ABC");
    EXPECT_EQ(row.GetUID(), "S-ABC");
}

}  // namespace
