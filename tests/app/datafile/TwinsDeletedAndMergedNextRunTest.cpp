// Deletions, an undone deletion, a merge and a category deleted into its
// namesake, each acting on one of two records whose names differ only in
// letter case, and notes typed with the file's own escape pairs: what the
// next run opens holds each record deleted or live as the user left it, the
// twin untouched, and the notes as typed.
#include "tests/app/datafile/LifeCycleFixture.h"

#include "core/changes/DeletedItemsKeeper.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/QtPrinters.h"

namespace {

// Sets up projects, categories and clients in pairs whose names differ only in letter case,
// changes one of each pair, and checks the outcome after a save and a reopen. The UID strings
// copied before the changes are the link between the two halves, because the objects themselves
// are released before the next run. Lookups after the reopen go by UID, since a name match that
// ignored case could return the wrong twin and hide a mix-up.
class TwinsDeletedAndMergedNextRun : public LifeCycleFixture {};

// C14, C22, C25.
TEST_F(TwinsDeletedAndMergedNextRun, EachRecordIsDeletedOrLiveAsLeftAndNotesAreAsTyped) {
    loadNewFile();
    auto upper = std::make_shared<Project>(QStringLiteral("Design"), QString());
    auto lower = std::make_shared<Project>(QStringLiteral("design"), QString());
    app->ProjectKeeper->AddNewProject(upper, true, false);
    app->ProjectKeeper->AddNewProject(lower, true, false);
    auto review = Category::make(QStringLiteral("Review"), Currency::fromUnits(80), 0x112233, QString());
    auto reviewLower = Category::make(QStringLiteral("review"), Currency::fromUnits(40), 0x445566, QString());
    app->CatKeeper->AddNewCategory(review, true);
    app->CatKeeper->AddNewCategory(reviewLower, true);
    auto acme = app->ClientKeeper->CreateClient(QStringLiteral("Acme"));
    auto acmeLower = app->ClientKeeper->CreateClient(QStringLiteral("acme"));
    ASSERT_TRUE(acme && acmeLower);

    // The first text holds a backslash followed by the letter n, not a line feed, so a reader that
    // decoded such pairs would alter the path. The third mixes CR LF, a lone CR and a lone LF,
    // which must not be folded into one kind.
    const QString notes[] = {
        QStringLiteral("C:\\new\\Notes"),
        QStringLiteral("typed ^r and ^R and ^! stay"),
        QStringLiteral("two\r\nlines\rand\nthree"),
        QStringLiteral("=SUM(A1) <b>&amp;</b> \u00A0\t\u2028 \U0001F600"),
    };
    QStringList typed;
    for (const QString& n : notes) {
        auto s = addSession(upper, 600, n);
        s->SetTheCategory(review);
        typed << n;
    }
    auto kept = addSession(lower, 1800, QStringLiteral("lower kept"));
    kept->SetTheCategory(reviewLower);
    auto gone = addSession(lower, 900, QStringLiteral("lower deleted"));
    auto undone = addSession(lower, 1200, QStringLiteral("lower undone"));
    const QString keptUID = kept->UID, goneUID = gone->UID, undoneUID = undone->UID;
    const QString lowerUID = lower->UID(), upperUID = upper->UID();
    const QString reviewUID = review->GetUID(), reviewLowerUID = reviewLower->GetUID();
    const QString acmeUID = acme->UID(), acmeLowerUID = acmeLower->UID();

    // Both sessions go through the same Delete call, so the UnDelete alone accounts for their
    // different outcomes. This happens before the merge, which must then carry over the restored
    // session but not the deleted one.
    gone->Delete(true, nullptr, true, false);
    undone->Delete(true, nullptr, true, false);
    undone->UnDelete();
    app->ProjectKeeper->MergeProjects(upper, lower);
    // The second argument is the category that takes over: "lower kept" was filed under "review"
    // and is expected under "Review" later.
    ASSERT_TRUE(app->CatKeeper->DeleteCategory(reviewLower, review));
    app->ClientKeeper->Delete(acmeLower);
    // Releases the test's own references so that they keep no object of this run alive into the
    // next.
    kept.reset();
    gone.reset();
    undone.reset();
    upper.reset();
    lower.reset();
    review.reset();
    reviewLower.reset();
    acme.reset();
    acmeLower.reset();

    ASSERT_NO_FATAL_FAILURE(savedAndOpenedByTheNextRun());

    const struct {
        const char* what;
        QString uid;
        bool deleted;
    } expected[] = {
        {"the deleted session", goneUID, true},
        {"the session brought back", undoneUID, false},
        {"the merged project's session", keptUID, false},
        {"the kept project", upperUID, false},
        {"the kept category", reviewUID, false},
        {"the deleted category", reviewLowerUID, true},
        {"the kept client", acmeUID, false},
        {"the deleted client", acmeLowerUID, true},
    };
    // The merged project's UID is not in the table; it is checked separately below.
    for (const auto& e : expected)
        EXPECT_EQ(app->DeletedItems->HaveUID(e.uid), e.deleted) << e.what;

    auto design = app->ProjectKeeper->FindProjectByUID(upperUID);
    ASSERT_TRUE(design);
    EXPECT_EQ(design->Name(), QStringLiteral("Design"));
    auto merged = app->ProjectKeeper->FindProjectByUID(lowerUID);
    // Either outcome counts as gone: no project found, or one marked deleted.
    EXPECT_TRUE(!merged || merged->Deleted()) << "the merged twin is gone";
    // Six notes are expected: the four typed ones plus two from the merged project. "lower
    // deleted" would show up as a seventh.
    QStringList expectNotes = typed;
    expectNotes << QStringLiteral("lower kept") << QStringLiteral("lower undone");
    expectNotes.sort();
    EXPECT_EQ(notesOf(design), expectNotes);

    auto keptBack = app->SessionKeeper->GetSession(keptUID);
    ASSERT_TRUE(keptBack);
    ASSERT_TRUE(keptBack->TheCategory());
    EXPECT_EQ(keptBack->TheCategory()->GetUID(), reviewUID) << "moved to the kept twin";
    // Passes when the lookup finds nothing or finds a session marked deleted; the && keeps
    // Deleted() from being called on null.
    EXPECT_FALSE(app->SessionKeeper->GetSession(goneUID) && !app->SessionKeeper->GetSession(goneUID)->Deleted());
    EXPECT_TRUE(app->ClientKeeper->Get(acmeUID));
    EXPECT_FALSE(app->ClientKeeper->Get(acmeLowerUID));
    auto reviewBack = app->CatKeeper->FindCategoryByUID(reviewUID);
    ASSERT_TRUE(reviewBack);
    // The twins' rates were 80 and 40, so 80 shows that the deleted twin's values did not
    // overwrite the kept one.
    EXPECT_EQ(reviewBack->Rate(), Currency::fromUnits(80));
    EXPECT_EQ(reviewBack->Name(), QStringLiteral("Review"));
}

}  // namespace
