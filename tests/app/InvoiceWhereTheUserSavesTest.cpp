// What the save dialog of Make Invoice leads to in the real program, in the
// main window's invoice window and in the report's: an invoice saved onto
// its own template leaves the template whole, and records that change while
// the dialog waits for the user (a sync, another window, the window of the
// list closing) are billed as they stand when the invoice is written.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"
#include "tests/support/SaveDialogsWithWork.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "reports/ReportWin.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice/InvoiceGeneratorV1.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>

#include <functional>
#include <map>

namespace {

enum class Window { Main, Report };

class InvoiceWhereTheUserSaves : public InvoiceWindowsProgram {
protected:
    void TearDown() override {
        UserDialogs::setInstance(&dialogs);
        InvoiceWindowsProgram::TearDown();
    }
    // Design's three hours at 60.00, billed to Bauer at 5 % and 3 %, in the
    // main window's invoice window or the report's, with notes and done
    // marks on and every item line wanted; `rows` is its list. Call under
    // ASSERT_NO_FATAL_FAILURE.
    void openInvoiceWindow(Window window) {
        ASSERT_NO_FATAL_FAILURE(openDesignBilledToBauer());
        home = QFileInfo(dataPath()).dir().path();
        if (window == Window::Main) {
            mainInvoice = openMainInvoice(design);
            ASSERT_NE(mainInvoice, nullptr);
            mainInvoice->pmDetails->setCurrentIndex(0);
            mainInvoice->ShowWhat->setCurrentIndex(0);
            mainInvoice->MakeNotes->setChecked(true);
            mainInvoice->MarkBilled->setChecked(true);
            rows = app->GetTopWindow()->SessionBox();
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
        ASSERT_EQ(number(), "0042");
    }
    bool generate() { return mainInvoice ? mainInvoice->GenerateInvoice() : older->GenerateInvoice(); }
    QString number() const {
        return mainInvoice ? mainInvoice->Invoice->text() : older ? older->Invoice->text() : QString();
    }
    // What closes the invoice window's list: the main window, or the report.
    void closeTheList() {
        if (report)
            delete report.data();
        else
            delete app->GetTopWindow();
    }
    // Only the rows of these sessions invoiced, and selected.
    void invoiceOnly(const QStringList& notes) {
        (mainInvoice ? mainInvoice->ShowWhat : older->ShowWhat)->setCurrentIndex(1);
        rows->clearSelection();
        for (int row = 0; row < rows->RowCount(); ++row)
            if (const auto s = rows->GetSession(row); s && notes.contains(s->Comment()))
                rows->selectionModel()->select(rows->model()->index(row, 0),
                                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    std::shared_ptr<Session> sessionOf(const char* notes) const {
        return InvoiceWindowsProgram::sessionOf(design, notes);
    }
    // The files under a folder (or the one file) with their bytes.
    static std::map<QString, QByteArray> contents(const QString& path) {
        std::map<QString, QByteArray> out;
        if (QFileInfo(path).isFile()) {
            out[QString()] = TestFiles::readFile(path);
            return out;
        }
        QDir dir(path);
        for (const QString& name : dir.entryList(QDir::Files))
            out[name] = TestFiles::readFile(dir.filePath(name));
        return out;
    }

    QString home;
    QPointer<InvoiceGenerator> mainInvoice;
    QPointer<ReportWin> report;
    QPointer<InvoiceGeneratorV1> older;
    QPointer<SessionBox_o> rows;
};

struct OwnTemplate {
    const char* id;
    Window window;
    const char* name;  // the template, in the home folder
    bool package;
    const char* inside = nullptr;  // the invoice's place inside the package, else the template itself
};
std::ostream& operator<<(std::ostream& os, const OwnTemplate& t) { return os << t.id; }

class InvoiceOntoItsTemplate : public InvoiceWhereTheUserSaves,
                               public ::testing::WithParamInterface<OwnTemplate> {};

}  // namespace

// E1: the template chosen as the place of the invoice, or a place inside the
// template's package. The template stays as it was, byte for byte (the
// package with its picture), the user is told, and as no invoice was made
// no number is handed out and nothing is noted or marked done.
TEST_P(InvoiceOntoItsTemplate, LeavesTheTemplateWhole) {
    const OwnTemplate& t = GetParam();
    ASSERT_NO_FATAL_FAILURE(openInvoiceWindow(t.window));
    const QString tmpl = home + QLatin1Char('/') + QString::fromLatin1(t.name);
    const QByteArray rtf = "{\\rtf1\\ansi Invoice #[number] [total]\\par\n[>][notes] [amount][<]\\par\n}";
    if (t.package) {
        ASSERT_TRUE(QDir().mkpath(tmpl));
        TestFiles::writeFile(tmpl + QStringLiteral("/TXT.rtf"), rtf);
        TestFiles::writeFile(tmpl + QStringLiteral("/logo.png"), QByteArray("\x89PNG picture", 12));
    } else {
        TestFiles::writeFile(tmpl, QString::fromLatin1(t.name).endsWith(QLatin1String(".txt"))
                                       ? QByteArray("Invoice #[number] [total]\n[>][notes] [amount]\n[<]")
                                       : rtf);
    }
    const auto before = contents(tmpl);
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
    dialogs.files = {FolderItem(t.inside ? tmpl + QLatin1Char('/') + QString::fromLatin1(t.inside) : tmpl)};
    dialogs.asked.clear();

    EXPECT_FALSE(generate());
    EXPECT_EQ(contents(tmpl), before) << "the template was changed";
    EXPECT_FALSE(dialogs.asked.isEmpty()) << "the user is not told why no invoice was made";
    EXPECT_EQ(app->Prefs->InvoiceNumber, "0042");
    EXPECT_EQ(number(), "0042");
    EXPECT_EQ(design->Notes().toStdString(), "Earlier notes");
    EXPECT_EQ(doneOf(design), QStringList{});

    // The next invoice, saved elsewhere, is made from the template as it was.
    const QString target = home + QStringLiteral("/elsewhere.") + QFileInfo(tmpl).suffix();
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
    dialogs.files = {FolderItem(target)};
    ASSERT_TRUE(generate()) << dialogs.asked.join("|").toStdString();
    const QString written = t.package ? target + QStringLiteral("/TXT.rtf") : target;
    const QString seen = written.endsWith(QLatin1String(".rtf")) ? ReadBack::Rtf(written)
                                                                  : QString::fromUtf8(TestFiles::readFile(written));
    EXPECT_TRUE(seen.contains(QStringLiteral("Invoice #0042 $180.00"))) << seen.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Invoices, InvoiceOntoItsTemplate,
                         ::testing::Values(OwnTemplate{"MainRichText", Window::Main, "Standard.rtf", false},
                                           OwnTemplate{"MainPlainText", Window::Main, "Plain.txt", false},
                                           OwnTemplate{"MainPackage", Window::Main, "Logo.rtfd", true},
                                           OwnTemplate{"MainInsideThePackage", Window::Main, "Logo.rtfd", true,
                                                       "inner.rtfd"},
                                           OwnTemplate{"ReportRichText", Window::Report, "Standard.rtf", false},
                                           OwnTemplate{"ReportPackage", Window::Report, "Logo.rtfd", true}),
                         [](const auto& info) { return std::string(info.param.id); });

namespace {

enum class Meanwhile { SessionDeleted, SessionRetimed, SessionAdded, ProjectDeleted, ListClosed };

struct WhileAsked {
    const char* id;
    Window window;
    Meanwhile change;
    const char* firstLine;  // "#[number] [total] [totalplustax]"
    QStringList lines;      // the item lines, sorted
    const char* note;       // what the note asks for: [totalplustax]
    QStringList selected = {};  // "Only selected items" with these sessions' rows
};
std::ostream& operator<<(std::ostream& os, const WhileAsked& c) { return os << c.id; }

class InvoiceWhileTheSaveDialogWaits : public InvoiceWhereTheUserSaves,
                                       public ::testing::WithParamInterface<WhileAsked> {};

}  // namespace

// E2: three hours at 60.00, 5 % and 3 %. While the save dialog waits, a
// session is deleted, retimed to two hours or added, as a sync or another
// window does it, and the list hears of it. The invoice bills what stands
// when it is written: every line, total and the note agree, no deleted
// session is billed or marked done, after a save and the next opening too.
// A project deleted, or the window of the list closed, meanwhile: no crash,
// and nothing brings the project back or writes into it.
TEST_P(InvoiceWhileTheSaveDialogWaits, BillsTheRecordsAsTheyStandWhenWritten) {
    const WhileAsked& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openInvoiceWindow(c.window));
    const QString tmpl = home + QStringLiteral("/t.txt");
    TestFiles::writeFile(tmpl, "#[number] [total] [totalplustax]\n[>][notes] [amount]\n[<]");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
    if (!c.selected.isEmpty())
        invoiceOnly(c.selected);

    SaveDialogsWithWork waiting;
    waiting.files = {FolderItem(home + QStringLiteral("/invoice.txt"))};
    waiting.whileSaveDialogOpen = [&] {
        Currency listed = Currency::fromUnits(180);
        bool heard = true;  // the list is there to hear of it
        switch (c.change) {
        case Meanwhile::SessionDeleted:
            sessionOf(c.selected.isEmpty() ? "two" : "three")->Delete(false, nullptr, true, false);
            listed = Currency::fromUnits(120);
            break;
        case Meanwhile::SessionRetimed:
            sessionOf("one")->SetTime(7200);
            listed = Currency::fromUnits(240);
            break;
        case Meanwhile::SessionAdded:
            ASSERT_TRUE(design->AddSession(Date::fromLocalFields(2026, 3, 5, 9), 3600, QStringLiteral("four"),
                                           nullptr, Currency(), Currency::fromUnits(60), QString(), true, false,
                                           nullptr, false, QString(), true, false));
            listed = Currency::fromUnits(240);
            break;
        case Meanwhile::ProjectDeleted:
            ASSERT_TRUE(app->ProjectKeeper->Delete(design, std::nullopt, true, nullptr));
            heard = false;
            break;
        case Meanwhile::ListClosed:
            closeTheList();
            heard = false;
            break;
        }
        // The dialog's own event loop delivers the change.
        if (heard)
            ASSERT_TRUE(waitUntil([&] { return rows->GetTotalMoney(true, true, true, false) == listed; }));
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    };
    UserDialogs::setInstance(&waiting);
    const bool written = generate();
    UserDialogs::setInstance(&dialogs);
    const QString target = home + QStringLiteral("/invoice.txt");

    if (c.change == Meanwhile::ProjectDeleted || c.change == Meanwhile::ListClosed) {
        if (written) {
            // An invoice that was written still hands out its number.
            EXPECT_TRUE(QFile::exists(target));
            EXPECT_EQ(app->Prefs->InvoiceNumber, "0043");
        } else {
            EXPECT_EQ(app->Prefs->InvoiceNumber, "0042");
            // Nothing written after the dialog: the user is told why.
            if (c.change == Meanwhile::ListClosed)
                EXPECT_TRUE(waiting.asked.join(QLatin1Char('|')).contains(QStringLiteral("has been closed")))
                    << waiting.asked.join(QLatin1Char('|')).toStdString();
        }
        closeWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(File::SaveFile());
        ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
        const auto again = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
        if (c.change == Meanwhile::ProjectDeleted)
            EXPECT_FALSE(again) << "the deleted project came back";
        else if (!again)
            ADD_FAILURE() << "Design is gone from the data file";
        else
            EXPECT_EQ(again->Notes().startsWith(QStringLiteral("3/10/26 Invoice #0042 ($194.40) made.")), written)
                << again->Notes().toStdString();
        return;
    }

    ASSERT_TRUE(written) << dialogs.asked.join("|").toStdString();
    QStringList text = QString::fromUtf8(TestFiles::readFile(target)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.takeFirst().toStdString(), std::string(c.firstLine));
    text.sort();
    EXPECT_EQ(text, c.lines);
    QStringList billed;
    for (const QString& line : c.lines)
        billed << line.section(QLatin1Char(' '), 0, 0);
    billed.sort();
    EXPECT_EQ(doneOf(design), billed) << "done marks are what was billed";
    EXPECT_TRUE(design->Notes().startsWith(QStringLiteral("3/10/26 Invoice #0042 (%1) made.").arg(c.note)))
        << design->Notes().toStdString();

    closeWindows();
    ASSERT_TRUE(File::SaveFile());
    ASSERT_NO_FATAL_FAILURE(openInTheNextRun());
    const auto again = app->ProjectKeeper->FindProject(QStringLiteral("Design"));
    ASSERT_TRUE(again);
    EXPECT_EQ(doneOf(again), billed);
}

// 5 % and 3 % of 120.00 are 6.00 and 3.60; of 240.00, 12.00 and 7.20; the
// note names what the invoice asks for, both taxes in it.
INSTANTIATE_TEST_SUITE_P(
    Invoices, InvoiceWhileTheSaveDialogWaits,
    ::testing::Values(WhileAsked{"MainSessionDeleted", Window::Main, Meanwhile::SessionDeleted, "#0042 $120.00 $129.60",
                                 {"one $60.00", "three $60.00"}, "$129.60"},
                      WhileAsked{"MainSessionRetimed", Window::Main, Meanwhile::SessionRetimed, "#0042 $240.00 $259.20",
                                 {"one $120.00", "three $60.00", "two $60.00"}, "$259.20"},
                      WhileAsked{"MainSessionAdded", Window::Main, Meanwhile::SessionAdded, "#0042 $240.00 $259.20",
                                 {"four $60.00", "one $60.00", "three $60.00", "two $60.00"}, "$259.20"},
                      // "one" and "three" invoiced alone, and "three" deleted: 60.00,
                      // 3.00 and 1.80.
                      WhileAsked{"MainSelectedRowDeleted", Window::Main, Meanwhile::SessionDeleted,
                                 "#0042 $60.00 $64.80", {"one $60.00"}, "$64.80", {"one", "three"}},
                      WhileAsked{"MainProjectDeleted", Window::Main, Meanwhile::ProjectDeleted, "", {}, ""},
                      WhileAsked{"MainWindowClosed", Window::Main, Meanwhile::ListClosed, "", {}, ""},
                      WhileAsked{"ReportSessionDeleted", Window::Report, Meanwhile::SessionDeleted,
                                 "#0042 $120.00 $129.60", {"one $60.00", "three $60.00"}, "$129.60"},
                      WhileAsked{"ReportProjectDeleted", Window::Report, Meanwhile::ProjectDeleted, "", {}, ""},
                      WhileAsked{"ReportClosed", Window::Report, Meanwhile::ListClosed, "", {}, ""}),
    [](const auto& info) { return std::string(info.param.id); });
