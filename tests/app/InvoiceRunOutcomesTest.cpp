// What making an invoice leaves behind, from both invoice windows of the
// real program over its data file: a written invoice notes the project,
// hands out the next number and marks what it billed done, and the next run
// reads all of that back; a run that writes no invoice (the save dialog
// cancelled, a template without its item lines, a folder that cannot be
// written) leaves the number, the done marks and the notes as they were.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "model/client/Contact.h"
#include "reports/ReportWin.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice/InvoiceGeneratorV1.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>

namespace {

enum class Window { Main, Report };
enum class Outcome { Written, SelectedOnly, DoneLeftOut, Cancelled, NoItemLines, CannotWrite };

// A case of the tables below: its name, the window and what happens.
template <class Kind>
struct Row {
    const char* id;
    Window window;
    Kind kind;
};

template <class Kind>
std::ostream& operator<<(std::ostream& os, const Row<Kind>& r) {
    return os << r.id;
}

template <class Kind>
std::string nameOf(const ::testing::TestParamInfo<Row<Kind>>& info) {
    return info.param.id;
}

using Case = Row<Outcome>;

class InvoiceProgram : public InvoiceWindowsProgram {
protected:
    void openData() { openDesignBilledToBauer(); }

    // Opens the window over Design's sessions, with notes and done marks on
    // and every item line wanted; its list is `rows`.
    void open(Window w) {
        shown = w;
        if (w == Window::Main) {
            MainWindow* main = app->GetTopWindow();
            ASSERT_NE(main, nullptr);
            main->SetCurrentProject(design);
            ASSERT_TRUE(main->filemakeInvoice_Action());
            mainInvoice = newest<InvoiceGenerator>();
            ASSERT_NE(mainInvoice, nullptr);
            mainInvoice->SetCurrentProject(design);
            mainInvoice->pmDetails->setCurrentIndex(0);
            mainInvoice->MakeNotes->setChecked(true);
            mainInvoice->MarkBilled->setChecked(true);
            rows = main->SessionBox();
        } else {
            app->mReportsThisYear();
            report = newest<ReportWin>();
            ASSERT_NE(report, nullptr);
            older = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
            ASSERT_NE(older, nullptr);
            older->SetCurrentProject(design);
            older->ShowDetail->setChecked(true);
            older->MakeNotes->setChecked(true);
            older->MarkBilled->setChecked(true);
            rows = report->ControlAs<SessionBox_o>("SessionBox");
        }
        ASSERT_NE(rows, nullptr);
    }
    // The number field of the window, none once it closed.
    QLineEdit* number(Window w) {
        if (w == Window::Main)
            return mainInvoice ? mainInvoice->Invoice : nullptr;
        return older ? older->Invoice : nullptr;
    }
    QLineEdit* number() { return number(shown); }
    QComboBox* showWhat() { return shown == Window::Main ? mainInvoice->ShowWhat : older->ShowWhat; }
    bool generate(Window w) { return w == Window::Main ? mainInvoice->GenerateInvoice() : older->GenerateInvoice(); }
    bool generate() { return generate(shown); }
    // File > Save, and the next run on the file. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void saveAndOpenAgain() {
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
    }
    void closeAll() {
        delete mainInvoice.data();
        delete older.data();
        delete report.data();
    }

    // The list's rows of these sessions selected, the others not.
    void select(const QStringList& notes) {
        rows->clearSelection();
        for (int row = 0; row < rows->RowCount(); ++row)
            if (const auto s = rows->GetSession(row); s && notes.contains(s->Comment()))
                rows->selectionModel()->select(rows->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QPointer<InvoiceGenerator> mainInvoice;
    QPointer<ReportWin> report;
    QPointer<InvoiceGeneratorV1> older;
    SessionBox_o* rows = nullptr;
    Window shown = Window::Main;
};

class InvoiceRunOutcomes : public InvoiceProgram, public ::testing::WithParamInterface<Case> {};

}  // namespace

TEST_P(InvoiceRunOutcomes, LeaveTheNumberNotesAndDoneMarksAsTheInvoiceWasMade) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openData());
    const QString home = QFileInfo(dataPath()).dir().path();
    const QString tmpl = home + QStringLiteral("/t.txt");
    TestFiles::writeFile(tmpl, c.kind == Outcome::NoItemLines
                                   ? QByteArray("#[number] [total]")
                                   : QByteArray("#[number] [total] [totalplustax]\n[>][notes] [amount]\n[<]"));
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
    ASSERT_NO_FATAL_FAILURE(open(c.window));
    ASSERT_EQ(number()->text(), "0042");

    // Where the invoice goes: a folder, or a file where a folder should be.
    QString target = home + QStringLiteral("/invoice.txt");
    if (c.kind == Outcome::CannotWrite) {
        TestFiles::writeFile(home + QStringLiteral("/not-a-folder"), "x");
        target = home + QStringLiteral("/not-a-folder/invoice.txt");
    }
    if (c.kind != Outcome::Cancelled)
        dialogs.files = {FolderItem(target)};
    if (c.kind == Outcome::SelectedOnly) {
        showWhat()->setCurrentIndex(1);
        select({QStringLiteral("one"), QStringLiteral("three")});
    }
    if (c.kind == Outcome::DoneLeftOut) {
        // "two" done already, and done items left out of the invoice.
        for (const auto& s : design->GetAllSessions())
            if (s->Comment() == QLatin1String("two"))
                s->SetTicked(true);
        QCheckBox* leaveOut = c.window == Window::Main ? mainInvoice->DontIncludeComplete : older->HideHidden;
        if (!leaveOut->isChecked())
            leaveOut->click();
    }
    dialogs.asked.clear();
    const bool partOnly = c.kind == Outcome::SelectedOnly || c.kind == Outcome::DoneLeftOut;
    const bool written = c.kind == Outcome::Written || partOnly;
    EXPECT_EQ(generate(), written) << dialogs.asked.join("|").toStdString();

    // sub-24 R1, R5, sub-34 R1, R4, M8: three hours at 60.00, 5 % and 3 %
    // are 180.00 + 9.00 + 5.40; "one" and "three" alone 120.00 + 6.00 +
    // 3.60. The note names what the invoice asks for, both taxes in it.
    const QString asked = partOnly ? QStringLiteral("$129.60") : QStringLiteral("$194.40");
    const QStringList done = c.kind == Outcome::SelectedOnly  ? QStringList{"one", "three"}
                             : written                           ? QStringList{"one", "three", "two"}
                             : c.kind == Outcome::DoneLeftOut ? QStringList{"two"}
                                                                 : QStringList{};
    const QString notes = written ? QStringLiteral("3/10/26 Invoice #0042 (%1) made. Status: UNPAID\nEarlier notes")
                                        .arg(asked)
                                  : QStringLiteral("Earlier notes");
    if (written) {
        const QString text = QString::fromUtf8(TestFiles::readFile(target));
        EXPECT_TRUE(text.startsWith(QStringLiteral("#0042 %1 %2\n")
                                        .arg(partOnly ? "$120.00" : "$180.00", asked)))
            << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("$60.00")), partOnly ? 2 : 3) << text.toStdString();
        if (partOnly)
            EXPECT_FALSE(text.contains(QStringLiteral("two $60.00"))) << "an item not billed";
    } else {
        // sub-24 R2-R4, sub-34 R2, R3: no invoice, and the user is told why
        // unless they cancelled.
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(dialogs.asked.isEmpty(), c.kind == Outcome::Cancelled) << dialogs.asked.join("|").toStdString();
    }
    const QString next = written ? QStringLiteral("0043") : QStringLiteral("0042");
    EXPECT_EQ(app->Prefs->InvoiceNumber, next) << "the number handed out";
    if (QLineEdit* field = number())  // a window that billed the selection closes
        EXPECT_EQ(field->text(), next);
    EXPECT_EQ(doneOf(design), done);
    EXPECT_EQ(design->Notes().toStdString(), notes.toStdString());

    // The next run reads back what this one left.
    closeAll();
    ASSERT_TRUE(File::SaveFile());
    std::vector<std::shared_ptr<Session>> again;
    ASSERT_NO_FATAL_FAILURE(reopenDesignSessions(again));
    EXPECT_EQ(again.size(), 3u);
    const auto reopened = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(doneOf(reopened), done);
    EXPECT_EQ(reopened->Notes().toStdString(), notes.toStdString());
    EXPECT_EQ(app->Prefs->InvoiceNumber, next);
}

INSTANTIATE_TEST_SUITE_P(
    BothWindows, InvoiceRunOutcomes,
    ::testing::Values(Case{"MainWritten", Window::Main, Outcome::Written},  // sub-24 R1
                      Case{"MainSelectedOnly", Window::Main, Outcome::SelectedOnly},  // sub-24 R5
                      Case{"MainDoneLeftOut", Window::Main, Outcome::DoneLeftOut},  // sub-24 R7
                      Case{"MainCancelled", Window::Main, Outcome::Cancelled},  // sub-24 R2
                      Case{"MainNoItemLines", Window::Main, Outcome::NoItemLines},  // sub-24 R3
                      Case{"MainCannotWrite", Window::Main, Outcome::CannotWrite},  // sub-24 R4
                      Case{"ReportWritten", Window::Report, Outcome::Written},  // sub-34 R1
                      Case{"ReportSelectedOnly", Window::Report, Outcome::SelectedOnly},  // sub-34 R4
                      Case{"ReportDoneLeftOut", Window::Report, Outcome::DoneLeftOut},
                      Case{"ReportCancelled", Window::Report, Outcome::Cancelled},  // sub-34 R2
                      Case{"ReportNoItemLines", Window::Report, Outcome::NoItemLines},  // sub-34 R3
                      Case{"ReportCannotWrite", Window::Report, Outcome::CannotWrite}),
    nameOf<Outcome>);

namespace {

enum class Meanwhile { Retimed, Deleted, InvoicedInTheOtherWindow, ContactChanged, ProjectDeleted, ReportClosed };
using Change = Row<Meanwhile>;

class InvoiceAfterChangesMeanwhile : public InvoiceProgram, public ::testing::WithParamInterface<Change> {};

}  // namespace

// The invoice bills the records as they are when Make Invoice is pressed,
// and takes the number not yet handed out, whatever changed while its window
// stood open: a session retimed or deleted in the main window, an invoice
// made in the other invoice window, the project deleted.
TEST_P(InvoiceAfterChangesMeanwhile, BillsTheRecordsAsTheyAreNow) {
    const Change& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openData());
    const QString home = QFileInfo(dataPath()).dir().path();
    const QString tmpl = home + QStringLiteral("/t.txt");
    TestFiles::writeFile(tmpl, "#[number] [total] [totalplustax] [city]\n[>][notes] [amount]\n[<]");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
    const Window other = c.window == Window::Main ? Window::Report : Window::Main;
    if (c.kind == Meanwhile::InvoicedInTheOtherWindow)
        ASSERT_NO_FATAL_FAILURE(open(other));
    ASSERT_NO_FATAL_FAILURE(open(c.window));

    QString number = QStringLiteral("0042"), total = QStringLiteral("$180.00"), asked = QStringLiteral("$194.40"),
            city = QStringLiteral("Bonn");
    switch (c.kind) {
    case Meanwhile::Retimed:  // sub-24 C1, sub-34 C1: "one" takes two hours
        sessionOf(design, "one")->SetTime(7200);
        total = QStringLiteral("$240.00"), asked = QStringLiteral("$259.20");
        break;
    case Meanwhile::Deleted:  // sub-24 C2
        sessionOf(design, "two")->Delete(false, nullptr, true, false);
        total = QStringLiteral("$120.00"), asked = QStringLiteral("$129.60");
        break;
    case Meanwhile::InvoicedInTheOtherWindow: {  // sub-24 R8, sub-34 R5
        if (other == Window::Main) {
            mainInvoice->MarkBilled->setChecked(false);
            mainInvoice->MakeNotes->setChecked(false);
        } else {
            older->MarkBilled->setChecked(false);
            older->MakeNotes->setChecked(false);
        }
        dialogs.files = {FolderItem(home + QStringLiteral("/first.txt"))};
        ASSERT_TRUE(generate(other)) << dialogs.asked.join("|").toStdString();
        EXPECT_EQ(app->Prefs->InvoiceNumber, "0043");
        number = QStringLiteral("0043");
        break;
    }
    case Meanwhile::ContactChanged:  // sub-24 C4: nothing typed in the window
        design->Contact->City = QStringLiteral("Köln");
        design->JustModified(false);
        city = QStringLiteral("Köln");
        break;
    case Meanwhile::ProjectDeleted:  // sub-24 C3, sub-34 C2
        ASSERT_TRUE(app->ProjectKeeper->Delete(design, std::nullopt, true, nullptr));
        break;
    case Meanwhile::ReportClosed: {  // sub-34 C4: a city typed, then the report closed
        QFocusEvent in(QEvent::FocusIn), out(QEvent::FocusOut);
        QApplication::sendEvent(older->City, &in);
        older->City->setText(QStringLiteral("Eugene"));
        QApplication::sendEvent(older->City, &out);
        report->close();
        delete report.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!older || !older->isVisible()) << "the report's invoice goes with it";
        EXPECT_EQ(design->Contact->City.toStdString(), "Eugene") << "what was typed is kept";
        closeAll();
        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        const auto again = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->Contact->City.toStdString(), "Eugene") << "in the data file";
        return;
    }
    }
    // The change reaches the window's list as the program delivers it, on
    // the next turns of the event loop.
    if (c.kind == Meanwhile::Retimed || c.kind == Meanwhile::Deleted)
        ASSERT_TRUE(waitUntil([&] {
            return rows->GetTotalMoney(true, true, true, false) ==
                   Currency::fromUnits(c.kind == Meanwhile::Retimed ? 240 : 120);
        }));
    QCoreApplication::processEvents();

    const QString target = home + QStringLiteral("/invoice.txt");
    dialogs.files = {FolderItem(target)};
    dialogs.asked.clear();
    const bool written = generate();
    if (c.kind == Meanwhile::ProjectDeleted) {
        // Whatever the window says, nothing it does brings the project back.
        closeAll();
        ASSERT_NO_FATAL_FAILURE(saveAndOpenAgain());
        EXPECT_FALSE(app->ProjectKeeper->FindProject(QStringLiteral("Design"))) << "the deleted project came back";
        return;
    }
    ASSERT_TRUE(written) << dialogs.asked.join("|").toStdString();
    const QString text = QString::fromUtf8(TestFiles::readFile(target));
    EXPECT_TRUE(text.startsWith(QStringLiteral("#%1 %2 %3 %4\n").arg(number, total, asked, city)))
        << text.toStdString();
    if (c.kind == Meanwhile::Deleted)
        EXPECT_FALSE(text.contains(QStringLiteral("two"))) << text.toStdString();
    const QString next = number == QLatin1String("0042") ? QStringLiteral("0043") : QStringLiteral("0044");
    EXPECT_EQ(app->Prefs->InvoiceNumber, next);
    EXPECT_TRUE(design->Notes().startsWith(QStringLiteral("3/10/26 Invoice #%1 (%2) made.").arg(number, asked)))
        << design->Notes().toStdString();
    // Closing the windows hands out no number again.
    closeAll();
    EXPECT_EQ(app->Prefs->InvoiceNumber, next) << "a window closed gives back no number";
    EXPECT_EQ(design->Contact->City.toStdString(), city.toStdString()) << "a window closed undoes no change";
}

INSTANTIATE_TEST_SUITE_P(
    BothWindows, InvoiceAfterChangesMeanwhile,
    ::testing::Values(Change{"MainRetimed", Window::Main, Meanwhile::Retimed},
                      Change{"MainDeleted", Window::Main, Meanwhile::Deleted},
                      Change{"MainAfterTheReportsInvoice", Window::Main, Meanwhile::InvoicedInTheOtherWindow},
                      Change{"MainContactChanged", Window::Main, Meanwhile::ContactChanged},
                      Change{"MainProjectDeleted", Window::Main, Meanwhile::ProjectDeleted},
                      Change{"ReportRetimed", Window::Report, Meanwhile::Retimed},
                      Change{"ReportDeleted", Window::Report, Meanwhile::Deleted},
                      Change{"ReportAfterTheMainInvoice", Window::Report, Meanwhile::InvoicedInTheOtherWindow},
                      Change{"ReportContactChanged", Window::Report, Meanwhile::ContactChanged},
                      Change{"ReportProjectDeleted", Window::Report, Meanwhile::ProjectDeleted},
                      Change{"ReportClosedFirst", Window::Report, Meanwhile::ReportClosed}),
    nameOf<Meanwhile>);

// sub-34 C3: two projects named "Design", the second billed to Bremen. The
// report's invoice window opened over the second bills its session alone, to
// its address, and notes and marks nothing of the first.
TEST_F(InvoiceProgram, TheReportsInvoiceBillsTheNamesakeItWasOpenedOver) {
    ASSERT_NO_FATAL_FAILURE(openData());
    auto twin = std::make_shared<Project>(QStringLiteral("Design"), QString());
    app->ProjectKeeper->AddNewProject(twin, true, false);
    twin->Contact->City = QStringLiteral("Bremen");
    twin->Contact->TaxRate = 5;
    twin->Contact->TaxRate2 = 3;
    ASSERT_TRUE(twin->AddSession(Date::fromLocalFields(2026, 3, 5, 9), 3600, QStringLiteral("four"), nullptr,
                                 Currency(), Currency::fromUnits(60), QString(), true, false, nullptr, false,
                                 QString(), true, false));
    const QString home = QFileInfo(dataPath()).dir().path();
    TestFiles::writeFile(home + QStringLiteral("/t.txt"), "[city] [total]\n[>][notes]\n[<]");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(home + QStringLiteral("/t.txt"));
    // As a user opens it: the project chosen in the report, nothing more.
    app->mReportsThisYear();
    report = newest<ReportWin>();
    ASSERT_NE(report, nullptr);
    report->SetCurrentProject(twin);
    older = qobject_cast<InvoiceGeneratorV1*>(report->mInvoice());
    ASSERT_NE(older, nullptr);
    older->MakeNotes->setChecked(true);
    older->MarkBilled->setChecked(true);
    shown = Window::Report;
    const QString target = home + QStringLiteral("/invoice.txt");
    dialogs.files = {FolderItem(target)};
    ASSERT_TRUE(generate()) << dialogs.asked.join("|").toStdString();
    // 60.00, 5 % and 3 %: 64.80 asked.
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(target)).toStdString(), "Bremen $60.00\nfour");
    EXPECT_TRUE(twin->Notes().startsWith(QStringLiteral("3/10/26 Invoice #0042 ($64.80) made.")))
        << twin->Notes().toStdString();
    EXPECT_EQ(doneOf(twin), QStringList{"four"});
    EXPECT_EQ(design->Notes().toStdString(), "Earlier notes");
    EXPECT_EQ(doneOf(design), QStringList{});
    EXPECT_EQ(design->Contact->City.toStdString(), "Bonn");
}
