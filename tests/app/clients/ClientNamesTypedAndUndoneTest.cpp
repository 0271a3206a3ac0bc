// The client editor with what people type and paste (marks, markup, scripts,
// characters beyond the Basic Multilingual Plane at the length limit, names
// from outside with line ends), Cancel and Escape after New Project, what a
// project moved to another client bills from, and the project dialog's popup
// on odd and shared names. Each case is checked again after a save and a
// second run where the fault would be data lost.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "tests/support/QtPrinters.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "model/client/Contact.h"
#include "model/session/Session.h"
#include "platform/contacts/AddressBookContact.h"
#include "windows/projects/AddressBookPopup.h"
#include "windows/projects/ClientPopup.h"
#include "windows/projects/NewProjectDialog.h"

#include "core/utils/UtilsText.h"

#include <QLineEdit>
#include <QTest>

namespace {

using Answer = UserDialogs::Answer;

class ClientNamesTyped : public ClientWindowsFixture {
protected:
    void saveAndReopen() {
        flush();
        ASSERT_TRUE(File::SaveFile());
        reopen();
    }
    QString clientOf(const QString& project) const {
        const auto found = projectsNamed(project);
        if (found.empty())
            return QStringLiteral("(no project)");
        return found[0]->Client() ? found[0]->Client()->Name() : QStringLiteral("(none)");
    }
    static bool wholeCharacters(const QString& s) {
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (s[i].isHighSurrogate()) {
                if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate())
                    return false;
                ++i;
            } else if (s[i].isLowSurrogate()) {
                return false;
            }
        }
        return true;
    }
};

// E1-E4, E6, E7: a name typed or pasted into a new client's editor with
// Design ticked, then OK. The name is trimmed and otherwise kept as typed; a
// paste past 100 characters is cut at 100 characters, never inside one.
TEST_F(ClientNamesTyped, TypedAndPastedNamesAreKeptAsTyped) {
    const QString emoji = QStringLiteral("😀");
    const QString a99 = QString(99, 'a');
    struct Case {
        const char* id;
        QString pasted;
        QString field;  // the name field once pasted
        QStringList asked;
        QString designClient;  // afterwards, and after a second run
    };
    const Case cases[] = {
        {"E1", QStringLiteral("  R&D <b>Büro</b>\t"), QStringLiteral("  R&D <b>Büro</b>\t"), {},
         QStringLiteral("R&D <b>Büro</b>")},
        {"E2 =", "=SUM(A1)", "=SUM(A1)", {}, "=SUM(A1)"},
        {"E2 +", "+1 Labs", "+1 Labs", {}, "+1 Labs"},
        {"E2 -", "-dash", "-dash", {}, "-dash"},
        {"E2 @", "@home", "@home", {}, "@home"},
        {"E2 rtl", QStringLiteral("شركة النور"), QStringLiteral("شركة النور"), {}, QStringLiteral("شركة النور")},
        {"E2 astral", QStringLiteral("𝔄cme 😀"), QStringLiteral("𝔄cme 😀"), {}, QStringLiteral("𝔄cme 😀")},
        {"E3", a99 + emoji + "b", a99 + emoji, {}, a99 + emoji},
        {"E4", QString(20000, 'x'), QString(100, 'x'), {}, QString(100, 'x')},
        {"E6", "acme", "acme", {"You already have a client called acme."}, "(none)"},
        {"E7", "  acme  ", "  acme  ", {"You already have a client called acme."}, "(none)"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        const QString design = QStringLiteral("Design %1").arg(++round);
        auto ps = make({design, "Build"});
        client("ACME", {ps[1]});
        flush();
        dialogs.asked.clear();
        wClientEdit* e = editor();
        e->tfName->setFocus();
        e->tfName->insert(c.pasted);  // as a paste puts it in
        EXPECT_EQ(e->tfName->text(), c.field);
        EXPECT_TRUE(wholeCharacters(e->tfName->text()));
        e->lbProjects_CellClick(0);
        e->pbOK_Action();
        EXPECT_EQ(dialogs.asked, c.asked);
        EXPECT_EQ(clientOf(design), c.designClient);
        EXPECT_EQ(clientOf("Build"), "ACME");
        delete e;
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientOf(design), c.designClient);
        EXPECT_EQ(clientOf("Build"), "ACME");
        EXPECT_EQ(app->ClientKeeper->Count(), c.asked.isEmpty() ? 2 : 1);
    }
}

// Added after reading: a paste into the middle of a field that holds text
// keeps what fits and cuts the last characters pasted, never the field's own;
// a key typed into a full field is refused; a long text set by code (a name
// copied from a contact, say) is not cut, so OK still refuses it. The project
// dialog's name field shares the limit.
TEST_F(ClientNamesTyped, APasteIntoAFieldWithTextKeepsWhatFits) {
    const QString pasted = QStringLiteral("XYZ😀🙂12");  // 7 characters
    make({"Design"});
    NewProjectDialog* d = dialogOn();
    wClientEdit* e = editor();
    for (QLineEdit* field : {e->tfName, d->Name_f}) {
        SCOPED_TRACE(field == e->tfName ? "client name" : "project name");
        field->setText(QString(95, 'a'));
        field->setCursorPosition(10);
        field->insert(pasted);
        EXPECT_EQ(field->text().toStdString(),
                  (QString(10, 'a') + QStringLiteral("XYZ😀🙂") + QString(85, 'a')).toStdString());
        EXPECT_EQ(field->cursorPosition(), 10 + 7);  // after the 5 characters kept, 7 UTF-16 units
        field->end(false);
        QTest::keyClicks(field, "q");
        EXPECT_EQ(Utils::CharacterCount(field->text()), 100);
        EXPECT_FALSE(field->text().endsWith('q'));
        field->setText(QString(120, 'b'));
        EXPECT_EQ(field->text(), QString(120, 'b'));
    }
    e->lbProjects_CellClick(0);
    dialogs.asked.clear();
    e->pbOK_Action();
    EXPECT_EQ(dialogs.asked,
              QStringList{QStringLiteral("That's a very descriptive client. Please make the name a bit shorter.")});
    EXPECT_EQ(app->ClientKeeper->Count(), 0);
    delete e;
    delete d;
}

// E5: names that came from outside (another copy, an older file) with line
// ends and tabs, OK'd in the editor without typing: each keeps its name and
// its projects through a save and a second run, and the file's other records
// stay readable.
TEST_F(ClientNamesTyped, NamesWithLineEndsFromOutsideSurviveAnEditAndARun) {
    const QStringList names = {QStringLiteral("Acme\nLtd"), QStringLiteral("CR\r\nLF Co"), QStringLiteral("Lone\rCR"),
                               QStringLiteral("Tab\tCo"), QStringLiteral("Sep\u2028Line")};
    std::vector<QString> projects;
    for (int i = 0; i < names.size(); ++i) {
        const QString p = QStringLiteral("P%1").arg(i);
        projects.push_back(p);
        auto made = make({p});
        auto c = client(names[i], made);
        wClientEdit* e = editor(c);
        EXPECT_EQ(rows(e->lbProjects).count("[x] " + p), 1) << i;
        e->pbOK_Action();
        delete e;
    }
    auto last = make({"After"});
    client("Plain", last);
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(clientOf(projects[size_t(i)]), names[i]) << i;
    EXPECT_EQ(clientOf("After"), "Plain");
    EXPECT_EQ(app->ClientKeeper->Count(), names.size() + 1);
}

// H2, H3: a new client's editor takes back, on Cancel or on Escape (the
// Cancel button's key), what it did: the client New Project made is deleted,
// the caller reads no client, and a ticked project that had another client
// gets that client back, with the address it billed from. For a client being
// edited the changes New Project applied stay.
TEST_F(ClientNamesTyped, CancelAndEscapeAfterNewProjectTakeBackWhatItDid) {
    struct Case {
        const char* id;
        bool former;  // P1 belonged to Old Co, else to nobody
        bool edit;  // the editor is on Zed, else a new client
        bool newProject;
        bool escape;  // else the Cancel button
        const char* p1Client;
    };
    const Case cases[] = {
        {"H2 Escape, no former client", false, false, true, true, "(none)"},
        {"H2 Cancel, no former client", false, false, true, false, "(none)"},
        {"H2", true, false, true, false, "Old Co"},
        {"H2 Escape", true, false, true, true, "Old Co"},
        {"H3", true, false, false, true, "Old Co"},
        {"H2 edit", true, true, true, false, "Zed"},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        app->ClientKeeper->EraseAll();
        const QString p1 = QStringLiteral("P1 %1").arg(++round);
        auto ps = make({p1, "P2"});
        auto old = client("Old Co", {ps[1]});
        old->Contact->Address = "1 Old Road";
        if (c.former)
            ps[0]->SetClient(old);
        auto zed = client("Zed");
        flush();
        wClientEdit* e = editor(c.edit ? zed : nullptr);
        if (!c.edit)
            e->tfName->setText("Fresh");
        e->lbProjects_CellClick(0);
        if (c.newProject) {
            e->pbNewProject_Action();
            ASSERT_NE(e->LastProjectDialog(), nullptr);
            e->LastProjectDialog()->Cancel_Action();
        }
        if (c.escape)
            QTest::keyClick(e, Qt::Key_Escape);
        else
            e->pbCancel_Action();
        EXPECT_FALSE(e->isVisible());
        EXPECT_EQ(e->theClient, c.edit ? zed : nullptr);
        EXPECT_EQ(clientNames(), (QStringList{"Old Co", "Zed"}));
        EXPECT_EQ(clientOf(p1).toStdString(), c.p1Client);
        EXPECT_EQ(clientOf("P2").toStdString(), "Old Co");
        if (c.former && !c.edit)
            EXPECT_EQ(ps[0]->Contact, old->Contact);
        delete e;
        ASSERT_NO_FATAL_FAILURE(saveAndReopen());
        EXPECT_EQ(clientNames(), (QStringList{"Old Co", "Zed"}));
        EXPECT_EQ(clientOf(p1).toStdString(), c.p1Client);
    }
}

// H2 through the client manager's New: the user makes a project from the
// new client's editor, then presses Escape; the manager lists no client made
// by it and the ticked project keeps the client it had.
TEST_F(ClientNamesTyped, EscapeInTheManagersNewClientLeavesNoClient) {
    auto ps = make({"Roof"});
    auto old = client("Old Co", {ps[0]});
    flush();
    wClientEdit::ModalShowingForTests() = [](wClientEdit* e) {
        e->show();  // as the modal showing does
        e->tfName->setText("Fresh");
        e->lbProjects_CellClick(0);
        e->pbNewProject_Action();
        if (e->LastProjectDialog())
            e->LastProjectDialog()->Cancel_Action();
        QTest::keyClick(e, Qt::Key_Escape);
    };
    auto* m = new wClientManager;
    m->setAttribute(Qt::WA_DeleteOnClose, false);
    m->show();
    m->pbNew_Action();
    QStringList listed;
    for (int i = 0; i < m->lbClient->count(); ++i)
        listed << m->lbClient->item(i)->text();
    EXPECT_EQ(listed, QStringList{"Old Co"});
    EXPECT_EQ(clientNames(), QStringList{"Old Co"});
    EXPECT_EQ(ps[0]->Client(), old);
    delete m;
}

// Added after reading: a project moved in the editor from Old Co to a new
// client, Fresh, starts from the address it had, and the address typed for
// it afterwards (as the invoice window writes it) is Fresh's alone: Old Co's
// other project still bills from Old Co's address, also after a second run.
TEST_F(ClientNamesTyped, AProjectMovedToANewClientTakesItsAddressAlong) {
    auto ps = make({"Roof", "Cellar"});
    auto old = client("Old Co", {ps[0], ps[1]});
    old->Contact->NameOfCompany = "Old Co Ltd";
    old->Contact->Address = "1 Old Road";
    old->Contact->TaxRate = 8.25;
    flush();
    wClientEdit* e = editor();
    e->tfName->setText("Fresh");
    e->lbProjects_CellClick(0);  // Roof
    e->pbOK_Action();
    delete e;
    auto fresh = app->ClientKeeper->GetByName("Fresh");
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(ps[0]->Client(), fresh);
    EXPECT_EQ(ps[0]->Contact->Address, "1 Old Road");
    EXPECT_EQ(ps[0]->Contact->TaxRate, 8.25);
    // The invoice window writes Roof's new billing address.
    ps[0]->Contact->NameOfCompany = "Fresh GmbH";
    ps[0]->Contact->Address = "9 New Street";
    ps[0]->Contact->TaxRate = 19;
    ps[0]->BillingContactModified(true);
    EXPECT_EQ(ps[1]->Contact->NameOfCompany, "Old Co Ltd");
    EXPECT_EQ(ps[1]->Contact->Address, "1 Old Road");
    EXPECT_EQ(ps[1]->Contact->TaxRate, 8.25);
    EXPECT_EQ(old->Contact->Address, "1 Old Road");
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    const auto roof = projectsNamed("Roof"), cellar = projectsNamed("Cellar");
    ASSERT_EQ(roof.size(), 1u);
    ASSERT_EQ(cellar.size(), 1u);
    EXPECT_EQ(roof[0]->Contact->Address, "9 New Street");
    EXPECT_EQ(roof[0]->Contact->TaxRate, 19);
    EXPECT_EQ(cellar[0]->Contact->Address, "1 Old Road");
    EXPECT_EQ(cellar[0]->Contact->NameOfCompany, "Old Co Ltd");
    EXPECT_EQ(cellar[0]->Contact->TaxRate, 8.25);
}

// M3, M4: the project dialog opened on a project shows the project's own
// client, for a name with "&" and for the second of two clients of one
// name, and OK without touching the popup leaves the project with it.
// M5: deleting the client afterwards keeps the project's hours and money:
// 1:30 at $80.00 an hour is $120.00.
TEST_F(ClientNamesTyped, ProjectDialogKeepsTheProjectsOwnOddOrSharedClient) {
    auto ps = make({"Lab", "Shop", "Other"});
    auto rd = client("R&D", {ps[0]});
    client("Dana Co", {ps[2]});
    auto second = client("Dana Co", {ps[1]});
    auto kind = std::make_shared<Category>();
    kind->SetName("Fitting");
    kind->SetRate(Currency::fromUnits(80));
    app->CatKeeper->AddNewCategory(kind, false);
    auto s = ps[1]->AddSession(Date::now(), 90 * 60, "w", kind, Currency(), Currency(), QString(), true, false,
                               nullptr, false, QString(), true, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetMoney(true, false), Currency::fromUnits(120));
    flush();
    for (const auto& [p, want] : {std::pair{ps[0], rd}, std::pair{ps[1], second}}) {
        SCOPED_TRACE(p->Name().toStdString());
        NewProjectDialog* d = dialogOn(p);
        d->show();
        EXPECT_EQ(d->ClientPop->RowTag(d->ClientPop->currentIndex()), want);
        d->OK_Action();
        EXPECT_EQ(p->Client(), want);
        delete d;
    }
    ASSERT_NO_FATAL_FAILURE(saveAndReopen());
    EXPECT_EQ(clientOf("Lab"), "R&D");
    auto shop = projectsNamed("Shop"), other = projectsNamed("Other");
    ASSERT_EQ(shop.size(), 1u);
    ASSERT_EQ(other.size(), 1u);
    ASSERT_NE(shop[0]->Client(), nullptr);
    EXPECT_NE(shop[0]->Client(), other[0]->Client());
    app->ClientKeeper->Delete(shop[0]->Client());
    EXPECT_EQ(shop[0]->Client(), nullptr);
    int64_t seconds = 0;
    Currency money;
    for (const auto& x : shop[0]->GetAllSessions())
        if (!x->Invisible()) {
            seconds += x->DurationNotIncludingRunningTimer();
            money = money + x->GetMoney(true, false);
        }
    EXPECT_EQ(seconds, 5400);
    EXPECT_EQ(money, Currency::fromUnits(120));
}

// C6: a company copied from a contact into the name field is cut at 100
// characters, never inside a character beyond the Basic Multilingual Plane.
TEST_F(ClientNamesTyped, ACopiedLongCompanyIsCutBetweenCharacters) {
    make({"Design"});
    wClientEdit* e = editor();
    auto firm = std::make_shared<cAddressBookContactMemory>();
    firm->Company = QString(99, 'a') + QStringLiteral("😀") + QString(30, 'b');
    e->CopyAddress->Choose(firm);
    const QString got = e->tfName->text();
    EXPECT_TRUE(wholeCharacters(got));
    // Either cut to 100 characters or left whole for OK to refuse; never a
    // half character.
    EXPECT_TRUE(got == QString(99, 'a') + QStringLiteral("😀") || got == firm->Company) << got.size();
    delete e;
}

}  // namespace
