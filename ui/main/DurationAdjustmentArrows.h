#pragma once

#include "ui/controls/UpDownArrows.h"

#include <QPointer>

class MainDurationEditing;

// The arrows beside the duration edit field: a minute up or down, an hour
// with Shift (and down also with Alt). Shown while the field has the focus.
// Main thread.
class DurationAdjustmentArrows : public UpDownArrows {
    Q_OBJECT
public:
    explicit DurationAdjustmentArrows(QWidget* parent = nullptr);
    void SetTextField(MainDurationEditing* field) { theMainDurationEditing = field; }
    void Event_Up();
    void Event_Down();

    QPointer<MainDurationEditing> theMainDurationEditing;
};
