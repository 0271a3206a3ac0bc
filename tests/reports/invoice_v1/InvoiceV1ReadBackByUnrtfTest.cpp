// The older invoice window's rich-text invoice as a client's RTF reader
// (unrtf) shows it: every figure against sums worked out by hand, and the
// texts typed into the window and the sessions' notes with RTF's own marks,
// markup and characters beyond the BMP shown as typed. Also what a run
// cancelled at the template's question leaves.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TestFiles.h"

#include "model/session/Expense.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

class InvoiceV1ReadBackByUnrtf : public InvoiceV1ListFixture {
protected:
    void SetUp() override {
        InvoiceV1ListFixture::SetUp();
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        acme = newProject(QStringLiteral("Acme"));
        acme->SetJobNumber(QStringLiteral("J-7"));
    }
    // One hour and a half at 40.00 (60.00), 45 minutes at 33.33 (24.9975,
    // 25.00), an expense of 10.00 and one of 20.00 that includes its tax.
    void fixture(const QString& notes1, const QString& notes2, const QString& notes3, const QString& notes4) {
        s1 = sessionAt(acme, 2026, 3, 10, 9, 5400, notes1);
        s1->SetRate(Currency::fromUnits(40));
        s2 = sessionAt(acme, 2026, 3, 10, 14, 2700, notes2);
        s2->SetRate(Currency::fromCents(3333));
        e1 = acme->AddExpense(Date::fromLocalFields(2026, 3, 11, 12), 0, notes3, nullptr, Currency::fromUnits(10),
                              Currency(), QString(), true, false, nullptr, false, QString(), true);
        e2 = acme->AddExpense(Date::fromLocalFields(2026, 3, 11, 13), 0, notes4, nullptr, Currency::fromUnits(20),
                              Currency(), QString(), true, false, nullptr, false, QString(), true);
        e2->SetExpenseIncludesTax(true);
        view().SetShowDetails(true);
        view().ShowSubtotals = false;
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        list->myProjects = {nullptr, acme};
        list->ShowAllProjects = false;
        list->UpdateSessions();
    }
    InvoiceGeneratorV1& open() {
        win = new InvoiceGeneratorV1;
        win->Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
        win->Constructor(false, true, true, list.get(), acme, nullptr);
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        win->IncludingNotes->setChecked(true);
        return *win;
    }
    QString useRtf(const char* body) {
        const QString tpl = out.filePath(QStringLiteral("tpl.rtf"));
        TestFiles::writeFile(tpl, QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 ") + body + "}");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
        return tpl;
    }

    std::shared_ptr<Project> acme;
    std::shared_ptr<Session> s1, s2, e1, e2;
};

}  // namespace

// Cases A1, A2, A5, A9: the page's figures and the item lines by hand.
// Taxable is the fees 85.00 and the expense without its tax 10.00: 95.00;
// 7.5 % of it is 7.125, 7.13; 5 % is 4.75. The note names what the invoice
// asks for, both taxes included.
TEST_F(InvoiceV1ReadBackByUnrtf, FiguresWorkedOutByHand) {
    fixture(QStringLiteral("plan"), QStringLiteral("call"), QStringLiteral("taxi"), QStringLiteral("hotel"));
    useRtf("[number]|[projectname]|[job]\\par\n"
           "[total]|[timefees]|[expenses]|[tax]|[tax2]|[totaltax]|[totalplustax]|[totaltime]|[taxrate]|[taxrate2]"
           "\\par\n[>]<[notes]|[hours]|[amount]|[rate]>[<]\\par\nend");
    open();
    win->MakeNotes->setChecked(true);
    win->TaxRate->setText(QStringLiteral("7.5%"));
    win->TaxRate2->setText(QStringLiteral("%5"));
    EXPECT_EQ(win->Total->text(), QStringLiteral("$115.00"));
    const QString path = out.filePath(QStringLiteral("inv.rtf"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    const QString seen = ReadBack::Rtf(path);
    for (const char* shown : {"41|Acme|J-7\n", "$115.00|$85.00|$30.00|$7.13|$4.75|$11.88|$126.88|2h 15m|7.5%|5%\n",
                              "<plan|1h 30m|$60.00|$40.00>", "<call|45m|$25.00|$33.33>", "<taxi||$10.00|>",
                              "<hotel||$20.00|>", "\nend"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(shown))) << shown << "\nin\n" << seen.toStdString();
    EXPECT_EQ(seen.count(QLatin1Char('<')), 4) << seen.toStdString();
    EXPECT_EQ(win->TaxRate->text(), QStringLiteral("7.5"));
    EXPECT_EQ(win->TaxRate2->text(), QStringLiteral("5"));
    EXPECT_TRUE(acme->Notes().startsWith(QStringLiteral("3/20/26 Invoice #41 ($126.88) made. Status: UNPAID\n")))
        << acme->Notes().toStdString();
}

// Cases B1-B4: texts with RTF's marks ("\", "{", "}"), markup, "&", a tag
// name, accents and characters beyond the BMP, in the address fields and in
// the notes, with CR LF and a lone CR between paragraphs. unrtf shows them as
// typed; a line end shows as a line break.
TEST_F(InvoiceV1ReadBackByUnrtf, TypedTextsShowAsTyped) {
    const QString marks = QStringLiteral("A&B <b>bold</b> {x}\\y \\par z}");
    const QString astral = QStringLiteral("Zo\u00EB \U0001F600\U0001D11E Jos\u00E9!");
    fixture(marks, astral, QStringLiteral("one\r\ntwo\rthree"), QStringLiteral("[total] \\b0 }{"));
    useRtf("[clientname]|[contactperson]|[city]|[address]\\par\n[>]<[notes]>[<]\\par\nend");
    open();
    win->ClientName->setText(marks);
    win->ContactPerson->setText(QStringLiteral("\\\\ {{ }} \\{"));
    win->City->setText(astral);
    win->Address->setPlainText(QStringLiteral("Main St 1\r\nSuite 5"));
    const QString path = out.filePath(QStringLiteral("texts.rtf"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
    const QString seen = ReadBack::Rtf(path);
    const struct {
        const char* what;
        QString shown;
    } rows[] = {
        {"address", marks + QStringLiteral("|\\\\ {{ }} \\{|") + astral + QStringLiteral("|Main St 1\nSuite 5\n")},
        {"marks in notes", QLatin1Char('<') + marks + QLatin1Char('>')},
        {"beyond the BMP in notes", QLatin1Char('<') + astral + QLatin1Char('>')},
        {"paragraphs", QStringLiteral("<one\ntwo\nthree>")},
        {"a tag's name and RTF words", QStringLiteral("<[total] \\b0 }{>")},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(seen.contains(r.shown)) << r.what << ": " << r.shown.toStdString() << "\nin\n"
                                            << seen.toStdString();
    EXPECT_TRUE(seen.endsWith(QStringLiteral("\nend")) || seen.endsWith(QStringLiteral("\nend\n")))
        << seen.toStdString();
}

// Case C5: a run that stops at the template's question, or in the chooser
// after it, writes nothing, keeps the number, notes nothing and marks
// nothing done.
TEST_F(InvoiceV1ReadBackByUnrtf, CancelledAtTheTemplateLeavesEverythingAsItWas) {
    fixture(QStringLiteral("plan"), QStringLiteral("call"), QStringLiteral("taxi"), QStringLiteral("hotel"));
    const struct {
        const char* what;
        QList<UserDialogs::Answer> answers;
        bool chooserAsked;
    } rows[] = {
        {"Cancel at the question", {UserDialogs::Answer::Cancel}, false},
        {"OK, then Cancel in the chooser", {UserDialogs::Answer::Ok}, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        app->Prefs->FilePathInvoiceTemplate = FolderItem();
        dialogs.openRequests.clear();
        dialogs.saveRequests.clear();
        dialogs.files.clear();
        open();
        win->MakeNotes->setChecked(true);
        win->MarkBilled->setChecked(true);
        dialogs.answers = r.answers;
        EXPECT_FALSE(win->GenerateInvoice());
        EXPECT_EQ(dialogs.openRequests.size(), r.chooserAsked ? 1 : 0);
        EXPECT_TRUE(dialogs.saveRequests.isEmpty());
        EXPECT_EQ(win->Invoice->text(), QStringLiteral("41"));
        EXPECT_EQ(app->Prefs->InvoiceNumber, QStringLiteral("41"));
        EXPECT_TRUE(acme->Notes().isEmpty());
        for (const auto& s : {s1, s2, e1, e2})
            EXPECT_FALSE(s->Ticked()) << s->Comment().toStdString();
        EXPECT_TRUE(shell.openedUrls.isEmpty());
        EXPECT_FALSE(win.isNull());
        delete win.data();
    }
}

// Cases A3, A6, A7: the figures in other locales' separators and digits,
// the tax rate typed in the locale's own form. 100 hours at 1234.56 is
// 123,456.00, 45 minutes at 33.33 is 25.00: 123,481.00 and 100.75 hours;
// 7.5 % of it is 9,261.075, 9,261.08; with the tax 132,742.08. The window's
// total before tax is the invoice's.
TEST_F(InvoiceV1ReadBackByUnrtf, FiguresInOtherLocales) {
    s1 = sessionAt(acme, 2026, 3, 10, 9, 360000, QStringLiteral("long"));
    s1->SetRate(Currency::fromCents(123456));
    s2 = sessionAt(acme, 2026, 3, 20, 14, 2700, QStringLiteral("call"));
    s2->SetRate(Currency::fromCents(3333));
    view().SetShowDetails(true);
    view().ShowSubtotals = false;
    view().SetSessionReloadNeeded(true);
    list->SetStateFromUI(state->GetCurrentState());
    list->myProjects = {nullptr, acme};
    list->ShowAllProjects = false;
    list->UpdateSessions();
    useRtf("[total]|[tax]|[totalplustax]|[totaltime]|[taxrate]\\par\n[>]<[hours]|[amount]|[rate]>[<]\\par\nend");
    const QString nnbsp = QStringLiteral("\u202F");
    const struct {
        const char* locale;
        QString typedRate, totals, line1, line2;
    } rows[] = {
        {"en_US", QStringLiteral("7.5"), QStringLiteral("$123,481.00|$9,261.08|$132,742.08|100.75|7.5%"),
         QStringLiteral("<100|$123,456.00|$1,234.56>"), QStringLiteral("<0.75|$25.00|$33.33>")},
        {"de_DE", QStringLiteral("7,5"), QStringLiteral("$123.481,00|$9.261,08|$132.742,08|100,75|7,5%"),
         QStringLiteral("<100|$123.456,00|$1.234,56>"), QStringLiteral("<0,75|$25,00|$33,33>")},
        {"fr_FR", QStringLiteral("7,5"),
         QStringLiteral("$123") + nnbsp + QStringLiteral("481,00|$9") + nnbsp + QStringLiteral("261,08|$132") + nnbsp +
             QStringLiteral("742,08|100,75|7,5%"),
         QStringLiteral("<100|$123") + nnbsp + QStringLiteral("456,00|$1") + nnbsp + QStringLiteral("234,56>"),
         QStringLiteral("<0,75|$25,00|$33,33>")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.locale);
        QLocale::setDefault(QLocale(QString::fromLatin1(r.locale)));
        open();
        win->pmFormat->setCurrentIndex(2);
        win->TaxRate->setText(r.typedRate);
        win->TaxRate2->setText(QString());
        EXPECT_EQ(win->Total->text(), r.totals.section(QLatin1Char('|'), 0, 0));
        const QString path = out.filePath(QStringLiteral("inv-%1.rtf").arg(QString::fromLatin1(r.locale)));
        dialogs.files << FolderItem(path);
        ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        const QString seen = ReadBack::Rtf(path);
        for (const QString& shown : {r.totals + QLatin1Char('\n'), r.line1, r.line2})
            EXPECT_TRUE(seen.contains(shown)) << shown.toStdString() << "\nin\n" << seen.toStdString();
        delete win.data();
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}
