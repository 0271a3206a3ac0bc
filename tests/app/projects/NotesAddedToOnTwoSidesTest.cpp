// A project's notes added to in its notes window while a sync, a phone or
// another window adds a line to them or changes a word next to the line the
// user adds: both changes stand, and the user is not told that a change was
// replaced. Where both change one line, the user's edit stands and says so.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/support/QtPrinters.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>
#include <QTest>

namespace {

class NotesAddedToOnTwoSides : public ProjectWindowsFixture {};

// 35-R11-N11 (added after the first cases).
TEST_F(NotesAddedToOnTwoSides, BothAdditionsStand) {
    const struct {
        const char* id;
        bool atEnd;       // the user types at the end, else at the start
        QString typed;
        QString elsewhere;  // the notes as the other side leaves them
        QString expected;
        bool told;  // that the edit replaced the other side's change
    } rows[] = {
        {"both add a line at the end", true, "\nSent offer", "Call Ann\nBooked room",
         "Call Ann\nBooked room\nSent offer", false},
        {"the other side changes the last word, the user adds a line", true, "\nSent offer", "Call Bo",
         "Call Bo\nSent offer", false},
        {"both add a line at the start", false, "Urgent\n", "Today\r\nCall Ann", "Today\r\nUrgent\nCall Ann",
         false},
        {"the other side changes the first word, the user adds a line before it", false, "Urgent\n", "Ring Ann",
         "Urgent\nRing Ann", false},
        // On one line the two meet: the user's later edit stands, and says so.
        {"the other side changes the first word, the user types before it on its line", false, "Urgent: ",
         "Ring Ann", "Urgent: Call Ann", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        auto p = add(QString::fromLatin1(r.id));
        p->SetNotes(QStringLiteral("Call Ann"));
        ProjectNotes* w = notesOn(p);
        w->taNotes->setFocus();
        QTest::keyClick(w->taNotes, r.atEnd ? Qt::Key_End : Qt::Key_Home, Qt::ControlModifier);
        // A line end is typed with the Return key.
        const QStringList lines = r.typed.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(w->taNotes, Qt::Key_Return);
            QTest::keyClicks(w->taNotes, lines[i]);
        }
        p->SetNotes(r.elsewhere);
        dialogs.asked.clear();
        w->pbOK->click();
        EXPECT_EQ(p->Notes().toStdString(), r.expected.toStdString());
        EXPECT_EQ(dialogs.asked, r.told ? QStringList{ProjectNotes::OverwroteNotice()} : QStringList());
    }
}

}  // namespace
