// The user closes the preferences window after changing the rounding while
// a sync cycle runs, and that cycle brings a rounding change another copy of
// the account made. The change made here waits in the outbound queue until
// the cycle ends; it must not be lost to the row the cycle brought, nor that
// row's change to it. A rounding lost is every later bill rounded wrongly.
#include "tests/sync/cloud/RecordsOnCloudFixture.h"

#include "settings/Preferences_o.h"

namespace {

class RoundingChangedWhileACycleRuns : public RecordsOnCloud {
protected:
    void SetUp() override {
        RecordsOnCloud::SetUp();
        // The settings listen to the controller's rows, as a start leaves them.
        dravik->MyBroadcaster->Register(app->Prefs);
    }
    void TearDown() override {
        dravik->MyBroadcaster->DeRegister(app->Prefs.get());
        RecordsOnCloud::TearDown();
    }
    // The preferences window closed after the user changed the rounding.
    void setHere(const QString& mode, int64_t increment, int64_t minimum) {
        app->Prefs->Rounding = mode;
        app->Prefs->RoundIncr = increment;
        app->Prefs->RoundIncrMinimum = minimum;
        app->Prefs->Update();
        flush();
    }
    QString here() const {
        return QStringLiteral("%1|%2|%3")
            .arg(app->Prefs->Rounding)
            .arg(app->Prefs->RoundIncr.load())
            .arg(app->Prefs->RoundIncrMinimum.load());
    }
    QString inDatabase() {
        QStringList values;
        for (const char* name : {"Rounding", "RoundIncr", "RoundIncrMinimum"})
            values << peek->one(QStringLiteral("SELECT prop_value FROM private_data WHERE guid = 'PREFERENCES' "
                                               "AND prop_name = '%1'")
                                    .arg(QLatin1String(name)));
        return values.join(QLatin1Char('|'));
    }
    // A helper that commits the other copy's values, then waits to be let go.
    void helperChanges(const QString& name, const QString& value) {
        QFile f(helperDir.filePath("helper.sh"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("#!/bin/sh\n"
                               "d=$(dirname \"$0\")\n"
                               "cat > /dev/null\n"
                               "sqlite3 '%1' \"UPDATE private_data SET prop_value = '%3' WHERE guid = 'PREFERENCES' "
                               "AND prop_name = '%2'\"\n"
                               "touch \"$d/ran\"\n"
                               "while [ -f \"$d/hold\" ]; do sleep 0.05; done\n"
                               "echo BWSYNCOK\n")
                    .arg(path, name, value)
                    .toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

TEST_F(RoundingChangedWhileACycleRuns, BothChangesStandHereAndInTheDatabase) {
    const struct {
        const char* name;
        const char* remoteName;  // the setting the other copy changed
        const char* remoteValue;
        const char* mode;  // what the user set here during the cycle
        int64_t increment;
        int64_t minimum;
        const char* stored;  // mode|increment|minimum afterwards
    } cases[] = {
        {"mode here, increment there", "RoundIncr", "15", "up", 6, 0, "up|15|0"},
        {"increment here, mode there", "Rounding", "nearest", "down", 30, 0, "nearest|30|0"},
        {"minimum here, increment there", "RoundIncr", "15", "down", 6, 5, "down|15|5"},
        // Both changed the increment: the change made here, during the
        // cycle, is the later one.
        {"increment on both", "RoundIncr", "15", "down", 30, 0, "down|30|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both copies round down to 6 minutes, as last synced.
        setHere(QStringLiteral("down"), 6, 0);
        written();
        ASSERT_EQ(inDatabase().toStdString(), "down|6|0");

        helperChanges(QString::fromLatin1(c.remoteName), QString::fromLatin1(c.remoteValue));
        QFile::remove(helperDir.filePath("ran"));
        put("hold", "1");
        dravik->HaveLocalChangesToUpload = true;
        dravik->SyncNow();
        ASSERT_TRUE(waitUntil([&] { return QFile::exists(helperDir.filePath("ran")); }, 20000))
            << newWarnings().toStdString();
        ASSERT_TRUE(dravik->SyncInProgress);
        setHere(QString::fromLatin1(c.mode), c.increment, c.minimum);
        QFile::remove(helperDir.filePath("hold"));
        ASSERT_TRUE(waitUntil([&] { return !dravik->SyncThreadRunning(); }, 20000));
        flush();
        written();
        flush();
        EXPECT_EQ(here().toStdString(), c.stored);
        EXPECT_EQ(inDatabase().toStdString(), c.stored) << "what the next cycle sends";
    }
}

}  // namespace
