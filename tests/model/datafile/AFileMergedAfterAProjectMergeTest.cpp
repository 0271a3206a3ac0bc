// A file merged after the user merged one of its projects into another: the
// file's project is the one the user merged away, and its work joins the
// project that took its place instead of bringing the merged project back.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/stores/ProjectKeeper_o.h"

namespace {

class AFileMergedAfterAProjectMerge : public DataFileFixture {
protected:
    // The sessions of the project that carry a note, as "notes seconds", sorted.
    QStringList workOf(const QString& name) {
        const auto p = app->ProjectKeeper->FindProject(name);
        if (!p)
            return {QStringLiteral("(no project)")};
        QStringList out;
        for (const auto& s : p->GetAllSessions())
            if (s && !s->Deleted() && !s->Comment().isEmpty())
                out << s->Comment() + QLatin1Char(' ') + QString::number(s->GetTimeUnrounded());
        out.sort();
        return out;
    }
};

// R3-22 (added after the first cases ran)
TEST_F(AFileMergedAfterAProjectMerge, TheWorkJoinsTheProjectThatTookItsPlace) {
    // The file, saved before the merge: "Web" with an hour, and a later
    // half hour that this copy never had.
    auto web = newProject(QStringLiteral("Web"));
    newSession(web, 3600, QStringLiteral("layout"));
    flush();
    const QStringList before = writeStore();
    newSession(web, 1800, QStringLiteral("late fix"));
    flush();
    const QStringList later = writeStore();

    for (const auto& [what, file] : {std::pair{"the file as it was", before}, std::pair{"a later copy", later}}) {
        SCOPED_TRACE(what);
        eraseStores();
        DiskIO io;
        load(io, before);
        ASSERT_TRUE(app->CatKeeper->Read(io, 24, {}));
        ASSERT_TRUE(app->ProjectKeeper->Read(io, 24, {}));
        auto site = newProject(QStringLiteral("Site"));
        newSession(site, 600, QStringLiteral("hosting"));
        const auto held = app->ProjectKeeper->FindProject(QStringLiteral("Web"));
        ASSERT_TRUE(held);
        app->ProjectKeeper->MergeProjects(site, held);
        flush();
        ASSERT_EQ(workOf(QStringLiteral("Site")), (QStringList{"hosting 600", "layout 3600"}));

        DiskIO in;
        load(in, file);
        ImportStyle merge;
        merge.Style = 2;
        ASSERT_TRUE(app->CatKeeper->Read(in, 24, merge));
        ASSERT_TRUE(app->ProjectKeeper->Read(in, 24, merge)) << newWarnings().toStdString();
        flush();
        EXPECT_EQ(app->ProjectKeeper->FindProject(QStringLiteral("Web")), nullptr)
            << "the merged project came back";
        QStringList expected{"hosting 600", "layout 3600"};
        if (file == later)
            expected << "late fix 1800";
        expected.sort();
        EXPECT_EQ(workOf(QStringLiteral("Site")), expected);
        EXPECT_TRUE(app->DeletedItems->HaveUID(held->UID())) << "the merged project stays deleted for the cloud";
    }
}

}  // namespace
