#pragma once

#include <QApplication>

// The program's application object: every event handler runs inside its
// notify, so an error that no handler caught ends up here and goes to
// Shell::Event_UnhandledException instead of ending the process unreported.
// Errors outside the event loop reach the terminate handler, which does the
// same once and then ends the process. It keeps every window the program
// shows within its screen (OnScreenKeeper).
class BellwickApplication : public QApplication {
    Q_OBJECT
public:
    BellwickApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Installs the terminate handler (once per process).
    static void InstallTerminateHandler();
    // Safe mode asked for on the command line.
    static bool SafeModeRequested(const QStringList& arguments);
    // The documents named on the command line (options left out).
    static QStringList Documents(const QStringList& arguments);
};
