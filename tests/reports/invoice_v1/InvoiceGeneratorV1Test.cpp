// The report window's older invoice window: how it opens from the report,
// its address and tax fields, templates, totals and the Make Invoice run
// over a real session list with subtotal and blank rows.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/reports/invoice/InvoiceNumberCases.h"
#include "tests/reports/invoice/InvoiceReadBack.h"
#include "tests/support/ActivateAgain.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "model/category/Category.h"
#include "model/client/Contact.h"
#include "model/session/Expense.h"
#include "platform/Clock.h"
#include "platform/files/SafeFileWriter.h"
#include "reports/ReportWin.h"
#include "settings/Preferences_o.h"
#include "ui/main/ProjectsMenu_o.h"
#include "windows/projects/AddressBookPopup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <optional>

namespace {

// Drives the older invoice window from opening to the saved file: a case puts sessions in a
// project, fills the list, opens a window over it, sets fields, queues dialog answers and reads
// what was written. InvoiceV1 holds the projects, template and helpers; InvoiceV1Run adds records
// worth $92.34, and InvoiceV1Lines makes one invoice per call. The list must be filled before the
// window bills it, and answers queued before the call that asks for them. Preferences and contacts
// outlast a window, so loops that open several reset them or replace what the last run stored.
QString templatesFolder() {
    return QDir(TestFiles::fixtures()).absoluteFilePath(QStringLiteral("../../resources/Invoice Templates"));
}

// Runs the deletions a closed window asked for.
template <class T>
bool deleted(const QPointer<T>& w) {
    // A window closed with deleteLater goes only when its deferred delete event is delivered, and
    // a test that turns no event loop has to send that event itself. The QPointer reads null once
    // the object is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return w.isNull();
}

// Two projects and a plain text template for the older window. Design has a job number so that
// [job] prints something; Build is there for cases that switch projects or list several. The
// window under test is held in win, and a test that opens another lets the last one go first.
class InvoiceV1 : public InvoiceV1ListFixture {
protected:
    void SetUp() override {
        InvoiceV1ListFixture::SetUp();
        design = newProject(QStringLiteral("Design"));
        design->SetJobNumber(QStringLiteral("D-1"));
        build = newProject(QStringLiteral("Build"));
        // The windows open with this number, so a first invoice is #41 and leaves 42 behind.
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        // Keeps the one-time tip out of dialogs.asked; the case that counts the tip turns it on
        // again.
        app->Prefs->MsgInvoiceShowHowEdit = false;
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        // The first line is printed once; what stands between [>] and [<] is repeated for each row
        // billed.
        TestFiles::writeFile(tpl, "#[number] [projectname] [job] [total] [tax] [totalplustax] [taxrate]\n"
                                  "[>][date]|[hours]|[amount]|[category]|[rate]|[notes]|[who][<]\nend");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    // The list filled with details (and subtotals of these kinds).
    void fill(std::vector<int64_t> kinds = {}) {
        view().SetShowDetails(true);
        // No kinds means no subtotal rows. Kind 4 puts a row for the day above that day's
        // sessions.
        view().ShowSubtotals = !kinds.empty();
        view().ReportSubtotals = std::move(kinds);
        // Asks for the sessions to be read again, so a test can add or change records and call
        // fill once more.
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
    }
    // Opens a window with the defaults a plain report would hand on: visible rows, sessions shown,
    // done ones included. The project is looked up by name, so a name that no project has stands
    // for a popup showing none.
    InvoiceGeneratorV1& open(const QString& projectName = QStringLiteral("Design"), bool onlySelected = false,
                             bool showSessions = true, bool showDone = true, ReportWin* report = nullptr) {
        win = new InvoiceGeneratorV1;
        // Pins the window's day, which is why the notes it writes begin with 3/20/26.
        win->Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
        // What the report's popup hands on: the project of the row it shows.
        win->Constructor(onlySelected, showSessions, showDone, list.get(), app->ProjectKeeper->FindProject(projectName),
                         report);
        return *win;
    }
    // Queues the path as the answer of the next file dialog to ask. The template chooser and the
    // save dialog draw on the same queue, so paths must be added in the order they will be asked
    // for.
    QString saveAs(const QString& name) {
        const QString path = out.filePath(name);
        dialogs.files << FolderItem(path);
        return path;
    }
    QString written(const QString& path) { return QString::fromUtf8(TestFiles::readFile(path)); }

    QString tpl;
    std::shared_ptr<Project> design, build;
};

}  // namespace

TEST_F(InvoiceV1, OpensFromWhatTheReportShows) {
    sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
    sessionAt(design, 2026, 3, 11, 9, 1800, QStringLiteral("b"));
    fill();
    // Two projects after the empty first slot make MultiProjects true, though the window is opened
    // for Design. Build stands first, which matters below when no project is handed on.
    list->myProjects = {nullptr, build, design};
    struct Row {
        bool onlySelected, showSessions;
        // The expected choice in ShowWhat: 0 bills the visible rows, 1 the selected ones. A report
        // limited to its selection opens on 1 only while it shows sessions; with sessions hidden
        // it opens on 0.
        int showWhat;
    } rows[] = {{false, true, 0}, {true, true, 1}, {true, false, 0}, {false, false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.onlySelected << r.showSessions);
        list->SelectRow(0, true);
        open(QStringLiteral("Design"), r.onlySelected, r.showSessions);
        EXPECT_EQ(win->ShowWhat->currentIndex(), r.showWhat);
        EXPECT_EQ(win->ShowDetail->isChecked(), r.showSessions);
        EXPECT_EQ(win->IncludingCat->isEnabled(), r.showSessions);
        EXPECT_EQ(win->IncludingNotes->isEnabled(), r.showSessions);
        EXPECT_TRUE(win->IncludingCat->isChecked()) << "their own state is kept";
        EXPECT_TRUE(win->MultiProjects);
        EXPECT_EQ(win->CurrentProject, design);
        EXPECT_EQ(win->ClientPop->currentText(), "Design");
        EXPECT_EQ(win->Invoice->text(), "41");
        EXPECT_EQ(win->windowTitle(), "Quick Invoice Generator");
        EXPECT_EQ(win->size(), QSize(833, 497));
        delete win.data();
    }

    // A popup showing no project: the list's first project, with two notes.
    QStringList msgs;
    // The sink refers to the local msgs, so it is taken out again as soon as the window is open.
    Debug::setMsgSink([&](const QString& text) { msgs << text; });
    open(QStringLiteral("All Projects"));
    Debug::setMsgSink({});
    EXPECT_EQ(win->CurrentProject, build);
    EXPECT_TRUE(msgs.contains("Invoice was not set with a project. Tried to set with "));
    EXPECT_TRUE(msgs.contains("Reset project to  Build"));
    delete win.data();

    // No project at all: construction fails and no window is left.
    list->myProjects = {nullptr};
    // Allocation and construction are separate steps, so a throwing Constructor leaves an
    // allocated object behind. It is the window that asks for its own deletion then, and deleted()
    // carries it out.
    QPointer<InvoiceGeneratorV1> failed = new InvoiceGeneratorV1;
    EXPECT_THROW(failed->Constructor(false, true, true, list.get(), nullptr, nullptr),
                 OutOfBoundsException);
    EXPECT_TRUE(deleted(failed));
}

TEST_F(InvoiceV1, HideHiddenKeepsTheReportBoxOppositeAndClosingStoresTheOptions) {
    sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
    fill();
    QPointer<ReportWin> report = new ReportWin(false, false);
    auto* showHidden = report->findChild<QCheckBox*>(QStringLiteral("ShowHidden"));
    if (!showHidden) {
        // The report's second group of controls may not be there: the box
        // the invoice window drives is found by its name.
        showHidden = new QCheckBox(report);
        showHidden->setObjectName(QStringLiteral("ShowHidden"));
    }
    for (const bool showDone : {true, false}) {
        showHidden->setChecked(showDone);
        open(QStringLiteral("Design"), false, true, showDone, report);
        EXPECT_EQ(win->HideHidden->isChecked(), !showDone);
        // The two boxes are opposites: with showDone true HideHidden starts clear, the first click
        // sets it and clears the report's box, and the second brings both back.
        win->HideHidden->click();
        EXPECT_EQ(showHidden->isChecked(), !win->HideHidden->isChecked());
        win->HideHidden->click();
        EXPECT_EQ(showHidden->isChecked(), showDone);
        delete win.data();
    }

    // Closing by the button, the close box and Ctrl+W alike: the options
    // and the fields are stored.
    const std::function<void(InvoiceGeneratorV1&)> ways[] = {
        [](InvoiceGeneratorV1& w) { w.PushButton2->click(); },
        [](InvoiceGeneratorV1& w) { w.close(); },
        [](InvoiceGeneratorV1& w) { QTest::keyClick(&w, Qt::Key_W, Qt::ControlModifier); },
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(&way - ways);
        // Set back to true for each way of closing; otherwise the false stored by the way before
        // would satisfy the checks even if this one stored nothing.
        app->Prefs->InvoiceMakeNote = true;
        app->Prefs->InvoiceShowCats = true;
        open(QStringLiteral("Design"), false, true, true, report);
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
        win->MakeNotes->setChecked(false);
        win->IncludingCat->setChecked(false);
        win->Invoice->setText(QStringLiteral("77"));
        way(*win);
        EXPECT_TRUE(deleted(win));
        EXPECT_FALSE(app->Prefs->InvoiceMakeNote.load());
        EXPECT_FALSE(app->Prefs->InvoiceShowCats.load());
        EXPECT_EQ(app->Prefs->InvoiceNumber, "77");
    }

    // The report window goes first: its invoice window closes, saving.
    open(QStringLiteral("Design"), false, true, true, report);
    win->ClientName->setText(QStringLiteral("Acme"));
    delete report.data();
    EXPECT_TRUE(deleted(win));
    EXPECT_EQ(design->Contact->NameOfCompany, "Acme");
}

TEST_F(InvoiceV1, AddressFieldsShowDefaultsInGreyAndSaveOnlyWhatWasTyped) {
    fill();
    // Design's contact has no rates of its own yet, so the window shows these two preferences in
    // its tax fields.
    app->Prefs->TaxRate1 = 0;
    app->Prefs->TaxRate2 = 2.5;
    open();
    const QStringList defaults = {"Contact Person", "Company", "Address", "City", "State/Province/Region",
                                  "Zip/Postal Code"};
    const QList<QWidget*> fields = {win->ContactPerson, win->ClientName, win->Address,
                                    win->City,          win->State,      win->ZipCode};
    for (int i = 0; i < fields.size(); ++i) {
        EXPECT_TRUE(win->ShowsDefaultText(fields[i])) << defaults[i].toStdString();
        EXPECT_EQ(InvoiceGeneratorV1::TextColour(fields[i]), InvoiceGeneratorV1::Grey());
    }
    EXPECT_EQ(win->Address->toPlainText(), "Address");
    EXPECT_EQ(win->TaxRate->text(), "0");
    EXPECT_EQ(win->TaxRate2->text(), "2.5");
    EXPECT_EQ(InvoiceGeneratorV1::TextColour(win->TaxRate), InvoiceGeneratorV1::Black());

    // Focus into a grey field empties it; leaving it brings the default back.
    QFocusEvent in(QEvent::FocusIn), outEvent(QEvent::FocusOut);
    QCoreApplication::sendEvent(win->ClientName, &in);
    EXPECT_EQ(win->ClientName->text(), "");
    EXPECT_EQ(InvoiceGeneratorV1::TextColour(win->ClientName), InvoiceGeneratorV1::Black());
    QCoreApplication::sendEvent(win->ClientName, &outEvent);
    EXPECT_EQ(win->ClientName->text(), "Company");
    EXPECT_EQ(InvoiceGeneratorV1::TextColour(win->ClientName), InvoiceGeneratorV1::Grey());
    // A tax field showing "0" is emptied and not refilled until an address
    // field loses the focus.
    QCoreApplication::sendEvent(win->TaxRate, &in);
    EXPECT_EQ(win->TaxRate->text(), "");
    QCoreApplication::sendEvent(win->TaxRate, &outEvent);
    EXPECT_EQ(win->TaxRate->text(), "");

    // Typed "city" counts as the default; an emptied field saves as empty.
    win->City->setText(QStringLiteral("city"));
    win->ContactPerson->setText(QString());
    win->ClientName->setText(QStringLiteral("Acme"));
    win->TaxRate2->setText(QStringLiteral("abc"));
    // Put into the record after the window was opened, so the check below tells whether the hint
    // text in the field was written over it.
    design->Contact->City = QStringLiteral("Old City");
    recorded.clear();
    win->SaveText();
    flush();
    EXPECT_EQ(design->Contact->City, "Old City");
    EXPECT_EQ(design->Contact->NameOfPerson, "");
    EXPECT_EQ(design->Contact->NameOfCompany, "Acme");
    // TaxRate was left blank by the focus step above, and a blank rate is stored as 0.
    EXPECT_EQ(design->Contact->TaxRate, 0);
    // Here -1 is a contact without a rate. The text abc leaves it so, and the preference keeps its
    // 2.5.
    EXPECT_EQ(design->Contact->TaxRate2, -1) << "a text that is no rate stores nothing";
    EXPECT_EQ(app->Prefs->TaxRate2.load(), 2.5);
    // Person and company both changed, yet the save posts one change for the project.
    EXPECT_EQ(recorded.posted.count(design->UID()), 1) << "a changed contact is the project's change";
    recorded.clear();
    win->SaveText();
    flush();
    EXPECT_EQ(recorded.posted.count(design->UID()), 0) << "an unchanged contact records nothing";

    // Another project: A's fields went into A, B shows its own or defaults.
    build->Contact->NameOfCompany = QStringLiteral("Builders Ltd");
    build->Contact->TaxRate = 7.5;
    win->ClientPop->Choose(QStringLiteral("Build"));
    EXPECT_EQ(win->CurrentProject, build);
    EXPECT_EQ(win->ClientName->text(), "Builders Ltd");
    EXPECT_EQ(InvoiceGeneratorV1::TextColour(win->ClientName), InvoiceGeneratorV1::Black());
    EXPECT_EQ(win->City->text(), "City");
    EXPECT_EQ(win->TaxRate->text(), "7.5");

    // A contact from the address book fills the six fields; empty ones get
    // their defaults back.
    class Card : public cAddressBookContact {
    public:
        QString GetFullName() const override { return QStringLiteral("Eve Stone"); }
        QString GetCompany() const override { return QStringLiteral("Stone & Co"); }
        QString GetCity() const override { return QStringLiteral("Leeds"); }
    };
    win->FillFromAddressBook->Choose(std::make_shared<Card>());
    EXPECT_EQ(win->ContactPerson->text(), "Eve Stone");
    EXPECT_EQ(win->ClientName->text(), "Stone & Co");
    EXPECT_EQ(win->City->text(), "Leeds");
    EXPECT_EQ(win->State->text(), "State/Province/Region");
    EXPECT_EQ(win->TaxRate->text(), "7.5") << "tax fields untouched";
}

// The company part is held to 25 characters as a reader counts them. After 24 x there is room for
// one more, and an emoji of two UTF-16 units, a letter with a combining accent or a flag of two
// code points is kept entire instead of being split. Whatever follows it is dropped.
TEST_F(InvoiceV1, TheSuggestedNameCutsTheCompanyByWholeCharacters) {
    fill();
    open();
    const QString x24(24, QLatin1Char('x'));
    for (const auto& [company, kept] : {std::pair{x24 + QStringLiteral("😀😀"), x24 + QStringLiteral("😀")},
                                        {x24 + QStringLiteral("e\u0301z"), x24 + QStringLiteral("e\u0301")},
                                        {x24 + QStringLiteral("🇩🇪y"), x24 + QStringLiteral("🇩🇪")}}) {
        win->ClientName->setText(company);
        EXPECT_EQ(win->DefaultFileName(), QStringLiteral("Invoice #41 ") + kept);
    }
}

TEST_F(InvoiceV1, TaxRatesReadAsTypedInEachNumberFormatOrRefused) {
    // The rate of each text in each number format, in hundredths of a
    // percent, or -1 where the text is no rate there. One session of two
    // hours at $50.00 is billed; the contact and the default start at 3 %
    // and keep it when a text is refused.
    sessionAt(design, 2026, 3, 10, 9, 7200, QStringLiteral("a"))->SetRate(Currency::fromUnits(50));
    fill();
    list->myProjects = {nullptr, design};
    // The markers stand side by side, so the file holds the three invoice fields and no lines to
    // pick apart.
    TestFiles::writeFile(tpl, "[taxrate]|[tax]|[totalplustax][>][<]");
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany),
        fr(QLocale::French, QLocale::France), ch(QLocale::German, QLocale::Switzerland);
    struct Case {
        const char* typed;
        int us, de, fr, ch;
    };
    // 1,000 is 1 % (100) in German and French, where the comma is the decimal mark, and is refused
    // in US and Swiss format, where it could mean a thousand. 7.500 goes the other way: 7.5 % for
    // US and Swiss, refused for the other two. A blank field is a rate of 0, not a refusal.
    const Case cases[] = {
        // the other decimal mark where it cannot be grouping; before three
        // digits it could be either, and is no rate: the locale's own
        // grouping mark there too, which could be another locale's decimal
        {"7.5", 750, 750, 750, 750},     {"7,5", 750, 750, 750, 750},  {"1,000", -1, 100, 100, -1},
        {"7.5 %", 750, 750, 750, 750},   {"", 0, 0, 0, 0},             {"abc", -1, -1, -1, -1},
        {"-3", -1, -1, -1, -1},          {"7.500", 750, -1, -1, 750},
    };
    for (const Case& k : cases) {
        for (const auto& [locale, want] : {std::pair{us, k.us}, {de, k.de}, {fr, k.fr}, {ch, k.ch}}) {
            SCOPED_TRACE(locale.name().toStdString() + " \"" + k.typed + "\"");
            // The window reads typed numbers by the default locale. It is global to the process,
            // so it is set back to en_US after the loop for the tests that follow.
            QLocale::setDefault(locale);
            // Both start at 3 each round, as an accepted rate is stored in the contact and in the
            // preference and would otherwise carry into the next text.
            design->Contact->TaxRate = 3;
            app->Prefs->TaxRate1 = 3;
            dialogs.asked.clear();
            // A refused run does not reach the save dialog and leaves its queued path behind,
            // which the next round must not be given.
            dialogs.files.clear();
            open();
            win->MarkBilled->setChecked(false);
            win->MakeNotes->setChecked(false);
            win->ShowDetail->setChecked(false);
            win->TaxRate->setText(QString::fromUtf8(k.typed));
            const QString path = saveAs(QStringLiteral("tax.txt"));
            // The name is the same in each round, so an earlier invoice would hide that none was
            // written now.
            QFile::remove(path);
            EXPECT_EQ(win->GenerateInvoice(), want >= 0);
            if (want >= 0) {
                // From hundredths to ten-thousandths of a percent: 750 becomes raw 75000, which is
                // 7.5. On the $100.00 of two hours at $50 that is a tax of $7.50 and $107.50 in
                // all.
                const Currency rate = Currency::fromRaw(int64_t(want) * 100);
                const Currency tax = InvoiceTemplate::Tax(rate, Currency::fromUnits(100));
                // The rate is printed as it was typed, less its percent sign, and with one percent
                // sign after it. "7.5 %" loses just the sign, so its space stays and the invoice
                // reads "7.5 %" again.
                const QString shown = QString::fromUtf8(k.typed).remove(QLatin1Char('%'));
                EXPECT_EQ(written(path), shown + QStringLiteral("%|") +
                                             app->TimeFormatter->FormatMoney(tax, true, true) + QLatin1Char('|') +
                                             app->TimeFormatter->FormatMoney(tax + Currency::fromUnits(100), true,
                                                                             true));
                // Closing stores the fields, so the contact and the preference are looked at after
                // it.
                win->close();
                EXPECT_EQ(design->Contact->TaxRate, rate.toDouble());
                EXPECT_EQ(app->Prefs->TaxRate1.load(), rate.toDouble());
            } else {
                ASSERT_EQ(dialogs.asked.size(), 1);
                EXPECT_TRUE(dialogs.asked[0].contains(QStringLiteral("is not a tax rate"))) << dialogs.asked[0].toStdString();
                EXPECT_EQ(dialogs.files.size(), 1) << "refused before the save dialog";
                EXPECT_FALSE(QFile::exists(path));
                win->close();
                EXPECT_EQ(design->Contact->TaxRate, 3) << "nothing stored from a refused text";
                EXPECT_EQ(app->Prefs->TaxRate1.load(), 3);
            }
            delete win.data();
        }
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}

// The older window's day rows are dated by the calendar too: an invoice made
// on 20 March with relative dates in the list shows no "Today" or
// "Yesterday" on its lines.
TEST_F(InvoiceV1, DayRowsAreDatedByTheCalendar) {
    // Holds the clock at 10 o'clock on 20 March, which makes the two sessions yesterday's and
    // today's for a list showing relative dates. On another day those words would not come up and
    // the checks below would prove nothing.
    auto clock = std::make_shared<ManualClock>(qint64(Date::fromLocalFields(2026, 3, 20, 10).UnixSeconds()) * 1000);
    clock->followSystemZone();
    ScopedClock scoped(clock);
    app->Prefs->ShowRelativeDates = true;
    sessionAt(design, 2026, 3, 19, 9, 3600, QStringLiteral("a"));
    sessionAt(design, 2026, 3, 20, 9, 1800, QStringLiteral("b"));
    fill({4});
    list->myProjects = {nullptr, design};
    open();
    win->MarkBilled->setChecked(false);
    win->MakeNotes->setChecked(false);
    const QString path = saveAs(QStringLiteral("days.txt"));
    ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    const QString text = written(path);
    EXPECT_FALSE(text.contains(QStringLiteral("Today"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Yesterday"))) << text.toStdString();
    // Each day's row and its session's line.
    EXPECT_EQ(text.count(QStringLiteral("3/19/26|")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("3/20/26|")), 2) << text.toStdString();
}

// The older window offers "Invoice #" and the number: a long number, of
// letters of two bytes each too, is cut to what a file name holds, and the
// invoice is written under the name offered.
TEST_F(InvoiceV1, ALongNumberGivesANameTheFileSystemTakes) {
    // Answers the save dialog with the very name it was offered, in the test's folder, so the name
    // has to be one the file system accepts. The fixture's dialogs would answer with a queued path
    // instead.
    struct Accepting : ScriptedUserDialogs {
        QString folder;
        FolderItem ChooseSave(const SaveFile& request) override {
            saveRequests << request;
            return FolderItem(QDir(folder).filePath(request.name));
        }
    } accepting;
    accepting.folder = out.path();
    UserDialogs::setInstance(&accepting);
    sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
    fill();
    list->myProjects = {nullptr, design};
    for (const QString& number : {QString(300, QLatin1Char('7')), QString(150, QChar(0x0416)) + QStringLiteral("-7")}) {
        open();
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        win->Invoice->setText(number);
        accepting.saveRequests.clear();
        EXPECT_TRUE(win->GenerateInvoice()) << accepting.asked.join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(accepting.saveRequests.size(), 1);
        const QString name = accepting.saveRequests[0].name;
        EXPECT_TRUE(name.startsWith(QStringLiteral("Invoice #") + number.left(20))) << name.toStdString();
        // The three dots show the cut, and the fourth begins the extension, which survives it.
        EXPECT_TRUE(name.endsWith(QStringLiteral("....txt"))) << name.toStdString();
        // Length is measured in UTF-8 bytes, since 150 of these Cyrillic letters already take 300.
        EXPECT_LE(name.toUtf8().size(), 242) << name.toStdString();
        EXPECT_TRUE(QFileInfo::exists(out.filePath(name))) << name.toStdString();
        delete win.data();
    }
    // accepting is local to this test, so the fixture's dialogs are put back before it goes.
    UserDialogs::setInstance(&dialogs);
}

TEST_F(InvoiceV1, TemplatesAreFoundChosenEditedAndShown) {
    fill();
    open();
    const QString pkg = out.filePath(QStringLiteral("Mine.RTFD"));
    QDir().mkpath(pkg);
    const QString plainFolder = out.filePath(QStringLiteral("folder"));
    QDir().mkpath(plainFolder);
    struct Row {
        const char* what;
        QString stored;
        // Whether the user is sent to choose a template. An ordinary folder counts as no template,
        // while a folder whose name ends in RTFD, here in capitals, is a package and is taken as
        // it is.
        bool asks;
    } rows[] = {{"present", tpl, false},
                {"deleted", out.filePath(QStringLiteral("gone.rtf")), true},
                {"an ordinary folder", plainFolder, true},
                {"an RTFD package in capitals", pkg, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(r.stored);
        dialogs.asked.clear();
        dialogs.openRequests.clear();
        // Ok answers the message; the file chooser that follows finds no path queued, which counts
        // as choosing nothing.
        dialogs.answers = {UserDialogs::Answer::Ok};
        const FolderItem got = win->GetTemplateFile();
        EXPECT_EQ(!dialogs.asked.isEmpty(), r.asks);
        if (r.asks) {
            EXPECT_TRUE(got.isNil()) << "the dialog answered nothing";
            ASSERT_EQ(dialogs.openRequests.size(), 1);
            if (QFileInfo(r.stored).isDir())
                EXPECT_EQ(dialogs.openRequests[0].start.nativePath(), r.stored) << "starts inside the folder";
        } else {
            EXPECT_EQ(got.nativePath(), r.stored);
        }
    }

    // Choose Template cancelled keeps the setting; Edit Template cancelled in
    // the chooser stores none.
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    dialogs.answers = {UserDialogs::Answer::Cancel};
    win->bChooseTemplate_Action();
    EXPECT_EQ(app->Prefs->FilePathInvoiceTemplate.nativePath(), tpl);
    dialogs.answers = {UserDialogs::Answer::Ok};
    win->BevelButton1_Action();
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toLocalFile(), tpl);
    app->Prefs->FilePathInvoiceTemplate = FolderItem(out.filePath(QStringLiteral("gone.rtf")));
    // Ok goes to the first question and Cancel to the next, so the stored path to the missing file
    // is dropped and nothing more is opened.
    dialogs.answers = {UserDialogs::Answer::Ok, UserDialogs::Answer::Cancel};
    win->BevelButton1_Action();
    EXPECT_TRUE(app->Prefs->FilePathInvoiceTemplate.isNil());
    EXPECT_EQ(shell.openedUrls.size(), 1);

    // Show Templates with nothing stored beeps.
    win->ShowTemplates_Action();
    // The sum lets the beep come from either the dialogs or the shell.
    EXPECT_EQ(dialogs.beeps + shell.beeps, 1);
    EXPECT_TRUE(shell.openedFolders.isEmpty());
    EXPECT_TRUE(shell.revealedFiles.isEmpty());
}

TEST_F(InvoiceV1, DatesAndTotalFollowHideHiddenAndShowWhat) {
    auto a = sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
    auto b = sessionAt(design, 2026, 3, 12, 9, 3600, QStringLiteral("b"));
    for (const auto& s : {a, b})
        s->SetRate(Currency::fromUnits(50));
    b->SetTicked(true);
    fill();
    open(QStringLiteral("Design"), false, true, /*showDone*/ false);
    const QString from10 = QStringLiteral("Tuesday, March 10, 2026 to");
    EXPECT_EQ(win->WhenFrom->text(), from10);
    EXPECT_EQ(win->WhenTo->text(), QStringLiteral("Tuesday, March 10, 2026")) << "billed rows left out";
    EXPECT_EQ(win->Total->text(), "$50.00");
    win->HideHidden->setChecked(false);
    EXPECT_EQ(win->WhenTo->text(), QStringLiteral("Thursday, March 12, 2026"));
    EXPECT_EQ(win->Total->text(), "$100.00");
    // The selection counts billed rows whatever the box says.
    win->HideHidden->setChecked(true);
    list->SelectRow(1, true);
    win->ShowWhat->setCurrentIndex(1);
    EXPECT_EQ(win->Total->text(), "$50.00");
    EXPECT_EQ(win->WhenTo->text(), QStringLiteral("Tuesday, March 10, 2026")) << "the dates still span the list";
    EXPECT_EQ(win->GetTotalTime(), 3600);
    delete win.data();

    // An empty list: today twice and "$0".
    SessionBox_o bare(headings());
    bare.myProjects = {nullptr, build};
    win = new InvoiceGeneratorV1;
    win->Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
    win->Constructor(false, true, true, &bare, build, nullptr);
    const QString today = Utils::LongDateWorking(Date::now());
    EXPECT_EQ(win->WhenFrom->text(), today + " to");
    EXPECT_EQ(win->WhenTo->text(), today);
    EXPECT_EQ(win->Total->text(), "$0");
    // The window works on bare, a local list, and must be gone before bare is.
    delete win.data();
}

// Sessions changed elsewhere while the window is open: the Total it shows is
// what the list and its invoice bill, after the change is heard and once the
// window is activated.
TEST_F(InvoiceV1, TheTotalFollowsSessionsChangedWhileTheWindowIsOpen) {
    list = makeList(true);  // hears the session bus, as the report's list does
    auto a = sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
    a->SetRate(Currency::fromUnits(50));
    fill();
    open();
    win->show();
    EXPECT_EQ(win->Total->text(), "$50.00");
    const auto settle = [this] {
        flush();
        QCoreApplication::processEvents();
    };
    a->SetDurationNotIncludingRunningTimer(5400);
    settle();
    EXPECT_EQ(win->Total->text(), "$75.00") << "a session's new duration";
    auto b = sessionAt(design, 2026, 3, 11, 9, 1800, QStringLiteral("b"));
    b->SetRate(Currency::fromUnits(50));
    settle();
    EXPECT_EQ(win->Total->text(), "$100.00") << "a session added";

    // A change no post told, and the list read again.
    a->Freeze = true;
    a->SetDurationNotIncludingRunningTimer(3600);
    a->Freeze = false;
    list->UpdateSessions();
    ASSERT_TRUE(ActivateAgain(win));
    settle();
    EXPECT_EQ(win->Total->text(), "$75.00") << "the window activated again";
}

namespace {

// Four records whose figures recur in the cases below: s1 is 1h 30m at $40, $60.00; s2 is 45
// seconds without a rate, $0; s3 is 2h at $10, $20.00; ex is a $12.34 expense. Time comes to
// $80.00 and the whole to $92.34. The notes hold quotes, a line break, braces and texts shaped
// like placeholders, which must come through as typed.
class InvoiceV1Run : public InvoiceV1 {
protected:
    void SetUp() override {
        InvoiceV1::SetUp();
        s1 = sessionAt(design, 2026, 3, 10, 9, 5400, QStringLiteral("Sketches \"one\"\nand two"));
        s1->SetRate(Currency::fromUnits(40));
        s2 = sessionAt(design, 2026, 3, 10, 14, 45, QStringLiteral("short [rate] note [>]"));
        s3 = sessionAt(design, 2026, 3, 11, 9, 7200, QStringLiteral("{x}b and }"));
        s3->SetRate(Currency::fromUnits(10));
        // An expense is kept as a session too, with a duration of 0, so it can be listed, billed
        // and ticked like the others.
        ex = design->AddExpense(Date::fromLocalFields(2026, 3, 11, 12), 0, QStringLiteral("Taxi"), nullptr,
                                Currency::fromCents(1234), Currency(), QStringLiteral("E-1"), true, false, nullptr,
                                false, QString(), true);
    }
    std::shared_ptr<Session> s1, s2, s3, ex;
};

}  // namespace

TEST_F(InvoiceV1Run, MakesTheInvoiceNotesItAdvancesTheNumberAndMarksDone) {
    // Kind 4 adds the day rows: 11 March is 2h and $32.34 ($20.00 of s3 and the $12.34 taxi), 10
    // March is 1h 30m and $60.00. The heading's $92.34 is the sum of the two.
    fill({4});
    // A single project after the empty slot, so MultiProjects is false and the invoice carries
    // Design's name and job.
    list->myProjects = {nullptr, design};
    open();
    EXPECT_FALSE(win->MultiProjects);
    const QString path = saveAs(QStringLiteral("inv.txt"));
    ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
    // Subtotal and blank rows: an empty paragraph and a bold line of the
    // list's own texts, a day's row dated by its day; values are never read as tags ("[rate]", "[>]");
    // an expense of no duration has no hours; "[who]" is no tag here.
    EXPECT_EQ(written(path),
              "#41 Design D-1 $92.34 $0 $92.34 0%\n"
              "\n3/11/26|2h|$32.34||||[who]\n"
              "3/11/26||$12.34|No Category||Taxi|[who]\n"
              "3/11/26|2h|$20.00|No Category|$10.00|{x}b and }|[who]\n"
              "\n||||||[who]\n"
              "\n3/10/26|1h 30m|$60.00||||[who]\n"
              "3/10/26|0m|$0|No Category||short [rate] note [>]|[who]\n"
              "3/10/26|1h 30m|$60.00|No Category|$40.00|Sketches \"one\"\nand two|[who]\n\nend");
    ASSERT_EQ(dialogs.saveRequests.size(), 1);
    EXPECT_EQ(dialogs.saveRequests[0].name, "Invoice #41.txt");
    EXPECT_EQ(dialogs.saveRequests[0].title, "Make Invoice");
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toLocalFile(), path);
    EXPECT_TRUE(design->Notes().startsWith("3/20/26 Invoice #41 ($92.34) made. Status: UNPAID\n"));
    // The number moves on in the field and in the preference together, so the next window opens
    // with 42 as well.
    EXPECT_EQ(win->Invoice->text(), "42");
    EXPECT_EQ(app->Prefs->InvoiceNumber, "42");
    // The folder is remembered, not the file saved in it.
    EXPECT_EQ(app->Prefs->FilePathInvoiceSave.nativePath(), out.path());
    for (const auto& s : {s1, s2, s3, ex})
        EXPECT_TRUE(s->Ticked()) << s->Comment().toStdString();
    EXPECT_FALSE(win.isNull()) << "all visible rows: the window stays";
}

TEST_F(InvoiceV1Run, NextInvoiceNumber) {
    fill();
    list->myProjects = {nullptr, design};
    int n = 0;
    for (const auto& [typed, next] : kInvoiceNumberCases) {
        SCOPED_TRACE(typed);
        open();
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        win->Invoice->setText(QString::fromUtf8(typed));
        saveAs(QStringLiteral("n%1.txt").arg(n++));
        ASSERT_TRUE(win->GenerateInvoice());
        EXPECT_EQ(win->Invoice->text(), QString::fromUtf8(next));
        EXPECT_EQ(app->Prefs->InvoiceNumber, QString::fromUtf8(next));
        delete win.data();
    }
}

TEST_F(InvoiceV1Run, NumbersNamesAndTaxes) {
    fill();
    list->myProjects = {nullptr, design};
    // No [>] and [<] here: the rows below run without detail, since a template lacking [<] is
    // refused when detail is asked for.
    TestFiles::writeFile(tpl, "[number]|[clientname]|[total]|[tax]|[tax2]|[totaltax]|[taxrate]|[taxrate2]|"
                              "[totalplustax]|[expenses]|[timefees]");
    app->Prefs->MsgInvoiceShowHowEdit = true;
    // Each tax is worked on the $92.34 and rounded to the cent by itself: 7.5 % is 6.9255, $6.93;
    // 5 % is 4.617, $4.62, and 3 % is 2.7702, $2.77. [totaltax] adds the rounded figures, $7.39. A
    // blank rate prints as a bare percent sign, a typed 0 as 0%.
    struct Row {
        const char* number;
        const char* company;
        const char* tax;
        const char* tax2;
        // suggested is the name offered in the save dialog, next the number left after the run,
        // text the whole invoice. The characters : and / become - in the name while the invoice
        // keeps them, and the company is cut to 25 characters: Acme- West-East and a ver. Without
        // any digits abc is followed by abc2, and an empty number by 2.
        QString suggested, next, text;
    } rows[] = {
        // "Company", in any case, is the field's grey hint: no company.
        {"41", "Company", "7.5%", "", "Invoice #41", "42",
         "41||$92.34|$6.93|$0|$6.93|7.5%|%|$99.27|$12.34|$80.00"},
        {"41.5", "company", "%5", "3", "Invoice #41.5", "41.6",
         "41.5||$92.34|$4.62|$2.77|$7.39|5%|3%|$99.73|$12.34|$80.00"},
        {"7abc", "Company", "", "", "Invoice #7abc", "8abc",
         "7abc||$92.34|$0|$0|$0|%|%|$92.34|$12.34|$80.00"},
        {"abc", "Acme: West/East and a very long name", "", "", "Invoice #abc Acme- West-East and a ver", "abc2",
         "abc|Acme: West/East and a very long name|$92.34|$0|$0|$0|%|%|$92.34|$12.34|$80.00"},
        // Past what a double holds to the unit: still exactly one more.
        {"12345678901234567890", "Company", "", "", "Invoice #12345678901234567890", "12345678901234567891",
         "12345678901234567890||$92.34|$0|$0|$0|%|%|$92.34|$12.34|$80.00"},
        {"99999999999999999999", "Company", "", "", "Invoice #99999999999999999999", "100000000000000000000",
         "99999999999999999999||$92.34|$0|$0|$0|%|%|$92.34|$12.34|$80.00"},
        {"", "[total]", "0", "0", "Invoice # [total]", "2", "|[total]|$92.34|$0|$0|$0|0%|0%|$92.34|$12.34|$80.00"},
    };
    int tips = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.number);
        open();
        win->Invoice->setText(QString::fromUtf8(r.number));
        win->ClientName->setText(QString::fromUtf8(r.company));
        win->TaxRate->setText(QString::fromUtf8(r.tax));
        win->TaxRate2->setText(QString::fromUtf8(r.tax2));
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        win->ShowDetail->setChecked(false);
        dialogs.saveRequests.clear();
        const QString path = saveAs(QStringLiteral("n.txt"));
        ASSERT_TRUE(win->GenerateInvoice());
        EXPECT_EQ(dialogs.saveRequests.last().name, r.suggested + ".txt");
        EXPECT_EQ(win->Invoice->text(), r.next);
        EXPECT_EQ(written(path), r.text) << written(path).toStdString();
        EXPECT_FALSE(win->TaxRate->text().contains('%')) << "the first % goes";
        // asked is emptied after each row, so the tips are added up here across the windows.
        tips += int(dialogs.asked.filter(QStringLiteral("TIP: Saving Your Company Name")).size());
        dialogs.asked.clear();
        delete win.data();
    }
    EXPECT_EQ(tips, 1) << "the tip comes once";

    // 8.25% of 100.06 is 8.25 (rounded once); a tax-included expense adds
    // to the total but not to what is taxed.
    for (const auto& s : {s1, s2, s3, ex})
        s->SetTicked(true);
    auto a = sessionAt(design, 2026, 3, 12, 9, 3600, QStringLiteral("a"));
    a->SetRate(Currency::fromCents(10006));
    auto taxed = design->AddExpense(Date::fromLocalFields(2026, 3, 12, 12), 0, QStringLiteral("Meal"), nullptr,
                                    Currency::fromUnits(10), Currency(), QStringLiteral("E-2"), true, false, nullptr,
                                    false, QString(), true);
    taxed->SetExpenseIncludesTax(true);
    fill();
    list->myProjects = {nullptr, design};
    // The four earlier records were ticked, and with showDone false they drop out, which leaves
    // the new session and the meal.
    open(QStringLiteral("Design"), false, false, /*showDone*/ false);
    win->TaxRate->setText(QStringLiteral("8.25"));
    win->TaxRate2->setText(QStringLiteral("1"));
    const QString path = saveAs(QStringLiteral("t.txt"));
    ASSERT_TRUE(win->GenerateInvoice());
    // The number is the 2 left by the last row. Time of $100.06 and the $10.00 meal make $110.06;
    // 8.25 % of the time is 8.25495, $8.25, and 1 % is 1.0006, $1.00, so $9.25 of tax brings it to
    // $119.31.
    EXPECT_EQ(written(path), "2||$110.06|$8.25|$1.00|$9.25|8.25%|1%|$119.31|$10.00|$100.06");
    // The note names what the invoice asks for, as "[totalplustax]" does.
    EXPECT_TRUE(design->Notes().startsWith("3/20/26 Invoice #2 ($119.31) made. Status: UNPAID\n"))
        << design->Notes().toStdString();
}

TEST_F(InvoiceV1Run, APlainTemplateNotInUtf8KeepsEveryTypedCharacter) {
    // A Mac Roman template ("für" with 0x9F): typed characters it lacks send
    // the invoice to UTF-8, marked, with the template's own text intact.
    fill();
    list->myProjects = {nullptr, design};
    // The hex escape ends at the r, which is no hex digit, so the byte is 0x9F alone. By itself
    // that byte is not valid UTF-8, which tells this template from a UTF-8 one.
    TestFiles::writeFile(tpl, "f\x9fr [clientname]|[city][>][<]");
    open();
    win->MarkBilled->setChecked(false);
    win->MakeNotes->setChecked(false);
    win->ShowDetail->setChecked(false);
    win->ClientName->setText(QStringLiteral("Łukasz Łódź 東京"));
    win->City->setText(QStringLiteral("Zoë 😀"));
    const QString path = saveAs(QStringLiteral("enc.txt"));
    ASSERT_TRUE(win->GenerateInvoice());
    const QByteArray bytes = TestFiles::readFile(path);
    // The three bytes are the UTF-8 byte order mark; they are skipped below before the text is
    // compared.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), QStringLiteral("für Łukasz Łódź 東京|Zoë 😀"));
}

// The invoice a client receives shows what the records hold, character for
// character: every text of the table in every placeholder that carries one,
// through every kind and encoding of template, read back by unrtf or as
// text. This window knows no "[due]", "[who]" or "[initials]": they stay as
// the template has them.
TEST_F(InvoiceV1, EveryPlaceholderReadsBackAsTheRecordsHoldIt) {
    using namespace InvoiceReadBack;
    app->Prefs->MoneySymbol = QStringLiteral("€");
    auto category = Category::make(QStringLiteral("c"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(category, true);
    for (const Text& t : Texts()) {
        // One session and one expense carry the text under test. Both are deleted after the forms,
        // so that the next text's invoices list its own two records and no others.
        const auto [session, expense] = TableRecords(design, category, t.text);
        fill();
        list->myProjects = {nullptr, design};
        for (const Form& form : Forms()) {
            SCOPED_TRACE(std::string(form.name) + ", " + t.name);
            const QString tmpl = out.filePath(QStringLiteral("table") + Extension(form));
            TestFiles::writeFile(tmpl, Template(form, InvoiceTags(), ItemTags()));
            app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
            win = new InvoiceGeneratorV1;
            win->Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
            win->Constructor(false, true, true, list.get(), design, nullptr);
            win->MarkBilled->setChecked(false);
            win->MakeNotes->setChecked(false);
            // Switched on so that the category and notes placeholders have something to print.
            win->IncludingCat->setChecked(true);
            win->IncludingNotes->setChecked(true);
            win->TaxRate->setText(QStringLiteral("7.5"));
            win->TaxRate2->setText(QString());
            for (QLineEdit* field : {win->Invoice, win->ClientName, win->ContactPerson, win->City, win->State,
                                     win->ZipCode})
                field->setText(t.text);
            win->Address->setPlainText(t.text);
            const QString path = saveAs(QStringLiteral("inv") + Extension(form));
            // A refusal is recorded and the loop moves on, so one bad combination of text and form
            // does not hide the others. The window is deleted first, because win is filled anew
            // each round.
            if (!win->GenerateInvoice()) {
                ADD_FAILURE() << "no invoice: " << dialogs.asked.join("|").toStdString();
                delete win.data();
                continue;
            }
            ExpectSegments(form, Read(form, path), TableValues(t.text, true));
            delete win.data();
        }
        session->Delete(false, nullptr, false, false);
        expense->Delete(false, nullptr, false, false);
    }
}

TEST_F(InvoiceV1Run, SelectedRowsBillEachOfTheirSessionsOnce) {
    // Day rows: 11 March (s3 2h $20.00, the $12.34 expense) and 10 March
    // (s1 1h 30m $60.00, s2 45 s $0).
    fill({4});
    list->myProjects = {nullptr, design};
    // Finds the row now showing the session, or -1 when there is none; day rows shift the numbers,
    // so none is written down.
    auto rowOf = [&](const std::shared_ptr<Session>& s) {
        for (int row = 0; row < list->ListCount(); ++row)
            if (list->RowSession(row) == s)
                return row;
        return -1;
    };
    // The day row above a session's line.
    auto dayOf = [&](const std::shared_ptr<Session>& s) {
        int row = rowOf(s);
        // Sessions stand below their day's row, so walking up to the nearest subtotal row finds
        // it; the walk stops at row 0.
        while (row > 0 && !list->IsRowASubtotal(row))
            --row;
        return row;
    };
    struct Row {
        const char* what;
        // Kept as a function so that the rows are looked up when the case runs, in the list as it
        // stands then.
        std::function<std::vector<int>()> rows;
        int64_t cents;
        int64_t seconds;
        std::vector<std::shared_ptr<Session>> done;
    };
    // First case: the 11 March row brings s3 and ex, $32.34 and 7200 s, and s1 adds $60.00 and
    // 5400 s, making 9234 cents and 12600 s; s2 was not picked and stays undone. Second case: s1
    // is picked twice, by its day and by itself, and counts once. The 45 seconds of s2 add nothing
    // to the time, as its line shows 0m.
    const Row rows[] = {
        {"a day row and a session under the other day", [&] { return std::vector<int>{dayOf(s3), rowOf(s1)}; }, 9234,
         12600, {s1, s3, ex}},
        {"a day row and a session under it", [&] { return std::vector<int>{dayOf(s1), rowOf(s1)}; }, 6000, 5400,
         {s1, s2}},
        {"both day rows", [&] { return std::vector<int>{dayOf(s1), dayOf(s3)}; }, 9234, 12600, {s1, s2, s3, ex}},
    };
    TestFiles::writeFile(tpl, "[total] [totaltime][>][<]");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The case before marked its sessions done; here they start open again.
        for (const auto& s : {s1, s2, s3, ex})
            s->SetTicked(false);
        open();
        list->clearSelection();
        // Rows are added to the selection one by one, as Select without Clear keeps those already
        // chosen; the old selection is therefore cleared first.
        for (const int row : r.rows())
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        win->ShowWhat->setCurrentIndex(1);
        win->MakeNotes->setChecked(false);
        EXPECT_EQ(win->GetTotalMoney(true, true, false), Currency::fromCents(r.cents));
        EXPECT_EQ(win->GetTotalTime(), r.seconds);
        const QString path = saveAs(QStringLiteral("sel.txt"));
        ASSERT_TRUE(win->GenerateInvoice());
        EXPECT_EQ(written(path).section("\\", 0, 0),
                  app->TimeFormatter->FormatMoney(Currency::fromCents(r.cents), true, true) + " " +
                      app->TimeFormatter->FormatTime(r.seconds, 6));
        for (const auto& s : {s1, s2, s3, ex}) {
            const bool billed = std::find(r.done.begin(), r.done.end(), s) != r.done.end();
            EXPECT_EQ(s->Ticked(), billed) << s->Comment().toStdString();
        }
        delete win.data();
    }
}

TEST_F(InvoiceV1Run, ACancelledSaveWritesNothingButKeepsTheChosenTemplate) {
    fill();
    list->myProjects = {nullptr, design};
    // An empty preference makes the run ask for a template before it asks where to save.
    app->Prefs->FilePathInvoiceTemplate = FolderItem();
    open();
    dialogs.answers = {UserDialogs::Answer::Ok};  // "Choose a template for your invoices..."
    dialogs.files << FolderItem(tpl);             // the template; the save dialog then gets nothing
    EXPECT_FALSE(win->GenerateInvoice());
    // The template is stored as soon as it is chosen, so it outlives the cancelled save; number,
    // notes and done marks wait for a written invoice.
    EXPECT_EQ(app->Prefs->FilePathInvoiceTemplate.nativePath(), tpl);
    EXPECT_EQ(win->Invoice->text(), "41");
    EXPECT_EQ(app->Prefs->InvoiceNumber, "41");
    EXPECT_TRUE(shell.openedUrls.isEmpty());
    EXPECT_TRUE(design->Notes().isEmpty());
    EXPECT_FALSE(s1->Ticked());
}

TEST_F(InvoiceV1Run, ProjectNamesAndJobsOfSeveralProjects) {
    fill();
    TestFiles::writeFile(tpl, "[projectname]|[job]|[projectnotes]");
    design->SetNotes(QStringLiteral("Design notes"));
    struct Row {
        const char* job1;
        const char* job2;
        const char* text;
    } rows[] = {{"", "J2", "Design, Build|J2|Design notes"}, {"J1", "", "Design, Build|J1, |Design notes"}};
    for (const Row& r : rows) {
        design->SetJobNumber(QString::fromUtf8(r.job1));
        build->SetJobNumber(QString::fromUtf8(r.job2));
        list->myProjects = {nullptr, design, build};
        list->ProjectsVisible = {design, build};
        // Opened without sessions, because the template has no item markers.
        open(QStringLiteral("Design"), false, false);
        win->MakeNotes->setChecked(false);
        win->MarkBilled->setChecked(false);
        const QString path = saveAs(QStringLiteral("p.txt"));
        ASSERT_TRUE(win->GenerateInvoice());
        EXPECT_EQ(written(path), r.text);
        delete win.data();
    }
}

TEST_F(InvoiceV1Run, SelectedRowsAreMarkedDoneAndTheWindowCloses) {
    fill();
    list->myProjects = {nullptr, design};
    open();
    list->SelectRow(0, true);
    win->ShowWhat->setCurrentIndex(1);
    TestFiles::writeFile(tpl, "[>][notes][<]");
    const QString path = saveAs(QStringLiteral("sel.txt"));
    // Fetched before the run, which marks the session done and may change what row 0 shows.
    const auto first = list->GetSession(0);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(win->GenerateInvoice());
    EXPECT_EQ(written(path), first->Comment());
    int ticked = 0;
    for (const auto& s : {s1, s2, s3, ex})
        ticked += s->Ticked() ? 1 : 0;
    EXPECT_EQ(ticked, 1);
    EXPECT_TRUE(first->Ticked());
    EXPECT_TRUE(deleted(win)) << "the window closes after marking the selection";
}

TEST_F(InvoiceV1Run, DetailPageAndItemMarkers) {
    fill();
    list->myProjects = {nullptr, design};
    // Without detail the text is cut at \page and a closing brace is put after it, which in RTF
    // ends the group the cut left open. With no \page just the part from [>] to [<] goes, which
    // leaves the two spaces between A and B. A lone [>] is left as it stands without detail, but
    // stops the run when detail is wanted.
    struct Row {
        const char* what;
        QByteArray tmpl;
        bool detail;
        bool ok;
        QString text;
    } rows[] = {
        {"no detail cuts at the page", "A [total]\\page [>][notes][<] B", false, true, "A $92.34}"},
        {"no detail without a page", "A [>][notes][<] B", false, true, "A  B"},
        {"a missing [<] without detail", "A [>][notes]", false, true, "A [>][notes]"},
        {"a missing [<] with detail", "A [>][notes]", true, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TestFiles::writeFile(tpl, r.tmpl);
        open(QStringLiteral("Design"), false, r.detail);
        win->MakeNotes->setChecked(false);
        win->MarkBilled->setChecked(false);
        dialogs.asked.clear();
        const QString path = saveAs(QStringLiteral("d.txt"));
        // d.txt may be there from an earlier row, and the refused one must be seen to write
        // nothing.
        QFile::remove(path);
        EXPECT_EQ(win->GenerateInvoice(), r.ok);
        if (r.ok) {
            EXPECT_EQ(written(path), r.text);
        } else {
            EXPECT_FALSE(QFile::exists(path));
            ASSERT_EQ(dialogs.asked.size(), 1);
            EXPECT_EQ(dialogs.asked[0], InvoiceTemplate::MissingMarkersMessageV1(app->VendorSite.Address));
            EXPECT_TRUE(dialogs.asked[0].endsWith("generate a report without session and expense detail."));
        }
        delete win.data();
    }
}

TEST_F(InvoiceV1Run, RtfValuesAreEscapedOnceAndNeverReadAsTags) {
    fill();
    list->myProjects = {nullptr, design};
    // The kind comes from the file's name, not from a folder above it.
    const QString folder = out.filePath(QStringLiteral("my.templates"));
    QDir().mkpath(folder);
    const QString rtf = folder + QStringLiteral("/inv.rtf");
    TestFiles::writeFile(rtf, "{\\rtf1 [clientname] [total]\\par\n[>][notes]|[rate][<]\\par\n}");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(rtf);
    open();
    // Shaped like a placeholder and holding braces: it has to be escaped for RTF and must not be
    // filled in a second time.
    win->ClientName->setText(QStringLiteral("[total] {x}b"));
    win->IncludingNotes->setChecked(true);
    win->MakeNotes->setChecked(false);
    win->MarkBilled->setChecked(false);
    const QString path = saveAs(QStringLiteral("inv.rtf"));
    ASSERT_TRUE(win->GenerateInvoice());
    const QString text = written(path);
    // A value is put in as a group of its own, with its braces escaped inside: {x} becomes \{x\}.
    // The [total] typed in the name stays, while the template's own becomes {$92.34}.
    EXPECT_TRUE(text.startsWith("{\\rtf1 {[total] \\{x\\}b} {$92.34}\\par\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("{\\{x\\}b and \\}}|{$10.00}\\\n")) << "typed braces stay as typed";
    // s2 has no rate, so nothing, not even an empty group, stands after the bar. The backslash
    // before the line end is a paragraph break in RTF.
    EXPECT_TRUE(text.contains("{short [rate] note [>]}|\\\n")) << text.toStdString();
    EXPECT_EQ(text.count("$40.00"), 1) << "each row keeps its own rate";
    const QString seen = ReadBack::Rtf(path);
    for (const char* shown : {"[total] {x}b $92.34\n", "{x}b and }|$10.00\n", "short [rate] note [>]|\n"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(shown))) << shown << " in " << seen.toStdString();

    // A template whose own name has no extension stops before any dialog.
    const QString bare = folder + QStringLiteral("/Invoice");
    TestFiles::writeFile(bare, "x");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(bare);
    dialogs.saveRequests.clear();
    EXPECT_FALSE(win->GenerateInvoice());
    EXPECT_TRUE(dialogs.saveRequests.isEmpty());
}

TEST_F(InvoiceV1Run, AnRtfdPackageIsCopiedWithANewTextAndReplacedWhole) {
    fill();
    list->myProjects = {nullptr, design};
    const QString pkg = templatesFolder() + QStringLiteral("/Logo.rtfd");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(pkg);
    open();
    win->MakeNotes->setChecked(false);
    win->MarkBilled->setChecked(false);
    const QString target = out.filePath(QStringLiteral("inv.rtfd"));
    // The target exists already with a file the template lacks, which shows whether the package is
    // replaced or merely written into.
    QDir().mkpath(target);
    TestFiles::writeFile(target + QStringLiteral("/old.txt"), "old");
    dialogs.files << FolderItem(target);
    ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/old.txt"))) << "the old package was replaced whole";
    EXPECT_EQ(TestFiles::readFile(target + QStringLiteral("/logo.png")), TestFiles::readFile(pkg + "/logo.png"));
    const QString text = written(target + QStringLiteral("/TXT.rtf"));
    EXPECT_TRUE(text.contains("$92.34")) << text.toStdString();
    EXPECT_FALSE(text.contains("[total]"));
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toLocalFile(), target) << "the package opens";
    // Hidden entries are listed too, so a temporary package with a leading dot would be seen.
    // tpl.txt is the fixture's template.
    QStringList left = QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, (QStringList{"inv.rtfd", "tpl.txt"})) << "no temporary package is left";
}

TEST_F(InvoiceV1Run, TheShippedTemplatesMatchTheirGoldenInvoices) {
    fill({4});
    list->myProjects = {nullptr, design};
    // Set before the windows open, as each fills its fields from the contact at that moment.
    design->Contact->NameOfCompany = QStringLiteral("Acme, Inc.");
    design->Contact->City = QStringLiteral("Zürich");
    // 7.5 % of $92.34 is $6.93, hence the $99.27 looked for in each invoice below.
    design->Contact->TaxRate = 7.5;
    const QString folder = templatesFolder();
    struct Row {
        const char* golden;
        QString tmpl;
        QString saveAs;
        QString written;  // the file compared, inside the saved one for a package
        bool detail;
    } rows[] = {
        {"standard-detail.rtf", folder + "/Standard.rtf", "a.rtf", "a.rtf", true},
        {"standard-nodetail.rtf", folder + "/Standard.rtf", "b.rtf", "b.rtf", false},
        {"plain-text.txt", folder + "/Plain Text.txt", "c.txt", "c.txt", true},
        {"logo-TXT.rtf", folder + "/Logo.rtfd", "d.rtfd", "d.rtfd/TXT.rtf", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.golden);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(r.tmpl);
        open(QStringLiteral("Design"), false, r.detail);
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        dialogs.files << FolderItem(out.filePath(r.saveAs));
        ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join("|").toStdString();
        const QByteArray got = TestFiles::readFile(out.filePath(r.written));
        const QString path = TestFiles::fixtures(QStringLiteral("invoice_v1/") + QString::fromLatin1(r.golden));
        // With this variable set the golden file is first written from the present run, so the
        // comparison after it holds by itself; what a reader sees is still checked against fixed
        // texts.
        if (qEnvironmentVariableIsSet("BELLWICK_WRITE_GOLDEN"))
            TestFiles::writeFile(path, got);
        EXPECT_EQ(got, TestFiles::readFile(path));
        // What the client's reader shows: the address, the total, and the
        // notes as typed where the invoice has details.
        const QString seen =
            r.tmpl.endsWith(".txt") ? ReadBack::Text(got, "UTF-8") : ReadBack::Rtf(out.filePath(r.written));
        for (const char* shown : {"Acme, Inc.\n", "Zürich", "$99.27"})
            EXPECT_TRUE(seen.contains(QString::fromUtf8(shown))) << shown << " in " << seen.toStdString();
        // The notes belong to the item lines, so each must be present with detail and absent
        // without.
        for (const char* note : {"{x}b and }", "short [rate] note [>]", "Sketches \"one\"\nand two"})
            EXPECT_EQ(seen.contains(QString::fromUtf8(note)), r.detail) << note << " in " << seen.toStdString();
        delete win.data();
    }
    EXPECT_EQ(TestFiles::readFile(out.filePath("d.rtfd/logo.png")), TestFiles::readFile(folder + "/Logo.rtfd/logo.png"))
        << "the picture member is copied byte for byte";
}

TEST_F(InvoiceV1Run, AFailedPackageWriteKeepsTheOldPackage) {
    fill();
    list->myProjects = {nullptr, design};
    const QString folder = templatesFolder();
    const QString target = out.filePath(QStringLiteral("inv.rtfd"));
    QDir().mkpath(target);
    TestFiles::writeFile(target + "/TXT.rtf", "the old invoice");
    TestFiles::writeFile(target + "/logo.png", "old picture");
    // A snapshot of the package as name=hex for each file, so that a changed byte, a missing file
    // or an added one makes the lists differ.
    auto contents = [&] {
        QStringList all;
        for (const QString& name : QDir(target).entryList(QDir::Files | QDir::Hidden))
            all << name + "=" + QString::fromLatin1(TestFiles::readFile(target + "/" + name).toHex());
        return all;
    };
    const QStringList before = contents();
    // Optional, so the limit can be put on by one row and lifted by its undo, and lasts just for
    // that run.
    std::optional<FileSizeLimit> limit;

    struct Row {
        const char* what;
        QString tmpl;
        // arrange brings the failure about and undo takes it away. undo runs right after the
        // invoice is tried, because the checks and the next row need files written normally.
        std::function<void()> arrange, undo;
        QString message;
    } rows[] = {
        {"a member of the copy fails", folder + "/Logo.rtfd",
         [] { SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::WriteData); },
         [] { SafeFileWriter::detail::FailAtStepForTests(SafeFileWriter::detail::Step::None); },
         "The invoice could not be saved with that filename to that location."},
        {"a full disk: the template's files fit, the invoice does not", folder + "/Logo.rtfd",
         [&] { limit.emplace(700); },
         [&] { limit.reset(); },
         "There was a disk related problem saving your invoice."},
        {"the old package cannot be moved", folder + "/Logo.rtfd",
         [&] {
             // Just the move of the old package out of its place is refused; other renames go
             // through, so the run gets as far as the exchange.
             InvoiceGeneratorV1::SetRenamerForTests([&](const QString& from, const QString& to) {
                 return from == target ? false : QDir().rename(from, to);
             });
         },
         [] { InvoiceGeneratorV1::SetRenamerForTests({}); },
         "Invoice already open.\n\nAnother app is using this invoice.  Please close the window showing the invoice "
         "in that app and try again."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(r.tmpl);
        open(QStringLiteral("Design"), false, true);
        win->MarkBilled->setChecked(false);
        dialogs.asked.clear();
        dialogs.files << FolderItem(target);
        r.arrange();
        EXPECT_FALSE(win->GenerateInvoice());
        r.undo();
        EXPECT_EQ(dialogs.asked, QStringList{r.message}) << dialogs.asked.join("/").toStdString();
        EXPECT_EQ(contents(), before) << "the old package is as it was";
        QStringList left = QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.sort();
        EXPECT_EQ(left, (QStringList{"inv.rtfd", "tpl.txt"})) << "nothing half made is left: " << left.join(",").toStdString();
        EXPECT_EQ(win->Invoice->text(), "41") << "no number is used up";
        delete win.data();
    }
}

// The window holds the report's project across the event loop: a merge (once
// or twice) meanwhile sends the invoice's name, its note and the typed billing
// contact to the project that took its place; a project deleted meanwhile
// gets no invoice, no note and no contact.
TEST_F(InvoiceV1Run, TheHeldProjectFollowsMergesAndAGoneOneGetsNothing) {
    struct Case {
        const char* what;
        int merges;
        bool deleted;
        const char* start;  // of the invoice; empty: none is written
    };
    const Case cases[] = {
        {"merged once", 1, false, "#41 Kept"},
        {"merged twice", 2, false, "#41 Kept"},
        {"deleted", 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto held = newProject(QStringLiteral("Held %1").arg(&c - cases));
        auto kept = newProject(QStringLiteral("Kept"));
        sessionAt(held, 2026, 3, 10, 9, 3600, QStringLiteral("work"));
        fill();
        list->myProjects = {nullptr, held};
        // Put back to 41, as a round that made an invoice moved it on.
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        open(held->Name());
        ASSERT_EQ(win->CurrentProject, held);
        ASSERT_FALSE(win->MultiProjects);
        win->MakeNotes->setChecked(true);
        win->MarkBilled->setChecked(false);
        QFocusEvent in(QEvent::FocusIn), outEvent(QEvent::FocusOut);
        // The focus events make Ann a typed text, which is what closing the window later saves to
        // the contact.
        QCoreApplication::sendEvent(win->ContactPerson, &in);
        win->ContactPerson->setText(QStringLiteral("Ann"));
        QCoreApplication::sendEvent(win->ContactPerson, &outEvent);

        // held goes into mid and mid into kept, so the window has to follow the chain to its end,
        // not one step.
        if (c.merges == 2) {
            auto mid = newProject(QStringLiteral("Mid %1").arg(&c - cases));
            app->ProjectKeeper->MergeProjects(mid, held);
            app->ProjectKeeper->MergeProjects(kept, mid);
        } else if (c.merges == 1) {
            app->ProjectKeeper->MergeProjects(kept, held);
        }
        if (c.deleted)
            app->ProjectKeeper->Delete(held);

        const QString path = saveAs(QStringLiteral("held-%1.txt").arg(&c - cases));
        const bool made = win->GenerateInvoice();
        // Closing is a step that saves the contact, so it comes before the checks and is done for
        // the deleted project too.
        win->close();
        if (!*c.start) {
            EXPECT_FALSE(made);
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_EQ(held->Notes(), QString()) << "no note in a deleted project";
            // A deleted project may have no contact at all, which counts as an empty name.
            EXPECT_EQ(held->Contact ? held->Contact->NameOfPerson : QString(), QString());
        } else {
            ASSERT_TRUE(made) << dialogs.asked.join("|").toStdString();
            // The first two words are the number and the project name, here #41 Kept; in the note,
            // which begins with the date, the second and third words are Invoice #41.
            EXPECT_EQ(written(path).section(QLatin1Char(' '), 0, 1).toStdString(), c.start);
            EXPECT_EQ(kept->Notes().section(QLatin1Char(' '), 1, 2), QStringLiteral("Invoice #41"));
            ASSERT_TRUE(kept->Contact);
            EXPECT_EQ(kept->Contact->NameOfPerson, QStringLiteral("Ann"));
            EXPECT_EQ(held->Notes(), QString()) << "nothing into the merged-away project";
        }
        delete win.data();
        // Gone before the next round makes a project of the same name.
        app->ProjectKeeper->Delete(kept);
    }
}

// A field nobody typed in gives back exactly the project's stored text, and
// a change made elsewhere while the window is open stands beside what the
// user typed.
TEST_F(InvoiceV1, ClosingKeepsUntouchedContactTextAndChangesMadeElsewhere) {
    // Characters a text field does not give back as they were: Qt's plain text turns a no-break
    // space into a space and a U+2028 into a line feed. The stored address survives only if an
    // untouched field is not written back from the widget.
    const QString address = QStringLiteral("Main St\u00A012\r\nSuite 5\u2028Floor\t2 \U0001F3E2");
    // Longer than the 32767 characters a QLineEdit holds by default, so text read back from the
    // field would be cut.
    const QString longCompany = QString(40000, QLatin1Char('x'));
    struct Case {
        const char* what;
        std::function<void(Contact&)> stored;
        QLineEdit* InvoiceGeneratorV1::*typedField;  // null: nothing typed
        const char* typed;
        // Run on the contact itself while the window is open; null where nothing changes
        // elsewhere.
        std::function<void(Contact&)> elsewhere;
        QString company, addr, city, state;
    };
    // In the last case the record holds Portland and OR when the window opens. The user types
    // Eugene, State becomes Oregon elsewhere, and closing must give Eugene and Oregon: the typed
    // field is written, the other one is not put back to OR.
    const std::vector<Case> cases = {
        {"untouched: line ends, no-break spaces, an emoji, 40,000 characters",
         [&](Contact& c) { c.Address = address, c.NameOfCompany = longCompany; }, nullptr, "", nullptr, longCompany,
         address, QString(), QString()},
        {"untouched field changed elsewhere keeps the change", [](Contact& c) { c.City = QStringLiteral("Portland"); },
         nullptr, "", [](Contact& c) { c.City = QStringLiteral("Salem"); }, QString(), QString(),
         QStringLiteral("Salem"), QString()},
        {"typed in one field, another changed elsewhere: both stand",
         [](Contact& c) { c.City = QStringLiteral("Portland"), c.State = QStringLiteral("OR"); },
         &InvoiceGeneratorV1::City, "Eugene", [](Contact& c) { c.State = QStringLiteral("Oregon"); }, QString(),
         QString(), QStringLiteral("Eugene"), QStringLiteral("Oregon")},
    };
    fill();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new contact each round, so that no text of the case before is left in the fields.
        design->Contact = std::make_shared<Contact>();
        c.stored(*design->Contact);
        open();
        if (c.typedField) {
            QLineEdit* field = win->*c.typedField;
            QFocusEvent in(QEvent::FocusIn), outEvent(QEvent::FocusOut);
            QCoreApplication::sendEvent(field, &in);
            field->setText(QString::fromLatin1(c.typed));
            QCoreApplication::sendEvent(field, &outEvent);
        }
        if (c.elsewhere)
            c.elsewhere(*design->Contact);
        win->close();
        const Contact& now = *design->Contact;
        EXPECT_EQ(now.NameOfCompany.size(), c.company.size());
        EXPECT_EQ(now.NameOfCompany, c.company);
        EXPECT_EQ(now.Address, c.addr);
        EXPECT_EQ(now.City, c.city);
        EXPECT_EQ(now.State, c.state);
        delete win.data();
    }
}

// With nothing on the desktop to open a file, the saved invoice and the
// template to edit are still named to the user, with their paths to copy.
TEST_F(InvoiceV1Run, NoProgramToOpenTheInvoiceOrTemplateTellsWhereTheFileIs) {
    fill();
    list->myProjects = {nullptr, design};
    open();
    // The shell now refuses to open anything, which concerns the step after writing: the run still
    // returns true.
    shell.urlSucceeds = false;
    const QString invoice = saveAs(QStringLiteral("refused.txt"));
    struct Row {
        const char* what;
        std::function<bool()> run;
        QString path;
    };
    const Row rows[] = {
        {"the saved invoice", [&] { return win->GenerateInvoice(); }, invoice},
        {"Edit Template",
         [&] {
             dialogs.answers = {UserDialogs::Answer::Ok};
             win->BevelButton1_Action();
             return true;
         },
         tpl},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        dialogs.dialogs.clear();
        EXPECT_TRUE(row.run());
        ASSERT_EQ(dialogs.dialogs.size(), 1) << "one answer, not silence";
        const UserDialogs::MessageDialog& told = dialogs.dialogs.first();
        EXPECT_EQ(told.message, QStringLiteral("No program could be opened for the file."));
        EXPECT_TRUE(told.explanation.contains(row.path)) << told.explanation.toStdString();
        EXPECT_TRUE(told.selectableText);
    }
    EXPECT_TRUE(QFileInfo::exists(invoice)) << "the invoice was written all the same";
}

namespace {

// The invoice of the list's sessions (details, no subtotals) in that
// duration style and with that first tax rate, made from this template.
class InvoiceV1Lines : public InvoiceV1 {
protected:
    // Writes the template, reloads the list and runs one invoice in a new window, the one of the
    // call before being deleted first. A refused run is recorded as a failure and gives an empty
    // string, so the caller's comparison fails too.
    QString make(const QByteArray& templ, int format, const QString& taxRate = QString()) {
        TestFiles::writeFile(tpl, templ);
        fill();
        list->myProjects = {nullptr, design};
        delete win.data();
        open();
        win->pmFormat->setCurrentIndex(format);
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        win->ShowDetail->setChecked(true);
        win->TaxRate->setText(taxRate);
        win->TaxRate2->setText(QString());
        const QString path = saveAs(QStringLiteral("lines.txt"));
        if (!win->GenerateInvoice()) {
            ADD_FAILURE() << dialogs.asked.join('|').toStdString();
            return QString();
        }
        return written(path);
    }
};

}  // namespace

// R34-I12: rounded up to 15 minutes, six timed sessions of 10 minutes at
// $60 an hour are six lines of 15 minutes and $15.00; the invoice's total
// time and money are those of its lines (1h 30m and $90.00), in every
// duration style.
TEST_F(InvoiceV1Lines, TotalsAreTheSumsOfTheirLines) {
    // Each 10 minutes is rounded up to 15 and billed as $15.00. Six such lines make 1h 30m and
    // $90.00; rounding the sum instead would leave 60 minutes and $60.00.
    app->Prefs->Rounding = QStringLiteral("up");
    app->Prefs->RoundIncr = 15;
    app->Prefs->RoundIncrMinimum = 0;
    for (int day = 2; day < 8; ++day) {
        auto s = sessionAt(design, 2026, 3, day, 9, 600, QStringLiteral("call"));
        s->SetDoNotRound(false);
        s->SetRate(Currency::fromUnits(60));
    }
    struct Style {
        int format;
        const char* total;
        const char* line;
    };
    // The same 90 and 15 minutes in each style: hours and minutes with their letters, a clock form
    // padded to seven places, and decimal hours, where six times 0.25 is 1.5.
    const Style styles[] = {
        {0, "1h 30m", "15m"},
        {1, "   1:30", "   0:15"},
        {2, "1.5", "0.25"},
    };
    for (const Style& s : styles) {
        SCOPED_TRACE(s.format);
        const QString text = make("Time [totaltime]|[total]\n[>][hours],[amount]\n[<]end", s.format);
        const QString line = QString::fromUtf8(s.line) + ",$15.00\n";
        EXPECT_EQ(text, "Time " + QString::fromUtf8(s.total) + "|$90.00\n" + line.repeated(6) + "end")
            << text.toStdString();
    }
}

// R34-I19: three sessions of 20 minutes at $10 an hour are lines of $3.33;
// the total is the $9.99 the lines add up to, and a tax of 10% on it is
// $1.00 (0.999 rounded to the cent).
TEST_F(InvoiceV1Lines, TheTotalAndItsTaxAreThoseOfTheLinesCents) {
    // A third of an hour at $10 is 3.3333, $3.33 on the line. Adding before rounding would give
    // $10.00, a figure the lines do not add up to.
    for (int day = 2; day < 5; ++day)
        sessionAt(design, 2026, 3, day, 9, 1200, QStringLiteral("call"))->SetRate(Currency::fromUnits(10));
    const QString text = make("Sum [total]|[tax]|[totalplustax]\n[>][amount]\n[<]end", 0, QStringLiteral("10"));
    EXPECT_EQ(text, "Sum $9.99|$1.00|$10.99\n$3.33\n$3.33\n$3.33\nend") << text.toStdString();
}

// R34-I18: a session from 23:30 for an hour ends at 00:30 the next day; its
// line keeps its own start day, and the invoice's period is that day.
TEST_F(InvoiceV1Lines, ASessionPastMidnightKeepsItsDayAndEndTime) {
    // Start plus 3600 seconds falls on 11 March at 12:30 AM, yet [todate] must go by the day the
    // session starts and read 3/10/26.
    auto s = design->AddSession(wallClockDate(QDate(2026, 3, 10), QTime(23, 30)), 3600, QStringLiteral("late"), nullptr,
                                Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true, false);
    s->SetRate(Currency::fromUnits(60));
    const QString text = make("[fromdate]-[todate]\n[>][date] [starttime]-[endtime] [hours] [amount]\n[<]end", 0);
    EXPECT_EQ(text, QStringLiteral("3/10/26-3/10/26\n3/10/26 11:30 PM-12:30 AM 1h $60.00\nend"))
        << text.toStdString();
}
