// A new project that the sharing button made before the form was finished
// is still this dialog's new project: the contact chosen in "Copy from
// Contacts" when the form is confirmed gives it its billing address, as it
// does for a new project confirmed at once.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/client/Contact.h"
#include "platform/contacts/AddressBookContact.h"
#include "windows/projects/AddressBookPopup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class AddressOfAProjectTheSharingButtonMade : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        cAddressBookContact::SetSourceForTests(nullptr);
        ProjectWindowsFixture::TearDown();
    }
    static std::shared_ptr<cAddressBookContactMemory> contact(const QString& person, const QString& company,
                                                              const QString& street) {
        auto c = std::make_shared<cAddressBookContactMemory>();
        c->FullName = person;
        c->Company = company;
        c->Street = street;
        c->City = QStringLiteral("Leeds");
        c->State = QStringLiteral("WY");
        c->Postal = QStringLiteral("LS1 4AP");
        return c;
    }
};

TEST_F(AddressOfAProjectTheSharingButtonMade, IsTheContactChosenAtTheConfirmation) {
    const auto early = contact("Dana Lee", "Acme Ltd", "1 Main St");
    const auto late = contact("Ann Smith", "Berg AG", "5 Hauptstr.");
    cAddressBookContact::SetSourceForTests([early, late] { return cAddressBookContact::List{early, late}; });
    struct Row {
        const char* what;
        std::shared_ptr<cAddressBookContactMemory> before, after;  // chosen before and after the button
        const char* confirm;                                       // "OK" or "Save, Add Another"
        QString person, street;                                    // the address the project keeps
    } rows[] = {
        {"chosen after the button, OK", nullptr, late, "OK", "Ann Smith", "5 Hauptstr."},
        {"chosen after the button, Save, Add Another", nullptr, late, "Save, Add Another", "Ann Smith",
         "5 Hauptstr."},
        {"chosen before the button", early, nullptr, "OK", "Dana Lee", "1 Main St"},
        {"chosen again after the button", early, late, "OK", "Ann Smith", "5 Hauptstr."},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        NewProjectDialog* d = dialogOn();
        d->show();
        d->JobAddToName->setChecked(false);
        if (row.before)
            d->CopyAddress->Choose(row.before);
        d->Name_f->setText(QStringLiteral("Shared %1").arg(++n));
        d->EditTeam();  // made, then refused: no connection here
        const std::shared_ptr<Project> p = d->theProject;
        ASSERT_NE(p, nullptr);
        if (row.after) {
            d->CopyAddress->Choose(row.after);
            // The contact's company gave the name; the project is still the
            // one the button made.
            d->Name_f->setText(QStringLiteral("Shared %1").arg(n));
        }
        dialogs.asked.clear();
        (QString::fromLatin1(row.confirm) == "OK" ? d->OK : d->AddAnotherBut)->click();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
        ASSERT_NE(p->Contact, nullptr);
        EXPECT_EQ(p->Contact->NameOfPerson, row.person);
        EXPECT_EQ(p->Contact->Address, row.street);
        EXPECT_EQ(p->Contact->City, "Leeds");
        const QString uid = p->UID();
        saveAndReopen();
        const auto back = byUID(uid);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->Contact, nullptr);
        EXPECT_EQ(back->Contact->NameOfPerson, row.person);
        EXPECT_EQ(back->Contact->Address, row.street);
    }
}

// An existing project's billing address is the client editor's to change:
// a contact chosen in its dialog names it and leaves the address alone.
TEST_F(AddressOfAProjectTheSharingButtonMade, OfAnExistingProjectStaysAsItWas) {
    const auto other = contact("Ann Smith", "Berg AG", "5 Hauptstr.");
    cAddressBookContact::SetSourceForTests([other] { return cAddressBookContact::List{other}; });
    auto p = add(QStringLiteral("Website"));
    p->Contact->NameOfPerson = QStringLiteral("Dana Lee");
    p->Contact->Address = QStringLiteral("1 Main St");
    NewProjectDialog* d = dialogOn(p);
    d->show();
    d->EditTeam();
    d->CopyAddress->Choose(other);
    dialogs.asked.clear();
    d->OK->click();
    EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(p->Name(), "Berg AG");
    EXPECT_EQ(p->Contact->NameOfPerson, "Dana Lee");
    EXPECT_EQ(p->Contact->Address, "1 Main St");
}

}  // namespace
