// What a Make Invoice run changes of the records (the done marks, the note in
// the project) and what the window's close keeps (the billing address) are
// changes of those records like any other: they reach the change keeper,
// which saves them in the data file and sends them to the user's other
// devices, and they are made on every session the invoice billed, also
// when the report lists totals only.

#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"

#include "model/client/Contact.h"
#include "model/session/Expense.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

namespace {

class InvoiceV1FollowUpsReachTheRecords : public InvoiceV1ListFixture {
protected:
    void SetUp() override {
        InvoiceV1ListFixture::SetUp();
        p = newProject(QStringLiteral("Acme Site"));
        other = newProject(QStringLiteral("Other"));
        a = sessionAt(p, 2026, 3, 4, 9, 5400, QStringLiteral("a"));
        a->SetRate(Currency::fromUnits(60));
        b = sessionAt(p, 2026, 3, 5, 14, 1200, QStringLiteral("b"));
        b->SetRate(Currency::fromUnits(50));
        e = p->AddExpense(Date::fromLocalFields(2026, 3, 6, 12), 0, QStringLiteral("e"), nullptr,
                          Currency::fromUnits(10), Currency(), QString(), true, false, nullptr, false, QString(), true);
        elsewhere = sessionAt(other, 2026, 3, 5, 9, 3600, QStringLiteral("elsewhere"));
        elsewhere->SetRate(Currency::fromUnits(70));
        const QString tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "#[number] [total]\n[>][notes][<]");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        p->SetNotes(QStringLiteral("old\r\nline"));
    }
    // The report of the project alone, under a line for each day, with its
    // session lines or totals only.
    void fill(bool sessionLines) {
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, p};
        list->SubtotalList = {4};
        list->SubTotalShowDetails = sessionLines;
        list->UpdateSessions();
        bool listsOther = false;
        for (int row = 0; row < list->RowCount(); ++row)
            listsOther = listsOther || list->GetSession(row) == elsewhere;
        ASSERT_FALSE(listsOther);
    }

    std::shared_ptr<Project> p, other;
    std::shared_ptr<Session> a, b, e, elsewhere;
};

}  // namespace

// R34-6-B4, B6, B8: $90.00 + $16.67 + $10.00 = $116.67 billed as #41, with
// the report listing its sessions or totals only. Every item billed is
// marked done, the other project's session is not, the note stands before
// the project's old notes (their CR LF kept), and each change reached the
// change keeper under the record's own UID.
TEST_F(InvoiceV1FollowUpsReachTheRecords, DoneMarksAndTheNoteAreRecordedChanges) {
    for (const bool sessionLines : {true, false}) {
        SCOPED_TRACE(sessionLines ? "session lines" : "totals only");
        for (const auto& s : {a, b, e})
            s->SetTicked(false);
        p->SetNotes(QStringLiteral("old\r\nline"));
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        fill(sessionLines);
        win = new InvoiceGeneratorV1;
        win->Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
        win->Constructor(false, sessionLines, true, list.get(), p, nullptr);
        win->MarkBilled->setChecked(true);
        win->MakeNotes->setChecked(true);
        clearRecorders();
        const QString path = out.filePath(QStringLiteral("inv%1.txt").arg(sessionLines));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        flush();
        EXPECT_TRUE(QString::fromUtf8(TestFiles::readFile(path)).startsWith(QStringLiteral("#41 $116.67")));
        for (const auto& s : {a, b, e}) {
            EXPECT_TRUE(s->Ticked()) << s->Comment().toStdString();
            EXPECT_TRUE(recorded.posted.contains(s->UID)) << s->Comment().toStdString();
        }
        EXPECT_FALSE(elsewhere->Ticked());
        EXPECT_FALSE(recorded.posted.contains(elsewhere->UID));
        EXPECT_EQ(p->Notes(), QStringLiteral("3/20/26 Invoice #41 ($116.67) made. Status: UNPAID\nold\r\nline"));
        EXPECT_TRUE(recorded.posted.contains(p->UID()));
        EXPECT_FALSE(recorded.posted.contains(other->UID()));
        delete win.data();
    }
}

// R34-6-B9: a city typed in the window is the project's change when the
// window closes; a close without typing records nothing.
TEST_F(InvoiceV1FollowUpsReachTheRecords, ATypedAddressIsARecordedChange) {
    fill(true);
    for (const bool typed : {true, false}) {
        SCOPED_TRACE(typed ? "typed" : "untouched");
        p->Contact = std::make_shared<Contact>();
        p->Contact->City = QStringLiteral("Bonn");
        win = new InvoiceGeneratorV1;
        win->Constructor(false, true, true, list.get(), p, nullptr);
        clearRecorders();
        if (typed) {
            QFocusEvent in(QEvent::FocusIn), outEvent(QEvent::FocusOut);
            QCoreApplication::sendEvent(win->City, &in);
            win->City->setText(QStringLiteral("Köln"));
            QCoreApplication::sendEvent(win->City, &outEvent);
        }
        win->close();
        flush();
        EXPECT_EQ(p->Contact->City, typed ? QStringLiteral("Köln") : QStringLiteral("Bonn"));
        EXPECT_EQ(recorded.posted.contains(p->UID()), typed);
        delete win.data();
    }
}
