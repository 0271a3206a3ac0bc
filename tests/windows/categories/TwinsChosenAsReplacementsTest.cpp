// A category deleted in the manager while it is in use asks where its hours
// go. When the store holds two categories whose names differ only in letter
// case (a sync or a merged file leaves such pairs), the row the user picks in
// that question is the category that takes the hours, and the next question
// of the same run offers that very category again.
#include "tests/windows/categories/CategoryFixture.h"

#include "model/project/Project.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

class TwinsAsReplacements : public CategoryFixture {
protected:
    std::shared_ptr<Category> cat(const QString& name) { return newCategory(name, Currency::fromUnits(10)); }
    // Picks the row of this very category in the question, as a click on it
    // would, and records which category the question offered first.
    static ModalScript::Step pickRowOf(std::shared_ptr<Category> pick, std::shared_ptr<Category>* offered) {
        return [pick, offered](QWidget* w) {
            auto* d = qobject_cast<Delete_ChangeCat*>(w);
            ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
            *offered = d->CatMenu->CategoryAt(d->CatMenu->currentIndex());
            int row = -1;
            for (int i = 0; i < d->CatMenu->count(); ++i)
                if (d->CatMenu->CategoryAt(i) == pick)
                    row = i;
            ASSERT_GE(row, 0) << "the twin is offered";
            ASSERT_TRUE(d->CatMenu->Choose(row));
            d->OkBut->click();
            EXPECT_FALSE(d->isVisible()) << "the pick is taken";
            EXPECT_EQ(d->CategoryDrop, pick);
        };
    }
};

// D7, D8: "Design" and "design", each with its own hours. Deleting one and
// picking the other's row hands the hours to the row picked, not to the
// first of the two names; nothing is refused as "the category itself".
TEST_F(TwinsAsReplacements, TheTwinPickedTakesTheHours) {
    for (bool deleteFirst : {true, false}) {
        SCOPED_TRACE(deleteFirst ? "Design deleted, design picked" : "design deleted, Design picked");
        auto upper = cat(QStringLiteral("Design"));
        auto lower = cat(QStringLiteral("design"));
        auto project = newProject(QStringLiteral("Acme %1").arg(deleteFirst));
        auto upperWork = newSession(project, 3600, QStringLiteral("upper"), upper);
        auto lowerWork = newSession(project, 7200, QStringLiteral("lower"), lower);
        flush();
        auto gone = deleteFirst ? upper : lower;
        auto kept = deleteFirst ? lower : upper;
        {
            CategoryManager_w w;
            giveFocus(w.CatBox);
            selectRows(w.CatBox, {rowOf(w.CatBox, gone)});
            std::shared_ptr<Category> offered;
            modal->then(pickRowOf(kept, &offered));
            dialogs.asked.clear();
            w.DeleteBut->click();
            EXPECT_EQ(modal->pending(), 0u);
            EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
            EXPECT_LT(rowOf(w.CatBox, gone), 0);
            EXPECT_GE(rowOf(w.CatBox, kept), 0);
            w.OKBut->click();
        }
        flush();
        EXPECT_FALSE(CategoryWindows::StoreHolds(gone));
        EXPECT_TRUE(CategoryWindows::StoreHolds(kept));
        EXPECT_EQ(upperWork->TheCategory(), kept);
        EXPECT_EQ(lowerWork->TheCategory(), kept);
        expectIntegrity();
        app->CatKeeper->DeleteCategory(kept, app->CatKeeper->GetNoCategory());
        flush();
    }
}

// D4 with twins: Travel and Meeting, both in use, deleted in one run. The
// lower (Meeting) is asked first and "design" is picked; the question for
// Travel then offers "design" itself, not its namesake "Design", and OK
// without touching the menu sends Travel's hours there too.
TEST_F(TwinsAsReplacements, TheNextQuestionOffersTheTwinPicked) {
    auto upper = cat(QStringLiteral("Design"));
    auto lower = cat(QStringLiteral("design"));
    auto travel = cat(QStringLiteral("Travel"));
    auto meeting = cat(QStringLiteral("Meeting"));
    auto project = newProject(QStringLiteral("Acme"));
    auto trip = newSession(project, 3600, QStringLiteral("trip"), travel);
    auto talk = newSession(project, 1800, QStringLiteral("talk"), meeting);
    flush();
    CategoryManager_w w;
    giveFocus(w.CatBox);
    const int t = rowOf(w.CatBox, travel), m = rowOf(w.CatBox, meeting);
    ASSERT_LT(t, m);
    selectRows(w.CatBox, {t, m});
    std::shared_ptr<Category> firstOffered, secondOffered;
    modal->then(pickRowOf(lower, &firstOffered));
    modal->then([&](QWidget* d) {
        auto* q = qobject_cast<Delete_ChangeCat*>(d);
        ASSERT_NE(q, nullptr);
        secondOffered = q->CatMenu->CategoryAt(q->CatMenu->currentIndex());
        q->OkBut->click();
        EXPECT_EQ(q->CategoryDrop, lower);
    });
    w.DeleteBut->click();
    EXPECT_EQ(modal->pending(), 0u);
    EXPECT_EQ(secondOffered, lower) << "offered " << (secondOffered ? secondOffered->Name().toStdString() : "none");
    w.OKBut->click();
    flush();
    EXPECT_EQ(trip->TheCategory(), lower);
    EXPECT_EQ(talk->TheCategory(), lower);
    EXPECT_TRUE(CategoryWindows::StoreHolds(upper));
    expectIntegrity();
}

}  // namespace
