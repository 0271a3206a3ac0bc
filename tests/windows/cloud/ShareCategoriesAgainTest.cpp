// The team window's "Share Categories..." opened a second time before the
// team is saved: the window shows the categories the first visit chose as
// ticked, and what the second visit ends with is what the save shares. A
// category ticked once and then unticked is not shared; one left ticked, or
// a second visit cancelled, keeps the first choice.
#include "tests/windows/cloud/TeamWindowFixture.h"

#include "model/category/ProjectAvailableCategory.h"
#include "tests/support/ModalScript.h"
#include "windows/categories/AddEditProjectCategories.h"
#include "windows/categories/CategoryWindows.h"

#include <QTreeWidget>

#include <optional>

namespace {

int rowOfCategory(const AddEditProjectCategories& w, const std::shared_ptr<Category>& cat) {
    for (int i = 0; i < w.lbCategories->topLevelItemCount(); ++i)
        if (w.CategoryAt(i) == cat)
            return i;
    return -1;
}

class ShareCategoriesAgain : public TeamWindow {
protected:
    void SetUp() override {
        TeamWindow::SetUp();
        CategoryWindows::RegisterMakers();
        modal.emplace();
    }
    void TearDown() override {
        modal.reset();
        CategoryWindows::UnregisterMakers();
        TeamWindow::TearDown();
    }
    // Runs one visit of the Share Categories window: `visit` gets it open.
    void visit(const std::function<void(AddEditProjectCategories&)>& step) {
        modal->then([step](QWidget* d) {
            auto* share = qobject_cast<AddEditProjectCategories*>(d);
            ASSERT_NE(share, nullptr) << d->windowTitle().toStdString();
            step(*share);
        });
        window->pbCategories_Action();
        EXPECT_EQ(modal->pending(), 0u);
    }
    std::optional<ModalScript> modal;
};

TEST_F(ShareCategoriesAgain, TheSecondVisitShowsAndDecidesTheChoice) {
    struct Row {
        const char* name;
        // The second visit: untick the category, or Cancel.
        bool untick;
        bool cancel;
        bool shared;  // the category's link reaches the sync database
    };
    const Row table[] = {
        {"left ticked, OK", false, false, true},
        {"unticked, OK", true, false, false},
        {"cancelled", false, true, true},
    };
    int n = 0;
    for (const Row& r : table) {
        SCOPED_TRACE(r.name);
        ++n;
        // A project whose default category is used (so a visit always
        // hands back at least that one), and a category only ticked.
        auto used = newCategory(QStringLiteral("Used %1").arg(n), Currency());
        auto extra = newCategory(QStringLiteral("Extra %1").arg(n), Currency());
        auto project = newProject(QStringLiteral("Apollo %1").arg(n));
        project->SetDefaultCategory(used);
        open({project});

        visit([&](AddEditProjectCategories& share) {
            const int row = rowOfCategory(share, extra);
            ASSERT_GE(row, 0);
            EXPECT_FALSE(share.Ticked(row));
            share.SetTicked(row, true);
            share.pbOK->click();
        });
        visit([&](AddEditProjectCategories& share) {
            const int row = rowOfCategory(share, extra);
            ASSERT_GE(row, 0);
            EXPECT_TRUE(share.Ticked(row)) << "the first visit's choice is not shown";
            if (r.untick)
                share.SetTicked(row, false);
            (r.cancel ? share.pbCancel : share.pbOK)->click();
        });

        window->pbOk->click();
        EXPECT_TRUE(window->Saved);
        flush();
        dravik->FlushOutboundQueue();
        const auto count = [&](const std::shared_ptr<Category>& c) {
            return peek->one("SELECT count(*) FROM PROJECT_AVAILABLE_CATEGORIES WHERE project_guid = '" +
                             project->UID() + "' AND category_guid = '" + c->UID() + "'");
        };
        EXPECT_EQ(count(extra), QString::fromLatin1(r.shared ? "1" : "0"));
        EXPECT_EQ(count(used), "1") << "the used category is shared whatever the visits did";
        window.reset();
    }
}

}  // namespace
