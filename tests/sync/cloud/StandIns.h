#pragma once

// The stand-in servers of tests/servers as processes on loopback: the sync
// server and the cloud account service, both with the users of one fixture
// (tests/fixtures/sync/accounts.json).

#include "sync/cloud/DravikBase.h"
#include "tests/support/TestFiles.h"

#include <QEventLoop>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace standins {

struct User {
    QString name;
    QString password;
    qint64 id = 0;
};

// The fixture's users.
inline QList<User> Users() {
    QList<User> out;
    const QJsonObject all = QJsonDocument::fromJson(
                                TestFiles::readFile(TestFiles::fixtures(QStringLiteral("sync/accounts.json"))))
                                .object();
    for (const QJsonValue& v : all.value(QStringLiteral("users")).toArray()) {
        const QJsonObject u = v.toObject();
        out.append({u.value(QStringLiteral("name")).toString(), u.value(QStringLiteral("password")).toString(),
                    u.value(QStringLiteral("id")).toVariant().toLongLong()});
    }
    return out;
}

inline User UserNamed(const QString& name) {
    for (const User& u : Users())
        if (u.name == name)
            return u;
    ADD_FAILURE() << "no fixture user " << name.toStdString();
    return {};
}

// One stand-in process; stopped by its PID when the object goes.
class Server {
public:
    // script: a file of tests/servers; args: its arguments.
    bool start(const QString& script, const QStringList& args) {
        proc.setProgram(QStringLiteral("python3"));
        proc.setArguments(QStringList{TestFiles::fixtures(QStringLiteral("../servers/") + script)} + args);
        proc.start();
        if (!proc.waitForStarted() || !proc.waitForReadyRead(20000))
            return false;
        const QByteArray line = proc.readLine().trimmed();
        if (!line.startsWith("PORT "))
            return false;
        base = QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(line.mid(5));
        return true;
    }
    ~Server() {
        if (proc.state() != QProcess::NotRunning) {
            proc.kill();
            proc.waitForFinished(5000);
        }
    }
    // A request to the stand-in; the reply body ("<failed>" when none came).
    QByteArray request(const QString& path, const QByteArray& body = {}, bool post = true) {
        QNetworkAccessManager manager;
        QNetworkRequest r{QUrl(base + path)};
        r.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = post ? manager.post(r, body) : manager.get(r);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray out = reply->isFinished() ? reply->readAll() : QByteArray("<failed>");
        delete reply;
        return out;
    }
    QString base;
    QProcess proc;
};

// The cloud account service with the fixture's users.
class AccountService : public Server {
public:
    bool start(int lifetimeSeconds = 240) {
        return Server::start(QStringLiteral("account_service.py"),
                             {QStringLiteral("--users"), TestFiles::fixtures(QStringLiteral("sync/accounts.json")),
                              QStringLiteral("--lifetime"), QString::number(lifetimeSeconds)});
    }
    // The next API request gets this fault.
    void fault(const QJsonObject& f) { request(QStringLiteral("/admin/fault"), QJsonDocument(f).toJson()); }
    void setPassword(const QString& name, const QString& password) {
        request(QStringLiteral("/admin/password"),
                QJsonDocument(QJsonObject{{"name", name}, {"password", password}}).toJson());
    }
    // The form of each API request so far.
    QList<QJsonObject> seen() {
        QList<QJsonObject> out;
        for (const QJsonValue& v : QJsonDocument::fromJson(request(QStringLiteral("/admin/seen"), {}, false)).array())
            out.append(v.toObject().value(QStringLiteral("form")).toObject());
        return out;
    }
};

// The sync server, with the dbfile "bellwick" made from the desktop schema
// and the fixture's users.
class SyncServer : public Server {
public:
    bool start(int lifetimeSeconds = 240) {
        if (!Server::start(QStringLiteral("sync_server.py"),
                           {QStringLiteral("--state"), state.path(), QStringLiteral("--lifetime"),
                            QString::number(lifetimeSeconds)}))
            return false;
        QJsonArray users;
        QJsonArray employees;  // each account's own team-member row
        int n = 0;
        for (const User& u : Users()) {
            users.append(QJsonArray{u.name, u.password, true});
            if (u.id <= 0)
                continue;
            ++n;
            const QString local = u.name.section(QLatin1Char('@'), 0, 0);
            employees.append(QJsonObject{
                {"rid", QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0'))},
                {"cols", QJsonObject{{"employee_id", n}, {"guid", u.id}, {"first", local}, {"last", "Cloud"},
                                     {"email", u.name}, {"zuser_id", u.id}}}});
        }
        const QByteArray schema = TestFiles::readFile(TestFiles::fixtures(QStringLiteral("sync/desktop_schema.json")));
        const QByteArray body = "{\"schema\":" + schema + ",\"users\":" + QJsonDocument(users).toJson() +
                                ",\"rows\":{\"t1\":" +
                                QJsonDocument(employees).toJson() + "}}";
        return request(QStringLiteral("/admin/create?db=bellwick"), body) == "created";
    }
    // The columns of each live row of a table of the account's database
    // ("t5" holds the sessions, "t4" the projects).
    QList<QJsonObject> rows(const char* table) {
        QList<QJsonObject> out;
        for (const QJsonValue& row :
             QJsonDocument::fromJson(request(QStringLiteral("/admin/dump?db=bellwick&tbl=") + table)).array())
            out << row.toObject().value("cols").toObject();
        return out;
    }
    // The notes of a table's live rows, by the row's guid.
    QHash<QString, QString> notesByGuid(const char* table = "t5") {
        QHash<QString, QString> out;
        for (const QJsonObject& cols : rows(table))
            out.insert(cols.value("guid").toString(), cols.value("notes").toString());
        return out;
    }
    QTemporaryDir state;
};

// Points a sync controller at these stand-ins on loopback and at the sync
// helper this build made, with the timeouts the whole-sync tests use.
inline void PointAt(DravikBase& d, const AccountService& accounts, const SyncServer& sync) {
    d.Settings.CloudApp = accounts.base;
    d.Settings.SyncServer = sync.base;
    d.Settings.ProbeURL = accounts.base + QStringLiteral("/ncsi.txt");
    d.Settings.ProbeName = QStringLiteral("localhost");
    d.Settings.ProbeAddress = QStringLiteral("127.0.0.1");
    d.Settings.HelperPath = TestFiles::binaryDir() + QStringLiteral("/src/BellwickSync");
    d.AccountRequestTimeoutMs = 30000;
    d.HelperKillGraceMs = 500;
}

}  // namespace standins
