// What the next project of "Save, Add Another" takes from the one saved
// before it: the job number the form still shows is checked against the
// saved project, and a contact chosen for the first project does not become
// the billing address of the next; a contact's name longer than the name
// field is never cut inside a character.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/client/Contact.h"
#include "platform/contacts/AddressBookContact.h"
#include "tests/support/QtPrinters.h"
#include "windows/projects/AddressBookPopup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class NextProjectAfterSaveAddAnother : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        cAddressBookContact::SetSourceForTests(nullptr);
        ProjectWindowsFixture::TearDown();
    }
};

// D18: the job field keeps "J1" after the reset; the next name typed shows no
// tag, and OK refuses the job number as the saved project's.
TEST_F(NextProjectAfterSaveAddAnother, TheKeptJobNumberIsTheSavedProjectsUntilChanged) {
    const auto before = app->ProjectKeeper->GetAllProjects().size();
    NewProjectDialog* d = dialogOn();
    d->show();
    d->JobAddToName->setChecked(true);
    d->Name_f->setText("One");
    d->JobNumberField->setText("J1");
    d->AddAnotherBut->click();
    ASSERT_NE(app->ProjectKeeper->FindProject("[J1] One", true), nullptr);
    EXPECT_EQ(d->Name_f->text(), "Untitled Project");
    EXPECT_EQ(d->JobNumberField->text(), "J1");

    d->Name_f->setText("Two");
    dialogs.asked.clear();
    d->OK->click();
    EXPECT_EQ(dialogs.asked,
              QStringList{"You already have a project with that job number. The other project is [J1] One."});
    EXPECT_TRUE(d->isVisible());
    d->JobNumberField->setText("J2");
    EXPECT_EQ(d->Name_f->text(), "[J2] Two");
    d->OK->click();
    auto two = app->ProjectKeeper->FindProject("[J2] Two", true);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->JobNumber(), "J2");
    EXPECT_EQ(app->ProjectKeeper->FindProject("[J1] One", true)->JobNumber(), "J1");
    EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), before + 2);
}

// A19: a contact chosen for the first project, from the popup as the
// address book fills it or as the only row; the next project is typed by
// hand.
TEST_F(NextProjectAfterSaveAddAnother, TheFirstProjectsContactIsNotTheNextOnesAddress) {
    auto dana = std::make_shared<cAddressBookContactMemory>();
    dana->FullName = "Dana Lee";
    dana->Company = "Acme";
    dana->Street = "1 Main St";
    dana->City = "Leeds";
    for (const bool filled : {true, false}) {
        SCOPED_TRACE(filled ? "popup filled from the address book" : "popup not filled");
        cAddressBookContact::SetSourceForTests([dana] { return cAddressBookContact::List{dana}; });
        NewProjectDialog* d = dialogOn();
        d->show();
        d->JobAddToName->setChecked(false);
        if (filled)
            d->CopyAddress->ShowPopupMenu();
        d->CopyAddress->Choose(dana);
        ASSERT_EQ(d->Name_f->text(), "Acme");
        const QString first = filled ? QStringLiteral("Acme") : QStringLiteral("Acme 2");
        d->Name_f->setText(first);
        d->AddAnotherBut->click();
        auto acme = app->ProjectKeeper->FindProject(first, true);
        ASSERT_NE(acme, nullptr);
        EXPECT_EQ(acme->Contact->NameOfCompany, "Acme");
        EXPECT_EQ(acme->Contact->Address, "1 Main St");

        const QString next = filled ? QStringLiteral("Other Client") : QStringLiteral("Other Client 2");
        d->Name_f->setText(next);
        d->OK->click();
        auto other = app->ProjectKeeper->FindProject(next, true);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(other->Contact, nullptr);
        EXPECT_EQ(other->Contact->NameOfCompany, QString());
        EXPECT_EQ(other->Contact->NameOfPerson, QString());
        EXPECT_EQ(other->Contact->Address, QString());
        EXPECT_EQ(other->Contact->City, QString());
        cAddressBookContact::SetSourceForTests(nullptr);
    }
}

// A20: a company name of 103 characters, the hundredth beyond the BMP: the
// name field holds whole characters only.
TEST_F(NextProjectAfterSaveAddAnother, AContactsLongNameIsNotCutInsideACharacter) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    NewProjectDialog* d = dialogOn();
    d->JobAddToName->setChecked(false);
    auto longOne = std::make_shared<cAddressBookContactMemory>();
    longOne->Company = QString(99, QLatin1Char('a')) + emoji + "xyz";
    d->CopyAddress->Choose(longOne);
    const QString shown = d->Name_f->text();
    // Whole, or cut after the hundredth character.
    EXPECT_TRUE(shown == longOne->Company || shown == QString(99, QLatin1Char('a')) + emoji)
        << shown.size() << " UTF-16 units, ending " << shown.right(3).toStdString();
}

}  // namespace
