// Cancel on the project dialog after each kind of typing: the project keeps
// every field it had and no change is recorded for it, also across a save and
// reopen. And a name of emoji counts characters, not UTF-16 units, at the
// name's length limit.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "ui/controls/ColorPicker.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using CancelAfterEachKindOfChange = ProjectWindowsFixture;

// X1, C1, B2 (round 21): each row types one kind of change, then Cancel.
TEST_F(CancelAfterEachKindOfChange, LeavesTheProjectAsItWas) {
    // Each case edits the controls of an open dialog; the loop gives it a project of its own,
    // presses Cancel and compares the fields, the number of projects and the recorded changes with
    // those from before. The projects pile up over the cases and are read back together after one
    // save and reopen. The second test presses OK instead, on new projects named at the length
    // limit and one character past it.
    struct Case {
        const char* what;
        std::function<void(NewProjectDialog*)> type;
    };
    const std::vector<Case> cases = {
        {"name", [](NewProjectDialog* d) { d->Name_f->setText(QStringLiteral("Renamed Meanwhile")); }},
        {"job number", [](NewProjectDialog* d) { d->JobNumberField->setText(QStringLiteral("J-900")); }},
        {"hours budget", [](NewProjectDialog* d) { d->tfBudget->setText(QStringLiteral("12.5")); }},
        {"money budget",
         [](NewProjectDialog* d) {
             // Index 1 is the money kind. A leak would show as a money budget on a project that
             // had none, or as hours other than 7.
             d->pmKind->setCurrentIndex(1);
             d->tfBudget->setText(QStringLiteral("$1,250.50"));
         }},
        {"colour", [](NewProjectDialog* d) { d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56); }},
        {"all at once",
         [](NewProjectDialog* d) {
             // Changes every field at once, so a Cancel that puts back only some of them fails
             // here.
             d->Name_f->setText(QStringLiteral("Other [J-901]"));
             d->JobNumberField->setText(QStringLiteral("J-901"));
             d->pmKind->setCurrentIndex(1);
             d->tfBudget->setText(QStringLiteral("$99"));
             d->theColorPicker->MyColor = QColor(0xAB, 0xCD, 0xEF);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QStringLiteral("Kept %1").arg(++n);
        auto p = add(name, QStringLiteral("K-%1").arg(n));
        // No case types this colour or a budget of 7 hours, so a leaked edit can't pass for the
        // kept value.
        p->SetIconColor(0x336699);
        p->SetBudgetedHours(7);
        // The setup's own changes are flushed before the count is taken, or they could be mistaken
        // for changes recorded by Cancel.
        flush();
        const int before = recordedFor(p);
        const int projects = int(app->ProjectKeeper->GetNumberofProjects());
        NewProjectDialog* d = dialogOn(p);
        d->show();
        c.type(d);
        d->Cancel->click();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(p->GetName(), name);
        EXPECT_EQ(p->JobNumber(), QStringLiteral("K-%1").arg(n));
        EXPECT_EQ(p->IconColor(), 0x336699u);
        EXPECT_EQ(p->BudgetedHours(), 7.0);
        EXPECT_EQ(p->BudgetedMoney(), Currency());
        EXPECT_EQ(recordedFor(p), before) << "Cancel recorded a change";
        EXPECT_EQ(int(app->ProjectKeeper->GetNumberofProjects()), projects);
    }
    saveAndReopen();
    // n now equals the number of cases, so this visits "Kept 1" to "Kept 6". Looking up by the old
    // name also catches a rename that reached the data file.
    for (int i = 1; i <= n; ++i) {
        const auto p = app->ProjectKeeper->FindProject(QStringLiteral("Kept %1").arg(i), true);
        ASSERT_NE(p, nullptr) << i;
        EXPECT_EQ(p->IconColor(), 0x336699u);
        EXPECT_EQ(p->BudgetedHours(), 7.0);
    }
}

// J3 (round 21): 100 emoji are 100 characters (200 UTF-16 units); 101 are too many.
TEST_F(CancelAfterEachKindOfChange, EmojiNamesAtTheLengthLimit) {
    // This code point lies above U+FFFF, so QString stores it as a surrogate pair and size() gives
    // 2 for one face. A limit checked with size() would refuse the 100 faces too.
    const QString face = QString::fromUcs4(U"\U0001F600");
    for (int count : {100, 101}) {
        SCOPED_TRACE(count);
        dialogs.asked.clear();
        // Counted anew in each pass, because the project made with 100 faces is still there when
        // 101 are tried.
        const int projects = int(app->ProjectKeeper->GetNumberofProjects());
        NewProjectDialog* d = dialogOn();
        d->show();
        d->Name_f->setText(face.repeated(count));
        d->OK->click();
        if (count == 100) {
            EXPECT_EQ(int(app->ProjectKeeper->GetNumberofProjects()), projects + 1);
            EXPECT_NE(app->ProjectKeeper->FindProject(face.repeated(100), true), nullptr);
        } else {
            EXPECT_EQ(int(app->ProjectKeeper->GetNumberofProjects()), projects);
            EXPECT_EQ(dialogs.asked.size(), 1) << "the long name was not refused";
            d->Cancel->click();
        }
    }
}

}  // namespace
