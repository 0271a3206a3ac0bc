#include "core/App.h"
#include "ui/main/MainWindow.h"
#include "core/diagnostics/DupeAppDetector.h"
#include "core/diagnostics/wDebug.h"
#include "integrations/globalmenus/NotificationMinimize.h"
#include "platform/RuntimeException.h"
#include "storage/datafile/FileTypes.h"

#include <QApplication>
#include <QTimer>

// Temporary entry point until the application shell exists: starts the
// services that exist and shows one plain window that says so.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Bellwick");
    // The file types exist before the application object and its handlers.
    FileTypes::Initialize();

    App bellwick;
    // The debug window exists from the start, hidden; only a pre-release
    // build ever shows it.
    auto debugWindow = std::make_shared<wDebug>();
    debugWindow->Init();
    bellwick.DebugWindow = debugWindow;

    // Only one copy works on the user's data: a second copy hands the
    // document it was started with (or a request to come to the front) to
    // the first one and quits without starting anything or saving.
    DupeAppDetector::Actions actions;
    actions.bringToFront = [&bellwick] { bellwick.BringToFront(); };
    actions.showHiddenWindows = NotificationMinimize::NotificationAreaShowAll;
    actions.quitWithoutSaving = [&bellwick, &app] {
        bellwick.SetQuiting();
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    };
    bellwick.mDupeAppDetector = std::make_shared<DupeAppDetector>(actions);
    if (bellwick.mDupeAppDetector->WeAreADupeApp()) {
        const QStringList documents = app.arguments().mid(1);
        if (documents.isEmpty())
            bellwick.mDupeAppDetector->AppLaunchWithNewDocument();
        else
            bellwick.mDupeAppDetector->AppLaunchWithOpenDocument(FolderItem(documents.first()));
        return app.exec();
    }

    bellwick.Init();
    // Closing the last window (or any other quit) is the clean quit.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&bellwick] { bellwick.Event_CancelClose(); });

    MainWindow window("Bellwick is running. Its logging, message bus and background services "
                             "have started; its windows are still being built.");
    window.setWindowTitle("Bellwick " + bellwick.GetVersion());
    window.resize(420, 150);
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
