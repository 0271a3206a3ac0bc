#pragma once

// A fixture with the preferences window's outside world stood in: a
// recording desktop shell, an in-memory DNS-SD layer and a set of paired
// devices; the preferences window is gone after each test.

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/dnssd/DnsSd.h"
#include "windows/preferences/Pref_win.h"

template <class Base>
class WithPreferencesStandIns : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        DesktopShell::setInstance(&shell);
        DnsSd::setInstance(&dnssd);
        this->app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
    }
    void TearDown() override {
        delete Pref_win::Current();
        DnsSd::setInstance(nullptr);
        DesktopShell::setInstance(nullptr);
        Base::TearDown();
    }
    RecordingDesktopShell shell;
    MemoryDnsSd dnssd;
};
