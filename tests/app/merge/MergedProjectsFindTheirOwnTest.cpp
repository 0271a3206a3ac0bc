// Another person's file merged through the merge window: each of its
// projects lands on the one project of the open file that is its own (by
// exactly its name when nothing else ties them), never on a case twin, and a
// file listed twice brings its sessions once.
#include "tests/app/datafile/LifeCycleFixture.h"
#include "tests/support/QtPrinters.h"

#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"

#include <QPointer>

namespace {

class MergedProjects : public LifeCycleFixture {
protected:
    void TearDown() override {
        delete win.data();
        LifeCycleFixture::TearDown();
    }
    // A data file of Dana Lee's own program: a project of that name with one
    // half-hour session per note. The program then starts again as Ann.
    QString danasFile(const QString& project, const QStringList& notes) {
        const QString path = dir->path() + QStringLiteral("/Dana.bwd");
        app->Prefs->UserName = QStringLiteral("Dana Lee");
        app->Prefs->UserInitials = QStringLiteral("DL");
        app->Prefs->FilePath = FolderItem(path);
        app->CreateDefaultData();
        auto p = std::make_shared<Project>(project, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        app->AfterDataCreated();
        for (const QString& n : notes)
            addSession(p, 1800, n);
        EXPECT_TRUE(File::SaveFile());
        startNewShell();
        return path;
    }
    // The notes of the visible sessions of that project, sorted.
    static QStringList notesOf(const std::shared_ptr<Project>& p) {
        QStringList out;
        for (const auto& s : p->GetAllSessions())
            if (!s->Invisible())
                out << s->Comment();
        out.sort();
        return out;
    }
    void merge(const QStringList& files) {
        win = MergeWin::ShowShared();
        for (const QString& f : files)
            win->DragBox->ReceiveFolder(FolderItem(f));
        win->MergeBut_Action();
    }
    QPointer<MergeWin> win;
};

// Z5: the open file holds "Design" and "design"; Dana's project is named
// exactly like one of them, or like neither.
TEST_F(MergedProjects, AMergedProjectJoinsTheProjectOfExactlyItsNameNotItsCaseTwin) {
    const struct {
        const char* danas;
        int joins;  // 0 "Design", 1 "design", -1 neither: a project of its own
    } rows[] = {{"design", 1}, {"Design", 0}, {"DESIGN", -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.danas);
        const QString dana = danasFile(QString::fromLatin1(row.danas), {"dana's"});
        loadNewFile();
        auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
        auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
        app->ProjectKeeper->AddNewProject(upper, true, false);
        app->ProjectKeeper->AddNewProject(lower, true, false);
        addSession(upper, 60, QStringLiteral("upper's"));
        addSession(lower, 60, QStringLiteral("lower's"));

        merge({dana});
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        EXPECT_EQ(notesOf(upper), row.joins == 0 ? (QStringList{"dana's", "upper's"}) : QStringList{"upper's"});
        EXPECT_EQ(notesOf(lower), row.joins == 1 ? (QStringList{"dana's", "lower's"}) : QStringList{"lower's"});
        if (row.joins < 0) {
            auto own = app->ProjectKeeper->FindProject(QStringLiteral("DESIGN"), true);
            ASSERT_TRUE(own);
            EXPECT_NE(own, upper);
            EXPECT_NE(own, lower);
            EXPECT_EQ(notesOf(own), QStringList{"dana's"});
        }
        delete win.data();
        startNewShell();
    }
}

// Z2: one file listed twice in one merge brings each of its sessions once.
TEST_F(MergedProjects, AFileListedTwiceBringsItsSessionsOnce) {
    const QString dana = danasFile(QStringLiteral("Dana Site"), {"d1", "d2"});
    loadNewFile();
    merge({dana, dana});
    EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
    auto site = app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true);
    ASSERT_TRUE(site);
    EXPECT_EQ(notesOf(site), (QStringList{"d1", "d2"}));
    ASSERT_TRUE(File::SaveFile());
    startNewShell();
    ASSERT_TRUE(File::OpenThisDocument(FolderItem(dataPath())));
    site = app->ProjectKeeper->FindProject(QStringLiteral("Dana Site"), true);
    ASSERT_TRUE(site);
    EXPECT_EQ(notesOf(site), (QStringList{"d1", "d2"}));
}

}  // namespace
