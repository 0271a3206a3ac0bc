// Notes written elsewhere with CR LF or lone CR line ends, U+2028 or tabs,
// then added to in the notes window: the lines the user did not edit keep
// their line ends and characters.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/support/QtPrinters.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>
#include <QTest>

namespace {

class NotesLineEndsKept : public ProjectWindowsFixture {};

TEST_F(NotesLineEndsKept, WhenTheUserAddsAtTheEnd) {
    const struct {
        const char* what;
        QString before;
        QString after;  // after typing " more" at the end
    } rows[] = {
        {"CR LF", "one\r\ntwo", "one\r\ntwo more"},
        {"lone CR", "one\rtwo", "one\rtwo more"},
        {"line separator", QString::fromUtf8("one\xE2\x80\xA8two"), QString::fromUtf8("one\xE2\x80\xA8two more")},
        {"tab and no-break space", QString::fromUtf8("a\tb\xC2\xA0" "c"), QString::fromUtf8("a\tb\xC2\xA0" "c more")},
        {"LF", "one\ntwo", "one\ntwo more"},
    };
    auto p = add("Notes");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        p->SetNotes(r.before);
        ProjectNotes* w = notesOn(p);
        w->taNotes->setFocus();
        QTest::keyClick(w->taNotes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w->taNotes, " more");
        w->pbOK->click();
        EXPECT_EQ(p->Notes(), r.after);
    }
}

}  // namespace
