// Two projects whose names differ only in letter case, each with its own
// billing contact: the invoice window over the list of one of them bills,
// names and writes back into that one, never its twin, and two clients of
// one name are two clients in the name the save dialog offers.
#include "tests/reports/invoice/HarbourInvoiceFixture.h"

#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/client/Contact.h"

#include <QLabel>

namespace {

using InvoiceOfCaseTwinProjects = HarbourInvoice;

}  // namespace

// "Design" (Oslo, one hour at 40.00) and "design" (Rome, two hours at
// 50.00), in the list one at a time; the city typed is "Bergen".
TEST_F(InvoiceOfCaseTwinProjects, BillAndKeepTheOneListed) {
    const auto upper = newProject(QStringLiteral("Design"));
    const auto lower = newProject(QStringLiteral("design"));
    upper->Contact->City = QStringLiteral("Oslo");
    lower->Contact->City = QStringLiteral("Rome");
    const auto rated = [&](const std::shared_ptr<Project>& p, int hours, int rate, const char* notes) {
        auto s = sessionAt(p, 2026, 3, 2, 9, hours * 3600, QString::fromLatin1(notes));
        s->SetRate(Currency::fromUnits(rate));
    };
    rated(upper, 1, 40, "upper work");
    rated(lower, 2, 50, "lower work");
    struct Case {
        const char* name;
        std::shared_ptr<Project> listed, twin;
        const char* city;     // the window shows
        const char* invoice;  // the invoice's text
        const char* twinCity;
    };
    const Case cases[] = {
        {"the lower-case one listed", lower, upper, "Rome", "design|Bergen|$100.00\nlower work", "Oslo"},
        {"the capitalised one listed", upper, lower, "Oslo", "Design|Bergen|$40.00\nupper work", "Rome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view().SetProjects({c.listed}, false, false);
        InvoiceGenerator& w = open();
        EXPECT_EQ(w.ClientPop->currentText(), c.listed->Name());
        EXPECT_EQ(w.City->text().toStdString(), c.city);
        typeInto(w.City, QStringLiteral("Bergen"));
        const QString path = make("[projectname]|[city]|[total]\n[>][notes]\n[<]", ".txt");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(), c.invoice);
        w.close();
        EXPECT_EQ(c.listed->Contact->City.toStdString(), "Bergen");
        EXPECT_EQ(c.twin->Contact->City.toStdString(), c.twinCity) << "the twin's contact is untouched";
        c.listed->Contact->City = QString::fromLatin1(c.city);
    }
}

// Two clients named "Acme" and "acme" (two records) behind two projects: the
// offered name lists both projects, as for any two clients; one client
// behind both gives that client's name.
TEST_F(InvoiceOfCaseTwinProjects, TwoClientsOfOneNameAreTwoClientsInTheOfferedName) {
    auto p1 = newProject(QStringLiteral("P1"));
    auto p2 = newProject(QStringLiteral("P2"));
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto twin = app->ClientKeeper->CreateClient(QStringLiteral("acme"));
    ASSERT_NE(acme, twin);
    InvoiceGenerator& w = open();
    w.ClientName->setText(QString());
    w.MultiProjects = true;
    p1->SetClient(acme);
    p2->SetClient(twin);
    EXPECT_EQ(w.DefaultFileName({p1, p2}).toStdString(), "P1, P2 Invoice #7");
    p2->SetClient(acme);
    EXPECT_EQ(w.DefaultFileName({p1, p2}).toStdString(), "Acme Invoice #7");
}

// Case E2: choosing the twin as the window's project moves the window and the main window's view to that very
// project: its contact fills the fields, the invoice bills its sessions, and
// what is typed afterwards goes to it, never to the one left (the list
// still holds the left one's sessions when the view's echo arrives).
TEST_F(InvoiceOfCaseTwinProjects, ChoosingTheOtherTwinBillsAndKeepsThatOne) {
    const auto upper = newProject(QStringLiteral("Design"));
    const auto lower = newProject(QStringLiteral("design"));
    upper->Contact->City = QStringLiteral("Oslo");
    lower->Contact->City = QStringLiteral("Rome");
    sessionAt(upper, 2026, 3, 2, 9, 3600, QStringLiteral("upper work"))->SetRate(Currency::fromUnits(40));
    sessionAt(lower, 2026, 3, 3, 9, 7200, QStringLiteral("lower work"))->SetRate(Currency::fromUnits(50));
    for (const bool fromUpper : {true, false}) {
        SCOPED_TRACE(fromUpper ? "from Design to design" : "from design to Design");
        const auto left = fromUpper ? upper : lower;
        const auto picked = fromUpper ? lower : upper;
        view().SetProjects({left}, false, false);
        InvoiceGenerator& w = open();
        ASSERT_EQ(w.CurrentProject, left);
        // The window's popup only names the project billed; a choice reaches
        // the window as a project menu's responder.
        w.SetCurrentProject(picked);
        deliver();
        EXPECT_EQ(w.CurrentProject, picked);
        EXPECT_EQ(w.ClientPop->currentText(), picked->Name());
        EXPECT_EQ(view().GetProjects(), std::vector<std::shared_ptr<Project>>{picked}) << "the view narrowed to it";
        EXPECT_EQ(w.City->text(), picked->Contact->City);
        typeInto(w.City, QStringLiteral("Bergen"));
        const QString path = make("[projectname]|[city]|[total]\n[>][notes]\n[<]", ".txt");
        ASSERT_FALSE(path.isEmpty()) << dialogs.asked.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(QString::fromUtf8(TestFiles::readFile(path)).toStdString(),
                  fromUpper ? "design|Bergen|$100.00\nlower work" : "Design|Bergen|$40.00\nupper work");
        w.close();
        EXPECT_EQ(picked->Contact->City.toStdString(), "Bergen");
        EXPECT_EQ(left->Contact->City.toStdString(), fromUpper ? "Oslo" : "Rome") << "the one left is untouched";
        picked->Contact->City = fromUpper ? QStringLiteral("Rome") : QStringLiteral("Oslo");
    }
}
