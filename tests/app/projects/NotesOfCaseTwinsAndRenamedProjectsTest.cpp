// A notes window holds its own project, whatever the project is called: of
// two projects whose names differ only in letter case, typing in one's
// window changes that one's notes, also after the other is renamed to its
// twin's name in letter case while the window is open. Read back from the
// saved file.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QPushButton>
#include <QTest>

namespace {

using NotesOfCaseTwinsAndRenamedProjects = ProjectWindowsFixture;

// N5 and N9.
TEST_F(NotesOfCaseTwinsAndRenamedProjects, TypingReachesTheWindowsOwnProject) {
    const struct {
        const char* what;
        bool renameWhileOpen;  // the edited project renamed "design" -> "DESIGN" meanwhile
    } rows[] = {{"case twins", false}, {"renamed in letter case while open", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        app->ProjectKeeper->EraseAll();
        auto upper = add(QStringLiteral("Design"));
        upper->SetNotes(QStringLiteral("upper's notes"));
        auto lower = add(QStringLiteral("placeholder"));
        lower->SetName(QStringLiteral("design"));
        lower->SetNotes(QStringLiteral("lower's notes"));
        const QString upperUID = upper->UID();
        const QString lowerUID = lower->UID();
        QPointer<ProjectNotes> w = notesOn(lower);
        if (row.renameWhileOpen) {
            ASSERT_TRUE(app->ProjectKeeper->RenameProject(lower, QStringLiteral("DESIGN")));
            flush();
        }
        w->taNotes->setFocus();
        QTest::keyClick(w->taNotes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(w->taNotes, " typed");
        w->pbOK->click();
        ASSERT_TRUE(waitUntil([&] { return w.isNull(); }, 5000));
        flush();
        EXPECT_EQ(lower->Notes(), QStringLiteral("lower's notes typed"));
        EXPECT_EQ(upper->Notes(), QStringLiteral("upper's notes"));
        saveAndReopen();
        const auto lowerBack = byUID(lowerUID);
        const auto upperBack = byUID(upperUID);
        ASSERT_NE(lowerBack, nullptr);
        ASSERT_NE(upperBack, nullptr);
        EXPECT_EQ(lowerBack->Notes(), QStringLiteral("lower's notes typed"));
        EXPECT_EQ(upperBack->Notes(), QStringLiteral("upper's notes"));
        EXPECT_EQ(lowerBack->Name(), row.renameWhileOpen ? QStringLiteral("DESIGN") : QStringLiteral("design"));
    }
}

}  // namespace
