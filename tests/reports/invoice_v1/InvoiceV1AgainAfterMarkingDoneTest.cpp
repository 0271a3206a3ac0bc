// The older invoice window stays open after an invoice over all visible rows
// has marked them done. What it shows and what a second "Make Invoice" bills
// are then the rows still to bill: with "Don't include previously billed"
// ticked, the rows just invoiced are neither totalled nor listed again.
#include "tests/support/QtPrinters.h"
#include "tests/support/ShellGuard.h"
#include "tests/ui/sessionlist/SessionListFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "model/money/Number.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/ReportWin.h"
#include "reports/invoice_v1/InvoiceGeneratorV1.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/SessionBox_o.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLocale>
#include <QTemporaryDir>

namespace {

class InvoiceV1AgainAfterMarkingDone : public CloudRecordsFixture {
protected:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        ASSERT_TRUE(out.isValid());
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->TimeFormatter = std::make_shared<Number>();
        design = newProject("Design");
        app->Prefs->SetDefaultProject(design);
        auto add = [&](const QString& note, int seconds, int rate) {
            auto s = design->AddSession(Date::now(), seconds, note, nullptr, Currency(), Currency(), QString(), true,
                                        false, nullptr, false, QString(), true, false);
            s->SetRate(Currency::fromUnits(rate));
            return s;
        };
        work = add(QStringLiteral("work"), 3600, 50);  // $50.00
        more = add(QStringLiteral("more"), 1800, 40);  // $20.00
        flush();
        app->Prefs->MsgInvoiceShowHowEdit = false;
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        tpl = out.filePath(QStringLiteral("tpl.txt"));
        TestFiles::writeFile(tpl, "#[number] [total]\n[>][notes] [amount]\n[<]end");
        app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    }
    void TearDown() override {
        delete invoice.data();
        delete report.data();
        QLocale::setDefault(savedLocale);
        CloudRecordsFixture::TearDown();
    }
    QCheckBox* reportBox() { return report->ControlAs<QCheckBox>(QStringLiteral("ShowHidden")); }
    SessionBox_o* reportList() { return report->ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); }
    QString make(const QString& name) {
        const QString path = out.filePath(name);
        dialogs.files << FolderItem(path);
        EXPECT_TRUE(invoice->GenerateInvoice()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        QStringList lines = QString::fromUtf8(TestFiles::readFile(path)).split(QLatin1Char('\n'));
        // The lines in the report's order, which is not what is checked.
        if (lines.size() > 2)
            std::sort(lines.begin() + 1, lines.end() - 1);
        return lines.join(QLatin1Char('\n'));
    }

    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    QString tpl;
    QLocale savedLocale;
    std::shared_ptr<Project> design;
    std::shared_ptr<Session> work, more;
    QPointer<ReportWin> report;
    QPointer<InvoiceGeneratorV1> invoice;
};

}  // namespace

// R34-5-D7 (added after the first cases ran): "work" ($50.00) and "more"
// ($20.00) are invoiced as #41 for $70.00 and marked done; the window stays.
// Hiding billed rows, the window's Total and a second invoice #42 hold
// nothing more ($0); showing them, #42 lists and totals both rows again, as
// the user asked, and its lines add up to its total either way.
TEST_F(InvoiceV1AgainAfterMarkingDone, TheSecondInvoiceBillsWhatIsStillToBill) {
    struct Case {
        bool reportShowsDone;
        const char* totalAfter;
        const char* second;
    };
    const Case cases[] = {
        {false, "$0", "#42 $0\nend"},
        {true, "$70.00", "#42 $70.00\nmore $20.00\nwork $50.00\nend"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reportShowsDone);
        for (const auto& s : {work, more})
            s->SetTicked(false);
        app->Prefs->InvoiceNumber = QStringLiteral("41");
        app->Prefs->ReportWinShowHidden = c.reportShowsDone;
        flush();
        report = new ReportWin(false, false);
        ASSERT_EQ(reportBox()->isChecked(), c.reportShowsDone);
        invoice = new InvoiceGeneratorV1;
        invoice->Constructor(false, true, reportBox()->isChecked(), reportList(), design, report);
        invoice->MarkBilled->setChecked(true);
        invoice->MakeNotes->setChecked(false);
        ASSERT_EQ(invoice->ShowWhat->currentIndex(), 0);
        ASSERT_EQ(invoice->Total->text(), "$70.00");

        EXPECT_EQ(make(QStringLiteral("first%1.txt").arg(c.reportShowsDone)),
                  "#41 $70.00\nmore $20.00\nwork $50.00\nend");
        EXPECT_TRUE(work->Ticked());
        EXPECT_TRUE(more->Ticked());
        ASSERT_FALSE(invoice.isNull()) << "all visible rows: the window stays";
        flush();
        QCoreApplication::processEvents();
        EXPECT_EQ(invoice->Total->text(), QString::fromUtf8(c.totalAfter));

        EXPECT_EQ(make(QStringLiteral("second%1.txt").arg(c.reportShowsDone)), QString::fromUtf8(c.second));
        delete invoice.data();
        delete report.data();
    }
}

namespace {

// A list that still holds a billed row while the window leaves billed rows
// out: the report has not reloaded since the row was marked done.
class InvoiceV1BilledRowStillListed : public SessionListFixture {
protected:
    void TearDown() override {
        delete win.data();
        SessionListFixture::TearDown();
    }
    ScriptedUserDialogs dialogs;
    ScopedUserDialogs installed{&dialogs};
    RecordingDesktopShell shell;
    ShellGuard shellGuard{&shell};
    QTemporaryDir out;
    QPointer<InvoiceGeneratorV1> win;
};

}  // namespace

// R34-5-D8 (added after the first cases ran): "open" (1 hour, $50.00) and
// "billed" (2 hours, $100.00, done) are listed; "Don't include previously
// billed" is ticked, so the window's Total is $50.00. The invoice's total,
// its hours and its lines are those of "open" alone, with or without
// subtotal rows.
TEST_F(InvoiceV1BilledRowStillListed, IsNeitherTotalledNorListedOnTheInvoice) {
    ASSERT_TRUE(out.isValid());
    auto design = newProject(QStringLiteral("Design"));
    sessionAt(design, 2026, 3, 10, 9, 3600, QStringLiteral("open"))->SetRate(Currency::fromUnits(50));
    auto billed = sessionAt(design, 2026, 3, 12, 9, 7200, QStringLiteral("billed"));
    billed->SetRate(Currency::fromUnits(50));
    billed->SetTicked(true);
    const QString tpl = out.filePath(QStringLiteral("tpl.txt"));
    TestFiles::writeFile(tpl, "[total] [totaltime]\n[>][notes] [hours] [amount]\n[<]end");
    app->Prefs->FilePathInvoiceTemplate = FolderItem(tpl);
    app->Prefs->MsgInvoiceShowHowEdit = false;
    view().SetShowDetails(true);
    view().ShowSubtotals = false;
    view().SetSessionReloadNeeded(true);
    list->SetStateFromUI(state->GetCurrentState());
    list->myProjects = {nullptr, design};
    bool listed = false;
    for (int row = 0; row < list->RowCount(); ++row)
        listed = listed || list->GetSession(row) == billed;
    ASSERT_TRUE(listed) << "the list still shows the billed row";

    win = new InvoiceGeneratorV1;
    win->Constructor(false, true, /*showDone*/ false, list.get(), design, nullptr);
    win->MarkBilled->setChecked(false);
    win->MakeNotes->setChecked(false);
    ASSERT_TRUE(win->HideHidden->isChecked());
    ASSERT_EQ(win->Total->text(), "$50.00");
    const QString path = out.filePath(QStringLiteral("inv.txt"));
    dialogs.files << FolderItem(path);
    ASSERT_TRUE(win->GenerateInvoice()) << dialogs.asked.join('|').toStdString();
    EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)), "$50.00 1h\nopen 1h $50.00\nend");
}
