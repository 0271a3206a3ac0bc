/*
 * Fills a menu according to whether the window's current session is timing, paused or neither, and
 * carries out the entry picked from it. ShowMenu has to run first, because it stores the window in
 * the static ParentWindow, which the fillers and HandleMenuItemChosen read later. The action's
 * data is the only link between building and handling: fixed commands carry a text key, recent
 * entries a RecentTag, and the handler branches on the stored type. Commands then go to the
 * window, to its view state or to the global menu. The back-dated start first starts a session and
 * then moves it.
 */
#include "ui/main/RetroactiveEditMenu.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsMoments.h"
#include "integrations/globalmenus/GlobalMenuLinks.h"
#include "integrations/globalmenus/MenuPictures.h"
#include "integrations/globalmenus/cGlobalMenu.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/RecentProjects.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "ui/controls/UIState.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <cmath>
#include <memory>

QPointer<MainWindow> RetroactiveEditMenu::ParentWindow;
std::function<QAction*(QMenu&)> RetroactiveEditMenu::PopUp;

namespace {

// What a recent entry carries: the record itself, held weakly so that a menu
// kept past a deletion does nothing.
// The global menus' tag, so that an entry chosen after its record went
// away is told as theirs are (a merged project leads to its successor).
struct RecentTag {
    // Wrapping the tag in a local type gives the action data a metatype of its own, by which
    // HandleMenuItemChosen tells a recent entry from a text command.
    MenuTag tag;
};

// Null stands both for no window and for a window without a session, so callers need a single
// test.
std::shared_ptr<Session> currentSession() {
    MainWindow* w = RetroactiveEditMenu::ParentWindow;
    return w ? w->CurrentSession() : nullptr;
}

// The caption is only what the user reads; the tag is the key that HandleMenuItemChosen compares
// letter for letter. The two may differ: "Resume" carries the tag "Start". A caption of "-" makes
// a separator and its tag is dropped.
void addFixed(QMenu* menu, const QString& caption, const QString& tag) {
    if (caption == QLatin1String("-")) {
        menu->addSeparator();
        return;
    }
    QAction* a = menu->addAction(GlobalMenuText::Display(caption));
    a->setData(tag);
}

}  // namespace

// The declaration stands outside the unnamed namespace because the macro specialises a Qt
// template, which has to happen at global scope.
Q_DECLARE_METATYPE(RecentTag)

QString RetroactiveEditMenu::TagText(const QAction* action) {
    if (!action)
        return {};
    const QVariant data = action->data();
    // The type is tested before converting, so that a recent entry or an action without data gives
    // an empty text.
    return data.typeId() == QMetaType::QString ? data.toString() : QString();
}

void RetroactiveEditMenu::ShowMenu(MainWindow* window, QMenu* menu) {
    try {
        // Stored before the next line, since currentSession() looks the window up here.
        ParentWindow = window;
        const auto session = currentSession();
        const bool timing = session && session->IsTiming();
        // The actions belong to the menu, so a menu made here has to live until
        // HandleMenuItemChosen has read the chosen one.
        std::unique_ptr<QMenu> own;
        if (!menu) {
            own = std::make_unique<QMenu>(window);
            menu = own.get();
        }
        if (timing)
            ShowMenuTimerPlaying(menu);
        else
            ShowMenuTimerStopped(menu);
        // With a caller's menu the work ends at the filling: the caller shows it and passes the
        // choice on to HandleMenuItemChosen itself.
        if (own) {
            QAction* chosen = PopUp ? PopUp(*own) : own->exec(QCursor::pos());
            HandleMenuItemChosen(chosen);
        }
    } catch (...) {
        // Called ahead of the logging, so that an exception it rethrows leaves the function
        // instead of ending as a warning.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RetroactiveEditMenu.ShowMenu"), 3, std::current_exception());
    }
}

void RetroactiveEditMenu::ShowMenuTimerPlaying(QMenu* menu) {
    addFixed(menu, QStringLiteral("Stop"), QStringLiteral("Stop"));
    addFixed(menu, QStringLiteral("Pause"), QStringLiteral("Pause"));
    addFixed(menu, QStringLiteral("-"), QString());
    addFixed(menu, QStringLiteral("Stop as of..."), QStringLiteral("Stop At"));
    addFixed(menu, QStringLiteral("Switch as of..."), QStringLiteral("Switch"));
    AddRecent(menu);
}

void RetroactiveEditMenu::ShowMenuTimerStopped(QMenu* menu) {
    try {
        const auto session = currentSession();
        if (session && session->IsPaused()) {
            // Resuming shares the tag of a plain start, so both end in the window's StartTiming.
            addFixed(menu, QStringLiteral("Resume"), QStringLiteral("Start"));
            addFixed(menu, QStringLiteral("Stop"), QStringLiteral("Stop"));
            addFixed(menu, QStringLiteral("-"), QString());
            addFixed(menu, QStringLiteral("Stop as of..."), QStringLiteral("Stop At"));
            addFixed(menu, QStringLiteral("Switch as of..."), QStringLiteral("Switch"));
        } else {
            addFixed(menu, QStringLiteral("Start"), QStringLiteral("Start"));
            addFixed(menu, QStringLiteral("Start as of..."), QStringLiteral("Start At"));
            addFixed(menu, QStringLiteral("Start where stopped..."), QStringLiteral("Start From Last"));
        }
        AddRecent(menu);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RetroactiveEditMenu.ShowMenuTimerStopped"), 3, std::current_exception());
    }
}

void RetroactiveEditMenu::AddRecent(QMenu* menu) {
    App* app = App::instance();
    if (!app || !app->RecentProjects)
        return;
    const auto projects = app->RecentProjects->GetRecent(25);
    if (projects.empty())
        return;
    menu->addSeparator();
    // The heading is a disabled action and cannot be chosen; its empty data would match no command
    // either.
    AddMenuItem(QStringLiteral("START RECENT:"), false, menu, QVariant(), QIcon());
    menu->addSeparator();
    for (const auto& project : projects) {
        // An idle project's entry refers to the project, a running or paused one's to its session,
        // so that choosing it acts on that session.
        if (!project->isTiming() && !project->isPaused()) {
            AddMenuItem(project->Name(), true, menu, QVariant::fromValue(RecentTag{MenuTag::Of(project)}),
                        MenuPictures::ProjectIcon(*project));
            continue;
        }
        const auto session = project->GetTimingSession();
        // The project's flags and its session can disagree. Such a project is left out with a
        // warning and the loop goes on with the next one.
        if (!session) {
            Debug::Warning(QStringLiteral("RetroactiveEditMenu.AddRecent thought a session was timing but it wasn't."),
                           3);
            continue;
        }
        const QString time = MenuPictures::Hours(session->GetTimeUnrounded());
        const bool paused = project->isPaused();
        const QString caption =
            project->Name() + (paused ? QStringLiteral(" ...PAUSED... [") : QStringLiteral(" ...TIMING... [")) + time +
            QLatin1Char(']');
        AddMenuItem(caption, true, menu, QVariant::fromValue(RecentTag{MenuTag::Of(session)}),
                    MenuPictures::Named(paused ? QStringLiteral("nssi_Pause") : QStringLiteral("nssi_Playing")));
    }
}

QAction* RetroactiveEditMenu::AddMenuItem(const QString& caption, bool enabled, QMenu* parent, const QVariant& tag,
                                          const QIcon& icon) {
    try {
        // Thrown into the catch below, so a missing parent is logged and the caller gets null like
        // after any other logged failure.
        if (!parent)
            throw NilObjectException(QStringLiteral("RetroactiveEditMenu.AddMenuItem"));
        QAction* a = parent->addAction(icon, GlobalMenuText::Display(caption));
        a->setData(tag);
        a->setEnabled(enabled);
        return a;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RetroactiveEditMenu.AddMenuItem"), 3, std::current_exception());
        return nullptr;
    }
}

bool RetroactiveEditMenu::HandleMenuItemChosen(QAction* item) {
    if (!item)
        return false;
    // Recent entries are settled before ParentWindow is read, because the global menu carries them
    // out and no window is needed.
    if (item->data().metaType() == QMetaType::fromType<RecentTag>()) {
        const auto tag = item->data().value<RecentTag>();
        App* app = App::instance();
        if (app && app->GlobalMenu)
            app->GlobalMenu->MenuItemAction(QString(), tag.tag);
        return true;
    }
    MainWindow* window = ParentWindow;
    // A window closed while its menu was up: nothing to act on.
    if (!window)
        return false;
    const QString tag = TagText(item);
    UIState* state = window->TheUIState();
    // The mode is written before the branches below, so it is in place when the editor is shown
    // and the state updated.
    if (state)
        state->RetroActiveTimerMode = tag;
    // These three change no timing here; they only open the retroactive editor, which has the tag
    // in RetroActiveTimerMode to tell it which one was meant.
    if (tag == QLatin1String("Start At") || tag == QLatin1String("Stop At") || tag == QLatin1String("Switch")) {
        if (state) {
            state->SetMainAreaShowRetroactiveEdit(true);
            state->Update(true);
        }
        return true;
    }
    if (tag == QLatin1String("Start From Last")) {
        if (state)
            state->SetMainAreaShowRetroactiveEdit(true);
        StartFromLastSession();
        return true;
    }
    if (tag == QLatin1String("Start")) {
        window->StartTiming(std::shared_ptr<Session>());
        return true;
    }
    if (tag == QLatin1String("Stop")) {
        window->StopTiming(std::shared_ptr<Session>());
        return true;
    }
    if (tag == QLatin1String("Pause")) {
        if (auto session = window->CurrentSession())
            session->Pause(true, false);
        return true;
    }
    // An unknown tag gives false, which leaves a caller with entries of its own free to handle the
    // item.
    return false;
}

void RetroactiveEditMenu::StartFromLastSession() {
    try {
        App* app = App::instance();
        MainWindow* window = ParentWindow;
        // Tested before anything starts, so without an earlier session the timer is left alone.
        if (!app || !app->SessionKeeper || !app->SessionKeeper->GetLastSession(true)) {
            Debug::Warning(QStringLiteral("RetroactiveEditMenu.StartFromLastSession Ack!"), 3);
            return;
        }
        if (!window)
            return;
        // The session has to be started first: only then does CurrentSession() give the one to be
        // moved back.
        window->StartTiming(std::shared_ptr<Session>());
        const auto session = window->CurrentSession();
        if (!session)
            throw NilObjectException(QStringLiteral("RetroactiveEditMenu.StartFromLastSession no session"));
        const auto stopped = app->SessionKeeper->GetDateLastSessionStopped();
        // The timer is already running here, so a failure from now on leaves the new session as
        // StartTiming made it.
        if (!stopped)
            throw NilObjectException(QStringLiteral("RetroactiveEditMenu.StartFromLastSession no stop moment"));
        const Date now = Date::now();
        // A stop later than now (a session from another device, a clock set
        // back) would give a negative duration: the session starts now.
        Date start = *stopped;
        if (start > now)
            start = now;
        // That moment on the session's clock: after the clocks changed, at
        // the offset it had then.
        const Date current = session->TheDate();
        // The shift is given in seconds relative to the session's present date. With a stop at
        // 10:00:00 and a session dated 10:25:30 it is -1530.
        session->SetTheDate(Utils::ElapsedFrom(current, start.UnixSeconds() - current.UnixSeconds()));
        // The duration covers the gap up to now, so the session ends at the present: 1530.7
        // seconds since the stop become 1530. As start is at most now, the value is zero or more.
        session->SetTime(static_cast<int64_t>(std::trunc(now.UnixSeconds() - start.UnixSeconds())));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("RetroactiveEditMenu.StartFromLastSession"), 3, std::current_exception());
    }
}

ButtonRetroactiveEditMenu::ButtonRetroactiveEditMenu(QWidget* parent) : Button(parent) {
    Init(QStringLiteral("drop_grey"), QStringLiteral("drop_grey"), QStringLiteral("drop_coloured"), QString(), false,
         false, false, QString());
    CenterGraphic = true;
    ActivateOnMouseDown = true;
    connect(this, &Button::ButtonPushed, this, &ButtonRetroactiveEditMenu::PushButton);
}

void ButtonRetroactiveEditMenu::PushButton() {
    try {
        // The cast gives null when the button sits in a top-level window of another class, and
        // then no menu opens.
        auto* main = qobject_cast<MainWindow*>(window());
        if (!main) {
            Debug::Warning(QStringLiteral("ButtonRetroactiveEditMenu.PushButton needs to be on a MainWindow"), 3);
            return;
        }
        // Passing no menu makes ShowMenu build one, pop it up and act on the choice before it
        // returns.
        RetroactiveEditMenu::ShowMenu(main, nullptr);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ButtonRetroactiveEditMenu.PushButton"), 3, std::current_exception());
    }
}
