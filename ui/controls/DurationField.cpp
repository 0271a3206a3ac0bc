#include "ui/controls/DurationField.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDrawing.h"
#include "core/utils/UtilsWindows.h"
#include "model/money/Number.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace DurationField {

namespace {

// Logs the error being handled under the operation's name; the two ending
// errors go on to the caller unlogged.
void warn(const char* where) {
    const std::exception_ptr e = std::current_exception();
    rethrowIfEnding(e);
    Debug::WarningFor(QString::fromLatin1(where), 3, e);
}

bool quitting() {
    App* app = App::instance();
    return app && app->IsQuiting();
}

QString keyLine(const char* prefix, const QString& key) {
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    return QString::fromLatin1(prefix) + key + QStringLiteral(" Chr(") + QString::number(code) + QLatin1Char(')');
}

}  // namespace

// The session's and the clicks bus's posts reach the field through this
// object, which the buses hold; it goes quiet once the field is gone.
class Number::Listener : public BroadcastListener {
public:
    explicit Listener(Number* field) : mField(field) {}
    bool ReceiveBC(const QVariant& value) override { return mField ? mField->ReceiveBC(value) : false; }
    void ReceiveBCDelete(const QVariant& value) override {
        if (mField)
            mField->ReceiveBCDelete(value);
    }

private:
    QPointer<Number> mField;
};

Number::Number(QWidget* parent) : QLabel(parent), mListener(std::make_shared<Listener>(this)) {
    setObjectName(QStringLiteral("Number"));
    setMouseTracking(true);
    setFixedWidth(kMinimumWidth);
}

Number::~Number() {
    release();
}

void Number::release() {
    if (mySession)
        mySession->Unsubscribe(mListener.get());
    mySession.reset();
    if (BCClicks)
        BCClicks->DeRegister(mListener.get());
    BCClicks.reset();
    myLittleArrows = nullptr;
    if (UIState)
        UIState->Unsubscribe(mListener.get());
    UIState = nullptr;
}

void Number::Init(DurationAdjustmentArrows* arrows, const std::shared_ptr<Broadcaster>& clicks,
                  MainDurationEditing* editor, QWidget* border, ::UIState* state) {
    try {
        TheDurationAdjustmentArrows = arrows;
        DurationBorder = border;
        mySession.reset();
        MyTextField = editor;
        UIState = state;
        QPalette p = palette();
        p.setColor(QPalette::WindowText, UIStyles::GetSidebarButtonActiveBackgroundColor());
        setPalette(p);
        QFont f = UIStyles::GetTextFontLargeSize();
        f.setPointSize(kTextSize);
        setFont(f);
        BCClicks = clicks;
        if (!BCClicks)
            throw NilObjectException();
        BCClicks->Register(mListener);
    } catch (...) {
        warn("Number.Init");
    }
}

void Number::InitOldVersion1(ChangeArrows* arrows, const std::shared_ptr<Broadcaster>& clicks, QWidget* highlight,
                             MainDurationEditing* editor, QWidget* border) {
    try {
        Highlight = highlight;
        mySession.reset();
        MyTextField = editor;
        QFont f = font();
        f.setPointSize(kTextSize);
        setFont(f);
        myLittleArrows = arrows;
        Editing = false;
        BCClicks = clicks;
        if (!BCClicks)
            throw NilObjectException();
        BCClicks->Register(mListener);
        DurationBorder = border;
    } catch (...) {
        warn("Number.InitOldVersion1");
    }
}

void Number::SetSession(const std::shared_ptr<Session>& session) {
    try {
        if (mySession)
            mySession->Unsubscribe(mListener.get());
        if (!session) {
            Reset();
            return;
        }
        session->Subscribe(mListener);
        GotFocus = false;
        mySession = session;
        SessionChanged(session);
    } catch (...) {
        warn("Number.SetSession");
    }
}

void Number::Reset() {
    if (mySession)
        mySession->Unsubscribe(mListener.get());
    mySession.reset();
    GotFocus = false;
    Update();
}

qint64 Number::GetTime() const {
    ::Number formatter;
    formatter.SetSession(mySession);
    return formatter.GetTime();
}

void Number::Update() {
    try {
        const ::Number& formatter = ::Number::Shared();
        if (mySession) {
            setText(formatter.FormatTime(GetTime(), 9));
        } else {
            setText(QString());
            StopTiming();
        }
        const QFont f = font();
        const int width = Utils::GetStringWidth(text(), f.family(), f.pointSize(), false, false, false) + kWidthPadding;
        setFixedWidth(std::max(width, kMinimumWidth));
    } catch (...) {
        warn("Number.Update");
    }
}

void Number::SessionChanged(const std::shared_ptr<Session>& session) {
    try {
        if (quitting())
            return;
        if (session != mySession)
            Debug::Warning(QStringLiteral("Number.SessionChanged got broadcast from session other than ours with comment ") +
                               (session ? session->Comment() : QString()),
                           3);
        Update();
    } catch (...) {
        warn("Number.SessionChanged");
    }
}

void Number::SessionDeleted(const std::shared_ptr<Session>& session) {
    try {
        if (mySession && session == mySession) {
            Reset();
            Update();
        }
    } catch (...) {
        warn("Number.SessionDeleted");
    }
}

void Number::StopTiming() {
    try {
        if (myLittleArrows)
            myLittleArrows->LoseFocus();
        if (Highlight)
            Highlight->hide();
        GotFocus = false;
    } catch (...) {
        warn("Number.StopTiming");
    }
}

bool Number::ReceiveBC(const QVariant& value) {
    try {
        if (value.canConvert<std::shared_ptr<Session>>() &&
            value.metaType() == QMetaType::fromType<std::shared_ptr<Session>>()) {
            SessionChanged(value.value<std::shared_ptr<Session>>());
            return true;
        }
        if (value.metaType() != QMetaType::fromType<QString>()) {
            Debug::Warning(QStringLiteral("Sessionbox ReceiveBC received a variant of type ") +
                               QString::number(value.metaType().id()),
                           3);
            return false;
        }
        if (!hasFocus)
            return false;
        const QString key = value.toString();
        Debug::Msg(keyLine("number got ", key));
        if (key == QStringLiteral("\t")) {
            MoveUserSelection();
            return true;
        }
        if (UserHighlightLocation == 2 &&
            (key == QStringLiteral(".") || key == QStringLiteral(",") || key == QStringLiteral(":") ||
             key == QStringLiteral("h")))
            MoveUserSelection();
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("Number:ReceiveBC"), 3);
        return false;
    }
}

void Number::ReceiveBCDelete(const QVariant& value) {
    try {
        if (value.metaType() != QMetaType::fromType<std::shared_ptr<Session>>()) {
            Debug::Warning(QStringLiteral("Number.ReceiveBCDelete"), 3);
            return;
        }
        SessionDeleted(value.value<std::shared_ptr<Session>>());
    } catch (...) {
        warn("Number.ReceiveBCDelete");
    }
}

bool Number::Event_MouseDown(int x, int) {
    hasFocus = true;
    MyMouseDown(x);
    return true;
}

void Number::MyMouseDown(qint64) {
    try {
        Debug::Msg(QStringLiteral("Number mouse Down"));
        if (!mySession)
            return;
        // A paused session's duration is not edited from the field.
        if (!mySession->IsTiming() && mySession->IsPaused())
            return;
        GotFocus = true;
        Editing = true;
        if (UIState)
            UIState->MainAreaIsEditing = true;
        DisplayTextField();
    } catch (...) {
        warn("Number.MyMouseDown");
    }
}

void Number::MoveUserSelection() {
    MyMouseDown(UserHighlightLocation == 1 ? 1 : 30);
}

void Number::DisplayTextField() {
    try {
        if (!MyTextField) {
            Debug::Warning(QStringLiteral("Number.DisplayTextField nil textfield"), 3);
            return;
        }
        BorderHide();
        MyTextField->Init(mySession, TheDurationAdjustmentArrows.data(), UIState.data());
        if (!TheDurationAdjustmentArrows)
            throw NilObjectException();
        TheDurationAdjustmentArrows->SetTextField(MyTextField.data());
        const int top = static_cast<int>(std::trunc(y() + height() / 2.0 - TheDurationAdjustmentArrows->height() / 2.0));
        TheDurationAdjustmentArrows->move(x() + width(), top);
        TheDurationAdjustmentArrows->show();
    } catch (...) {
        warn("Number.DisplayTextField");
    }
}

void Number::BorderDisplay() {
    try {
        if (!mySession || (MyTextField && MyTextField->isVisible()))
            return;
        if (!DurationBorder) {
            Debug::Warning(QStringLiteral("Number.BorderDisplay nil"), 3);
            return;
        }
        DurationBorder->setGeometry(x() - 4, y(), width() - 4, height());
        DurationBorder->show();
    } catch (...) {
        warn("Number.BorderDisplay");
    }
}

void Number::BorderHide() {
    if (!DurationBorder) {
        Debug::Warning(QStringLiteral("Number.BorderHide nil"), 3);
        return;
    }
    DurationBorder->hide();
}

bool Number::isFrontWindow() const {
    return Utils::GetFrontWindow(true) == window();
}

void Number::Event_MouseEnter() {
    try {
        BorderDisplay();
        if (!isFrontWindow())
            return;
        if (!mySession) {
            setToolTip(QStringLiteral("This will display the time of the next session you start."));
            Debug::Msg(QStringLiteral("Number.Mouseenter but MouseEnter had no session."));
            return;
        }
        App* app = App::instance();
        const QString money = app && app->Prefs ? app->Prefs->MoneySymbol : QStringLiteral("$");
        const QString eol = QStringLiteral("\n");
        setToolTip(QStringLiteral("Enter duration or expense. ") + eol +
                   QStringLiteral("Try: 1.5  1h30  1:30   90   90m") + eol + QStringLiteral("Try: ") + money +
                   QStringLiteral("15.99") + eol + eol + QStringLiteral("Subtract time: -90m  -1:30") + eol +
                   QStringLiteral("Add time: +90m  +1:30 ") + eol + eol + eol + QStringLiteral("Shortcuts") + eol +
                   QStringLiteral("Minutes: Arrow keys, PageUp, PageDown. ") + eol + QStringLiteral("Hours: Hold Shift ") +
                   eol);
    } catch (...) {
        warn("Number.MouseEnter");
    }
}

void Number::Event_MouseExit() {
    try {
        BorderHide();
        if (isFrontWindow() && !Editing) {
            if (Highlight)
                Highlight->hide();
            UserHighlightLocation = 0;
        }
    } catch (...) {
        warn("Number.MouseExit");
    }
}

void Number::LoseFocus() {
    try {
        if (!Highlight)
            throw NilObjectException();
        Highlight->hide();
        Editing = false;
        hasFocus = false;
    } catch (...) {
        warn("Number.LoseFocus");
    }
}

bool Number::Event_KeyDown(const QString& key) {
    Debug::Msg(keyLine("number key down ", key));
    return false;
}

void Number::Event_Close() {
    try {
        if (quitting())
            return;
        release();
    } catch (...) {
        warn("Number.Close");
    }
}

void Number::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (Event_MouseDown(at.x(), at.y()))
        event->accept();
}

void Number::keyPressEvent(QKeyEvent* event) {
    if (!Event_KeyDown(event->text()))
        QLabel::keyPressEvent(event);
}

void Number::enterEvent(QEnterEvent* event) {
    Event_MouseEnter();
    QLabel::enterEvent(event);
}

void Number::leaveEvent(QEvent* event) {
    Event_MouseExit();
    QLabel::leaveEvent(event);
}

void Number::mouseMoveEvent(QMouseEvent* event) {
    Event_MouseMove();
    QLabel::mouseMoveEvent(event);
}

}  // namespace DurationField
