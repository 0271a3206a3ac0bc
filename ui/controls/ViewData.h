#pragma once

#include "platform/Date.h"

#include <QList>

#include <memory>
#include <optional>
#include <vector>

class Category;
class Project;

// What one segment of a window's navigation mode shows, in its least form
// until view files and filters arrive: no filter bar, no details, every
// project and category (empty filter lists), and the sort and date values
// the session list reads, kept as plain values. The calls that would change
// the view (new day, column click, added project) are kept for whoever
// reads them. Main thread.
class ViewData {
public:
    ViewData() = default;

    // The filter and subtotal bar shows above the session list.
    bool ShowFilters = false;
    bool ShowSubtotals = false;
    bool ShowZeroDurationSubtotals = false;

    // Whether the view shows session rows (the main window then hides its
    // graph panel).
    bool ShowDetails() const { return mShowDetails; }
    void SetShowDetails(bool value) { mShowDetails = value; }

    int SortColumnDetails = 0;
    int SortColumnSubtotals = 0;
    bool ReverseSortDetails = false;
    bool ReverseSortSubtotals = false;

    // The shown date range; empty means no bound.
    std::optional<Date> LowDate;
    std::optional<Date> HighDate;

    // The list must rebuild its rows / reload its sessions / sort again.
    bool SessionBoxReloadNeeded = false;
    bool SortNeeded = false;
    bool SessionReloadNeeded() const { return mSessionReloadNeeded; }
    // True also marks the list for reloading.
    void SetSessionReloadNeeded(bool value);

    bool FiltersAreActive() const { return false; }
    // The projects and categories of the view's filters; empty: all.
    std::vector<std::shared_ptr<Project>> GetProjects() const { return {}; }
    std::vector<std::shared_ptr<Category>> GetCategories() const { return {}; }

    // Kept: how often a new day was told, the clicked columns, the added
    // projects.
    void NewDay() { ++NewDayCount; }
    void ClickColumn(int column);
    // A missing project is logged and not kept.
    void AddProject(const std::shared_ptr<Project>& project);
    int NewDayCount = 0;
    QList<int> ClickedColumns;
    std::vector<std::weak_ptr<Project>> AddedProjects;

private:
    bool mShowDetails = false;
    bool mSessionReloadNeeded = false;
};
