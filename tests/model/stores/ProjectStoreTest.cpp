// The project store: adding, finding through its indexes, deleting with a
// successor, merging, renaming, re-keying and "No Project".

#include "tests/model/RecordsFixture.h"

// Fixture with short ways into the store kept by app. The tests make projects through addProject
// and then read the results back through the store's finders or through names.
class ProjectStore : public RecordsFixture {
public:
    ProjectKeeper_o& store() { return *app->ProjectKeeper; }
    // Gives the project its job number before it enters the store, so adding has to index the job
    // number as well as the name. The project is returned because the tests compare by pointer,
    // which tells two projects of one name apart.
    std::shared_ptr<Project> addProject(const QString& name, const QString& job = QString()) {
        auto p = std::make_shared<Project>(name, QString());
        p->SetJobNumber(job);
        store().AddNewProject(p, false, false);
        return p;
    }
    // Drops the first entry of the list, which is an empty string even when the store holds no
    // project, so the tests compare project names alone.
    QStringList names(ProjectKeeper_o::MenuKind kind) { return store().GetNameList(kind).mid(1); }
};

// Runs a table of lookups over three projects, two of which have names that differ in letter case
// alone, then changes a name and a job number and looks again.
TEST_F(ProjectStore, FindsByUIDNameAndJobNumberInAnyLetterCase) {
    auto acme = addProject(QStringLiteral("Acme"), QStringLiteral("J-100"));
    auto beta = addProject(QStringLiteral("beta"));
    auto acme2 = addProject(QStringLiteral("ACME"), QStringLiteral("j-200"));
    // Picks the finder for a row. Name, Exact and PassOverFirst all go to FindProject and differ
    // in the arguments they pass.
    enum By { Name, Exact, PassOverFirst, Job, UID };
    struct Row {
        const char* row;
        By by;
        QString text;
        std::shared_ptr<Project> expected;
    };
    // A name search tries the exact text first and falls back to other letter case only when one
    // project answers. "Acme" gives acme, "acme" fits both Acme and ACME and gives null, and "
    // bETA " is trimmed and fits beta alone. Exact and job number searches do not trim, and an
    // empty job number or UID finds nothing, even though beta has no job number.
    const Row rows[] = {
        {"a name two projects answer in other case picks neither", Name, "acme", nullptr},
        {"the exact name first", Name, "Acme", acme},
        {"the exact name first, the other", Name, "ACME", acme2},
        {"name with blanks around", Name, "  bETA ", beta},
        {"exact needs every character", Exact, "acme", nullptr},
        {"exact finds the same text", Exact, "ACME", acme2},
        {"exact does not trim", Exact, " beta", nullptr},
        {"passing over the first added gives the second", PassOverFirst, "Acme", acme2},
        {"unknown name", Name, "Gamma", nullptr},
        {"job number in other case", Job, "j-100", acme},
        {"second job number", Job, "J-200", acme2},
        {"job numbers are not trimmed", Job, " J-100", nullptr},
        {"empty job number", Job, "", nullptr},
        {"UID in lower case", UID, acme2->UID().toLower(), acme2},
        {"empty UID", UID, "", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        std::shared_ptr<Project> found;
        switch (r.by) {
        case Name: found = store().FindProject(r.text); break;
        case Exact: found = store().FindProject(r.text, true); break;
        // The third argument leaves acme out of the search, so "Acme" can fall through to ACME,
        // now the single candidate in other letter case.
        case PassOverFirst: found = store().FindProject(r.text, false, acme); break;
        case Job: found = store().FindProjectByJobNumber(r.text); break;
        case UID: found = store().FindProjectByUID(r.text); break;
        }
        EXPECT_EQ(found, r.expected);
    }

    // The indexes follow renames and new job numbers.
    acme->SetName(QStringLiteral("Gamma"));
    acme2->SetJobNumber(QStringLiteral("J-300"));
    EXPECT_EQ(store().FindProject("gamma"), acme);
    // The same text gave null in the table. With acme renamed to Gamma there is no longer a tie,
    // which shows that the old name left the index.
    EXPECT_EQ(store().FindProject("acme"), acme2) << "the one project left of that name";
    EXPECT_EQ(store().FindProjectByJobNumber("j-300"), acme2);
    LogCapture log;
    // The old number must stop answering once J-300 replaces it. The capture is opened just
    // before, so the message checked next belongs to this miss.
    EXPECT_EQ(store().FindProjectByJobNumber("J-200"), nullptr);
    EXPECT_TRUE(log.msgs().contains("Failed to find project by job number J-200"));
    EXPECT_EQ(store().FindProjectByNameOrUID("nobody", beta->UID()), beta);
    EXPECT_EQ(store().FindProjectByNameOrUID("Gamma", beta->UID()), beta) << "the UID before the name";
}

// Follows one UID through deletion, a repeated delete, a return under the same UID, the loss of
// its successor and a cleared store.
TEST_F(ProjectStore, AddDeleteAndTheSuccessorOfADeletedProject) {
    auto a = addProject(QStringLiteral("A"));
    auto b = addProject(QStringLiteral("B"));
    EXPECT_EQ(a->GetUboundSessions(), 1) << "an empty project gets its invisible session";
    EXPECT_EQ(store().GetNumberofProjects(), 2);

    // The last argument names b as the successor. From here on FindReplacementProject leads from
    // a's UID to b.
    EXPECT_TRUE(store().Delete(a, std::nullopt, true, b));
    EXPECT_TRUE(a->Deleted());
    EXPECT_EQ(store().FindProjectByUID(a->UID()), nullptr);
    EXPECT_EQ(store().FindProject("A"), nullptr);
    EXPECT_TRUE(app->DeletedItems->HaveUID(a->UID()));
    EXPECT_FALSE(names(ProjectKeeper_o::MenuKind::Regular).contains("A"));
    // Asks with the UID in lower case, since successors are looked up without regard to letter
    // case, as FindProjectByUID does.
    EXPECT_EQ(store().FindReplacementProject(a->UID().toLower()), b);

    {
        LogCapture log;
        EXPECT_TRUE(store().Delete(a, std::nullopt, true, b)) << "a second delete still answers true";
        EXPECT_TRUE(log.debugLog().join('\n').contains("Project to delete was already removed. " +
                                                       a->UID() + " A"));
    }

    // Coming back takes the UID off the deleted-items registry.
    auto again = std::make_shared<Project>(QStringLiteral("A again"), a->UID());
    store().AddNewProject(again, false, false);
    EXPECT_FALSE(app->DeletedItems->HaveUID(a->UID()));
    EXPECT_EQ(store().FindProjectByUID(a->UID()), again);

    store().Delete(b);
    // The answer is null although a project with a's UID is back in the store: the lookup follows
    // the successor link and does not return the UID's present holder.
    EXPECT_EQ(store().FindReplacementProject(a->UID()), nullptr) << "the successor is gone";
    store().EraseAll();
    EXPECT_EQ(store().GetNumberofProjects(), 0);
    EXPECT_EQ(store().GetNameList(ProjectKeeper_o::MenuKind::Regular), QStringList{QString()});
    auto bBack = std::make_shared<Project>(QStringLiteral("B"), b->UID());
    store().AddNewProject(bBack, true, false);
    // bBack is a new object that shares just the UID with the deleted b. The link is therefore
    // resolved by UID when asked, and a successor that comes back is found again.
    EXPECT_EQ(store().FindReplacementProject(a->UID()), bBack) << "successors outlive EraseAll";
}

TEST_F(ProjectStore, NoProjectAlwaysLeavesSomethingToTimeAgainst) {
    // A fresh store has nothing.
    store().EraseAll();
    EXPECT_EQ(store().GetNumberofProjects(), 0);
    EXPECT_TRUE(store().GetAllProjects().empty());
    LogCapture log;
    // Asking an empty store for a project creates one instead of returning null, which is why the
    // count goes from 0 to 1 below.
    auto none = store().GetAProject();
    ASSERT_TRUE(none);
    EXPECT_TRUE(log.msgs().contains("No Projects found in GetAProject"));
    EXPECT_EQ(none->Name(), "No Project");
    EXPECT_EQ(none->MenuOrder(), 0);
    EXPECT_EQ(none->IconColor(), 0x343434u);
    EXPECT_EQ(store().GetNoProject(), none) << "made once";
    EXPECT_EQ(store().GetNumberofProjects(), 1);

    // Deleting "No Project" while at most one regular project exists leaves
    // "Untitled Project" (order 0); deleting the last other one keeps "No Project".
    store().Delete(none);
    auto untitled = store().FindProject("Untitled Project");
    ASSERT_TRUE(untitled);
    EXPECT_EQ(untitled->MenuOrder(), 0);
    // NoProjectIfAny reports without creating, unlike GetNoProject, so it can show that the
    // deletion did not bring "No Project" back.
    EXPECT_EQ(store().NoProjectIfAny(), nullptr);
    store().Delete(untitled);
    EXPECT_TRUE(store().NoProjectIfAny()) << "the last regular project's deletion makes one";
    EXPECT_EQ(store().GetAProject(), store().NoProjectIfAny());

    // An archived "No Project" leaves nothing behind.
    auto archivedNone = store().NoProjectIfAny();
    // Being archived is what changes the outcome: deleting the same kind of project unarchived
    // produced "Untitled Project" above. Here the count must drop by exactly one, with no
    // replacement added.
    archivedNone->SetArchived(true);
    const auto before = store().GetNumberofProjects();
    store().Delete(archivedNone);
    EXPECT_EQ(store().GetNumberofProjects(), before - 1);
    EXPECT_EQ(store().FindProject("Untitled Project"), nullptr);
}

// Merges a project with two sessions, one in a category with a rate and one without a chosen
// category, into another and checks sessions, counts, menus, successor and posts.
TEST_F(ProjectStore, MergeMovesEverySessionAndLeadsTheOldUIDToTheKeptProject) {
    auto keep = addProject(QStringLiteral("Keep"));
    auto merge = addProject(QStringLiteral("Merge"));
    auto design = newCategory(QStringLiteral("Design"), Currency::fromUnits(50));
    auto s1 = newSession(merge, 60, QStringLiteral("one"), design);
    auto s2 = newSession(merge, 120, QStringLiteral("two"));
    // The category and both session counts are read before the merge, because the merge changes
    // the projects they are compared with.
    const auto cat2 = s2->CategoryField();
    const auto keptBefore = keep->GetUboundSessions();
    const auto moving = merge->GetUboundSessions();  // its invisible one too
    // Empties the recorders after the setup, so the UIDs looked for in recorded.posted come from
    // the merge and not from creating the records.
    clearRecorders();

    store().MergeProjects(keep, merge);
    flush();
    EXPECT_EQ(s1->myProject(), keep);
    EXPECT_EQ(s2->myProject(), keep);
    EXPECT_EQ(s1->CategoryField(), design) << "categories stay";
    EXPECT_EQ(s2->CategoryField(), cat2);
    EXPECT_TRUE(keep->HaveSession(s1) && keep->HaveSession(s2));
    EXPECT_EQ(keep->GetUboundSessions(), keptBefore + moving);
    EXPECT_FALSE(s1->Deleted() || s2->Deleted());
    EXPECT_TRUE(merge->Deleted());
    EXPECT_EQ(store().FindProjectByUID(merge->UID()), nullptr);
    EXPECT_FALSE(names(ProjectKeeper_o::MenuKind::Regular).contains("Merge"));
    // No successor was passed by the caller; MergeProjects itself links the merged UID to the kept
    // project.
    EXPECT_EQ(store().FindReplacementProject(merge->UID()), keep);
    EXPECT_TRUE(recorded.posted.contains(s1->UID) && recorded.posted.contains(merge->UID()));
    EXPECT_EQ(keep->Name(), "Keep");
}

// A merge, the sync's of two projects of one name included, keeps the merged
// project's notes after the kept one's, once.
TEST_F(ProjectStore, MergeKeepsTheMergedProjectsNotes) {
    // Two non-empty notes are joined with a blank line between them, and the merged text keeps its
    // own closing line break. If either side is empty, the other stands alone without a separator.
    // In the last row the kept notes already contain the merged ones, so nothing is added a second
    // time.
    const struct {
        const char* kept;
        const char* merged;
        const char* after;
    } rows[] = {
        {"Kept notes", "3/20/26 Invoice #41 ($100.00) made. Status: UNPAID\n", "Kept notes\n\n3/20/26 Invoice #41 ($100.00) made. Status: UNPAID\n"},
        {"", "Merged notes", "Merged notes"},
        {"Kept notes", "", "Kept notes"},
        {"Kept notes\n\nMerged notes", "Merged notes", "Kept notes\n\nMerged notes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.merged);
        auto keep = addProject(QStringLiteral("Keep"));
        auto merge = addProject(QStringLiteral("Merge"));
        keep->SetNotes(QString::fromUtf8(row.kept));
        merge->SetNotes(QString::fromUtf8(row.merged));
        flush();
        clearRecorders();
        store().MergeProjects(keep, merge);
        flush();
        EXPECT_EQ(keep->Notes(), QString::fromUtf8(row.after));
        // The post is required just for the first two rows, where the notes change. The texts are
        // wrapped in QByteArray because comparing the char pointers would compare addresses, not
        // contents.
        if (QByteArray(row.after) != QByteArray(row.kept))
            EXPECT_TRUE(recorded.posted.contains(keep->UID())) << "the kept project's new notes go to the cloud";
        // Removes the kept project so that the next row's "Keep" is the one project of that name.
        store().Delete(keep);
        flush();
    }
}

// Menu entries show names but belong to projects, so with two projects called Twin a rename or
// removal must find its entry by project and not by text.
TEST_F(ProjectStore, SameNamedProjectsKeepTheirOwnMenuEntries) {
    auto first = addProject(QStringLiteral("Twin"));
    auto second = addProject(QStringLiteral("Twin"));
    auto other = addProject(QStringLiteral("Other"));
    using K = ProjectKeeper_o::MenuKind;
    ASSERT_EQ(names(K::Regular).count("Twin"), 2);

    // Renaming the second changes its own entry, not the first one met.
    EXPECT_TRUE(store().RenameProject(second, QStringLiteral("Twin B")));
    EXPECT_EQ(second->Name(), "Twin B");
    EXPECT_EQ(names(K::Regular).count("Twin"), 1);
    EXPECT_EQ(names(K::Favorites).count("Twin B"), 1);
    store().ReorderMenuByMenuOrder();
    // No MenuOrder is set in this test, and the expected list is in name order although Other was
    // added last.
    EXPECT_EQ(names(K::Regular), (QStringList{"Other", "Twin", "Twin B"}));

    // Deleting one of two projects of one name takes only its own entry.
    EXPECT_TRUE(store().RenameProject(second, QStringLiteral("Twin")));
    store().Delete(second);
    EXPECT_EQ(names(K::Regular), (QStringList{"Other", "Twin"}));
    // The project has already lost its entry through Delete. A removal that searched by the name
    // "Twin" would now hit the entry of first.
    store().RemoveProjectFromMenus(second);
    EXPECT_EQ(names(K::Regular), (QStringList{"Other", "Twin"}))
        << "the survivor's entry is not taken for the deleted project's";
    EXPECT_TRUE(store().RenameProject(other, QStringLiteral("Renamed"))) << "true, also with no entry";
    EXPECT_FALSE(store().RenameProject(nullptr, QStringLiteral("x")));
    EXPECT_EQ(store().FindProject("Twin"), first);
}

// Tries to re-key a project to a UID in use, then to a free one, and checks that the index,
// deleted-items registry and menus agree with the outcome.
TEST_F(ProjectStore, ANewUIDMustBeFree) {
    auto a = addProject(QStringLiteral("A"));
    auto b = addProject(QStringLiteral("B"));
    const QString oldA = a->UID();
    // Puts a deletion date under a's UID by hand while a is still live, so that the successful
    // change below has a registry entry to carry over.
    app->DeletedItems->AddItem(oldA, Date::fromUnixSeconds(1000, 0));

    LogCapture log;
    // The UID is passed in lower case to show that the check for a holder ignores letter case. A
    // refusal must leave both projects findable under their old UIDs.
    EXPECT_FALSE(store().ChangeProjectUID(a, b->UID().toLower()));
    EXPECT_TRUE(log.debugLog().join('\n').contains("ProjectKeeper_o.ChangeProjectUID refused"));
    EXPECT_EQ(a->UID(), oldA);
    EXPECT_EQ(store().FindProjectByUID(b->UID()), b) << "the holder of the UID stays findable";
    EXPECT_EQ(store().FindProjectByUID(oldA), a);

    EXPECT_TRUE(store().ChangeProjectUID(a, QStringLiteral("P-DEVICE")));
    EXPECT_EQ(a->UID(), "P-DEVICE");
    EXPECT_EQ(store().FindProjectByUID("p-device"), a);
    EXPECT_EQ(store().FindProjectByUID(oldA), nullptr);
    EXPECT_TRUE(app->DeletedItems->HaveUID("P-DEVICE")) << "the deletion date moved along";
    store().Delete(a);
    // Delete has to find the entries through P-DEVICE. Entries still filed under the old UID would
    // stay behind in the menu.
    EXPECT_FALSE(names(ProjectKeeper_o::MenuKind::Regular).contains("A"))
        << "its menu entries followed the new UID";
}

TEST_F(ProjectStore, ListsAndQueriesSkipDeletedProjectsAndSessionsAreFoundInProjects) {
    auto a = addProject(QStringLiteral("A"));
    auto b = addProject(QStringLiteral("B"));
    auto s = newSession(b, 60);
    // Moves the clock on after the setup, so a and b were last modified before since. The clock
    // then stands still, which gives the notes change on a exactly that date.
    advance(10);
    const Date since = Date::now();
    a->SetNotes(QStringLiteral("touched"));
    EXPECT_EQ(store().GetAllProjects(since), (ProjectKeeper_o::ProjectList{a}))
        << "modified exactly at the date counts; a second earlier does not";
    EXPECT_TRUE(store().SessionExistsInAnyProject(s));
    s->Delete(true, nullptr, true, false);
    EXPECT_FALSE(store().SessionExistsInAnyProject(s));
    // The blanks and the lower case show that DeleteByName trims the name and ignores letter case.
    store().DeleteByName(QStringLiteral(" b "));
    EXPECT_TRUE(b->Deleted());
    LogCapture log;
    store().DeleteByName(QStringLiteral("Nobody"));
    EXPECT_TRUE(log.debugLog().join('\n').contains(
        "Couldn't find Nobody to delete. (ProjectKeeper.DeleteThis)"));
}
