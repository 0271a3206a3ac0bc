#include "core/App.h"

#include "core/diagnostics/Debug.h"
#include "core/diagnostics/WindowExtensions.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

std::atomic<App*> s_current{nullptr};

// Windows that are not the program's own: menus, tool tips and the like.
bool isProgramWindow(const QWidget* w) {
    if (!w || !w->isWindow() || qobject_cast<const QMenu*>(w))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen && type != Qt::Desktop;
}

}  // namespace

App::App() : m_previous(s_current.exchange(this)) {
#ifdef BELLWICK_STAGE_CODE
    m_stageCode.store(BELLWICK_STAGE_CODE);
#endif
    // The window list follows windows as they are shown and activated.
    if (QCoreApplication* qapp = QCoreApplication::instance())
        qapp->installEventFilter(this);
}

App::~App() {
    App* expected = this;
    s_current.compare_exchange_strong(expected, m_previous);
}

App* App::instance() {
    return s_current.load();
}

bool App::Quitting() {
    const App* app = s_current.load();
    return !app || app->IsQuiting();
}

QString App::GetVersion() const {
    QString version = QStringLiteral("%1.%2.%3")
                          .arg(BELLWICK_VERSION_MAJOR)
                          .arg(BELLWICK_VERSION_MINOR)
                          .arg(BELLWICK_VERSION_PATCH);
    if (StageCode() != kFinalStage)
        version += QStringLiteral(" (Beta %1)").arg(BELLWICK_NON_RELEASE);
    return version;
}

int App::NonReleaseVersion() const {
    return BELLWICK_NON_RELEASE;
}

// ---------------------------------------------------------------- windows

bool App::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Raising a window (ZOrderChange) brings it to the front as well.
    if ((type == QEvent::Show || type == QEvent::WindowActivate || type == QEvent::ZOrderChange) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->isWindow())
            noteWindowInFront(widget);
    }
    return QObject::eventFilter(watched, event);
}

void App::noteWindowInFront(QWidget* window) {
    if (!isProgramWindow(window))
        return;
    m_windowOrder.removeAll(QPointer<QWidget>(window));
    m_windowOrder.prepend(window);
}

QList<QWidget*> App::WindowList() {
    QList<QWidget*> list;
    m_windowOrder.removeAll(QPointer<QWidget>());
    for (const QPointer<QWidget>& w : std::as_const(m_windowOrder))
        if (isProgramWindow(w))
            list << w.data();
    // Windows never shown or activated yet stand behind the others.
    const auto all = QApplication::topLevelWidgets();
    for (QWidget* w : all)
        if (isProgramWindow(w) && !list.contains(w))
            list << w;
    return list;
}

void App::BringToFront() {
    const auto windows = QApplication::topLevelWidgets();
    // The program is asked to come forward (a second launch, the tray's
    // Show, a reminder). With every window in the task bar that would show
    // nothing of it: the minimized ones come back, as they were before. A
    // window the user minimized beside others still shown stays put away.
    const bool noneShown = std::none_of(windows.begin(), windows.end(), [](const QWidget* w) {
        return w->isVisible() && !w->isMinimized() && w->isWindow() && !w->windowFlags().testFlag(Qt::Popup) &&
               !w->windowFlags().testFlag(Qt::ToolTip);
    });
    for (QWidget* w : windows) {
        if (!w->isVisible())
            continue;
        if (noneShown)
            WindowExtensions::BringForward(w);
        else if (!w->isMinimized()) {
            w->raise();
            w->activateWindow();
        }
    }
}

void App::UpdateAllWindows() {
    if (!MainThread::isCurrent()) {
        QPointer<App> self(this);
        MainThread::post([self] {
            if (self)
                self->UpdateAllWindows();
        });
        return;
    }
    if (IsQuiting() || !File::FileLoaded)
        return;
    try {
        m_frozenSubtotals.clear();
        Debug::Msg(QStringLiteral("Updating all windows"));
        // The full refresh replaces whatever a freeze still owes.
        if (!WindowList().isEmpty())
            Freeze.store(false);
        // Over a copy: a refresh may close a window or open one.
        std::erase_if(m_fullRefreshes, [](const FullRefresh& r) { return !r.holder; });
        const std::vector<FullRefresh> refreshes = m_fullRefreshes;
        for (const FullRefresh& r : refreshes) {
            if (!r.holder)
                continue;
            try {
                r.refresh();
            } catch (...) {
                rethrowIfEnding(std::current_exception());
                Debug::WarningFor(QStringLiteral("App.UpdateAllWindows"), 3, std::current_exception());
            }
        }
        Q_EMIT allWindowsUpdateRequested();
        Q_EMIT menusAndDockUpdateRequested();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.UpdateAllWindows"), 3, std::current_exception());
    }
}

void App::OnFullRefresh(QObject* holder, std::function<void()> refresh) {
    if (!holder || !refresh)
        return;
    std::erase_if(m_fullRefreshes, [](const FullRefresh& r) { return !r.holder; });
    m_fullRefreshes.push_back({holder, std::move(refresh)});
}

void App::UpdateMenusAndDock() {
    try {
        const auto windows = QApplication::topLevelWidgets();
        for (const QWidget* w : windows) {
            if (w->isVisible()) {
                Q_EMIT menusAndDockUpdateRequested();
                return;
            }
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("App.UpdateMenusAndDock"), 3, &e);
    }
}

void App::ShowSyncSpinner() {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { ShowSyncSpinner(); }, Qt::QueuedConnection);
        return;
    }
    Q_EMIT syncSpinnerRequested();
}

// ---------------------------------------------------------------- held refreshes

void App::AddFrozenSubtotal(const std::shared_ptr<FrozenSubtotal>& row) {
    if (!row)
        return;
    if (!MainThread::isCurrent()) {
        QPointer<App> self(this);
        std::weak_ptr<FrozenSubtotal> weak = row;
        MainThread::post([self, weak] {
            if (auto r = weak.lock(); self && r)
                self->AddFrozenSubtotal(r);
        });
        return;
    }
    m_frozenSubtotals.push_back(row);
}

void App::Unfreeze(int milliseconds) {
    if (!MainThread::isCurrent()) {
        QPointer<App> self(this);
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
            connect(m_freezeTimer, &QTimer::timeout, this, &App::UnfreezeAction);
        }
        m_freezeTimer->start(std::max(milliseconds, 0));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.Unfreeze"), 3, std::current_exception());
        Freeze.store(false);
    }
}

void App::UnfreezeAction() {
    if (!Freeze.load())
        return;
    try {
        Freeze.store(false);
        if (m_frozenSubtotals.size() > size_t(kMostReplayedSubtotals)) {
            UpdateAllWindows();
            return;
        }
        // Every window that shows records catches up, not the main windows
        // alone: a report or version-1 window left with its owed reload, or
        // a manager with the names it listed, would show what the freeze
        // held back until its next refresh. The windows are those of the ui
        // layer, reached by the member they share.
        QList<QPointer<QWidget>> replaying;
        for (QWidget* w : WindowList())
            if (w->metaObject()->indexOfMethod("ReplayFrozenUpdates()") >= 0)
                replaying << w;
        for (const QPointer<QWidget>& window : replaying)
            if (window)
                QMetaObject::invokeMethod(window, "ReplayFrozenUpdates", Qt::DirectConnection);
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
        for (const QPointer<QWidget>& window : replaying)
            if (window && window->metaObject()->indexOfMethod("FrozenRowsReplayed()") >= 0)
                QMetaObject::invokeMethod(window, "FrozenRowsReplayed", Qt::DirectConnection);
        Q_EMIT menusAndDockUpdateRequested();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.UnfreezeAction"), 3, std::current_exception());
    }
}
