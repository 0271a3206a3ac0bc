#include "storage/datafile/FileClosing.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>

namespace File {

namespace {

LifeCycle& installed() {
    static LifeCycle lifeCycle;
    return lifeCycle;
}

const LifeCycle& required() {
    const LifeCycle& lifeCycle = installed();
    if (!lifeCycle.saveAndClose)
        throw NilObjectException(QStringLiteral("no application object"));
    return lifeCycle;
}

}  // namespace

void SetLifeCycle(LifeCycle lifeCycle) {
    installed() = std::move(lifeCycle);
}

bool SaveAndClose(bool mayCancel) {
    return required().saveAndClose(mayCancel);
}

void CloseWithoutSaving(bool showNoFileWindow) {
    required().closeWithoutSaving(showNoFileWindow);
}

void QuitNow(bool dontSave) {
    if (const auto& quit = installed().quitNow) {
        quit(dontSave);
        return;
    }
    Debug::Warning(QStringLiteral("file.quitnow Failed"), 3);
    QCoreApplication::exit(0);
}

void RemoveTempFiles() {
    required().removeTempFiles();
}

void CloseAllWindows() {
    required().closeAllWindows();
}

}  // namespace File
