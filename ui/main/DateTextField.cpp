#include "ui/main/DateTextField.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsWindows.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CalendarPicker.h"
#include "ui/controls/DateParsing.h"
#include "ui/controls/HeldFields.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/KeyState.h"
#include "ui/controls/TypedRefusal.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/FieldGuard.h"
#include "ui/main/MainWindow.h"

#include <QDate>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

using FieldGuard::guarded;

// A day typed without its year is a day near today: one that the current
// year puts more than half a year ahead ("Dec 31" typed on 2 January) is the
// one of the year before.
bool yearlessReadsAsYearBefore(const Date& day, const Date& now) {
    return QDate(now.Year(), now.Month(), now.Day()).daysTo(QDate(day.Year(), day.Month(), day.Day())) > 183;
}

bool sameMoment(const Date& a, const Date& b) {
    return std::floor(a.TotalSeconds()) == std::floor(b.TotalSeconds());
}

// The cloud's rows carry moments from 1970 on: a session moved to a day
// before that would reach every other copy of the account as 1 January 1970.
// A session's own day stays its own (an older file may hold such a day).
bool aDayEveryCopyHolds(const Session& session, const Date& day) {
    const Date start = session.TheDate();
    if (day.Year() == start.Year() && day.Month() == start.Month() && day.Day() == start.Day())
        return true;
    return FieldRanges::kUnixSeconds.contains(session.StartOnDay(day).UnixSeconds());
}

// The locale's own date forms, then the field's day labels ("Dec 15",
// "15 Dec", with or without a year, month names short or long).
std::optional<Date> parseDate(const QString& text) {
    if (auto d = DateParsing::ParseDate(text))
        return d;
    // The commas go before the blanks are tidied: the comma a weekday name
    // leaves behind ("Thursday, Dec 31, 2026") would otherwise leave a
    // leading blank that no form reads.
    QString plain = text;
    plain.replace(QLatin1Char(','), QLatin1Char(' '));
    plain = plain.simplified();
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    for (const char* format : {"MMM d yyyy", "MMMM d yyyy", "d MMM yyyy", "d MMMM yyyy"}) {
        const QDate day = c.toDate(plain, QString::fromLatin1(format));
        if (day.isValid())
            return Utils::OnLocalClock(Date::fromLocalFields(day.year(), day.month(), day.day()));
    }
    // "Sept" and "Tues"-style short names are the labels' own.
    if (plain.contains(QStringLiteral("Sept"), Qt::CaseInsensitive))
        return parseDate(QString(plain).replace(QStringLiteral("Sept"), QStringLiteral("Sep"), Qt::CaseInsensitive));
    return std::nullopt;
}

}  // namespace

DateTextField::DateTextField(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { Dirty = true; });
    // The field writes each day it takes into the session itself; the held
    // day only shows the session's day, moved elsewhere, in a field the user
    // is not typing in.
    mHeld = new HeldFields(this);
    HeldFields::Field day;
    day.name = QStringLiteral("day");
    day.stored = [this]() -> QVariant {
        return theSession && !theSession->Deleted() ? QVariant(theSession->TheDate().SQLDateTime()) : QVariant();
    };
    day.shown = [this]() -> QVariant { return text(); };
    day.show = [this](const QVariant&) {
        myDate = theSession->TheDate();
        Update(false);
        if (myCalendar)
            myCalendar->SetDate(myDate);
    };
    mHeld->Add(std::move(day));
    mHeld->FollowWhileOpen(this);
    // A refresh of every window follows a preference that changes how days
    // read (relative dates, the first day of the week): the day shown is
    // written again, unless the user is typing one.
    if (App* app = App::instance())
        app->OnFullRefresh(this, [self = QPointer<DateTextField>(this)] {
            if (!self || !self->myDate || self->Dirty || self->hasFocus())
                return;
            self->Update(false);
            self->mHeld->Note();
        });
}

void DateTextField::FollowSession() {
    mHeld->Follow();
}

DateTextField::~DateTextField() {
    // The open picker outlives the field; it checks makerObject before it
    // calls back.
    theSession.reset();
}

void DateTextField::Init(UIState* state, QWidget* graph) {
    mState = state;
    TheGraph = graph;
    QPalette pal = palette();
    pal.setColor(QPalette::Text, UIStyles::GetTextColorDarkGrey());
    setPalette(pal);
    setToolTip(QStringLiteral("Shortcuts:\nArrow keys, PageUp, PageDown. "));
}

void DateTextField::SetSession(const std::shared_ptr<Session>& session) {
    theSession = session;
    mClockTime.reset();
    mStartWritten.reset();
    if (session)
        myDate = session->TheDate();
    Update(true);
}

void DateTextField::SetDate(const std::optional<Date>& date) {
    guarded("DateTextField.SetDate", [&] {
        if (date && myDate && sameMoment(*date, *myDate))
            return;
        if (!date || sameMoment(*date, Utils::GetZeroDate()) || sameMoment(*date, Utils::GetHighDate())) {
            myDate.reset();
            setText(DefaultText);
            QPalette pal = palette();
            pal.setColor(QPalette::Text, UIStyles::GetTextColorMediumGrey());
            setPalette(pal);
            Dirty = false;
            return;
        }
        if (theSession && !aDayEveryCopyHolds(*theSession, *date)) {
            UserDialogs::instance().Beep();
            Update(false);
            return;
        }
        QPalette pal = palette();
        pal.setColor(QPalette::Text, UIStyles::GetTextColorDarkGrey());
        setPalette(pal);
        if (!myDate)
            myDate = Date::now();
        else if (sameMoment(*myDate, *date))
            return;
        *myDate = *date;
        Update(true);
        if (myCalendar)
            myCalendar->SetDate(myDate);
        if (theSession) {
            // Straight into the session's start: its day changes, its time
            // of day stays, and nothing is posted (the window saves it).
            FreezeGuard frozen(theSession->Freeze);
            // A day without the start's clock time (the hour the clocks skip)
            // moves it on; the next day this field gives takes the clock
            // time back, unless the start was changed elsewhere meanwhile.
            if (!mStartWritten || !mClockTime || !sameMoment(theSession->TheDate(), *mStartWritten))
                mClockTime = theSession->TheDate();
            theSession->SetDateButNotTime(myDate, mClockTime);
            mStartWritten = theSession->TheDate();
            mHeld->Note();
        }
        Utils::ClearFocusFixed(window());
    });
}

std::optional<Date> DateTextField::GetDate() {
    if (Dirty)
        SetDateByUser(text());
    return myDate;
}

void DateTextField::SetDateByUser(const QString& typed) {
    guarded("DateTextField.SetDateByUser", [&] {
        if (typed.isEmpty() || typed.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0 ||
            typed.compare(QLatin1String("to"), Qt::CaseInsensitive) == 0) {
            const bool held = myDate.has_value();
            SetDate(std::nullopt);
            if (held)
                Q_EMIT Cleared();
            return;
        }
        QString rest = typed;
        for (const char* day : {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"}) {
            const qsizetype at = rest.indexOf(QLatin1String(day), 0, Qt::CaseInsensitive);
            if (at >= 0)
                rest.remove(at, qsizetype(qstrlen(day)));
        }
        const QString word = rest.trimmed();
        if (word.compare(QLatin1String("Today"), Qt::CaseInsensitive) == 0) {
            SetDate(Date::now());
            return;
        }
        if (word.compare(QLatin1String("Yesterday"), Qt::CaseInsensitive) == 0) {
            Date d = Date::now();
            d.SetDay(d.Day() - 1);
            SetDate(d);
            return;
        }
        std::optional<Date> parsed = parseDate(rest);
        if (!parsed) {
            const Date now = Date::now();
            // The year after a blank ("Dec 20 2026"), or where the locale's
            // own form puts it ("20.05." as "20.05.2026").
            const auto inYear = [&rest](int year) {
                std::optional<Date> d = parseDate(rest + QLatin1Char(' ') + QString::number(year));
                return d ? d : DateParsing::ParseDateInYear(rest, year);
            };
            parsed = inYear(now.Year());
            if (parsed && yearlessReadsAsYearBefore(*parsed, now) &&
                QDate::isValid(parsed->Year() - 1, parsed->Month(), parsed->Day()))
                parsed = inYear(now.Year() - 1);
        }
        if (parsed && parsed->Year() >= 1920 && parsed->Year() <= 2199 &&
            (!theSession || aDayEveryCopyHolds(*theSession, *parsed))) {
            SetDate(parsed);
            return;
        }
        // Refused: the session keeps its day, and the field shows it again.
        mTypedRefused = true;
        TypedRefusal::Tell(Utils::TypedKind::Date, typed);
        if (myDate)
            Update(false);
        else
            SetDate(std::nullopt);
    });
}

void DateTextField::Update(bool raiseEvent) {
    guarded("DateTextField.Update", [&] {
        QString label = myDate ? Utils::DayOfTheYear(*myDate, false, false) : QString();
        // The day of this year that a text without its year would read as
        // last year's is shown with its year, so that the text typed again
        // is the same day.
        if (const Date now = Date::now(); myDate && myDate->Year() == now.Year() &&
                                           yearlessReadsAsYearBefore(*myDate, now))
            label += QLatin1Char(' ') + QString::number(myDate->Year());
        setText(label);
        Dirty = false;
        mHeld->Note();
        if (raiseEvent)
            Q_EMIT DateChanged();
    });
}

void DateTextField::SetDateandWait(const Date& date) {
    myDate = date;
    AdjustDate();
    Update(false);
}

void DateTextField::AdjustDate() {
    if (!myDate)
        return;
    myDate->SetMinute(0);
    myDate->SetHour(0);
    myDate->SetSecond(0);
}

void DateTextField::ShowCalendar() {
    guarded("DateTextField.ShowCalendar", [&] {
        // One picker per field: a second one would be left behind open.
        CloseCalendar();
        // A day typed and not yet read is the day the calendar opens on, as
        // it is where a step starts: left unread, it would be read when the
        // field is left, over the day picked meanwhile.
        if (Dirty)
            SetDateByUser(text());
        // A field without a date (a filter's open bound) opens the calendar
        // on now but keeps no date until a day is picked: holding now would
        // make a pick of today the moment already held, and nothing happen.
        const std::optional<Date> opening = myDate ? myDate : std::optional<Date>(Date::now());
        auto* picker = new CalendarPicker();
        picker->setAttribute(Qt::WA_DeleteOnClose);
        myCalendar = picker;
        picker->Init(this, opening);
        const QPoint at = mapToGlobal(QPoint(-65, 25));
        picker->move(at);
        Utils::KeepWindowOnScreen(picker, true);
        picker->show();
    });
}

std::optional<Date> DateTextField::HeldDate() {
    if (theSession && !theSession->Deleted())
        return theSession->TheDate();
    return myDate;
}

void DateTextField::CloseCalendar() {
    if (myCalendar)
        myCalendar->close();
}

void DateTextField::CalendarWindowWasClosed(bool tabbed) {
    myCalendar = nullptr;
    TabRecentlyPressed = tabbed;
    // The close comes with the Tab's own key press; by the time the window
    // is in front again the Shift key is long let go, and a Shift+Tab would
    // move on instead of back.
    TabRecentlyPressedWithShift = tabbed && KeyState::shiftWithEvent();
}

void DateTextField::WindowRecentlyBroughtToFront() {
    if (isVisible() && TabRecentlyPressed) {
        TabRecentlyPressed = false;
        // A field the user has clicked into since the calendar closed keeps
        // the focus: the Tab stands in for a choice the user has now made.
        // (A window without a focused field holds the focus itself.)
        QWidget* focused = window()->focusWidget();
        if (focused && focused != this && focused != window())
            return;
        Q_EMIT TabPressed(TabRecentlyPressedWithShift || KeyState::shiftNow());
    }
}

void DateTextField::AppearanceChanged() {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, UIStyles::GetTextColorDarkGrey());
    pal.setColor(QPalette::Base, ColourScheme::IsDarkMode() ? QColor(23, 23, 23, 0) : QColor(Qt::white));
    setPalette(pal);
}

void DateTextField::stepBy(int days, int months) {
    // A day typed and not yet read is the day the text shows, and the step
    // starts from it; a typed text refused leaves the day as it was, unstepped.
    if (Dirty) {
        mTypedRefused = false;
        SetDateByUser(text());
        if (mTypedRefused)
            return;
    }
    Date d = myDate ? *myDate : Date::now();
    if (months != 0)
        d.SetMonth(d.Month() + months);
    else
        d.SetDay(d.Day() + days);
    SetDate(d);
}

bool DateTextField::KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool byMonth = modifiers.testFlag(Qt::ShiftModifier) || modifiers.testFlag(Qt::AltModifier);
    switch (key) {
    case KeyCodes::Tab:
        // The picker belongs to this field: Tab moving on takes it away.
        CloseCalendar();
        Q_EMIT TabPressed(modifiers.testFlag(Qt::ShiftModifier));
        return true;
    case KeyCodes::Return:
    case 10:
        // Only a typed text is read: the field's own "Today" or "Dec 31",
        // read again after midnight or the year's turn, names another day
        // than the one it showed.
        if (Dirty)
            SetDateByUser(text());
        // The current session's field leaves Return to the window, which
        // adds the session being entered; a field of no main area (the
        // filter bar's) ends with the date it commits: passed on, Return
        // would open the add panel and, a second time, add a session.
        return mState == nullptr;
    case KeyCodes::Up:
    case KeyCodes::Right:
    case KeyCodes::PageUp:
        stepBy(byMonth ? 0 : 1, byMonth ? 1 : 0);
        return true;
    case KeyCodes::Down:
    case KeyCodes::Left:
    case KeyCodes::PageDown:
        stepBy(byMonth ? 0 : -1, byMonth ? -1 : 0);
        return true;
    case KeyCodes::Escape:
        if (mState && mState->MainAreaShowingAdd()) {
            if (auto* main = qobject_cast<MainWindow*>(window())) {
                main->CloseMainEditingAreaWithoutSaving();
                return true;
            }
        }
        return false;
    default: return false;
    }
}

bool DateTextField::event(QEvent* e) {
    if (FieldGuard::keepTab(e, [this](QKeyEvent* k) { keyPressEvent(k); }))
        return true;
    return QLineEdit::event(e);
}

void DateTextField::keyPressEvent(QKeyEvent* e) {
    if (KeyDown(KeyCodes::of(e), FieldGuard::modifiers(e))) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void DateTextField::focusInEvent(QFocusEvent* e) {
    QLineEdit::focusInEvent(e);
    if (mState)
        mState->MainAreaIsEditing = true;
}

void DateTextField::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    // Focus moving on within the window (a click elsewhere, Tab, the window
    // moving it) closes the picker; the picker itself coming to the front
    // takes the focus by activation and keeps it open.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        CloseCalendar();
    if (Closing || DontUpdate || !Dirty)
        return;
    guarded("DateTextField.LostFocus", [&] {
        DontUpdate = true;
        try {
            SetDateByUser(text());
        } catch (...) {
            DontUpdate = false;
            throw;
        }
        DontUpdate = false;
    });
}

void DateTextField::mousePressEvent(QMouseEvent* e) {
    // The click opens the calendar on release instead of placing the caret.
    e->accept();
}

void DateTextField::mouseReleaseEvent(QMouseEvent* e) {
    e->accept();
    ShowCalendar();
}
