// Deletions queued in a category manager are carried out only by its OK, so a
// category queued without a replacement (it had no sessions when it was
// chosen) may hold hours by then: those handed to it by a deletion queued
// before it, or a session that reached it while the window was open. The
// hours stay on a category the file still holds, read back after a save.
#include "tests/app/categories/CategoryHoursFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "model/session/Session.h"
#include "tests/support/ModalScript.h"
#include "tests/support/QtPrinters.h"
#include "ui/main/CatChanger_o.h"
#include "windows/categories/CategoryListBox.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/CategoryWindows.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/clients/Delete_ChangeCat.h"

#include <functional>

namespace {

class QueuedDeletions : public CategoryHoursFixture {
protected:
    int countNamed(const QString& name) const {
        int n = 0;
        for (const auto& c : app->CatKeeper->GetAll(true))
            n += c->Name() == name;
        return n;
    }
    // A replacement dialog step that checks which category it asks about.
    static ModalScript::Step replace(const QString& asked, std::shared_ptr<Category> pick) {
        return [asked, pick](QWidget* w) {
            auto* d = qobject_cast<Delete_ChangeCat*>(w);
            ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
            EXPECT_EQ(d->windowTitle(), "Delete Category " + asked);
            if (!pick) {
                d->CancelBut->click();
                return;
            }
            d->CatMenu->SetCurrent(pick);
            d->OkBut->click();
        };
    }

    // One manager of either kind, seen through what these cases use.
    struct Manager {
        CategoryListBox* list = nullptr;
        std::function<void()> deleteSelected;
        std::function<void()> ok;
        std::shared_ptr<QWidget> window;
        void deleteRow(const std::shared_ptr<Category>& c) const {
            selectOnly(list, c);
            deleteSelected();
        }
    };
    static Manager manager(bool simpleManager) {
        if (simpleManager) {
            auto w = std::make_shared<CategoryManager_old>();
            return {w->CatBox, [w] { w->Delete(); }, [w] { w->OK(); }, w};
        }
        auto w = std::make_shared<CategoryManager_w>();
        return {w->CatBox, [w] { w->CatBox->Delete(); }, [w] { w->OK(); }, w};
    }

    // The three categories of a case, their names marked with the case's own
    // mark: "Archive" at 30, "Billing" at 50, "Clerical" at 70.
    struct Three {
        QString archiveName, billingName, clericalName;
        std::shared_ptr<Category> archive, billing, clerical;
    };
    Three three(const QString& mark) {
        Three t{"Archive " + mark, "Billing " + mark, "Clerical " + mark, nullptr, nullptr, nullptr};
        t.archive = cat(t.archiveName, 30);
        t.billing = cat(t.billingName, 50);
        t.clerical = cat(t.clericalName, 70);
        return t;
    }
    // After the save and reopen: the session of these notes keeps its hours,
    // on the named category, one the file still holds.
    void expectHoursOn(const QString& notes, const QString& category, int seconds) const {
        auto s = sessionWith(notes);
        ASSERT_NE(s, nullptr) << notes.toStdString();
        ASSERT_NE(s->CategoryField(), nullptr);
        EXPECT_EQ(s->CategoryField()->Name(), category) << notes.toStdString();
        EXPECT_TRUE(CategoryWindows::StoreHolds(s->CategoryField()));
        EXPECT_EQ(s->DurationNotIncludingRunningTimer(), seconds);
    }

};

// Q1: "Archive" is deleted with its hours going to "Billing"; then "Billing",
// empty so far, is deleted too. On OK Billing holds Archive's hours, so it is
// not deleted without a replacement: the user is asked, picks "Clerical", and
// Archive's three hours end there.
// Q2: "Billing" is queued, empty; a session of Billing arrives before OK (a
// sync). OK asks for its replacement; Cancel keeps Billing with the session.
TEST_F(QueuedDeletions, HoursOnACategoryQueuedWithoutAReplacementAreNotLeftOnIt) {
    struct Case {
        const char* what;
        bool simpleManager;
        bool lateSession;   // Q2: the hours reach Billing while the window is open
        bool cancelAtOk;    // the user cancels the replacement asked at OK
        const char* hoursEndOn;
        int billingLeft;
    };
    const Case cases[] = {
        {"Q1 full manager, handed on", false, false, false, "Clerical", 0},
        {"Q1 simple manager, handed on", true, false, false, "Clerical", 0},
        {"Q2 full manager, arrived meanwhile", false, true, false, "Clerical", 0},
        {"Q2 full manager, arrived meanwhile, kept", false, true, true, "Billing", 1},
        {"Q2 simple manager, arrived meanwhile", true, true, false, "Clerical", 0},
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString n = QString::number(++round);
        const Three c = three(n);
        const QString notes = "three hours " + n;
        if (!k.lateSession)
            hours(3, notes, c.archive);
        ModalScript script;
        {
            const Manager m = manager(k.simpleManager);
            if (!k.lateSession) {
                script.then(replace(c.archiveName, c.billing));
                m.deleteRow(c.archive);
                EXPECT_EQ(script.pending(), 0u);
            }
            m.deleteRow(c.billing);  // no sessions in the store: queued without a question
            EXPECT_EQ(script.pending(), 0u);
            if (k.lateSession)
                hours(3, notes, c.billing);
            script.then(replace(c.billingName, k.cancelAtOk ? nullptr : c.clerical));
            m.ok();
            EXPECT_EQ(script.pending(), 0u) << "the replacement was not asked at OK";
        }
        saveAndReopen();
        EXPECT_EQ(countNamed(c.archiveName), k.lateSession ? 1 : 0);  // Q2 leaves Archive alone
        EXPECT_EQ(countNamed(c.billingName), k.billingLeft);
        expectHoursOn(notes, QString::fromLatin1(k.hoursEndOn) + ' ' + n, 3 * 3600);
    }
}

// Q3: "Archive" is queued with its hours going to "Billing"; before OK,
// Billing goes elsewhere (a sync deletes it into "Clerical", or deletes it
// outright). OK hands Archive's hours on to where Billing's went, or, when
// Billing went nowhere, asks for a replacement.
TEST_F(QueuedDeletions, AReplacementGoneElsewhereBeforeOkIsFollowed) {
    struct Case {
        const char* what;
        bool simpleManager;
        bool billingReplaced;  // deleted elsewhere into Clerical; else deleted outright
    };
    const Case cases[] = {
        {"full manager, Billing merged into Clerical", false, true},
        {"simple manager, Billing merged into Clerical", true, true},
        {"full manager, Billing deleted outright", false, false},
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString n = QString::number(++round);
        const Three c = three(n);
        const QString notes = "two hours " + n;
        hours(2, notes, c.archive);
        ModalScript script;
        {
            const Manager m = manager(k.simpleManager);
            script.then(replace(c.archiveName, c.billing));
            m.deleteRow(c.archive);
            EXPECT_EQ(script.pending(), 0u);
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(c.billing, k.billingReplaced ? c.clerical : nullptr));
            if (!k.billingReplaced)
                script.then(replace(c.archiveName, c.clerical));
            m.ok();
            EXPECT_EQ(script.pending(), 0u);
        }
        saveAndReopen();
        EXPECT_EQ(countNamed(c.archiveName), 0);
        EXPECT_EQ(countNamed(c.billingName), 0);
        expectHoursOn(notes, c.clericalName, 2 * 3600);
    }
}

// Q4: "Archive" is queued with its hours going to "Billing", then "Billing"
// with its hours going to "Archive" (still offered: only OK deletes it). The
// two hand their hours to each other, so neither can keep them: OK asks once
// where Billing's hours (its own and Archive's) go, and both categories go.
TEST_F(QueuedDeletions, TwoDeletionsHandingTheirHoursToEachOtherAskWhereTheyGo) {
    for (const bool simpleManager : {false, true}) {
        SCOPED_TRACE(simpleManager ? "simple manager" : "full manager");
        const QString n = simpleManager ? "s" : "f";
        const Three c = three(n);
        hours(3, "three hours " + n, c.archive);
        hours(2, "two hours " + n, c.billing);
        ModalScript script;
        {
            const Manager m = manager(simpleManager);
            script.then(replace(c.archiveName, c.billing));
            m.deleteRow(c.archive);
            script.then(replace(c.billingName, c.archive));
            m.deleteRow(c.billing);
            EXPECT_EQ(script.pending(), 0u);
            script.then(replace(c.billingName, c.clerical));
            m.ok();
            EXPECT_EQ(script.pending(), 0u) << "the replacement was not asked at OK";
        }
        saveAndReopen();
        EXPECT_EQ(countNamed(c.archiveName), 0);
        EXPECT_EQ(countNamed(c.billingName), 0);
        expectHoursOn("three hours " + n, c.clericalName, 3 * 3600);
        expectHoursOn("two hours " + n, c.clericalName, 2 * 3600);
    }
}

// Q5 (the reverse of Q1): "Billing", empty, is queued first, then "Archive"
// with its hours going to "Billing"; or both rows are deleted in one run,
// which takes Billing (the lower row) first. On OK Billing is gone before
// Archive's hours could reach it, so they have no category the user chose:
// OK asks where they go, as it does when the two were queued the other way,
// rather than handing them to "No Category" unasked.
TEST_F(QueuedDeletions, HoursHandedToACategoryDeletedBeforeThemAskWhereTheyGo) {
    struct Case {
        const char* what;
        bool simpleManager;
        bool oneRun;  // both rows selected and deleted at once
    };
    const Case cases[] = {
        {"full manager, two runs", false, false},
        {"full manager, one run", false, true},
        {"simple manager, two runs", true, false},
        {"simple manager, one run", true, true},
    };
    int round = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QString n = QString::number(++round);
        const Three c = three(n);
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        const QString notes = "three hours " + n;
        hours(3, notes, c.archive);
        ModalScript script;
        {
            const Manager m = manager(k.simpleManager);
            script.then(replace(c.archiveName, c.billing));
            if (k.oneRun) {
                m.list->clearSelection();
                int archiveRow = -1, billingRow = -1;
                for (int i = 0; i < m.list->RowCount(); ++i) {
                    if (m.list->CategoryAt(i) == c.archive)
                        archiveRow = i;
                    if (m.list->CategoryAt(i) == c.billing)
                        billingRow = i;
                }
                ASSERT_GE(archiveRow, 0);
                ASSERT_GT(billingRow, archiveRow) << "Billing's row is handled first";
                m.list->topLevelItem(archiveRow)->setSelected(true);
                m.list->topLevelItem(billingRow)->setSelected(true);
                m.deleteSelected();
            } else {
                m.deleteRow(c.billing);  // no sessions: queued without a question
                m.deleteRow(c.archive);
            }
            EXPECT_EQ(script.pending(), 0u) << "Archive's replacement was asked when it was deleted";
            script.then(replace(c.archiveName, c.clerical));
            m.ok();
            EXPECT_EQ(script.pending(), 0u) << "Archive's replacement was not asked again at OK";
        }
        saveAndReopen();
        EXPECT_EQ(countNamed(c.archiveName), 0);
        EXPECT_EQ(countNamed(c.billingName), 0);
        expectHoursOn(notes, c.clericalName, 3 * 3600);
    }
}

}  // namespace
