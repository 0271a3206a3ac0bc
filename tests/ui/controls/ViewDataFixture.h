#pragma once

// A view record's world: the record stores of CloudRecordsFixture, a clock that
// stands on Wednesday 16 December 2026 at 10:30 (offset 0), weeks from
// Sunday, the default preferences, and owners that have selected a segment.
// Records of the filter tables: client A with regular a1, a2 and archived a3;
// client B with b1; regular n1 and archived n2 without a client; b1 and n1
// share the name "Design". UIDs and names are fixed so that view files are.

#include "tests/sync/CloudRecordsFixture.h"

#include "core/diagnostics/Debug.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"

#include <QDateTime>
#include <QTimeZone>

class ViewDataFixture : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        setDay(2026, 12, 16, 10, 30);
        app->Prefs->WeekStartDay = 1;
        app->Prefs->ShowAllEmployeesInProjectWindow = true;
        app->Prefs->ProjectWinHideInvoicedSessions = false;
    }

    // The clock at that wall-clock time of the run's zone, where at() and the
    // views' days are read: a moment of UTC falls on another day east of
    // +13:30 and west of -10:30 (or over a midnight the zone's clock moves).
    void setDay(int y, int m, int d, int h = 10, int min = 30) {
        clock->setNow(QDateTime(QDate(y, m, d), QTime(h, min)).toMSecsSinceEpoch());
    }

    // A mode state (no window) with the segment selected: its view is the
    // segment's new view.
    std::unique_ptr<ModeState> owner(int64_t segment) {
        auto m = std::make_unique<ModeState>(nullptr, 1);
        m->SetSegmentedLabelState(segment);
        return m;
    }

    static QString show(const std::optional<Date>& d) { return d ? d->SQLDateTime() : QStringLiteral("nil"); }
    static Date at(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
        return Date::fromLocalFields(y, m, d, h, min, s);
    }
    // What was logged since the mark.
    static QString logSince(const QString& mark) { return Debug::WarningHistory().mid(mark.size()); }

    void makeRecords() {
        clientA = std::make_shared<Client>(QStringLiteral("Acme"));
        clientB = std::make_shared<Client>(QStringLiteral("Bolt"));
        app->ClientKeeper->AddClient(clientA);
        app->ClientKeeper->AddClient(clientB);
        a1 = project("a1", "P-a1", clientA, false);
        a2 = project("a2", "P-a2", clientA, false);
        a3 = project("a3", "P-a3", clientA, true);
        b1 = project("Design", "P-b1", clientB, false);
        n1 = project("Design", "P-n1", nullptr, false);
        n2 = project("n2", "P-n2", nullptr, true);
        catX = Category::make(QStringLiteral("Writing"), Currency(), 0x112233, QStringLiteral("C-x"));
        catY = Category::make(QStringLiteral("Review"), Currency(), 0x112233, QStringLiteral("C-y"));
        app->CatKeeper->AddNewCategory(catX, true);
        app->CatKeeper->AddNewCategory(catY, true);
    }
    std::shared_ptr<Project> project(const char* name, const char* uid, const std::shared_ptr<Client>& client,
                                     bool archived) {
        auto p = std::make_shared<Project>(QString::fromLatin1(name), QString::fromLatin1(uid));
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetClient(client);
        p->SetArchived(archived);
        return p;
    }
    // Project names in list order, "b1" and "n1" told apart by UID.
    QString names(const ViewData::ProjectList& list) const {
        QStringList out;
        for (const auto& p : list)
            out << (!p ? QStringLiteral("nil") : p == b1 ? QStringLiteral("b1") : p == n1 ? QStringLiteral("n1") : p->Name());
        return out.join(QLatin1Char(' '));
    }

    std::shared_ptr<Client> clientA, clientB;
    std::shared_ptr<Project> a1, a2, a3, b1, n1, n2;
    std::shared_ptr<Category> catX, catY;
};
