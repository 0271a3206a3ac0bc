// The insertion-ordered map of the row tree, below and above the size from
// which it keeps a hash: the same answers either way, the order kept.
#include "ui/sessionlist/OrderedHash.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace {

QStringList keysOf(const OrderedHash<QString, int>& map) {
    QStringList out;
    for (const auto& [key, value] : map.entries())
        out << key;
    return out;
}

}  // namespace

TEST(OrderedHash, SameAnswersBelowAndAboveTheIndexSizeInInsertionOrder) {
    const int large = int(OrderedHash<QString, int>::kIndexFrom) + 4;
    for (int count : {3, large}) {
        SCOPED_TRACE(count);
        OrderedHash<QString, int> map;
        map.reserve(count);
        QStringList expected;
        for (int i = count - 1; i >= 0; --i) {  // added in falling order: order is not sorting
            map.insert(QStringLiteral("k%1").arg(i), i);
            expected << QStringLiteral("k%1").arg(i);
        }
        EXPECT_EQ(map.size(), count);
        EXPECT_EQ(keysOf(map), expected);
        EXPECT_TRUE(map.contains(QStringLiteral("k0")));
        EXPECT_FALSE(map.contains(QStringLiteral("K0"))) << "keys are compared as given";
        EXPECT_EQ(map.value(QStringLiteral("k1")), 1);
        EXPECT_EQ(map.value(QStringLiteral("none")), 0);

        // Replacing keeps the place; removing keeps the others' order.
        map.insert(QStringLiteral("k1"), 100);
        EXPECT_EQ(map.value(QStringLiteral("k1")), 100);
        EXPECT_EQ(keysOf(map), expected);
        EXPECT_TRUE(map.remove(QStringLiteral("k2")));
        EXPECT_FALSE(map.remove(QStringLiteral("k2")));
        expected.removeOne(QStringLiteral("k2"));
        EXPECT_EQ(keysOf(map), expected);
        EXPECT_FALSE(map.contains(QStringLiteral("k2")));
        EXPECT_EQ(map.size(), count - 1);
        map.insert(QStringLiteral("k2"), 2);
        expected << QStringLiteral("k2");
        EXPECT_EQ(keysOf(map), expected) << "back in at the end";
        EXPECT_EQ(map.values().back(), 2);

        EXPECT_FALSE(map.insertNew(QStringLiteral("k2"), 7)) << "there already";
        EXPECT_EQ(map.value(QStringLiteral("k2")), 2);
        EXPECT_TRUE(map.insertNew(QStringLiteral("k-new"), 7));
        expected << QStringLiteral("k-new");
        EXPECT_EQ(keysOf(map), expected);
        EXPECT_TRUE(map.contains(QStringLiteral("k-new")));

        map.clear();
        EXPECT_TRUE(map.isEmpty());
        EXPECT_FALSE(map.contains(QStringLiteral("k0")));
        for (int i = 0; i < count; ++i)
            map.insert(QStringLiteral("n%1").arg(i), i);
        EXPECT_EQ(map.value(QStringLiteral("n%1").arg(count - 1)), count - 1);
        EXPECT_EQ(map.size(), count);
    }
}

// Removed entries are skipped and, once they outnumber the live ones, the
// entries close up: order, lookups and size stay right through that, with
// and without the lookup table, down to an empty map that fills again.
TEST(OrderedHash, ManyRemovalsKeepOrderAndLookupsThroughClosingUp) {
    for (int count : {10, 60}) {
        SCOPED_TRACE(count);
        OrderedHash<QString, int> map;
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            map.insert(QStringLiteral("k%1").arg(i), i);
            expected << QStringLiteral("k%1").arg(i);
        }
        // Every entry but each fourth, in a scattered order.
        for (int step = 0; step < count; ++step) {
            const int i = (step * 7) % count;
            if (i % 4 == 0)
                continue;
            const QString key = QStringLiteral("k%1").arg(i);
            ASSERT_TRUE(map.remove(key));
            expected.removeOne(key);
            ASSERT_EQ(keysOf(map), expected);
            ASSERT_EQ(map.size(), expected.size());
            ASSERT_FALSE(map.contains(key));
        }
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(map.value(QStringLiteral("k%1").arg(i)), i % 4 == 0 ? i : 0);
        EXPECT_EQ(map.entries().front().first, QStringLiteral("k0"));
        map.insert(QStringLiteral("k1"), 1);
        expected << QStringLiteral("k1");
        EXPECT_EQ(keysOf(map), expected) << "a removed key comes back at the end";
        for (const QString& key : QStringList(expected))
            EXPECT_TRUE(map.remove(key));
        EXPECT_TRUE(map.isEmpty());
        EXPECT_TRUE(keysOf(map).isEmpty());
        EXPECT_TRUE(map.insertNew(QStringLiteral("again"), 5));
        EXPECT_EQ(map.value(QStringLiteral("again")), 5);
        EXPECT_EQ(map.size(), 1);
    }
}

namespace {

// Keys whose hashes are all the same, or agree in pairs: only the keys
// themselves tell them apart.
struct Clashing {
    QString text;
    int group = 0;
    bool operator==(const Clashing& other) const { return text == other.text; }
};
size_t qHash(const Clashing& key, size_t = 0) {
    return size_t(key.group);
}

}  // namespace

TEST(OrderedHash, KeysWhoseHashesAgreeAreToldApartByTheKey) {
    const int large = int(OrderedHash<Clashing, int>::kIndexFrom) + 8;
    struct Case {
        int count;
        int groups;  // 1: every hash the same
    };
    for (const Case& c : {Case{5, 1}, Case{5, 2}, Case{large, 1}, Case{large, 3}}) {
        SCOPED_TRACE(testing::Message() << c.count << " keys in " << c.groups << " hash groups");
        const auto key = [&c](int i) { return Clashing{QStringLiteral("k%1").arg(i), i % c.groups}; };
        OrderedHash<Clashing, int> map;
        for (int i = 0; i < c.count; ++i)
            ASSERT_TRUE(map.insertNew(key(i), i));
        for (int i = 0; i < c.count; ++i) {
            EXPECT_FALSE(map.insertNew(key(i), -1)) << i;
            EXPECT_EQ(map.value(key(i)), i);
        }
        EXPECT_FALSE(map.contains(Clashing{QStringLiteral("other"), 0}));
        // Removing some leaves the others of the same hash found, and a
        // removed key comes back at the end.
        for (int i = 0; i < c.count; i += 2)
            ASSERT_TRUE(map.remove(key(i)));
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(map.contains(key(i)), i % 2 == 1) << i;
        map.insert(key(0), 100);
        EXPECT_EQ(map.value(key(0)), 100);
        EXPECT_EQ(map.size(), c.count / 2 + 1);
        int last = -1;
        for (const auto& [k, v] : map.entries())
            last = v;
        EXPECT_EQ(last, 100);
    }
}

// A map that reads each key from its value holds the values alone: it finds
// them by the key they hold, keeps their order through removals and closing
// up, with and without the lookup table, and lets go of a removed value.
namespace {

struct Named {
    QString name;
};

struct NameOf {
    const QString& operator()(const std::shared_ptr<Named>& value) const { return value->name; }
};

}  // namespace

TEST(OrderedHash, KeysReadFromTheValuesFindThemThroughRemovals) {
    static_assert(std::is_same_v<OrderedHash<QString, std::shared_ptr<Named>, NameOf>::Entry, std::shared_ptr<Named>>);
    for (int count : {10, 60}) {
        SCOPED_TRACE(count);
        OrderedHash<QString, std::shared_ptr<Named>, NameOf> map;
        std::vector<std::shared_ptr<Named>> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(std::make_shared<Named>(Named{QStringLiteral("s%1").arg(i)}));
            EXPECT_TRUE(map.insertNew(made.back()->name, made.back()));
        }
        EXPECT_FALSE(map.insertNew(QStringLiteral("s0"), made[0])) << "there already";
        EXPECT_FALSE(map.contains(QStringLiteral("S0"))) << "keys are compared as given";
        // Every other one goes, then most of the rest: the entries close up.
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0 || i < count * 3 / 4) {
                EXPECT_TRUE(map.remove(made[size_t(i)]->name));
                EXPECT_EQ(made[size_t(i)].use_count(), 1) << "the map let go of it";
            } else {
                expected << made[size_t(i)]->name;
            }
        }
        QStringList held;
        for (const auto& value : map.entries())
            held << value->name;
        EXPECT_EQ(held, expected);
        for (const QString& name : expected) {
            const size_t at = map.indexOf(name);
            ASSERT_NE(at, map.kNone) << name.toStdString();
            EXPECT_EQ(map.entryAt(at)->name, name);
            EXPECT_EQ(map.value(name)->name, name);
        }
        EXPECT_FALSE(map.contains(QStringLiteral("s0")));
        EXPECT_EQ(map.size(), expected.size());
    }
}
