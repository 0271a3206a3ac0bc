// A report and an invoice in the real program over a data file: the
// this-year report lists the sessions, the Month box and the summary change
// the list and the chart, File > Make Invoice shows the period and total,
// Make Invoice writes the shipped template's invoice, notes it, advances the
// number and marks the sessions done, and the next run reads all of that
// back.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "model/money/Number.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice/InvoiceGeneratorV1.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "app/menubar/MenuBar1.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/main/SegmentedLabel.h"
#include "ui/sessionlist/ColumnList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>

namespace {

class ReportAndInvoiceEndToEnd : public InvoiceWindowsProgram {
protected:
    void SetUp() override {
        InvoiceWindowsProgram::SetUp();
        // Noon on the wall: the golden invoice's dates and times hold in
        // every zone.
        clock->setNow(wallClockMs(QDate(2026, 3, 10), QTime(12, 0)));
    }
    // "Design" for client "Acme", billed to a contact with an address and
    // rates 8.25 and 0; ten sessions over two weeks, two of them done; one
    // expense.
    void openFixtureFile() {
        app->CreateDefaultData();
        auto d = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(d, true, false);
        d->SetClient(app->ClientKeeper->CreateClient(QStringLiteral("Acme")));
        ::Contact& c = *d->Contact;
        c.NameOfCompany = QStringLiteral("Acme Inc.");
        c.NameOfPerson = QStringLiteral("Jo Park");
        c.Address = QStringLiteral("1 Main St");
        c.City = QStringLiteral("Salem");
        c.TaxRate = 8.25;
        c.TaxRate2 = 0;
        for (int i = 0; i < 10; ++i) {
            Date when = Date::now();
            when.SetTotalSeconds(when.TotalSeconds() - (13 - i) * 86400.0 - 3600);
            auto s = d->AddSession(when, 1800 + 600 * i, QStringLiteral("Session %1").arg(i + 1), nullptr,
                                   Currency(), Currency::fromUnits(60), QString(), true, false, nullptr, i < 2,
                                   QString(), true, false);
            ASSERT_TRUE(s);
        }
        Date spent = Date::now();
        spent.SetTotalSeconds(spent.TotalSeconds() - 5 * 86400.0);
        d->AddExpense(spent, 0, QStringLiteral("Printing"), nullptr, Currency::fromUnits(25), Currency(), QString(),
                      true, false, nullptr, false, QString(), true);
        ASSERT_NO_FATAL_FAILURE(openMadeData());
    }
};

}  // namespace

TEST_F(ReportAndInvoiceEndToEnd, ReportThenInvoiceThenTheNextRun) {
    ASSERT_NO_FATAL_FAILURE(openFixtureFile());
    app->TimeFormatter = std::make_shared<Number>();

    // The this-year report, called directly: no menu item reaches it yet.
    app->mReportsThisYear();
    ReportWin* report = newest<ReportWin>();
    ASSERT_NE(report, nullptr);
    auto* list = report->ControlAs<SessionBox_o>("SessionBox");
    EXPECT_EQ(list->GetActiveSessions().size(), 11u) << "ten sessions and the expense";

    // Month: month subtotal rows appear.
    report->ControlAs<QCheckBox>("MonthSub")->setChecked(true);
    int subtotalRows = 0;
    for (int row = 0; row < list->RowCount(); ++row)
        subtotalRows += list->IsRowASubtotal(row) ? 1 : 0;
    EXPECT_GE(subtotalRows, 2) << "a month row and the grand total";
    EXPECT_NE(std::find(list->SubtotalList.begin(), list->SubtotalList.end(), 6), list->SubtotalList.end());

    // Untick "Invoiced / Reported": the two done sessions go, and the total
    // drops by their 30 and 40 minutes; ticked again they come back.
    const int64_t allSeconds = list->GetTotalTime(true, false);
    auto* hidden = report->ControlAs<QCheckBox>("ShowHidden");
    ASSERT_TRUE(hidden->isChecked());
    hidden->setChecked(false);
    EXPECT_EQ(list->GetActiveSessions().size(), 9u) << "eight open sessions and the expense";
    for (const auto& s : list->GetActiveSessions())
        EXPECT_FALSE(s->GetTicked()) << s->Comment().toStdString();
    EXPECT_EQ(list->GetTotalTime(true, false), allSeconds - 1800 - 2400);
    hidden->setChecked(true);
    EXPECT_EQ(list->GetActiveSessions().size(), 11u);
    EXPECT_EQ(list->GetTotalTime(true, false), allSeconds);

    // Summary: month rows without the sessions under them (Month being
    // ticked, no grouping is added), and the chart follows the list.
    const int detailedRows = list->RowCount();
    report->ControlAs<ReportSegments>("scSummaryDetails")->Click(0);
    EXPECT_FALSE(report->ControlAs<QCheckBox>("SubProject")->isChecked());
    EXPECT_FALSE(list->SubTotalShowDetails);
    report->SetUpdate(true, true);
    report->SetUpdate(false, false);
    EXPECT_LT(list->RowCount(), detailedRows) << "summary rows only";
    auto* graph = report->ControlAs<Graph>("TheGraph");
    EXPECT_EQ(graph->MySessions.size(), list->GetActiveSessions().size()) << "the chart follows the list";
    report->grab().save(shotsFolder() + "/report-summary.png");
    report->ShowHideChart(false);
    report->grab().save(shotsFolder() + "/report-chart-hidden.png");
    report->close();

    // From the main window, File > Make Invoice.
    MainWindow* main = app->GetTopWindow();
    ASSERT_NE(main, nullptr);
    main->SetCurrentProject(design);
    ASSERT_TRUE(main->filemakeInvoice_Action());
    InvoiceGenerator* invoice = newest<InvoiceGenerator>();
    ASSERT_NE(invoice, nullptr);
    // The main window's view takes every project, but its list holds
    // Design's sessions alone: the invoice is for Design.
    EXPECT_EQ(invoice->ClientPop->currentText(), "Design");
    EXPECT_FALSE(invoice->MultiProjects);
    invoice->SetCurrentProject(design);
    EXPECT_EQ(invoice->ClientPop->currentText(), "Design");
    EXPECT_NE(invoice->WhenFrom->text(), "...");
    EXPECT_TRUE(invoice->Total->text().startsWith("$")) << invoice->Total->text().toStdString();
    EXPECT_EQ(invoice->ClientName->text(), "Acme Inc.") << "from the project's contact";
    EXPECT_EQ(invoice->TaxRate->text(), "8.25");
    invoice->grab().save(shotsFolder() + "/invoice-window-e2e.png");

    // Make Invoice, saved in the throwaway home.
    invoice->Now = [] { return Date::fromTotalSeconds(3856176000.0, 0); };
    app->Prefs->FilePathInvoiceTemplate =
        FolderItem(QDir(TestFiles::fixtures()).absoluteFilePath("../../resources/Invoice Templates/Standard.rtf"));
    app->Prefs->InvoiceNumber = QStringLiteral("0042");
    invoice->Invoice->setText(QStringLiteral("0042"));
    invoice->MakeNotes->setChecked(true);
    invoice->MarkBilled->setChecked(true);
    const QString saved = QFileInfo(dataPath()).dir().filePath("invoice-0042.rtf");
    dialogs.files << FolderItem(saved);
    ASSERT_TRUE(invoice->GenerateInvoice());
    const QString golden = TestFiles::fixtures("invoice/end-to-end.rtf");
    if (qEnvironmentVariableIsSet("BELLWICK_WRITE_GOLDEN")) {
        QFile::remove(golden);
        QFile::copy(saved, golden);
    }
    QFile a(saved), b(golden);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll()) << "the saved invoice is its golden file";
    // What the client's reader shows.
    const QString seen = ReadBack::Rtf(saved);
    for (const char* part : {"Invoice #0042\u00A0", "Bill to:\nAcme Inc.\nJo Park\n1 Main St\nSalem \n",
                             "\nTotal due: $838.94\n", "\u00A0Session 10\n", "\u00A0Printing\n"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(part))) << part << " in " << seen.toStdString();
    bool opened = false;
    for (const QUrl& url : shell.openedUrls)
        opened = opened || url.toLocalFile() == saved;
    EXPECT_TRUE(opened) << "the invoice was opened";
    EXPECT_TRUE(design->Notes().contains("0042")) << design->Notes().toStdString();
    EXPECT_EQ(app->Prefs->InvoiceNumber, "0043") << "as wide as it was";
    int done = 0;
    for (const auto& s : design->GetAllSessions())
        done += !s->Invisible() && s->GetTicked() ? 1 : 0;
    EXPECT_EQ(done, 11) << "every invoiced item is done; " << main->SessionBox()->GetActiveSessions().size();
    const QString note = design->Notes();

    // File > Save, and the next run finds the note and the done marks.
    ASSERT_TRUE(File::SaveFile());
    std::vector<std::shared_ptr<Session>> again;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(again));
    ASSERT_EQ(again.size(), 11u);
    for (const auto& s : again)
        EXPECT_TRUE(s->GetTicked());
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Design"))->Notes(), note);
}

// Billing details typed into invoice windows still open at a quit are the
// project's: the quit saves them into the data file, each window's typing
// beside the other's.
TEST_F(ReportAndInvoiceEndToEnd, BillingDetailsTypedInOpenInvoiceWindowsAreSavedAtTheQuit) {
    ASSERT_NO_FATAL_FAILURE(openFixtureFile());
    app->TimeFormatter = std::make_shared<Number>();
    MainWindow* main = app->GetTopWindow();
    ASSERT_NE(main, nullptr);
    main->SetCurrentProject(design);
    ASSERT_TRUE(main->filemakeInvoice_Action());
    InvoiceGenerator* invoice = newest<InvoiceGenerator>();
    ASSERT_NE(invoice, nullptr);
    invoice->SetCurrentProject(design);
    app->mReportsThisYear();
    ReportWin* report = newest<ReportWin>();
    ASSERT_NE(report, nullptr);
    auto* older = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
    ASSERT_NE(older, nullptr);
    older->SetCurrentProject(design);

    struct Typing {
        QLineEdit* field;
        const char* text;
    };
    for (const Typing t : {Typing{invoice->ContactPerson, "Dana Lee"}, Typing{older->City, "Eugene"}}) {
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QApplication::sendEvent(t.field, &in);
        t.field->setText(QString::fromLatin1(t.text));
        QApplication::sendEvent(t.field, &out);
    }
    EXPECT_FALSE(app->Event_CancelClose());
    const QByteArray saved = TestFiles::readFile(dataPath());
    EXPECT_TRUE(saved.contains("Dana Lee")) << "typed in File > Make Invoice";
    EXPECT_TRUE(saved.contains("Eugene")) << "typed in the report's invoice";
    EXPECT_FALSE(saved.contains("Jo Park"));
    EXPECT_FALSE(saved.contains("Salem"));
    EXPECT_TRUE(saved.contains("Acme Inc.")) << "untouched";
}

namespace {

// What unrtf reads in an invoice, as plain text: one trimmed line for each
// paragraph and each tab-separated field, empty ones left out.
QStringList readBack(const QString& rtf) {
    QProcess unrtf;
    unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), QStringLiteral("--nopict"), rtf});
    if (!unrtf.waitForFinished(30000))
        return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(unrtf.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1String("###")) &&
            !line.startsWith(QLatin1String("-----")))
            lines << line.trimmed();
    return lines;
}

}  // namespace

// "Details with notes" from the main window as a user reaches it: the
// Clients tab, a click on the client's row (its back view lists the
// client's projects as subtotal rows, and the invoice window says so with
// "Summary"), then "Details with notes" in the invoice window. The main
// window's list then shows the sessions, and the invoice's details page
// lists each one with its date, times, hours, team member, category, rate,
// amount and notes; the first page keeps its names and figures.
TEST_F(ReportAndInvoiceEndToEnd, DetailsWithNotesListEverySessionWithItsNotes) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is needed (scripts/install-deps.sh installs it)";
    clock->setNow(QDateTime(QDate(2026, 3, 20), QTime(15, 0)).toMSecsSinceEpoch());
    app->CreateDefaultData();
    app->Prefs->MoneySymbol = QStringLiteral("$");
    app->Prefs->Rounding = QStringLiteral("none");
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto design = Category::make("Design", Currency::fromUnits(100), 0, QString());
    auto writing = Category::make("Writing", Currency::fromUnits(60), 0, QString());
    for (const auto& c : {design, writing})
        app->CatKeeper->AddNewCategory(c, true);
    std::shared_ptr<Project> logo, site;
    for (auto* p : {&logo, &site}) {
        *p = std::make_shared<Project>(p == &logo ? QStringLiteral("Logo Design") : QStringLiteral("Website"),
                                       QString());
        app->ProjectKeeper->AddNewProject(*p, true, false);
        (*p)->SetClient(acme);
    }
    logo->Contact->TaxRate = 8.25;
    const struct {
        std::shared_ptr<Project> project;
        int day, hour;
        int64_t seconds;
        std::shared_ptr<Category> category;
        const char* notes;
    } sessions[] = {
        {logo, 9, 9, 5400, design, "First sketches"},
        {logo, 10, 14, 2700, design, "Colour study"},
        {site, 11, 10, 3600, writing, "Home page copy"},
    };
    for (const auto& s : sessions)
        ASSERT_TRUE(s.project->AddSession(Date::fromLocalFields(2026, 3, s.day, s.hour), s.seconds,
                                          QString::fromLatin1(s.notes), s.category, Currency(), Currency(), QString(),
                                          true, false, nullptr, false, QString(), true, false));
    app->AfterDataCreated();
    ASSERT_TRUE(File::SaveFile());
    File::CloseWithoutSaving(false);
    app->Event_OpenDocument(FolderItem(dataPath()));
    ASSERT_TRUE(File::FileLoaded);
    app->TimeFormatter = std::make_shared<Number>();

    MainWindow* main = app->GetTopWindow();
    ASSERT_NE(main, nullptr);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->ControlAs<SegmentedLabel>(QStringLiteral("SegmentedChooser"))->SelectSegment(2, true);  // CLIENTS
    SessionBox_o* list = main->SessionBox();
    ASSERT_TRUE(waitUntil([&] { return list->RowCount() > 0 && list->IsRowASubtotal(0); }));
    ASSERT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
    const QRect acmeRow = list->visualRect(list->model()->index(0, int(list->ColumnList->Project)));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, acmeRow.center());
    ASSERT_EQ(main->TheUIState()->GetCurrentState()->SegmentedLabelState(), 22) << "Acme's back view";
    auto subtotalRows = [&] {
        int n = 0;
        for (int row = 0; row < list->RowCount(); ++row)
            n += list->IsRowASubtotal(row) ? 1 : 0;
        return n;
    };
    EXPECT_EQ(subtotalRows(), list->RowCount()) << "the back view lists Acme's projects";

    ASSERT_TRUE(main->filemakeInvoice_Action());
    InvoiceGenerator* invoice = newest<InvoiceGenerator>();
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->pmDetails->currentText(), "Summary") << "the popup says what the list shows";
    invoice->pmDetails->setCurrentIndex(0);
    EXPECT_EQ(invoice->pmDetails->currentText(), "Details with notes");
    ASSERT_TRUE(waitUntil([&] { return list->GetActiveSessions().size() == 3 && subtotalRows() == 0; }))
        << "the main window's list shows the sessions";

    invoice->Now = [] { return Date::fromLocalFields(2026, 3, 20, 15); };
    app->Prefs->FilePathInvoiceTemplate =
        FolderItem(QDir(TestFiles::fixtures()).absoluteFilePath("../../resources/Invoice Templates/Standard.rtf"));
    invoice->Invoice->setText(QStringLiteral("12"));
    invoice->TaxRate->setText(QStringLiteral("8.25"));
    invoice->MarkBilled->setChecked(false);
    invoice->MakeNotes->setChecked(false);
    const QString saved = QFileInfo(dataPath()).dir().filePath("invoice-12.rtf");
    dialogs.files << FolderItem(saved);
    ASSERT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join('|').toStdString();
    const QStringList lines = readBack(saved);
    const qsizetype details = lines.indexOf(QStringLiteral("Details"));
    ASSERT_GE(details, 0) << lines.join('|').toStdString();

    // The first page: the projects in the order of their first rows (the
    // list shows the newest session first); 1.5 h and 0.75 h of Design at
    // $100 and 1 h of Writing at $60 make $285.00; 8.25% of it is $23.51
    // (23.5125 rounded).
    const QStringList first = lines.mid(0, details);
    for (const char* wanted : {"Invoice #12", "Project: Website, Logo Design", "Period: 3/9/26 to 3/11/26",
                               "Time: 3h 15m", "Fees: $285.00",
                               "Expenses: $0", "Subtotal: $285.00", "Tax (8.25%): $23.51",
                               "Second tax (0%): $0", "Total due: $308.51"})
        EXPECT_TRUE(first.contains(QString::fromLatin1(wanted))) << wanted << "\n" << first.join('|').toStdString();

    // The details page: the three sessions, each with its notes, newest
    // first as the list shows them; no subtotal line.
    const QStringList want = {
        "3/11/26", "10:00 AM-11:00 AM", "1h",     "Ann Smith (AS)", "Writing", "$60.00",  "$60.00",  "Home page copy",
        "3/10/26", "2:00 PM-2:45 PM",   "45m",    "Ann Smith (AS)", "Design",  "$100.00", "$75.00",  "Colour study",
        "3/9/26",  "9:00 AM-10:30 AM",  "1h 30m", "Ann Smith (AS)", "Design",  "$100.00", "$150.00", "First sketches",
    };
    EXPECT_EQ(lines.mid(details + 1), want) << lines.mid(details + 1).join('|').toStdString();

    // A picture of the invoice as unrtf reads it, its details page below
    // the first.
    QProcess html;
    html.start(QStringLiteral("unrtf"), {QStringLiteral("--html"), QStringLiteral("--nopict"), saved});
    ASSERT_TRUE(html.waitForFinished(30000));
    QTextDocument page;
    page.setHtml(QString::fromUtf8(html.readAllStandardOutput()));
    page.setTextWidth(680);
    QImage shot(QSize(720, int(page.size().height()) + 40), QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        QPainter painter(&shot);
        painter.translate(20, 20);
        page.drawContents(&painter);
    }
    const QString shots = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    EXPECT_TRUE(shot.save(shots + QStringLiteral("/invoice-details-page.png")));
}
