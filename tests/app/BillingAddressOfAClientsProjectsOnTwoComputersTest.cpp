// Two projects of one client bill from the client's one address. An address
// typed in the invoice window of one of them (kept as the window closes) is the address of both; a
// computer signing in to the account afterwards bills both projects from the
// new address too, whichever project's row its first download applies last.
// Two whole programs, the real sync helper and the stand-in servers.
#include "tests/app/InvoiceOnTwoComputersFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TypeText.h"

#include "model/client/ClientKeeper.h"


namespace {

class BillingAddressOnTwoComputers : public InvoiceOnTwoComputersFixture {
protected:
    // "<city>|<tax rate>" of the project of that name, or "no project".
    QString billing(const QString& project) {
        const auto p = projectNamed(project);
        if (!p || !p->Contact)
            return QStringLiteral("no project");
        return p->Contact->City + "|" + QString::number(p->Contact->TaxRate);
    }
};

TEST_F(BillingAddressOnTwoComputers, OtherComputerSigningInLater) {
    if (!isOther())
        GTEST_SKIP() << "started by BillingAddressOnTwoComputers.OneAddressForBothProjects";
    serveAsOther(
        [this](const QString& line) -> QStringList {
            const QStringList f = line.split('|');
            if (f[0] == "sign-in") {
                signIn(server.base, accounts.base);
                return {};
            }
            if (f[0] == "billing")
                return {billing(f.value(1))};
            return carryOut(line);
        },
        false);
}

// K7, K8: the city typed for one project (the first or the second of the
// client's two) is that of both, here and on a computer that signs in later.
TEST_F(BillingAddressOnTwoComputers, OneAddressForBothProjects) {
    if (isOther())
        GTEST_SKIP();
    useDollarsInUsEnglish();
    ASSERT_NO_FATAL_FAILURE(startServersAndSignIn());
    startOther(QStringLiteral("BillingAddressOnTwoComputers.OtherComputerSigningInLater"));
    const struct {
        const char* id;
        const char* prefix;
        const char* typedFor;  // the project whose invoice window is used
    } cases[] = {
        {"K7 typed for the first project", "adr1-", "P1"},
        {"K8 typed for the second project", "adr2-", "P2"},
    };
    at(100);
    for (const auto& c : cases) {
        const QString p = QString::fromLatin1(c.prefix);
        onThis({"client|" + p + "Acme", "project|" + p + "P1", "project|" + p + "P2"});
        const auto first = projectNamed(p + "P1");
        ASSERT_TRUE(first);
        first->Contact->City = QStringLiteral("Bonn");
        first->Contact->TaxRate = 5;
        onThis({"project-client|" + p + "P1|" + p + "Acme", "project-client|" + p + "P2|" + p + "Acme"});
        ASSERT_EQ(billing(p + "P2"), "Bonn|5") << c.id << ": the second project takes the client's address";
    }
    ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    at(200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString p = QString::fromLatin1(c.prefix);
        const auto project = projectNamed(p + QString::fromLatin1(c.typedFor));
        ASSERT_TRUE(project);
        delete win.data();
        delete list;
        list = new SessionBox_o({QStringLiteral("a")});
        win = new InvoiceGenerator;
        win->Now = [] { return Date::fromLocalFields(2026, 3, 10, 15); };
        win->Constructor(list, project);
        ASSERT_EQ(win->City->text(), "Bonn");
        SendFocus(win->City, true);
        win->City->selectAll();
        QTest::keyClick(win->City, Qt::Key_Delete);
        TypeText(win->City, QStringLiteral("Köln"));
        SendFocus(win->City, false);
        // What was typed goes to the project as the window closes.
        win->close();
        flush();
        EXPECT_EQ(billing(p + "P1"), "Köln|5");
        EXPECT_EQ(billing(p + "P2"), "Köln|5");
    }
    delete win.data();
    flush();
    for (int round = 0; round < 2; ++round)
        ASSERT_TRUE(cycle()) << dravik->mLastResult.toStdString();

    ASSERT_EQ(onOther({"sign-in"}), QStringList());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString p = QString::fromLatin1(c.prefix);
        EXPECT_EQ(onOther({"billing|" + p + "P1", "billing|" + p + "P2"}), (QStringList{"Köln|5", "Köln|5"}))
            << "on the computer signing in later";
        EXPECT_EQ(billing(p + "P1"), "Köln|5") << "here";
        EXPECT_EQ(billing(p + "P2"), "Köln|5") << "here";
    }
    stopOther();
}

}  // namespace
