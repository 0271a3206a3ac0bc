#pragma once

// The settings fixture with the cloud sync controller in place.

#include "sync/cloud/DravikBase.h"
#include "tests/model/settings/SettingsFixture.h"

class CloudSettingsFixture : public SettingsFixture {
public:
    void addCloud() override { app->Dravik = DravikBase::GetInstance(); }
};
