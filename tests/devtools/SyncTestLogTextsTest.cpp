// The sync test window's log and its bulk-insert names say what happened in
// one form whatever the locale: line ends taken out of a result, long
// results whole, durations and counts in plain digits, the stamp in the SQL
// form on the 24-hour clock.
#include "tests/sync/CloudRecordsFixture.h"
#include "tests/sync/SyncDatabase.h"

#include "devtools/DravikDebugWindow.h"
#include "devtools/ProjectTableInserts.h"
#include "platform/desktop/UserDialogs.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class SyncTestLogTexts : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // Made here and not as a plain member, so that it exists only between the base fixture's
        // SetUp and TearDown.
        window = new DravikDebugWindow;
        // The tests run the tick by hand in newRows; a timed one could add the rows before they
        // are counted.
        window->UIUpdateTimer->stop();
    }
    void TearDown() override {
        delete window;
        // SyncEndLines leaves its last value here.
        app->Dravik->LastSyncDuration = 0;
        CloudRecordsFixture::TearDown();
    }
    // The rows the last tick added.
    QStringList newRows() {
        // Logged messages reach the list only with a tick, at its end. Counting first separates
        // them from the rows of earlier calls, as one window serves every pass of a test's loop.
        const int before = window->lbMessages->count();
        window->UIUpdateTimer_Action();
        QStringList out;
        for (int i = before; i < window->lbMessages->count(); ++i)
            out << window->lbMessages->item(i)->text();
        return out;
    }
    // The stamp has 19 characters, as in "2000-01-31 23:59:59", and the " - " after it 3 more, so
    // the message starts at 22.
    static QString afterStamp(const QString& row) { return row.mid(22); }

    DravikDebugWindow* window = nullptr;
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs scopedDialogs{&dialogs};
};

TEST_F(SyncTestLogTexts, SyncEndLines) {
    struct Row {
        const char* name;
        QString result;
        double ms;
        QString expected;
    };
    // Line ends are dropped without a space in their place, so "OK\r\nDone" reads "OKDone". 1e20
    // is beyond a 64-bit integer (about 9.2e18), so the duration cannot be printed by way of one,
    // and 0.4 rounds to 0.
    const Row rows[] = {
        {"L1 CR LF", QStringLiteral("OK\r\nDone"), 5, QStringLiteral("Ending Sync: Result = OKDone in 5ms")},
        {"L2 lone CRs", QStringLiteral("OK\rDone\r"), 5, QStringLiteral("Ending Sync: Result = OKDone in 5ms")},
        {"L3 a long result whole", QString(20000, QLatin1Char('x')), 5,
         "Ending Sync: Result = " + QString(20000, QLatin1Char('x')) + " in 5ms"},
        {"L4 a huge duration", QStringLiteral("OK"), 1e20,
         QStringLiteral("Ending Sync: Result = OK in 100000000000000000000ms")},
        {"L5 under half a millisecond", QStringLiteral("OK"), 0.4, QStringLiteral("Ending Sync: Result = OK in 0ms")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // SyncEnd is handed only the result; the duration in the row comes from this field.
        app->Dravik->LastSyncDuration = r.ms;
        window->SyncEnd(r.result);
        const QStringList added = newRows();
        // Exactly one row: a line end in the result must not split the message.
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(afterStamp(added[0]), r.expected);
    }
}

// Cases L6-L7. The stamp is the computer's own wall clock, read here around
// the call, in the SQL form with ASCII digits on the 24-hour clock.
TEST_F(SyncTestLogTexts, StampsAndCountsInEveryLocale) {
    // [0-9] takes ASCII digits only, so a stamp written in a locale's own digits does not match.
    static const QRegularExpression form(QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}) - "
                                                        "Beginning Sync$"));
    // One zone west of UTC and one at +5:45, so a stamp in UTC would fall outside the window in
    // both.
    for (const char* zoneName : {"America/Los_Angeles", "Asia/Kathmandu"}) {
        ScopedTZ zone(zoneName);
        for (const char* locale : {"en_US", "ar_EG", "de_DE"}) {
            SCOPED_TRACE(std::string(zoneName) + " " + locale);
            ScopedLocale scoped(QString::fromLatin1(locale));
            const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
            window->SyncBegin();
            const QDateTime after = QDateTime::currentDateTime().addSecs(1);
            ChangeSet changes;
            // 1234 is long enough to be grouped, as "1,234" or "1.234", if the locale had a say.
            changes.insert("project_updates", SyncRows(1234));
            window->UpdatesAvailable(changes);
            const QStringList added = newRows();
            ASSERT_EQ(added.size(), 5);
            const auto m = form.match(added[0]);
            ASSERT_TRUE(m.hasMatch()) << added[0].toStdString();
            const QDateTime stamped = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // The stamp has whole seconds, so the lower bound drops its milliseconds: from
            // 12:00:04.700 it becomes 12:00:04.000.
            EXPECT_TRUE(stamped >= before.addMSecs(-before.time().msec()) && stamped <= after)
                << m.captured(1).toStdString();
            EXPECT_EQ(afterStamp(added[4]), QStringLiteral("-----Updates: 1234"));
        }
    }
}

// Case I1.
TEST_F(SyncTestLogTexts, BulkInsertNamesInPlainDigits) {
    QTemporaryDir dir;
    const QString path = dir.filePath("sync.db");
    syncdb::make(path);
    syncdb::Peek peek(path);
    peek.exec("ALTER TABLE project ADD COLUMN view_order INTEGER");
    for (const char* locale : {"de_DE", "en_US"}) {
        SCOPED_TRACE(locale);
        ScopedLocale scoped(QString::fromLatin1(locale));
        // Without this the second pass could read the row left by the first and pass without
        // inserting anything.
        peek.exec("DELETE FROM project");
        LocalSyncDB db;
        ASSERT_TRUE(db.open(path));
        // No count is given, and the default makes 1000 rows. The callback supplies their
        // view_order.
        ProjectTableInserts::InsertProjectRecords(db, 1042, [] { return int64_t(0); });
        db.close();
        // The highest id is the last row made. Its number, 1000, is the first that a locale would
        // group, as "1.000" in de_DE.
        EXPECT_EQ(peek.rows("SELECT name, notes FROM project ORDER BY project_id DESC LIMIT 1"),
                  QStringList{QStringLiteral("Dravik Test Project #1000|Dravik Test note #1000")});
    }
}

}  // namespace
