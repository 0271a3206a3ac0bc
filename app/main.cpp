#include "app/App.h"
#include "platform/RuntimeException.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

// Temporary entry point until the application shell exists: starts the
// services that exist and shows one plain window that says so.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Bellwick");

    App bellwick;
    bellwick.Init();
    // Closing the last window (or any other quit) is the clean quit.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&bellwick] { bellwick.Event_CancelClose(); });

    QLabel window("Bellwick is running. Its logging, message bus and background services have "
                  "started; its windows are still being built.");
    window.setWindowTitle("Bellwick " + bellwick.GetVersion());
    window.setWordWrap(true);
    window.setMargin(24);
    window.resize(420, 120);
    window.show();

    // BELLWICK_QUIT_AFTER_MS lets a smoke test start the program and have it quit by itself.
    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("BELLWICK_QUIT_AFTER_MS", &ok);
    if (ok && quitAfter >= 0)
        QTimer::singleShot(quitAfter, &app, &QCoreApplication::quit);

    try {
        return app.exec();
    } catch (const EndException&) {
        bellwick.Event_CancelClose();
        return 0;
    }
}
