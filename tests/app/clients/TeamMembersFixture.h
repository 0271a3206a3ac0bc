/*
 * Builds a one-person team before each test and gives tests the steps to work on it: add members
 * to the store, open a team window, select a row. The usual order is members first, then the
 * window, then the row, after which the test triggers the window's own action.
 */
#pragma once

// The client windows' fixture with the team of a file of "Me Myself" as its
// only member, the team window placed on a known screen and closed after
// each test.

#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "ui/main/ManagerBoxEmployee.h"
#include "windows/clients/EmployeeManagerLocal.h"

class TeamMembersFixture : public ClientWindowsFixture {
protected:
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        File::SetCurrentEmployee("Me Myself", "MM");
        app->Prefs->SetUserName("Me Myself", "MM");
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
            app->EmployeeKeeper->Remove(m);
        me = member("Me Myself");
        // This hook is static and outlives the fixture object, so TearDown resets it.
        EmployeeManagerLocal::AvailableGeometryForTests() = [] { return QRect(0, 0, 1600, 1200); };
    }
    void TearDown() override {
        EmployeeManagerLocal::AvailableGeometryForTests() = nullptr;
        deleteOpen<EmployeeManagerLocal>();
        ClientWindowsFixture::TearDown();
    }
    std::shared_ptr<cEmployee> member(const QString& name) {
        auto m = std::make_shared<cEmployee>();
        // UIDs count up within one test ("local.1" is me, the next member "local.2"), so members
        // sharing a name stay distinct.
        m->UID = "local." + QString::number(++uids);
        m->FullName = name;
        m->SetInitials(cEmployeeKeeper::CreateInitials(name));
        // EXPECT, since ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(app->EmployeeKeeper->AddEmployee(m));
        return m;
    }
    EmployeeManagerLocal* window() {
        auto* w = new EmployeeManagerLocal;
        // Closing must not free the window while a test holds the pointer; the test deletes it, or
        // TearDown does.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        return w;
    }
    // The row must exist: topLevelItem gives null for -1, which is dereferenced here.
    static void selectRow(EmployeeManagerLocal* w, int row) {
        w->Box->clearSelection();
        w->Box->topLevelItem(row)->setSelected(true);
        w->Box->setCurrentItem(w->Box->topLevelItem(row));
    }
    std::shared_ptr<cEmployee> me;
    int uids = 0;
};
