#include "windows/clients/ClientWindows.h"

#include "core/WindowMakers.h"
#include "windows/clients/EmployeeManagerLocal.h"
#include "windows/clients/wClientEdit.h"
#include "windows/clients/wClientManager.h"

#include <QWidget>

namespace ClientWindows {

void Register() {
    // Shown without a parent these are free dialogs; the caller shows them.
    WindowMakers::Register(WindowMakers::kClientEdit, [](const WindowMakers::Request&) -> QWidget* {
        auto* editor = new wClientEdit;
        // Opened from a command nobody reads theClient afterwards: closing
        // (or OK and Cancel, which hide it) ends it.
        editor->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(editor, &QDialog::finished, editor, &QObject::deleteLater);
        return editor;
    });
    WindowMakers::Register(WindowMakers::kClientManager,
                           [](const WindowMakers::Request&) -> QWidget* { return new wClientManager; });
    WindowMakers::Register(WindowMakers::kEmployeeManagerLocal,
                           [](const WindowMakers::Request&) -> QWidget* { return new EmployeeManagerLocal; });
}

}  // namespace ClientWindows
