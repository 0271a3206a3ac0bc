#pragma once

// The older invoice window over a session list of its own, with scripted
// dialogs, a recording desktop shell and a folder for templates and invoices.
// Suites opened from a report use InvoiceV1ReportFixture.h instead.

#include "tests/support/ShellGuard.h"
#include "tests/support/TestFiles.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/Preferences_o.h"

#include <QPointer>
#include <QTemporaryDir>

class InvoiceV1ListFixture : public SessionListFixture {
protected:
    void SetUp() override {
        SessionListFixture::SetUp();
        ASSERT_TRUE(out.isValid());
    }
    void TearDown() override {
        delete win.data();
        SessionListFixture::TearDown();
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    QPointer<InvoiceGeneratorV1> win;
};
