#pragma once

// The older invoice window opened from a report window, as the user opens
// it, on signed-in records: US English money, a "Design" project that is
// the default, dialogs and the desktop answered by the test, and a template
// of the test's own in a folder of its own.

#include "tests/support/ShellGuard.h"
#include "tests/support/TestFiles.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/ReportWin.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLocale>
#include <QPointer>
#include <QTemporaryDir>

class InvoiceV1ReportFixture : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->TimeFormatter = std::make_shared<Number>();
        design = newProject("Design");
        app->Prefs->SetDefaultProject(design);
        app->Prefs->ReportWinShowHidden = false;
        app->Prefs->MsgInvoiceShowHowEdit = false;
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    void TearDown() override {
        delete invoice.data();
        delete report.data();
        QLocale::setDefault(savedLocale);
        CloudRecordsFixture::TearDown();
    }
    // A session of today at an hourly rate of its own, in whole dollars.
    static std::shared_ptr<Session> addWork(const std::shared_ptr<Project>& p, const QString& notes, int seconds,
                                            int rate) {
        auto s = p->AddSession(Date::now(), seconds, notes, nullptr, Currency(), Currency(), QString(), true, false,
                               nullptr, false, QString(), true, false);
        s->SetRate(Currency::fromUnits(rate));
        return s;
    }
    void useTemplate(const char* text) { TestFiles::writeFile(tpl, text); }
    // Lets the report reload and the invoice window hear of it.
    void settle() {
        flush();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    QCheckBox* reportBox() { return report->ControlAs<QCheckBox>(QStringLiteral("ShowHidden")); }
    SessionBox_o* reportList() { return report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    // The invoice window on the report's list, for Design, showing billed
    // rows as the report's box does.
    void openInvoice() {
        invoice = new InvoiceGeneratorV1;
        invoice->Constructor(false, true, reportBox()->isChecked(), reportList(), design, report);
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    QString tpl;
    QLocale savedLocale;
    std::shared_ptr<Project> design;
    QPointer<ReportWin> report;
    QPointer<InvoiceGeneratorV1> invoice;
};
