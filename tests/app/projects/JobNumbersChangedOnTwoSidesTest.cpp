// A project's job number changed in its open dialog and, meanwhile,
// elsewhere (a sync, another window): the one the user confirms is stored
// whole. A job number is no text to be spliced: one made of the user's first
// characters and the other side's last ones names no job either side gave,
// and hours would be billed to it.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/support/QtPrinters.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {

using JobNumbersChangedOnTwoSides = ProjectWindowsFixture;

TEST_F(JobNumbersChangedOnTwoSides, TheConfirmedOneIsStoredWhole) {
    const struct {
        const char* id;
        bool job;              // the job number; otherwise the name
        QString before, typed, elsewhere;
        QString expected;      // the user's confirmation, later than the other change
    } cases[] = {
        {"job: first character typed, digits added elsewhere", true, "J-1", "K-1", "J-100", "K-1"},
        {"job: digit typed, prefix changed elsewhere", true, "J-1", "J-7", "X-1", "J-7"},
        {"job: same end changed on both sides", true, "J-1", "J-12", "J-100", "J-12"},
    };
    QStringList uids;
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const QString name = c.job ? QStringLiteral("Two sides %1").arg(n++) : c.before;
        auto p = add(name, c.job ? c.before : QString());
        uids << p->UID();
        NewProjectDialog* d = dialogOn(p);
        if (c.job)
            d->JobNumberField->setText(c.typed);
        else
            d->Name_f->setText(c.typed);
        if (c.job)
            p->SetJobNumber(c.elsewhere);
        else
            app->ProjectKeeper->RenameProject(p, c.elsewhere);
        flush();
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        EXPECT_EQ(c.job ? p->JobNumber() : p->Name(), c.expected) << dialogs.asked.join(" | ").toStdString();
    }
    saveAndReopen();
    for (qsizetype i = 0; i < uids.size(); ++i) {
        SCOPED_TRACE(cases[i].id);
        auto back = byUID(uids[i]);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(cases[i].job ? back->JobNumber() : back->Name(), cases[i].expected);
    }
}

// The job number shown in the name: typed here, it moves the name's tag; the
// other side changed the job number and the tag in the name alike. The name
// keeps the tag of the job number that is stored.
TEST_F(JobNumbersChangedOnTwoSides, TheTagInTheNameIsTheStoredJobNumbers) {
    auto p = add(QStringLiteral("[J-1] Site"), QStringLiteral("J-1"));
    NewProjectDialog* d = dialogOn(p);
    ASSERT_TRUE(d->JobAddToName->isChecked());
    d->JobNumberField->setText(QStringLiteral("K-1"));
    ASSERT_EQ(d->Name_f->text(), QStringLiteral("[K-1] Site"));
    p->SetJobNumber(QStringLiteral("J-100"));
    ASSERT_TRUE(app->ProjectKeeper->RenameProject(p, QStringLiteral("[J-100] Site")));
    flush();
    dialogs.asked.clear();
    ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
    EXPECT_EQ(p->JobNumber(), QStringLiteral("K-1"));
    EXPECT_EQ(p->Name(), QStringLiteral("[K-1] Site"));
}

}  // namespace
