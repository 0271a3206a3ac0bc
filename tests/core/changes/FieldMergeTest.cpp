/*
 * Checks a three-way merge of one record's fields: Merge compares a local and an incoming table
 * with their common base and sorts the changed names into those to take, those to keep and those
 * changed on both sides. Most cases are rows written as changes to one shared base, so a row shows
 * what differs and nothing else. Separate tests give the tables directly, to cover column spelling
 * and absent columns, and compare single values through SameValue.
 */
#include "core/changes/FieldMerge.h"
#include "tests/support/QtPrinters.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using FieldMerge::Fields;
using FieldMerge::Later;

const Fields kBase = {{"notes", "base"}, {"duration", "600"}, {"project_guid", "P-1"}, {"last_modified", "100"}};

// One row: the local and incoming tables as changes to kBase, who is later,
// and the expected lists (sorted).
struct Row {
    const char* name;
    Fields local;
    Fields incoming;
    Later later;
    QStringList takeIncoming;
    QStringList keepLocal;
    // A field listed here also stands in the list of the side that won: "mine" against "theirs"
    // with Later::Local puts notes both here and in keepLocal.
    QStringList bothChanged;
};

Fields with(const Fields& changes) {
    Fields out = kBase;
    // Inserting under a key that is already there replaces its value, so the other base fields
    // stay unchanged.
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

TEST(FieldMerge, EachFieldTakesTheSideThatChangedItAndTheLaterWhereBothDid) {
    const Row rows[] = {
        {"nothing changed", kBase, kBase, Later::Incoming, {}, {}, {}},
        {"changed there only", kBase, with({{"notes", "theirs"}}), Later::Local, {"notes"}, {}, {}},
        {"changed here only", with({{"notes", "mine"}}), kBase, Later::Incoming, {}, {"notes"}, {}},
        {"different fields", with({{"notes", "mine"}}), with({{"duration", "1800"}}), Later::Incoming,
         {"duration"}, {"notes"}, {}},
        {"one field, incoming later", with({{"notes", "mine"}}), with({{"notes", "theirs"}}), Later::Incoming,
         {"notes"}, {}, {"notes"}},
        {"one field, local later", with({{"notes", "mine"}}), with({{"notes", "theirs"}}), Later::Local, {},
         {"notes"}, {"notes"}},
        {"the same change on both", with({{"notes", "same"}}), with({{"notes", "same"}}), Later::Incoming, {}, {},
         {}},
        {"ignored bookkeeping", with({{"last_modified", "300"}}), with({{"last_modified", "200"}}), Later::Local, {},
         {}, {}},
        {"three fields crossing", with({{"notes", "mine"}, {"project_guid", "P-2"}}),
         with({{"notes", "theirs"}, {"duration", "60"}}), Later::Local, {"duration"}, {"notes", "project_guid"},
         {"notes"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Without the ignored name, the row with last_modified 300 here and 200 there would count
        // as changed on both sides.
        FieldMerge::Result m = FieldMerge::Merge(kBase, r.local, r.incoming, r.later, {"last_modified"});
        // The order in which Merge lists the names is not under test, so both sides of the
        // comparison are alphabetical.
        m.takeIncoming.sort();
        m.keepLocal.sort();
        m.bothChanged.sort();
        EXPECT_EQ(m.takeIncoming, r.takeIncoming);
        EXPECT_EQ(m.keepLocal, r.keepLocal);
        EXPECT_EQ(m.bothChanged, r.bothChanged);
    }
}

TEST(FieldMerge, NamesMatchInAnyCaseAndMissingSidesCountAsTheyShould) {
    // The export spells a column as the record does, the database as it was made.
    const Fields base = {{"billing_zipcode", "1000"}, {"name", "Old"}};
    const Fields local = {{"billing_zipCode", "2000"}, {"Name", "Old"}};
    const Fields incoming = {{"billing_zipcode", "1000"}, {"name", "New"}, {"zuser_id", "77"}};
    FieldMerge::Result m = FieldMerge::Merge(base, local, incoming, Later::Incoming);
    m.takeIncoming.sort();
    EXPECT_EQ(m.takeIncoming, QStringList({"name", "zuser_id"})) << "a column the base lacks is taken";
    // The local table spells it billing_zipCode; the result is expected in the spelling of the
    // base.
    EXPECT_EQ(m.keepLocal, QStringList({"billing_zipcode"}));
    EXPECT_TRUE(m.bothChanged.isEmpty());

    // A column the local table lacks was not changed here.
    FieldMerge::Result none = FieldMerge::Merge(base, {}, incoming, Later::Local);
    // An absent column is not an emptied one: the base has a name and the empty local table none,
    // yet nothing counts as changed here.
    EXPECT_TRUE(none.keepLocal.isEmpty());
    EXPECT_TRUE(none.changedLocally.isEmpty());
}

// Null equals empty text but not "0". Text against a number compares by value, so "7551.0" equals
// 7551.0, while two texts compare by their characters, so "12" and "12.0" differ. A date equals
// the text of its Unix seconds.
TEST(FieldMerge, SameValueComparesStoredValues) {
    struct Pair {
        QVariant a;
        QVariant b;
        bool same;
    } pairs[] = {
        {QVariant(), QString(""), true},
        {QVariant(), QString("0"), false},
        {QString("7551"), 7551.0, true},
        {QString("7551"), qint64(7551), true},
        {QString("7551.0"), 7551.0, true},
        {QString("7551"), 7551.5, false},
        {true, QString("1"), true},
        {false, QString("1"), false},
        {QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC), QString("1700000000"), true},
        {QString("12"), QString("12.0"), false},
        {QString("Notes"), QString("notes"), false},
        {QString("x"), QString("x"), true},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.a.toString().toStdString() + " / " + p.b.toString().toStdString());
        EXPECT_EQ(FieldMerge::SameValue(p.a, p.b), p.same);
        // The comparison has to be symmetric, so each pair is also tried the other way round.
        EXPECT_EQ(FieldMerge::SameValue(p.b, p.a), p.same);
    }
}

}  // namespace
