// An invoice window over a view of every project is the invoice of the
// projects whose sessions its list holds. When those change while the
// window is open (a session of another project entered, timed or synced in,
// the last session of one deleted), the window follows: it names the
// projects billed, and writes the project note only into the one project
// billed, never into one project for the work of two.
#include "tests/app/InvoiceWindowsProgramFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

class InvoiceFollowsTheProjectsItsListHolds : public InvoiceWindowsProgram {
protected:
    // "Design" (D-1, billed to Bauer GmbH) and "Web" (W-1, billed to Acme
    // Ltd), each with "Earlier notes"; `records` adds their sessions. Then
    // the data is saved and opened again; invoiced on 3/10/26 at noon, number
    // 1042, no tax.
    void openData(const std::function<void()>& records) {
        ASSERT_NO_FATAL_FAILURE(openDataMadeBy([&] {
            for (const auto& [name, job, company] :
                 {std::tuple{"Design", "D-1", "Bauer GmbH"}, std::tuple{"Web", "W-1", "Acme Ltd"}}) {
                auto p = std::make_shared<Project>(QString::fromLatin1(name), QString());
                app->ProjectKeeper->AddNewProject(p, true, false);
                p->SetJobNumber(QString::fromLatin1(job));
                p->SetNotes(QStringLiteral("Earlier notes"));
                p->Contact->NameOfCompany = QString::fromLatin1(company);
                p->Contact->TaxRate = 0;
                p->Contact->TaxRate2 = 0;
            }
            records();
        }));
    }
    std::shared_ptr<Project> byJob(const char* job) { return app->ProjectKeeper->FindProjectByJobNumber(job); }
    std::shared_ptr<Session> work(const char* job, int day, const char* notes) {
        return byJob(job)->AddSession(Date::fromLocalFields(2026, 3, day, 9), 3600, QString::fromLatin1(notes),
                                      nullptr, Currency(), Currency::fromUnits(60), QString(), true, false, nullptr,
                                      false, QString(), true, false);
    }
    // The main window on every project and date, and its invoice window with
    // notes on and done marks off.
    InvoiceGenerator* openInvoice() { return openInvoiceOfAllDates({}, false); }
};

const QByteArray kTemplate = "[clientname]|[projectname]|[job]|[total]\n[>]<[notes]>[<]end";
const QString kNote = QStringLiteral("3/10/26 Invoice #1042 ($60.00) made. Status: UNPAID\nEarlier notes");

}  // namespace

// Case F1: the list held Design's hour alone; an hour of Web (a session
// synced in, or entered in the main window) joins it while the window is
// open. The invoice bills both, names both, is addressed to no single
// project's client and notes neither project.
TEST_F(InvoiceFollowsTheProjectsItsListHolds, ASecondProjectArrivingMakesItAnInvoiceOfBoth) {
    ASSERT_NO_FATAL_FAILURE(openData([&] { work("D-1", 2, "design work"); }));
    InvoiceGenerator* w = openInvoice();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ClientPop->currentText(), "Design");
    ASSERT_EQ(w->ClientName->text(), "Bauer GmbH");

    ASSERT_TRUE(work("W-1", 3, "web work"));
    ASSERT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String("$120.00"); }, 5000))
        << w->Total->text().toStdString();
    EXPECT_EQ(w->ClientPop->currentText(), "Multiple Projects...");

    const QString text = make(w, kTemplate);
    // The company field still shows what was typed for Design: the user
    // sees it before making the invoice; the names and the note follow the
    // list.
    EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0).toStdString(), "Bauer GmbH|Web, Design|W-1, D-1|$120.00");
    EXPECT_EQ(byJob("D-1")->Notes(), QStringLiteral("Earlier notes"));
    EXPECT_EQ(byJob("W-1")->Notes(), QStringLiteral("Earlier notes"));
}

// Case F2: the list held an hour of each; Web's is deleted while the window
// is open. The invoice is Design's: named, addressed and noted so.
TEST_F(InvoiceFollowsTheProjectsItsListHolds, TheOtherProjectLeavingMakesItThatProjectsInvoice) {
    std::shared_ptr<Session> web;
    ASSERT_NO_FATAL_FAILURE(openData([&] {
        work("D-1", 2, "design work");
        work("W-1", 3, "web work");
    }));
    for (const auto& s : byJob("W-1")->GetAllSessions())
        if (!s->Invisible())
            web = s;
    ASSERT_TRUE(web);
    InvoiceGenerator* w = openInvoice();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ClientPop->currentText(), "Multiple Projects...");
    ASSERT_EQ(w->Total->text(), "$120.00");

    web->Delete(false, nullptr, true, false);
    ASSERT_TRUE(waitUntil([&] { return w->Total->text() == QLatin1String("$60.00"); }, 5000))
        << w->Total->text().toStdString();
    EXPECT_EQ(w->ClientPop->currentText(), "Design");
    EXPECT_EQ(w->ClientName->text(), "Bauer GmbH");

    const QString text = make(w, kTemplate);
    EXPECT_EQ(text.section(QLatin1Char('\n'), 0, 0).toStdString(), "Bauer GmbH|Design|D-1|$60.00");
    EXPECT_EQ(byJob("D-1")->Notes(), kNote);
    EXPECT_EQ(byJob("W-1")->Notes(), QStringLiteral("Earlier notes"));
}
