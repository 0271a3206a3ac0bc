#include "core/diagnostics/MsgBoxThreadSafe.h"

#include "core/diagnostics/Debug.h"
#include "platform/MainThread.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QStringList>

namespace ModuleMsgBoxThreadSafe {
namespace {

// Guards the waiting messages and the presenter; never held while a box is
// shown.
QMutex& guard() {
    static QMutex m;
    return m;
}

QStringList& messages() {
    static QStringList list;
    return list;
}

Presenter& presenter() {
    static Presenter p;
    return p;
}

QPointer<MsgTimer>& myTimer() {
    static QPointer<MsgTimer> timer;
    return timer;
}

// Through the program's dialogs, like every other question: a scripted
// stand-in answers at once instead of a box waiting for a person.
void showPlainBox(const QString& message) {
    UserDialogs::instance().Box(message, UserDialogs::Icon::None, UserDialogs::Buttons::Ok);
}

// Main thread: the timer is made once, on the thread where it fires.
MsgTimer* timerOnMainThread() {
    if (!myTimer())
        myTimer() = new MsgTimer();
    return myTimer();
}

}  // namespace

void MsgBoxThreadSafe(const QString& message) {
    {
        QMutexLocker lock(&guard());
        messages().append(message);
    }
    MainThread::runOrPost([] { timerOnMainThread()->start(); });
}

void setPresenter(Presenter p) {
    QMutexLocker lock(&guard());
    presenter() = std::move(p);
}

bool HasWaitingMessages() {
    QMutexLocker lock(&guard());
    return !messages().isEmpty();
}

MsgTimer::MsgTimer() : QTimer(QCoreApplication::instance()) {
    setSingleShot(true);
    setInterval(1);
    connect(this, &QTimer::timeout, this, &MsgTimer::Event_Action);
}

void MsgTimer::DisplayMessage(const QString& message) {
    MsgBoxThreadSafe(message);
}

void MsgTimer::Event_Action() {
    // A box runs its own event loop; a firing inside it must not open a
    // second box on top. The loop below picks up what arrived meanwhile.
    if (m_showing)
        return;
    m_showing = true;
    try {
        while (true) {
            QString message;
            Presenter show;
            {
                QMutexLocker lock(&guard());
                if (messages().isEmpty())
                    break;
                message = messages().takeLast();
                show = presenter();
            }
            if (show)
                show(message);
            else
                showPlainBox(message);
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ModuleMsgBoxThreadSafe.MsgTimer.Action"), 3, &e);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (isEndingException(error))
            endFromEventLoop(error);
        else
            Debug::WarningFor(QStringLiteral("ModuleMsgBoxThreadSafe.MsgTimer.Action"), 3, error);
    }
    m_showing = false;
}

}  // namespace ModuleMsgBoxThreadSafe
