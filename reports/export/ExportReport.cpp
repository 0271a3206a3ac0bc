#include "reports/export/ExportReport.h"

#include "ui/controls/SessionBox_o.h"

ExportReport::ExportReport(QWidget* parent) : BWWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Export"));
}

void ExportReport::Constructor(SessionBox_o* list) {
    MySessionBox = list;
    SelectedOnly = list && list->SelectedRowCount() > 1;
}
