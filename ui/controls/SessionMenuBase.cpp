#include "ui/controls/SessionMenuBase.h"

#include "core/App.h"
#include "integrations/globalmenus/UtilsMenus.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

SessionMenuBase::SessionMenuBase() : mMenu(std::make_unique<QMenu>()) {}

SessionMenuBase::~SessionMenuBase() = default;

int SessionMenuBase::Rise(int rows, int dividers, int y) {
    const int h = Utils::GetMenuHeight();
    const int d = Utils::GetMenuDividerHeight();
    const int t = Utils::GetMenuHeightOffset();
    const int rise = h * rows + t + d * dividers + h;
    if (y - rise < 0)
        return h + t - 3;
    return rise;
}

QAction* SessionMenuBase::AddItem(const QString& text, const QVariant& tag) {
    // A record's name as written: Qt would take its "&" for an access key.
    QAction* action = mMenu->addAction(Utils::MenuFriendlyName(text));
    action->setData(tag);
    return action;
}

void SessionMenuBase::AddSeparator() {
    mMenu->addSeparator();
}

void SessionMenuBase::ScheduleOpen(const std::shared_ptr<SessionMenuBase>& self) {
    ++sOpenOrWaiting;
    QTimer::singleShot(kOpenDelayMs, [self] {
        struct Closed {
            ~Closed() { --sOpenOrWaiting; }
        } closed;
        self->ShowMenuLater();
    });
}

void SessionMenuBase::ShowMenuLater() {
    QAction* chosen = mMenu->exec(QPoint(popAtX, popAtY));
    // Separators are made as separators: an entry named "-" is a record.
    if (chosen && !chosen->isSeparator())
        Chosen(chosen);
}

bool SessionMenuBase::StillChangeable(const std::shared_ptr<Session>& session) {
    if (!session || session->Deleted())
        return false;
    App* app = App::instance();
    if (!app || !app->SessionKeeper)
        return true;
    return app->SessionKeeper->GetSession(session->GetUID()) == session;
}

void SessionMenuBase::InBatch(int count, const std::function<void()>& change) {
    App* app = App::instance();
    bool frozeHere = false;
    if (app && count > kSessionsWithoutFreeze && !app->Freeze.load()) {
        app->Freeze.store(true);
        frozeHere = true;
    }
    struct Thaw {
        App* app;
        bool active;
        ~Thaw() {
            if (active && app == App::instance() && app->Freeze.load())
                app->Unfreeze(0);
        }
    } thaw{app, frozeHere};
    change();
}
