#include "ui/controls/UIState.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"

void UIState::SetMainAreaShowingPlay(bool value) {
    if (mShowingPlay == value)
        return;
    mShowingPlay = value;
    if (value) {
        mShowRetroactiveEdit = false;
        mShowingNothing = false;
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

void UIState::Update(bool flag) {
    if (Freeze || App::Quitting())
        return;
    Q_EMIT posted(flag);
}
