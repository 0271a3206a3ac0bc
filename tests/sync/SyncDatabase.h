#pragma once

// A local sync database made from the desktop schema fixture (the file the
// stand-in sync server takes too), and small helpers to look into it through
// a connection of its own.

#include "tests/support/TestFiles.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace syncdb {

inline QString declaredType(const QString& type) {
    if (type == QLatin1String("identity"))
        return QStringLiteral("INTEGER PRIMARY KEY");
    if (type.startsWith(QLatin1String("sint")) || type.startsWith(QLatin1String("uint")))
        return QStringLiteral("INTEGER");
    if (type.startsWith(QLatin1String("real")))
        return QStringLiteral("REAL");
    return QStringLiteral("TEXT");
}

// The CREATE TABLE statements of the fixture, columns in their order.
inline QStringList schemaStatements() {
    QFile file(TestFiles::fixtures(QStringLiteral("sync/desktop_schema.json")));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject tbls = QJsonDocument::fromJson(file.readAll()).object().value("tbls").toObject();
    QStringList out;
    for (const QString& tid : tbls.keys()) {
        const QJsonObject t = tbls.value(tid).toObject();
        const QJsonObject cols = t.value("cols").toObject();
        QStringList keys = cols.keys();
        std::sort(keys.begin(), keys.end(),
                  [](const QString& a, const QString& b) { return a.mid(1).toInt() < b.mid(1).toInt(); });
        QStringList defs;
        for (const QString& c : keys) {
            const QJsonObject col = cols.value(c).toObject();
            defs << QLatin1Char('"') + col.value("name").toString() + QStringLiteral("\" ") +
                        declaredType(col.value("type").toObject().value("name").toString());
        }
        out << QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.value("name").toString(), defs.join(", "));
    }
    return out;
}

// A connection of the test's own.
class Peek {
public:
    explicit Peek(const QString& path) {
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_busy_timeout(db, 5000);
    }
    ~Peek() { sqlite3_close(db); }
    void exec(const QString& sql) {
        char* err = nullptr;
        const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
        EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << sql.toStdString();
        sqlite3_free(err);
    }
    // Every row of the query, its columns joined by "|" (NULL as "NULL").
    QStringList rows(const QString& sql) {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql.toStdString();
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                cols << (sqlite3_column_type(st, c) == SQLITE_NULL
                             ? QStringLiteral("NULL")
                             : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
            out << cols.join('|');
        }
        sqlite3_finalize(st);
        return out;
    }
    QString one(const QString& sql) {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }
    sqlite3* db = nullptr;
};

// Makes the database file with every table of the fixture.
inline void make(const QString& path) {
    Peek peek(path);
    for (const QString& sql : schemaStatements())
        peek.exec(sql);
}

}  // namespace syncdb
