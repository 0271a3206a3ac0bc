// Contact cards as address books and people leave them: folded lines,
// escaped marks, quoted-printable text, grouped properties in lower case,
// several cards in one text, names only in FN or only half given. Each gives
// the company, names and address the card holds.
#include "platform/contacts/AddressBookContact.h"
#include "platform/contacts/VCardReader.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Want {
    QString full, company, street, city, state, postal, country;
};

void expectContact(const VCard& card, const Want& w) {
    cAddressBookContactVCard c(card);
    EXPECT_EQ(c.GetFullName(), w.full);
    EXPECT_EQ(c.GetCompany(), w.company);
    EXPECT_EQ(c.GetStreet(), w.street);
    EXPECT_EQ(c.GetCity(), w.city);
    EXPECT_EQ(c.GetState(), w.state);
    EXPECT_EQ(c.GetPostal(), w.postal);
    EXPECT_EQ(c.GetCountry(), w.country);
}

// E1-E3, E5, E6: one card each.
TEST(ContactCardsAsPeopleKeepThem, OneCardEach) {
    struct Case {
        const char* id;
        QByteArray text;
        Want want;
        QString combo;
    };
    const Case cases[] = {
        {"E1 folded with a blank", "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:Very Long Com\r\n pany Ltd\r\nEND:VCARD\r\n",
         {"", "Very Long Company Ltd"}, "Very Long Company Ltd"},
        {"E1 folded with a tab", "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Lee;Da\r\n\tna;;;\r\nEND:VCARD\r\n",
         {"Dana Lee"}, "Dana Lee"},
        {"E2 escaped comma and semicolon",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Jones;Ann;;;\r\nORG:Smith\\, Jones & Co\r\nEND:VCARD\r\n",
         {"Ann Jones", "Smith, Jones & Co"}, "Smith, Jones & Co"},
        {"E2 escaped semicolon in ORG", "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:A\\;B;Sales\r\nEND:VCARD\r\n",
         {"", "A;B"}, "A;B"},
        {"E2 a street of two lines",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bo Li\r\nADR;TYPE=WORK:;;1 Main St\\nSuite 5;Springfield;IL;62701;USA\r\nEND:VCARD\r\n",
         {"Bo Li", "", "1 Main St\nSuite 5", "Springfield", "IL", "62701", "USA"}, "Bo Li"},
        {"E3 quoted-printable with a soft break",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:K=C3=B6ln =\r\nGmbH\r\nEND:VCARD\r\n",
         {"", QString::fromUtf8("Köln GmbH")}, QString::fromUtf8("Köln GmbH")},
        {"E3 quoted-printable street of two lines",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Lee;Dana\r\nADR;WORK;ENCODING=QUOTED-PRINTABLE:;;1 Main St=0D=0ASuite 5;Leeds;;LS1;UK\r\nEND:VCARD\r\n",
         {"Dana Lee", "", "1 Main St\r\nSuite 5", "Leeds", "", "LS1", "UK"}, "Dana Lee"},
        {"E5 a name in FN only", "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Dana Lee\r\nEND:VCARD\r\n", {"Dana Lee"}, "Dana Lee"},
        {"E5 a first name only", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Dana;;;\r\nEND:VCARD\r\n", {"Dana"}, "Dana"},
        {"E5 a last name only", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;;;;\r\nEND:VCARD\r\n", {"Lee"}, "Lee"},
        {"E5 marks and a right-to-left name",
         "BEGIN:VCARD\r\nVERSION:4.0\r\nN:\xD7\x9B\xD7\x94\xD7\x9F;\xD7\x93\xD7\xA0\xD7\x94;;;\r\nORG:=HYPERLINK(\"x\") <b>\r\nEND:VCARD\r\n",
         {QString::fromUtf8("דנה כהן"), "=HYPERLINK(\"x\") <b>"}, "=HYPERLINK(\"x\") <b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto cards = VCardReader::Parse(c.text);
        ASSERT_EQ(cards.size(), 1u);
        expectContact(cards[0], c.want);
        EXPECT_EQ(cAddressBookContactVCard(cards[0]).GetComboName(), c.combo);
    }
}

// E4: one text of several cards, in lower case, with grouped properties as
// Apple's Contacts exports them, and a card with no name at all between
// them, which is not a contact anyone can choose.
TEST(ContactCardsAsPeopleKeepThem, SeveralCardsOfOneFile) {
    const QByteArray text =
        "begin:vcard\nversion:3.0\nitem1.ORG:Alpha\nitem1.ADR;type=WORK;type=pref:;;9 Quay;Hull;;HU1;UK\n"
        "item1.X-ABLabel:_$!<Work>!$_\nend:vcard\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:nothing else\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Dana;;;\r\nADR;TYPE=HOME:;;1 Home Rd;York;;YO1;UK\r\n"
        "ADR;TYPE=WORK:;;2 Work Rd;Leeds;;LS1;UK\r\nEND:VCARD\r\n";
    const auto cards = VCardReader::Parse(text);
    ASSERT_EQ(cards.size(), 3u);
    expectContact(cards[0], {"", "Alpha", "9 Quay", "Hull", "", "HU1", "UK"});
    expectContact(cards[2], {"Dana Lee", "", "1 Home Rd", "York", "", "YO1", "UK"});
    EXPECT_EQ(cAddressBookContactVCard(cards[1]).GetDisplayName(), "");
}

// Added after reading: an address book exported whole with its photos
// (Contacts writes every card's picture inline, folded base64) is some 18 MB
// for 1,500 people with 12 KB pictures. Every card of it is read: a reader
// that skipped files past 16 MB left the Copy from Contacts menu saying "No
// contacts available" for it.
TEST(ContactCardsAsPeopleKeepThem, AnAddressBookExportedWithItsPhotos) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("All Contacts.vcf"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 12 KB of base64 folded at 74 characters, as Contacts writes a photo.
    QByteArray photo = "PHOTO;ENCODING=b;TYPE=JPEG:";
    for (int i = 0; i < 12 * 1024 / 74; ++i)
        photo += QByteArray(74, 'Q') + "\r\n ";
    photo += "Q\r\n";
    const int people = 1500;
    for (int i = 0; i < people; ++i) {
        const QByteArray n = QByteArray::number(i);
        ASSERT_GT(f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person" + n + ";Ann;;;\r\nFN:Ann Person" + n + "\r\n" +
                          photo + "ORG:Firm " + n + "\r\nEND:VCARD\r\n"),
                  0);
    }
    f.close();
    ASSERT_GT(QFileInfo(path).size(), 16 * 1024 * 1024);
    const auto cards = VCardReader::ReadFile(path);
    ASSERT_EQ(cards.size(), size_t(people));
    for (int i : {0, 700, people - 1}) {
        EXPECT_EQ(cards[size_t(i)].FamilyName, QStringLiteral("Person%1").arg(i));
        EXPECT_EQ(cards[size_t(i)].Organization, QStringLiteral("Firm %1").arg(i));
    }
}

}  // namespace
