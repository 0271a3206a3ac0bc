#include "app/BellwickApplication.h"

#include "app/Shell.h"
#include "core/utils/OnScreenKeeper.h"
#include "platform/RuntimeException.h"

#include <atomic>
#include <cstdlib>
#include <exception>

BellwickApplication::BellwickApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Every window the program opens stays within its screen, whatever size
    // it was made for or saved with.
    OnScreenKeeper::Install(this);
}

bool BellwickApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const EndException&) {
        // The end of the program, asked for from deep inside a handler.
        if (Shell* app = Shell::instance())
            app->SetQuiting();
        QCoreApplication::exit(0);
    } catch (const ThreadEndException&) {
    } catch (...) {
        Shell* app = Shell::instance();
        if (!app || !app->Event_UnhandledException(std::current_exception()))
            QCoreApplication::exit(1);
    }
    return false;
}

namespace {
std::atomic<bool> s_terminating{false};

[[noreturn]] void onTerminate() {
    // A second failure while reporting the first ends at once.
    if (!s_terminating.exchange(true)) {
        if (Shell* app = Shell::instance()) {
            try {
                app->Event_UnhandledException(std::current_exception());
            } catch (...) {
            }
        }
    }
    std::abort();
}
}  // namespace

void BellwickApplication::InstallTerminateHandler() {
    std::set_terminate(onTerminate);
}

bool BellwickApplication::SafeModeRequested(const QStringList& arguments) {
    return arguments.mid(1).contains(QStringLiteral("--safe-mode"));
}

QStringList BellwickApplication::Documents(const QStringList& arguments) {
    QStringList documents;
    for (const QString& a : arguments.mid(1))
        if (!a.startsWith(QLatin1String("--")))
            documents << a;
    return documents;
}
