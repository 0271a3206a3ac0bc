// A category manager's OK asks where the hours of a queued category go when
// it holds hours by then, and that question waits in a window of its own
// while a sync or a phone goes on changing the store. What the user picks
// there must still be a category the file holds when OK hands the hours on.
#include "tests/app/categories/CategoryHoursFixture.h"

#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "tests/support/ModalScript.h"
#include "tests/support/QtPrinters.h"
#include "tests/sync/model/SharingDatabase.h"
#include "ui/main/CatChanger_o.h"
#include "windows/categories/CategoryListBox.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/clients/Delete_ChangeCat.h"

#include <QCoreApplication>

#include <functional>

namespace {

class QuestionsAtOk : public CategoryHoursFixture {
protected:
    static void deleteRow(CategoryListBox* list, const std::function<void()>& del, const std::shared_ptr<Category>& c) {
        if (selectOnly(list, c))
            del();
    }
    // The steps in the simple manager or the full one, given its list, its
    // Delete and its OK.
    using Steps =
        std::function<void(CategoryListBox*, const std::function<void()>& del, const std::function<void()>& ok)>;
    static void inManager(bool simple, const Steps& steps) {
        if (simple) {
            CategoryManager_old w;
            steps(w.CatBox, [&] { w.Delete(); }, [&] { w.OK(); });
        } else {
            CategoryManager_w w;
            steps(w.CatBox, [&] { w.CatBox->Delete(); }, [&] { w.OK(); });
        }
    }
    // The delete-category dialog shown as `w`, asking about `asked`, answered
    // with `c`.
    static void answer(QWidget* w, const QString& asked, const std::shared_ptr<Category>& c) {
        auto* d = qobject_cast<Delete_ChangeCat*>(w);
        ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
        EXPECT_EQ(d->windowTitle(), "Delete Category " + asked);
        d->CatMenu->SetCurrent(c);
        d->OkBut->click();
    }
};

// C17 (both managers): "Billing" is queued with no sessions, so without a
// question; a synced session of two hours reaches it before OK. OK asks where
// those hours go. C18: Billing holds the hours already, so Delete asks.
// While the question waits the user picks "Clerical", and
// before OK is pressed there a colleague's deletion of Clerical arrives
// (into "Drafting", or outright). The two hours must end on a category the
// file still holds (Drafting, where Clerical's went), never on Clerical.
TEST_F(QuestionsAtOk, APickGoneWhileTheQuestionWaitsIsNotHandedTheHours) {
    struct Case {
        const char* what;
        bool simpleManager;
        bool intoDrafting;  // Clerical deleted into Drafting; else outright
        bool askedAtDelete; // the hours are there before Delete; else they arrive before OK
    };
    const Case cases[] = {
        {"full manager, Clerical into Drafting", false, true, false},
        {"simple manager, Clerical into Drafting", true, true, false},
        {"full manager, Clerical deleted outright", false, false, false},
        {"simple manager, Clerical deleted outright", true, false, false},
        {"full manager, asked at Delete, Clerical deleted outright", false, false, true},
        {"simple manager, asked at Delete, Clerical deleted outright", true, false, true},
        {"full manager, asked at Delete, Clerical into Drafting", false, true, true},
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString n = QString::number(++round);
        auto billing = cat("Billing " + n, 50);
        auto clerical = cat("Clerical " + n, 70);
        auto drafting = cat("Drafting " + n, 90);
        const QString notes = "two hours " + n;
        if (k.askedAtDelete)
            hours(2, notes, billing);
        flush();
        ModalScript script;
        int asked = 0;
        const auto pickThenLoseIt = [&](QWidget* w) {
            auto* d = qobject_cast<Delete_ChangeCat*>(w);
            ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
            ++asked;
            if (asked > 1) {
                // Asked again once the pick went: the user now picks Drafting.
                d->CatMenu->SetCurrent(drafting);
                d->OkBut->click();
                return;
            }
            EXPECT_EQ(d->windowTitle(), "Delete Category Billing " + n);
            d->CatMenu->SetCurrent(clerical);
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(clerical, k.intoDrafting ? drafting : nullptr));
            QCoreApplication::processEvents();
            dialogs.asked.clear();
            d->OkBut->click();
            if (k.intoDrafting) {
                // Merged away: its successor is taken, as the user's pick.
                EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
                return;
            }
            // Gone outright: the user is told and chooses again.
            EXPECT_EQ(dialogs.asked, QStringList{"\u201CClerical " + n +
                                                 "\u201D has just been deleted. Please choose another category to "
                                                 "replace this one."});
            ASSERT_TRUE(d->isVisible());
            d->CatMenu->SetCurrent(drafting);
            d->OkBut->click();
        };
        script.then(pickThenLoseIt);
        script.then(pickThenLoseIt);
        inManager(k.simpleManager, [&](CategoryListBox* list, const std::function<void()>& del,
                                       const std::function<void()>& ok) {
            deleteRow(list, del, billing);
            if (!k.askedAtDelete)
                hours(2, notes, billing);
            flush();
            ok();
        });
        EXPECT_GE(asked, 1);
        saveAndReopen();
        auto s = sessionWith(notes);
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->CategoryField(), nullptr);
        EXPECT_TRUE(CategoryWindows::StoreHolds(s->CategoryField())) << s->CategoryField()->Name().toStdString();
        EXPECT_EQ(s->CategoryField()->Name(), "Drafting " + n);
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), 2 * 3600);
    }
}

// C6, C14: before OK a sync makes the queued, empty "Billing" a project's
// default, and the queued replacement's rate is raised. OK asks where
// Billing's use goes, the project takes the pick, and the hours of "Archive"
// (queued into "Clerical") bill Clerical's rate as it stands at OK.
TEST_F(QuestionsAtOk, ChangesBeforeOkAreTakenAsTheyStandAtOk) {
    for (const bool simpleManager : {false, true}) {
        SCOPED_TRACE(simpleManager ? "simple manager" : "full manager");
        const QString n = simpleManager ? "s" : "f";
        auto archive = cat("Archive " + n, 30);
        auto billing = cat("Billing " + n, 50);
        auto clerical = cat("Clerical " + n, 70);
        auto other = add("Other " + n);
        const QString notes = "three hours " + n;
        auto worked = hours(3, notes, archive);
        flush();
        ModalScript script;
        script.then([&](QWidget* w) { answer(w, "Archive " + n, clerical); });
        script.then([&](QWidget* w) { answer(w, "Billing " + n, clerical); });
        const Steps run = [&](CategoryListBox* list, const std::function<void()>& del, const std::function<void()>& ok) {
            deleteRow(list, del, archive);
            deleteRow(list, del, billing);
            other->SetDefaultCategory(billing);
            clerical->SetRate(Currency::fromUnits(80));
            flush();
            ok();
        };
        inManager(simpleManager, run);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(other->DefaultCategoryField(), clerical);
        EXPECT_EQ(worked->CategoryField(), clerical);
        EXPECT_EQ(worked->StoredRate(), Currency::fromUnits(80));
        EXPECT_EQ(worked->DurationNotIncludingRunningTimer(), 3 * 3600);
        EXPECT_TRUE(archive->Deleted());
        EXPECT_TRUE(billing->Deleted());
    }
}

// C3: "Admin" (one hour) is deleted; while Delete's question waits, a phone's
// three hours reach Admin, and the user picks "Review" ($60). C11: "Review"
// (one hour of its own) is deleted next into "Design" ($100). OK: all five
// hours bill Design's rate; none stay on Admin or Review.
// C12, C13: "Extra" is queued into Design, then deleted (or merged into its
// twin "extra") from outside before OK: OK goes on, the twin stays with the
// hour, and the rest of the queue is applied.
TEST_F(QuestionsAtOk, HoursArrivingWhileTheQueueWaitsEndWhereTheUserSent) {
    for (const bool simpleManager : {false, true}) {
        for (const bool twinMerge : {false, true}) {
            SCOPED_TRACE(std::string(simpleManager ? "simple" : "full") + (twinMerge ? ", Extra merged" : ", Extra deleted"));
            const QString n = QString(simpleManager ? "s" : "f") + (twinMerge ? "m" : "d");
            auto admin = cat("Admin " + n, 40);
            auto review = cat("Review " + n, 60);
            auto design = cat("Design " + n, 100);
            auto extra = cat("Extra " + n, 20);
            auto twin = cat("extra " + n, 25);
            const auto a1 = hours(1, "admin one " + n, admin);
            const auto r1 = hours(1, "review one " + n, review);
            const auto e1 = hours(1, "extra one " + n, extra);
            std::shared_ptr<Session> phone;
            flush();
            ModalScript script;
            script.then([&](QWidget* w) {
                auto* d = qobject_cast<Delete_ChangeCat*>(w);
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(d->windowTitle(), "Delete Category Admin " + n);
                phone = hours(3, "phone three " + n, admin);
                QCoreApplication::processEvents();
                d->CatMenu->SetCurrent(review);
                d->OkBut->click();
            });
            const auto pick = [&](const QString& asked, const std::shared_ptr<Category>& c) {
                script.then([&, asked, c](QWidget* w) { answer(w, asked, c); });
            };
            pick("Review " + n, design);
            pick("Extra " + n, design);
            const Steps run = [&](CategoryListBox* list, const std::function<void()>& del, const std::function<void()>& ok) {
                deleteRow(list, del, admin);
                deleteRow(list, del, review);
                deleteRow(list, del, extra);
                EXPECT_EQ(script.pending(), 0u);
                ASSERT_TRUE(app->CatKeeper->DeleteCategory(extra, twinMerge ? twin : nullptr));
                if (!twinMerge)
                    e1->SetTheCategory(twin);  // its hour was moved to the twin before the deletion
                flush();
                ok();
            };
            inManager(simpleManager, run);
            ASSERT_NE(phone, nullptr);
            for (const auto& s : {a1, r1, phone}) {
                SCOPED_TRACE(s->Comment().toStdString());
                EXPECT_EQ(s->CategoryField(), design);
                EXPECT_EQ(s->StoredRate(), Currency::fromUnits(100));
            }
            EXPECT_EQ(phone->DurationNotIncludingRunningTimer(), 3 * 3600);
            EXPECT_TRUE(admin->Deleted());
            EXPECT_TRUE(review->Deleted());
            EXPECT_FALSE(twin->Deleted());
            EXPECT_TRUE(CategoryWindows::StoreHolds(twin));
            EXPECT_EQ(e1->CategoryField(), twin);
            EXPECT_EQ(e1->DurationNotIncludingRunningTimer(), 3600);
        }
    }
}

// C4: "Team" is used in a shared project but holds no hours here. While the
// "Delete team category?" question waits, a sync brings two hours of a
// colleague's on Team; the user answers Yes. Those hours are not left on the
// deleted Team: the user is asked where they go (then or at OK), picks
// "Design", and they bill Design's $100.
TEST_F(QuestionsAtOk, HoursReachingATeamCategoryWhileItsQuestionWaitsAreAskedAbout) {
    SharingDatabase db(*app->Dravik);
    for (const bool simpleManager : {false, true}) {
        SCOPED_TRACE(simpleManager ? "simple manager" : "full manager");
        const QString n = simpleManager ? "s" : "f";
        auto team = cat("Team " + n, 40);
        auto design = cat("Design " + n, 100);
        db.exec(("INSERT INTO proj2emp (project_guid, email) VALUES ('P-" + n + "', 'bo@example.org');"
                 "INSERT INTO project_available_categories VALUES ('P-" + n + "', '" + team->UID() + "');")
                    .toUtf8()
                    .constData());
        const QString notes = "colleague two " + n;
        std::shared_ptr<Session> synced;
        dialogs.answers = {UserDialogs::Answer::Action};
        dialogs.onQuestion = [&](const QString& text) {
            if (text.startsWith("Delete team category?") && !synced) {
                synced = hours(2, notes, team);
                QCoreApplication::processEvents();
            }
        };
        flush();
        ModalScript script;
        script.then([&](QWidget* w) { answer(w, "Team " + n, design); });
        inManager(simpleManager, [&](CategoryListBox* list, const std::function<void()>& del,
                                     const std::function<void()>& ok) {
            deleteRow(list, del, team);
            ok();
        });
        dialogs.onQuestion = {};
        EXPECT_EQ(script.pending(), 0u);
        ASSERT_NE(synced, nullptr) << "the team question was not asked";
        EXPECT_TRUE(team->Deleted());
        EXPECT_EQ(synced->CategoryField(), design);
        EXPECT_EQ(synced->StoredRate(), Currency::fromUnits(100));
        EXPECT_EQ(synced->DurationNotIncludingRunningTimer(), 2 * 3600);
    }
    app->Dravik->DB.close();
}

// C19: while OK's own question waits (where the hours found on the queued
// "Billing" go), a sync brings a new category "Late", archived or not, with
// an hour on it. OK finishes: Late stays in the store, as archived as it
// came, with its hour, beside the user's order.
TEST_F(QuestionsAtOk, ACategoryArrivingWhileOksQuestionWaitsStays) {
    int round = 0;
    for (const bool simpleManager : {false, true}) {
        for (const bool archived : {false, true}) {
            SCOPED_TRACE(std::string(simpleManager ? "simple" : "full") + (archived ? ", archived" : ""));
            const QString n = QString::number(++round);
            auto billing = cat("Billing " + n, 50);
            auto clerical = cat("Clerical " + n, 70);
            std::shared_ptr<Category> late;
            std::shared_ptr<Session> lateHour;
            flush();
            ModalScript script;
            script.then([&](QWidget* w) {
                auto* d = qobject_cast<Delete_ChangeCat*>(w);
                ASSERT_NE(d, nullptr);
                EXPECT_EQ(d->windowTitle(), "Delete Category Billing " + n);
                late = Category::make("Late " + n, Currency::fromUnits(35), 0x445566, QString());
                late->SetArchived(archived);
                app->CatKeeper->AddNewCategory(late, true);
                lateHour = hours(1, "late one " + n, late);
                QCoreApplication::processEvents();
                d->CatMenu->SetCurrent(clerical);
                d->OkBut->click();
            });
            const Steps run = [&](CategoryListBox* list, const std::function<void()>& del, const std::function<void()>& ok) {
                deleteRow(list, del, billing);
                hours(2, "billing two " + n, billing);
                flush();
                ok();
            };
            inManager(simpleManager, run);
            flush();
            EXPECT_EQ(script.pending(), 0u);
            ASSERT_NE(late, nullptr);
            EXPECT_TRUE(CategoryWindows::StoreHolds(late));
            EXPECT_FALSE(late->Deleted());
            EXPECT_EQ(late->Archived(), archived);
            EXPECT_EQ(lateHour->CategoryField(), late);
            EXPECT_EQ(sessionWith("billing two " + n)->CategoryField(), clerical);
        }
    }
    saveAndReopen();
    for (int i = 1; i <= round; ++i) {
        auto s = sessionWith("late one " + QString::number(i));
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->CategoryField(), nullptr);
        EXPECT_EQ(s->CategoryField()->Name(), "Late " + QString::number(i));
        EXPECT_TRUE(CategoryWindows::StoreHolds(s->CategoryField()));
    }
}

// C20: "Billing" (two hours) is queued into "Clerical"; before OK a sync
// merges Clerical into Billing itself. Billing's replacement now leads back
// to Billing, so OK asks where its hours (its own two and Clerical's one)
// go; the user picks "Drafting" ($90), and Billing is gone as the user asked,
// not kept without a word.
TEST_F(QuestionsAtOk, AReplacementMergedIntoTheDeletedCategoryAsksAgain) {
    for (const bool simpleManager : {false, true}) {
        SCOPED_TRACE(simpleManager ? "simple manager" : "full manager");
        const QString n = simpleManager ? "s" : "f";
        auto billing = cat("Billing " + n, 50);
        auto clerical = cat("Clerical " + n, 70);
        auto drafting = cat("Drafting " + n, 90);
        const auto own = hours(2, "billing two " + n, billing);
        const auto theirs = hours(1, "clerical one " + n, clerical);
        flush();
        ModalScript script;
        script.then([&](QWidget* w) { answer(w, "Billing " + n, clerical); });
        script.then([&](QWidget* w) { answer(w, "Billing " + n, drafting); });
        const Steps run = [&](CategoryListBox* list, const std::function<void()>& del, const std::function<void()>& ok) {
            deleteRow(list, del, billing);
            EXPECT_EQ(script.pending(), 1u);
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(clerical, billing));
            flush();
            ok();
        };
        inManager(simpleManager, run);
        EXPECT_EQ(script.pending(), 0u) << "OK did not ask where Billing's hours go";
        EXPECT_TRUE(billing->Deleted());
        for (const auto& s : {own, theirs}) {
            SCOPED_TRACE(s->Comment().toStdString());
            EXPECT_EQ(s->CategoryField(), drafting);
            EXPECT_EQ(s->StoredRate(), Currency::fromUnits(90));
        }
    }
}

}  // namespace
