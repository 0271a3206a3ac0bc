// A contact chosen in "Copy from Contacts" is the new project's billing
// address, also when the user looks at the menu again and puts it away, or
// tabs through the popup on the way to another field: the menu is rebuilt
// each time and shows its title again, but the choice stands until another
// contact is chosen.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/client/Contact.h"
#include "platform/contacts/AddressBookContact.h"
#include "windows/projects/AddressBookPopup.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>

#include <functional>

namespace {

class ChosenContactKeptThroughTheMenu : public ProjectWindowsFixture {
protected:
    void TearDown() override {
        cAddressBookContact::SetSourceForTests(nullptr);
        ProjectWindowsFixture::TearDown();
    }
    static std::shared_ptr<cAddressBookContactMemory> contact(const QString& person, const QString& company,
                                                              const QString& street, const QString& city) {
        auto c = std::make_shared<cAddressBookContactMemory>();
        c->FullName = person;
        c->Company = company;
        c->Street = street;
        c->City = city;
        c->Postal = QStringLiteral("LS1 4AP");
        return c;
    }
};

TEST_F(ChosenContactKeptThroughTheMenu, TheAddressIsTheLastContactChosen) {
    const auto dana = contact(QStringLiteral("Dana Lee"), QStringLiteral("Acme"), QStringLiteral("1 Main St"),
                              QStringLiteral("Leeds"));
    const auto ann = contact(QStringLiteral("Ann Smith"), QString(), QStringLiteral("5 Hauptstr."),
                             QStringLiteral("Bern"));
    cAddressBookContact::SetSourceForTests([dana, ann] { return cAddressBookContact::List{dana, ann}; });
    const std::function<void(AddressBookPopup*)> lookedAt = [](AddressBookPopup* pop) {
        pop->showPopup();
        pop->hidePopup();
    };
    const std::function<void(AddressBookPopup*)> tabbedThrough = [](AddressBookPopup* pop) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(pop, &in);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(pop, &out);
    };
    const std::function<void(AddressBookPopup*)> nothing = [](AddressBookPopup*) {};
    const struct {
        const char* id;
        const std::function<void(AddressBookPopup*)>& after;
        std::shared_ptr<cAddressBookContactMemory> second;  // chosen after the look, or none
        QString street, person;
    } rows[] = {
        {"the menu looked at again and put away", lookedAt, nullptr, "1 Main St", "Dana Lee"},
        {"the focus passing through the popup", tabbedThrough, nullptr, "1 Main St", "Dana Lee"},
        {"a second contact chosen after a look", lookedAt, ann, "5 Hauptstr.", "Ann Smith"},
        {"no second look", nothing, nullptr, "1 Main St", "Dana Lee"},
    };
    QStringList uids;
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        NewProjectDialog* d = dialogOn();
        d->JobAddToName->setChecked(false);
        d->CopyAddress->Choose(dana);
        row.after(d->CopyAddress);
        if (row.second)
            d->CopyAddress->Choose(row.second);
        // Each row its own project name.
        d->Name_f->setText(QStringLiteral("Billed %1").arg(++n));
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        const auto p = d->theProject;
        ASSERT_TRUE(p && p->Contact);
        EXPECT_EQ(p->Contact->Address, row.street);
        EXPECT_EQ(p->Contact->NameOfPerson, row.person);
        uids << p->UID();
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        const auto back = byUID(uids[i]);
        ASSERT_TRUE(back && back->Contact);
        EXPECT_EQ(back->Contact->Address, rows[i].street);
        EXPECT_EQ(back->Contact->Zip, QStringLiteral("LS1 4AP"));
    }
}

// Case C9: the contacts are listed as a reader of the user's language orders
// names, as the project and client lists are: "élodie" with the E's in
// French, "Åsa" and "Örn" after "Zack" in Swedish, case twins side by side.
TEST_F(ChosenContactKeptThroughTheMenu, ContactsListedInTheOrderOfTheUsersLanguage) {
    const QLocale saved;
    const struct {
        const char* id;
        const char* locale;
        QStringList people;    // as the address book gives them
        QStringList expected;  // the menu's contact rows
    } rows[] = {
        {"fr_FR", "fr_FR",
         {QStringLiteral("Zoé Roy"), QStringLiteral("élodie Marchand"), QStringLiteral("Eric Blanc"),
          QStringLiteral("Adam Petit")},
         {QStringLiteral("Adam Petit"), QStringLiteral("élodie Marchand"), QStringLiteral("Eric Blanc"),
          QStringLiteral("Zoé Roy")}},
        {"sv_SE", "sv_SE", {QStringLiteral("Örn Berg"), QStringLiteral("Zack Ek"), QStringLiteral("Åsa Lind")},
         {QStringLiteral("Zack Ek"), QStringLiteral("Åsa Lind"), QStringLiteral("Örn Berg")}},
        {"de_DE twins", "de_DE",
         {QStringLiteral("Zora Hahn"), QStringLiteral("dana lee"), QStringLiteral("Ärne Koch"),
          QStringLiteral("Dana Lee")},
         {QStringLiteral("Ärne Koch"), QStringLiteral("Dana Lee"), QStringLiteral("dana lee"),
          QStringLiteral("Zora Hahn")}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        QLocale::setDefault(QLocale(QString::fromLatin1(row.locale)));
        cAddressBookContact::List book;
        for (const QString& person : row.people)
            book.push_back(contact(person, QString(), QStringLiteral("1 Main St"), QStringLiteral("Leeds")));
        cAddressBookContact::SetSourceForTests([book] { return book; });
        NewProjectDialog* d = dialogOn();
        d->CopyAddress->ShowPopupMenu();
        QStringList shown;
        for (int i = 0; i < d->CopyAddress->count(); ++i)
            if (d->CopyAddress->RowContact(i))
                shown << d->CopyAddress->itemText(i);
        EXPECT_EQ(shown, row.expected);
    }
    QLocale::setDefault(saved);
}

}  // namespace
