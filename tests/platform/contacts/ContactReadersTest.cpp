// The contacts layer: vCard 2.1, 3.0 and 4.0 cards read from fixture files,
// the names derived from them, FindContact, and hostile files.
#include "platform/contacts/AddressBookContact.h"
#include "platform/contacts/VCardReader.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Expected {
    QString display, full, company, street, city, state, postal, country;
};

std::vector<Expected> read(const QString& file) {
    std::vector<Expected> out;
    for (VCard& card : VCardReader::ReadFile(TestFiles::fixtures("contacts/" + file))) {
        if (!card.IsPersonRecord())
            continue;
        cAddressBookContactVCard c(card);
        out.push_back({c.GetDisplayName(), c.GetFullName(), c.GetCompany(), c.GetStreet(), c.GetCity(), c.GetState(),
                       c.GetPostal(), c.GetCountry()});
    }
    return out;
}

TEST(ContactReaders, FixtureCards) {
    struct Case {
        QString file;
        std::vector<Expected> cards;
    };
    const Case cases[] = {
        // Quoted-printable with CHARSET, soft breaks, a street of two lines.
        {"v21.vcf",
         {{QString::fromUtf8("Grün GmbH"), QString::fromUtf8("Jörg Müller"), QString::fromUtf8("Grün GmbH"),
           QString::fromUtf8("Hauptstraße 1\r\nHof 2"), "Berlin", "", "10115", "Germany"}}},
        // Escaped comma, a folded line, an escaped line break; the first ADR
        // wins.
        {"v30.vcf",
         {{"Acme, Sons & Co", "Ann Lee", "Acme, Sons & Co", "1 Long Road\nUnit 4", "Leeds", "West Yorkshire", "LS1 1AA",
           "UK"}}},
        // The group card is no person record.
        {"v40.vcf",
         {{"Bo Stone", "Bo Stone", "", "", "", "", "", ""}, {"Zenith Ltd", "", "Zenith Ltd", "", "", "", "", ""}}},
        // Only a first name, only a last name, neither, a company of blanks,
        // FN without N.
        {"names.vcf",
         {{"Only First", "Only First", "", "", "", "", "", ""},
          {"Onlylast", "Onlylast", "", "", "", "", "", ""},
          {"", "", "", "", "", "", "", ""},
          {"Org Blank", "Org Blank", "", "", "", "", "", ""},
          {"Formatted Only", "Formatted Only", "", "", "", "", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const auto got = read(c.file);
        ASSERT_EQ(got.size(), c.cards.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const Expected& e = c.cards[i];
            const Expected& g = got[i];
            EXPECT_EQ(g.display, e.display) << i;
            EXPECT_EQ(g.full, e.full) << i;
            EXPECT_EQ(g.company, e.company) << i;
            EXPECT_EQ(g.street, e.street) << i;
            EXPECT_EQ(g.city, e.city) << i;
            EXPECT_EQ(g.state, e.state) << i;
            EXPECT_EQ(g.postal, e.postal) << i;
            EXPECT_EQ(g.country, e.country) << i;
        }
    }
}

// Text the fixtures do not show: names in any case and with a group, a fold
// by tab, escaped separators in structured parts, a later N
// replacing an earlier one whole, and a quoted colon in the parameters.
TEST(ContactReaders, ParsesNamesFoldsAndEscapes) {
    struct Case {
        QByteArray text;
        QString family, given, org, street, country;
    };
    const Case cases[] = {
        {"begin:vcard\nitem1.n:Lee;Ann\nitem2.Org:  A\\;B ;Dept\nEND:vcard\n", "Lee", "Ann", "A;B", "", ""},
        {"BEGIN:VCARD\r\nN:Lee;An\r\n\tn;;;\r\nADR;TYPE=\"a:b\":;;1\\;2 Road;Town;;;UK\\\r\nEND:VCARD\r\n", "Lee", "Ann",
         "", "1;2 Road", "UK\\"},
        {"BEGIN:VCARD\nN:First;Only\nN:Second\nadr;encoding=quoted-printable:;;A=\nB;;;;X\nEND:VCARD\n", "Second", "",
         "", "AB", "X"},
        // A file that starts with a byte-order mark.
        {"\xEF\xBB\xBF" "BEGIN:VCARD\r\nN:Kowalski;\xC5\x81ukasz\r\nEND:VCARD\r\n", "Kowalski",
         QString::fromUtf8("\xC5\x81ukasz"), "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto cards = VCardReader::Parse(c.text);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].FamilyName, c.family);
        EXPECT_EQ(cards[0].GivenName, c.given);
        EXPECT_EQ(cards[0].Organization, c.org);
        EXPECT_EQ(cards[0].Street, c.street);
        EXPECT_EQ(cards[0].Country, c.country);
    }
}

// A card exported in UTF-16 or UTF-32 (Windows address books write UTF-16
// with a byte-order mark) gives the same contact as its UTF-8 form: names
// with letters beyond Latin-1 and beyond the Basic Multilingual Plane, a
// CHARSET parameter that names the file's own encoding, and a
// quoted-printable value whose bytes are still those of its CHARSET.
TEST(ContactReaders, WideEncodingsGiveTheirContacts) {
    const QString card = QString::fromUtf8("BEGIN:VCARD\r\nVERSION:2.1\r\n"
                                           "N;CHARSET=UTF-16:Kowalski;\xC5\x81ukasz \xF0\x9F\x98\x80\r\n"
                                           "ORG;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Gr=FCn\r\n"
                                           "ADR:;;Rue \xC3\xA9t\xC3\xA9;Lyon;;;France\r\nEND:VCARD\r\n");
    const auto encoded = [&](QStringConverter::Encoding e, bool mark) {
        QStringEncoder encoder(e, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(encoder.encode(card));
    };
    using E = QStringConverter::Encoding;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"UTF-16 LE with its mark", encoded(E::Utf16LE, true)},
        {"UTF-16 BE with its mark", encoded(E::Utf16BE, true)},
        {"UTF-16 LE without a mark", encoded(E::Utf16LE, false)},
        {"UTF-16 BE without a mark", encoded(E::Utf16BE, false)},
        {"UTF-32 LE with its mark", encoded(E::Utf32LE, true)},
        {"UTF-32 BE without a mark", encoded(E::Utf32BE, false)},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("card.vcf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        const auto cards = VCardReader::ReadFile(path);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards[0].FamilyName, "Kowalski");
        EXPECT_EQ(cards[0].GivenName, QString::fromUtf8("\xC5\x81ukasz \xF0\x9F\x98\x80"));
        EXPECT_EQ(cards[0].Organization, QString::fromUtf8("Gr\xC3\xBCn"));
        EXPECT_EQ(cards[0].Street, QString::fromUtf8("Rue \xC3\xA9t\xC3\xA9"));
        EXPECT_EQ(cards[0].Locality, "Lyon");
        EXPECT_EQ(cards[0].Country, "France");
    }
}

class ContactFolder : public ::testing::Test {
protected:
    void TearDown() override {
        cAddressBookContact::SetFolder(QString());
        cAddressBookContact::SetSourceForTests(nullptr);
    }
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    static QStringList names(const cAddressBookContact::List& list) {
        QStringList out;
        for (const auto& c : list)
            out << c->GetDisplayName();
        return out;
    }
};

TEST_F(ContactFolder, ListsTheFolderAndFindsByName) {
    for (const QString& f : {"names.vcf", "twins.vcf", "v40.vcf"})
        ASSERT_TRUE(QFile::copy(TestFiles::fixtures("contacts/" + f), path(f)));
    TestFiles::writeFile(path("notes.txt"), "BEGIN:VCARD\nFN:Not Read\nEND:VCARD\n");
    cAddressBookContact::SetFolder(dir.path());
    // The card without a name and the group are not listed; other files are
    // not read; files in name order.
    EXPECT_EQ(names(cAddressBookContact::GetContacts()),
              (QStringList{"Only First", "Onlylast", "Org Blank", "Formatted Only", "Twin", "TWIN", "Bo Stone",
                           "Zenith Ltd"}));
    // Other case, blanks around it; the first of two matches.
    auto found = cAddressBookContact::FindContact("  twin ");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetFullName(), "Ann Dup");
    auto byName = cAddressBookContact::FindContact("ann second");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->GetCompany(), "TWIN");
    EXPECT_EQ(cAddressBookContact::FindContact("Nobody"), nullptr);
    // The combined name keeps the full name when the company is blank.
    auto blank = cAddressBookContact::FindContact("Org Blank");
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->GetComboName(), "Org Blank");
}

TEST_F(ContactFolder, HostileFilesAreSkippedAndTheRestIsRead) {
    ASSERT_TRUE(QFile::copy(TestFiles::fixtures("contacts/v40.vcf"), path("z-good.vcf")));
    // Cut short in the middle of a card, and a card with no END before the
    // next one.
    TestFiles::writeFile(path("a-truncated.vcf"), "BEGIN:VCARD\nVERSION:3.0\nN:Cut;Carl;;;\nORG:Cut Co");
    TestFiles::writeFile(path("b-noend.vcf"),
                         "BEGIN:VCARD\nN:Open;Olga;;;\nBEGIN:VCARD\nN:Next;Ned;;;\nEND:VCARD\n");
    // Bytes that are no UTF-8 (and no CHARSET named) are read as the 8-bit
    // code page older programs wrote, not a failure.
    TestFiles::writeFile(path("c-badutf8.vcf"), "BEGIN:VCARD\nN:B\xff\xfe" "ad;Bytes;;;\nEND:VCARD\n");
    // A line of 10 MB is dropped; the card around it stays.
    QByteArray longLine = "BEGIN:VCARD\nNOTE:" + QByteArray(10 * 1024 * 1024, 'x') + "\nN:Long;Line;;;\nEND:VCARD\n";
    TestFiles::writeFile(path("d-longline.vcf"), longLine);
    // A file of 1.4 million tiny cards (50 MB) is skipped whole: no address
    // book holds that many people.
    {
        QFile big(path("e-big.vcf"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        const QByteArray card = "BEGIN:VCARD\nN:Big;Bert;;;\nEND:VCARD\n";
        QByteArray chunk;
        while (chunk.size() < 1024 * 1024)
            chunk += card;
        for (int i = 0; i < 50; ++i)
            ASSERT_EQ(big.write(chunk), chunk.size());
    }
    // A link to /dev/zero is no card file.
    ASSERT_TRUE(QFile::link("/dev/zero", path("f-zero.vcf")));
    cAddressBookContact::SetFolder(dir.path());
    const QStringList got = names(cAddressBookContact::GetContacts());
    EXPECT_EQ(got, (QStringList{"Cut Co", "Olga Open", "Ned Next", QString::fromUtf8("Bytes B\u00FF\u00FEad"),
                                "Line Long", "Bo Stone", "Zenith Ltd"}));
}

TEST_F(ContactFolder, DefaultFolderLiesInTheDataFolder) {
    const QString home = qEnvironmentVariable("BELLWICK_HOME");
    if (home.isEmpty())
        GTEST_SKIP() << "BELLWICK_HOME is not set";
    EXPECT_EQ(cAddressBookContact::Folder(), QDir::cleanPath(home + "/.local/share/contacts"));
    cAddressBookContact::SetFolder("/x/y");
    EXPECT_EQ(cAddressBookContact::Folder(), "/x/y");
}

}  // namespace
