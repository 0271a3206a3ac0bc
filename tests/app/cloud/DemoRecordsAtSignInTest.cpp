// Records that still carry the demonstration data's fixed UIDs get UIDs of
// their own before a sign-in. The records must stay as they were: every
// session in its project, with its category, duration and notes, every
// project with its default category, also after the file is saved and
// opened again.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "app/DemoData.h"
#include "model/category/Category.h"
#include "model/SyncKeeperState.h"
#include "sync/cloud/SyncKeeper.h"

namespace {

class DemoRecordsAtSignIn : public LifeCycleFixture {
protected:
    // Each visible session as "project | category | seconds | notes", and
    // each project as "project: default category", sorted.
    QStringList described() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions()) {
            if (s->Invisible())
                continue;
            out << QStringList{s->myProject() ? s->myProject()->GetName() : QStringLiteral("(none)"),
                               s->CategoryField() ? s->CategoryField()->GetName() : QStringLiteral("(none)"),
                               QString::number(s->DurationNotIncludingRunningTimer()), s->Comment()}
                       .join(QStringLiteral(" | "));
        }
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            out << p->GetName() + QStringLiteral(": ") +
                       (p->DefaultCategoryField() ? p->DefaultCategoryField()->GetName() : QStringLiteral("(none)"));
        out.sort();
        return out;
    }
    // The records' UIDs that are still on the demonstration list.
    QStringList demoUIDsLeft() const {
        QStringList out;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (SyncKeeper::IsGUIDPartOfSampleData(s->GetUID()))
                out << s->GetUID();
        for (const auto& p : app->ProjectKeeper->GetAllProjects())
            if (SyncKeeper::IsGUIDPartOfSampleData(p->UID()))
                out << p->UID();
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (SyncKeeper::IsGUIDPartOfSampleData(c->UID()))
                out << c->UID();
        return out;
    }
};

TEST_F(DemoRecordsAtSignIn, NewUIDsKeepEverySessionWithItsProjectAndCategory) {
    DemoData::RegisterUIDs();
    // The demonstration records in memory under their fixed UIDs, as a file
    // from before the reader renewed them holds them.
    ASSERT_TRUE(DemoData::WriteSample(FolderItem(dataPath())));
    app->Prefs->FilePath = FolderItem(dataPath());
    File::FileLoaded = true;
    const QStringList before = described();
    ASSERT_GE(before.size(), 5);
    ASSERT_FALSE(demoUIDsLeft().isEmpty());

    SyncKeeper::AboutToLogin();
    SyncKeeper::LoginInProcess = false;
    EXPECT_TRUE(demoUIDsLeft().isEmpty());
    EXPECT_EQ(described().join('\n').toStdString(), before.join('\n').toStdString()) << "in memory";

    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());
    EXPECT_EQ(described().join('\n').toStdString(), before.join('\n').toStdString()) << "saved and opened again";
}

}  // namespace
