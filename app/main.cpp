#include "app/BellwickApplication.h"
#include "app/Shell.h"
#include "devtools/DeveloperSwitch.h"
#include "platform/crash/CrashReports.h"
#include "platform/files/FolderItem.h"
#include "storage/datafile/FileTypes.h"

#include <QTimer>

// Starts the one application object: safe mode with Shift held or
// "--safe-mode", one running copy (a second hands its document to the first
// and ends), the preferences, the data file and its window; it ends through
// the quit sequence, whatever asked for the quit.
int main(int argc, char* argv[]) {
    BellwickApplication app(argc, argv);
    QApplication::setApplicationName("Bellwick");
    // Ties the windows to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Bellwick"));
    // The program runs until it is told to quit, with or without windows.
    QApplication::setQuitOnLastWindowClosed(false);
    BellwickApplication::InstallTerminateHandler();
    // A fatal signal leaves a crash report that the next launch offers.
    CrashReports::InstallFatalSignalHandler();
    // The file types exist before the application object and its handlers.
    FileTypes::Initialize();
    // A developer build shows the developer trace.
    DeveloperSwitch::InstallMsgSink();

    Shell bellwick;
    // SIGTERM (a shutdown, the end of the desktop session), SIGINT, SIGHUP
    // and the session manager's request quit as the Quit command does, also
    // while the data file is still being opened.
    bellwick.ListenForQuitRequests();
    Shell::Options options;
    options.safeMode = BellwickApplication::SafeModeRequested(app.arguments());
    options.singleInstance = true;
    options.launchDocument = true;
    options.showWindows = true;
    options.desktopIdleSources = true;
    // BELLWICK_QUIT_AFTER_MS lets a smoke test start the program and have it
    // quit by itself, also while a first run's question waits for an answer.
    bool ok = false;
    const int quitAfter = qEnvironmentVariableIntValue("BELLWICK_QUIT_AFTER_MS", &ok);
    if (ok && quitAfter >= 0)
        QTimer::singleShot(quitAfter, &bellwick, [&bellwick] { bellwick.Quit(); });
    bellwick.Event_Open(options);
    if (bellwick.QuitSequenceDone())
        return 0;
    // The desktop's document events: a second copy hands its document (or a
    // request to come to the front) to the first and ends once it is sent.
    const QStringList documents = BellwickApplication::Documents(app.arguments());
    if (!documents.isEmpty())
        bellwick.Event_OpenDocument(FolderItem(documents.first()));
    else if (bellwick.IsSecondCopy())
        bellwick.Event_NewDocument();
    if (bellwick.IsSecondCopy())
        return app.exec();
    // A developer build opens a developer window asked for at launch.
    DeveloperSwitch::OpenWindowFromArguments(app.arguments());

    const int rc = app.exec();
    // A quit that did not come through the sequence (the session ending,
    // File::QuitNow) still saves, unless an error report ended the run.
    if (!bellwick.QuitSequenceDone() && !bellwick.BuginProgress.load())
        bellwick.Event_CancelClose();
    return rc;
}
