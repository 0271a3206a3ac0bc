#pragma once

// The data file fixture with the cloud sync controller in place.

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "tests/model/datafile/DataFileFixture.h"
#include "tests/sync/CloudRecordsFixture.h"

class CloudDataFileFixture : public WithCloud<DataFileFixture> {
public:
    // Cloud sync on, with the signed-in user's member in the store.
    // (Without a current member a session cannot be made: the program
    // would show its fatal message and quit.)
    void signInToTheCloud() {
        if (!app->EmployeeKeeper->GetEmployeeByUID("42")) {
            auto cloudMe = std::make_shared<cEmployee>();
            cloudMe->UID = "42";
            cloudMe->FullName = "Ann Cloud";
            app->EmployeeKeeper->AddEmployee(cloudMe);
        }
        app->Dravik->CurrentUserID = 42;
        app->Prefs->WinPrefSyncCloud = true;
    }
};
