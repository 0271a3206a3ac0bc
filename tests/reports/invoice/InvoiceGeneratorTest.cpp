// The invoice window's Make Invoice run over real records: the template, the
// save dialog, the written invoice, the note, the next number, done marks,
// the one-time tip, RTFD packages and write failures.
#include "tests/reports/invoice/InvoiceNumberCases.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/reports/invoice/InvoiceReadBack.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ShellGuard.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TypeText.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "core/bus/BroadcastListener.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"
#include "model/money/Number.h"
#include "platform/contacts/AddressBookContact.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/HelpInvoicing.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "windows/projects/AddressBookPopup.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <csignal>
#include <functional>

namespace {

// A file that can't be opened reads as the bytes "<missing>" and not as an empty array, so a
// comparison that fails shows whether the invoice was absent or merely empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening for writing alone empties an existing file, so a second call replaces the contents.
// ASSERT_TRUE needs a function that returns void, and on failure it leaves this helper only: the
// calling test runs on with the failure recorded.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The path starts at the fixtures folder and climbs two levels, so the tests fill the templates of
// the resources folder itself and not copies kept beside the tests.
QString templatesFolder() {
    return QDir(TestFiles::fixtures()).absoluteFilePath(QStringLiteral("../../resources/Invoice Templates"));
}

// Each test starts with one project, two sessions in a three-row list, a text template in a
// temporary folder and the number 0042. Tests queue answers and files in `dialogs`, call open()
// for a window on the list, and then press its controls or call GenerateInvoice. A save with no
// file queued counts as cancelled, so saveAs comes before each run that should write something.
class InvoiceRun : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        // Amounts, rates and dates are compared as text, so the locale is pinned to US English.
        // Tests that change the default need not put it back: this line sets it anew and TearDown
        // returns to the C locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        app->TimeFormatter = std::make_shared<Number>();
        design = newProject("Design");
        // The notes hold a line break, an opening square bracket and a closing brace. The first
        // must survive as a line, and the others look like the start of a placeholder and the end
        // of an RTF group, although here they are typed text. 5400 seconds at $40 an hour are 1.5
        // × 40 = $60.00.
        s1 = newSession(design, 5400, QStringLiteral("Sketches\nand [rate} notes"));
        s1->SetRate(Currency::fromUnits(40));
        // No rate is set for this session, so its half hour bills $0 and the invoice total stays
        // $60.00. Its text mixes an accented letter, a Korean syllable and an emoji that takes two
        // QChars.
        s2 = newSession(design, 1800, QStringLiteral("Café 한 😀"));
        list = new SessionBox_o({QStringLiteral("a"), QStringLiteral("b")});
        list->AddRow({}, s1);
        // A row without a session stands between the two, as a blank divider would. It shifts s2
        // to row 2, which the selection test relies on, and yields an empty item in the written
        // invoice.
        list->AddRow({}, nullptr);
        list->AddRow({}, s2);
        ASSERT_TRUE(out.isValid());
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        // The items are repeated between [>] and [<], once for each listed row; the text outside
        // the pair is written once. Tests that need other placeholders overwrite this same file
        // before they make an invoice.
        writeFile(tpl, "#[number] [projectname] [total]\n[>][hours]|[amount]|[rate]|[notes][<]\nend");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        app->Prefs->InvoiceNumber = QStringLiteral("0042");
    }
    void TearDown() override {
        // The window goes before the list it was built on. Either may be gone by now: `win` turns
        // null when the window deletes itself, and the test that deletes the list sets the pointer
        // to null, so both deletes are then without effect.
        delete win.data();
        delete list;
        QLocale::setDefault(QLocale::c());
        CloudRecordsFixture::TearDown();
    }
    // The list as a window builds it, a row tree under its master row, with
    // these subtotal kinds and session lines.
    void buildList(std::vector<int> kinds, bool details, std::vector<std::shared_ptr<Session>> sessions = {}) {
        // The old list is destroyed here, so call this before open() and not while a window on the
        // former list is still in use.
        delete list;
        QStringList headings;
        for (int i = 0; i < 13; ++i)
            headings << QStringLiteral("c%1").arg(i);
        list = new SessionBox_o(headings);
        list->SetUpdate(true, false, false);
        list->CatsHaveAll = true;
        list->ShowAllProjects = true;
        list->SubtotalList = std::move(kinds);
        list->SubTotalShowDetails = details;
        // An empty vector stands for the two usual sessions, so this helper can't build a list
        // without sessions. Rows with nothing to bill are made by clearing a list instead, as the
        // test of the total before tax does.
        list->SetSessions(sessions.empty() ? std::vector<std::shared_ptr<Session>>{s1, s2} : sessions);
        list->CreateMasterSubtotal();
    }
    // The new window replaces the pointer in `win` without deleting the one before. A test that
    // opens several in a loop therefore deletes each at the end of its pass; TearDown would reach
    // the last one alone.
    InvoiceGenerator& open() {
        win = new InvoiceGenerator;
        // The clock is fixed before Constructor fills the window, so dates it may take at that
        // point are fixed as well. In the US short form this moment is 3/16/25, the day that the
        // due-date test counts from.
        win->Now = [] { return Date::fromTotalSeconds(3825000000.0, 0); };
        win->Constructor(list, design);
        return *win;
    }
    // Answers the next save dialog with this file.
    void saveAs(const QString& name) { dialogs.files << FolderItem(out.filePath(name)); }

    // Declared before `installed`, which holds its address: members are destroyed in reverse
    // order, so the scripted dialogs outlive the object that has them installed.
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    // The fixture merely owns the recorder. A test that opens files puts it in place with a
    // ShellGuard, so that an invoice made there is recorded in openedUrls and does not start a
    // program on the tester's desktop.
    RecordingDesktopShell shell;
    QTemporaryDir out;
    QString tpl;
    std::shared_ptr<Project> design;
    std::shared_ptr<Session> s1, s2;
    SessionBox_o* list = nullptr;
    // Windows can delete themselves after closing. The guarded pointer becomes null then, which
    // lets tests check that the window is gone and keeps TearDown from deleting it twice.
    QPointer<InvoiceGenerator> win;
};

}  // namespace

TEST_F(InvoiceRun, WritesTheInvoiceThenNotesNumbersAndMarksDone) {
    ShellGuard g(&shell);
    InvoiceGenerator& w = open();
    // s1 gives $60.00 and s2, without a rate, adds nothing.
    EXPECT_EQ(w.Total->text(), QStringLiteral("$60.00"));
    saveAs(QStringLiteral("inv.txt"));
    ASSERT_TRUE(w.GenerateInvoice());

    const QString path = out.filePath(QStringLiteral("inv.txt"));
    // Traced through the template: the heading line is written once, then one item for each row.
    // The item of the null row is empty, which gives the blank line between the two sessions. The
    // second item shows "$0" without cents for a zero amount and nothing at all for the missing
    // rate, hence the two bars in a row.
    EXPECT_EQ(QString::fromUtf8(readAll(path)),
              QStringLiteral("#0042 Design $60.00\n1h 30m|$60.00|$40.00|Sketches\nand [rate} notes\n\n"
                             "30m|$0||Café 한 😀\n\nend"));
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toLocalFile(), path);
    // The entry is looked for at the very start of the project's notes and carries the number that
    // was billed, 0042, not the 0043 that the window moves on to.
    EXPECT_TRUE(design->Notes().startsWith(Utils::ShortDateWorking(w.Now()) +
                                           QStringLiteral(" Invoice #0042 ($60.00) made. Status: UNPAID\n")));
    // The field and the stored preference advance together, and the leading zeros stay: 0042
    // becomes 0043, not 43. The second invoice below takes its number from here and leaves 0044.
    EXPECT_EQ(w.Invoice->text(), QStringLiteral("0043"));
    EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("0043"));
    EXPECT_TRUE(s1->Ticked());
    EXPECT_TRUE(s2->Ticked());
    EXPECT_FALSE(win.isNull()) << "all visible items: the window stays";
    // The tip clears this flag when it is shown, which is why the second run adds no further entry
    // to `asked`.
    EXPECT_FALSE(app->Prefs->MsgInvoiceShowHowEdit.load());
    EXPECT_EQ(dialogs.asked.filter(QStringLiteral("TIP: Saving Your Company Name")).size(), 1);

    // The tip comes once only.
    saveAs(QStringLiteral("inv2.txt"));
    // Both sessions are done by now and can still be billed again, because leaving out done items
    // is a separate choice in the window.
    ASSERT_TRUE(w.GenerateInvoice());
    EXPECT_EQ(dialogs.asked.filter(QStringLiteral("TIP: Saving Your Company Name")).size(), 1);
    EXPECT_EQ(w.Invoice->text(), QStringLiteral("0044"));
}

// Two dialogs take part, the template chooser and the save dialog. The first succeeds and its
// choice must last, although the cancelled second one means that no invoice is made.
TEST_F(InvoiceRun, CancelledSaveWritesNothingButKeepsTheTemplateChoice) {
    ShellGuard g(&shell);
    // A nil template forces the lookup to ask, so the answer and the file queued next are used up
    // there. Nothing is left in the queue when the save dialog opens, and this counts as Cancel.
    app->Prefs->FilePathInvoiceTemplate = FolderItem();
    dialogs.answers << UserDialogs::Answer::Ok;  // "Choose a template for your invoices..."
    dialogs.files << FolderItem(tpl);  // the template the user picks; the save dialog gets nothing
    InvoiceGenerator& w = open();
    EXPECT_FALSE(w.GenerateInvoice());
    // It is GenerateInvoice that stores the choice. GetTemplateFile alone leaves the preference as
    // it was, which the lookup test checks for each of its rows.
    EXPECT_EQ(app->Prefs->FilePathInvoiceTemplate.nativePath(), tpl);
    // The template is the single file in the folder, so the cancelled run left neither an invoice
    // nor a partly written one behind.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("tpl.txt")});
    EXPECT_TRUE(shell.openedUrls.isEmpty());
    // The tip waits for an invoice that is really made, so a cancelled run must not use it up.
    EXPECT_TRUE(app->Prefs->MsgInvoiceShowHowEdit.load());
}

// Each pair of the shared table is a number as typed and the one that must follow. The successor
// is read from the field after a real invoice is made, so the whole run is tested and not just the
// counting.
TEST_F(InvoiceRun, NextInvoiceNumber) {
    ShellGuard g(&shell);
    InvoiceGenerator& w = open();
    w.MarkBilled->setChecked(false);
    int n = 0;
    for (const auto& [typed, next] : kInvoiceNumberCases) {
        w.Invoice->setText(QString::fromUtf8(typed));
        // A new file name for each pass keeps one invoice from overwriting another.
        saveAs(QStringLiteral("n%1.txt").arg(n++));
        ASSERT_TRUE(w.GenerateInvoice()) << typed;
        EXPECT_EQ(w.Invoice->text(), QString::fromUtf8(next)) << typed;
    }
}

// Both invoice windows open at once, each making invoices in turn: each
// invoice gets the next number whichever window made the one before, none is
// handed out twice, and closing either window hands out none again.
TEST_F(InvoiceRun, NoNumberIsHandedOutTwiceWhileBothWindowsAreOpen) {
    ShellGuard g(&shell);
    list->myProjects = {nullptr, design};
    app->Prefs->InvoiceNumber = QStringLiteral("INV-0099");
    InvoiceGenerator& first = open();
    // With marks and notes switched off in both windows, the five runs differ in nothing but the
    // number they bill.
    first.MarkBilled->setChecked(false);
    first.MakeNotes->setChecked(false);
    QPointer<InvoiceGeneratorV1> older = new InvoiceGeneratorV1;
    older->Constructor(false, false, true, list, design, nullptr);
    older->MarkBilled->setChecked(false);
    older->MakeNotes->setChecked(false);
    EXPECT_EQ(older->Invoice->text(), QStringLiteral("INV-0099"));
    // Which window makes each invoice, and the number it bills.
    const std::pair<bool, const char*> runs[] = {
        {true, "INV-0099"}, {false, "INV-0100"}, {false, "INV-0101"}, {true, "INV-0102"}, {false, "INV-0103"},
    };
    int n = 0;
    for (const auto& [byFirst, number] : runs) {
        SCOPED_TRACE(number);
        const QString path = out.filePath(QStringLiteral("both%1.txt").arg(n++));
        saveAs(QFileInfo(path).fileName());
        ASSERT_TRUE(byFirst ? first.GenerateInvoice() : older->GenerateInvoice());
        // The template begins with "#[number]", so the start of the written file tells which
        // number was billed, whatever the window shows afterwards.
        EXPECT_TRUE(QString::fromUtf8(readAll(path)).startsWith(QStringLiteral("#") + QString::fromLatin1(number)))
            << readAll(path).toStdString();
    }
    // Five invoices from 0099 use up the numbers to 0103, which leaves 0104 as the next.
    EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("INV-0104"));
    // Closing the older window, left as it was, gives back no used number;
    // the other window still shows the next one.
    older->close();
    EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("INV-0104"));
    first.close();
    EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("INV-0104"));
    // This window is no member of the fixture, so the test deletes it here, before TearDown
    // destroys the list. If closing has already destroyed it, the guarded pointer is null and the
    // delete does nothing.
    delete older.data();
}

TEST_F(InvoiceRun, OnlySelectedItemsMarksThoseAndCloses) {
    ShellGuard g(&shell);
    // Rows 0 and 2 hold the two sessions; row 1 is the divider and stays unselected.
    list->selectionModel()->select(list->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    InvoiceGenerator& w = open();
    EXPECT_EQ(w.ShowWhat->currentIndex(), 1) << "two selected rows";
    // One row is dropped after the window has opened. The selection must therefore be read when
    // the invoice is made: s2 was selected at the opening and still may not be marked done.
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    saveAs(QStringLiteral("sel.txt"));
    w.show();
    ASSERT_TRUE(w.GenerateInvoice());
    EXPECT_TRUE(s1->Ticked());
    EXPECT_FALSE(s2->Ticked());
    // A deferred delete waits for an event loop, and the test runs none. Sending these events by
    // hand lets the closed window be destroyed before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull()) << "only selected items: the window closes";
}

// The proposed name is built from a company or shared client, the project names and the number.
// The company comes from the field unless it holds its hint, and a client's name is used for
// several projects only, when those that have a client agree on it.
TEST_F(InvoiceRun, DefaultFileNames) {
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto other = app->ClientKeeper->CreateClient(QStringLiteral("Other"));
    auto a = newProject("A");
    auto b = newProject("B");
    auto c = newProject("C");
    InvoiceGenerator& w = open();
    w.Invoice->setText(QStringLiteral("7"));
    struct Case {
        const char* name;
        QString company;
        bool multi;
        QList<std::shared_ptr<Project>> projects;
        // This step changes the projects just before the row is checked, and the change stays for
        // the rows after it. The rows therefore depend on their order.
        std::function<void()> clients;
        QString want;
    };
    // The clients build up from row to row: `a` gets the first client, then `b` the same one,
    // while `c` has none and does not disturb the shared name. Once `c` gets the other client the
    // projects disagree, and the name lists them as "A, B, C". The last row renames `a`, because a
    // colon or a slash can't stay in a file name.
    const Case cases[] = {
        {"hint: no prefix", QStringLiteral("Company"), false, {a}, [&] {}, QStringLiteral("A Invoice #7")},
        {"hint in another letter case", QStringLiteral("cOMPANY"), false, {a}, [&] {}, QStringLiteral("A Invoice #7")},
        {"40-character company: first 25", QString(40, QLatin1Char('x')), false, {a}, [&] {},
         QString(25, QLatin1Char('x')) + QStringLiteral(" A Invoice #7")},
        {"one project with a client keeps its name", QString(), false, {a}, [&] { a->SetClient(acme); },
         QStringLiteral("A Invoice #7")},
        {"two projects of one client", QString(), true, {a, b}, [&] { b->SetClient(acme); },
         QStringLiteral("Acme Invoice #7")},
        {"shared client and one without", QString(), true, {a, b, c}, [&] {}, QStringLiteral("Acme Invoice #7")},
        {"mixed clients", QString(), true, {a, b, c}, [&] { c->SetClient(other); },
         QStringLiteral("A, B, C Invoice #7")},
        // Cut by whole characters: an emoji, a flag or a letter with its
        // combining mark at the cut stays whole or goes whole.
        {"emoji at the cut", QString(24, QLatin1Char('x')) + QStringLiteral("😀😀"), false, {a}, [&] {},
         QString(24, QLatin1Char('x')) + QStringLiteral("😀 A Invoice #7")},
        {"flag at the cut", QString(24, QLatin1Char('x')) + QStringLiteral("🇩🇪y"), false, {a}, [&] {},
         QString(24, QLatin1Char('x')) + QStringLiteral("🇩🇪 A Invoice #7")},
        {"combining mark at the cut", QString(24, QLatin1Char('x')) + QStringLiteral("e\u0301z"), false, {a},
         [&] {}, QString(24, QLatin1Char('x')) + QStringLiteral("e\u0301 A Invoice #7")},
        {"colon and slash", QString(), false, {a}, [&] { a->SetName(QStringLiteral("X:Y/Z")); },
         QStringLiteral("X-Y-Z Invoice #7")},
    };
    for (const Case& k : cases) {
        k.clients();
        w.ClientName->setText(k.company);
        w.MultiProjects = k.multi;
        EXPECT_EQ(w.DefaultFileName(k.projects), k.want) << k.name;
    }
    a->SetName(QString(300, QLatin1Char('p')));
    w.MultiProjects = false;
    const QString longName = w.DefaultFileName({a});
    // 200 characters of the name and three dots make 203. The cut applies to the finished name, so
    // the " Invoice #7" at its end is lost as well.
    EXPECT_EQ(longName.size(), 203);
    EXPECT_TRUE(longName.endsWith(QStringLiteral("p...")));
    // The whole name's cut at 200 characters, an emoji on it.
    w.ClientName->setText(QString());
    // After 199 letters the first emoji takes the QChars 199 and 200, astride a cut at 200. It is
    // kept whole and the two behind it go, so this name has 199 + 2 + 3 = 204 QChars.
    a->SetName(QString(199, QLatin1Char('p')) + QStringLiteral("😀😀😀"));
    EXPECT_EQ(w.DefaultFileName({a}), QString(199, QLatin1Char('p')) + QStringLiteral("😀..."));
}

// Each choice of the details popup is compared byte for byte with a stored invoice, and then read
// back as a reader would show it. The byte comparison catches changes in the markup; the reading
// catches text that was wrong from the start.
TEST_F(InvoiceRun, StandardTemplateGoldenForEveryDetailChoice) {
    ShellGuard g(&shell);
    buildList({2}, true);
    app->Prefs->FilePathInvoiceTemplate = FolderItem(templatesFolder() + QStringLiteral("/Standard.rtf"));
    for (int details = 0; details < 4; ++details) {
        InvoiceGenerator& w = open();
        w.MarkBilled->setChecked(false);
        w.MakeNotes->setChecked(false);
        w.Invoice->setText(QStringLiteral("1042"));
        // Typed with a percent sign on purpose: making the invoice accepts it and leaves the plain
        // "8.25" in the field.
        w.TaxRate->setText(QStringLiteral("8.25%"));
        w.pmDetails->setCurrentIndex(details);
        const QString name = QStringLiteral("standard-%1.rtf").arg(details);
        saveAs(name);
        ASSERT_TRUE(w.GenerateInvoice()) << details;
        EXPECT_EQ(w.TaxRate->text(), QStringLiteral("8.25"));
        const QString golden = TestFiles::fixtures(QStringLiteral("invoice/") + name);
        // With this variable set, the stored invoice is replaced by the one just made, so the
        // comparison below then holds by itself. What still tests the result in such a run is the
        // reading further down.
        if (qEnvironmentVariableIsSet("BELLWICK_WRITE_GOLDEN"))
            writeFile(golden, readAll(out.filePath(name)));
        EXPECT_EQ(readAll(out.filePath(name)), readAll(golden)) << name.toStdString();
        // What the client's reader shows: the total, and the notes as typed
        // where the choice lists them.
        const QString seen = ReadBack::Rtf(out.filePath(name));
        // The total due holds the tax: 8.25 % of $60.00 is $4.95, which makes $64.95. It is the
        // same for the four choices, since they change what is listed and not what is billed.
        EXPECT_TRUE(seen.contains(QStringLiteral("\nTotal due: $64.95\n"))) << seen.toStdString();
        // Index 3 is the choice of totals alone, so the notes must be missing there and present in
        // the other three.
        EXPECT_EQ(seen.contains(QStringLiteral("Sketches\nand [rate} notes\n")), details != 3) << seen.toStdString();
        EXPECT_EQ(seen.contains(QStringLiteral("Café 한 😀\n")), details != 3) << seen.toStdString();
        delete win.data();
    }
}

TEST_F(InvoiceRun, ASummaryInvoiceBillsDoneSessionsOnlyWhenAsked) {
    // A list of subtotal rows alone, over the done $60.00 of s1, the $0 of
    // s2 and an open $25.00: "Don't invoice items marked Done" leaves the
    // done money out of the invoice's total and its taxes.
    ShellGuard g(&shell);
    auto open25 = newSession(design, 3600, QStringLiteral("open"));
    open25->SetRate(Currency::fromUnits(25));
    // s1 is marked done before the list is built, so that the subtotal rows are made from sessions
    // in their final state.
    s1->SetTicked(true);
    buildList({2}, false, {s1, s2, open25});
    // The list must hold no session row at all. Otherwise the invoice could leave out the done
    // money by skipping a row, and the split within a subtotal would go untested.
    for (int row = 0; row < list->RowCount(); ++row)
        ASSERT_TRUE(list->IsRowASubtotal(row)) << "a summary list: " << row;
    writeFile(tpl, "[total]|[tax]|[totalplustax][>][<]");
    // Without the done session $25.00 remain: 10 % is $2.50, together $27.50. With it the sum is
    // 60 + 0 + 25 = $85.00, the tax $8.50 and the whole $93.50.
    for (const auto& [leaveOutDone, want] :
         {std::pair{true, "$25.00|$2.50|$27.50"}, std::pair{false, "$85.00|$8.50|$93.50"}}) {
        SCOPED_TRACE(leaveOutDone);
        InvoiceGenerator& w = open();
        // Making the invoice would otherwise mark sessions as done, and the second pass would
        // start from a different state than the first.
        w.MarkBilled->setChecked(false);
        w.MakeNotes->setChecked(false);
        w.pmDetails->setCurrentIndex(3);
        w.TaxRate->setText(QStringLiteral("10"));
        w.DontIncludeComplete->setChecked(leaveOutDone);
        saveAs(QStringLiteral("summary.txt"));
        ASSERT_TRUE(w.GenerateInvoice());
        EXPECT_EQ(QString::fromUtf8(readAll(out.filePath(QStringLiteral("summary.txt")))), QString::fromLatin1(want));
        delete win.data();
    }
}

// An RTFD document is a folder with its text in TXT.rtf and its pictures beside it. Making one
// means copying the members and filling the text, and a failure at either step must leave an older
// package of that name untouched. This test breaks the filling; a later one breaks the copying.
TEST_F(InvoiceRun, RtfdPackageIsMadeAndAFailedWriteKeepsTheOldOne) {
    ShellGuard g(&shell);
    const QString pkg = templatesFolder() + QStringLiteral("/Logo.rtfd");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(pkg);
    InvoiceGenerator& w = open();
    w.MarkBilled->setChecked(false);
    saveAs(QStringLiteral("inv.rtfd"));
    ASSERT_TRUE(w.GenerateInvoice());
    const QString made = out.filePath(QStringLiteral("inv.rtfd"));
    // Members other than the text are carried over byte for byte.
    EXPECT_EQ(readAll(made + QStringLiteral("/logo.png")), readAll(pkg + QStringLiteral("/logo.png")));
    EXPECT_TRUE(ReadBack::Rtf(made + QStringLiteral("/TXT.rtf")).contains(QStringLiteral("Invoice #0042")));
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toLocalFile(), made) << "the package is opened, not its member";

    // A write that fails (file size limit: the template's members fit, the
    // filled text does not) leaves the old package as it was.
    const QByteArray before = readAll(made + QStringLiteral("/TXT.rtf"));
    // Ten bytes more than the unfilled text: each member of the template can be copied, while the
    // filled text, which is longer, breaks off at the limit. The failure thus comes after the
    // copying has succeeded.
    const qint64 limit = QFileInfo(pkg + QStringLiteral("/TXT.rtf")).size() + 10;
    // This guards the setup. If the filled text fitted the limit, the write would succeed and the
    // case would show nothing.
    ASSERT_GT(before.size(), limit);
    saveAs(QStringLiteral("inv.rtfd"));
    bool ok = true;
    {
        // The limit lives in a scope of its own, so it is lifted before the results are checked.
        // `ok` starts as true, so the check after the scope can't pass unless GenerateInvoice
        // really returned false.
        FileSizeLimit cap{rlim_t(limit)};
        ASSERT_TRUE(cap.ok());
        ok = w.GenerateInvoice();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readAll(made + QStringLiteral("/TXT.rtf")), before);
    EXPECT_EQ(readAll(made + QStringLiteral("/logo.png")), readAll(pkg + QStringLiteral("/logo.png")));
    EXPECT_EQ(dialogs.asked.last(), QStringLiteral("There was a disk related problem saving your invoice."));
}

TEST_F(InvoiceRun, FailedRtfWriteLeavesTheOldFile) {
    ShellGuard g(&shell);
    app->Prefs->FilePathInvoiceTemplate = FolderItem(templatesFolder() + QStringLiteral("/Standard.rtf"));
    writeFile(out.filePath(QStringLiteral("old.rtf")), "old invoice");
    InvoiceGenerator& w = open();
    saveAs(QStringLiteral("old.rtf"));
    bool ok = true;
    {
        // 100 bytes are too few for the filled template, so the write fails while an invoice
        // already exists under the chosen name. The old bytes must still be there, which rules out
        // emptying the file before the new text is complete.
        FileSizeLimit limit(100);
        ASSERT_TRUE(limit.ok());
        ok = w.GenerateInvoice();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("old.rtf"))), QByteArray("old invoice"));
    EXPECT_EQ(dialogs.asked.last(), QStringLiteral("There was a disk related problem saving your invoice."));
    // Marking comes after the write has succeeded. In the other order a session would count as
    // billed although its invoice was never saved.
    EXPECT_FALSE(s1->Ticked()) << "nothing marked done after a failed write";
}

TEST_F(InvoiceRun, WindowControlsHintsAndStoredChoices) {
    InvoiceGenerator& w = open();
    EXPECT_EQ(w.size(), QSize(833, 465));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Make an Invoice"));
    // The widgets are found by object name, so the names are part of what is tested. Two of the
    // entries have a negative top edge: they belong to the window but lie above its visible area.
    const std::tuple<const char*, QRect> places[] = {
        {"ClientPop", {115, 18, 222, 20}},  {"Address", {115, 144, 222, 62}}, {"TaxRate2", {293, 354, 43, 22}},
        {"pmDetails", {492, 138, 283, 20}}, {"Invoice", {491, 296, 82, 22}},  {"GenerateBut", {703, 425, 111, 20}},
        {"lDue", {398, -102, 43, 23}},      {"Label17", {276, -103, 110, 24}},
    };
    for (const auto& [name, rect] : places) {
        QWidget* c = w.findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->geometry(), rect) << name;
    }
    EXPECT_EQ(w.pmDetails->itemText(2), QStringLiteral("Summary & Details"));
    // Pictures of the two windows are saved only when this variable names a folder. An ordinary
    // run skips the block, and no check depends on it.
    if (const QString shots = qEnvironmentVariable("BELLWICK_SHOTS"); !shots.isEmpty()) {
        w.show();
        w.grab().save(shots + QStringLiteral("/invoice-window.png"));
        HelpInvoicing* tips = HelpInvoicing::Show();
        tips->grab().save(shots + QStringLiteral("/invoice-tips.png"));
        delete tips;
    }
    EXPECT_EQ(w.pmFormat->itemText(0), QStringLiteral("Hour & Minute (e.g. 1h 30m)"));

    // A field showing its hint reads as empty; typed text does not.
    EXPECT_EQ(w.City->text(), QStringLiteral("City"));
    // The hint is known by its grey text colour together with its words. With the default palette
    // the same word "City" counts as typed, so a client's city may really have that name.
    EXPECT_EQ(w.GetText(w.City), QString());
    w.City->setPalette(QPalette());
    EXPECT_EQ(w.GetText(w.City), QStringLiteral("City"));

    // The time format is stored at once, the check boxes when the window closes.
    w.pmFormat->setCurrentIndex(2);
    // The format is written as soon as the popup changes, with the window still open. The check
    // box below keeps its stored value until close(), so the same preference is read once before
    // and once after it.
    EXPECT_EQ(app->Prefs->InvoiceDefaultDurationFormat.load(), 2);
    w.MakeNotes->setChecked(false);
    EXPECT_TRUE(app->Prefs->InvoiceMakeNote.load());
    w.close();
    EXPECT_FALSE(app->Prefs->InvoiceMakeNote.load());
}

TEST_F(InvoiceRun, TemplateLookupAndWhereTheChooserOpens) {
    const QString pkg = out.filePath(QStringLiteral("Pkg.rtfd"));
    const QString plainFolder = out.filePath(QStringLiteral("Folder.d"));
    // Both names are created as folders on disk. The .rtfd one is accepted as a template because a
    // package is a folder, while the other can't be a template and leads to the chooser.
    QDir().mkpath(pkg);
    QDir().mkpath(plainFolder);
    const QString gone = out.filePath(QStringLiteral("gone.rtf"));
    const QString support = Utils::GetApplicationSupportFolder().child(QStringLiteral("Invoice Templates")).nativePath();
    struct Case {
        const char* name;
        QString stored;
        bool asks;
        QString opensIn;
    };
    // The chooser starts as near as it can to the last choice: in the parent folder of a deleted
    // file, in an ordinary folder itself, and in the application's template folder when nothing is
    // stored. An existing file or package is returned without a question.
    const Case cases[] = {
        {"unset", QString(), true, support},
        {"deleted", gone, true, out.path()},
        {"ordinary folder", plainFolder, true, plainFolder},
        {"package", pkg, false, QString()},
        {"file", tpl, false, QString()},
    };
    InvoiceGenerator& w = open();
    for (const Case& c : cases) {
        app->Prefs->FilePathInvoiceTemplate = FolderItem(c.stored);
        // The recorded requests are emptied for each row, so that the count of one below belongs
        // to this lookup.
        dialogs.openRequests.clear();
        dialogs.answers << UserDialogs::Answer::Ok;
        dialogs.files << FolderItem(tpl);
        const FolderItem got = w.GetTemplateFile();
        if (c.asks) {
            ASSERT_EQ(dialogs.openRequests.size(), 1) << c.name;
            EXPECT_EQ(dialogs.openRequests[0].start.nativePath(), c.opensIn) << c.name;
            EXPECT_EQ(dialogs.openRequests[0].title, QStringLiteral("Please choose a template for your invoices"));
            EXPECT_EQ(got.nativePath(), tpl) << c.name;
        } else {
            EXPECT_TRUE(dialogs.openRequests.isEmpty()) << c.name;
            EXPECT_EQ(got.nativePath(), c.stored) << c.name;
            // Nothing was asked in this branch, so the queued answer and file are still there.
            // They would be taken by the next row, or by the Cancel case after the loop, if they
            // were not removed.
            dialogs.answers.clear();
            dialogs.files.clear();
        }
        EXPECT_EQ(app->Prefs->FilePathInvoiceTemplate.nativePath(), c.stored) << "lookup stores nothing: " << c.name;
    }

    // Cancel at the first question: no dialog.
    app->Prefs->FilePathInvoiceTemplate = FolderItem();
    dialogs.openRequests.clear();
    dialogs.answers.clear();
    dialogs.files.clear();
    // With no answer queued the first question counts as cancelled: the result is nil and the file
    // chooser never opens.
    EXPECT_TRUE(w.GetTemplateFile().isNil());
    EXPECT_TRUE(dialogs.openRequests.isEmpty());
}

TEST_F(InvoiceRun, TemplateButtons) {
    ShellGuard g(&shell);
    InvoiceGenerator& w = open();
    // Choose Template, cancelled, keeps the template.
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    // The question is agreed to, but no file is queued, so it is the chooser behind it that is
    // cancelled.
    dialogs.answers << UserDialogs::Answer::Ok;
    w.bChooseTemplate_Action();
    EXPECT_EQ(app->Prefs->FilePathInvoiceTemplate.nativePath(), tpl);

    // Edit Template explains every time and opens the stored template.
    dialogs.asked.clear();
    dialogs.answers << UserDialogs::Answer::Ok;
    w.BevelButton1_Action();
    ASSERT_EQ(dialogs.asked.size(), 1);
    EXPECT_TRUE(dialogs.asked[0].startsWith(QStringLiteral("Customizing Invoices for Your Business:\n\n")));
    EXPECT_TRUE(dialogs.asked[0].endsWith(QStringLiteral(".\n\nOpen the invoice template now?")));
    ASSERT_EQ(shell.openedUrls.size(), 1);
    EXPECT_EQ(shell.openedUrls[0].toLocalFile(), tpl);

    // A deleted template whose new choice is cancelled leaves none stored.
    app->Prefs->FilePathInvoiceTemplate = FolderItem(out.filePath(QStringLiteral("gone.rtf")));
    // Two agreements are needed, since the missing file brings a second question after the
    // explanation. No file is queued for the chooser that follows.
    dialogs.answers << UserDialogs::Answer::Ok << UserDialogs::Answer::Ok;
    w.BevelButton1_Action();
    // The cancelled chooser drops the stored path, because it led to a file that no longer exists.
    // In the first part of this test the file did exist, and there a cancel kept it.
    EXPECT_TRUE(app->Prefs->FilePathInvoiceTemplate.isNil());
    // Still the one file from the step before, so nothing was opened this time.
    EXPECT_EQ(shell.openedUrls.size(), 1);
}

// With nothing on the desktop to open a file, the saved invoice and the
// template to edit are still named to the user, with their paths to copy.
TEST_F(InvoiceRun, NoProgramToOpenTheInvoiceOrTemplateTellsWhereTheFileIs) {
    ShellGuard g(&shell);
    // The desktop now refuses to open files. Making the invoice still has to succeed, since the
    // file is written before it is shown.
    shell.urlSucceeds = false;
    InvoiceGenerator& w = open();
    struct Row {
        const char* what;
        std::function<bool()> run;
        QString path;
    };
    const QString invoice = out.filePath(QStringLiteral("refused.txt"));
    // Both actions run in the same window and must end in the same message. The path is what
    // differs: the invoice just saved in one row, the stored template in the other.
    const Row rows[] = {
        {"the saved invoice",
         [&] {
             saveAs(QStringLiteral("refused.txt"));
             return w.GenerateInvoice();
         },
         invoice},
        {"Edit Template",
         [&] {
             dialogs.answers << UserDialogs::Answer::Ok;
             w.BevelButton1_Action();
             return true;
         },
         tpl},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The dialogs of the former row are dropped, so the count of one below means that the
        // refusal is reported once for each action.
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

// The tips window is shared: a second Show returns the one already open, and once it is deleted
// Current gives null, not a stale pointer.
TEST_F(InvoiceRun, TipsWindowIsOneWindowWithEighteenSections) {
    HelpInvoicing* first = HelpInvoicing::Show();
    EXPECT_EQ(HelpInvoicing::Show(), first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Invoicing Tips"));
    const QString text = HelpInvoicing::TipsText();
    EXPECT_TRUE(text.startsWith(QStringLiteral("\rHOW DO I BILL MULTIPLE PROJECTS TO THE SAME CLIENT?\r")));
    // The text opens with a single carriage return, which mid(1) removes. Three in a row part the
    // sections, while one alone ends a heading, so a missing return would join two sections and
    // change the count.
    const QStringList sections = text.mid(1).split(QStringLiteral("\r\r\r"), Qt::SkipEmptyParts);
    ASSERT_EQ(sections.size(), 18);
    // Index 16 is the seventeenth section. The loop below wants each placeholder explained there,
    // followed by a dash.
    EXPECT_TRUE(sections[16].startsWith(QStringLiteral("WHAT ARE THE PLACEHOLDERS FOR INVOICE TEMPLATES\r")));
    for (const char* tag : {"[number]", "[clientname]", "[contactperson]", "[address]", "[city]", "[state]", "[zip]",
                            "[projectname]", "[job]", "[projectnotes]", "[due]", "[fromdate]", "[todate]",
                            "[expenses]", "[timefees]", "[tax]", "[tax2]", "[totaltax]", "[taxrate]", "[taxrate2]",
                            "[today]", "[total]", "[totalplustax]", "[totaltime]", "[>]", "[date]", "[starttime]",
                            "[endtime]", "[hours]", "[who]", "[initials]", "[amount]", "[category]", "[notes]",
                            "[rate]", "[<]"})
        EXPECT_TRUE(sections[16].contains(QLatin1String(tag) + QStringLiteral(" - "))) << tag;
    QList<int> withName;
    for (int i = 0; i < sections.size(); ++i)
        if (sections[i].contains(QStringLiteral("Bellwick")))
            withName << i + 1;
    // The numbers count from 1. Together with the total of three below, they show that each of
    // these sections has the name exactly once.
    EXPECT_EQ(withName, (QList<int>{3, 9, 13}));
    EXPECT_EQ(text.count(QStringLiteral("Bellwick")), 3);
    delete first;
    EXPECT_EQ(HelpInvoicing::Current(), nullptr);
}

// The window normally goes before its list. Here the list goes first, and the window has to
// survive the time until its own delete is carried out, without touching the rows that are gone.
TEST_F(InvoiceRun, TheListGoingFirstClosesTheWindowSafely) {
    UIState state;
    // The state is attached before open(), since the window takes its view from the list while it
    // is being set up.
    list->TheUIState = &state;
    InvoiceGenerator& w = open();
    w.show();
    delete list;
    // Without this TearDown would delete the list a second time.
    list = nullptr;
    EXPECT_TRUE(w.MySessionBox.isNull());
    EXPECT_FALSE(w.isVisible()) << "the window closed with the list";
    // Until it is deleted, nothing it still answers reads the gone list.
    w.SetDatesandTotal();
    EXPECT_EQ(w.Total->text(), QStringLiteral("$0"));
    EXPECT_EQ(w.GetTotalTime(), 0);
    EXPECT_TRUE(w.Rows(6).empty());
    // One broadcast comes while the closed window still exists and another after it has been
    // destroyed. Neither may reach a list or a window that is gone.
    state.Broadcast();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
    state.Broadcast();
}

// The window and the main view follow each other in both directions. A broadcast moves the popup
// and the check box, and a change made in the window writes the view's flags and posts one
// broadcast. `posts` counts these, so an echo from one side to the other would show up as a second
// one.
TEST_F(InvoiceRun, FollowsAndSteersTheMainWindowsView) {
    auto build = newProject("Build");
    UIState state;
    ViewData& view = *state.GetCurrentState()->ViewData();
    view.SetProjects({design}, false, false);
    int posts = 0;
    auto counter = std::make_shared<FunctionListener>([&](const QVariant&) {
        ++posts;
        return false;
    });
    state.Subscribe(counter);
    list->TheUIState = &state;

    struct Case {
        const char* name;
        bool details, subtotals;
        int64_t segment;
        int start, want;
    };
    const int64_t normal = state.GetCurrentState()->SegmentedLabelState();
    // Index 0 stands for details, 1 for subtotals, 2 for both and 3 for totals alone. Each row
    // starts at 3, so reaching 0, 1 or 2 shows that the popup really moved, and the row with
    // neither flag shows that it stays.
    const Case cases[] = {
        {"details only", true, false, normal, 3, 0},  {"subtotals only", false, true, normal, 3, 1},
        {"both", true, true, normal, 3, 2},           {"neither keeps the choice", false, false, normal, 3, 3},
        // A drilled-down view too: the popup says what its list shows.
        {"drilled down (7)", false, true, 7, 3, 1},   {"drilled down (22)", true, true, 22, 3, 2},
        {"drilled down (22), details only", true, false, 22, 3, 0},
    };
    InvoiceGenerator& w = open();
    ASSERT_EQ(w.UIState.data(), &state);
    EXPECT_FALSE(w.MultiProjects);
    EXPECT_EQ(w.CurrentProject, design);
    EXPECT_EQ(posts, 0) << "opening changes nothing in the view";
    for (const Case& c : cases) {
        // Freeze is on while the starting choice is set. A change of the popup otherwise counts as
        // the user's and writes the flags of the view, as the part after the loop shows.
        w.Freeze = true;
        w.pmDetails->setCurrentIndex(c.start);
        w.Freeze = false;
        state.GetCurrentState()->SetSegmentedLabelState(c.segment);
        // The view is asked for again after the segment changes and not taken from `view`, so the
        // flags are set on the one that the state now shows.
        ViewData* shown = state.GetCurrentState()->ViewData();
        ASSERT_NE(shown, nullptr) << c.name;
        shown->SetShowDetails(c.details);
        shown->ShowSubtotals = c.subtotals;
        state.Broadcast();
        EXPECT_EQ(w.pmDetails->currentIndex(), c.want) << c.name;
    }
    state.GetCurrentState()->SetSegmentedLabelState(normal);

    // The popup writes the view's flags back and reloads once.
    view.SetShowDetails(true);
    view.ShowSubtotals = false;
    w.pmDetails->setCurrentIndex(0);
    posts = 0;
    // Going from details to subtotals turns one flag off and the other on, yet the main window has
    // to reload once for the pair, not once for each flag.
    w.pmDetails->setCurrentIndex(1);
    EXPECT_FALSE(view.ShowDetails());
    EXPECT_TRUE(view.ShowSubtotals);
    EXPECT_EQ(posts, 1);
    w.pmDetails->setCurrentIndex(3);
    EXPECT_EQ(posts, 1) << "totals only leaves the view alone";

    // The Done box flips the view's done switch.
    view.SetShowComplete(true);
    state.Broadcast();
    EXPECT_FALSE(w.DontIncludeComplete->isChecked());
    posts = 0;
    // The box says what to leave out and the flag says what to show, so they are opposites:
    // checking it turns ShowComplete off.
    w.DontIncludeComplete->click();
    EXPECT_FALSE(view.ShowComplete());
    EXPECT_EQ(posts, 1);

    // Picking another project narrows the view to it.
    w.SetCurrentProject(build);
    EXPECT_EQ(w.CurrentProject, build);
    ASSERT_EQ(view.GetProjects().size(), 1u);
    EXPECT_EQ(view.GetProjects().front(), build);

    // Several projects: more than one.
    view.SetProjects({design, build}, false, false);
    state.Broadcast();
    EXPECT_TRUE(w.MultiProjects);

    // A closed window hears the view no more.
    w.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(win.isNull());
    state.Broadcast();
    // The counter belongs to this test and not to the window, so the test takes it off the list of
    // listeners itself.
    state.Unsubscribe(counter.get());
}

TEST_F(InvoiceRun, TemplateWithoutExtensionInADottedFolder) {
    ShellGuard g(&shell);
    QDir().mkpath(out.filePath(QStringLiteral("my.templates")));
    // The single dot of the path lies in the folder's name. Searching the whole path for the last
    // dot would give ".templates/plain" as the extension.
    const QString bare = out.filePath(QStringLiteral("my.templates/plain"));
    // The braces are ordinary characters here. Without an RTF extension the template is treated as
    // plain text, and "{x}" has to come out as it went in.
    writeFile(bare, "No [number]{x}[>][<]");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(bare);
    InvoiceGenerator& w = open();
    w.MarkBilled->setChecked(false);
    saveAs(QStringLiteral("result"));
    ASSERT_TRUE(w.GenerateInvoice());
    EXPECT_EQ(w.Extension, QString()) << "the folder's dot gives no extension";
    // Three rows (two sessions and a blank divider) of an empty item line,
    // plain lines the writer trims at the end.
    EXPECT_EQ(readAll(out.filePath(QStringLiteral("result"))), QByteArray("No 0042{x}"));
}

TEST_F(InvoiceRun, TaxRatesReadAsTypedInEachNumberFormatOrRefused) {
    // The rate of each text in each number format, in hundredths of a
    // percent, or -1 where the text is no rate there. The time fees are
    // $60.00; the contact and the default start at 3 % and keep it when a
    // text is refused.
    ShellGuard g(&shell);
    writeFile(tpl, "[taxrate]|[tax]|[totalplustax][>][<]");
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany),
        fr(QLocale::French, QLocale::France), ch(QLocale::German, QLocale::Switzerland);
    struct Case {
        const char* typed;
        // Three digits behind a comma decide the third row: "1,000" is refused in the US and Swiss
        // formats, but is 1 % where the comma is the decimal mark. "7.500" is the mirror image:
        // 7.5 % in the US and Swiss formats, refused in the German and French ones.
        int us, de, fr, ch;
    };
    const Case cases[] = {
        // the other decimal mark where it cannot be grouping; before three
        // digits it could be either, and is no rate: the locale's own
        // grouping mark there too, which could be another locale's decimal
        {"7.5", 750, 750, 750, 750},     {"7,5", 750, 750, 750, 750},  {"1,000", -1, 100, 100, -1},
        {"7.5 %", 750, 750, 750, 750},   {"", 0, 0, 0, 0},             {"abc", -1, -1, -1, -1},
        {"-3", -1, -1, -1, -1},          {"7.500", 750, -1, -1, 750},
        // no number, or a tax no amount can hold
        {"nan", -1, -1, -1, -1},         {"inf", -1, -1, -1, -1},      {"99999999999999999", -1, -1, -1, -1},
        // up to a thousand percent: a rate above it the project's cloud row
        // could not carry to the account's other copies
        {"1000", 100000, 100000, 100000, 100000}, {"1001", -1, -1, -1, -1}, {"1500 %", -1, -1, -1, -1},
    };
    for (const Case& k : cases) {
        for (const auto& [locale, want] : {std::pair{us, k.us}, {de, k.de}, {fr, k.fr}, {ch, k.ch}}) {
            SCOPED_TRACE(locale.name().toStdString() + " \"" + k.typed + "\"");
            // The locale changes before the window opens, so its fields are filled and read in the
            // same format.
            QLocale::setDefault(locale);
            // Both places start at 3, a value that none of the accepted texts gives. An unchanged
            // 3 therefore proves that nothing was stored, and another value proves that something
            // was.
            design->Contact->TaxRate = 3;
            app->Prefs->TaxRate1 = 3;
            dialogs.asked.clear();
            InvoiceGenerator& w = open();
            w.MarkBilled->setChecked(false);
            w.MakeNotes->setChecked(false);
            w.TaxRate->setText(QString::fromUtf8(k.typed));
            saveAs(QStringLiteral("tax.txt"));
            // The same file name serves each pass, so an invoice from an earlier one must be gone
            // before the check that a refusal wrote none.
            QFile::remove(out.filePath(QStringLiteral("tax.txt")));
            const bool made = w.GenerateInvoice();
            EXPECT_EQ(made, want >= 0);
            if (want >= 0) {
                // The table counts hundredths of a percent and the raw amount ten-thousandths,
                // hence the factor of 100: 750 becomes 75000, which is 7.5. On $60.00 that gives a
                // tax of $4.50.
                const Currency rate = Currency::fromRaw(int64_t(want) * 100);
                const Currency tax = InvoiceTemplate::Tax(rate, Currency::fromUnits(60));
                // The invoice repeats the rate as it was typed, with the sign taken off and one
                // put back. "7.5 %" keeps its space and an empty field leaves just the sign.
                const QString shown = QString::fromUtf8(k.typed).remove(QLatin1Char('%'));
                EXPECT_EQ(QString::fromUtf8(readAll(out.filePath(QStringLiteral("tax.txt")))),
                          shown + QStringLiteral("%|") + app->TimeFormatter->FormatMoney(tax, true, true) +
                              QLatin1Char('|') +
                              app->TimeFormatter->FormatMoney(tax + Currency::fromUnits(60), true, true));
                // The rate reaches the contact and the default when the window closes, so both are
                // compared after this call.
                w.close();
                EXPECT_EQ(design->Contact->TaxRate, rate.toDouble());
                EXPECT_EQ(app->Prefs->TaxRate1.load(), rate.toDouble());
            } else {
                ASSERT_EQ(dialogs.asked.size(), 1);
                EXPECT_TRUE(dialogs.asked[0].contains(QStringLiteral("is not a tax rate"))) << dialogs.asked[0].toStdString();
                // The file queued by saveAs is still waiting, which proves that the save dialog
                // never opened. It is removed next, or the following pass would take it.
                EXPECT_EQ(dialogs.files.size(), 1) << "refused before the save dialog";
                dialogs.files.clear();
                EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("tax.txt"))));
                w.close();
                EXPECT_EQ(design->Contact->TaxRate, 3) << "nothing stored from a refused text";
                EXPECT_EQ(app->Prefs->TaxRate1.load(), 3);
            }
            delete win.data();
        }
    }
}

namespace {
// An address-book entry with what a test gives it.
struct BookEntry : cAddressBookContact {
    // Parts that a test does not set are null strings, as in an entry whose owner left them blank.
    QString name, company, street, city, state, postal;
    QString GetFullName() const override { return name; }
    QString GetCompany() const override { return company; }
    QString GetStreet() const override { return street; }
    QString GetCity() const override { return city; }
    QString GetState() const override { return state; }
    QString GetPostal() const override { return postal; }
};

// The window shows a hint in a colour of its own, and this is what tells it from typed text with
// the same words.
bool grey(const QWidget* field) {
    return field->palette().color(QPalette::Text) == InvoiceGenerator::HintColour();
}
}  // namespace

TEST_F(InvoiceRun, AddressAndTaxFields) {
    ::Contact& c = *design->Contact;
    // Each row prepares the records, acts on an open window, and checks again after it has closed,
    // because closing is what saves the fields. A null step is skipped.
    struct Case {
        const char* what;
        std::function<void()> before;  // before the window opens
        std::function<void(InvoiceGenerator&)> act;
        std::function<void(InvoiceGenerator&)> check;  // after the close
    };
    const std::vector<Case> cases = {
        {"own hint typed in lower case", nullptr,
         [](InvoiceGenerator& w) {
             SendFocus(w.City, true);
             // The hint is recognised in another letter case as well. The field turns grey on
             // leaving and empties at the next focus; otherwise the word "city" would be stored as
             // an address.
             w.City->setText(QStringLiteral("city"));
             SendFocus(w.City, false);
             EXPECT_TRUE(grey(w.City));
             EXPECT_EQ(w.GetText(w.City), QString());
             SendFocus(w.City, true);
             EXPECT_EQ(w.City->text(), QString()) << "cleared on the next focus";
             EXPECT_FALSE(grey(w.City));
             w.City->setText(QStringLiteral("CITY"));
             SendFocus(w.City, false);
         },
         [&](InvoiceGenerator&) { EXPECT_EQ(c.City, QString()) << "not saved"; }},
        {"stored value emptied", [&] { c.State = QStringLiteral("Oregon"); },
         [](InvoiceGenerator& w) {
             EXPECT_EQ(w.State->text(), QStringLiteral("Oregon"));
             EXPECT_FALSE(grey(w.State));
             SendFocus(w.State, true);
             w.State->clear();
             SendFocus(w.State, false);
             // Leaving the emptied field brings back its hint, and a field that shows a hint is
             // not saved. That is why the old value is still stored after the close.
             EXPECT_EQ(w.State->text(), QStringLiteral("State/Province/Region"));
             EXPECT_TRUE(grey(w.State));
         },
         [&](InvoiceGenerator&) { EXPECT_EQ(c.State, QStringLiteral("Oregon")) << "the old value stays"; }},
        {"emptied while focused, then closed", [&] { c.Zip = QStringLiteral("97201"); },
         [](InvoiceGenerator& w) {
             // The field keeps the focus this time, so no hint returns and the window closes on a
             // truly empty text. This one is stored: it is how a value gets removed, in contrast
             // to the row above.
             SendFocus(w.ZipCode, true);
             w.ZipCode->clear();
         },
         [&](InvoiceGenerator&) { EXPECT_EQ(c.Zip, QString()) << "empty text is stored"; }},
        {"a filled field left as it was marks nothing", [&] { c.NameOfCompany = QStringLiteral("Acme"); },
         [&](InvoiceGenerator&) { clearRecorders(); },
         [&](InvoiceGenerator&) {
             flush();
             EXPECT_FALSE(recorded.posted.contains(design->UID())) << "nothing was edited";
             EXPECT_EQ(c.NameOfCompany, QStringLiteral("Acme"));
         }},
        {"a typed field marks the project", [&] { c.NameOfCompany = QStringLiteral("Acme"); },
         [&](InvoiceGenerator& w) {
             // The recorders are emptied after the window has opened, so what they hold later
             // comes from the edit and the close, not from filling the fields.
             clearRecorders();
             w.ClientName->setText(QStringLiteral("Acme Ltd"));
         },
         [&](InvoiceGenerator&) {
             flush();
             EXPECT_TRUE(recorded.posted.contains(design->UID())) << "the contact changed";
             EXPECT_EQ(c.NameOfCompany, QStringLiteral("Acme Ltd"));
         }},
        {"emptied tax field comes back", [&] { app->Prefs->TaxRate1 = 7.5; },
         [](InvoiceGenerator& w) {
             EXPECT_EQ(w.TaxRate->text(), QStringLiteral("7.5"));
             w.TaxRate->clear();
             SendFocus(w.TaxRate, false);
             // A tax field left empty stays empty at first. The stored rate returns when one of
             // the address fields is left, as the next lines show.
             EXPECT_EQ(w.TaxRate->text(), QString()) << "leaving a tax field does nothing";
             SendFocus(w.City, true);
             SendFocus(w.City, false);
             EXPECT_EQ(w.TaxRate->text(), QStringLiteral("7.5"));
             EXPECT_FALSE(grey(w.TaxRate));
         },
         nullptr},
        {"zero rates clear on focus", nullptr,
         [](InvoiceGenerator& w) {
             // A rate of zero is shown as "0" but vanishes when the field gets the focus, so the
             // user can type at once without deleting it.
             EXPECT_EQ(w.TaxRate->text(), QStringLiteral("0"));
             EXPECT_EQ(w.TaxRate2->text(), QStringLiteral("0"));
             SendFocus(w.TaxRate2, true);
             EXPECT_EQ(w.TaxRate2->text(), QString());
         },
         nullptr},
        {"rate text not a number", [&] {
             c.TaxRate = 8;
             app->Prefs->TaxRate1 = 8;
         },
         [](InvoiceGenerator& w) { w.TaxRate->setText(QStringLiteral("abc")); },
         [&](InvoiceGenerator&) {
             EXPECT_EQ(c.TaxRate, 8) << "a text that is no rate stores nothing";
             EXPECT_EQ(app->Prefs->TaxRate1.load(), 8);
         }},
        {"contact without a rate", [&] { app->Prefs->TaxRate2 = 19.6; },
         [](InvoiceGenerator& w) { EXPECT_EQ(w.TaxRate2->text(), QStringLiteral("19.6")); },
         [&](InvoiceGenerator&) {
             // -1 marks a contact that has no rate of its own. The window then offers the default,
             // and closing does not copy that into the contact, or a later change of the default
             // would no longer reach it.
             EXPECT_EQ(c.TaxRate2, -1) << "an offered rate left alone stays the default's";
             EXPECT_EQ(app->Prefs->TaxRate2.load(), 19.6);
         }},
        {"contact's own rates", [&] {
             c.TaxRate = 8.25;
             // Zero is a rate and not a missing one: the field shows "0" for this contact and does
             // not fall back to the default.
             c.TaxRate2 = 0;
         },
         [](InvoiceGenerator& w) {
             EXPECT_EQ(w.TaxRate->text(), QStringLiteral("8.25"));
             EXPECT_EQ(w.TaxRate2->text(), QStringLiteral("0"));
         },
         [&](InvoiceGenerator&) {
             EXPECT_EQ(app->Prefs->TaxRate1.load(), 0) << "rates left alone are no rates used";
             EXPECT_EQ(c.TaxRate, 8.25);
         }},
        {"an address typed with a no-break space and a line separator", nullptr,
         [](InvoiceGenerator& w) { w.Address->setPlainText(QStringLiteral("1\u00A0Main St\u2028Back")); },
         [&](InvoiceGenerator&) { EXPECT_EQ(c.Address, QStringLiteral("1\u00A0Main St\u2028Back")) << "as typed"; }},
        {"rates typed", [&] { c.TaxRate = 8.25; },
         [](InvoiceGenerator& w) {
             w.TaxRate->setText(QStringLiteral("9.5"));
             w.TaxRate2->setText(QStringLiteral("2%"));
         },
         [&](InvoiceGenerator&) {
             EXPECT_EQ(c.TaxRate, 9.5);
             EXPECT_EQ(c.TaxRate2, 2);
             // Typed rates go to two places, the contact of this project and the default that
             // other contacts without a rate are offered. Rates left alone go to neither.
             EXPECT_EQ(app->Prefs->TaxRate1.load(), 9.5) << "the last rates used";
             EXPECT_EQ(app->Prefs->TaxRate2.load(), 2);
         }},
        {"address-book entry without a company", nullptr,
         [](InvoiceGenerator& w) {
             auto entry = std::make_shared<BookEntry>();
             entry->name = QStringLiteral("Jo Park");
             entry->street = QStringLiteral("1 Main St\nSuite 2");
             entry->city = QStringLiteral("Salem");
             // The entry arrives through the popup's own signal, so the connection made by the
             // window is tested along with the filling. Fields that the entry leaves blank show
             // their grey hints.
             Q_EMIT w.FillFromAddressBook->ContactChosen(entry);
             EXPECT_EQ(w.ContactPerson->text(), QStringLiteral("Jo Park"));
             EXPECT_EQ(w.Address->toPlainText(), QStringLiteral("1 Main St\nSuite 2"));
             EXPECT_EQ(w.ClientName->text(), QStringLiteral("Company"));
             EXPECT_TRUE(grey(w.ClientName));
             EXPECT_EQ(w.GetText(w.ClientName), QString());
             EXPECT_TRUE(grey(w.ZipCode));
             w.FillFromAddressBook_ContactChosen(nullptr);
             EXPECT_EQ(w.City->text(), QStringLiteral("Salem")) << "no entry changes nothing";
         },
         [&](InvoiceGenerator&) {
             EXPECT_EQ(c.NameOfPerson, QStringLiteral("Jo Park")) << "reaches the contact at the save";
             EXPECT_EQ(c.NameOfCompany, QString());
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The contact is overwritten in place and not replaced by a new object, because `c` and
        // the steps above refer to this one. Each row then starts with an empty contact and
        // default rates of 0.
        c = ::Contact();
        app->Prefs->TaxRate1 = 0;
        app->Prefs->TaxRate2 = 0;
        if (k.before)
            k.before();
        InvoiceGenerator& w = open();
        k.act(w);
        w.close();
        if (k.check)
            k.check(w);
        delete win.data();
    }
}

TEST_F(InvoiceRun, PlainTemplatesInAnyEncodingKeepEveryTypedCharacter) {
    // The template's own "für" in its encoding; the typed data in the fields.
    ShellGuard g(&shell);
    // The placeholders stand in the same order as the widgets in `fields` and the texts in `data`,
    // so joining the data with bars gives the text to expect.
    const char* pattern = "[clientname]|[city]|[contactperson]|[address][>][<]";
    struct Template {
        const char* what;
        QByteArray fuer;
        bool utf8;
        std::function<QString(const QByteArray&)> decode;
    };
    const Template templates[] = {
        {"UTF-8", "f\xc3\xbcr ", true, [](const QByteArray& b) { return QString::fromUtf8(b); }},
        {"Latin-1", "f\xfcr ", false, [](const QByteArray& b) { return QString::fromLatin1(b); }},
        {"Mac Roman", "f\x9fr ", false, [](const QByteArray& b) { return InvoiceTemplate::DecodeMacRoman(b); }},
    };
    // The Polish, Chinese and emoji texts can't be written in Latin-1 or Mac Roman, so these
    // templates have to switch to UTF-8. The other list uses a letter that all three encodings
    // have, and there no switch may happen.
    const QStringList everything = {QStringLiteral("Łukasz Łódź"), QStringLiteral("Zoë"), QStringLiteral("東京"),
                                    QStringLiteral("😀 office")};
    const QStringList fitting = {QStringLiteral("Zoë"), QStringLiteral("Zoë"), QStringLiteral("Zoë"),
                                 QStringLiteral("Zoë")};
    for (const Template& t : templates) {
        for (const QStringList& data : {everything, fitting}) {
            SCOPED_TRACE(std::string(t.what) + ": " + data.join('|').toStdString());
            writeFile(tpl, t.fuer + pattern);
            InvoiceGenerator& w = open();
            w.MarkBilled->setChecked(false);
            w.MakeNotes->setChecked(false);
            const QList<QWidget*> fields = {w.ClientName, w.City, w.ContactPerson, w.Address};
            for (qsizetype i = 0; i < fields.size(); ++i) {
                SendFocus(fields[i], true);
                // Three of the widgets are single-line fields. The address is a multi-line one, so
                // the cast gives null for it and the other branch fills it.
                if (auto* line = qobject_cast<QLineEdit*>(fields[i]))
                    line->setText(data[i]);
                else
                    w.Address->setPlainText(data[i]);
            }
            saveAs(QStringLiteral("enc.txt"));
            ASSERT_TRUE(w.GenerateInvoice());
            const QByteArray bytes = readAll(out.filePath(QStringLiteral("enc.txt")));
            // A byte-order mark declares UTF-8; without one the invoice is in
            // the template's own encoding.
            const bool marked = bytes.startsWith("\xEF\xBB\xBF");
            // The UTF-8 template gets no mark even for the full set of characters: its encoding
            // holds them already, and a mark would alter a file that needs no change.
            EXPECT_EQ(marked, data == everything && !t.utf8)
                << "UTF-8 only where the template's encoding lacks a character";
            // The three bytes of the mark are dropped before decoding, since the text is compared
            // from its first character.
            const QString text = marked ? QString::fromUtf8(bytes.mid(3)) : t.decode(bytes);
            EXPECT_TRUE(text.startsWith(QStringLiteral("für ") + data.join(QLatin1Char('|'))))
                << text.toStdString();
            delete win.data();
        }
    }
}

// The invoice a client receives shows what the records hold, character for
// character: every text of the table in every placeholder that carries one,
// through every kind and encoding of template, read back by unrtf or as
// text; the figures in the other placeholders read back as the window shows
// them.
TEST_F(InvoiceRun, EveryPlaceholderReadsBackAsTheRecordsHoldIt) {
    using namespace InvoiceReadBack;
    ShellGuard g(&shell);
    app->Prefs->MoneySymbol = QStringLiteral("€");
    // Each text of the table gets its own pair of records in this category, and the list is
    // rebuilt from just these two. An invoice therefore holds one text throughout, and a wrong
    // character can be traced to its row.
    auto category = newCategory(QStringLiteral("c"), Currency());
    for (const Text& t : Texts()) {
        const auto [session, expense] = TableRecords(design, category, t.text);
        buildList({}, true, {session, expense});
        for (const Form& form : Forms()) {
            SCOPED_TRACE(std::string(form.name) + ", " + t.name);
            const QString tmpl = out.filePath(QStringLiteral("table") + Extension(form));
            writeFile(tmpl, Template(form, InvoiceTags(), ItemTags()));
            app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
            InvoiceGenerator& w = open();
            // This test needs a date of its own for the expected values, so it replaces the clock
            // that open() has set. The window reads Now again when it makes the invoice.
            w.Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
            w.MarkBilled->setChecked(false);
            w.MakeNotes->setChecked(false);
            w.lDue->setText(QStringLiteral("7"));
            w.TaxRate->setText(QStringLiteral("7.5"));
            w.TaxRate2->setText(QString());
            // The number field takes the text as well, so the invoice number has to pass through
            // the same escaping as the names do.
            for (QLineEdit* field : {w.Invoice, w.ClientName, w.ContactPerson, w.City, w.State, w.ZipCode}) {
                SendFocus(field, true);
                field->setText(t.text);
            }
            SendFocus(w.Address, true);
            w.Address->setPlainText(t.text);
            const QString name = QStringLiteral("inv") + Extension(form);
            saveAs(name);
            if (!w.GenerateInvoice()) {
                // A failure is recorded without ending the test, so the remaining forms and texts
                // still run. The window is deleted here too, because the loop opens another.
                ADD_FAILURE() << "no invoice: " << dialogs.asked.join("|").toStdString();
                delete win.data();
                continue;
            }
            ExpectSegments(form, Read(form, out.filePath(name)), TableValues(t.text, false));
            delete win.data();
        }
        // The records of this text leave the project before those of the next one are added.
        session->Delete(false, nullptr, false, false);
        expense->Delete(false, nullptr, false, false);
    }
}

TEST_F(InvoiceRun, ChangingProjectSavesTheOneLeftAndFillsTheNext) {
    auto build = newProject("Build");
    (*build->Contact).NameOfCompany = QStringLiteral("Builders Ltd");
    (*build->Contact).TaxRate = 5;
    InvoiceGenerator& w = open();
    SendFocus(w.ContactPerson, true);
    w.ContactPerson->setText(QStringLiteral("Ann"));
    SendFocus(w.ContactPerson, false);
    // The recorders are emptied after typing, so what is seen next could only come from choosing
    // the same project again.
    clearRecorders();
    w.SetCurrentProject(design);
    flush();
    EXPECT_FALSE(recorded.posted.contains(design->UID())) << "the current project again: no save";
    w.SetCurrentProject(build);
    // The name was typed for the project being left. Saving has to come before the fields are
    // filled again, or it would be lost or end up in the other project.
    EXPECT_EQ((*design->Contact).NameOfPerson, QStringLiteral("Ann")) << "saved before the change";
    EXPECT_EQ(w.ClientName->text(), QStringLiteral("Builders Ltd"));
    // The next project has no contact person. The field must show its hint, and not the name typed
    // for the project before.
    EXPECT_EQ(w.ContactPerson->text(), QStringLiteral("Contact Person"));
    EXPECT_TRUE(grey(w.ContactPerson));
    EXPECT_EQ(w.TaxRate->text(), QStringLiteral("5"));
}

TEST_F(InvoiceRun, RateFieldsRoundTripInTheUsersLocale) {
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        (*design->Contact).TaxRate = 7.5;
        InvoiceGenerator& w = open();
        // The field shows the rate with the decimal mark of the locale, so German gives "7,5".
        // Closing has to read it back in the same locale: a comma taken for a grouping mark would
        // turn it into 75.
        EXPECT_EQ(w.TaxRate->text(), QLocale().toString(7.5));
        w.TaxRate2->setText(QLocale().toString(8.25));
        w.close();
        EXPECT_EQ((*design->Contact).TaxRate, 7.5) << "read back the same";
        EXPECT_EQ((*design->Contact).TaxRate2, 8.25);
        delete win.data();
    }
}

TEST_F(InvoiceRun, TotalBeforeTaxAsMoney) {
    struct Case {
        const char* what;
        int64_t seconds;  // at $60 an hour; 0: an empty list
        const char* shown;
    };
    // 75000 seconds are 20.8333 hours, which at $60 give exactly $1,250.00. The total has to come
    // from the unrounded time: with 20.83 hours it would be $1,249.80. An empty list shows "$0"
    // without cents.
    for (const Case c : {Case{"nothing listed", 0, "$0"}, Case{"20h 50m at $60", 75000, "$1,250.00"}}) {
        SCOPED_TRACE(c.what);
        list->DeleteAllRowsSafely();
        if (c.seconds > 0) {
            auto s = newSession(design, c.seconds);
            s->SetRate(Currency::fromUnits(60));
            list->AddRow({}, s);
        }
        InvoiceGenerator& w = open();
        EXPECT_EQ(w.Total->text(), QString::fromLatin1(c.shown));
        delete win.data();
    }
}

TEST_F(InvoiceRun, RtfdCopyFailureKeepsTheOldPackage) {
    ShellGuard g(&shell);
    // A package with a member too big for the file-size limit below.
    const QString pkg = out.filePath(QStringLiteral("Big.rtfd"));
    ASSERT_TRUE(QDir().mkpath(pkg));
    ASSERT_TRUE(QFile::copy(templatesFolder() + QStringLiteral("/Logo.rtfd/TXT.rtf"), pkg + QStringLiteral("/TXT.rtf")));
    // 6000 bytes are twice the limit set below, so copying this member fails before the text is
    // filled. The first invoice is made without a limit and gives the package that has to survive.
    writeFile(pkg + QStringLiteral("/picture.png"), QByteArray(6000, 'p'));
    app->Prefs->FilePathInvoiceTemplate = FolderItem(pkg);
    InvoiceGenerator& w = open();
    w.MarkBilled->setChecked(false);
    saveAs(QStringLiteral("inv.rtfd"));
    ASSERT_TRUE(w.GenerateInvoice());
    const QString made = out.filePath(QStringLiteral("inv.rtfd"));
    const QByteArray text = readAll(made + QStringLiteral("/TXT.rtf"));
    ASSERT_FALSE(text.isEmpty());

    saveAs(QStringLiteral("inv.rtfd"));
    bool ok = true;
    {
        FileSizeLimit limit(3000);
        ASSERT_TRUE(limit.ok());
        ok = w.GenerateInvoice();
    }
    EXPECT_FALSE(ok);
    // The message differs from the one for a failed text: here the package itself could not be put
    // together at that place.
    EXPECT_EQ(dialogs.asked.last(), QStringLiteral("The invoice could not be saved with that filename to that location."));
    EXPECT_EQ(readAll(made + QStringLiteral("/TXT.rtf")), text) << "the old package stays";
    EXPECT_EQ(readAll(made + QStringLiteral("/picture.png")), QByteArray(6000, 'p'));
    // The listing includes hidden entries, so a leftover with such a name would be found even if
    // it did not show in a file browser.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(".new"),
              QStringList()) << "no half-made package left";
}

// The window holds its one project across the event loop: a merge (once or
// twice) meanwhile sends the note and the typed billing contact to the
// project that took its place, a rename changes nothing, and a project
// deleted meanwhile gets no invoice, no note and no contact.
TEST_F(InvoiceRun, TheHeldProjectFollowsMergesAndAGoneOneGetsNothing) {
    ShellGuard g(&shell);
    struct Case {
        const char* what;
        int merges;       // 0: no merge
        bool deleted;
        bool renamed;
        const char* firstLine;  // of the invoice; empty: none is written
    };
    const Case cases[] = {
        {"merged once", 1, false, false, "#0042 Kept $60.00"},
        {"merged twice", 2, false, false, "#0042 Kept $60.00"},
        {"renamed in letter case", 0, false, true, "#0042 DESIGN $60.00"},
        {"deleted", 0, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row ruins its project by a merge, a rename or a delete, so a new one is made. It
        // goes into `design` because open() bills that member.
        design = newProject(QStringLiteral("Design"));
        s1 = newSession(design, 5400);
        s1->SetRate(Currency::fromUnits(40));
        list->DeleteAllRowsSafely();
        list->AddRow({}, s1);
        auto kept = newProject(QStringLiteral("Kept"));
        // The number is reset too. Each invoice that is made advances it, and the expected first
        // lines all say 0042.
        app->Prefs->InvoiceNumber = QStringLiteral("0042");
        InvoiceGenerator& w = open();
        w.MakeNotes->setChecked(true);
        w.MarkBilled->setChecked(false);
        SendFocus(w.ContactPerson, true);
        // The name is typed before the project changes, so it is still unsaved when the merge or
        // the delete happens.
        w.ContactPerson->setText(QStringLiteral("Ann"));
        SendFocus(w.ContactPerson, false);

        if (c.merges == 2) {
            auto mid = newProject(QStringLiteral("Mid"));
            // The second argument is merged into the first. With two merges the window has to
            // follow a chain, from the project it holds to the one in the middle and on to the
            // last.
            app->ProjectKeeper->MergeProjects(mid, design);
            app->ProjectKeeper->MergeProjects(kept, mid);
        } else if (c.merges == 1) {
            app->ProjectKeeper->MergeProjects(kept, design);
        }
        if (c.deleted)
            app->ProjectKeeper->Delete(design);
        if (c.renamed)
            design->SetName(QStringLiteral("DESIGN"));
        const auto live = c.merges ? kept : design;

        // The distance from the start of the array is the row's index, which gives each row a file
        // of its own.
        const QString name = QStringLiteral("held-%1.txt").arg(&c - cases);
        saveAs(name);
        const bool made = w.GenerateInvoice();
        // Closing saves the contact, so it is also called for the deleted project: there it must
        // store nothing.
        w.close();
        if (!*c.firstLine) {
            EXPECT_FALSE(made);
            EXPECT_FALSE(QFile::exists(out.filePath(name)));
            EXPECT_TRUE(dialogs.asked.last().startsWith(QStringLiteral("Could not generate invoice because of an error.")));
            EXPECT_EQ(design->Notes(), QString()) << "no note in a deleted project";
            // A deleted project may have no contact object left, so the pointer is checked before
            // the name is read.
            EXPECT_EQ(design->Contact ? design->Contact->NameOfPerson : QString(), QString());
        } else {
            ASSERT_TRUE(made);
            EXPECT_EQ(QString::fromUtf8(readAll(out.filePath(name))).section(QLatin1Char('\n'), 0, 0),
                      QString::fromLatin1(c.firstLine));
            // The note starts with the date, then the words "Invoice #0042". Taking the second and
            // third words leaves the date out of the comparison.
            EXPECT_EQ(live->Notes().section(QLatin1Char(' '), 1, 2), QStringLiteral("Invoice #0042"));
            EXPECT_EQ((*live->Contact).NameOfPerson, QStringLiteral("Ann"));
            if (c.merges)
                EXPECT_EQ(design->Notes(), QString()) << "nothing into the merged-away project";
        }
        delete win.data();
    }
}

// The days to pay are typed: a number no date can hold (NaN, infinity, a
// thousand centuries) counts as no number, so "[due]" is today, never a
// date made from an undefined conversion.
TEST_F(InvoiceRun, DueDaysOutsideWhatADateHoldsCountAsNone) {
    ShellGuard g(&shell);
    writeFile(tpl, "[today]|[due][>][<]");
    int n = 0;
    struct Case {
        const char* typed;
        const char* written;
    };
    // From 3/16/25, seven days lead to 3/23/25 and minus two to 3/14/25, so spaces around the
    // number and a negative count are accepted. Thirty days cross the month: 15 are left in March,
    // which gives 4/15/25. Texts that give no usable number repeat today's date.
    for (const Case c : {Case{"7", "3/16/25|3/23/25"}, Case{" -2 ", "3/16/25|3/14/25"}, Case{"abc", "3/16/25|3/16/25"},
                         Case{"nan", "3/16/25|3/16/25"}, Case{"-inf", "3/16/25|3/16/25"},
                         Case{"1e300", "3/16/25|3/16/25"}, Case{"-1e12", "3/16/25|3/16/25"},
                         // days typed through an input method or pasted: its
                         // digits, a no-break space, a direction mark
                         Case{"７", "3/16/25|3/23/25"}, Case{"１４", "3/16/25|3/30/25"},
                         Case{"١٤", "3/16/25|3/30/25"}, Case{"7 ", "3/16/25|3/23/25"},
                         Case{"‏30", "3/16/25|4/15/25"}}) {
        SCOPED_TRACE(c.typed);
        InvoiceGenerator& w = open();
        w.MarkBilled->setChecked(false);
        w.lDue->setText(QString::fromUtf8(c.typed));
        const QString name = QStringLiteral("due-%1.txt").arg(++n);
        saveAs(name);
        ASSERT_TRUE(w.GenerateInvoice());
        // The item lines of the list's rows follow, each after a backslash.
        EXPECT_EQ(QString::fromUtf8(readAll(out.filePath(name))).section(QLatin1Char('\\'), 0, 0).toStdString(),
                  c.written);
        delete win.data();
    }
}

// The billing contact shown in the window is the project's stored text: a
// field nobody typed in gives back exactly what it was filled with, and a
// change made elsewhere while the window is open (a sync, the project
// editor) stands beside what the user typed, in another field or in
// another part of the same one.
TEST_F(InvoiceRun, ClosingKeepsUntouchedContactTextAndChangesMadeElsewhere) {
    // The address mixes a no-break space, a Windows line end, a line separator, a tab and an
    // emoji. A text widget may hand some of these back in another form, so an untouched field
    // can't simply be read back and stored.
    const QString address = QStringLiteral("Main St\u00A012\r\nSuite 5\u2028Floor\t2 \U0001F3E2");
    const QString longCompany = QString(40000, QLatin1Char('x'));
    struct Case {
        const char* what;
        std::function<void(::Contact&)> stored;     // before the window opens
        std::function<void(InvoiceGenerator&)> typed;  // in the window
        std::function<void(::Contact&)> elsewhere;  // while it is open
        ::Contact expected;
    };
    auto contact = [](QString person, QString company, QString addr, QString city, QString state) {
        ::Contact c;
        c.NameOfPerson = person, c.NameOfCompany = company, c.Address = addr, c.City = city, c.State = state;
        return c;
    };
    // The focus goes in and out around the text, as with a user, so that hints are cleared and
    // restored along the way.
    auto type = [](QLineEdit* field, const QString& text) {
        SendFocus(field, true);
        field->setText(text);
        SendFocus(field, false);
    };
    // Three texts meet at the close: the one the field was filled with, the one now in it, and the
    // one now stored. An untouched field yields to the stored text. In the last row one side adds
    // "The " at the start and the other " Ltd" at the end; both changes are measured against the
    // first text, so both are kept.
    const std::vector<Case> cases = {
        {"untouched: line ends, no-break spaces, tabs, an emoji, 40,000 characters",
         [&](::Contact& c) { c.Address = address, c.NameOfCompany = longCompany, c.City = QStringLiteral("Portland"); },
         nullptr, nullptr, contact(QString(), longCompany, address, QStringLiteral("Portland"), QString())},
        {"untouched field changed elsewhere keeps the change",
         [](::Contact& c) { c.City = QStringLiteral("Portland"); }, nullptr,
         [](::Contact& c) { c.City = QStringLiteral("Salem"); },
         contact(QString(), QString(), QString(), QStringLiteral("Salem"), QString())},
        {"typed in one field, another changed elsewhere: both stand",
         [](::Contact& c) { c.City = QStringLiteral("Portland"), c.State = QStringLiteral("OR"); },
         [&](InvoiceGenerator& w) { type(w.City, QStringLiteral("Eugene")); },
         [](::Contact& c) { c.State = QStringLiteral("Oregon"); },
         contact(QString(), QString(), QString(), QStringLiteral("Eugene"), QStringLiteral("Oregon"))},
        {"typed in the field changed elsewhere: the later edit wins",
         [](::Contact& c) { c.NameOfPerson = QStringLiteral("Ann Lee"); },
         [&](InvoiceGenerator& w) { type(w.ContactPerson, QStringLiteral("Dana Lee")); },
         [](::Contact& c) { c.NameOfPerson = QStringLiteral("Bo Lee"); },
         contact(QStringLiteral("Dana Lee"), QString(), QString(), QString(), QString())},
        {"typed at the start, the end changed elsewhere: both parts stand",
         [](::Contact& c) { c.NameOfCompany = QStringLiteral("Acme Design"); },
         [&](InvoiceGenerator& w) { type(w.ClientName, QStringLiteral("The Acme Design")); },
         [](::Contact& c) { c.NameOfCompany = QStringLiteral("Acme Design Ltd"); },
         contact(QString(), QStringLiteral("The Acme Design Ltd"), QString(), QString(), QString())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new contact object for each row, so no text from the row before is left in it.
        design->Contact = std::make_shared<::Contact>();
        c.stored(*design->Contact);
        InvoiceGenerator& w = open();
        if (c.typed)
            c.typed(w);
        // This change is made on the stored contact while the window is open, after the typing and
        // before the close that has to bring the two together.
        if (c.elsewhere)
            c.elsewhere(*design->Contact);
        w.close();
        const ::Contact& now = *design->Contact;
        EXPECT_EQ(now.NameOfPerson, c.expected.NameOfPerson);
        // The lengths are compared first, so that a lost or doubled character among the 40,000
        // shows as two numbers next to the long texts.
        EXPECT_EQ(now.NameOfCompany.size(), c.expected.NameOfCompany.size());
        EXPECT_EQ(now.NameOfCompany, c.expected.NameOfCompany);
        EXPECT_EQ(now.Address, c.expected.Address);
        EXPECT_EQ(now.City, c.expected.City);
        EXPECT_EQ(now.State, c.expected.State);
        delete win.data();
    }
}

// The popup names the project being billed: after a rename or a merge made
// elsewhere, the next refresh of every window shows the name of now.
TEST_F(InvoiceRun, TheProjectShownFollowsRenamesAndMergesAtARefresh) {
    struct Case {
        const char* what;
        std::function<void()> elsewhere;
        const char* shown;
    };
    // The steps refer to `design` itself and not to its value at this point, so each acts on the
    // project that its own pass has just created.
    const Case cases[] = {
        {"renamed", [&] { design->SetName(QStringLiteral("Design Studio")); }, "Design Studio"},
        {"renamed in letter case", [&] { design->SetName(QStringLiteral("DESIGN")); }, "DESIGN"},
        {"merged", [&] { app->ProjectKeeper->MergeProjects(newProject(QStringLiteral("Kept")), design); }, "Kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        design = newProject(QStringLiteral("Design"));
        InvoiceGenerator& w = open();
        ASSERT_EQ(w.ClientPop->currentText(), QStringLiteral("Design"));
        c.elsewhere();
        // The refresh is asked for and the waiting events are then processed, so the popup is read
        // after a refresh that may have been queued.
        app->UpdateAllWindows();
        QCoreApplication::processEvents();
        EXPECT_EQ(w.ClientPop->currentText().toStdString(), c.shown);
        delete win.data();
    }
}
