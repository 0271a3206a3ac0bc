// Merging another person's data file joins each of its projects to the one
// held here that is the same project. Two projects that carry different job
// numbers are two projects, whatever their names: a colleague's "Website"
// for one client must not pour its hours into the "Website" of another
// client here, where the next invoice would bill them. A name still joins
// where only one side has a job number, and a job number joins under any
// name.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/stores/ProjectKeeper_o.h"

namespace {

class MergedProjectsOfAnotherJobNumber : public DataFileFixture {
protected:
    bool merge(const QStringList& lines) {
        DiskIO io;
        load(io, lines);
        ImportStyle style;
        style.Style = 2;
        if (!app->CatKeeper->Read(io, 24, style))
            return false;
        return app->ProjectKeeper->Read(io, 24, style);
    }
    // Every project that holds work, as "name|job number|notes of its
    // sessions", sorted.
    std::string work() {
        QStringList out;
        for (const auto& p : app->ProjectKeeper->GetAllProjects()) {
            QStringList notes;
            for (const auto& s : p->GetAllSessions())
                if (s && !s->Invisible())
                    notes << s->Comment();
            if (notes.isEmpty())
                continue;
            notes.sort();
            out << p->Name() + QLatin1Char('|') + p->JobNumber() + QLatin1Char('|') + notes.join(QLatin1Char(','));
        }
        out.sort();
        return out.join(QStringLiteral(" ; ")).toStdString();
    }
    void project(const QString& name, const QString& job, const QString& notes) {
        auto p = newProject(name);
        p->SetJobNumber(job);
        newSession(p, 3600, notes);
    }
};

// Added after the first cases ran (M1): a name met under another job number.
TEST_F(MergedProjectsOfAnotherJobNumber, JoinOnlyTheSameProject) {
    const struct {
        const char* what;
        const char* localJob;
        const char* fileName;
        const char* fileJob;
        const char* after;
    } rows[] = {
        {"same name, other job number: two projects", "J-1", "Website", "J-2",
         "Website|J-1|mine ; Website|J-2|theirs"},
        {"name in other case and blanks, other job number", "J-1", " website ", "J-2",
         " website |J-2|theirs ; Website|J-1|mine"},
        {"same name, the file's without a job number", "J-1", "Website", "",
         "Website|J-1|mine,theirs"},
        {"same name, ours without a job number", "", "Website", "J-2", "Website||mine,theirs"},
        {"same job number under another name", "J-1", "Web site v2", "J-1", "Website|J-1|mine,theirs"},
        {"job numbers that differ in letter case only", "j-1", "Website", "J-1", "Website|j-1|mine,theirs"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        eraseStores();
        project(QString::fromUtf8(row.fileName), QString::fromUtf8(row.fileJob), QStringLiteral("theirs"));
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        flush();
        const QStringList file = writeStore();

        eraseStores();
        project(QStringLiteral("Website"), QString::fromUtf8(row.localJob), QStringLiteral("mine"));
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        flush();
        ASSERT_TRUE(merge(file)) << newWarnings().toStdString();
        flush();
        EXPECT_EQ(work(), row.after);

        // And so they stay in the file the merge is saved to.
        ASSERT_TRUE(projectsSavedAndReopened());
        EXPECT_EQ(work(), row.after) << "after a save and an open";
    }
}

}  // namespace
