// Saving the file changes no project: a project the user did not touch keeps
// its modification moment and is not handed to the cloud as changed. A
// project read from a file whose default category is gone takes the
// preferences' default category when it is first asked for it, and a save
// asks every project: were that a change, each such project would turn newer
// than a team mate's real edit of it, and the team mate's edit would be
// ignored as the older one.
#include "tests/model/datafile/DataFileFixture.h"

#include "model/stores/ProjectKeeper_o.h"

namespace {

class SavingLeavesUneditedProjectsAlone : public DataFileFixture {};

// E3
TEST_F(SavingLeavesUneditedProjectsAlone, AProjectWhoseDefaultCategoryIsGoneKeepsItsModificationMoment) {
    auto gone = newCategory(QStringLiteral("Gone"), Currency::fromUnits(40));
    auto p = newProject(QStringLiteral("Design"));
    p->SetDefaultCategory(gone);
    newSession(p, 1800, QStringLiteral("design work"), app->CatKeeper->GetNoCategory());
    const QString uid = p->UID();
    p.reset();
    flush();

    // The file as another copy saved it, its category since deleted there.
    DiskIO io;
    ASSERT_TRUE(app->ProjectKeeper->Write(io, false));
    QStringList lines = io.Lines();
    ASSERT_EQ(lines.count(QStringLiteral("Gone")), 1);
    lines.replace(lines.indexOf(QStringLiteral("Gone")), QStringLiteral("Deleted elsewhere"));
    app->SessionKeeper->EraseAll();
    app->ProjectKeeper->EraseAll();
    advance(3600);
    DiskIO in;
    load(in, lines);
    ASSERT_TRUE(app->ProjectKeeper->Read(in, 24, ImportStyle{}));
    auto back = app->ProjectKeeper->FindProjectByUID(uid);
    ASSERT_TRUE(back);
    const Date modified = back->GetLastModified();
    clearRecorders();

    advance(3600);
    DiskIO out;
    ASSERT_TRUE(back->Write(out));
    flush();
    EXPECT_EQ(back->GetLastModified(), modified);
    EXPECT_FALSE(recorded.posted.contains(uid)) << "an untouched project is not sent as changed";
    // The block names a category that still exists, so the next open finds it.
    EXPECT_TRUE(out.Lines().contains(back->DefaultCategory()->Name()));
}

}  // namespace
