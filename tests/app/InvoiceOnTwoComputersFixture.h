#pragma once

// An invoice window on computer A of two signed in to one account (two whole
// programs, the real sync helper and the stand-in servers), in US English
// with "$" and no how-to-edit message; the window and its list go with the
// test, and an invoice is made through a template of the test's own.
#include "tests/sync/cloud/TwoComputers.h"

#include "model/money/Number.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>

#include <optional>

class InvoiceOnTwoComputersFixture : public TwoComputers {
protected:
    void TearDown() override {
        installed.reset();
        delete win.data();
        delete list;
        DesktopShell::setInstance(nullptr);
        QLocale::setDefault(QLocale::c());
        TwoComputers::TearDown();
    }
    // On A, before the sign-in.
    void useDollarsInUsEnglish() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        installed.emplace(&dialogs);
        DesktopShell::setInstance(&shell);
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->MsgInvoiceShowHowEdit = false;
    }
    // A's invoice window over `sessions` for `project`, without taxes, on
    // 3/10/26; the window and list before it go.
    void openWindow(SessionBox_o* sessions, const std::shared_ptr<Project>& project, bool markBilled, bool makeNotes) {
        delete win.data();
        delete list;
        list = sessions;
        win = new InvoiceGenerator;
        win->Now = [] { return Date::fromLocalFields(2026, 3, 10, 15); };
        win->Constructor(list, project);
        win->TaxRate->setText(QStringLiteral("0"));
        win->TaxRate2->setText(QStringLiteral("0"));
        win->MarkBilled->setChecked(markBilled);
        win->MakeNotes->setChecked(makeNotes);
    }
    // Make Invoice through `tpl`, saved as `name` in the test's folder;
    // whether it was made.
    bool makeInvoice(const char* tpl, const QString& name) {
        const QString path = files.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(path, tpl);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(path);
        dialogs.files << FolderItem(files.filePath(name));
        return win->GenerateInvoice();
    }
    QString invoiceText(const QString& name) const {
        return QString::fromUtf8(TestFiles::readFile(files.filePath(name)));
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> installed;
    RecordingDesktopShell shell;
    SessionBox_o* list = nullptr;
    QPointer<InvoiceGenerator> win;
};
