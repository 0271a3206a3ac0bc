/*
 * A press on the widget asks the bound field to show its calendar, then travels on to the parent
 * widget.
 */
#include "ui/controls/CalendarBev.h"

#include "ui/controls/Datefield.h"

#include <QMouseEvent>

CalendarBev::CalendarBev(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void CalendarBev::Init(Datefield* field) {
    mField = field;
}

void CalendarBev::mousePressEvent(QMouseEvent* event) {
    if (mField)
        mField->ShowCalendar();
    event->ignore();
}
