/*
 * Keeps at most one notice request alive by remembering the newest socket and deleting its
 * predecessor when another check starts.
 */
#include "windows/support/NoticeChecker.h"

#include "core/App.h"
#include "windows/support/NoticeCheckerSocket.h"

#include <QPointer>

namespace {

QPointer<NoticeCheckerSocket>& latest() {
    // A guarded pointer: the app is the socket's parent and may delete it first, after which this
    // reads null.
    static QPointer<NoticeCheckerSocket> socket;
    return socket;
}

}  // namespace

namespace NoticeChecker {

QString NoticeAddress() {
    const App::WebSite site = App::instance() ? App::instance()->VendorSite : App::WebSite();
    return site.Address + site.NoticeFile;
}

void CheckForNoticesToDisplayToUser() {
    App* app = App::instance();
    if (app && app->SafeMode)
        return;
    NoticeCheckerSocket* previous = latest();
    latest() = new NoticeCheckerSocket(NoticeAddress(), app);
    delete previous;
}

NoticeCheckerSocket* Current() {
    return latest();
}

}  // namespace NoticeChecker
