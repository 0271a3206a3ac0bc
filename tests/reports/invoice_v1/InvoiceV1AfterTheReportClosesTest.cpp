// The older invoice window bills the rows of the report that opened it. When
// that report is closed while the window stays open, there are no rows left
// to bill: Make Invoice says so instead of asking where to save an invoice it
// then never writes, and the number, the notes and the done marks stay.
#include "tests/support/QtPrinters.h"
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
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>

namespace {

class InvoiceV1AfterTheReportCloses : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->TimeFormatter = std::make_shared<Number>();
        design = newProject("Design");
        app->Prefs->SetDefaultProject(design);
        work = design->AddSession(Date::now(), 3600, QStringLiteral("work"), nullptr, Currency(), Currency(),
                                  QString(), true, false, nullptr, false, QString(), true, false);
        work->SetRate(Currency::fromUnits(50));
        flush();
        app->Prefs->ReportWinShowHidden = false;
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "#[number] [total]\n[>][notes] [amount]\n[<]end");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    void TearDown() override {
        delete invoice.data();
        delete report.data();
        QLocale::setDefault(savedLocale);
        CloudRecordsFixture::TearDown();
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    QString tpl;
    QLocale savedLocale;
    std::shared_ptr<Project> design;
    std::shared_ptr<Session> work;
    QPointer<ReportWin> report;
    QPointer<InvoiceGeneratorV1> invoice;
};

}  // namespace

// R34-5-W4 (added after the first cases ran): "work" ($50.00) is listed by
// the report; the report is closed, then the invoice window's
// "Don't include previously billed" box is toggled and Make Invoice pressed.
TEST_F(InvoiceV1AfterTheReportCloses, MakeInvoiceSaysThereIsNothingToBill) {
    report = new ReportWin(false, false);
    invoice = new InvoiceGeneratorV1;
    invoice->Constructor(false, true, false, report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")), design,
                         report);
    invoice->MarkBilled->setChecked(true);
    invoice->MakeNotes->setChecked(true);
    ASSERT_EQ(invoice->Total->text(), "$50.00");
    report->close();
    delete report.data();
    QCoreApplication::processEvents();

    invoice->HideHidden->click();
    invoice->HideHidden->click();
    const QString path = out.filePath(QStringLiteral("inv.txt"));
    dialogs.files << FolderItem(path);
    dialogs.asked.clear();
    EXPECT_FALSE(invoice->GenerateInvoice());
    EXPECT_TRUE(dialogs.saveRequests.isEmpty()) << "no save dialog for an invoice that is not written";
    EXPECT_EQ(dialogs.asked.size(), 1) << "the user is told why: " << dialogs.asked.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(invoice->Invoice->text(), "41");
    EXPECT_EQ(app->Prefs->InvoiceNumber, "41");
    EXPECT_TRUE(design->Notes().isEmpty());
    EXPECT_FALSE(work->Ticked());
}
