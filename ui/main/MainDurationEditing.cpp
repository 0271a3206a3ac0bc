#include "ui/main/MainDurationEditing.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDurations.h"
#include "core/utils/UtilsMoments.h"
#include "core/utils/UtilsTyped.h"
#include "model/money/Number.h"
#include "model/session/Expense.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/TypedRefusal.h"
#include "ui/controls/UIState.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/FieldGuard.h"
#include "ui/main/MainWindow.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

namespace {

using FieldGuard::guarded;

const Number& formatter() {
    if (App* app = App::instance(); app && app->TimeFormatter)
        return *app->TimeFormatter;
    static const Number plain;
    return plain;
}

Session& need(const std::shared_ptr<Session>& s) {
    if (!s)
        throw NilObjectException(QStringLiteral("no session"));
    return *s;
}

// Begun less than two minutes ago, or later: a length typed there keeps the
// session's end and moves its start, and a sign typed with it is ignored.
bool begunJustNow(Session& s) {
    Date twoMinutesAgo = Date::now();
    twoMinutesAgo.SetTotalSeconds(twoMinutesAgo.TotalSeconds() - 120);
    return s.TheDate() > twoMinutesAgo;
}

// The sign a typed change begins with ("+15m" adds, "-1:30" takes away; a
// full-width sign or a minus sign from another keyboard does the same), else
// a null character.
QChar changeSign(const QString& typed) {
    const QString plain = Utils::PlainTyped(typed);
    const QChar first = plain.isEmpty() ? QChar() : plain.at(0);
    return first == QLatin1Char('+') || first == QLatin1Char('-') ? first : QChar();
}

}  // namespace

MainDurationEditing::MainDurationEditing(QWidget* parent) : QLineEdit(parent) {
    mHideTimer = new QTimer(this);
    mHideTimer->setSingleShot(true);
    mHideTimer->setInterval(kHideDelayMs);
    connect(mHideTimer, &QTimer::timeout, this, &MainDurationEditing::HideControl);
    connect(this, &QLineEdit::textChanged, this, [this] {
        Dirty = true;
        mChangeWritten = false;
        FitToText();
    });
}

MainDurationEditing::~MainDurationEditing() {
    TheSession.reset();
}

void MainDurationEditing::Init(const std::shared_ptr<Session>& session, QWidget* arrows, UIState* state) {
    guarded("MainDurationEditing.Init", [&] {
        ++InitCount;
        mHideTimer->stop();
        TheSession = session;
        mState = state;
        Update();
        Dirty = false;
        mChangeWritten = false;
        TheDurationAdjustmentArrows = qobject_cast<DurationAdjustmentArrows*>(arrows);
    });
}

void MainDurationEditing::Update() {
    guarded("MainDurationEditing.Update", [&] {
        Session& s = need(TheSession);
        if (s.ExpenseAmount().raw() != 0 || (mState && mState->MainAreaShowingAddExpense))
            setText(formatter().FormatMoney(s.ExpenseAmount(), true, true));
        else
            setText(formatter().FormatTime(s.GetTimeUnrounded(), 9));
        mShownText = text();
    });
}

bool MainDurationEditing::IsShowingExpense() const {
    if (mState && mState->MainAreaShowingAddExpense)
        return true;
    if (std::dynamic_pointer_cast<Expense>(TheSession))
        return true;
    // Read as the amount is read: the full-width signs an input method
    // types stand for their own.
    const QString t = Utils::PlainTyped(text());
    // The user's symbol in any form people type it ("kr " as "12,50 kr",
    // "kr." as "kr 12,50").
    for (const QString& form : Number::MoneySymbolForms())
        if (!form.trimmed().isEmpty() && t.contains(form.trimmed()))
            return true;
    for (const char16_t* sign : {u"$", u"\u00A3", u"\u20AC"})
        if (t.contains(QString::fromUtf16(sign)))
            return true;
    return false;
}

void MainDurationEditing::AdjustDuration(int64_t seconds) {
    guarded("MainDurationEditing.AdjustDuration", [&] {
        Session& s = need(TheSession);
        if (IsShowingExpense()) {
            // An amount typed and not yet written is where the step goes on
            // from; a text the field filled in itself stands for the
            // session's own amount, which may hold more than the cents shown.
            Currency base = s.ExpenseAmount();
            if (Dirty && text() != mShownText && formatter().IsValidMoney(text()))
                base = formatter().RemoveMoneyFormatting(text());
            const Currency one = Currency::fromUnits(1);
            const Currency amount = seconds > 0 ? base + one : base - one;
            s.SetExpenseAmount(amount);
            setText(formatter().FormatMoney(amount, true, true));
            mShownText = text();
            Dirty = true;
            return;
        }
        // Until the user types, the text is only what the session held when
        // the field took it: a timer has run on since, or a change made
        // elsewhere has replaced it. The step then starts from the session's
        // own duration, so that none of the time it holds is dropped.
        int64_t base = -1;
        if (Dirty && !changeSign(text()).isNull() && !begunJustNow(s) && Utils::ParseDuration(text()) >= 0) {
            // A change typed ("+15m") is no length: it counts first, once
            // (leaving the field may have written it already), and the step
            // goes on from the length it gives.
            if (!mChangeWritten)
                UpdateSession();
            base = s.GetTimeUnrounded();
        } else if (Dirty) {
            base = Utils::ParseDuration(text());
        }
        if (base < 0)
            base = s.GetTimeUnrounded();
        const int64_t value = std::max<int64_t>(0, base + seconds);
        setText(formatter().FormatTime(value, 6));
        Dirty = true;
        UpdateSession();
    });
}

void MainDurationEditing::refuse(Utils::TypedKind kind, const QString& typed) {
    // The text stays for the user to mend; until it is typed into again the
    // field holds nothing to write, so leaving it again asks nothing twice.
    Dirty = false;
    TypedRefusal::Tell(kind, typed);
}

void MainDurationEditing::UpdateSession() {
    guarded("MainDurationEditing.UpdateSession", [&] {
        Session& s = need(TheSession);
        // Deleted elsewhere while the user typed: a duration or an amount
        // written now would post the session again.
        if (s.Deleted())
            return;
        const QString typed = text();
        if (IsShowingExpense()) {
            // A text that is no amount leaves the amount as it was, as an
            // unreadable duration does: never an amount of 0 for it.
            if (!formatter().IsValidMoney(typed)) {
                Debug::Msg(QStringLiteral("Unable to parse amount"));
                refuse(Utils::TypedKind::Amount, typed);
                return;
            }
            s.SetExpenseAmount(formatter().RemoveMoneyFormatting(typed));
            return;
        }
        const int64_t seconds = Utils::ParseDuration(typed);
        if (seconds < 0) {
            // Refused whole: an amount the session had stays with it too.
            Debug::Msg(QStringLiteral("Unable to parse duration"));
            refuse(Utils::TypedKind::Duration, typed);
            return;
        }
        {
            FreezeGuard frozen(s.Freeze, FreezeGuard::OnExit::Clear);
            s.SetExpenseAmount(Currency());
        }
        const bool recent = begunJustNow(s);
        const QChar sign = changeSign(typed);
        if (!sign.isNull() && !recent) {
            s.AdjustTime(sign == QLatin1Char('+') ? seconds : -seconds, false);
            mChangeWritten = true;
            return;
        }
        if (recent) {
            // Keep the end where it was and move the start back from it, by
            // the duration the session now holds: the start moves only
            // together with the duration that was set.
            const int64_t before = s.GetTimeUnrounded();
            s.SetTime(seconds);
            // As time that passed: the start lies that much earlier or later.
            const Date start = Utils::ElapsedFrom(s.TheDate(), double(before - s.GetTimeUnrounded()));
            FreezeGuard frozen(s.Freeze);
            s.SetTheDate(start);
        } else {
            s.SetTime(seconds);
        }
        s.NeedsPriorityUpdate = true;
        s.Update(true, false, std::nullopt, false);
        Dirty = false;
    });
}

bool MainDurationEditing::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    try {
        auto* main = qobject_cast<MainWindow*>(window());
        const bool big = modifiers.testFlag(Qt::ShiftModifier) || modifiers.testFlag(Qt::AltModifier);
        if (key == KeyCodes::Tab) {
            Q_EMIT TabPressed(modifiers.testFlag(Qt::ShiftModifier));
            return true;
        }
        if (key == KeyCodes::Escape && main && mState && mState->MainAreaShowingAdd()) {
            main->CloseMainEditingAreaWithoutSaving();
            return true;
        }
        if ((key == KeyCodes::Return || key == 10) && main) {
            main->ReturnWasPressed();
            return true;
        }
        if (key == KeyCodes::Up || key == KeyCodes::PageUp) {
            AdjustDuration(big ? 3600 : 60);
            return true;
        }
        if (key == KeyCodes::Down || key == KeyCodes::PageDown) {
            AdjustDuration(big ? -3600 : -60);
            return true;
        }
        return false;
    } catch (...) {
        return FieldGuard::failed(QStringLiteral("MainDurationEditing.KeyDown"));
    }
}

bool MainDurationEditing::event(QEvent* e) {
    if (FieldGuard::keepTab(e, [this](QKeyEvent* k) { keyPressEvent(k); }))
        return true;
    return QLineEdit::event(e);
}

void MainDurationEditing::keyPressEvent(QKeyEvent* e) {
    if (KeyDown(KeyCodes::of(e), FieldGuard::modifiers(e))) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void MainDurationEditing::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    mHideTimer->stop();
    HasFocus = true;
    if (auto* arrows = TheDurationAdjustmentArrows.data()) {
        arrows->SetTextField(this);
        placeArrows();
        arrows->show();
        arrows->raise();
    }
    if (!Dirty) {
        Update();
        // Selected for typing over a moment later, unless the user has typed
        // meanwhile: keys typed at once would be selected and replaced by the
        // next ones ("1:30" kept as ":30").
        QPointer<MainDurationEditing> self(this);
        QTimer::singleShot(kSelectDelayMs, this, [self, entered = text()] {
            if (self && self->hasFocus() && self->text() == entered)
                self->selectAll();
        });
    }
    Dirty = false;
}

void MainDurationEditing::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    HideControlWithDelay();
    guarded("MainDurationEditing.MyLostFocus", [&] {
        if (TheDurationAdjustmentArrows)
            TheDurationAdjustmentArrows->hide();
        // Typed into and left as the session gave it: nothing to write. The
        // session may hold another length or amount by now (a sync, another
        // window, a timer running on), and that stands. A change written
        // ("+15m") leaves Dirty set: the next focus keeps the text, and
        // leaving again writes nothing more.
        if (Dirty && text() == mShownText)
            Dirty = false;
        if (Dirty)
            UpdateSession();
    });
    HasFocus = false;
}

void MainDurationEditing::WriteTyped() {
    if (Dirty && text() == mShownText)
        Dirty = false;
    if (!Dirty)
        return;
    UpdateSession();
    // Written once: the field's later focus-out finds nothing typed since.
    Dirty = false;
    mShownText = text();
}

void MainDurationEditing::ShowControl(QWidget* display) {
    if (!display)
        throw NilObjectException(QStringLiteral("MainDurationEditing.ShowControl: no display"));
    mHideTimer->stop();
    Debug::Msg(QStringLiteral("Showing textfield"));
    Display = display;
    setParent(display->parentWidget());
    setFont(display->font());
    // The editor's own frame lies around its text: two points to the left
    // of the display and three above it, at the display's size, so the
    // text stays where it was.
    setGeometry(display->x() - 2, display->y() - 3, display->width(), display->height());
    FitToText();
}

void MainDurationEditing::placeArrows() {
    DurationAdjustmentArrows* arrows = TheDurationAdjustmentArrows.data();
    if (!arrows)
        return;
    QWidget* on = arrows->parentWidget();
    const QRect frame(on ? mapTo(on->window(), QPoint(0, 0)) : pos(), size());
    QPoint topLeft(frame.left() + frame.width(),
                   frame.top() + int(double(frame.height()) / 2.0 - double(arrows->height()) / 2.0));
    if (on)
        topLeft = on->mapFrom(on->window(), topLeft);
    arrows->move(topLeft);
}

void MainDurationEditing::FitToText() {
    if (!Display)
        return;
    // The display is as wide as its text; the editor adds its frame and
    // margins around the same text. Held to the display's width, a line
    // edit scrolls its text to keep the cursor at the end in sight, and the
    // duration's first figures disappear on the left.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    // Two pixels a side that the line edit keeps clear, and one for the cursor.
    const int text = fontMetrics().horizontalAdvance(this->text()) + margins.left() + margins.right() + 5;
    const int needed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, height()), this).width();
    const int width = std::max(Display->width(), needed);
    if (width == this->width())
        return;
    resize(width, height());
    // The arrows stay beside the editor's right edge.
    if (HasFocus)
        placeArrows();
}

void MainDurationEditing::leaveEvent(QEvent* e) {
    QLineEdit::leaveEvent(e);
    if (HasFocus) {
        Debug::Msg(QStringLiteral("Not hiding Textfield. Got focus"));
        return;
    }
    Debug::Msg(QStringLiteral("Hiding Textfield"));
    HideControlWithDelay();
}

void MainDurationEditing::HideControlWithDelay() {
    if (isVisible())
        mHideTimer->start();
}

void MainDurationEditing::HideControl() {
    mHideTimer->stop();
    if (hasFocus())
        return;
    hide();
    if (Display)
        Display->show();
}
