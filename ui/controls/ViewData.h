#pragma once

#include "platform/Date.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class Category;
class Client;
class ModeState;
class Project;
class cEmployee;

// What one segment of a window's navigation mode shows: the chosen clients,
// projects, categories and team members, the date range, which kinds of rows
// show, the subtotal levels and the sort, and the flags by which the session
// list learns that it must reload or sort again.
//
// Setters named Set<Property> carry the effects their property has (a reload
// mark, the filters-active test, a derived project list); plain members are
// stored values. LowDate, HighDate and SortColumnSubtotals stay plain members
// for their readers; whoever changes a bound goes through SetLowDate /
// SetHighDate. The four record lists hold the stores' own records, matched by
// identity, in the order given, repeats kept.
//
// MyModeState is the owner (not owned): every segment rule reads the owner's
// selected segment at the moment of the call. Main thread.
class ViewData {
public:
    using CategoryList = std::vector<std::shared_ptr<Category>>;
    using ClientList = std::vector<std::shared_ptr<Client>>;
    using EmployeeList = std::vector<std::shared_ptr<cEmployee>>;
    using ProjectList = std::vector<std::shared_ptr<Project>>;

    // A view file whose text makes no view.
    class ReadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // A bare record: no owner, no segment, nothing shown yet.
    ViewData() = default;
    // A new view with its segment's defaults; the owner has already recorded
    // the segment as selected.
    ViewData(ModeState* owner, int64_t segment);
    // A view rebuilt from a view file's text; ReadError when the text makes
    // no view (not JSON, or a list key that holds no list).
    ViewData(const QString& json, ModeState* owner);
    virtual ~ViewData() = default;
    ViewData(const ViewData&) = delete;
    ViewData& operator=(const ViewData&) = delete;

    // The name a new view of that segment takes, which is also its file's
    // base name; empty for a segment that has none.
    static QString DefaultName(int64_t segment);

    ModeState* MyModeState = nullptr;
    QString DisplayName;
    int64_t SegmentNumber = 0;
    int64_t ListBoxScrollPosition = 0;
    QString SearchText;

    // ---- show flags ----
    bool ShowFilters = false;
    bool ShowSubtotals = false;
    bool ShowZeroDurationSubtotals = true;

    bool ShowDetails() const { return mShowDetails; }
    // On a change in the timesheet segment the day (and, without details, the
    // project) subtotals are laid anew; marks no reload.
    void SetShowDetails(bool value);
    bool ShowAllCategories() const { return mShowAllCategories; }
    void SetShowAllCategories(bool value);
    bool ShowAllClients() const { return mShowAllClients; }
    void SetShowAllClients(bool value);
    bool ShowAllEmployees() const { return mShowAllEmployees; }
    void SetShowAllEmployees(bool value);
    bool ShowAllProjects() const { return mShowAllProjects; }
    void SetShowAllProjects(bool value);
    bool ShowArchived() const { return mShowArchived; }
    void SetShowArchived(bool value);
    bool ShowComplete() const { return mShowComplete; }
    void SetShowComplete(bool value);
    bool ShowExpenses() const { return mShowExpenses; }
    void SetShowExpenses(bool value);
    bool ShowNoClient() const { return mShowNoClient; }
    void SetShowNoClient(bool value);
    bool ShowSessions() const { return mShowSessions; }
    void SetShowSessions(bool value);

    // ---- reload handshake ----
    bool SessionBoxReloadNeeded = false;
    bool SortNeeded = false;
    bool SessionReloadNeeded() const { return mSessionReloadNeeded; }
    // True also marks the list for re-applying the view.
    void SetSessionReloadNeeded(bool value);

    // A drill-down view's team-member filter is its row's own (a team
    // member's row, or one below it): the preference that hides other team
    // members leaves it alone. Not saved.
    bool MembersOfTheRow = false;

    bool FiltersAreActive() const { return mFiltersAreActive; }
    void SetFiltersAreActive(bool value) { mFiltersAreActive = value; }
    void SetFiltersAreActiveAsNeeded();
    void ShowAll();
    void ResetFilters();
    void SetEmployeesAndShowCompleteToMatchPreferences();
    void SetSearchText(const QString& text);
    void SetSegment(int64_t previous, int64_t segment);

    // ---- subtotals and sort ----
    // Kind codes: 1 project, 2 total, 3 category, 4 day, 5 week, 6 month,
    // 7 team member, 8 year, 10 timer, 11 timer on one line, 12 client.
    std::vector<int64_t> ReportSubtotals;
    // True for a code of the table above, the kinds a subtotal row has.
    static bool IsSubtotalKind(int64_t code) { return code >= 1 && code <= 12 && code != 9; }
    int64_t SortColumnDetails = 0;
    int64_t SortColumnSubtotals = 0;
    void SetSortColumnSubtotals(int64_t column) { SortColumnSubtotals = column; }
    bool ReverseSortDetails = false;
    bool ReverseSortSubtotals = false;
    int64_t SubtotalKind() const { return mSubtotalKind; }
    void SetSubtotalKind(int64_t code);
    virtual void SetSubtotal(bool on, const QString& key);
    virtual void ClickColumn(int64_t column);

    // ---- record filters ----
    // With the kind's show-all flag on, the Get operations first fill the
    // list from the store (the client list never fills). Under a client
    // filter that no project choice has narrowed, GetProjects first derives
    // the projects from the clients afresh.
    const CategoryList& GetCategories();
    ClientList GetClients();
    const EmployeeList& GetEmployees();
    const ProjectList& GetProjects();
    // The lists as they stand, without filling.
    const CategoryList& Categories() const { return mCategories; }
    const ClientList& Clients() const { return mClients; }
    const EmployeeList& Employees() const { return mEmployees; }
    const ProjectList& Projects() const { return mProjects; }
    void SetCategories(const CategoryList& list);
    // An empty list is every client, except while ShowNoClient is on: then
    // the filter keeps the projects without a client alone.
    void SetClients(const ClientList& list);
    void SetEmployees(const EmployeeList& list);
    void SetProjects(const ProjectList& list, bool append, bool keepAsGiven);
    void AddProject(const std::shared_ptr<Project>& project);
    void AddRemoveArchivedProjects(bool add);
    // Derives the projects from the chosen clients (nothing while every
    // client shows); from then on the project list follows the clients
    // until a project choice narrows it.
    void RefreshProjectsFromClients();
    // The project list is the one the client filter derives, not a choice.
    bool ProjectsFollowClients() const { return !mShowAllClients && mProjectsFollowClients; }

    // ---- date range ----
    // Empty: no bound on that side.
    std::optional<Date> LowDate;
    std::optional<Date> HighDate;
    // A start bound lies at 00:00:00 and an end bound at 23:59:59; the bound
    // set wins and the other moves to its day when they would cross.
    void SetLowDate(std::optional<Date> value);
    void SetHighDate(std::optional<Date> value);
    void SetLowDateIfNeeded(const std::optional<Date>& date);
    void SetHighDateIfNeeded(const std::optional<Date>& date);
    void SetDateByString(const QString& rangeName);
    QString DateRangeString() const { return mDateRangeString; }
    // The named range follows the calendar; a range set by hand stays.
    void NewDay();
    // How often a new day was told.
    int NewDayCount = 0;

    // ---- view file ----
    QJsonObject SaveToJSON() const;

private:
    // The chosen members are the current one alone (none when there is none).
    bool onlyTheCurrentMember() const;
    int64_t ownerSegment() const;
    // The owner shows a drill-down (back) view: the view of one subtotal
    // row's records (segments 7, 8 and 22).
    bool showsOneRow() const;
    // The project list as it stands, filled from the store while every
    // project shows.
    const ProjectList& projectsAsHeld();
    // Drops the chosen clients deleted since; none left (and "No Client" not
    // chosen) turns every client on.
    void forgetGoneClients();
    template <class List>
    static QJsonArray SaveArrayToJSON(const List& records);

    CategoryList mCategories;
    ClientList mClients;
    EmployeeList mEmployees;
    ProjectList mProjects;
    QString mDateRangeString;
    bool mFiltersAreActive = false;
    bool mSessionReloadNeeded = false;
    bool mShowAllCategories = false;
    bool mShowAllClients = false;
    bool mShowAllEmployees = false;
    bool mShowAllProjects = false;
    bool mShowArchived = false;
    bool mShowComplete = false;
    bool mShowDetails = false;
    bool mShowExpenses = false;
    bool mShowNoClient = false;
    bool mShowSessions = false;
    bool mProjectsFollowClients = false;
    int64_t mSubtotalKind = 0;
};
