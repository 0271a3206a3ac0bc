// What a client reads on an invoice, from both invoice windows over a session
// list as the main window (or the report) shows it: every figure worked out
// by hand to the cent (category, hand-set, member and zero rates, rounded
// sessions, half cents, two taxes, expenses with and without their tax, a
// discount), in other locales, the texts exactly as the records hold them
// and the dates around midnight and the daylight-saving nights. Each
// invoice is read back by unrtf.
#include "tests/reports/invoice/InvoiceReadBack.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/ShellGuard.h"
#include "tests/support/TestFiles.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/client/Contact.h"
#include "model/session/Expense.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/Preferences_o.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>
#include <map>

namespace {

// "Make an Invoice" (the main window's) and "Quick Invoice Generator" (the
// report window's).
enum class Window { Main, Report };
const char* nameOf(Window w) { return w == Window::Main ? "Make an Invoice" : "Quick Invoice Generator"; }

using Segs = std::map<QString, QStringList>;

// Project "Harbour Works" (job HW-1), Design work at 80.00 an hour, money in
// euros, invoiced on 3/10/26 at noon.
class InvoiceFigures : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        harbour = newProject(QStringLiteral("Harbour Works"));
        harbour->SetJobNumber(QStringLiteral("HW-1"));
        design = newCategory(QStringLiteral("Design"), Currency::fromUnits(80));
        app->Prefs->MoneySymbol = QStringLiteral("€");
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        app->Prefs->Rounding = QStringLiteral("none");
        now = Date::fromLocalFields(2026, 3, 10, 12);
    }
    void TearDown() override {
        closeWindows();
        SessionListFixture::TearDown();
    }
    void closeWindows() {
        delete main.data();
        delete older.data();
    }
    // The next row starts without windows or sessions.
    void clearRow() {
        closeWindows();
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            s->Delete(false, nullptr, false, false);
    }

    std::shared_ptr<Session> session(int day, int hour, int64_t seconds, int64_t rateCents = -1,
                                     const QString& notes = QStringLiteral("work"),
                                     const std::shared_ptr<Project>& p = nullptr) {
        auto s = sessionAt(p ? p : harbour, 2026, 3, day, hour, seconds, notes, design);
        if (rateCents >= 0)
            s->SetRate(Currency::fromCents(rateCents));
        return s;
    }
    std::shared_ptr<Session> expense(int day, int64_t cents, bool taxIncluded,
                                     const QString& notes = QStringLiteral("spent")) {
        auto e = harbour->AddExpense(Date::fromLocalFields(2026, 3, day, 12), 0, notes, nullptr,
                                     Currency::fromCents(cents), Currency(), QString(), true, false, nullptr, false,
                                     QString(), true);
        e->SetExpenseIncludesTax(taxIncluded);
        return e;
    }
    // The list as the main window shows it: session lines, or subtotals of
    // these kinds (with or without their sessions).
    void fill(bool details = true, std::vector<int64_t> kinds = {},
              QList<std::shared_ptr<Project>> projects = {}) {
        if (projects.isEmpty())
            projects = {harbour};
        view().SetProjects(ViewData::ProjectList(projects.begin(), projects.end()), false, false);
        view().SetShowDetails(details);
        view().ShowSubtotals = !kinds.empty();
        view().ReportSubtotals = std::move(kinds);
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        list->myProjects = {nullptr};
        for (const auto& p : projects)
            list->myProjects.push_back(p);
    }

    // A user's typing: into the field, the text, out of it.
    static void type(QWidget* field, const QString& text) {
        QFocusEvent in(QEvent::FocusIn), outOf(QEvent::FocusOut);
        QApplication::sendEvent(field, &in);
        if (auto* line = qobject_cast<QLineEdit*>(field))
            line->setText(text);
        else if (auto* area = qobject_cast<QPlainTextEdit*>(field))
            area->setPlainText(text);
        QApplication::sendEvent(field, &outOf);
    }

    // Opens the window over the list, without notes or done marks.
    InvoiceWindow& open(Window w, bool showDetail = true) {
        if (w == Window::Main) {
            main = new InvoiceGenerator;
            main->Now = [this] { return now; };
            main->Constructor(list.get(), nullptr);
            main->MakeNotes->setChecked(false);
            main->MarkBilled->setChecked(false);
            return *main;
        }
        older = new InvoiceGeneratorV1;
        older->Now = [this] { return now; };
        older->Constructor(false, showDetail, true, list.get(), harbour, nullptr);
        older->MakeNotes->setChecked(false);
        older->MarkBilled->setChecked(false);
        return *older;
    }
    InvoiceWindow& window(Window w) {
        return w == Window::Main ? static_cast<InvoiceWindow&>(*main) : static_cast<InvoiceWindow&>(*older);
    }
    bool generate(Window w) { return w == Window::Main ? main->GenerateInvoice() : older->GenerateInvoice(); }
    QString totalLabel(Window w) { return w == Window::Main ? main->Total->text() : older->Total->text(); }

    // Makes the invoice from the template text in the form; the file, or an
    // empty text when none was written.
    QString make(Window w, const InvoiceReadBack::Form& form, const QByteArray& templateBytes) {
        const QString tmpl = out.filePath(QStringLiteral("t%1").arg(++made) + InvoiceReadBack::Extension(form));
        TestFiles::writeFile(tmpl, templateBytes);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
        const QString path = out.filePath(QStringLiteral("inv%1").arg(made) + InvoiceReadBack::Extension(form));
        dialogs.files = {FolderItem(path)};
        if (!generate(w))
            return QString();
        return path;
    }
    // The invoice of the template holding every placeholder, cut into its
    // segments; empty when nothing was written.
    Segs segments(Window w, const InvoiceReadBack::Form& form = rtf()) {
        using namespace InvoiceReadBack;
        const QString path = make(w, form, Template(form, InvoiceTags(), ItemTags()));
        if (path.isEmpty())
            return {};
        return Segments(Read(form, path));
    }
    static InvoiceReadBack::Form rtf() { return {"RTF in Windows-1252", true, "WINDOWS-1252", false}; }
    static InvoiceReadBack::Form plain() { return {"plain text in UTF-8", false, "UTF-8", false}; }

    // Checks these tags' segments (each line's, in order) against the values
    // as the client should read them.
    static void expectTags(const Segs& got, const std::vector<std::pair<QString, QStringList>>& expected,
                           const InvoiceReadBack::Form& form = rtf()) {
        for (const auto& [tag, values] : expected) {
            const auto it = got.find(tag);
            QStringList want;
            for (const QString& v : values)
                want << InvoiceReadBack::Expected(form, v);
            EXPECT_EQ((it == got.end() ? QStringList() : it->second).join(QStringLiteral(" | ")).toStdString(),
                      want.join(QStringLiteral(" | ")).toStdString())
                << "[" << tag.toStdString() << "]";
        }
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    int made = 0;
    Date now;
    std::shared_ptr<Project> harbour;
    std::shared_ptr<Category> design;
    QPointer<InvoiceGenerator> main;
    QPointer<InvoiceGeneratorV1> older;
};

bool haveUnrtf() { return !QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty(); }

}  // namespace

// Every money placeholder and every line's amount, rate and hours, worked
// out by hand, in both windows; the window's Total is the invoice's
// [total]. Lines come newest first, as the list shows them.
TEST_F(InvoiceFigures, EveryFigureToTheCent) {
    if (!haveUnrtf())
        GTEST_SKIP() << "unrtf is needed";
    struct Row {
        const char* id;
        std::function<void(InvoiceFigures&)> records;
        const char *tax, *tax2;
        std::vector<std::pair<QString, QStringList>> expected;
    };
    const Row rows[] = {
        // sub-24 M1, sub-34 M1: A 1h 30m at Design's 80.00 = 120.00; B 40m at
        // a hand-set 95.50 = 63.6667 → 63.67; C 2h at 0; an expense of 12.34
        // and one of 50.00 with its tax in it. Taxable 183.67 + 12.34 =
        // 196.01: 7.5 % = 14.70075 → 14.70, 19 % = 37.2419 → 37.24.
        {"M1 mixed rates, two taxes and an expense with its tax",
         [](InvoiceFigures& f) {
             f.session(2, 9, 5400);
             f.session(3, 9, 2400, 9550);
             f.session(4, 9, 7200, 0);
             f.expense(5, 1234, false);
             f.expense(6, 5000, true);
         },
         "7.5", "19",
         {{"amount", {"€50.00", "€12.34", "€0", "€63.67", "€120.00"}},
          {"rate", {"", "", "", "€95.50", "€80.00"}},
          {"hours", {"", "", "2h", "40m", "1h 30m"}},
          {"timefees", {"€183.67"}}, {"expenses", {"€62.34"}}, {"total", {"€246.01"}},
          {"tax", {"€14.70"}}, {"tax2", {"€37.24"}}, {"totaltax", {"€51.94"}},
          {"totalplustax", {"€297.95"}}, {"taxrate", {"7.5%"}}, {"taxrate2", {"19%"}},
          {"totaltime", {"4h 10m"}}}},
        // sub-24 M2, sub-34 M2: each 20 minutes at 100.00 is 33.33; the
        // total is their sum.
        {"M2 the total is the sum of its lines",
         [](InvoiceFigures& f) {
             for (int day : {2, 3, 4})
                 f.session(day, 9, 1200, 10000);
         },
         "0", "0",
         {{"amount", {"€33.33", "€33.33", "€33.33"}}, {"timefees", {"€99.99"}}, {"total", {"€99.99"}},
          {"tax", {"€0"}}, {"totalplustax", {"€99.99"}}, {"totaltime", {"1h"}}}},
        // sub-24 M3, sub-34 M3: 5 % of 20.10 = 1.005 → 1.01; 7 % = 1.407 →
        // 1.41.
        {"M3 half a cent of 1.005 rounds up",
         [](InvoiceFigures& f) { f.expense(5, 2010, false); }, "5", "7",
         {{"tax", {"€1.01"}}, {"tax2", {"€1.41"}}, {"totaltax", {"€2.42"}}, {"totalplustax", {"€22.52"}}}},
        // 7.5 % of 0.10 = 0.0075 → 0.01; 5 % = 0.005 → 0.01.
        {"M3 under a cent", [](InvoiceFigures& f) { f.expense(5, 10, false); }, "7.5", "5",
         {{"tax", {"€0.01"}}, {"tax2", {"€0.01"}}, {"totalplustax", {"€0.12"}}}},
        // 7 % of 0.50 = 0.035 → 0.04; 3 % = 0.015 → 0.02.
        {"M3 halves of floats that fall short", [](InvoiceFigures& f) { f.expense(5, 50, false); }, "7", "3",
         {{"tax", {"€0.04"}}, {"tax2", {"€0.02"}}, {"totaltax", {"€0.06"}}, {"totalplustax", {"€0.56"}}}},
        // sub-24 M4, sub-34 M4: rounded up to 15 minutes, 7 minutes bill as
        // 15 at 80.00 = 20.00.
        {"M4 rounded sessions",
         [](InvoiceFigures& f) {
             f.app->Prefs->Rounding = QStringLiteral("up");
             f.app->Prefs->RoundIncr = 15;
             for (int day : {2, 3})
                 f.session(day, 9, 420)->SetDoNotRound(false);
         },
         "0", "0",
         {{"hours", {"15m", "15m"}}, {"amount", {"€20.00", "€20.00"}}, {"totaltime", {"30m"}},
          {"timefees", {"€40.00"}}, {"total", {"€40.00"}}}},
        // sub-24 M5: Dana Lee's own rate in the project, 60.00, over
        // Design's 80.00.
        {"M5 a member's own rate",
         [](InvoiceFigures& f) {
             auto dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
             dana->Email = QStringLiteral("dana@example.com");
             f.harbour->SetEmployeeRateByEmail(dana->Email, Currency::fromUnits(60), false);
             f.sessionAt(f.harbour, 2026, 3, 2, 9, 3600, QStringLiteral("work"), f.design, dana);
         },
         "0", "0",
         {{"rate", {"€60.00"}}, {"amount", {"€60.00"}}, {"total", {"€60.00"}}}},
        // sub-24 M6: a discount of 20.00 off 100.00; 10 % of 80.00.
        {"M6 a discount as an expense below zero",
         [](InvoiceFigures& f) {
             f.session(2, 9, 3600, 10000);
             f.expense(3, -2000, false);
         },
         "10", "0",
         {{"amount", {"€-20.00", "€100.00"}}, {"expenses", {"€-20.00"}}, {"timefees", {"€100.00"}},
          {"total", {"€80.00"}}, {"tax", {"€8.00"}}, {"totalplustax", {"€88.00"}}}},
        // sub-24 M10: the percent sign is the field's, not the rate's.
        {"M10 a rate typed with its percent sign", [](InvoiceFigures& f) { f.expense(5, 1000, false); }, "7.5%", "",
         {{"tax", {"€0.75"}}, {"taxrate", {"7.5%"}}, {"totalplustax", {"€10.75"}}}},
    };
    for (const Window w : {Window::Main, Window::Report}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(nameOf(w)) + ": " + row.id);
            app->Prefs->Rounding = QStringLiteral("none");
            row.records(*this);
            fill();
            InvoiceWindow& win = open(w);
            type(win.TaxRate, QString::fromUtf8(row.tax));
            type(win.TaxRate2, QString::fromUtf8(row.tax2));
            const Segs got = segments(w);
            ASSERT_FALSE(got.empty()) << dialogs.asked.join("|").toStdString();
            expectTags(got, row.expected);
            const auto total = got.find(QStringLiteral("total"));
            ASSERT_NE(total, got.end());
            EXPECT_EQ(InvoiceReadBack::Expected(rtf(), totalLabel(w)), total->second.value(0))
                << "the window's Total is the invoice's";
            if (QString::fromUtf8(row.tax).contains(QLatin1Char('%')))
                EXPECT_EQ(window(w).TaxRate->text(), "7.5") << "the field shows the rate without its sign";
            clearRow();
        }
    }
}

// Money and rates in the user's own forms: German marks, Indian English
// dates. The rate a window keeps is the one it billed, shown again in the
// locale's form.
TEST_F(InvoiceFigures, LocalesWriteAndReadTheirOwnForms) {
    if (!haveUnrtf())
        GTEST_SKIP() << "unrtf is needed";
    struct Row {
        const char* id;
        const char* locale;
        const char* symbol;
        std::function<void(InvoiceFigures&)> records;
        const char* tax;
        std::vector<std::pair<QString, QStringList>> expected;
        double rateKept;  // in the project's contact after the close
        const char* shownAgain;
    };
    const Row rows[] = {
        // sub-24 M7, sub-34 M6: 7.5 % of 1,234.50 = 92.5875 → 92.59.
        {"M7 German marks", "de_DE", "€", [](InvoiceFigures& f) { f.session(2, 9, 3600, 123450); }, "7,5",
         {{"amount", {"€1.234,50"}}, {"total", {"€1.234,50"}}, {"tax", {"€92,59"}}, {"taxrate", {"7,5%"}},
          {"totalplustax", {"€1.327,09"}}},
         7.5, "7,5"},
        // sub-24 M9: amounts under a lakh group alike in every Indian form.
        {"M9 Indian English", "en_IN", "₹", [](InvoiceFigures& f) { f.session(2, 9, 36000, 100000); }, "18",
         {{"amount", {"₹10,000.00"}}, {"total", {"₹10,000.00"}}, {"tax", {"₹1,800.00"}}, {"taxrate", {"18%"}},
          {"totalplustax", {"₹11,800.00"}}, {"today", {"10/03/26"}}, {"date", {"02/03/26"}}},
         18, "18"},
    };
    for (const Window w : {Window::Main, Window::Report}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(nameOf(w)) + ": " + row.id);
            const ScopedLocale locale(QString::fromLatin1(row.locale));
            app->Prefs->MoneySymbol = QString::fromUtf8(row.symbol);
            row.records(*this);
            fill();
            InvoiceWindow& win = open(w);
            type(win.TaxRate, QString::fromUtf8(row.tax));
            type(win.TaxRate2, QStringLiteral("0"));
            const Segs got = segments(w);
            ASSERT_FALSE(got.empty()) << dialogs.asked.join("|").toStdString();
            expectTags(got, row.expected);
            win.close();
            EXPECT_DOUBLE_EQ(harbour->Contact->TaxRate, row.rateKept);
            closeWindows();
            InvoiceWindow& again = open(w);
            EXPECT_EQ(again.TaxRate->text().toStdString(), row.shownAgain) << "the rate kept, in the locale's form";
            harbour->Contact->TaxRate = -1;
            clearRow();
        }
    }
}

// sub-24 M8, sub-34 M7: a rate typed in the form of another locale, where
// its point or comma is the locale's grouping mark ("7.125" in German, "7,125"
// in English), is the rate meant or refused; never a thousand times it nor
// nothing. A refused rate makes no invoice and hands out no number.
TEST_F(InvoiceFigures, ARateInTheOtherLocalesFormIsNeverBilledAsAnotherRate) {
    if (!haveUnrtf())
        GTEST_SKIP() << "unrtf is needed";
    struct Row {
        const char* locale;
        const char* typed;
        const char* meant;  // the tax on 100.00 at the rate as meant
    };
    const Row rows[] = {
        {"de_DE", "7.5", "€7,50"},     {"de_DE", "1.5", "€1,50"},     {"de_DE", "0.075", "€0,08"},
        {"de_DE", "7.125", "€7,13"},   {"de_DE", "19.000", "€19,00"}, {"en_US", "7,125", "€7.13"},
        {"en_US", "0,075", "€0.08"},   {"fr_FR", "7.125", "€7,13"},
    };
    for (const Window w : {Window::Main, Window::Report}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(nameOf(w)) + ": " + row.locale + " " + row.typed);
            const ScopedLocale locale(QString::fromLatin1(row.locale));
            app->Prefs->InvoiceNumber = QStringLiteral("41");
            expense(5, 10000, false);
            fill();
            InvoiceWindow& win = open(w);
            type(win.TaxRate, QString::fromLatin1(row.typed));
            type(win.TaxRate2, QStringLiteral("0"));
            dialogs.asked.clear();
            const Segs got = segments(w);
            if (got.empty()) {
                EXPECT_EQ(dialogs.asked.size(), 1) << "refused with a message";
                EXPECT_EQ(app->Prefs->InvoiceNumber, "41") << "no number handed out";
            } else {
                expectTags(got, {{"tax", {QString::fromUtf8(row.meant)}}});
            }
            clearRow();
        }
    }
}

// The texts the records and fields hold reach the client as they are: markup,
// formula signs, line ends of every kind, a tab, a text of 20,000
// characters ending beyond the BMP, braces, and texts that read like
// placeholders (which stay text: a company is never printed as the total).
TEST_F(InvoiceFigures, TextsReachTheClientAsTheRecordsHoldThem) {
    if (!haveUnrtf())
        GTEST_SKIP() << "unrtf is needed";
    const QString long20k = QString(19998, QLatin1Char('x')) + QStringLiteral("😀");
    struct Row {
        const char* id;
        QString company, city, contact, projectName, notes;
        bool plainText;
    };
    const Row rows[] = {
        // sub-24 T1, sub-34 T2.
        {"T1 markup, formula signs, a lone CR", QStringLiteral("A & B <b>Ltd</b>"), QStringLiteral("=SUM(A1)"),
         QStringLiteral("+1 @x -5"), QStringLiteral("Harbour Works"), QStringLiteral("one\rtwo"), false},
        {"T1 a line separator and a tab", QStringLiteral("Ltd"), QStringLiteral("Bonn"), QStringLiteral("Ann"),
         QStringLiteral("Harbour Works"), QString::fromUtf16(u"one\u2028two\tthree"), false},
        // sub-24 T4, sub-34 T4: one item line, its notes broken inside it.
        {"T4 notes of two lines", QStringLiteral("Ltd"), QStringLiteral("Bonn"), QStringLiteral("Ann"),
         QStringLiteral("Harbour Works"), QStringLiteral("line one\nline two"), false},
        // Added in a later round: a line break as word processors paste it
        // (a vertical tab) is a line break, never two words run together.
        {"T1 a pasted line break", QStringLiteral("Ltd"), QStringLiteral("Bonn"), QStringLiteral("Ann"),
         QStringLiteral("Harbour Works"), QString::fromUtf16(u"one\u000Btwo"), false},
        {"T1 20,000 characters", QStringLiteral("Ltd"), QStringLiteral("Bonn"), QStringLiteral("Ann"),
         QStringLiteral("Harbour Works"), long20k, false},
        // sub-24 T2, sub-34 T3.
        {"T2 texts that read like placeholders", QStringLiteral("[total] Ltd"), QStringLiteral("[>] and [<]"),
         QStringLiteral("[number]"), QStringLiteral("[date] works"), QStringLiteral("see [rate] and [amount]"), false},
        // sub-24 T3, sub-34 T2.
        {"T3 braces", QStringLiteral("Acme}"), QStringLiteral("{Bonn"), QStringLiteral("\\Ann"),
         QStringLiteral("Harbour {Works}"), QStringLiteral("{x}"), false},
        // sub-24 T5: a plain template takes the texts unescaped.
        {"T5 plain text", QStringLiteral("José"), QStringLiteral("Zürich"), QStringLiteral("Ann"),
         QStringLiteral("Harbour Works"), QStringLiteral("Müller"), true},
    };
    for (const Window w : {Window::Main, Window::Report}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(nameOf(w)) + ": " + row.id);
            harbour->SetName(row.projectName);
            app->Prefs->InvoiceNumber = QStringLiteral("41");
            session(2, 9, 3600, -1, row.notes);
            fill();
            InvoiceWindow& win = open(w);
            type(win.ClientName, row.company);
            type(win.City, row.city);
            type(win.ContactPerson, row.contact);
            const auto form = row.plainText ? plain() : rtf();
            Segs got = segments(w, form);
            ASSERT_FALSE(got.empty()) << dialogs.asked.join("|").toStdString();
            // A tab reads back from unrtf as no-break spaces to its next stop.
            if (!row.plainText)
                for (QString& v : got[QStringLiteral("notes")])
                    v.replace(QRegularExpression(QStringLiteral("\u00A0+")), QStringLiteral("\t"));
            expectTags(got,
                       {{"clientname", {row.company}},
                        {"city", {row.city}},
                        {"contactperson", {row.contact}},
                        {"projectname", {row.projectName}},
                        {"notes", {row.notes}},
                        {"number", {"41"}},
                        {"amount", {"€80.00"}},
                        {"total", {"€80.00"}}},
                       form);
            clearRow();
        }
    }
}

// sub-34 T1, and the same in the main window's: the grey texts that stand
// in empty address fields ("Company", "State/Province/Region") are no
// address; the invoice leaves those lines empty and the suggested file name
// has no company in it.
TEST_F(InvoiceFigures, TheGreyTextsOfEmptyFieldsAreNoAddress) {
    if (!haveUnrtf())
        GTEST_SKIP() << "unrtf is needed";
    harbour->Contact->NameOfPerson = QStringLiteral("Ann Bauer");
    harbour->Contact->City = QStringLiteral("Bonn");
    session(2, 9, 3600);
    fill();
    for (const Window w : {Window::Main, Window::Report}) {
        SCOPED_TRACE(nameOf(w));
        open(w);
        dialogs.saveRequests.clear();
        const Segs got = segments(w);
        ASSERT_FALSE(got.empty()) << dialogs.asked.join("|").toStdString();
        expectTags(got, {{"contactperson", {"Ann Bauer"}},
                         {"city", {"Bonn"}},
                         {"clientname", {""}},
                         {"state", {""}},
                         {"zip", {""}},
                         {"address", {""}}});
        ASSERT_EQ(dialogs.saveRequests.size(), 1);
        EXPECT_FALSE(dialogs.saveRequests[0].name.contains(QStringLiteral("Company"), Qt::CaseInsensitive))
            << dialogs.saveRequests[0].name.toStdString();
        closeWindows();
    }
}

// The dates of an invoice on the user's own clock, in the user's zone, as
// the program's clock gives them: the day it is made, the day it is due (so
// many calendar days later, across either daylight-saving night), a day
// that turns while the window is open, a session across midnight and the
// list's range to its last second.
TEST_F(InvoiceFigures, DatesFollowTheUsersClockAndZone) {
    if (!haveUnrtf())
        GTEST_SKIP() << "unrtf is needed";
    struct Row {
        const char* id;
        const char* zone;
        QDateTime opened, made;  // on the program's clock
        std::vector<Window> windows;
        std::function<void(InvoiceFigures&)> records;
        std::vector<std::pair<QString, QStringList>> expected;
    };
    const auto utc = [](int y, int mo, int d, int h, int mi, int s = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
    };
    const std::vector<Window> both = {Window::Main, Window::Report};
    const std::vector<Window> mainOnly = {Window::Main};
    const auto oneSession = [](InvoiceFigures& f) { f.session(2, 9, 3600); };
    const Row rows[] = {
        // sub-24 K1: 23:30 on the Saturday before the spring change (22:30
        // UTC); seven days on is 4 April.
        {"K1 due across the spring change", "Europe/Berlin", utc(2026, 3, 28, 22, 30), utc(2026, 3, 28, 22, 30),
         mainOnly, oneSession, {{"today", {"3/28/26"}}, {"due", {"4/4/26"}}}},
        // sub-24 K2: 00:30 on the Saturday before the autumn change (22:30
        // UTC the day before); seven days on is 31 October.
        {"K2 due across the autumn change", "Europe/Berlin", utc(2026, 10, 23, 22, 30), utc(2026, 10, 23, 22, 30),
         mainOnly, oneSession, {{"today", {"10/24/26"}}, {"due", {"10/31/26"}}}},
        // sub-24 K3: 05:00 UTC is 22:00 the evening before in Los Angeles.
        {"K3 another zone", "America/Los_Angeles", utc(2026, 3, 10, 5, 0), utc(2026, 3, 10, 5, 0), mainOnly,
         oneSession, {{"today", {"3/9/26"}}, {"due", {"3/16/26"}}}},
        // sub-24 K4: opened at 23:50, made at 00:10.
        {"K4 the day turns while the window is open", "Europe/Berlin", utc(2026, 3, 10, 22, 50),
         utc(2026, 3, 10, 23, 10), both, oneSession, {{"today", {"3/11/26"}}}},
        // sub-34 K2: half a minute before midnight.
        {"K2 today just before midnight", "Europe/Berlin", utc(2026, 3, 10, 22, 59, 30), utc(2026, 3, 10, 22, 59, 30),
         both, oneSession, {{"today", {"3/10/26"}}}},
        // sub-24 K5, sub-34: 23:30 for an hour.
        {"K5 a session across midnight", "Europe/Berlin", utc(2026, 3, 12, 11, 0), utc(2026, 3, 12, 11, 0), both,
         [](InvoiceFigures& f) {
             f.harbour->AddSession(Date::fromLocalFields(2026, 3, 10, 23, 30), 3600, QStringLiteral("late"), f.design,
                                   Currency(), Currency(), QString(), true, false, nullptr, false, QString(), true,
                                   false);
         },
         {{"date", {"3/10/26"}}, {"starttime", {"11:30 PM"}}, {"endtime", {"12:30 AM"}}}},
        // sub-34 K1: the list's range, March to its last second, in a zone
        // west of Greenwich.
        {"K1 the list's range", "America/Los_Angeles", utc(2026, 4, 2, 18, 0), utc(2026, 4, 2, 18, 0), both,
         [](InvoiceFigures& f) {
             f.session(12, 9, 3600);
             f.view().SetLowDate(Date::fromLocalFields(2026, 3, 1));
             f.view().SetHighDate(Date::fromLocalFields(2026, 3, 31, 23, 59, 59));
         },
         {{"fromdate", {"3/1/26"}}, {"todate", {"3/31/26"}}}},
    };
    for (const Row& row : rows) {
        for (const Window w : row.windows) {
            SCOPED_TRACE(std::string(nameOf(w)) + ": " + row.id);
            const ScopedTZ zone(row.zone);
            clock->followSystemZone();
            clock->setNow(row.opened.toMSecsSinceEpoch());
            row.records(*this);
            fill();
            InvoiceWindow& win = open(w);
            // The program's own clock, not the test's.
            const auto programClock = [] { return Date::now(); };
            if (w == Window::Main) {
                main->Now = programClock;
                main->lDue->setText(QStringLiteral("7"));
            } else {
                older->Now = programClock;
            }
            clock->setNow(row.made.toMSecsSinceEpoch());
            (void)win;
            const Segs got = segments(w);
            ASSERT_FALSE(got.empty()) << dialogs.asked.join("|").toStdString();
            expectTags(got, row.expected);
            clearRow();
            view().SetLowDate(std::nullopt);
            view().SetHighDate(std::nullopt);
        }
    }
}

// sub-24 D1, sub-34 M5: summary lines are the list's subtotals and add up to
// the invoice's total. sub-24 D2:
// "Total time and cost only" (no detail in the report's window) keeps the
// first page, its totals whole, and no item line.
TEST_F(InvoiceFigures, SummaryLinesAndTotalsOnlyAgreeWithTheTotal) {
    if (!haveUnrtf())
        GTEST_SKIP() << "unrtf is needed";
    auto quay = newProject(QStringLiteral("Quay"));
    session(2, 9, 3600);
    session(3, 9, 1800, -1, QStringLiteral("work"), quay);
    for (const Window w : {Window::Main, Window::Report}) {
        SCOPED_TRACE(nameOf(w));
        // By project: Harbour Works 1h = 80.00, Quay 30m = 40.00.
        fill(false, {1}, {harbour, quay});
        open(w);
        if (w == Window::Main)
            main->pmDetails->setCurrentIndex(1);
        const Segs got = segments(w);
        ASSERT_FALSE(got.empty()) << dialogs.asked.join("|").toStdString();
        expectTags(got, {{"amount", {"€80.00", "€40.00"}},
                         {"hours", {"1h", "30m"}},
                         {"total", {"€120.00"}},
                         {"totaltime", {"1h 30m"}},
                         {"projectname", {"Harbour Works, Quay"}}});
        closeWindows();

        // Totals only: the page after the break goes, the document stays whole.
        fill(true, {}, {harbour, quay});
        open(w, false);
        if (w == Window::Main)
            main->pmDetails->setCurrentIndex(3);
        const QString path = make(w, rtf(),
                                  "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 @total=[total]=@\\par "
                                  "@totaltime=[totaltime]=@\\par\\page [>]@amount=[amount]=@\\par[<]\\par}");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
        const QString read = ReadBack::Rtf(path);
        EXPECT_TRUE(read.contains(QStringLiteral("@total=€120.00=@"))) << read.toStdString();
        EXPECT_TRUE(read.contains(QStringLiteral("@totaltime=1h 30m=@"))) << read.toStdString();
        EXPECT_FALSE(read.contains(QStringLiteral("@amount"))) << read.toStdString();
        EXPECT_TRUE(TestFiles::readFile(path).trimmed().endsWith('}'));
        closeWindows();
    }
}

// sub-24 T5: a plain-text invoice holds the client's text and nothing of
// rich text: no paragraph marks ending its lines, no bold around subtotal
// lines, each item on a line of its own, whether the template's item line
// ends with a line feed or not.
TEST_F(InvoiceFigures, APlainTextInvoiceHoldsNoRichTextMarks) {
    auto quay = newProject(QStringLiteral("Quay"));
    session(2, 9, 3600);
    session(3, 9, 1800, -1, QStringLiteral("work"), quay);
    struct Row {
        const char* id;
        Window window;
        bool subtotals;
        QByteArray tmpl;
    };
    const Row rows[] = {
        {"sessions, the item line inline", Window::Main, false, "#[total]\n[>][date] [amount][<]\nEnd"},
        {"sessions, the item line ending its line", Window::Main, false, "#[total]\n[>][date] [amount]\n[<]End"},
        {"subtotals and sessions", Window::Main, true, "#[total]\n[>][date] [amount][<]\nEnd"},
        {"sessions, the item line inline", Window::Report, false, "#[total]\n[>][date] [amount][<]\nEnd"},
        {"subtotals and sessions", Window::Report, true, "#[total]\n[>][date] [amount][<]\nEnd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(nameOf(row.window)) + ": " + row.id);
        fill(true, row.subtotals ? std::vector<int64_t>{1} : std::vector<int64_t>{}, {harbour, quay});
        open(row.window);
        if (row.window == Window::Main)
            main->pmDetails->setCurrentIndex(row.subtotals ? 2 : 0);
        const QString path = make(row.window, plain(), row.tmpl);
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join("|").toStdString();
        const QString text = QString::fromUtf8(TestFiles::readFile(path));
        EXPECT_FALSE(text.contains(QLatin1Char('\\'))) << text.toStdString();
        const QStringList lines = text.split(QLatin1Char('\n'));
        EXPECT_EQ(lines.value(0), "#€120.00") << text.toStdString();
        // Newest first, as the list shows them.
        const qsizetype quayLine = lines.indexOf(QStringLiteral("3/3/26 €40.00"));
        const qsizetype harbourLine = lines.indexOf(QStringLiteral("3/2/26 €80.00"));
        EXPECT_GT(quayLine, 0) << text.toStdString();
        EXPECT_GT(harbourLine, 0) << text.toStdString();
        EXPECT_EQ(lines.last(), "End") << text.toStdString();
        closeWindows();
    }
}
