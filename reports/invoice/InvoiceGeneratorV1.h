#pragma once

#include "reports/invoice/InvoiceGenerator.h"

class ReportWin;
class SessionBox_o;

// The older invoice window, opened from a report window. Until it is built
// it keeps what it was made with and shows an empty window.
class InvoiceGeneratorV1 : public InvoiceWindow {
    Q_OBJECT
public:
    explicit InvoiceGeneratorV1(QWidget* parent = nullptr);
    void Constructor(bool onlySelected, bool showDetails, bool showDone, SessionBox_o* list,
                     const QString& projectName, ReportWin* report);

    bool OnlySelected = false;
    bool ShowDetails = false;
    bool ShowDone = false;
    QPointer<SessionBox_o> MySessionBox;
    QString ProjectName;
    QPointer<ReportWin> Report;
};
