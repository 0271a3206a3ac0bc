#include "ui/controls/UIState.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "platform/RuntimeException.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"

#include <QPointer>

UIState::UIState(QObject* parent) : QObject(parent), mBus(std::make_shared<Broadcaster>()) {
    // Our own listener turns a delivered post into the posted signal; it
    // goes by a guarded pointer, since the bus may outlive us by a delivery.
    QPointer<UIState> self(this);
    mOwnListener = std::make_shared<FunctionListener>([self](const QVariant& value) {
        if (!self || value.value<UIState*>() != self.data())
            return false;
        ++self->mDelivered;
        ModeState* mode = self->mModes.count(self->mMode) ? self->mModes[self->mMode].get() : nullptr;
        const bool reload = mode && mode->ViewData() && mode->ViewData()->SessionBoxReloadNeeded;
        Q_EMIT self->posted(reload);
        return false;
    });
    mBus->Register(mOwnListener);
}

UIState::~UIState() {
    Kill();
}

// Each setter compares first; switching one state on switches the others
// off through their own setters. The retroactive editor goes first: turning
// it off brings back the state it had replaced, whose own switch-offs run
// before this state is stored, so that they cannot undo it.
void UIState::SetMainAreaShowingNothingTiming(bool value) {
    if (mShowingNothing == value)
        return;
    if (value)
        SetMainAreaShowRetroactiveEdit(false);
    mShowingNothing = value;
    if (value) {
        MainAreaIsEditing = false;
        SetMainAreaShowingAdd(false);
        SetMainAreaShowingPlay(false);
        MainAreaShowingAddExpense = false;
    }
}

void UIState::SetMainAreaShowingAdd(bool value) {
    if (mShowingAdd == value)
        return;
    if (value)
        SetMainAreaShowRetroactiveEdit(false);
    mShowingAdd = value;
    if (value) {
        MainAreaIsEditing = false;
        SetMainAreaShowingPlay(false);
        SetMainAreaShowingNothingTiming(false);
        MainAreaShowingAddExpense = false;
    }
}

void UIState::SetMainAreaShowingPlay(bool value) {
    if (mShowingPlay == value)
        return;
    if (value)
        SetMainAreaShowRetroactiveEdit(false);
    mShowingPlay = value;
    if (value) {
        SetMainAreaShowingAdd(false);
        MainAreaShowingAddExpense = false;
        SetMainAreaShowingNothingTiming(false);
    }
}

void UIState::SetMainAreaShowRetroactiveEdit(bool value) {
    try {
        if (mShowRetroactiveEdit == value)
            return;
        mShowRetroactiveEdit = value;
        if (value) {
            if (mShowingNothing) {
                PriorMainAreaShowing = QStringLiteral("Nothing");
                SetMainAreaShowingNothingTiming(false);
            } else if (mShowingPlay) {
                PriorMainAreaShowing = QStringLiteral("Playing");
                SetMainAreaShowingPlay(false);
            }
            return;
        }
        if (PriorMainAreaShowing == QLatin1String("Nothing"))
            SetMainAreaShowingNothingTiming(true);
        else if (PriorMainAreaShowing == QLatin1String("Playing"))
            SetMainAreaShowingPlay(true);
        else
            Debug::Warning(QStringLiteral("UIState.MainAreaShowRetroactiveEdit.Set unknown PriorMainAreaShowing"),
                           3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("UIState.MainAreaShowRetroactiveEdit.Set"), 3, std::current_exception());
    }
}

ModeState* UIState::GetCurrentState() {
    try {
        CreateStateIfNeeded(mMode);
        return mModes[mMode].get();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("UIState.GetCurrentState"), 3, std::current_exception());
        return nullptr;
    }
}

void UIState::CreateStateIfNeeded(int64_t mode) {
    if (mModes.count(mode))
        return;
    auto state = std::make_unique<ModeState>(this, mode);
    ModeState* made = state.get();
    mModes[mode] = std::move(state);
    made->Read();
    made->SetSegmentedLabelState(1);
    // The saved views were written before a switch this window has followed.
    if (mFollowsShowComplete)
        applyShowComplete(*made);
    if (mFollowsShowAllEmployees)
        applyShowAllEmployees(*made);
}

void UIState::SetMode(int mode, bool post) {
    try {
        if (mode == mMode && mModes.count(mode))
            return;
        mMode = mode;
        CreateStateIfNeeded(mode);
        if (ModeState* state = GetCurrentState())
            if (::ViewData* view = state->ViewData())
                view->SetSessionReloadNeeded(true);
        if (post)
            Update(true);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("UIState.SetMode"), 3, std::current_exception());
    }
}

void UIState::NewDay() {
    // Every view held, not only the one shown: a segment the user named
    // "Today" and left must not show yesterday under that name when it is
    // selected again. A view without a range's name keeps its bounds.
    for (const auto& [mode, state] : mModes)
        if (state)
            for (const auto& [segment, view] : state->Segments())
                if (view)
                    view->NewDay();
}

void UIState::Save() {
    // Only the timesheet mode's views are kept between runs; a window that
    // never showed the timesheet writes nothing.
    if (const auto it = mModes.find(1); it != mModes.end() && it->second)
        it->second->Write();
}

void UIState::Kill() {
    if (mBus) {
        mBus->DeRegister(mOwnListener.get());
        mBus->EraseAll();
    }
    mBus.reset();
    for (auto& [number, mode] : mModes)
        mode->Kill();
    mModes.clear();
}

void UIState::Subscribe(const std::shared_ptr<BroadcastListener>& listener) {
    if (mBus && listener)
        mBus->Register(listener);
}

void UIState::Unsubscribe(const BroadcastListener* listener) {
    if (mBus && listener)
        mBus->DeRegister(listener);
}

void UIState::Update(bool reloadSessions) {
    if (Freeze || App::Quitting())
        return;
    ModeState* state = GetCurrentState();
    if (!state)
        return;
    if (::ViewData* view = state->ViewData())
        view->SessionBoxReloadNeeded = reloadSessions;
    UpdateNeeded = false;
    Broadcast();
}

void UIState::Broadcast() {
    try {
        if (!mBus)
            throw NilObjectException(QStringLiteral("UIState.Broadcast: no broadcaster"));
        // Every subscriber hears the state inside this call, session lists
        // last.
        mBus->BroadcastNow(QVariant::fromValue(this), nullptr);
        Debug::Msg(QStringLiteral("UI STATE BROADCASTING..."));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("UIState.Broadcast"), 3, std::current_exception());
    }
}

