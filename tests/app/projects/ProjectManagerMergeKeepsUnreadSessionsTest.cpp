// A project merged in the project manager whose data-file block holds a
// session the reader refused (kept as the file holds it, to be saved back
// unchanged): the merge hands that session to the receiving project, as a
// merge anywhere else does, so the next save still writes it.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "tests/integrations/datafile/DataFileLines.h"
#include "tests/support/QtPrinters.h"
#include "windows/projects/ManagerBox.h"

namespace {

using namespace DataFileLines;
using Answer = UserDialogs::Answer;

class ProjectManagerMergeKeepsUnreadSessions : public ProjectWindowsFixture {
protected:
    QStringList fileLines() const { return QString::fromUtf8(bytesOf(dataPath())).split(u'\n'); }
    // The project whose block holds that line (its name, below its header).
    static QString projectAround(const QStringList& lines, qsizetype at) {
        while (at > 0 && !lines[at].startsWith(QLatin1String("###Project ")))
            --at;
        return at + 1 < lines.size() ? lines[at + 1] : QString();
    }
};

TEST_F(ProjectManagerMergeKeepsUnreadSessions, TheRefusedSessionGoesToTheReceivingProject) {
    app->ProjectKeeper->EraseAll();
    auto alpha = add(QStringLiteral("Alpha"));
    auto office = add(QStringLiteral("Office"));
    alpha->SetMenuOrder(0);
    office->SetMenuOrder(1);
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    addSession(alpha, 3600);
    addSession(office, 1800);
    office->AddSession(Date::fromLocalFields(2026, 3, 9, 9, 0, 0), 4321, QStringLiteral("to be refused"), nullptr,
                       Currency(), Currency(), QStringLiteral("S-REFUSED"), true, false, nullptr, false, QString(),
                       true, false);
    ASSERT_TRUE(File::SaveAndClose(false));

    QStringList lines = fileLines();
    const qsizetype at = sessionOf(lines, QStringLiteral("S-REFUSED"));
    ASSERT_EQ(lines[at + 2], QStringLiteral("4321"));
    lines[at + 2] = QStringLiteral("99999999999");  // 3,171 years: refused and kept
    const QStringList refused = toEndLine(lines, at);
    writeText(dataPath(), lines.join(u'\n').toUtf8());
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    ASSERT_EQ(projectAround(fileLines(), sessionOf(fileLines(), QStringLiteral("S-REFUSED"))), "Office");

    auto* w = new ProjectManager_w;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
    w->ActiveBoxFocus = true;
    w->ActiveBox->selectAll();
    dialogs.answers = {Answer::Yes};
    w->ActiveBox->MergeSelected();
    w->OKBut_Action();
    delete w;
    ASSERT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Office"), true), nullptr);

    ASSERT_TRUE(File::SaveAndClose(false));
    const QStringList after = fileLines();
    const qsizetype back = after.indexOf(QStringLiteral("S-REFUSED"));
    ASSERT_GE(back, 0) << "the refused session was dropped with the merged project";
    const qsizetype block = sessionOf(after, QStringLiteral("S-REFUSED"));
    EXPECT_EQ(toEndLine(after, block), refused);
    EXPECT_EQ(projectAround(after, block), "Alpha");
}

}  // namespace
