#pragma once

// The real program with its report window, for tests that narrow a report
// through the window's popups and drawers end to end.
#include "tests/app/MainWindowProgramFixture.h"

#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/EmployeePopup.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>

#include <atomic>

class ReportWindowProgram : public MainWindowProgram {
public:
    void SetUp() override {
        MainWindowProgram::SetUp();
        // The drawers' 40-tick guard reads this clock: a test moves it on,
        // so a drawer hidden in one step is shown again in the next.
        SteadyClock::setSource([this] { return qint64(ticks.load()) * 1000000 / 60; });
    }
    void TearDown() override {
        EmployeePopup::setRunner({});
        SteadyClock::setSource({});
        MainWindowProgram::TearDown();
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) ||
               qobject_cast<ReportDrawerWin*>(w);
    }

    // The popup's row whose text is exactly this, the occurrence-th of that
    // text (letter case counts: the user sees "design", not "Design"); -1
    // when there is none.
    static int exactRow(QComboBox* popup, const QString& text, int occurrence = 0) {
        for (int i = 0; i < popup->count(); ++i)
            if (popup->itemText(i) == text && occurrence-- == 0)
                return i;
        return -1;
    }
    // That row chosen as a click on it chooses it.
    static void pick(QComboBox* popup, const QString& text) {
        const int row = exactRow(popup, text);
        ASSERT_GE(row, 0) << text.toStdString();
        popup->setCurrentIndex(row);
        Q_EMIT popup->activated(row);
    }
    // The drawer's row of that name, as exactRow.
    static int drawerRow(const ReportDrawerListBox& list, const QString& name, int occurrence = 0) {
        for (int i = 0; i < list.RowCount(); ++i)
            if (list.RowName(i) == name && occurrence-- == 0)
                return i;
        return -1;
    }
    // The selection messages the report window's controls posted, heard
    // (none once the window closed: it is gone).
    void deliver() {
        if (report)
            report->Broadcaster->ProcessQueue(true);
        QCoreApplication::processEvents();
    }

    QPointer<ReportWin> report;
    std::atomic<qint64> ticks{100000};
};
