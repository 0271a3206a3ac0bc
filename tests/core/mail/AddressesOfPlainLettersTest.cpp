// An address is made of the letters a to z in either case, digits and the
// marks the rule names. Matching without regard to case must not let in the
// non-ASCII characters whose case folds onto those letters: the Kelvin sign
// folds onto "k" and the long s onto "s", so an address pasted with one looks
// like an ordinary one, never reaches anybody, and lowered it names another
// person's address.
#include "core/utils/UtilsMail.h"

#include <gtest/gtest.h>

TEST(AddressesOfPlainLetters, LettersThatFoldOntoAsciiAreRefused) {
    struct Row {
        const char* address;
        bool valid;
    };
    const Row rows[] = {
        {"kate@firm.example", true},
        {"KATE@FIRM.EXAMPLE", true},
        {"Kate.Sims@Firm.Example", true},
        {"\u212Aate@firm.example", false},       // Kelvin sign K in the local part
        {"kate@firm.example\u212A", false},      // ... in the last label
        {"kate@\u017Fub.firm.example", false},   // long s in a label
        {"ja\u017Fon@firm.example", false},      // ... in the local part
        {"kate@firm.\u0131o", false},            // dotless i
        {"jos\u00E9@firm.example", false},       // an accented letter, as before
    };
    for (const Row& row : rows)
        EXPECT_EQ(Utils::CheckValidEmailAddress(QString::fromUtf8(row.address)), row.valid) << row.address;
}
