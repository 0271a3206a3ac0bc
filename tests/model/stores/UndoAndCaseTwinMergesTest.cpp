// A deleted session brought back after its project was merged away, and a
// merge between two projects whose names differ only in letter case.

#include "tests/model/datafile/DataFileFixture.h"

class UndoAndCaseTwinMerges : public DataFileFixture {
public:
    ProjectKeeper_o& store() { return *app->ProjectKeeper; }
    std::shared_ptr<Project> addProject(const QString& name) {
        auto p = std::make_shared<Project>(name, QString());
        store().AddNewProject(p, false, false);
        return p;
    }
    QStringList regular() { return store().GetNameList(ProjectKeeper_o::MenuKind::Regular).mid(1); }
};

// C1 beside B4: undoing the delete of a session whose project has since been
// merged into another (once, or on again) must bring the hour back where the
// user can see, bill and save it: in the project kept, not the deleted one.
TEST_F(UndoAndCaseTwinMerges, AnUndoneDeleteLandsInTheProjectKept) {
    for (const int merges : {1, 2}) {
        SCOPED_TRACE(merges);
        eraseStores();
        auto first = addProject(QStringLiteral("First"));
        auto hour = newSession(first, 3600, QStringLiteral("the hour"));
        flush();
        hour->Delete(true, nullptr, true, false);
        flush();
        auto kept = first;
        for (int m = 1; m <= merges; ++m) {
            auto next = addProject(QStringLiteral("Kept %1").arg(m));
            store().MergeProjects(next, kept);
            flush();
            kept = next;
        }
        ASSERT_TRUE(first->Deleted());

        hour->UnDelete();
        flush();
        EXPECT_EQ(app->SessionKeeper->GetSession(hour->UID), hour);
        EXPECT_EQ(hour->myProject(), kept) << "restored into the successor";
        EXPECT_TRUE(kept->HaveSession(hour));
        EXPECT_FALSE(first->HaveSession(hour));

        const QString uid = hour->UID;
        const QString keptName = kept->Name();
        ASSERT_TRUE(projectsSavedAndReopened());
        const auto reopened = app->SessionKeeper->GetSession(uid);
        ASSERT_TRUE(reopened) << "the restored hour is saved";
        EXPECT_EQ(reopened->myProject(), projectNamed(keptName));
        EXPECT_EQ(reopened->Comment(), "the hour");
    }
}

// A1, D1, D2: "Design" merged into "design" leaves exactly the kept
// project's entry, under its own letter case, and the name finds it.
TEST_F(UndoAndCaseTwinMerges, MergingACaseTwinLeavesTheKeptEntryOnce) {
    const struct {
        const char* kept;
        const char* merged;
        bool keptFirst;  // which of the two was added first
    } rows[] = {
        {"design", "Design", false},
        {"design", "Design", true},
        {"Design", "design", false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.kept) + (r.keptFirst ? " added first" : " added second"));
        store().EraseAll();
        app->SessionKeeper->EraseAll();
        auto other = addProject(QStringLiteral("Other"));
        std::shared_ptr<Project> keep, merged;
        if (r.keptFirst) {
            keep = addProject(QString::fromUtf8(r.kept));
            merged = addProject(QString::fromUtf8(r.merged));
        } else {
            merged = addProject(QString::fromUtf8(r.merged));
            keep = addProject(QString::fromUtf8(r.kept));
        }
        auto work = newSession(merged, 1800, QStringLiteral("work"));
        flush();
        store().MergeProjects(keep, merged);
        flush();
        EXPECT_EQ(work->myProject(), keep);
        EXPECT_EQ(regular().count(QString::fromUtf8(r.kept)), 1) << regular().join(", ").toStdString();
        EXPECT_TRUE(regular().contains(QStringLiteral("Other")));
        EXPECT_EQ(regular().size(), 2) << regular().join(", ").toStdString();
        EXPECT_EQ(store().FindProject(QStringLiteral("DESIGN")), keep);
        EXPECT_EQ(other->Deleted(), false);
    }
}
