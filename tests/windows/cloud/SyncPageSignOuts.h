#pragma once

// Two signed-in computers with the stand-in servers, and the Sync page of the
// preferences window: every way the user signs out there, and the page opened
// as the user opens it.

#include "tests/sync/cloud/TwoComputers.h"
#include "tests/windows/cloud/PreferencesStandIns.h"

#include "platform/desktop/UserDialogs.h"

#include <functional>
#include <vector>

class SyncPageSignOuts : public WithPreferencesStandIns<TwoComputers> {
protected:
    void SetUp() override {
        WithPreferencesStandIns<TwoComputers>::SetUp();
        scopedDialogs.emplace(&dialogs);
    }
    void TearDown() override {
        delete Pref_win::Current();
        scopedDialogs.reset();
        WithPreferencesStandIns<TwoComputers>::TearDown();
    }
    struct WayToSignOut {
        const char* name;
        // How the user signs out, with the account page showing.
        std::function<void(Pref_win*)> signOut;
    };
    std::vector<WayToSignOut> waysToSignOut() {
        return {
            {"Sign Out, Work offline",
             [this](Pref_win* w) {
                 dialogs.answers = {UserDialogs::Answer::Alternate};
                 w->btnCloudLogout->click();
             }},
            {"Sign Out, Sign out completely",
             [this](Pref_win* w) {
                 dialogs.answers = {UserDialogs::Answer::Action};
                 w->btnCloudLogout->click();
             }},
            {"None, confirmed",
             [this](Pref_win* w) {
                 dialogs.answers = {UserDialogs::Answer::Ok};
                 w->ModeButtonPushed(Pref_win::kCloudAccountPage, 0);
             }},
            {"WiFi, confirmed",
             [this](Pref_win* w) {
                 dialogs.answers = {UserDialogs::Answer::Ok};
                 w->ModeButtonPushed(Pref_win::kCloudAccountPage, 1);
             }},
        };
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scopedDialogs;
};
