// An invoice made from the main window bills, notes and marks done exactly
// what its view shows, whatever the names: three projects named "Design",
// "design" and "Design" again are three clients' work, and a search of the
// view narrows what is billed. Its time texts take the chosen format in the
// user's locale past a thousand hours; its window's total follows a burst of
// changes of any size; the file name it offers is one file naming the right
// client; a rate no amount can hold makes no invoice; its window goes with
// the list it shows; and a plain template's item lines end as its own lines.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "reports/invoice/InvoiceGenerator.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

class InvoiceOfTheView : public InvoiceWindowsProgram {
protected:
    // The data `records` makes, saved and opened again; `design` is D-1.
    // Call under ASSERT_NO_FATAL_FAILURE.
    void openData(const std::function<void()>& records) {
        ASSERT_NO_FATAL_FAILURE(openDataMadeBy(records));
        design = app->ProjectKeeper->FindProjectByJobNumber(QStringLiteral("D-1"));
    }
    std::shared_ptr<Project> project(const char* name, const char* job) {
        auto p = std::make_shared<Project>(QString::fromUtf8(name), QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        p->SetJobNumber(QString::fromUtf8(job));
        p->SetNotes(QStringLiteral("Earlier notes"));
        return p;
    }
    static void work(const std::shared_ptr<Project>& p, const Date& start, int64_t seconds, const QString& notes) {
        ASSERT_TRUE(p->AddSession(start, seconds, notes, nullptr, Currency(), Currency::fromUnits(60), QString(), true,
                                  false, nullptr, false, QString(), true, false));
    }
    InvoiceGenerator* openInvoice(const std::vector<std::shared_ptr<Project>>& shown) {
        return openInvoiceOfAllDates(shown, true);
    }
    template <class W>
    static void closeWindowsOf() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<W*>(w))
                delete w;
    }
    // The texts between "<" and ">" of the item lines, in order.
    static QStringList items(const QString& text) {
        QStringList out;
        static const QRegularExpression item(QStringLiteral("<([^>]*)>"));
        for (auto it = item.globalMatch(text); it.hasNext();)
            out << it.next().captured(1);
        return out;
    }
};

}  // namespace

// sub-24 C1-C3, D3, D4: "Design" (D-1), "design" (d-2) and a second "Design"
// (D-3), an hour at 60.00 each on 3/2, 3/3 and 3/4. Each project is its own
// client: listed together they are all named, in the order of their first
// lines (newest first), and none is noted; one shown alone is billed,
// noted and marked done by itself, the others untouched, after a save and
// the next opening of the file too.
TEST_F(InvoiceOfTheView, NamesakeProjectsAreBilledNotedAndMarkedApart) {
    struct Row {
        const char* id;
        const char* shownJob;  // none: every project
        const char* head;
        QStringList lines;
        const char* notedJob;  // none: no note
        QStringList doneD1, doneD2, doneD3;
    };
    const Row rows[] = {
        {"C1 D3 D4 all three", nullptr, "Design, design, Design|D-3, d-2, D-1|$180.00", {"three", "two", "one"},
         nullptr, {"one"}, {"two"}, {"three"}},
        {"C2 C3 design alone", "d-2", "design|d-2|$60.00", {"two"}, "d-2", {}, {"two"}, {}},
        {"C2 C3 the second Design alone", "D-3", "Design|D-3|$60.00", {"three"}, "D-3", {}, {}, {"three"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(openData([&] {
            work(project("Design", "D-1"), Date::fromLocalFields(2026, 3, 2, 9), 3600, QStringLiteral("one"));
            work(project("design", "d-2"), Date::fromLocalFields(2026, 3, 3, 9), 3600, QStringLiteral("two"));
            work(project("Design", "D-3"), Date::fromLocalFields(2026, 3, 4, 9), 3600, QStringLiteral("three"));
        }));
        const auto byJob = [&](const char* job) { return app->ProjectKeeper->FindProjectByJobNumber(job); };
        std::vector<std::shared_ptr<Project>> shown;
        if (r.shownJob)
            shown.push_back(byJob(r.shownJob));
        InvoiceGenerator* w = openInvoice(shown);
        ASSERT_NE(w, nullptr);
        const QString text = make(w, "[projectname]|[job]|[total]\n[>]<[notes]>[<]end");
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0).toStdString(), r.head);
        EXPECT_EQ(items(text), r.lines);
        closeWindows();

        const QString note = QStringLiteral("3/10/26 Invoice #1042 ($60.00) made. Status: UNPAID\nEarlier notes");
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "after the invoice" : "in the next opening of the file");
            for (const char* job : {"D-1", "d-2", "D-3"}) {
                const auto p = byJob(job);
                ASSERT_TRUE(p) << job;
                const bool noted = r.notedJob && qstrcmp(r.notedJob, job) == 0;
                EXPECT_EQ(p->Notes().toStdString(), (noted ? note : QStringLiteral("Earlier notes")).toStdString())
                    << job;
            }
            EXPECT_EQ(doneOf(byJob("D-1")), r.doneD1);
            EXPECT_EQ(doneOf(byJob("d-2")), r.doneD2);
            EXPECT_EQ(doneOf(byJob("D-3")), r.doneD3);
            if (run == 0) {
                ASSERT_TRUE(File::SaveFile());
                File::CloseWithoutSaving(false);
                app->Event_OpenDocument(FolderItem(dataPath()));
                ASSERT_TRUE(File::FileLoaded);
            }
        }
        EXPECT_EQ(app->Prefs->InvoiceNumber, "1043");
        File::CloseWithoutSaving(false);
    }
}

// sub-24 B4: two sessions of 617h 15m, 1234h 30m in all, in each time
// format: a time over a thousand hours is grouped in the user's locale in
// decimal form and written whole in the others.
TEST_F(InvoiceOfTheView, TimeTextsTakeTheChosenFormatInTheUsersLocale) {
    struct Row {
        const char* locale;
        int format;
        const char* line;   // one session's [hours]
        const char* total;  // [totaltime]
    };
    const Row rows[] = {
        {"en_US", 0, "617h 15m", "1234h 30m"}, {"en_US", 1, "617:15", "1234:30"}, {"en_US", 2, "617.25", "1,234.5"},
        {"de_DE", 0, "617h 15m", "1234h 30m"}, {"de_DE", 1, "617:15", "1234:30"}, {"de_DE", 2, "617,25", "1.234,5"},
    };
    ASSERT_NO_FATAL_FAILURE(openData([&] {
        const auto p = project("Design", "D-1");
        work(p, Date::fromLocalFields(2026, 1, 1, 9), 2222100, QStringLiteral("one"));
        work(p, Date::fromLocalFields(2026, 2, 1, 9), 2222100, QStringLiteral("two"));
    }));
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.locale << " format " << r.format);
        const ScopedLocale locale(QString::fromLatin1(r.locale));
        InvoiceGenerator* w = openInvoice({design});
        ASSERT_NE(w, nullptr);
        w->MarkBilled->setChecked(false);
        w->MakeNotes->setChecked(false);
        w->pmFormat->setCurrentIndex(r.format);
        const QString text = make(w, "[totaltime]\n[>]<[hours]>[<]end");
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0).trimmed().toStdString(), r.total);
        const QStringList lines = items(text);
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0].trimmed().toStdString(), r.line);
        EXPECT_EQ(lines[1].trimmed().toStdString(), r.line);
        delete w;
    }
}

// sub-24 G1: one hour of Design at 60.00 shown, then 1, 21, 22 or 500 more
// hours added in one burst while the program holds its lists: the window's
// total and the invoice bill every hour.
TEST_F(InvoiceOfTheView, TheTotalFollowsABurstOfChangesOfAnySize) {
    struct Row {
        int added;
        const char* total;
        const char* invoice;
    };
    const Row rows[] = {
        {1, "$120.00", "$120.00|2h"},
        {21, "$1,320.00", "$1,320.00|22h"},
        {22, "$1,380.00", "$1,380.00|23h"},
        {500, "$30,060.00", "$30,060.00|501h"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.added);
        ASSERT_NO_FATAL_FAILURE(openData([&] {
            work(project("Design", "D-1"), Date::fromLocalFields(2026, 1, 1, 9), 3600,
                 QStringLiteral("first"));
        }));
        InvoiceGenerator* w = openInvoice({design});
        ASSERT_NE(w, nullptr);
        w->MarkBilled->setChecked(false);
        w->MakeNotes->setChecked(false);
        ASSERT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String("$60.00"); }, 5000))
            << w->Total->text().toStdString();
        app->Freeze = true;
        for (int i = 0; i < r.added; ++i) {
            const QDate day = QDate(2026, 1, 2).addDays(i / 8);
            work(design, Date::fromLocalFields(day.year(), day.month(), day.day(), 1 + 2 * (i % 8)), 3600,
                 QStringLiteral("more"));
        }
        app->Unfreeze(0);
        ASSERT_TRUE(waitUntil([&] { return !app->Freeze; }, 5000));
        EXPECT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String(r.total); }, 5000))
            << w->Total->text().toStdString();
        EXPECT_EQ(make(w, "[total]|[totaltime]\n[>][<]").section(QLatin1Char('\n'), 0, 0).toStdString(), r.invoice);
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

// sub-24 H4, H5: the name the save dialog offers is one file's name in the
// invoices' folder, and two clients whose names differ only in letter case
// are two clients.
TEST_F(InvoiceOfTheView, TheOfferedNameIsOneFileNamingTheRightClient) {
    struct Row {
        const char* id;
        const char* company;  // typed; none: the field as the window fills it
        const char* number;
        const char* secondClient;
        const char* name;
    };
    const Row rows[] = {
        // Web is Acme's; App, of no client, does not count against it.
        {"H4 slashes in the company and the number", "A/S Nordic", "2026/07", nullptr,
         "A-S Nordic Acme Invoice #2026-07.txt"},
        {"H5 Acme and ACME are two clients", nullptr, "1042", "ACME", "Web, App Invoice #1042.txt"},
        {"H5 one client for both", nullptr, "1042", "Acme", "Acme Invoice #1042.txt"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        ASSERT_NO_FATAL_FAILURE(openData([&] {
            project("Design", "D-1");
            const auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
            const auto web = project("Web", "W-1"), mobile = project("App", "A-1");
            web->SetClient(acme);
            if (r.secondClient)
                mobile->SetClient(qstrcmp(r.secondClient, "Acme") == 0
                                      ? acme
                                      : app->ClientKeeper->CreateClient(QString::fromUtf8(r.secondClient)));
            work(web, Date::fromLocalFields(2026, 3, 3, 9), 3600, QStringLiteral("web"));
            work(mobile, Date::fromLocalFields(2026, 3, 2, 9), 3600, QStringLiteral("app"));
        }));
        InvoiceGenerator* w = openInvoice({app->ProjectKeeper->FindProjectByJobNumber(QStringLiteral("W-1")),
                                           app->ProjectKeeper->FindProjectByJobNumber(QStringLiteral("A-1"))});
        ASSERT_NE(w, nullptr);
        if (r.company)
            w->ClientName->setText(QString::fromUtf8(r.company));
        w->Invoice->setText(QString::fromUtf8(r.number));
        useTemplate("[total]\n[>][<]");
        dialogs.files.clear();
        dialogs.saveRequests.clear();
        EXPECT_FALSE(w->GenerateInvoice()) << "the dialog was cancelled";
        ASSERT_EQ(dialogs.saveRequests.size(), 1);
        EXPECT_EQ(dialogs.saveRequests[0].name.toStdString(), r.name);
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}

// sub-24 H1: a tax rate no amount can hold is refused before anything is
// asked or made: the user is told, no invoice is written and the number is
// not handed out.
TEST_F(InvoiceOfTheView, ARateNoAmountCanHoldMakesNoInvoice) {
    struct Row {
        const char* rate;
        const char* rate2;
    };
    const Row rows[] = {{"1e300", "0"}, {"-1e300", "0"}, {"nan", "0"}, {"inf", "0"}, {"0", "1e300"}};
    ASSERT_NO_FATAL_FAILURE(openData([&] {
        work(project("Design", "D-1"), Date::fromLocalFields(2026, 3, 2, 9), 3600, QStringLiteral("one"));
    }));
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.rate << " and " << r.rate2);
        InvoiceGenerator* w = openInvoice({design});
        ASSERT_NE(w, nullptr);
        w->TaxRate->setText(QString::fromLatin1(r.rate));
        w->TaxRate2->setText(QString::fromLatin1(r.rate2));
        const QString target = home() + QStringLiteral("/refused.txt");
        useTemplate("[tax] [total]\n[>][<]");
        dialogs.files = {FolderItem(target)};
        dialogs.asked.clear();
        EXPECT_FALSE(w->GenerateInvoice());
        EXPECT_FALSE(QFile::exists(target)) << TestFiles::readFile(target).toStdString();
        EXPECT_FALSE(dialogs.asked.isEmpty()) << "the user is told";
        EXPECT_EQ(w->Invoice->text().toStdString(), "1042");
        EXPECT_EQ(app->Prefs->InvoiceNumber.toStdString(), "1042");
        EXPECT_EQ(design->Notes().toStdString(), "Earlier notes");
        delete w;
    }
}

// sub-24 H2: the main window whose list the invoice window shows is closed
// while the invoice window is open: the invoice window goes with it, so no
// invoice is made from a list no window shows any more.
TEST_F(InvoiceOfTheView, TheInvoiceWindowGoesWithTheListItShows) {
    ASSERT_NO_FATAL_FAILURE(openData([&] {
        work(project("Design", "D-1"), Date::fromLocalFields(2026, 3, 2, 9), 3600, QStringLiteral("one"));
    }));
    QPointer<InvoiceGenerator> w = openInvoice({design});
    ASSERT_NE(w, nullptr);
    delete app->GetTopWindow();
    EXPECT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
}

// sub-24 G2: a search in the main window's filter bar, typed before the
// invoice window opens or while it is open, decides what is billed, shown
// as the total and marked done: Design's "one", "two" and "three", an hour
// at 60.00 each, searched for "two".
TEST_F(InvoiceOfTheView, TheSearchOfTheViewDecidesWhatIsBilled) {
    for (const bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen ? "searched while the window is open" : "searched before");
        ASSERT_NO_FATAL_FAILURE(openData([&] {
            const auto p = project("Design", "D-1");
            int day = 2;
            for (const char* notes : {"one", "two", "three"})
                work(p, Date::fromLocalFields(2026, 3, day++, 9), 3600, QString::fromLatin1(notes));
        }));
        UIState* ui = app->GetTopWindow()->TheUIState();
        const auto search = [&] {
            ViewData* view = ui->GetCurrentState()->ViewData();
            view->SetSearchText(QStringLiteral("two"));
            view->SetSessionReloadNeeded(true);
            ui->Update(true);
        };
        InvoiceGenerator* w = nullptr;
        if (whileOpen) {
            w = openInvoice({design});
            ASSERT_NE(w, nullptr);
            search();
        } else {
            ASSERT_NE(openInvoice({design}), nullptr);
            closeWindowsOf<InvoiceGenerator>();
            search();
            ASSERT_TRUE(app->GetTopWindow()->filemakeInvoice_Action());
            w = newest<InvoiceGenerator>();
            ASSERT_NE(w, nullptr);
            w->MakeNotes->setChecked(true);
            w->MarkBilled->setChecked(true);
        }
        EXPECT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String("$60.00"); }, 5000))
            << w->Total->text().toStdString();
        const QString text = make(w, "[total]\n[>]<[notes]>[<]end");
        EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0).toStdString(), "$60.00");
        EXPECT_EQ(items(text), QStringList{"two"});
        EXPECT_EQ(doneOf(design), QStringList{"two"});
        EXPECT_EQ(design->Notes().toStdString(),
                  "3/10/26 Invoice #1042 ($60.00) made. Status: UNPAID\nEarlier notes");
        closeWindows();
        File::CloseWithoutSaving(false);
    }
}
// sub-24 I1: a plain-text template keeps its own line ends between the item
// lines it gains, as editors on every system write them: an invoice of
// mixed line ends runs its lines together where a reader knows only the
// template's.
TEST_F(InvoiceOfTheView, ItemLinesEndAsTheTemplatesLinesEnd) {
    ASSERT_NO_FATAL_FAILURE(openData([&] {
        const auto p = project("Design", "D-1");
        int day = 2;
        for (const char* n : {"one", "two", "three"})
            work(p, Date::fromLocalFields(2026, 3, day++, 9), 1200, QString::fromLatin1(n));
    }));
    InvoiceGenerator* w = openInvoice({design});
    ASSERT_NE(w, nullptr);
    w->MarkBilled->setChecked(false);
    w->MakeNotes->setChecked(false);
    for (const char* end : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(QByteArray(end).toPercentEncoding().toStdString());
        const QByteArray e(end);
        const QString text = make(w, "Total [total]" + e + "[>][notes] [amount][<]" + e + "end" + e);
        EXPECT_EQ(text.toUtf8().toPercentEncoding(" $").toStdString(),
                  ("Total $60.00" + e + "three $20.00" + e + "two $20.00" + e + "one $20.00" + e + e + "end")
                      .toPercentEncoding(" $")
                      .toStdString());
    }
}
