#pragma once

// An invoice window over the main list, for cases of what an invoice bills
// when the list's sessions change around it: project "Website" in February
// 2026, Design work at 50.00 an hour, the list hearing the session bus as a
// main window's list does. The template is plain text, the total and time
// and a line a row; invoices are written to a folder of the test's own
// through a scripted save dialog, during which a change may run.
#include "tests/support/ShellGuard.h"
#include "tests/support/TestFiles.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "settings/Preferences_o.h"

#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <utility>

class WebsiteInvoiceFixture : public SessionListFixture {
protected:
    // The save dialog, during which a sync or another window changes
    // records when whileSaving is set (once).
    class Dialogs : public ScriptedUserDialogs {
    public:
        FolderItem ChooseSave(const SaveFile& request) override {
            if (const auto change = std::exchange(whileSaving, nullptr))
                change();
            return ScriptedUserDialogs::ChooseSave(request);
        }
        std::function<void()> whileSaving;
    };

    void SetUp() override {
        SessionListFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        list = makeList(true);
        website = newProject(QStringLiteral("Website"));
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
        view().SetProjects({website}, false, false);
        view().SetLowDate(Date::fromLocalFields(2026, 2, 1));
        view().SetHighDate(Date::fromLocalFields(2026, 2, 28, 23, 59, 59));
        app->Prefs->MsgInvoiceShowHowEdit = false;
        const QString tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "[total]|[totaltime]\n[>][notes] [amount][<]\nend");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    void TearDown() override {
        delete win.data();
        SessionListFixture::TearDown();
    }
    // Delivers what waits on the buses, and the turns of the event loop
    // after them.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            deliver();
            QCoreApplication::processEvents();
        }
    }
    // Make Invoice pressed in the window, saved into a new file: the
    // invoice's text, or "<missing>" when none was made.
    template <class Window>
    QString make(Window* window) {
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(++made));
        dialogs.files << FolderItem(path);
        if (!window->GenerateInvoice())
            return QStringLiteral("<missing>");
        return QString::fromUtf8(TestFiles::readFile(path));
    }

    Dialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    int made = 0;
    std::shared_ptr<Project> website;
    std::shared_ptr<Category> design;
    QPointer<InvoiceWindow> win;
};
