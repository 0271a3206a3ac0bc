// The copy-from-contacts popup: its rows in safe mode, without contacts and
// with them, and what choosing a row raises.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "tests/support/TestFiles.h"
#include "windows/projects/AddressBookPopup.h"

#include <QDir>
#include <QFocusEvent>

namespace {

class AddressBookPopupTest : public ClientWindowsFixture {
protected:
    void TearDown() override {
        cAddressBookContact::SetSourceForTests(nullptr);
        app->SafeMode = false;
        ClientWindowsFixture::TearDown();
    }
    static std::shared_ptr<cAddressBookContact> person(const QString& full, const QString& company = {}) {
        auto c = std::make_shared<cAddressBookContactMemory>();
        c->FullName = full;
        c->Company = company;
        return c;
    }
    void useContacts(const cAddressBookContact::List& list) {
        cAddressBookContact::SetSourceForTests([list] { return list; });
    }
    static QStringList rows(const AddressBookPopup& p) {
        QStringList out;
        for (int i = 0; i < p.count(); ++i)
            out << (p.itemData(i, Qt::AccessibleDescriptionRole).toString() == "separator" ? "-" : p.itemText(i));
        return out;
    }
};

TEST_F(AddressBookPopupTest, Rows) {
    auto bob = person("bob");
    auto ann1 = person("Ann Lee");
    auto ann2 = person("Ann Lee");
    useContacts({bob, person("", "Zeta"), ann1, person("", ""), person("alan"), ann2});
    AddressBookPopup p;
    p.Show();
    EXPECT_EQ(rows(p), (QStringList{"Copy from Contacts", "-", "alan", "Ann Lee", "Ann Lee", "bob", "Zeta"}));
    EXPECT_EQ(p.currentIndex(), 0);
    // Equal names: two rows, each with its own contact.
    EXPECT_EQ(p.RowContact(3), ann1);
    EXPECT_EQ(p.RowContact(4), ann2);
    EXPECT_EQ(p.RowContact(0), nullptr);
    // Gaining the focus rebuilds; a click after that rebuilds again and the
    // rows end the same.
    QFocusEvent focus(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(&p, &focus);
    const QStringList once = rows(p);
    p.showPopup();
    p.hidePopup();
    EXPECT_EQ(rows(p), once);
    useContacts({});
    p.Show();
    EXPECT_EQ(rows(p), (QStringList{"Copy from Contacts", "-", "No contacts available"}));
    useContacts({bob});
    app->SafeMode = true;
    p.Show();
    EXPECT_EQ(rows(p), (QStringList{"Copy from Contacts", "-", "Contacts unavailable in safe mode"}));
}

TEST_F(AddressBookPopupTest, ChoosingRaisesContactChosenOncePerChoice) {
    auto ann = person("Ann Lee", "Acme & Sons");
    useContacts({ann, person("Bob")});
    AddressBookPopup p;
    QList<std::shared_ptr<cAddressBookContact>> chosen;
    QObject::connect(&p, &AddressBookPopup::ContactChosen,
                     [&chosen](const std::shared_ptr<cAddressBookContact>& c) { chosen << c; });
    p.Show();
    // The title row and the message rows raise nothing.
    Q_EMIT p.activated(0);
    EXPECT_TRUE(chosen.isEmpty());
    p.setCurrentIndex(2);
    Q_EMIT p.activated(2);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen[0], ann);
    EXPECT_EQ(p.ChosenContact(), ann);
    // The next opening selects the title again; the same contact chosen
    // again is raised again.
    p.Show();
    EXPECT_EQ(p.currentIndex(), 0);
    EXPECT_TRUE(chosen.size() == 1);
    p.setCurrentIndex(2);
    Q_EMIT p.activated(2);
    EXPECT_EQ(chosen.size(), 2);
    const QString folder = TestFiles::binaryDir() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    p.resize(180, 23);
    p.show();
    p.showPopup();
    EXPECT_TRUE(p.view()->window()->grab().save(folder + "/contacts-menu.png"));
    p.hidePopup();
}

}  // namespace
