// A project deleted elsewhere (another window, a sync, a phone) while its
// dialog is open: OK brings it back neither under its old name nor under a
// new one, and the data file saved and read again holds no such project.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "ui/controls/ColorPicker.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class ProjectDeletedUnderItsDialog : public ProjectWindowsFixture {};

// B3.
TEST_F(ProjectDeletedUnderItsDialog, OKBringsNothingBack) {
    const struct {
        const char* id;
        const char* renameTo;  // empty: only the colour changed
    } rows[] = {{"only the colour", ""}, {"renamed in the dialog", "Gable 2"}};
    QStringList uids;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        auto p = add(QStringLiteral("Gable"));
        uids << p->UID();
        NewProjectDialog* d = dialogOn(p);
        d->show();
        app->ProjectKeeper->Delete(p);
        flush();
        if (*row.renameTo)
            d->Name_f->setText(QString::fromUtf8(row.renameTo));
        d->theColorPicker->MyColor = QColor(0x12, 0x34, 0x56);
        dialogs.asked.clear();
        d->OK->click();
        flush();
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(p->UID()), nullptr);
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Gable"), true), nullptr);
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Gable 2"), true), nullptr);
        d->close();
    }
    saveAndReopen();
    for (const QString& uid : uids)
        EXPECT_EQ(app->ProjectKeeper->FindProjectByUID(uid), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Gable"), true), nullptr);
    EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Gable 2"), true), nullptr);
}

}  // namespace
