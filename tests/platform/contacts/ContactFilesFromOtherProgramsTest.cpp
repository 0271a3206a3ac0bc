// Contact files as other programs leave them: old Mac line ends, 8-bit
// text with no CHARSET, a fold that cuts a character in two, short
// addresses and thousands of cards in one file. Each gives the contact the
// user sees in their address book.
#include "platform/contacts/AddressBookContact.h"
#include "platform/contacts/VCardReader.h"

#include <gtest/gtest.h>

namespace {

// A2 (contact files of odd encodings and missing fields).
TEST(ContactFilesFromOtherPrograms, CardsReadAsTheirProgramWroteThem) {
    struct Case {
        const char* what;
        QByteArray text;
        QString full, company, street, city, postal;
    };
    const Case cases[] = {
        {"lone CR line ends", "BEGIN:VCARD\rVERSION:3.0\rN:Lee;Ann;;;\rORG:Acme\rADR:;;1 Main St;Leeds;;LS1;UK\rEND:VCARD\r",
         "Ann Lee", "Acme", "1 Main St", "Leeds", "LS1"},
        {"Windows-1252 without CHARSET", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:M\xFCller;J\xFCrgen\r\nORG:\xD8rsted\r\n"
                                         "ADR;WORK:;;Stra\xDF" "e 5;K\xF6ln;;50667;\r\nEND:VCARD\r\n",
         QString::fromUtf8("Jürgen Müller"), QString::fromUtf8("Ørsted"), QString::fromUtf8("Straße 5"),
         QString::fromUtf8("Köln"), "50667"},
        {"Windows-1252 beyond Latin-1", "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Caf\xE9;\x80uro\r\nORG:Smith\x92s\r\nEND:VCARD\r\n",
         QString::fromUtf8("€uro Café"), QString::fromUtf8("Smith’s"), "", "", ""},
        {"an old Mac's CHARSET", "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=MACINTOSH:M\x9Fller;Jos\x8E\r\nEND:VCARD\r\n",
         QString::fromUtf8("José Müller"), "", "", "", ""},
        {"a fold inside a UTF-8 character", "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Dupont;\xC3\r\n \xA9lodie;;;\r\nEND:VCARD\r\n",
         QString::fromUtf8("élodie Dupont"), "", "", "", ""},
        {"lone CRs with a fold and a soft break",
         "BEGIN:VCARD\rVERSION:2.1\rN:Lee;A\r nn\rADR;ENCODING=QUOTED-PRINTABLE:;;1 Ma=\rin St;Leeds;;LS1;\rEND:VCARD\r",
         "Ann Lee", "", "1 Main St", "Leeds", "LS1"},
        {"quoted-printable 8-bit without CHARSET",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:Caf=E9;Ren=E9\r\nEND:VCARD\r\n",
         QString::fromUtf8("René Café"), "", "", "", ""},
        {"an address of one part", "BEGIN:VCARD\nVERSION:3.0\nFN:Bo Li\nADR:;;Quay 2\nEND:VCARD\n", "Bo Li", "",
         "Quay 2", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto cards = VCardReader::Parse(c.text);
        EXPECT_EQ(cards.size(), 1u);
        if (cards.size() != 1u)
            continue;
        cAddressBookContactVCard contact(cards[0]);
        EXPECT_EQ(contact.GetFullName(), c.full);
        EXPECT_EQ(contact.GetCompany(), c.company);
        EXPECT_EQ(contact.GetStreet(), c.street);
        EXPECT_EQ(contact.GetCity(), c.city);
        EXPECT_EQ(contact.GetPostal(), c.postal);
    }
}

// A2 (many entries): 3,000 cards of one file, with each kind of line end,
// none lost and the last whole.
TEST(ContactFilesFromOtherPrograms, ThousandsOfCardsInOneFile) {
    for (const QByteArray end : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
        SCOPED_TRACE(end.toHex().toStdString());
        QByteArray text;
        for (int i = 1; i <= 3000; ++i)
            text += "BEGIN:VCARD" + end + "VERSION:3.0" + end + "N:Person;No " + QByteArray::number(i) + ";;;" + end +
                    "END:VCARD" + end;
        const auto cards = VCardReader::Parse(text);
        ASSERT_EQ(cards.size(), 3000u);
        EXPECT_EQ(cAddressBookContactVCard(cards.back()).GetFullName(), "No 3000 Person");
    }
}

}  // namespace
