/*
 * Sets up an invoice window in two steps: construction, then Constructor, which only stores the
 * caller's choices and pointers.
 */
#include "reports/invoice/InvoiceGeneratorV1.h"

#include "reports/ReportWin.h"
#include "ui/controls/SessionBox_o.h"

InvoiceGeneratorV1::InvoiceGeneratorV1(QWidget* parent) : InvoiceWindow(parent) {
    // Qt deletes the window once it accepts a close, so create it with new, never on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Make an Invoice"));
}

void InvoiceGeneratorV1::Constructor(bool onlySelected, bool showDetails, bool showDone, SessionBox_o* list,
                                     const QString& projectName, ReportWin* report) {
    OnlySelected = onlySelected;
    ShowDetails = showDetails;
    ShowDone = showDone;
    MySessionBox = list;
    ProjectName = projectName;
    Report = report;
}
