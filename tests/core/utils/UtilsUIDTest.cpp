/*
 * Checks the identifiers Utils::GetUID hands out: their form, that they differ across threads, and
 * what happens when the generator behind them gives bad text or none. The tests swap that
 * generator through SetUuidSourceForTests, and the fixture passes an empty source when it goes, so
 * no substitute reaches the next test. Warnings are judged by the text added to
 * Debug::WarningHistory since the fixture was built.
 */
#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsUID.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

namespace {

// Upper-case hexadecimal digits only, in groups of 8-4-4-4-12 without braces; a lower-case digit
// fails the match.
const QRegularExpression kUuid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");

// The order of the members matters: app is built before historyBefore is taken, so warnings from
// its construction are not counted as new.
class UtilsUIDTest : public ::testing::Test {
protected:
    ~UtilsUIDTest() override { Utils::detail::SetUuidSourceForTests({}); }
    App app;
    QString historyBefore = Debug::WarningHistory();
    QString newWarnings() const { return Debug::WarningHistory().mid(historyBefore.size()); }
};

TEST_F(UtilsUIDTest, CurrentForms) {
    const struct {
        const char* prefix;
        // 36 for the UUID, plus the prefix and one dash: "local." gives 6 + 1 + 36 = 43. An empty
        // prefix gets no dash, hence 36.
        qsizetype length;
    } cases[] = {{"", 36}, {"S", 38}, {"P", 38}, {"CL", 39}, {"local.", 43}, {"temp", 41}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QString uid = Utils::GetUID(c.prefix);
        EXPECT_EQ(uid.size(), c.length);
        const QString prefix = QString::fromLatin1(c.prefix);
        const QString uuid = prefix.isEmpty() ? uid : uid.mid(prefix.size() + 1);
        if (!prefix.isEmpty()) {
            EXPECT_TRUE(uid.startsWith(prefix + "-"));
        }
        EXPECT_TRUE(kUuid.match(uuid).hasMatch()) << uid.toStdString();
    }
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(UtilsUIDTest, IdentifiersAreDistinctAcrossThreads) {
    QSet<QString> seen;
    QMutex lock;
    QList<QThread*> threads;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([&] {
            for (int i = 0; i < 500; ++i) {
                const QString uid = Utils::GetUID("S");
                // Taken after GetUID, so the threads really call it at the same time; the lock
                // guards only the set.
                QMutexLocker l(&lock);
                seen.insert(uid);
            }
        });
        threads.last()->start();
    }
    for (QThread* t : threads) {
        t->wait();
        delete t;
    }
    // The set drops duplicates, so 4 x 500 = 2000 entries mean that no identifier came twice.
    EXPECT_EQ(seen.size(), 2000);
}

TEST_F(UtilsUIDTest, GeneratorTextsAreCleanedOrRefused) {
    // Braces are dropped; a text without braces is used as it is.
    Utils::detail::SetUuidSourceForTests([] { return QString("{0A1B2C3D-0000-4000-8000-0123456789AB}"); });
    EXPECT_EQ(Utils::GetUID("P"), "P-0A1B2C3D-0000-4000-8000-0123456789AB");
    Utils::detail::SetUuidSourceForTests([] { return QString("0A1B2C3D-0000-4000-8000-0123456789AB"); });
    EXPECT_EQ(Utils::GetUID(""), "0A1B2C3D-0000-4000-8000-0123456789AB");

    // A bad text is tried again; the next good one is used.
    int calls = 0;
    // The source refers to the local counter, so GetUID must not be called between the end of this
    // test's body and the fixture's destructor.
    Utils::detail::SetUuidSourceForTests([&] {
        return ++calls == 1 ? QString("{BAD'}") : QString("{0A1B2C3D-0000-4000-8000-0123456789AB}");
    });
    EXPECT_EQ(Utils::GetUID("C"), "C-0A1B2C3D-0000-4000-8000-0123456789AB");
    EXPECT_TRUE(newWarnings().startsWith("EVENT: Utils.GetUIDAck. Bad GUID. Trying again: BAD'"));
}

TEST_F(UtilsUIDTest, AFailingGeneratorFallsBackToTheOlderForm) {
    ScopedClock clock(std::make_shared<ManualClock>(1372798148000LL, 0));  // 2013-07-02 20:49:08 GMT
    Utils::detail::SetUuidSourceForTests([] { return QString(); });
    const QString first = Utils::GetUID("S");
    const QString second = Utils::GetUID("S");
    // The first group may be empty; the second is the running number. The clock stands still, so
    // both identifiers carry the same time and only that number tells them apart.
    const QRegularExpression older("^BWS[^ :]*2013-07-02204908-([0-9A-F]{12})?-(\\d+)$");
    const auto m1 = older.match(first);
    const auto m2 = older.match(second);
    ASSERT_TRUE(m1.hasMatch()) << first.toStdString();
    ASSERT_TRUE(m2.hasMatch()) << second.toStdString();
    EXPECT_EQ(m2.captured(2).toLongLong(), m1.captured(2).toLongLong() + 1);
    EXPECT_TRUE(newWarnings().startsWith("EVENT: MBS UID failed.\n\nEVENT: Utils.GetUID\n"))
        << newWarnings().toStdString();

    // Endless refusals end in the older form too.
    Utils::detail::SetUuidSourceForTests([] { return QString("{SHORT}"); });
    // This text is refused every time, so the call returns only because the number of tries is
    // limited.
    EXPECT_TRUE(Utils::GetUID("P").startsWith("BWP"));
}

}  // namespace
