// Refreshing the windows after changes, and the freeze that holds those
// refreshes back while a batch of records changes. Windows, their owed
// updates and the list of noted subtotal rows are touched on the main thread
// only: calls from worker threads are passed there.
#include "app/Shell.h"

#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/File.h"
#include "ui/main/ProjectDisplayWin.h"
#include "model/stores/cEmployeeKeeper.h"
#include "reports/ReportWin.h"
#include "windows/projectwin/ProjectWin.h"

#include <QApplication>

#include <QPointer>
#include <QTimer>

void Shell::UpdateWindowswithCats() {
    if (!MainThread::isCurrent()) {
        QPointer<Shell> self(this);
        MainThread::post([self] {
            if (self)
                self->UpdateWindowswithCats();
        });
        return;
    }
    for (const QPointer<QWidget> w : WindowList()) {
        if (auto* report = qobject_cast<ReportWin*>(w.data()))
            report->UpdateCats();
        else if (auto* project = qobject_cast<ProjectWin*>(w.data()))
            project->UpdateCats();
    }
}

void Shell::UpdateWindowsWithNewEmployees() {
    try {
        const auto member = EmployeeKeeper ? EmployeeKeeper->GetEmployeeByName(File::CurrentEmployeeName()) : nullptr;
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (auto* report = qobject_cast<ReportWin*>(w))
                report->UpdateEmployees();
            else if (auto* project = qobject_cast<ProjectWin*>(w); project && member)
                project->SetCurrentEmployee(member);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.UpdateWindowsWithNewEmployees"), 3, std::current_exception());
    }
}

void Shell::Unfreeze(int milliseconds) {
    if (!MainThread::isCurrent()) {
        QPointer<Shell> self(this);
        MainThread::post([self, milliseconds] {
            if (self)
                self->Unfreeze(milliseconds);
        });
        return;
    }
    if (!Freeze.load())
        return;
    try {
        if (milliseconds == 0) {
            if (m_freezeTimer)
                m_freezeTimer->stop();
            UnfreezeAction();
            Freeze.store(false);
            return;
        }
        if (!m_freezeTimer) {
            m_freezeTimer = new QTimer(this);
            m_freezeTimer->setSingleShot(true);
            connect(m_freezeTimer, &QTimer::timeout, this, &Shell::UnfreezeAction);
        }
        m_freezeTimer->start(std::max(milliseconds, 0));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.Unfreeze"), 3, std::current_exception());
        Freeze.store(false);
    }
}

void Shell::UnfreezeAction() {
    if (!Freeze.load())
        return;
    try {
        Freeze.store(false);
        if (m_frozenSubtotals.size() > size_t(kMostReplayedSubtotals)) {
            UpdateAllWindows();
            return;
        }
        // Every window that shows sessions catches up, not the main windows
        // alone: a report or version-1 window left with its owed reload
        // would show what the freeze held back until its next refresh.
        QList<QPointer<ProjectDisplayWin>> replaying;
        for (QWidget* w : WindowList())
            if (auto* window = qobject_cast<ProjectDisplayWin*>(w))
                replaying << window;
        for (const QPointer<ProjectDisplayWin>& window : replaying)
            if (window)
                window->ReplayFrozenUpdates();
        if (m_frozenSubtotals.size() > size_t(kMostReplayedSubtotals)) {
            UpdateAllWindows();
            return;
        }
        // A row's update may note rows again; replay the ones noted so far.
        const auto rows = std::move(m_frozenSubtotals);
        m_frozenSubtotals.clear();
        for (const auto& weak : rows) {
            if (Freeze.load()) {
                // A new batch began meanwhile: one full refresh instead.
                UpdateAllWindows();
                return;
            }
            if (auto row = weak.lock())
                row->Update(false);
        }
        // The rows replayed change what the lists hold after the windows
        // read their totals.
        for (const QPointer<ProjectDisplayWin>& window : replaying)
            if (window)
                window->FrozenRowsReplayed();
        Q_EMIT menusAndDockUpdateRequested();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.UnfreezeAction"), 3, std::current_exception());
    }
}
