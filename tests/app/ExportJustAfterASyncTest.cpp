// An export of the main window's list made in the moment after a sync has
// taken in its rows, before the program lets its lists go: a session the
// sync moved to another project is not written into this project's report
// nor marked done by it.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "reports/export/ExportReport.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QStringDecoder>

namespace {

class ExportJustAfterASync : public InvoiceWindowsProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return InvoiceWindowsProgram::closesAtEnd(w) || qobject_cast<ExportReport*>(w) != nullptr;
    }
};

}  // namespace

// Case B9 beside the invoice's: Design's "one", "two" and "three" listed;
// a sync moves "two" to Other and the export is pressed in the same turn,
// its lists still held (released 5 s later, however slowly the test runs).
TEST_F(ExportJustAfterASync, ASessionMovedAwayIsNeitherWrittenNorMarkedDone) {
    ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
    const auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(design);
    auto other = std::make_shared<Project>(QStringLiteral("Other"), QString());
    app->ProjectKeeper->AddNewProject(other, true, false);
    app->Prefs->ExportMarkSessionsAsReported = true;
    MainWindow* main = app->GetTopWindow();
    ASSERT_NE(main, nullptr);
    UIState* ui = main->TheUIState();
    ViewData* view = ui->GetCurrentState()->ViewData();
    view->SetDateByString(QStringLiteral("All Dates"));
    view->SetShowAllProjects(false);
    view->SetProjects({design}, false, true);
    view->SetShowComplete(true);
    view->SetSessionReloadNeeded(true);
    ui->Update(true);
    ASSERT_TRUE(main->FileExportReport_Action());
    ExportReport* w = newest<ExportReport>();
    ASSERT_NE(w, nullptr);
    w->MarkReported->setChecked(true);
    w->ExportAll->setChecked(true);
    QCoreApplication::processEvents();

    std::shared_ptr<Session> two;
    for (const auto& s : design->GetAllSessions())
        if (!s->Invisible() && s->Comment() == QLatin1String("two"))
            two = s;
    ASSERT_TRUE(two);
    app->Freeze = true;
    two->SetProject(other, false);
    app->Unfreeze(5000);

    const QString target = home() + QStringLiteral("/report.txt");
    dialogs.files = {FolderItem(target)};
    dialogs.answers = {UserDialogs::Answer::No};
    w->pExport->click();
    app->Unfreeze(0);
    // The report is written in UTF-16 after its byte-order mark.
    QStringDecoder utf16(QStringDecoder::Utf16);
    const QString text = utf16(TestFiles::readFile(target));
    ASSERT_FALSE(text.isEmpty()) << dialogs.asked.join("|").toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"one\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"three\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("\"two\""))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Grand Total\t\t\t\t\t2\t120.00"))) << text.toStdString();
    EXPECT_EQ(doneOf(design).join('|').toStdString(), "one|three");
    EXPECT_EQ(doneOf(other).join('|').toStdString(), "") << "Other's work was reported by Design's export";
}
