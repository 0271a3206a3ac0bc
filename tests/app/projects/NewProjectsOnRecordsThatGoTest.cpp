// A new project confirmed after a record chosen in its dialog went away while
// the dialog was open: the category or client chosen was deleted (or deleted
// with a replacement) by another window or a sync. The project made is never
// tied to a record that is gone, also after the data file is saved and read
// again.
#include "tests/app/projects/ProjectWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "tests/support/QtPrinters.h"
#include "ui/main/CatChanger_o.h"
#include "windows/projects/ClientPopup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

class NewProjectsOnRecordsThatGo : public ProjectWindowsFixture {
protected:
    std::shared_ptr<Category> category(const QString& name, unsigned colour) {
        auto cat = Category::make(name, Currency(), colour, QString());
        app->CatKeeper->AddNewCategory(cat, false);
        return cat;
    }
};

// The user picks a default category (or a client) in a new project's dialog;
// before OK it is deleted elsewhere, plainly or with a replacement.
TEST_F(NewProjectsOnRecordsThatGo, TheNewProjectTakesNoDeletedCategoryOrClient) {
    const struct {
        const char* id;
        bool editMode;            // an existing project, the category chosen anew in its dialog
        bool categoryDeleted;
        bool withReplacement;     // the category deleted with "Other" taking its place
        bool clientDeleted;
    } rows[] = {
        {"new: chosen category deleted", false, true, false, false},
        {"new: chosen category deleted, replaced", false, true, true, false},
        {"new: chosen client deleted", false, false, false, true},
        {"edit: newly chosen category deleted", true, true, false, false},
        {"edit: newly chosen category deleted, replaced", true, true, true, false},
    };
    auto other = category(QStringLiteral("Other work"), 0x654321u);
    int round = 0;
    struct Made {
        QString uid;
        QString goneCategory;
        bool replaced;
    };
    std::vector<Made> made;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        const QString name = QStringLiteral("Probe project %1").arg(round);
        auto cat = category(QStringLiteral("Drafting %1").arg(round), 0x224466u);
        auto client = std::make_shared<Client>(QStringLiteral("Client %1").arg(round));
        app->ClientKeeper->AddClient(client);
        ++round;
        std::shared_ptr<Project> existing = row.editMode ? add(name) : nullptr;
        NewProjectDialog* d = dialogOn(existing);
        if (!row.editMode)
            d->Name_f->setText(name);
        d->CatPop->SetCurrent(cat);
        ASSERT_EQ(d->CatPop->GetCategory(), cat);
        d->ClientPop->SetPopupToThis(client);
        if (row.categoryDeleted)
            ASSERT_TRUE(app->CatKeeper->DeleteCategory(cat, row.withReplacement ? other : nullptr));
        if (row.clientDeleted)
            app->ClientKeeper->Delete(client);
        flush();
        dialogs.asked.clear();
        ASSERT_TRUE(d->CreateOrModifyProject()) << dialogs.asked.join(" | ").toStdString();
        auto p = app->ProjectKeeper->FindProject(name, true);
        ASSERT_NE(p, nullptr);
        if (row.categoryDeleted) {
            EXPECT_NE(p->DefaultCategory(), cat);
            EXPECT_FALSE(p->DefaultCategory() && p->DefaultCategory()->Deleted());
            if (row.withReplacement)
                EXPECT_EQ(p->DefaultCategory(), other) << "the replacement took the deleted category's place";
        } else {
            EXPECT_EQ(p->DefaultCategory(), cat);
        }
        if (row.clientDeleted)
            EXPECT_EQ(p->Client(), nullptr);
        else
            EXPECT_EQ(p->Client(), client);
        made.push_back({p->UID(), row.categoryDeleted ? cat->UID() : QString(), row.withReplacement});
    }
    saveAndReopen();
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        auto back = byUID(made[i].uid);
        ASSERT_NE(back, nullptr);
        if (!made[i].goneCategory.isEmpty()) {
            ASSERT_TRUE(back->DefaultCategory() == nullptr || back->DefaultCategory()->UID() != made[i].goneCategory);
            if (made[i].replaced) {
                ASSERT_NE(back->DefaultCategory(), nullptr);
                EXPECT_EQ(back->DefaultCategory()->UID(), other->UID());
            }
        }
    }
}

}  // namespace
