#include "storage/datafile/FileClosing.h"

#include "core/Hook.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"

#include <QCoreApplication>

namespace File {

namespace {

const LifeCycle& required() {
    const LifeCycle* lifeCycle = Hook<LifeCycle>::Get();
    if (!lifeCycle || !lifeCycle->saveAndClose)
        throw NilObjectException(QStringLiteral("no application object"));
    return *lifeCycle;
}

}  // namespace

bool SaveAndClose(bool mayCancel) {
    return required().saveAndClose(mayCancel);
}

void CloseWithoutSaving(bool showNoFileWindow) {
    required().closeWithoutSaving(showNoFileWindow);
}

void QuitNow(bool dontSave) {
    if (const LifeCycle* lifeCycle = Hook<LifeCycle>::Get(); lifeCycle && lifeCycle->quitNow) {
        lifeCycle->quitNow(dontSave);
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
