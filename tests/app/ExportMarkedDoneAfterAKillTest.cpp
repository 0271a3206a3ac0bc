// Sessions an export marked done stay done when the program is killed right
// after the export: the report has billed them, and open again after the
// next start they would be billed a second time by the next report or
// invoice.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "reports/ReportWin.h"
#include "reports/export/ExportReport.h"
#include "storage/journal/RecoveryJournal.h"

#include <QCheckBox>
#include <QClipboard>
#include <QPushButton>
#include <QRadioButton>

namespace {

class ExportMarkedDoneAfterAKill : public InvoiceWindowsProgram {
protected:
    bool closesAtEnd(QWidget* w) const override {
        return InvoiceWindowsProgram::closesAtEnd(w) || qobject_cast<ExportReport*>(w) != nullptr;
    }
};

// E33-R6-A5 (added after the first cases ran): "one", "two" and "three"
// (Design, an hour each) exported from the report window with "Mark
// Sessions as 'Done'", to a file and to the clipboard, then a kill.
TEST_F(ExportMarkedDoneAfterAKill, TheNextRunFindsTheExportedSessionsDone) {
    for (const bool toFile : {true, false}) {
        SCOPED_TRACE(toFile ? "saved to a file" : "copied to the clipboard");
        if (!toFile) {
            closeWindows();
            File::CloseWithoutSaving(false);
            startNewShell();
        }
        ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
        ASSERT_EQ(doneOf(design), QStringList());
        app->Prefs->ExportMarkSessionsAsReported = true;
        ASSERT_TRUE(app->Prefs->Write());
        app->mReportsThisYear();
        ReportWin* report = newest<ReportWin>();
        ASSERT_NE(report, nullptr);
        ASSERT_TRUE(report->FileExportReport_Action());
        ExportReport* w = newest<ExportReport>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->MarkReported->isChecked());
        w->ExportAll->setChecked(true);
        const QString target = QFileInfo(dataPath()).dir().path() + QStringLiteral("/report.txt");
        if (toFile) {
            dialogs.files = {FolderItem(target)};
            dialogs.answers = {UserDialogs::Answer::No};
            w->pExport->click();
            ASSERT_TRUE(QFileInfo::exists(target)) << dialogs.asked.join("|").toStdString();
        } else {
            w->PushButton3->click();
            ASSERT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("\t\"three\"\n")))
                << "the notes cell of \"three\"";
        }
        ASSERT_EQ(doneOf(design), (QStringList{"one", "three", "two"}));

        // A kill once the journal holds what was done: nothing closed or saved.
        app->ChangeKeeper->GetBroadcaster()->ProcessQueue(true);
        ASSERT_TRUE(app->FileKeeper->Journal()->WriteNow());
        closeWindows();
        startAgain();
        ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
        EXPECT_EQ(doneOf(design), (QStringList{"one", "three", "two"}));
        QFile::remove(target);
    }
}

}  // namespace
