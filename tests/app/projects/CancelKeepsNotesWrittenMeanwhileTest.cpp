// The sharing button made a project that the window which asked for it now
// shows; the user writes the project's notes in its notes window while the
// dialog stays open, then presses Cancel on the dialog. Cancel takes back the
// project it made, not the notes written in it: a project with notes is kept
// and the user told; one whose notes window was closed without typing goes.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/stores/LiveRecord.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class CancelKeepsNotesWrittenMeanwhile : public ProjectWindowsFixture {};

// D25 (added after reading the code of Cancel).
TEST_F(CancelKeepsNotesWrittenMeanwhile, AProjectWithNotesIsKeptAndOneWithoutGoes) {
    const struct {
        const char* id;
        const char* typed;  // empty: the notes window closed without typing
        bool kept;
    } rows[] = {
        {"notes typed", "Call Dana about the kick-off", true},
        {"notes window closed untouched", "", false},
    };
    QStringList uids;
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        NewProjectDialog* d = dialogOn();
        d->Name_f->setText(QStringLiteral("Alpha %1").arg(++n));
        d->btnAddEditTeam->click();
        ASSERT_TRUE(d->theProject);
        ASSERT_TRUE(d->CancelShouldDeleteProject);
        const auto alpha = d->theProject;
        uids << alpha->UID();
        QPointer<ProjectNotes> w = notesOn(alpha);
        w->taNotes->setFocus();
        QTest::keyClicks(w->taNotes, QString::fromUtf8(row.typed));
        w->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return w.isNull() || !w->isVisible(); }, 5000));
        flush();
        dialogs.asked.clear();
        d->Cancel->click();
        flush();
        EXPECT_EQ(dialogs.asked, row.kept ? QStringList{"The project " + alpha->GetName() +
                                                        " was kept because notes have been written in it."}
                                          : QStringList{});
        EXPECT_EQ(LiveRecord::IsLive(alpha), row.kept);
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        auto back = byUID(uids[i]);
        ASSERT_EQ(back != nullptr, rows[i].kept);
        if (back)
            EXPECT_EQ(back->Notes(), QString::fromUtf8(rows[i].typed));
    }
}

}  // namespace
