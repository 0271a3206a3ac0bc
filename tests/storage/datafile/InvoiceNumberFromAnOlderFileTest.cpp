// Older data files carry the invoice number in their file-settings block. A
// file reopened from an older copy or a backup must not hand out invoice
// numbers the user has already issued.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/SyncKeeperState.h"
#include "storage/datafile/CurrentFile.h"

namespace {

class InvoiceNumberFromAnOlderFile : public DataFileFixture {
protected:
    void TearDown() override {
        SyncKeeper::LastLoggedInUserName.clear();
        DataFileFixture::TearDown();
    }
};

TEST_F(InvoiceNumberFromAnOlderFile, TheNumberNeverGoesBackToOneAlreadyIssued) {
    struct Row {
        const char* what;
        const char* before;  // the preferences' next invoice number
        const char* slot;    // the file's invoice-number value
        const char* after;
    } rows[] = {
        {"an upgrade takes the file's number", "5", "1042", "1042"},
        {"no number yet takes the file's", "", "1042", "1042"},
        {"the same number stays", "1042", "1042", "1042"},
        {"an older file's lower number is not taken", "1100", "1042", "1100"},
        {"one below is not taken either", "1043", "1042", "1043"},
        {"a much higher number is taken", "99", "100000", "100000"},
        {"a slot of 0 keeps the number", "1100", "0", "1100"},
        {"a numbered text already past it stays", "INV-1100", "1042", "INV-1100"},
        {"a numbered text below it takes the file's", "INV-7", "1042", "1042"},
        {"a text without digits takes the file's", "none yet", "1042", "1042"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        app->Prefs->InvoiceNumber = QString::fromLatin1(row.before);
        // A version-14 block: the invoice slot, then the last user name.
        DiskIO io;
        load(io, {QString::fromLatin1(row.slot), QStringLiteral("Ann"), QStringLiteral("next")});
        ASSERT_TRUE(CurrentFile().Read(io, 14, ImportStyle()));
        EXPECT_EQ(io.Get(false), "next");
        EXPECT_EQ(app->Prefs->InvoiceNumber, QString::fromLatin1(row.after));
    }
}

}  // namespace
