/*
 * Shows or hides a white placeholder panel according to the mode the view state announces. Init
 * subscribes a listener whose callbacks lead to ReceiveBC, which reads the current mode and places
 * the panel. Event_Close ends the subscription and forgets the state; it runs from both closeEvent
 * and the destructor, so it has to be repeatable.
 */
#include "ui/main/FavoritesContainer.h"

#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"

#include <QCloseEvent>

FavoritesContainer::FavoritesContainer(QWidget* parent) : QWidget(parent) {
    setGeometry(0, 0, 960, 668);
    setFocusPolicy(Qt::NoFocus);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xFF));
    setPalette(p);
    setAutoFillBackground(true);
    // An empty canvas: it draws nothing of its own.
    mCanvas = new QWidget(this);
    mCanvas->setObjectName(QStringLiteral("cFavoritesComingSoonTop"));
    mCanvas->setGeometry(0, 0, 958, 668);
}

FavoritesContainer::~FavoritesContainer() {
    Event_Close();
}

void FavoritesContainer::Init(UIState* state) {
    // A second Init moves the subscription, so the panel does not follow two states at once.
    if (mUIState && mListener)
        mUIState->Unsubscribe(mListener.get());
    mUIState = state;
    if (!state)
        return;
    // The callbacks capture a guarded pointer rather than this: called after the widget is gone,
    // they do nothing.
    QPointer<FavoritesContainer> self(this);
    mListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) { return self ? self->ReceiveBC(value) : false; },
        [self](const QVariant& value) {
            if (self)
                self->ReceiveBCDelete(value);
        });
    state->Subscribe(mListener);
}

bool FavoritesContainer::ReceiveBC(const QVariant& value) {
    try {
        if (!value.canConvert<UIState*>() || !value.value<UIState*>()) {
            Debug::Warning(QStringLiteral("FavoritesContainer.ReceiveBC received unknown broadcast"), 3);
            return false;
        }
        if (!mUIState)
            return false;
        // The posted value only proves the kind of broadcast; the mode is read from the state
        // given to Init.
        ModeState* state = mUIState->GetCurrentState();
        if (state && state->Mode() == 2) {
            move(80, 104);
            show();
        } else {
            hide();
        }
    } catch (...) {
        const std::exception_ptr e = std::current_exception();
        rethrowIfEnding(e);
        Debug::WarningFor(QStringLiteral("FavoritesContainer.ReceiveBC"), 3, e);
    }
    return false;
}

void FavoritesContainer::Event_Close() {
    if (!mUIState)
        return;
    mUIState->Unsubscribe(mListener.get());
    mUIState = nullptr;
    mListener.reset();
}

void FavoritesContainer::closeEvent(QCloseEvent* event) {
    Event_Close();
    QWidget::closeEvent(event);
}
