// A job number a project already has in a form no one types here (blanks
// around it or a no-break space from a phone, the cloud or an older file; an
// accent written as a combining mark) is the same job number to the user: a
// new project typed with it is refused, as one typed with the stored form is,
// and no second project shows that job number.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

class JobNumbersThatLookAlike : public ProjectWindowsFixture {};

// 35-R11-J2 (added after the first cases).
TEST_F(JobNumbersThatLookAlike, AStoredFormFromElsewhereIsTaken) {
    const struct {
        const char* id;
        QString stored;  // the job number of the existing project
        QString typed;
        bool refused;
    } rows[] = {
        {"blanks around the stored one", " J-17 ", "J-17", true},
        {"a no-break space after the stored one", QString::fromUtf8("J-17\xC2\xA0"), "j-17", true},
        {"a combining accent in the stored one", QString::fromUtf8("Cafe\xCC\x81-1"), QString::fromUtf8("Caf\xC3\xA9-1"),
         true},
        {"another job number", " J-17 ", "J-18", false},
    };
    int made = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto other = add(QStringLiteral("Alpha %1").arg(++made));
        other->SetJobNumber(row.stored);
        ASSERT_EQ(other->JobNumber(), row.stored);
        const size_t before = app->ProjectKeeper->GetAllProjects().size();
        NewProjectDialog* d = dialogOn();
        d->JobAddToName->setChecked(false);
        d->Name_f->setText(QStringLiteral("Beta %1").arg(made));
        d->JobNumberField->setText(row.typed);
        dialogs.asked.clear();
        EXPECT_EQ(d->CreateOrModifyProject(), !row.refused);
        EXPECT_EQ(dialogs.asked, row.refused ? QStringList{"You already have a project with that job number. The "
                                                           "other project is " +
                                                           other->GetName() + "."}
                                             : QStringList());
        EXPECT_EQ(app->ProjectKeeper->GetAllProjects().size(), before + (row.refused ? 0 : 1));
        // The next row's job numbers are its own.
        app->ProjectKeeper->Delete(other, std::nullopt, true, nullptr);
    }
}

}  // namespace
