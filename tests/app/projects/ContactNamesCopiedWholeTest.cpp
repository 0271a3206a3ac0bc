// "Copy from Contacts" with no job number typed gives the project the
// contact's name whole, a bracketed word included ("Acme [UK]"), with "Add
// to Project Name" ticked as it is by default: two companies that differ
// only in that word make two projects, not one refused as a duplicate.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "platform/contacts/AddressBookContact.h"
#include "windows/projects/AddressBookPopup.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class ContactNamesCopiedWhole : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        cAddressBookContact::SetSourceForTests(nullptr);
        ProjectWindowsFixture::TearDown();
    }
};

TEST_F(ContactNamesCopiedWhole, WithoutAJobNumber) {
    const struct {
        const char* id;
        QString person, company, name;
    } rows[] = {
        {"a company with a bracketed word", "Ann Smith", "Acme [UK]", "Acme [UK]"},
        {"its twin of another country", "Bob Jones", "Acme [US]", "Acme [US]"},
        {"a person with a bracketed word", "Dana Lee [2]", "", "Dana Lee [2]"},
        {"a bracket at the start", "Eve", "[Studio] North", "[Studio] North"},
    };
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        app->Prefs->NewProjectWinAddJobNumberToName = true;
        NewProjectDialog* d = dialogOn();
        ASSERT_TRUE(d->JobAddToName->isChecked());
        ASSERT_TRUE(d->JobNumberField->text().isEmpty());
        auto c = std::make_shared<cAddressBookContactMemory>();
        c->FullName = row.person;
        c->Company = row.company;
        d->CopyAddress->Choose(c);
        EXPECT_EQ(d->Name_f->text(), row.name);
        EXPECT_TRUE(d->JobNumberField->text().isEmpty());
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(d->theProject->Name(), row.name);
        EXPECT_TRUE(d->theProject->JobNumber().isEmpty());
        uids << d->theProject->UID();
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        const auto back = byUID(uids[i]);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Name(), rows[i].name);
    }
}

}  // namespace
