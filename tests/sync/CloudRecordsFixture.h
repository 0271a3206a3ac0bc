#pragma once

// A records fixture with the cloud sync controller in place, as the program
// has it: the records find it (RecordsCloud) and post to its bus.

#include "sync/cloud/DravikBase.h"
#include "tests/model/RecordsFixture.h"

template <class Records>
class WithCloud : public Records {
public:
    void addCloud() override { this->app->Dravik = DravikBase::GetInstance(); }
    // Also delivers what waits on the sync controller's bus, first.
    void flush() override {
        if (this->app->Dravik)
            this->app->Dravik->MyBroadcaster->ProcessQueue(true);
        Records::flush();
    }
};

using CloudRecordsFixture = WithCloud<RecordsFixture>;
