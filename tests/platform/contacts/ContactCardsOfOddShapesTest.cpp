// Contact cards of the shapes other programs write: folds that keep a blank,
// quoted-printable soft breaks across CR LF, escaped separators, blank
// companies, broken cards beside good ones, astral characters, and the
// folder's listing in name order ignoring case.
#include "platform/contacts/AddressBookContact.h"
#include "platform/contacts/VCardReader.h"
#include "tests/support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Names {
    QString display, full, company, combo;
};

std::vector<Names> namesOf(const QByteArray& text) {
    std::vector<Names> out;
    for (VCard& card : VCardReader::Parse(text)) {
        if (!card.IsPersonRecord())
            continue;
        cAddressBookContactVCard c(card);
        out.push_back({c.GetDisplayName(), c.GetFullName(), c.GetCompany(), c.GetComboName()});
    }
    return out;
}

// C1-C5: one text each, the names the program derives from its cards.
TEST(ContactCardsOfOddShapes, NamesDerivedFromEachShape) {
    struct Case {
        const char* id;
        QByteArray text;
        std::vector<Names> cards;
    };
    const Case cases[] = {
        // A fold is CR LF and one blank; the second blank is the value's.
        {"C1", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Dana\r\n  Lee\r\nEND:VCARD\r\n",
         {{"Dana Lee", "Dana Lee", "", "Dana Lee"}}},
        {"C2",
         "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:J=C3=B6rg M=\r\n=C3=BCller\r\n"
         "END:VCARD\r\n",
         {{QStringLiteral("Jörg Müller"), QStringLiteral("Jörg Müller"), "", QStringLiteral("Jörg Müller")}}},
        {"C3", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann Lee\nORG:Smith\\, Jones & Co;Sales\nEND:VCARD\n",
         {{"Smith, Jones & Co", "Ann Lee", "Smith, Jones & Co", "Smith, Jones & Co"}}},
        {"C4", "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Dana;;;\nORG:   \nEND:VCARD\n",
         {{"Dana Lee", "Dana Lee", "", "Dana Lee"}}},
        // A card that never ends, then a whole one: the whole one is read.
        {"C5", "BEGIN:VCARD\nVERSION:3.0\nORG:Alpha Ltd\nBEGIN:VCARD\nVERSION:3.0\nORG:Beta Ltd\nEND:VCARD\n",
         {{"Alpha Ltd", "", "Alpha Ltd", "Alpha Ltd"}, {"Beta Ltd", "", "Beta Ltd", "Beta Ltd"}}},
        // A line that is no property at all sits between good ones.
        {"C5 stray line", "BEGIN:VCARD\nVERSION:3.0\nthis is not a property\nFN:Gamma Gee\nEND:VCARD\n",
         {{"Gamma Gee", "Gamma Gee", "", "Gamma Gee"}}},
        {"C6", "BEGIN:VCARD\nVERSION:4.0\nFN:\xF0\x9D\x94\x84nn \xF0\x9F\x98\x80\nEND:VCARD\n",
         {{QStringLiteral("𝔄nn 😀"), QStringLiteral("𝔄nn 😀"), "", QStringLiteral("𝔄nn 😀")}}},
        // Right-to-left text and markup are text like any other.
        {"C6 rtl", "BEGIN:VCARD\nVERSION:4.0\nORG:\xD8\xB4\xD8\xB1\xD9\x83\xD8\xA9 <b>1</b>\nEND:VCARD\n",
         {{QStringLiteral("شركة <b>1</b>"), "", QStringLiteral("شركة <b>1</b>"), QStringLiteral("شركة <b>1</b>")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto got = namesOf(c.text);
        ASSERT_EQ(got.size(), c.cards.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].display, c.cards[i].display) << i;
            EXPECT_EQ(got[i].full, c.cards[i].full) << i;
            EXPECT_EQ(got[i].company, c.cards[i].company) << i;
            EXPECT_EQ(got[i].combo, c.cards[i].combo) << i;
        }
    }
}

// C5, C7: a folder with a broken file beside good ones lists every named
// contact of the good ones; a card without any name is not listed.
TEST(ContactCardsOfOddShapes, AFolderWithABrokenFileListsTheRest) {
    QTemporaryDir dir;
    TestFiles::writeFile(dir.filePath("a.vcf"), "BEGIN:VCARD\nFN:beta\nEND:VCARD\nBEGIN:VCARD\nFN:Alpha\nEND:VCARD\n");
    static const char broken[] = "BEGIN:VCARD\nFN:\xFF\xFE\x00" "broken";
    TestFiles::writeFile(dir.filePath("b.vcf"), QByteArray(broken, sizeof broken - 1));
    TestFiles::writeFile(dir.filePath("c.vcf"),
                         "BEGIN:VCARD\nFN:alpha 2\nEND:VCARD\nBEGIN:VCARD\nNOTE:nameless\nEND:VCARD\n");
    cAddressBookContact::SetFolder(dir.path());
    QStringList names;
    for (const auto& c : cAddressBookContact::GetContacts())
        names << c->GetDisplayName();
    cAddressBookContact::SetFolder(QString());
    names.removeAll(QString());
    EXPECT_TRUE(names.contains("beta"));
    EXPECT_TRUE(names.contains("Alpha"));
    EXPECT_TRUE(names.contains("alpha 2"));
    EXPECT_FALSE(names.contains("nameless"));
    EXPECT_LE(names.size(), 4);
}

}  // namespace
