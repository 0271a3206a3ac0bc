#pragma once

// A throwaway local sync database with the team tables the sharing
// questions read, open on the sync controller given. Rows are added, and
// tables dropped to make a query fail for real, through a second connection.

#include "sync/cloud/DravikBase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

class SharingDatabase {
public:
    explicit SharingDatabase(DravikBase& dravik) {
        path = dir.filePath(QStringLiteral("team.dat"));
        exec("CREATE TABLE proj2emp (project_guid TEXT, email TEXT, zgroup_id INTEGER,"
             " allowed_to_see_others TEXT, allowed_to_see_rates TEXT, rate TEXT);"
             "CREATE TABLE project_available_clients (project_guid TEXT, client_guid TEXT);"
             "CREATE TABLE project_available_categories (project_guid TEXT, category_guid TEXT);"
             "CREATE TABLE session (guid TEXT, date INTEGER, project_guid TEXT, category_guid TEXT,"
             " notes TEXT, expense INTEGER);");
        QString error;
        EXPECT_TRUE(dravik.OpenDB(path, &error)) << error.toStdString();
    }

    void exec(const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in " << sql;
        sqlite3_free(message);
        sqlite3_close(db);
    }

    QTemporaryDir dir;
    QString path;
};
