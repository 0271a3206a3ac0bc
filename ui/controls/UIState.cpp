#include "ui/controls/UIState.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "platform/RuntimeException.h"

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

void UIState::SetMainAreaShowingNothingTiming(bool value) {
    if (mShowingNothing == value)
        return;
    mShowingNothing = value;
    if (value) {
        mShowRetroactiveEdit = false;
        mShowingAdd = false;
        mShowingPlay = false;
        MainAreaIsEditing = false;
        MainAreaShowingAddExpense = false;
    }
}

void UIState::SetMainAreaShowingAdd(bool value) {
    if (mShowingAdd == value)
        return;
    mShowingAdd = value;
    if (value) {
        mShowRetroactiveEdit = false;
        mShowingNothing = false;
        mShowingPlay = false;
        MainAreaIsEditing = false;
        MainAreaShowingAddExpense = false;
    }
}

void UIState::SetMainAreaShowingPlay(bool value) {
    if (mShowingPlay == value)
        return;
    mShowingPlay = value;
    if (value) {
        mShowRetroactiveEdit = false;
        mShowingAdd = false;
        mShowingNothing = false;
        MainAreaShowingAddExpense = false;
    }
}

void UIState::SetMainAreaShowRetroactiveEdit(bool value) {
    if (mShowRetroactiveEdit == value)
        return;
    mShowRetroactiveEdit = value;
    if (value) {
        PriorMainAreaShowing = mShowingPlay ? QStringLiteral("Playing") : QStringLiteral("Nothing");
        mShowingPlay = false;
        mShowingNothing = false;
        return;
    }
    if (PriorMainAreaShowing == QLatin1String("Playing"))
        mShowingPlay = true;
    else if (PriorMainAreaShowing == QLatin1String("Nothing"))
        mShowingNothing = true;
    else
        Debug::Warning(QStringLiteral("UIState.MainAreaShowRetroactiveEdit.Set unknown PriorMainAreaShowing"), 3);
}

ModeState* UIState::GetCurrentState() {
    CreateStateIfNeeded(mMode);
    return mModes[mMode].get();
}

void UIState::CreateStateIfNeeded(int64_t mode) {
    if (mModes.count(mode))
        return;
    auto state = std::make_unique<ModeState>(this, mode);
    ModeState* made = state.get();
    mModes[mode] = std::move(state);
    made->Read();
    made->SetSegmentedLabelState(1);
}

void UIState::SetMode(int mode, bool post) {
    if (mode == mMode && mModes.count(mode))
        return;
    mMode = mode;
    if (::ViewData* view = GetCurrentState()->ViewData())
        view->SetSessionReloadNeeded(true);
    if (post)
        Update(true);
}

void UIState::Save() {
    // Only the timesheet mode's views are kept between runs.
    mModes.at(1)->Write();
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
    if (Freeze || App::Quitting() || !mBus)
        return;
    if (::ViewData* view = GetCurrentState()->ViewData())
        view->SessionBoxReloadNeeded = reloadSessions;
    UpdateNeeded = false;
    Broadcast();
}

void UIState::Broadcast() {
    try {
        if (!mBus)
            throw NilObjectException(QStringLiteral("UIState.Broadcast: no broadcaster"));
        mBus->BroadcastNow(QVariant::fromValue(this), nullptr);
        Debug::Msg(QStringLiteral("UI STATE BROADCASTING..."));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("UIState.Broadcast"), 3, std::current_exception());
    }
}

