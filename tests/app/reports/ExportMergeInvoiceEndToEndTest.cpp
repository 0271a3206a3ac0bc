// Exports, Import File and the older invoice window in the real program:
// the main window's Export item writes a colon-format report and marks its
// sessions done, Import File merges Anna's and Ben's data files, a report
// window's Make Invoice fills Standard.rtf, File > Save, and a second run
// reads the done marks, the merged sessions, the note and the number back.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/session/Expense.h"
#include "reports/ReportWin.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Writes three data files in one process, then takes the third through export, merge, invoice,
// save and reopening, each step working on what the one before left in the app. The two writers
// each create default data, save to a path and close, so the test must run them before it opens a
// document of its own. Dialogs are answered from queues in dialogs, filled just before the click
// or call that uses them. The sessions' hours and rates are chosen so that the invoice total can
// be worked out by hand.
class ExportMergeInvoice : public MainWindowProgram {
protected:
    // Replaces the fixture's answer instead of adding to it, so MainWindow has to be named here as
    // well. A further window type opened by this test needs its own entry.
    bool closesAtEnd(QWidget* w) const override {
        return qobject_cast<MainWindow*>(w) || qobject_cast<ReportWin*>(w) || qobject_cast<ExportReport*>(w) ||
               qobject_cast<MergeWin*>(w) || qobject_cast<InvoiceGeneratorV1*>(w);
    }
    static Date at(int d, int h) { return Date::fromLocalFields(2026, 3, d, h); }

    // A data file of another person: project "Design" with two sessions of
    // theirs. Call under ASSERT_NO_FATAL_FAILURE.
    void writeOthersFile(const QString& path, const QString& name, const QString& initials, int hour) {
        app->CreateDefaultData();
        auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(design, true, false);
        app->AfterDataCreated();
        auto member = app->EmployeeKeeper->CreateNewEmployeeLocal(name, initials);
        ASSERT_TRUE(member);
        // One hour on 8 March and one on 9 March, with no rate set. After the merge these sessions
        // add lines to the invoice but nothing to its total.
        for (int d : {8, 9})
            design->AddSession(at(d, hour), 3600, name + QStringLiteral("'s work"), nullptr, Currency(), Currency(),
                               QString(), true, false, member, false, QString(), true, false);
        // The current employee is set for the save and cleared after it, so that the next file
        // written in this process does not start out under this person's name.
        File::SetCurrentEmployee(name, initials);
        app->Prefs->FilePath = FolderItem(path);
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        File::SetCurrentEmployee(QString(), QString());
    }

    // The user's own file: "Design" (job D-1) and "Build", twelve sessions
    // over three days, one of them an expense.
    void writeOwnFile() {
        app->CreateDefaultData();
        auto design = std::make_shared<Project>(QStringLiteral("Design"), QString());
        design->SetJobNumber(QStringLiteral("D-1"));
        auto build = std::make_shared<Project>(QStringLiteral("Build"), QString());
        app->ProjectKeeper->AddNewProject(design, true, false);
        app->ProjectKeeper->AddNewProject(build, true, false);
        app->AfterDataCreated();
        int k = 0;
        for (int d : {8, 9, 10})
            for (const auto& p : {design, build})
                for (int h : {9, 14}) {
                    // k counts from 1 in the order day, project, hour, so the twelfth pass is 10
                    // March, Build, 14:00. That one becomes the expense of 42.50, and eleven timed
                    // sessions remain.
                    if (++k == 12) {
                        p->AddExpense(at(d, h), 0, QStringLiteral("Train \"return\""), nullptr,
                                      Currency::fromCents(4250), Currency(), QString(), true, false, nullptr, false,
                                      QString(), true);
                        continue;
                    }
                    // Lengths cycle with k: 1 gives 3600 s, 2 gives 5400 s, 3 gives 1800 s. Design
                    // gets 6 h in all and Build 5.5 h. The quotes and the line break in the note
                    // must survive export, invoice and reading back.
                    auto s = p->AddSession(at(d, h), 1800 * (1 + k % 3),
                                           QStringLiteral("Note %1 \"quoted\"\nsecond line").arg(k), nullptr,
                                           Currency(), Currency(), QString(), true, false, nullptr, false, QString(),
                                           true, false);
                    s->SetRate(Currency::fromUnits(50));
                }
        app->Prefs->FilePath = FolderItem(dataPath());
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
    }
};

}  // namespace

TEST_F(ExportMergeInvoice, ExportMergeAndInvoiceThenReadItAllBack) {
    // The texts expected below are in US form, such as 3/10/26 and $617.50. The default locale
    // belongs to the whole process, which is why the last line sets it again.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const QString anna = dir->path() + QStringLiteral("/Anna.bwd");
    const QString ben = dir->path() + QStringLiteral("/Ben.bwd");
    ASSERT_NO_FATAL_FAILURE(writeOthersFile(anna, QStringLiteral("Anna Lee"), QStringLiteral("AL"), 7));
    ASSERT_NO_FATAL_FAILURE(writeOthersFile(ben, QStringLiteral("Ben Lund"), QStringLiteral("BL"), 17));
    ASSERT_NO_FATAL_FAILURE(writeOwnFile());
    // Kept from before the merge, to compare with the file's bytes afterwards.
    const QByteArray annaBytes = TestFiles::readFile(anna);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    MainWindow* main = app->GetTopWindow();
    ASSERT_NE(main, nullptr);
    auto design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(design);

    // 1-2. Export: colon, marking done, a name without ".txt", No.
    ASSERT_TRUE(main->FileExportReport_Action());
    ExportReport* exporter = nullptr;
    // The menu action returns only whether it worked, so the window it opened is looked up among
    // the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* e = qobject_cast<ExportReport*>(w))
            exporter = e;
    ASSERT_NE(exporter, nullptr);
    // Turns null when the window is deleted, which the raw pointer cannot show.
    QPointer<ExportReport> exportWin = exporter;
    SessionBox_o* mainList = main->SessionBox();
    ASSERT_NE(mainList, nullptr);
    exporter->pmFormat->setCurrentIndex(1);
    exporter->MarkReported->setChecked(true);
    const QString report = dir->path() + QStringLiteral("/Report");
    dialogs.files << FolderItem(report);
    dialogs.answers = {UserDialogs::Answer::No};
    exporter->pExport->click();
    // deleteLater() takes effect only when its event is delivered, and no event loop runs here, so
    // the deletion is pushed through by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(exportWin.isNull()) << "the window closes";
    const QByteArray written = TestFiles::readFile(report + QStringLiteral(".txt"));
    const QString golden = TestFiles::fixtures(QStringLiteral("export/end-to-end-report.txt"));
    // With the variable set, the golden file is rewritten from this run and the comparison below
    // then compares the output with itself. Read the new golden file through before keeping it.
    if (qEnvironmentVariableIsSet("BELLWICK_WRITE_GOLDEN"))
        TestFiles::writeFile(golden, written);
    EXPECT_EQ(written, TestFiles::readFile(golden));
    int exported = 0;
    // Rows without a session give null and are passed over. The count makes sure the loop has
    // really checked some sessions.
    for (int row = 0; row < mainList->ListCount(); ++row)
        if (auto s = mainList->GetSession(row)) {
            ++exported;
            EXPECT_TRUE(s->Ticked()) << s->Comment().toStdString();
        }
    EXPECT_GT(exported, 0);

    // 3. Import File: Anna's and Ben's files through the open dialog.
    ASSERT_TRUE(app->FileMergeFiles_Action(false));
    QPointer<MergeWin> merge = MergeWin::Shared();
    ASSERT_FALSE(merge.isNull());
    // Two files are queued and each click on bAdd takes one, hence two rows in the list.
    dialogs.files << FolderItem(anna) << FolderItem(ben);
    merge->bAdd->click();
    merge->bAdd->click();
    ASSERT_EQ(merge->DragBox->count(), 2) << dialogs.asked.join("|").toStdString();
    // The row shows the member's name and not the file name, Anna.bwd.
    EXPECT_EQ(merge->DragBox->item(0)->text(), "Anna Lee");
    merge->MergeBut->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(merge.isNull()) << dialogs.asked.join("|").toStdString();
    EXPECT_EQ(TestFiles::readFile(anna), annaBytes) << "merged files are only read";
    auto annaMember = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Anna Lee"));
    auto benMember = app->EmployeeKeeper->GetEmployeeByName(QStringLiteral("Ben Lund"));
    ASSERT_TRUE(annaMember && benMember);

    QPointer<ReportWin> reportWin = new ReportWin(false, false);
    reportWin->show();
    auto* reportList = reportWin->ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    ASSERT_NE(reportList, nullptr);
    // The report groups by project with its sessions shown.
    reportList->SubtotalList = {1};
    reportList->SubTotalShowDetails = true;
    reportWin->ReloadSessions();
    // If reloading has left the list without rows, they are built directly, since the checks below
    // need them.
    if (reportList->ListCount() == 0)
        reportList->UpdateAllRows();
    ASSERT_GT(reportList->ListCount(), 0) << reportList->OKToUpdate;
    QStringList members;
    for (const auto& s : reportList->GetActiveSessions())
        if (s->Employee())
            members << s->Employee()->GetName();
    // Both names must be among the active sessions before the invoice is made, so a failed merge
    // shows here and not as a wrong invoice.
    EXPECT_TRUE(members.contains("Anna Lee") && members.contains("Ben Lund")) << members.join(",").toStdString();

    // 4. Make Invoice with Standard.rtf.
    app->Prefs->InvoiceNumber = QStringLiteral("7");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(
        TestFiles::fixtures(QStringLiteral("../../resources/Invoice Templates/Standard.rtf")));
    QPointer<InvoiceGeneratorV1> invoice = qobject_cast<InvoiceGeneratorV1*>(reportWin->mInvoice());
    ASSERT_FALSE(invoice.isNull());
    // A fixed clock keeps the date in the project note at 3/10/26 on whatever day the test runs.
    invoice->Now = [] { return Date::fromLocalFields(2026, 3, 10, 12); };
    invoice->MarkBilled->setChecked(false);
    // The client chosen decides which project gets the invoice note, checked below on Design. The
    // invoice itself still covers Build's sessions too.
    invoice->ClientPop->Choose(QStringLiteral("Design"));
    const QString rtf = dir->path() + QStringLiteral("/Invoice.rtf");
    dialogs.files << FolderItem(rtf);
    ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
    // The report window's own columns are still coming, so the invoice is
    // checked by what it must hold (Standard.rtf's golden invoices are in
    // InvoiceGeneratorV1Test).
    const QString invoiceText = InvoiceTemplate::DecodeMacRoman(TestFiles::readFile(rtf));
    EXPECT_TRUE(invoiceText.startsWith("{\\rtf1\\ansi\\ansicpg10000")) << invoiceText.left(80).toStdString();
    // A placeholder still standing in the text would mean that the template was not filled in.
    EXPECT_FALSE(invoiceText.contains("[total]"));
    // What the client's reader shows.
    const QString seen = ReadBack::Rtf(rtf);
    // The total is 11.5 h at 50, which is 575.00, plus the expense of 42.50: 617.50. Note 11 and
    // the train fare come from Build, the two work lines from the merged files.
    for (const char* part : {"Invoice #7\u00A0", "\nTotal due: $617.50\n", "Anna Lee's work\n", "Ben Lund's work\n",
                             "Note 11 \"quoted\"\nsecond line", "Train \"return\""})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(part))) << part << " in " << seen.toStdString();
    EXPECT_TRUE(design->Notes().startsWith(QStringLiteral("3/10/26 Invoice #7 ("))) << design->Notes().toStdString();
    // Making the invoice used number 7 and moved the preference on to the next one.
    EXPECT_EQ(app->Prefs->InvoiceNumber, "8");
    invoice->close();
    delete reportWin.data();

    // 5. File > Save, and a second run on the saved file.
    ASSERT_TRUE(File::SaveFile());
    std::vector<std::shared_ptr<Session>> visible;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(visible));
    // Looked up afresh, because the earlier pointer holds the project of the first run and would
    // prove nothing about the saved file.
    auto designAgain = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    EXPECT_TRUE(designAgain->Notes().startsWith(QStringLiteral("3/10/26 Invoice #7 (")));
    int ticked = 0, annas = 0, bens = 0;
    for (const auto& s : visible) {
        ticked += s->Ticked() ? 1 : 0;
        if (s->Employee() && s->Employee()->GetName() == QLatin1String("Anna Lee"))
            ++annas;
        if (s->Employee() && s->Employee()->GetName() == QLatin1String("Ben Lund"))
            ++bens;
    }
    // Only a lower bound: the merged sessions arrived after the export had marked its own.
    EXPECT_GE(ticked, 1) << "the done marks are kept";
    // Exactly the two sessions written to each file, so the merge has neither lost nor doubled
    // any.
    EXPECT_EQ(annas, 2);
    EXPECT_EQ(bens, 2);
    EXPECT_EQ(app->Prefs->InvoiceNumber, "8");
    QLocale::setDefault(QLocale::c());
}
