#pragma once

// The invoice window over the main list, for cases of what reaches the
// invoice as the user typed it: project "Harbour" in March 2026, billed to
// ACME, the list showing its sessions; invoices are written to a folder of
// the test's own.
#include "tests/support/ShellGuard.h"
#include "tests/support/TestFiles.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Contact.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "settings/Preferences_o.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <type_traits>

// Typed as a user types: the field gains the focus, takes the text and
// loses the focus.
template <class Field>
void typeInto(Field* field, const QString& text) {
    QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
    QApplication::sendEvent(field, &in);
    if constexpr (std::is_same_v<Field, QPlainTextEdit>)
        field->setPlainText(text);
    else
        field->setText(text);
    QApplication::sendEvent(field, &out);
}

class HarbourInvoice : public SessionListFixture {
protected:
    void SetUp() override {
        SessionListFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        harbour = newProject(QStringLiteral("Harbour"));
        harbour->Contact->NameOfCompany = QStringLiteral("ACME");
        view().SetProjects({harbour}, false, false);
        view().SetLowDate(Date::fromLocalFields(2026, 3, 1));
        view().SetHighDate(Date::fromLocalFields(2026, 3, 31, 23, 59, 59));
        view().SetShowDetails(true);
        view().ShowSubtotals = false;
        app->Prefs->MsgInvoiceShowHowEdit = false;
    }
    void TearDown() override {
        delete win.data();
        SessionListFixture::TearDown();
    }
    // The window opened afresh over the list as it stands, invoice number
    // 7, marking nothing billed and making no notes.
    InvoiceGenerator& open() {
        delete win.data();
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        win = new InvoiceGenerator;
        win->Now = [] { return Date::fromLocalFields(2026, 4, 1, 9); };
        win->Constructor(list.get(), nullptr);
        win->Invoice->setText(QStringLiteral("7"));
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        return *win;
    }
    // Makes the invoice from this template (by `generate`, or the window's
    // Generate); the path written, empty when nothing was.
    QString make(const QByteArray& text, const char* extension, const std::function<bool()>& generate = {}) {
        const QString tpl = out.filePath(QStringLiteral("tpl%1%2").arg(++made).arg(QLatin1String(extension)));
        TestFiles::writeFile(tpl, text);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        const QString path = out.filePath(QStringLiteral("inv%1%2").arg(made).arg(QLatin1String(extension)));
        dialogs.files << FolderItem(path);
        return (generate ? generate() : win->GenerateInvoice()) ? path : QString();
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    int made = 0;
    std::shared_ptr<Project> harbour;
    QPointer<InvoiceGenerator> win;
};
