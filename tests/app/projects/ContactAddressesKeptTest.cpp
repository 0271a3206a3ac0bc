// A new project's billing address copied from a contact of the address book
// is kept as the address book holds it: a street of two lines (as address
// books store them, with either line end), characters outside the BMP,
// markup and marks a spreadsheet would read as a formula, through a save and
// a reopen of the data file. Choosing another contact before OK leaves only
// that one's address.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/client/Contact.h"
#include "platform/contacts/AddressBookContact.h"
#include "windows/projects/AddressBookPopup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class ContactAddressesKept : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        cAddressBookContact::SetSourceForTests(nullptr);
        ProjectWindowsFixture::TearDown();
    }
};

// N13, N14 (added after the first cases).
TEST_F(ContactAddressesKept, TheChosenContactsAddressComesBackAsTheAddressBookHoldsIt) {
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    struct Row {
        const char* id;
        QString person, company, street, city, state, postal;
        QString name;  // the project's name as the dialog fills it
    };
    const Row rows[] = {
        {"N13 street of two lines, LF", "Dana Lee", "Acme", "Flat 2\n1 Main St", "Leeds", "", "LS1 4AP", "Acme"},
        {"N13 street of two lines, CR LF", "Ann Smith", "", "c/o Berg\r\nHauptstr. 5", QString::fromUtf8("Zürich"),
         "ZH", "8001", "Ann Smith"},
        {"N13 outside the BMP", clef + " Jo", "Noten " + clef, "Rue " + clef, clef, clef, "75001",
         "Noten " + clef},
        {"N13 markup and formula marks", "=Eve", "<b>Bold</b> Ltd", "+1 Street", "-Town", "@State", "\t01",
         "<b>Bold</b> Ltd"},
    };
    QStringList uids;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        auto other = std::make_shared<cAddressBookContactMemory>();
        other->FullName = "Not Chosen";
        other->Company = "Elsewhere Inc";
        other->Street = "9 Wrong Rd";
        other->City = "Nowhere";
        other->State = "NW";
        other->Postal = "99999";
        auto chosen = std::make_shared<cAddressBookContactMemory>();
        chosen->FullName = row.person;
        chosen->Company = row.company;
        chosen->Street = row.street;
        chosen->City = row.city;
        chosen->State = row.state;
        chosen->Postal = row.postal;
        cAddressBookContact::SetSourceForTests([other, chosen] { return cAddressBookContact::List{other, chosen}; });
        NewProjectDialog* d = dialogOn();
        d->JobAddToName->setChecked(false);
        d->CopyAddress->Choose(other);  // N14: a change of mind before OK
        d->CopyAddress->Choose(chosen);
        EXPECT_EQ(d->Name_f->text(), row.name);
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        const auto p = d->theProject;
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->Contact, nullptr);
        EXPECT_EQ(p->Contact->NameOfPerson, row.person);
        EXPECT_EQ(p->Contact->NameOfCompany, row.company);
        EXPECT_EQ(p->Contact->Address, row.street);
        EXPECT_EQ(p->Contact->City, row.city);
        EXPECT_EQ(p->Contact->State, row.state);
        EXPECT_EQ(p->Contact->Zip, row.postal);
        uids << p->UID();
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.id);
        const auto back = byUID(uids[i]);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->Contact, nullptr);
        EXPECT_EQ(back->Name(), row.name);
        EXPECT_EQ(back->Contact->NameOfPerson, row.person);
        EXPECT_EQ(back->Contact->NameOfCompany, row.company);
        EXPECT_EQ(back->Contact->Address, row.street);
        EXPECT_EQ(back->Contact->City, row.city);
        EXPECT_EQ(back->Contact->State, row.state);
        EXPECT_EQ(back->Contact->Zip, row.postal);
    }
}

}  // namespace
