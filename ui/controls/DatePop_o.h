#pragma once

#include <QComboBox>
#include <QPointer>

class Datefield;

// The popup of named date ranges beside a report's two date fields: choosing
// "Today", "Last Month" and so on puts the range's first and last moment
// into the fields, the first field set without a rebuild of the list and
// the second with one. A field edited by the user switches the popup to
// "Custom"; the popup never reads the fields back. Main thread.
class DatePop_o : public QComboBox {
    Q_OBJECT
public:
    explicit DatePop_o(QWidget* parent = nullptr);

    // Remembers the start and end fields, then Update.
    void Init(Datefield* low, Datefield* high);
    // Fills the rows and selects "All Dates"; the fields are not touched.
    void Update();
    // Selects the first row of that text (the last row when none has it).
    // Returns whether a row had it.
    bool SetSelection(const QString& text);
    // Sets both fields to the named range. Ignored while the popup itself is
    // changing its selection or the fields; an unknown name logs "Internal
    // Error: DatePop couldn't find " and the name, and leaves the fields.
    void SetDate(const QString& rangeName);

    bool DontChange = false;
    QPointer<Datefield> LowDate_f;
    QPointer<Datefield> HighDate_f;
};
