// vCard files of the contacts folder, which other programs write: the folder
// is read as the address book (every card of the file, folded lines,
// quoted-printable and charset values, escapes, structured names and
// addresses), each contact named as the client menus name it, and a name
// looked up as a typed client name is. Any text gives cards or none without
// a crash, a hang, a leak or undefined behaviour.
#include "fuzz/FuzzSupport.h"

#include "platform/contacts/AddressBookContact.h"

#include <QDir>

#include <cstdint>

namespace {

QString gFile;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv, false);
    const QString folder = FuzzSupport::Home() + QStringLiteral("/contacts");
    QDir().mkpath(folder);
    cAddressBookContact::SetFolder(folder);
    gFile = folder + QStringLiteral("/card.vcf");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!FuzzSupport::WriteFile(gFile, FuzzSupport::Bytes(data, size)))
        return 0;
    for (const auto& contact : cAddressBookContact::GetContacts()) {
        // The book lists only contacts with a name to show.
        if (contact->GetDisplayName().isEmpty())
            __builtin_trap();
        contact->GetComboName();
        const QString address = contact->GetStreet() + contact->GetCity() + contact->GetState() +
                                contact->GetPostal() + contact->GetCountry();
        (void)address;
    }
    cAddressBookContact::FindContact(QStringLiteral("Acme GmbH"));
    FuzzSupport::Settle();
    return 0;
}
