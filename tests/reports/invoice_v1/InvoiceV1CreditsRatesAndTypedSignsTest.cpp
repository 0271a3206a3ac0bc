// The older invoice window against figures and texts worked out by hand:
// credits (expenses of a negative amount) at or past the fees, whose taxes
// end in half a cent below zero; tax rates typed as words a number reader
// takes for infinity or "not a number"; and texts holding the signs a text
// replacement gives meaning to ("$1", "\0", "&"), and a very long note, as
// the client's reader shows them.
#include "tests/reports/invoice_v1/InvoiceV1ListFixture.h"
#include "tests/support/ReadBack.h"
#include "tests/support/TestFiles.h"

#include "model/category/Category.h"
#include "model/session/Expense.h"
#include "settings/Preferences_o.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace {

class InvoiceV1CreditsRatesAndTypedSigns : public InvoiceV1ListFixture {
protected:
    void SetUp() override {
        InvoiceV1ListFixture::SetUp();
        app->Prefs->MsgInvoiceShowHowEdit = false;
    }
    // A list of this project's rows alone, with details.
    void list_(const std::shared_ptr<Project>& p) {
        view().SetShowDetails(true);
        view().ShowSubtotals = false;
        view().SetSessionReloadNeeded(true);
        list->SetStateFromUI(state->GetCurrentState());
        list->myProjects = {nullptr, p};
        list->ShowAllProjects = false;
        list->UpdateSessions();
    }
    InvoiceGeneratorV1& open(const std::shared_ptr<Project>& p) {
        win = new InvoiceGeneratorV1;
        win->Now = [] { return Date::fromLocalFields(2026, 3, 20, 9); };
        win->Constructor(false, true, true, list.get(), p, nullptr);
        win->MarkBilled->setChecked(false);
        win->MakeNotes->setChecked(false);
        win->IncludingNotes->setChecked(true);
        return *win;
    }
    void useTemplate(const QString& name, const QByteArray& body) {
        const QString tpl = out.filePath(name);
        TestFiles::writeFile(tpl, body);
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    // Make Invoice saved as this name; the path, or empty when no invoice.
    QString make(const QString& name) {
        const QString path = out.filePath(name);
        QFile::remove(path);
        dialogs.files << FolderItem(path);
        if (!win->GenerateInvoice()) {
            ADD_FAILURE() << "no invoice: " << dialogs.asked.join(QLatin1Char('|')).toStdString();
            return QString();
        }
        return path;
    }
};

}  // namespace

// T4 (a discount worth more than the work): a credit lowers what is taxed
// below zero, and a tax of half a cent below zero rounds away from zero as
// one above it does. 5 % of -10.10 is -0.505, -0.51; 15 % is -1.515, -1.52;
// 5 % of -0.10 is -0.005, -0.01. The money format writes the minus after the
// symbol, as the window's Total does.
TEST_F(InvoiceV1CreditsRatesAndTypedSigns, CreditsAtOrPastTheFeesAreTaxedToTheCent) {
    useTemplate(QStringLiteral("tpl.txt"), "[timefees]|[expenses]|[total]|[tax]|[tax2]|[totaltax]|[totalplustax][>][<]");
    struct Case {
        const char* what;
        int64_t rateCents;  // one hour at it; 0: no session
        int64_t creditCents;
        const char *tax, *tax2;
        const char* shownTotal;
        const char* text;
    };
    const Case cases[] = {
        {"a credit alone", 0, -1010, "5", "15", "$-10.10", "$0|$-10.10|$-10.10|$-0.51|$-1.52|$-2.03|$-12.13"},
        {"a credit a dime past the fees", 1000, -1010, "5", "", "$-0.10", "$10.00|$-10.10|$-0.10|$-0.01|$0|$-0.01|$-0.11"},
        {"a credit equal to the fees", 1010, -1010, "5", "15", "$0", "$10.10|$-10.10|$0|$0|$0|$0|$0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = newProject(QStringLiteral("P %1").arg(&c - cases));
        if (c.rateCents)
            sessionAt(p, 2026, 3, 10, 9, 3600, QStringLiteral("work"))->SetRate(Currency::fromCents(c.rateCents));
        p->AddExpense(Date::fromLocalFields(2026, 3, 10, 12), 0, QStringLiteral("credit"), nullptr,
                      Currency::fromCents(c.creditCents), Currency(), QString(), true, false, nullptr, false,
                      QString(), true);
        list_(p);
        open(p);
        win->TaxRate->setText(QString::fromLatin1(c.tax));
        win->TaxRate2->setText(QString::fromLatin1(c.tax2));
        EXPECT_EQ(win->Total->text(), QString::fromLatin1(c.shownTotal));
        const QString path = make(QStringLiteral("credit%1.txt").arg(&c - cases));
        if (!path.isEmpty())
            EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)), QString::fromLatin1(c.text));
        delete win.data();
    }
}

// T9 (added after the first cases ran): a rate of four decimals is taxed at
// the rate typed, rounded once to the cent: 7.1249 % of 100.00 is 7.1249,
// $7.12, and 4.9999 % of 10.10 is 0.50498999, $0.50; a tax first cut to
// four decimals (0.5050) would round a cent up. Finer digits than four are
// refused with the window's message (trailing zeros are none), so that no
// invoice prints one rate and bills another. A rate taxed is kept as typed
// into the project and the default; a refused one leaves them at 3 %.
TEST_F(InvoiceV1CreditsRatesAndTypedSigns, ARateOfManyDecimalsIsRoundedOnceOrRefused) {
    useTemplate(QStringLiteral("tpl.txt"), "[taxrate]|[tax]|[totalplustax][>][<]");
    struct Case {
        const char* typed;
        int64_t rateCents;
        double kept;
        const char* text;  // null: refused
    };
    const Case cases[] = {
        {"7.1249", 10000, 7.1249, "7.1249%|$7.12|$107.12"},
        {"7.12490", 10000, 7.1249, "7.12490%|$7.12|$107.12"},
        {"4.9999", 1010, 4.9999, "4.9999%|$0.50|$10.60"},
        {"0.0049", 10000, 0.0049, "0.0049%|$0|$100.00"},
        {"7.12499", 10000, 3, nullptr},
        {"0.00001", 10000, 3, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto p = newProject(QStringLiteral("R %1").arg(&c - cases));
        sessionAt(p, 2026, 3, 10, 9, 3600, QStringLiteral("work"))->SetRate(Currency::fromCents(c.rateCents));
        p->Contact->TaxRate = 3;
        app->Prefs->TaxRate1 = 3;
        list_(p);
        open(p);
        win->TaxRate->setText(QString::fromLatin1(c.typed));
        win->TaxRate2->setText(QString());
        dialogs.asked.clear();
        if (c.text) {
            const QString path = make(QStringLiteral("rate%1.txt").arg(&c - cases));
            if (!path.isEmpty())
                EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)), QString::fromLatin1(c.text));
        } else {
            dialogs.files << FolderItem(out.filePath(QStringLiteral("refused.txt")));
            EXPECT_FALSE(win->GenerateInvoice());
            EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("refused.txt"))));
            ASSERT_EQ(dialogs.asked.size(), 1);
            EXPECT_TRUE(dialogs.asked[0].contains(QStringLiteral("is not a tax rate"))) << dialogs.asked[0].toStdString();
        }
        win->close();
        EXPECT_DOUBLE_EQ(p->Contact->TaxRate, c.kept);
        EXPECT_DOUBLE_EQ(app->Prefs->TaxRate1.load(), c.kept);
        delete win.data();
    }
}

// T6: a number reader takes "nan", "inf" and "1e400" for numbers that are
// none (infinity, not a number). Typed as a tax rate in either field, each
// is refused as a word is ("abc"): no save dialog, no invoice, and nothing
// stored from it into the project's rate or the preferences when the
// window closes. The project's rates and the default start at 3 %.
TEST_F(InvoiceV1CreditsRatesAndTypedSigns, RatesThatAreNoFiniteNumberAreRefused) {
    auto p = newProject(QStringLiteral("Design"));
    sessionAt(p, 2026, 3, 10, 9, 7200, QStringLiteral("a"))->SetRate(Currency::fromUnits(50));
    list_(p);
    useTemplate(QStringLiteral("tpl.txt"), "[taxrate]|[tax]|[taxrate2]|[tax2]|[totalplustax][>][<]");
    for (const bool second : {false, true}) {
        for (const char* typed : {"nan", "NaN", "inf", "-inf", "Infinity", "1e400", "nan%"}) {
            SCOPED_TRACE(std::string(second ? "second rate " : "first rate ") + typed);
            p->Contact->TaxRate = 3;
            p->Contact->TaxRate2 = 3;
            app->Prefs->TaxRate1 = 3;
            app->Prefs->TaxRate2 = 3;
            dialogs.asked.clear();
            dialogs.files.clear();
            dialogs.saveRequests.clear();
            open(p);
            (second ? win->TaxRate2 : win->TaxRate)->setText(QString::fromLatin1(typed));
            const QString path = out.filePath(QStringLiteral("tax.txt"));
            QFile::remove(path);
            dialogs.files << FolderItem(path);
            EXPECT_FALSE(win->GenerateInvoice()) << TestFiles::readFile(path).toStdString();
            EXPECT_FALSE(QFile::exists(path));
            EXPECT_TRUE(dialogs.saveRequests.isEmpty()) << "refused before the save dialog";
            ASSERT_EQ(dialogs.asked.size(), 1);
            EXPECT_TRUE(dialogs.asked[0].contains(QStringLiteral("is not a tax rate"))) << dialogs.asked[0].toStdString();
            win->close();
            EXPECT_EQ(p->Contact->TaxRate, 3);
            EXPECT_EQ(p->Contact->TaxRate2, 3);
            EXPECT_EQ(app->Prefs->TaxRate1.load(), 3);
            EXPECT_EQ(app->Prefs->TaxRate2.load(), 3);
            delete win.data();
        }
    }
}

// R4, R6: the signs a text replacement reads in what it puts in ("$1",
// "$&", "\0", "\1", "&", "$$") typed into the company and a session's
// notes, and a note of 20,000 characters ending in one beyond the BMP, show
// as typed: in a plain text invoice byte for byte, in a rich text one as
// unrtf reads it.
TEST_F(InvoiceV1CreditsRatesAndTypedSigns, TypedSignsAndALongNoteShowAsTyped) {
    const QString signs = QStringLiteral("Cost $1 $& \\0 \\1 ${1} & 100% $$ \\\\ \\& end");
    const QString longNote = QString(19998, QLatin1Char('x')) + QStringLiteral("\U0001D11E");
    ASSERT_EQ(longNote.size(), 20000);
    auto p = newProject(QStringLiteral("Acme"));
    sessionAt(p, 2026, 3, 10, 9, 3600, signs)->SetRate(Currency::fromUnits(40));
    sessionAt(p, 2026, 3, 11, 9, 3600, longNote)->SetRate(Currency::fromUnits(40));
    list_(p);
    struct Form {
        const char* name;
        QByteArray body;
        bool rich;
    };
    const Form forms[] = {
        {"inv.txt", "[clientname]|[city]\n[>]<[notes]>[<]\nend", false},
        {"inv.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 [clientname]|[city]\\par\n[>]<[notes]>[<]\\par\nend}",
         true},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.name);
        useTemplate(QStringLiteral("tpl") + QString::fromLatin1(f.name).mid(3), f.body);
        open(p);
        win->ClientName->setText(signs);
        win->City->setText(QStringLiteral("$0"));
        const QString path = make(QString::fromLatin1(f.name));
        if (path.isEmpty()) {
            delete win.data();
            continue;
        }
        const QString seen = f.rich ? ReadBack::Rtf(path) : QString::fromUtf8(TestFiles::readFile(path));
        for (const QString& shown : {signs + QStringLiteral("|$0\n"), QLatin1Char('<') + signs + QLatin1Char('>'),
                                     QLatin1Char('<') + longNote + QLatin1Char('>')})
            EXPECT_TRUE(seen.contains(shown)) << shown.left(80).toStdString() << "\nin\n"
                                              << seen.left(400).toStdString();
        delete win.data();
    }
}

// R10 (added after reading the tests): texts the invoice takes from other
// records than the window's fields: a project's name on its subtotal line,
// a category's name, the money symbol of the preferences, with RTF's own
// marks, markup and a character beyond the BMP; and a note holding the
// control characters other programs paste (form feed, vertical tab, the
// paragraph separator, next line, a zero-width no-break space). unrtf shows
// the names and the symbol as they are kept, every word of the note in its
// line, and the template's text after the lines intact.
TEST_F(InvoiceV1CreditsRatesAndTypedSigns, NamesTheSymbolAndPastedControlsShowAsKept) {
    const QString name = QStringLiteral("R&D {x} \\ <b>\U0001F600");
    app->Prefs->MoneySymbol = QStringLiteral("{Fr}");
    auto p = newProject(name);
    auto cat = Category::make(QStringLiteral("Café {c} \\par"), Currency(), 0x112233, QString());
    app->CatKeeper->AddNewCategory(cat, true);
    sessionAt(p, 2026, 3, 10, 9, 3600, QStringLiteral("one\ftwo\vthree\u2029four\u0085five\uFEFFsix"), cat)
        ->SetRate(Currency::fromUnits(100));
    view().SetShowDetails(true);
    view().ShowSubtotals = true;
    view().ReportSubtotals = {1};
    view().SetSessionReloadNeeded(true);
    list->SetStateFromUI(state->GetCurrentState());
    list->myProjects = {nullptr, p};
    list->ShowAllProjects = false;
    list->UpdateSessions();
    useTemplate(QStringLiteral("tpl.rtf"),
                "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0 [total]|[projectname]\\par\n"
                "[>]<[date]|[category]|[notes]|[amount]>[<]\\par\nend}");
    open(p);
    win->IncludingCat->setChecked(true);
    const QString path = make(QStringLiteral("names.rtf"));
    ASSERT_FALSE(path.isEmpty());
    const QString seen = ReadBack::Rtf(path);
    const QString catName = cat->Name();
    for (const QString& shown : {QStringLiteral("{Fr}100.00|") + name + QLatin1Char('\n'),
                                 QLatin1Char('<') + name + QStringLiteral("|||{Fr}100.00>"),
                                 QStringLiteral("|") + catName + QLatin1Char('|')})
        EXPECT_TRUE(seen.contains(shown)) << shown.toStdString() << "\nin\n" << seen.toStdString();
    static const QRegularExpression words(QStringLiteral("\\|one\\W{0,3}two\\W{0,3}three\\W{0,3}four\\W{0,3}"
                                                         "five\\W{0,3}six\\|\\{Fr\\}100\\.00>"));
    EXPECT_TRUE(words.match(seen).hasMatch()) << seen.toStdString();
    EXPECT_TRUE(seen.trimmed().endsWith(QStringLiteral("end"))) << seen.toStdString();
}

// D3 (added after reading the code): an expense that carries a duration
// (half an hour, $20.00) beside a session of an hour at $100: the invoice's
// total time is the sum of the times its lines show, and its total the sum
// of their amounts.
TEST_F(InvoiceV1CreditsRatesAndTypedSigns, AnExpensesDurationCountsAsItsLineShowsIt) {
    auto p = newProject(QStringLiteral("Design"));
    sessionAt(p, 2026, 3, 10, 9, 3600, QStringLiteral("work"))->SetRate(Currency::fromUnits(100));
    p->AddExpense(Date::fromLocalFields(2026, 3, 10, 12), 1800, QStringLiteral("trip"), nullptr, Currency::fromUnits(20),
                  Currency(), QString(), true, false, nullptr, false, QString(), true);
    list_(p);
    useTemplate(QStringLiteral("tpl.txt"), "[total] [totaltime]\n[>][notes]|[hours]|[amount]\n[<]end");
    open(p);
    const QString path = make(QStringLiteral("dur.txt"));
    ASSERT_FALSE(path.isEmpty());
    const QString text = QString::fromUtf8(TestFiles::readFile(path));
    const QStringList lines = text.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << text.toStdString();
    EXPECT_EQ(lines[0].left(8), QStringLiteral("$120.00 ")) << text.toStdString();
    const QString work = lines.filter(QStringLiteral("work|")).value(0), trip = lines.filter(QStringLiteral("trip|")).value(0);
    EXPECT_EQ(work, QStringLiteral("work|1h|$100.00"));
    // Either the expense's half hour shows on its line and in the total
    // time, or on neither.
    const bool shown = trip == QStringLiteral("trip|30m|$20.00");
    EXPECT_TRUE(shown || trip == QStringLiteral("trip||$20.00")) << trip.toStdString();
    EXPECT_EQ(lines[0], shown ? QStringLiteral("$120.00 1h 30m") : QStringLiteral("$120.00 1h")) << text.toStdString();
}

// N6 (added after reading the tests): two windows open, A on a project
// without rates of its own (it offers the last rates used, 3 % and 1 %), B on
// another project. The user types 8 % and 2 % in B and closes it: those are
// the rates offered from now on. A closed afterwards, untouched, does not
// hand the old 3 % and 1 % back to the preferences.
TEST_F(InvoiceV1CreditsRatesAndTypedSigns, AnUntouchedWindowKeepsTheLastRatesTyped) {
    auto x = newProject(QStringLiteral("X"));
    auto y = newProject(QStringLiteral("Y"));
    sessionAt(x, 2026, 3, 10, 9, 3600, QStringLiteral("a"));
    sessionAt(y, 2026, 3, 10, 11, 3600, QStringLiteral("b"));
    list_(x);
    list->myProjects = {nullptr, x, y};
    for (const bool typedInA : {false, true}) {
        SCOPED_TRACE(typedInA ? "A typed over" : "A untouched");
        app->Prefs->TaxRate1 = 3;
        app->Prefs->TaxRate2 = 1;
        for (const auto& p : {x, y}) {
            p->Contact->TaxRate = -1;
            p->Contact->TaxRate2 = -1;
        }
        QPointer<InvoiceGeneratorV1> a = new InvoiceGeneratorV1;
        a->Constructor(false, true, true, list.get(), x, nullptr);
        ASSERT_EQ(a->TaxRate->text(), "3");
        QPointer<InvoiceGeneratorV1> b = new InvoiceGeneratorV1;
        b->Constructor(false, true, true, list.get(), y, nullptr);
        b->TaxRate->setText(QStringLiteral("8"));
        b->TaxRate2->setText(QStringLiteral("2"));
        b->close();
        EXPECT_EQ(app->Prefs->TaxRate1.load(), 8);
        EXPECT_EQ(app->Prefs->TaxRate2.load(), 2);
        if (typedInA)
            a->TaxRate->setText(QStringLiteral("4"));
        a->close();
        EXPECT_EQ(app->Prefs->TaxRate1.load(), typedInA ? 4 : 8);
        EXPECT_EQ(app->Prefs->TaxRate2.load(), 2);
        if (typedInA)
            EXPECT_EQ(x->Contact->TaxRate, 4);
        delete a.data();
        delete b.data();
    }
}

// T10 (added after reading the tests): a thousand hours at $1,234,567.89 are
// $1,234,567,890.00 of fees; 7.5 % of them is $92,592,591.75 and 0.0001 % is
// $1,234.57 (1,234.56789); the total with both taxes $1,327,161,716.32. No
// figure loses a cent to the size of the sums.
TEST_F(InvoiceV1CreditsRatesAndTypedSigns, LargeSumsKeepEveryCent) {
    auto p = newProject(QStringLiteral("Big"));
    sessionAt(p, 2026, 3, 10, 9, 3600 * 1000, QStringLiteral("work"))->SetRate(Currency::fromCents(123456789));
    list_(p);
    useTemplate(QStringLiteral("tpl.txt"), "[timefees]|[tax]|[tax2]|[totaltax]|[totalplustax][>][<]");
    open(p);
    win->TaxRate->setText(QStringLiteral("7.5"));
    win->TaxRate2->setText(QStringLiteral("0.0001"));
    EXPECT_EQ(win->Total->text(), QStringLiteral("$1,234,567,890.00"));
    const QString path = make(QStringLiteral("big.txt"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)),
              QStringLiteral("$1,234,567,890.00|$92,592,591.75|$1,234.57|$92,593,826.32|$1,327,161,716.32"));
}

// T7 (added after reading the tests): 7.5 % typed as people of other
// locales type it: a French rate with the no-break or narrow no-break space
// the locale puts before "%", Arabic-Indic digits with the Arabic decimal
// mark, Devanagari digits, full-width digits. Each is read as 7.5 %: the
// invoice is made, 7.5 % of $100.00 is billed, and 7.5 is what the project
// keeps.
TEST_F(InvoiceV1CreditsRatesAndTypedSigns, RatesTypedInOtherLocalesDigitsAreReadAsMeant) {
    auto p = newProject(QStringLiteral("Design"));
    sessionAt(p, 2026, 3, 10, 9, 7200, QStringLiteral("a"))->SetRate(Currency::fromUnits(50));
    list_(p);
    useTemplate(QStringLiteral("tpl.txt"), "[tax][>][<]");
    const struct {
        const char* locale;
        QString typed;
    } cases[] = {
        {"fr_FR", QStringLiteral("7,5\u00A0%")},
        {"fr_FR", QStringLiteral("7,5\u202F%")},
        {"ar_EG", QStringLiteral("\u0667\u066B\u0665")},
        {"hi_IN", QStringLiteral("\u096D.\u096B")},
        {"en_US", QStringLiteral("\uFF17.\uFF15")},
        {"ja_JP", QStringLiteral("\uFF17.\uFF15\uFF05")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.typed.toStdString());
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        p->Contact->TaxRate = 3;
        dialogs.asked.clear();
        open(p);
        win->TaxRate->setText(c.typed);
        win->TaxRate2->setText(QString());
        const QString path = make(QStringLiteral("loc.txt"));
        if (!path.isEmpty()) {
            const QString tax = QString::fromUtf8(TestFiles::readFile(path));
            EXPECT_EQ(tax, app->TimeFormatter->FormatMoney(Currency::fromCents(750), true, true)) << tax.toStdString();
        }
        win->close();
        EXPECT_DOUBLE_EQ(p->Contact->TaxRate, 7.5);
        delete win.data();
    }
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
}
