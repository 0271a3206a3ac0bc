#include "fuzz/FuzzSupport.h"

#include "app/Shell.h"
#include "core/bus/CallLater.h"
#include "core/diagnostics/Debug.h"
#include "platform/SystemLog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <memory>

namespace {

// In memory where the machine has a memory file system: the readers' safe
// writes sync every file they write, which on a disk costs more than reading
// the input.
QTemporaryDir& home() {
    static QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                 ? QStringLiteral("/dev/shm/bellwick-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/bellwick-fuzz-XXXXXX"));
    return dir;
}

}  // namespace

namespace FuzzSupport {

void Start(int* argc, char*** argv, bool widgets) {
    qputenv("BELLWICK_HOME", home().path().toUtf8());
    SystemLog::setSink([](int, const QString&) {});
    // Never destroyed, as the App: a program ends its application object
    // before the statics of its libraries go, and a fuzz run that ended it
    // after them would fail in their teardown instead of in a reader.
    if (widgets) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QApplication* app = new QApplication(*argc, *argv);
        (void)app;
    } else {
        static QCoreApplication* app = new QCoreApplication(*argc, *argv);
        (void)app;
    }
}

QString Home() {
    return home().path();
}

Shell& MakeApp() {
    static Shell* app = new Shell;
    return *app;
}

QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void Settle() {
    // The deferred calls wait for a timer that a run of inputs never gives
    // the time to fire; each holds what it calls alive. A call may ask for
    // another, so a few rounds.
    for (int round = 0; round < 8; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (CallLater::WaitingCount() == 0)
            break;
        CallLater::ProcessQueue();
    }
    QThreadPool::globalInstance()->waitForDone();
    Debug::ClearWarningHistoryForTests();
}

}  // namespace FuzzSupport
