/*
 * Lays out a panel of children at fixed places and turns their signals and events into calls on
 * the view state and the window, both handed over by Init. The add button and the hover greetings
 * run through signal connections, while an event filter watches the play button and tells a timing
 * click from a menu click. Show and AddSession write flags in the shared view state about which
 * area is showing. Init has to come first: without a state Show does nothing and AddSession
 * throws.
 */
#include "ui/main/MainAreaNothingTiming.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/KeyState.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"
#include "ui/controls/Button.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/main/Hello.h"
#include "ui/main/ButtonAddMenu.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QPainter>

MainAreaNothingTiming::MainAreaNothingTiming(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    resize(940, 110);
    PlayButton = new CanvasRetina(this);
    PlayButton->setObjectName(QStringLiteral("PlayButton"));
    PlayButton->setGeometry(30, 22, 32, 32);
    PlayButton->Init(QStringLiteral("main_play"));
    PlayButton->setToolTip(QStringLiteral("Shortcut: Space"));
    PlayButton->installEventFilter(this);
    bAdd = new Button(this);
    bAdd->setObjectName(QStringLiteral("bAdd"));
    bAdd->setGeometry(90, 28, 20, 20);
    bAdd->Init(QStringLiteral("add_small"), QString(), QString(), QString(), false, false, false, QString());
    bAdd->setToolTip(QStringLiteral("Add time.\nShortcut: Shift Return"));
    connect(bAdd, &Button::ButtonPushed, this, &MainAreaNothingTiming::AddSession);
    bMore = new ButtonAdd(this);
    bMore->setObjectName(QStringLiteral("bMore"));
    bMore->setGeometry(137, 28, 20, 20);
    lHello = new Hello(this);
    lHello->setObjectName(QStringLiteral("lHello"));
    lHello->setGeometry(188, 19, 732, 41);
    QFont f = lHello->font();
    f.setPointSize(22);
    lHello->setFont(f);
    lHello->setStyleSheet(QStringLiteral("color: rgb(154, 154, 154);"));
    // The greeting explains the button under the pointer.
    connect(bAdd, &Button::MouseDidEnter, lHello, &Hello::ShowNewSessionMouseOver);
    connect(bAdd, &Button::MouseDidExit, lHello, &Hello::ShowDefault);
    connect(bMore, &Button::MouseDidEnter, lHello, &Hello::ShowMoreMenu);
    connect(bMore, &Button::MouseDidExit, lHello, &Hello::ShowDefault);
    ButtonRetroactiveTimerEdit = new ButtonRetroactiveEditMenu(this);
    // From y -126 and 32 high it ends at y -94, above the panel's top edge, so at this place the
    // panel clips it away.
    ButtonRetroactiveTimerEdit->setGeometry(168, -126, 28, 32);
}

void MainAreaNothingTiming::Init(UIState* state, MainWindow* window) {
    try {
        lHello->Init();
        mState = state;
        mWindow = window;
        setGeometry(0, 0, window ? window->ContentWidth() : width(), 110);
        // 188 is the greeting's left edge: a 940 wide window leaves 940 - 188 - 20 = 732. It is
        // sized here as well because Qt puts off the resize event of a hidden widget until it is
        // shown.
        lHello->resize(width() - 188 - 20, lHello->height());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainAreaNothingTiming.Init"), 3, std::current_exception());
    }
}

void MainAreaNothingTiming::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The greeting ends 20 points short of the panel's right edge at any
    // width, so that it fits its font to the room the window gives it.
    if (lHello)
        lHello->resize(std::max(0, width() - lHello->x() - 20), lHello->height());
}

void MainAreaNothingTiming::Show() {
    try {
        // MainComment raises MainAreaIsEditing when it readies its editor, so a Show during that
        // editing must not bring the panel up over it.
        if (!mState || mState->MainAreaIsEditing)
            return;
        setVisible(true);
        raise();
        mState->SetMainAreaShowingPlay(false);
        mState->SetMainAreaShowingAdd(false);
        mState->SetMainAreaShowRetroactiveEdit(false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainAreaNothingTiming.Show"), 3, std::current_exception());
    }
}

void MainAreaNothingTiming::Hide() {
    setVisible(false);
}

void MainAreaNothingTiming::AddSession() {
    if (!mState)
        throw NilObjectException(QStringLiteral("MainAreaNothingTiming: no state"));
    mState->SetMainAreaShowingAdd(true);
    // Set after the setter and before Update, so that it is true when Update runs, whatever the
    // setter does to it.
    mState->MainAreaShowingAddAsOfNow = true;
    mState->Update(false);
    Hide();
}

void MainAreaNothingTiming::AppearanceChange() {
    // Dark mode leaves the background unpainted, so what lies behind the panel shows through.
    mHasBackground = !ColourScheme::IsDarkMode();
    update();
    PlayButton->update();
}

void MainAreaNothingTiming::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (mHasBackground)
        p.fillRect(rect(), Qt::white);
}

bool MainAreaNothingTiming::eventFilter(QObject* watched, QEvent* event) {
    if (watched != PlayButton)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Enter)
        lHello->ShowPlayMouseOver();
    else if (event->type() == QEvent::Leave)
        lHello->ShowDefault();
    if (event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press that is no context click arms the release below. The second press of a
        // double-click arrives as MouseButtonDblClick, which is not caught here, so a double-click
        // starts timing once.
        mPlayPressed = !KeyState::contextualClick(mouse->button(), mouse->modifiers());
        if (!mPlayPressed) {
            // The retroactive menu; no timing.
            ++PlayContextClicks;
            RetroactiveEditMenu::ShowMenu(mWindow, nullptr);
        }
        // Returning true keeps the press from the button's own handlers; the hover events above
        // still reach them.
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // Where the button is released is not looked at.
        if (mPlayPressed && mWindow)
            mWindow->StartTiming(std::shared_ptr<Project>());
        mPlayPressed = false;
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
