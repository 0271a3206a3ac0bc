#pragma once

#include "platform/contacts/VCardReader.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// One contact of the user's address book as the program sees it: company,
// full name and the parts of one postal address. The base class answers
// empty texts; the derived names are defined once here.
class cAddressBookContact {
public:
    using List = std::vector<std::shared_ptr<cAddressBookContact>>;

    virtual ~cAddressBookContact() = default;

    virtual QString GetCity() const { return {}; }
    virtual QString GetCompany() const { return {}; }
    virtual QString GetCountry() const { return {}; }
    virtual QString GetFullName() const { return {}; }
    virtual QString GetPostal() const { return {}; }
    virtual QString GetState() const { return {}; }
    virtual QString GetStreet() const { return {}; }

    // The company trimmed, when not empty; else the full name trimmed.
    QString GetDisplayName() const;
    // The company as it stands, when not empty; else the full name.
    QString GetComboName() const;

    // Every contact of the address book whose display name is not empty, in
    // the address book's order; read afresh on every call. Empty when there
    // are none or the book cannot be read.
    static List GetContacts();
    // The first contact whose company or full name equals the trimmed text,
    // letter case ignored; none when no contact matches.
    static std::shared_ptr<cAddressBookContact> FindContact(const QString& text);

    // Outlook's contacts exist only on Windows: the list stays empty, the
    // reader beeps and gives nothing, and the pre-computation does nothing.
    static List GetContactsPC();
    static void PreComputePCContacts() {}
    static void SetPCContacts(const List& contacts) { PCContacts() = contacts; }
    static List& PCContacts();

    // The folder of vCard files read as the address book: the setting, or
    // "contacts" in the user's data folder (under $BELLWICK_HOME when set).
    static QString Folder();
    // Sets the folder; empty goes back to the default.
    static void SetFolder(const QString& folder);

    // Replaces the address book (tests): when set, GetContacts lists what it
    // gives instead of reading the folder. Null puts the folder back.
    using Source = std::function<List()>;
    static void SetSourceForTests(Source source);
};

// A card of a vCard file.
class cAddressBookContactVCard : public cAddressBookContact {
public:
    explicit cAddressBookContactVCard(VCard card);

    // N's given and family names joined by a blank, trimmed; FN trimmed when
    // N gives nothing.
    QString GetFullName() const override { return myFullName; }
    // The first component of ORG, trimmed.
    QString GetCompany() const override { return myCard.Organization.trimmed(); }
    // The first ADR's parts, as stored.
    QString GetStreet() const override { return myCard.Street; }
    QString GetCity() const override { return myCard.Locality; }
    QString GetState() const override { return myCard.Region; }
    QString GetPostal() const override { return myCard.PostalCode; }
    QString GetCountry() const override { return myCard.Country; }

    const VCard myCard;

private:
    // Made once: the menu asks every contact for its name several times.
    const QString myFullName;
};

// A contact held in memory: the in-memory stand-in of the address book.
class cAddressBookContactMemory : public cAddressBookContact {
public:
    QString FullName, Company, Street, City, State, Postal, Country;
    QString GetCity() const override { return City; }
    QString GetCompany() const override { return Company; }
    QString GetCountry() const override { return Country; }
    QString GetFullName() const override { return FullName; }
    QString GetPostal() const override { return Postal; }
    QString GetState() const override { return State; }
    QString GetStreet() const override { return Street; }
};

// The Windows reader of Outlook's contacts; elsewhere its run only logs.
class GetContactsPCThread {
public:
    void Run();
};
