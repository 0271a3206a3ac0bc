#include "ui/controls/Datefield.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "platform/RuntimeException.h"
#include "ui/controls/CalendarWindow.h"
#include "ui/controls/DateBoundsList.h"
#include "ui/controls/DateParsing.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/TypedRefusal.h"
#include "ui/controls/UIStyles.h"

#include <QKeyEvent>

Datefield::Datefield(QWidget* parent) : QLineEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, [this] { Dirty = true; });
}

void Datefield::Init(DateBoundsList* list, DatePop_o* popup) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, UIStyles::GetTextColorDarkGrey());
    setPalette(palette);
    mySessionBox = list;
    myDatePop = popup;
    Closing = false;
    DontUpdate = false;
}

void Datefield::SetDate(const std::optional<Date>& date) {
    myDate = date;
    Update(true);
}

void Datefield::SetDateandWait(const std::optional<Date>& date) {
    myDate = date;
    Update(false);
}

std::optional<Date> Datefield::GetDate() {
    if (Dirty)
        SetDateByUser(text());
    return myDate;
}

std::optional<Date> Datefield::parseTyped(const QString& text, int lastYear) const {
    const std::optional<Date> parsed = DateParsing::ParseDate(text);
    if (!parsed || parsed->Year() < 1920 || parsed->Year() > lastYear)
        return std::nullopt;
    return parsed;
}

void Datefield::SetDateByUser(const QString& typed) {
    if (typed.isEmpty()) {
        SetDate(std::nullopt);
        return;
    }
    if (const std::optional<Date> date = parseTyped(typed, 2199)) {
        SetDate(date);
        return;
    }
    // Refused: the date held stays, and the field shows it again.
    TypedRefusal::Tell(Utils::TypedKind::Date, typed);
    showDateText();
    Dirty = false;
}

void Datefield::showDateText() {
    // The whole year: a short year would read back in another century.
    setText(myDate ? DateParsing::DateText(*myDate) : QString());
}

void Datefield::Update(bool refresh) {
    try {
        showDateText();
        SetBox(myDate, refresh);
        if (myDatePop)
            myDatePop->SetDate(QStringLiteral("Custom"));
        Dirty = false;
        Q_EMIT DateChanged();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Datefield.Update"), 3, std::current_exception());
    }
}

void Datefield::SetBox(const std::optional<Date>& date, bool refresh) {
    if (mySessionBox)
        mySessionBox->SetLowDate(date, refresh);
}

void Datefield::AdjustDate() {
    if (!myDate)
        return;
    myDate = Utils::GetDayStart(*myDate);
}

void Datefield::ShowCalendar() {
    // The calendar opens on today for a field without a date, but the field
    // keeps "no date" unless a day is picked.
    const std::optional<Date> start = myDate ? myDate : std::optional<Date>(Date::now());
    auto* calendar = new CalendarWindow();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    calendar->Init(this, start, origin.x(), origin.y() + 40);
    calendar->show();
    calendar->activateWindow();
}

void Datefield::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return)
        SetDateByUser(text());
    QLineEdit::keyPressEvent(event);
}

void Datefield::focusOutEvent(QFocusEvent* event) {
    if (!Closing && !DontUpdate && Dirty) {
        DontUpdate = true;
        SetDateByUser(text());
        DontUpdate = false;
    }
    QLineEdit::focusOutEvent(event);
}
