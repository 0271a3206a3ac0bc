/*
 * Keeps one current session, added to the project while the window is built and invisible until
 * timing starts. A test calls choose() to set the mode and the show flag; the state's post then
 * shows or hides the panel. Starting and stopping work on the current session, and running decides
 * whether either call has an effect.
 */
#pragma once

// A window that holds the retroactive panel and does the timing operations
// the panel calls, as the main window's own description gives them.

#include "model/project/Project.h"
#include "model/session/Session.h"
#include "ui/controls/RetroactiveHost.h"
#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/controls/UIState.h"
#include "ui/main/ProjectDisplayWin.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

class TimingWindow : public ProjectDisplayWin, public RetroactiveHost {
public:
    // The project must not be null, since the constructor already adds a session to it.
    TimingWindow(std::shared_ptr<Project> project)
        : mProject(std::move(project)), mState(new ::UIState(this)) {
        resize(1040, 400);
        panel = new RetroactiveTimeEdit(this);
        QObject::connect(mState, &::UIState::posted, this, [this] {
            if (mState->MainAreaShowRetroactiveEdit())
                panel->Show();
            else
                panel->hide();
        });
        CreateEmptySession();
    }

    std::shared_ptr<Session> CurrentSession() const override { return mCurrent; }
    ::UIState* TheUIState() const override { return mState; }
    void StartTiming(const std::shared_ptr<Session>& session) override {
        // A null session stands for the current one, so a second start of what is already running
        // changes nothing.
        if (running && (!session || session == mCurrent))
            return;
        mState->SetMainAreaShowingPlay(true);
        running = true;
        if (session)
            mCurrent = session;
        // A session still invisible gets the moment of the start as its date, not that of its
        // creation.
        if (mCurrent->Invisible()) {
            mCurrent->SetTheDate(Date::now());
            mCurrent->SetInvisible(false);
        }
        mCurrent->StartTiming(false);
    }
    void StopTiming(const std::shared_ptr<Session>& session) override {
        if (!running || (session && session != mCurrent))
            return;
        running = false;
        mCurrent->StopTiming(true, false);
        mState->SetMainAreaShowRetroactiveEdit(false);
        // Hidden directly, so stopping does not wait for a post of the state.
        panel->hide();
    }
    void CreateEmptySession() override {
        mCurrent = mProject->AddSession(Date::now(), 0, QString(), nullptr, Currency(), Currency(), QString(), false,
                                        false, nullptr, false, QString(), true, false);
        mCurrent->SetInvisible(true);
        running = false;
    }
    // The retroactive menu's choice.
    void choose(const QString& mode) {
        mState->RetroActiveTimerMode = mode;
        mState->SetMainAreaShowRetroactiveEdit(true);
        // Read before Update(), so a post delivered during that call counts too: from 4, the wait
        // ends at 5.
        const int delivered = mState->DeliveredCount();
        mState->Update(true);
        // The state's post arrives a moment later.
        EXPECT_TRUE(QTest::qWaitFor([&] { return mState->DeliveredCount() > delivered; }));
    }

    RetroactiveTimeEdit* panel = nullptr;
    bool running = false;

private:
    std::shared_ptr<Project> mProject;
    std::shared_ptr<Session> mCurrent;
    ::UIState* mState;
};

