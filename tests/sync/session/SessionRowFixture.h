#pragma once

// A session's cloud row on the records fixture with the sync controller: the
// user Ann converted to cloud member 42, project "Acme" and category "Design"
// (60.00), a colleague on demand, and rows as the inbound detection makes them.
#include "tests/sync/CloudRecordsFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/SyncKeeperState.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTemporaryDir>

namespace {

inline qint64 unixOf(const Date& d) {
    return qint64(Utils::GetUnixTimeFromDate(d));
}

inline QVariant pub(const std::shared_ptr<DataToFromSync>& row, const QString& key) {
    return row->GetPublicData()->value(key);
}

}  // namespace

class SessionCloudRow : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        app->Prefs->StopOthers = 0;
        me();
        app->EmployeeKeeper->ConvertLocalEmployeeToCloud(42);
        acme = newProject(QStringLiteral("Acme"));
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(60));
    }
    void TearDown() override {
        SyncKeeper::LoginInProcess = false;
        CloudRecordsFixture::TearDown();
    }

    std::shared_ptr<cEmployee> colleague() {
        auto m = std::make_shared<cEmployee>();
        m->UID = QStringLiteral("77");
        m->FullName = QStringLiteral("Bo Lund");
        m->Email = QStringLiteral("bo@example.com");
        app->EmployeeKeeper->AddEmployee(m);
        return m;
    }

    // A row as the inbound detection makes it: every value as text.
    std::shared_ptr<DataToFromSync> textRow(const QString& uid,
                                            const QList<QPair<QString, QVariant>>& values) {
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Session"), false);
        row->AddDataPublic(QStringLiteral("guid"), uid);
        for (const auto& [k, v] : values)
            row->AddDataPublic(k, v);
        return row;
    }

    std::shared_ptr<Project> acme;
    std::shared_ptr<Category> design;
};
