/*
 * Sets up one project and five categories, each with a different relation to it, then a sync
 * database holding rows that point at them by UID. The helpers read the window's list and its
 * finished links back in terms of those same objects, so tests compare shared pointers instead of
 * names.
 */
#pragma once

#include "tests/windows/categories/CategoryFixture.h"

#include "model/category/ProjectAvailableCategory.h"
#include "model/project/Project.h"
#include "tests/sync/model/SharingDatabase.h"
#include "windows/categories/AddEditProjectCategories.h"

#include <optional>
#include <vector>

// The window over a database with a shared, a used and a free category.
class ProjectCategoriesFixture : public CategoryFixture {
protected:
    void SetUp() override {
        CategoryFixture::SetUp();
        project = newProject("Team work");
        shared = newCategory("Shared", Currency());
        used = newCategory("Used", Currency());
        usedInRow = newCategory("Used in a row", Currency());
        free = newCategory("Free", Currency());
        free->SetDividerFollows(true);
        archived = newCategory("Archived", Currency());
        archived->SetArchived(true);
        // This tie is made on the project object; no row for it is inserted below, unlike the ones
        // for shared and usedInRow.
        project->SetDefaultCategory(used);
        db.emplace(*app->Dravik);
        // The rows quote UIDs, so the project and categories must exist before this runs.
        db->exec(("INSERT INTO project_available_categories VALUES ('" + project->UID() + "', '" + shared->UID() +
                  "');"
                  "INSERT INTO session (guid, project_guid, category_guid) VALUES ('S1', '" +
                  project->UID() + "', '" + usedInRow->UID() + "');")
                     .toUtf8()
                     .constData());
    }
    void TearDown() override {
        // Base teardown comes last because app is still needed here.
        app->Dravik->DB.close();
        db.reset();
        CategoryFixture::TearDown();
    }
    QStringList names(const AddEditProjectCategories& w) const {
        // Divider rows are included and read "---".
        QStringList out;
        for (int i = 0; i < w.lbCategories->topLevelItemCount(); ++i)
            out << w.lbCategories->topLevelItem(i)->text(1);
        return out;
    }
    // The index counts divider rows too; -1 means the category is not listed.
    int rowOfCat(const AddEditProjectCategories& w, const std::shared_ptr<Category>& c) const {
        for (int i = 0; i < w.lbCategories->topLevelItemCount(); ++i)
            if (w.CategoryAt(i) == c)
                return i;
        return -1;
    }
    bool ticked(const AddEditProjectCategories& w, const std::shared_ptr<Category>& c) const {
        return w.Ticked(rowOfCat(w, c));
    }
    // Keeps the order and any duplicates of the window's links, so callers can count repeats.
    std::vector<std::shared_ptr<Category>> linked(const AddEditProjectCategories& w) const {
        std::vector<std::shared_ptr<Category>> cats;
        for (const auto& l : w.NewProjectCategories) {
            EXPECT_EQ(l->Project, project);
            EXPECT_FALSE(l->Deleted);
            cats.push_back(l->Category);
        }
        return cats;
    }
    std::shared_ptr<Project> project;
    std::shared_ptr<Category> shared, used, usedInRow, free, archived;
    // Optional so that a test can close the database and later emplace a new one.
    std::optional<SharingDatabase> db;
};
