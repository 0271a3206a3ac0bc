// A diagnostic row in the signed-in account's local sync database keeps the
// message exactly, and is written only while signed in with cloud sync on.
#include "tests/sync/cloud/CloudFixture.h"

#include "platform/Clock.h"
#include "settings/Preferences_o.h"

#include <gtest/gtest.h>

namespace {

class SystemMetrics : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        // The server's schema carries the table; the schema fixture has none.
        peek->exec("CREATE TABLE IF NOT EXISTS system_metrics (id INTEGER PRIMARY KEY, date INTEGER, message TEXT, "
                   "type INTEGER, zuser_id INTEGER)");
    }
    QStringList rows() { return peek->rows("SELECT date, message, type, zuser_id FROM system_metrics ORDER BY id"); }
};

TEST_F(SystemMetrics, TheMessageIsStoredExactlyForTheSignedInUser) {
    const QString message = QStringLiteral("He said \"it's\"\r\nnext\u2028line \U0001F389 ") + QString(20000, 'x');
    const qint64 before = Clock::nowMSecs() / 1000;  // the program's clock
    dravik->WriteToSystemMetrics(message, DravikBase::SystemLogType::Error);
    const qint64 after = Clock::nowMSecs() / 1000;
    const QStringList got = rows();
    ASSERT_EQ(got.size(), 1) << newWarnings().toStdString();
    const QStringList cols = got[0].split('|');
    ASSERT_GE(cols.size(), 4);
    const qint64 date = cols.first().toLongLong();
    EXPECT_GE(date, before);
    EXPECT_LE(date, after);
    EXPECT_EQ(cols.mid(1, cols.size() - 3).join('|'), message);
    EXPECT_EQ(cols[cols.size() - 2], "1");
    EXPECT_EQ(cols.last(), "77");
}

TEST_F(SystemMetrics, NothingIsWrittenSignedOutOrWithCloudSyncOff) {
    const char* warning = "DravikBase.WriteToSystemMetrics - Can't write to system_metrics";
    app->Prefs->WinPrefSyncCloud = false;
    dravik->WriteToSystemMetrics(QStringLiteral("cloud sync off"), DravikBase::SystemLogType::Info);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(newWarnings().count(warning), 1);
    app->Prefs->WinPrefSyncCloud = true;
    dravik->Logout(false, false);
    dravik->WriteToSystemMetrics(QStringLiteral("signed out"), DravikBase::SystemLogType::Info);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(newWarnings().count(warning), 2);
}

}  // namespace
