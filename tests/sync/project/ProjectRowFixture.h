/*
 * Gives a test an app whose ownership and team lookups read a real SQLite file, with helpers that
 * feed rows in and look at rows going out. SetUp writes the tables through a connection of its
 * own, closes it, and then has the app open the same path. Later sql() opens a second short-lived
 * connection, so a test can add rights while the app holds the database. textRow() makes the row a
 * test hands to SyncImport, and everything() flattens what SyncExport returns for a
 * before-and-after comparison.
 */
#pragma once

// A project's cloud row on the records fixture with the sync controller and a
// local sync database of its own: Ann (42) signed in, Bo (77) a colleague,
// project "Acme" and category "Design" (60.00).
#include "tests/model/RecordingCalendar.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/DataFileValues.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {

inline qint64 unixOf(const Date& d) {
    return qint64(Utils::GetUnixTimeFromDate(d));
}

using Values = QList<QPair<QString, QVariant>>;

}  // namespace

class ProjectCloudRow : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath("sync.db");
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        const char* sql =
            "CREATE TABLE employee (guid INTEGER, email TEXT);"
            "INSERT INTO employee VALUES (42, 'ann@example.com'), (77, 'bo@example.com');"
            "CREATE TABLE project (guid TEXT, zuser_id INTEGER);"
            "CREATE TABLE proj2emp (project_guid TEXT, email TEXT, zgroup_id INTEGER,"
            " allowed_to_see_others TEXT, allowed_to_see_rates TEXT, rate TEXT);";
        ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        ASSERT_TRUE(app->Dravik->OpenDB(path));
        app->Dravik->AccountEmail = QStringLiteral("Ann@Example.com");
        // Team rows are matched by the signed-in name.
        app->Dravik->mCurrentUserName = QStringLiteral("ann@example.com");
        app->Dravik->CurrentUserID = 42;
        me();
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        acme = newProject(QStringLiteral("Acme"));
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
    }
    void TearDown() override {
        // Some tests put a RecordingCalendars here, so it is dropped before the base fixture takes
        // down the rest.
        app->CalendarKeeper.reset();
        app->Dravik->mCurrentUserName.clear();
        CloudRecordsFixture::TearDown();
    }

    void sql(const QString& statement) {
        sqlite3* db = nullptr;
        // A failed ASSERT returns from this helper alone; the calling test goes on with the
        // failure recorded.
        ASSERT_EQ(sqlite3_open(dir.filePath("sync.db").toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    // 42 is the signed-in ID, so this one row lets an import grant both rights. With neither it
    // nor a team row, an import switches both off.
    void ownedByMe(const std::shared_ptr<Project>& p) {
        sql(QStringLiteral("INSERT INTO project VALUES ('%1', 42)").arg(p->UID()));
    }

    // A row as the inbound detection makes it: every value as text.
    std::shared_ptr<DataToFromSync> textRow(const std::shared_ptr<Project>& p, const Values& values,
                                            const Values& privateValues = {}) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
        row->AddDataPublic(QStringLiteral("guid"), p->UID());
        row->AddDataPublic(QStringLiteral("name"), p->Name());
        // Added after the name, so a "name" among the values replaces the project's own.
        for (const auto& [k, v] : values)
            row->AddDataPublic(k, v);
        for (const auto& [k, v] : privateValues)
            row->AddDataPrivate(k, v);
        return row;
    }
    // Everything the project's own row shows, public and private.
    static SyncTable everything(const std::shared_ptr<Project>& p) {
        const auto row = p->SyncExport();
        SyncTable all = *row->GetPublicData();
        // The prefix keeps a private key from overwriting a public one of the same name.
        for (auto it = row->GetPrivateData()->constBegin(); it != row->GetPrivateData()->constEnd();
             ++it)
            all.insert(QStringLiteral("private ") + it.key(), it.value());
        return all;
    }

    QTemporaryDir dir;
    std::shared_ptr<Project> acme;
    std::shared_ptr<Category> design;
};
