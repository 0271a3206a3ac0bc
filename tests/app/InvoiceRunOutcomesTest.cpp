// What making an invoice leaves behind, from both invoice windows of the
// real program over its data file: a written invoice notes the project,
// hands out the next number and marks what it billed done, and the next run
// reads all of that back; a run that writes no invoice (the save dialog
// cancelled, a template without its item lines, a folder that cannot be
// written) leaves the number, the done marks and the notes as they were.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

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
enum class Outcome { Written, SelectedOnly, Cancelled, NoItemLines, CannotWrite };

struct Case {
    const char* id;
    Window window;
    Outcome outcome;
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.id; }

class InvoiceRunOutcomes : public MainWindowProgram, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        MainWindowProgram::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    bool closesAtEnd(QWidget* w) const override {
        return MainWindowProgram::closesAtEnd(w) || qobject_cast<ReportWin*>(w) ||
               qobject_cast<InvoiceGenerator*>(w) || qobject_cast<InvoiceGeneratorV1*>(w);
    }

    // "Design", billed to Bauer GmbH at 5 %: three sessions of an hour at
    // 60.00 ("one", "two", "three") in March 2026, none done; invoiced on
    // 3/10/26 at noon.
    void openData() {
        clock->setNow(QDateTime(QDate(2026, 3, 10), QTime(12, 0)).toMSecsSinceEpoch());
        app->CreateDefaultData();
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->Rounding = QStringLiteral("none");
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("0042");
        auto d = std::make_shared<Project>(QStringLiteral("Design"), QString());
        app->ProjectKeeper->AddNewProject(d, true, false);
        d->Contact->NameOfCompany = QStringLiteral("Bauer GmbH");
        d->Contact->TaxRate = 5;
        d->Contact->TaxRate2 = 0;
        d->SetNotes(QStringLiteral("Earlier notes"));
        int day = 2;
        for (const char* notes : {"one", "two", "three"})
            ASSERT_TRUE(d->AddSession(Date::fromLocalFields(2026, 3, day++, 9), 3600, QString::fromLatin1(notes),
                                      nullptr, Currency(), Currency::fromUnits(60), QString(), true, false, nullptr,
                                      false, QString(), true, false));
        app->AfterDataCreated();
        ASSERT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        ASSERT_TRUE(File::FileLoaded);
        design = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        ASSERT_TRUE(design);
    }

    template <class W>
    static W* newest() {
        W* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<W*>(w); t && t->isVisible())
                found = t;
        return found;
    }

    // Opens the window over Design's sessions, with notes and done marks on
    // and every item line wanted; its list is `rows`.
    void open(Window w) {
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
    QLineEdit* number() { return mainInvoice ? mainInvoice->Invoice : older->Invoice; }
    QComboBox* showWhat() { return mainInvoice ? mainInvoice->ShowWhat : older->ShowWhat; }
    bool generate() { return mainInvoice ? mainInvoice->GenerateInvoice() : older->GenerateInvoice(); }

    // The list's rows of these sessions selected, the others not.
    void select(const QStringList& notes) {
        rows->clearSelection();
        for (int row = 0; row < rows->RowCount(); ++row)
            if (const auto s = rows->GetSession(row); s && notes.contains(s->Comment()))
                rows->selectionModel()->select(rows->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    static QStringList doneOf(const std::shared_ptr<Project>& p) {
        QStringList done;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible() && s->GetTicked())
                done << s->Comment();
        done.sort();
        return done;
    }

    QPointer<InvoiceGenerator> mainInvoice;
    QPointer<ReportWin> report;
    QPointer<InvoiceGeneratorV1> older;
    SessionBox_o* rows = nullptr;
};

}  // namespace

TEST_P(InvoiceRunOutcomes, LeaveTheNumberNotesAndDoneMarksAsTheInvoiceWasMade) {
    const Case& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openData());
    const QString home = QFileInfo(dataPath()).dir().path();
    const QString tmpl = home + QStringLiteral("/t.txt");
    TestFiles::writeFile(tmpl, c.outcome == Outcome::NoItemLines
                                   ? QByteArray("#[number] [total]")
                                   : QByteArray("#[number] [total] [totalplustax]\n[>][notes] [amount]\n[<]"));
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
    ASSERT_NO_FATAL_FAILURE(open(c.window));
    ASSERT_EQ(number()->text(), "0042");

    // Where the invoice goes: a folder, or a file where a folder should be.
    QString target = home + QStringLiteral("/invoice.txt");
    if (c.outcome == Outcome::CannotWrite) {
        TestFiles::writeFile(home + QStringLiteral("/not-a-folder"), "x");
        target = home + QStringLiteral("/not-a-folder/invoice.txt");
    }
    if (c.outcome != Outcome::Cancelled)
        dialogs.files = {FolderItem(target)};
    if (c.outcome == Outcome::SelectedOnly) {
        showWhat()->setCurrentIndex(1);
        select({QStringLiteral("one"), QStringLiteral("three")});
    }
    dialogs.asked.clear();
    const bool written = c.outcome == Outcome::Written || c.outcome == Outcome::SelectedOnly;
    EXPECT_EQ(generate(), written) << dialogs.asked.join("|").toStdString();

    // sub-24 R1, R5, sub-34 R1, R4: three hours at 60.00 and 5 % are
    // 180.00 + 9.00; "one" and "three" alone 120.00 + 6.00. The note names
    // what the invoice asks for.
    const QString asked = c.outcome == Outcome::SelectedOnly ? QStringLiteral("$126.00") : QStringLiteral("$189.00");
    const QStringList done = c.outcome == Outcome::SelectedOnly ? QStringList{"one", "three"}
                             : written                          ? QStringList{"one", "three", "two"}
                                                                : QStringList{};
    const QString notes = written ? QStringLiteral("3/10/26 Invoice #0042 (%1) made. Status: UNPAID\nEarlier notes")
                                        .arg(asked)
                                  : QStringLiteral("Earlier notes");
    if (written) {
        const QString text = QString::fromUtf8(TestFiles::readFile(target));
        EXPECT_TRUE(text.startsWith(QStringLiteral("#0042 %1 %2\n")
                                        .arg(c.outcome == Outcome::SelectedOnly ? "$120.00" : "$180.00", asked)))
            << text.toStdString();
        EXPECT_EQ(text.count(QStringLiteral("$60.00")), c.outcome == Outcome::SelectedOnly ? 2 : 3)
            << text.toStdString();
        if (c.outcome == Outcome::SelectedOnly)
            EXPECT_FALSE(text.contains(QStringLiteral("two $60.00"))) << "an item not selected";
    } else {
        // sub-24 R2-R4, sub-34 R2, R3: no invoice, and the user is told why
        // unless they cancelled.
        EXPECT_FALSE(QFile::exists(target));
        EXPECT_EQ(dialogs.asked.isEmpty(), c.outcome == Outcome::Cancelled) << dialogs.asked.join("|").toStdString();
    }
    const QString next = written ? QStringLiteral("0043") : QStringLiteral("0042");
    EXPECT_EQ(app->Prefs->InvoiceNumber, next) << "the number handed out";
    if (number())  // a window that billed the selection closes
        EXPECT_EQ(number()->text(), next);
    EXPECT_EQ(doneOf(design), done);
    EXPECT_EQ(design->Notes().toStdString(), notes.toStdString());

    // The next run reads back what this one left.
    delete mainInvoice.data();
    delete older.data();
    delete report.data();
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
                      Case{"MainCancelled", Window::Main, Outcome::Cancelled},  // sub-24 R2
                      Case{"MainNoItemLines", Window::Main, Outcome::NoItemLines},  // sub-24 R3
                      Case{"MainCannotWrite", Window::Main, Outcome::CannotWrite},  // sub-24 R4
                      Case{"ReportWritten", Window::Report, Outcome::Written},  // sub-34 R1
                      Case{"ReportSelectedOnly", Window::Report, Outcome::SelectedOnly},  // sub-34 R4
                      Case{"ReportCancelled", Window::Report, Outcome::Cancelled},  // sub-34 R2
                      Case{"ReportNoItemLines", Window::Report, Outcome::NoItemLines},  // sub-34 R3
                      Case{"ReportCannotWrite", Window::Report, Outcome::CannotWrite}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.id); });
