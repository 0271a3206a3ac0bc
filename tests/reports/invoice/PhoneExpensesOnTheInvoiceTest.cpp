// Expenses a paired phone sends, with amounts in fractions of a cent and
// with or without their tax in them, on the invoice of the list that shows
// them: each line to the cent, the totals the sum of the lines, the tax on
// the lines that do not already hold it. The invoice is read back by unrtf.
#include "tests/reports/invoice/InvoiceReadBack.h"
#include "tests/support/ShellGuard.h"
#include "tests/ui/sessionlist/SessionListFixture.h"

#include "model/stores/SyncDeviceKeeper.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/invoice/InvoiceGenerator.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/Preferences_o.h"
#include "sync/device/XMLParser.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Carries expenses from a phone's sync XML to the written invoice, so that what unrtf reads back
// can be compared with figures worked by hand. applyPhone turns the XML into records, fill loads
// harbour's records into the list, and invoice() opens one of the two windows over that list,
// saves a file and cuts it into text by placeholder. The calls have to come in that order, because
// a window bills the rows the list holds. Scripted dialogs and a recording shell stand in for the
// desktop, and the windows live until TearDown.
class PhoneExpensesOnTheInvoice : public SessionListFixture {
public:
    void SetUp() override {
        SessionListFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        app->SyncKeyKeeper = std::make_shared<SyncDeviceKeeper>();
        app->Prefs->WinPrefsSyncWifi = true;
        app->Prefs->MoneySymbol = QStringLiteral("$");
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->Rounding = QStringLiteral("none");
        harbour = newProject(QStringLiteral("Harbour Works"));
    }
    void TearDown() override {
        // Both windows are built over the fixture's list, so they go before the base fixture is
        // torn down. A QPointer that was not filled is null, and deleting null does nothing.
        delete main.data();
        delete older.data();
        app->SyncKeyKeeper.reset();
        SessionListFixture::TearDown();
    }

    // The phone's expense element, spent at noon of that March day.
    QByteArray phoneExpense(const char* uid, int day, const char* amount, const char* includesTax) const {
        const qint64 spent = qint64(Date::fromLocalFields(2026, 3, day, 12).UnixSeconds());
        // The uid doubles as the note and is the key the test later finds each record by. Uid and
        // amount go into the XML as they are, so they must hold no markup characters, and an
        // amount like 12.34567 reaches the parser with its fractions of a cent.
        return QByteArray("<e uid=\"") + uid + "\"><notes>" + uid + "</notes><projectUID>" + harbour->UID().toUtf8() +
               "</projectUID><categoryUID></categoryUID><date>" + QByteArray::number(spent) + "</date><amount>" +
               amount + "</amount><expense_includes_tax>" + includesTax +
               "</expense_includes_tax><billed>False</billed><lastModified>" +
               QByteArray::number(kStartMs / 1000) + "</lastModified></e>";
    }
    void applyPhone(const QByteArray& expenses) {
        const QByteArray xml = "<bellwick-sync version=\"1\" master=\"yes\" changesSince=\"1000\" changesUntil=\"" +
                               QByteArray::number(kStartMs / 1000) +
                               "\"><categories/><projects/><sessions/><expenses>" + expenses +
                               "</expenses><deleted-objects/></bellwick-sync>";
        auto reader = std::make_shared<XMLParser>(xml, nullptr, nullptr, 0);
        reader->RunHere();
        flush();
    }
    void fill() {
        const QList<std::shared_ptr<Project>> projects{harbour};
        view().SetProjects(ViewData::ProjectList(projects.begin(), projects.end()), false, false);
        view().SetShowDetails(true);
        view().ShowSubtotals = false;
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        // Projects start at index 1; the first slot is the one that names no project.
        list->myProjects = {nullptr, harbour};
    }
    // Sends the focus events a user's typing would cause, since the windows act on them: the older
    // one, for example, empties a tax field showing 0 when the focus enters. A bare setText would
    // skip that handling.
    static void type(QLineEdit* field, const QString& text) {
        QFocusEvent in(QEvent::FocusIn), outOf(QEvent::FocusOut);
        QApplication::sendEvent(field, &in);
        field->setText(text);
        QApplication::sendEvent(field, &outOf);
    }
    // The invoice of the window (the main window's, or the report's), cut
    // into the segments of its placeholders; the window's Total beside it.
    std::map<QString, QStringList> invoice(bool mainWindow, const QString& taxRate, QString* totalLabel) {
        using namespace InvoiceReadBack;
        InvoiceWindow* win = nullptr;
        if (mainWindow) {
            main = new InvoiceGenerator;
            main->Now = [] { return Date::fromLocalFields(2026, 3, 10, 12); };
            main->Constructor(list.get(), nullptr);
            // Notes and done marks stay off so that the first window's run leaves the expenses and
            // the project as they were, and the second window bills the same records.
            main->MakeNotes->setChecked(false);
            main->MarkBilled->setChecked(false);
            win = main;
        } else {
            older = new InvoiceGeneratorV1;
            older->Now = [] { return Date::fromLocalFields(2026, 3, 10, 12); };
            older->Constructor(false, true, true, list.get(), harbour, nullptr);
            older->MakeNotes->setChecked(false);
            older->MarkBilled->setChecked(false);
            win = older;
        }
        type(win->TaxRate, taxRate);
        type(win->TaxRate2, QStringLiteral("0"));
        // The counter gives each run its own template and invoice file, t1.rtf and inv1.rtf and
        // then t2.rtf and inv2.rtf, so a run that writes nothing cannot be mistaken for the one
        // before.
        const QString tmpl = out.filePath(QStringLiteral("t%1.rtf").arg(++made));
        TestFiles::writeFile(tmpl, Template(form(), InvoiceTags(), ItemTags()));
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tmpl);
        const QString path = out.filePath(QStringLiteral("inv%1.rtf").arg(made));
        dialogs.files = {FolderItem(path)};
        const bool written = mainWindow ? main->GenerateInvoice() : older->GenerateInvoice();
        *totalLabel = mainWindow ? main->Total->text() : older->Total->text();
        // A refused run comes back as an empty map, which the caller checks first so that it can
        // print what the dialogs said.
        return written ? Segments(Read(form(), path)) : std::map<QString, QStringList>{};
    }

    static InvoiceReadBack::Form form() { return {"RTF in Windows-1252", true, "WINDOWS-1252", false}; }

    ScriptedUserDialogs dialogs;
    // Members are destroyed in reverse order, so the guard goes before the dialogs object it
    // points to; the shell and its guard are paired alike.
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    int made = 0;
    std::shared_ptr<Project> harbour;
    QPointer<InvoiceGenerator> main;
    QPointer<InvoiceGeneratorV1> older;
};

}  // namespace

// E1, E2: taxi 12.34567 → 12.3457, shown 12.35, taxable; hotel 0.005 →
// 0.01, taxable; meal 19.995 with its tax in it → 20.00. Expenses 12.35 +
// 0.01 + 20.00 = 32.36; 10 % of the taxable 12.36 = 1.236 → 1.24; with tax
// 33.60. Lines newest first.
TEST_F(PhoneExpensesOnTheInvoice, LinesToTheCentAndTotalsTheirSum) {
    if (QStandardPaths::findExecutable(QStringLiteral("unrtf")).isEmpty())
        GTEST_SKIP() << "unrtf is needed";
    applyPhone(phoneExpense("taxi", 5, "12.34567", "False") + phoneExpense("hotel", 6, "0.005", "False") +
               phoneExpense("meal", 7, "19.995", "True"));
    const auto taxi = app->SessionKeeper->GetSession(QStringLiteral("taxi"));
    const auto meal = app->SessionKeeper->GetSession(QStringLiteral("meal"));
    ASSERT_TRUE(taxi && meal && app->SessionKeeper->GetSession(QStringLiteral("hotel")));
    // Raw units are ten-thousandths, so 12.34567 is held as 123457, rounded up at the fifth
    // decimal.
    EXPECT_EQ(taxi->ExpenseAmount(), Currency::fromRaw(123457));
    EXPECT_TRUE(meal->ExpenseIncludesTax());

    // Item placeholders carry one value a line, invoice placeholders one in all. An amount of zero
    // is written $0, without cents.
    const std::vector<std::pair<QString, QStringList>> expected = {
        {"amount", {"$20.00", "$0.01", "$12.35"}}, {"expenses", {"$32.36"}}, {"timefees", {"$0"}},
        {"total", {"$32.36"}},  {"tax", {"$1.24"}},   {"totalplustax", {"$33.60"}},
    };
    for (const bool mainWindow : {true, false}) {
        SCOPED_TRACE(mainWindow ? "Make an Invoice" : "Quick Invoice Generator");
        fill();
        QString totalLabel;
        const auto got = invoice(mainWindow, QStringLiteral("10"), &totalLabel);
        ASSERT_FALSE(got.empty()) << dialogs.asked.join("|").toStdString();
        for (const auto& [tag, values] : expected) {
            const auto it = got.find(tag);
            QStringList want;
            for (const QString& v : values)
                want << InvoiceReadBack::Expected(form(), v);
            // A placeholder absent from the read-back compares as an empty list, so it fails with
            // its name and the remaining ones are still checked.
            EXPECT_EQ((it == got.end() ? QStringList() : it->second).join(" | ").toStdString(),
                      want.join(" | ").toStdString())
                << "[" << tag.toStdString() << "]";
        }
        const auto total = got.find(QStringLiteral("total"));
        ASSERT_NE(total, got.end());
        EXPECT_EQ(InvoiceReadBack::Expected(form(), totalLabel), total->second.value(0))
            << "the window's Total is the invoice's";
    }
}
