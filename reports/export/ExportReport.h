#pragma once

#include "ui/controls/BWWindow.h"

#include <QPointer>

class SessionBox_o;

// The export window for a session list. Until it is built it keeps the list
// it was made for and the choice it starts on, and shows an empty window.
class ExportReport : public BWWindow {
    Q_OBJECT
public:
    explicit ExportReport(QWidget* parent = nullptr);
    // Starts on "Export Selected Sessions" when more than one row is
    // selected, else on "Export All Sessions Shown".
    virtual void Constructor(SessionBox_o* list);

    QPointer<SessionBox_o> MySessionBox;
    bool SelectedOnly = false;
};

// The export window with the developer test bench's extras.
class ExportReportBonus : public ExportReport {
    Q_OBJECT
public:
    using ExportReport::ExportReport;
};
