#pragma once

#include <QPointer>
#include <QWidget>

class Datefield;

// The click area beside a date field that opens the field's month calendar.
// It draws nothing itself; its host gives it a look. Main thread.
class CalendarBev : public QWidget {
    Q_OBJECT
public:
    explicit CalendarBev(QWidget* parent = nullptr);

    // Binds the button to its field, replacing an earlier binding.
    void Init(Datefield* field);
    Datefield* myEditField() const { return mField; }

protected:
    // Opens the field's calendar; the click is not taken.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<Datefield> mField;
};
