// Notes holding characters a plain-text editor makes its own (control
// characters, noncharacters, a byte-order mark, half of a character cut
// elsewhere) beside CR LF line ends, added to at the end in the notes
// window: what the user did not edit keeps every character.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/support/QtPrinters.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>
#include <QTest>

namespace {

using NotesOfOddCharactersKept = ProjectWindowsFixture;

// N13 (added after the first cases were run, from the line-end test, which
// holds only line ends, tabs and no-break spaces).
TEST_F(NotesOfOddCharactersKept, WhenTheUserAddsAtTheEnd) {
    const struct {
        const char* what;
        QString odd;
    } rows[] = {
        {"vertical tab", QString(QChar(0x000B))},
        {"form feed", QString(QChar(0x000C))},
        {"byte-order mark", QString(QChar(0xFEFF))},
        {"noncharacter FDD0", QString(QChar(0xFDD0))},
        {"noncharacter FDD1", QString(QChar(0xFDD1))},
        {"object replacement", QString(QChar(0xFFFC))},
        {"lone high surrogate", QString(QChar(0xD83D))},
        {"lone low surrogate", QString(QChar(0xDE00))},
        {"NUL", QString(QChar(0x0000))},
        {"paragraph separator", QString(QChar(0x2029))},
    };
    auto p = add("Odd");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const QString before = QStringLiteral("one\r\ntwo") + r.odd + QStringLiteral("three\r\nfour");
        p->SetNotes(before);
        QPointer<ProjectNotes> w = notesOn(p);
        w->taNotes->setFocus();
        QTest::keyClick(w->taNotes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w->taNotes, " more");
        w->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        flush();
        EXPECT_EQ(p->Notes(), before + QStringLiteral(" more"));
    }
}

}  // namespace
