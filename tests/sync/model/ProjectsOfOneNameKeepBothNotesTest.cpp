// A project arriving from the cloud under the name of a held one is merged
// with it; the notes of the one merged away stay with the one kept, once,
// as the user typed them, and the kept project's new notes go to the cloud.

#include "tests/sync/model/SignedInMemberFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"

class ProjectsOfOneNameKeepBothNotes : public SignedInMemberFixture {
public:
    std::shared_ptr<DataToFromSync> row(const QString& uid, const QString& name, const QString& notes,
                                        qint64 age) {
        auto r = std::make_shared<DataToFromSync>(QStringLiteral("Project"), false);
        r->AddDataPublic("guid", uid);
        r->AddDataPublic("name", name);
        r->AddDataPublic("notes", notes);
        r->AddDataPublic("last_modified",
                         QString::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) + age));
        return r;
    }
};

// A1-A6: both directions of the merge, and notes with marks no one should
// see changed.
TEST_F(ProjectsOfOneNameKeepBothNotes, TheKeptProjectEndsWithTheMergedNotesOnce) {
    const QString marks = QStringLiteral("Line1\r\nLine2 \u00a0&<b>\u2028") + QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        const char* name;
        QString held;
        QString incoming;
        qint64 incomingAge;  // seconds against the held project's last change
        bool heldKept;
        QString after;
    } rows[] = {
        {"A1 held changed later", "Alpha", "Beta", -60, true, "Alpha\n\nBeta"},
        {"A2 incoming changed later", "Alpha", "Beta", 60, false, "Beta\n\nAlpha"},
        {"A3 kept notes empty", "", "Beta", -60, true, "Beta"},
        {"A4 merged notes empty", "Alpha", "", 60, false, "Alpha"},
        {"A5 kept ends with them", "Alpha\n\nBeta", "Beta", -60, true, "Alpha\n\nBeta"},
        {"A5 incoming kept, ends with them", "Beta", "Alpha\n\nBeta", 60, false, "Alpha\n\nBeta"},
        {"A6 marks kept as they are, held kept", "Alpha", marks, -60, true, "Alpha\n\n" + marks},
        {"A6 marks kept as they are, incoming kept", marks, "Alpha", 60, false, "Alpha\n\n" + marks},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        const QString heldUID = QStringLiteral("P-held%1").arg(++n);
        const QString incomingUID = QStringLiteral("P-incoming%1").arg(n);
        auto web = std::make_shared<Project>(QStringLiteral("Web"), heldUID);
        app->ProjectKeeper->AddNewProject(web, false, false);
        web->SetNotes(r.held);
        newSession(web, 3600, "held work");
        web->LastModified = Date::now();
        clearRecorders();

        ASSERT_TRUE(app->ProjectKeeper->ReceiveBC(QVariant::fromValue(row(incomingUID, "Web", r.incoming, r.incomingAge))));
        flush();
        const QString keptUID = r.heldKept ? heldUID : incomingUID;
        const auto kept = app->ProjectKeeper->FindProjectByUID(keptUID);
        ASSERT_TRUE(kept);
        EXPECT_FALSE(app->ProjectKeeper->FindProjectByUID(r.heldKept ? incomingUID : heldUID));
        EXPECT_EQ(kept->Notes(), r.after);
        if (r.after != (r.heldKept ? r.held : r.incoming))
            EXPECT_TRUE(recorded.posted.contains(keptUID))
                << "the notes the merge added reach the cloud, or the other copies never see them";
    }
}

// A12 (added after the first cases ran): the copy that merged first sent its
// joined notes up, and the cloud keeps only their first 15,000 characters.
// This copy, merging its own project into the one that came back, ends with
// the same notes as that copy, not with the cut head of its notes followed
// by them again.
TEST_F(ProjectsOfOneNameKeepBothNotes, NotesTheCloudCutAreJoinedAsTheMergingCopyJoinedThem) {
    const QString mine = QStringLiteral("My notes. ") + QString(7990, QLatin1Char('m'));
    const QString gap = QStringLiteral("\n\n");
    // The other copy's own notes, of 10,000 and of 14,999 characters.
    const QString other = QStringLiteral("Other copy's notes. ") + QString(9980, QLatin1Char('o'));
    const QString longer = QStringLiteral("Other copy's notes. ") + QString(14979, QLatin1Char('o'));
    const QString unlike = QString(14999 - 13, QLatin1Char('x'));
    const struct {
        const char* name;
        QString incoming;
        QString after;
    } rows[] = {
        {"cut inside my notes", (other + gap + mine).left(15000), other + gap + mine},
        {"cut inside the blank line", (longer + gap + mine).left(15000), longer + gap + mine},
        {"a shorter text that only ends like my notes begin is not a cut", unlike + QStringLiteral("\n\nMy notes. m"),
         unlike + QStringLiteral("\n\nMy notes. m") + gap + mine},
        {"whole, already ending with my notes", other + gap + mine, other + gap + mine},
    };
    int n = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        app->ProjectKeeper->EraseAll();
        app->SessionKeeper->EraseAll();
        const QString heldUID = QStringLiteral("P-cut-held%1").arg(++n);
        const QString incomingUID = QStringLiteral("P-cut-incoming%1").arg(n);
        auto web = std::make_shared<Project>(QStringLiteral("Web"), heldUID);
        app->ProjectKeeper->AddNewProject(web, false, false);
        web->SetNotes(mine);
        web->LastModified = Date::now();
        flush();
        ASSERT_TRUE(app->ProjectKeeper->ReceiveBC(QVariant::fromValue(row(incomingUID, "Web", r.incoming, 60))));
        flush();
        const auto kept = app->ProjectKeeper->FindProjectByUID(incomingUID);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->Notes().size(), r.after.size());
        EXPECT_TRUE(kept->Notes() == r.after) << "the notes differ from the copy that merged first";
    }
}
