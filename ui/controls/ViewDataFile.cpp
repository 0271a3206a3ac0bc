// The view file: one JSON object per view. Booleans and whole numbers are
// written as texts ("True", "12"), dates and subtotal codes as numbers; the
// reader takes both spellings, ignores keys it does not know and treats a
// value of an unexpected kind as if the key were absent. Only a text that is
// no JSON object, or a list key that holds no list, makes no view.
#include "ui/controls/ViewData.h"

#include "core/App.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

QString boolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A double that is a whole number an int64 holds exactly enough; none for a
// fraction, infinity, NaN or a value out of range (no out-of-range cast).
std::optional<int64_t> wholeNumber(double v) {
    if (!std::isfinite(v) || std::trunc(v) != v || std::fabs(v) >= 9.0e18)
        return std::nullopt;
    return static_cast<int64_t>(v);
}

class Reader {
public:
    explicit Reader(const QJsonObject& o) : mObject(o) {}

    bool has(const char* key) const { return mObject.contains(QLatin1String(key)); }

    std::optional<bool> boolean(const char* key) const {
        const QJsonValue v = mObject.value(QLatin1String(key));
        if (v.isBool())
            return v.toBool();
        if (v.isString()) {
            const QString s = v.toString().trimmed();
            if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
                return true;
            if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
                return false;
        }
        return std::nullopt;
    }
    bool boolean(const char* key, bool fallback) const { return boolean(key).value_or(fallback); }

    std::optional<int64_t> whole(const char* key) const {
        const QJsonValue v = mObject.value(QLatin1String(key));
        if (v.isDouble()) {
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) >= 9.0e18)
                return std::nullopt;
            return static_cast<int64_t>(std::trunc(d));
        }
        if (v.isString()) {
            bool ok = false;
            const qlonglong n = v.toString().trimmed().toLongLong(&ok);
            if (ok)
                return n;
        }
        return std::nullopt;
    }
    int64_t whole(const char* key, int64_t fallback) const { return whole(key).value_or(fallback); }

    // "Version" by its leading number: "2abc" is 2, "abc" 0, absent 1.
    int64_t version() const {
        const QJsonValue v = mObject.value(QLatin1String("Version"));
        if (v.isDouble()) {
            const double d = v.toDouble();
            if (std::isfinite(d) && std::fabs(d) < 9.0e18)
                return static_cast<int64_t>(std::trunc(d));
            return 1;
        }
        if (!v.isString())
            return 1;
        static const QRegularExpression leading(QStringLiteral("^\\s*([+-]?\\d{1,18})"));
        const auto m = leading.match(v.toString());
        return m.hasMatch() ? m.captured(1).toLongLong() : 0;
    }

    // A date bound: a whole number of seconds the date value can hold; none
    // for the absent marker -1 and for anything else.
    std::optional<Date> date(const char* key) const {
        const QJsonValue v = mObject.value(QLatin1String(key));
        if (!v.isDouble())
            return std::nullopt;
        const auto seconds = wholeNumber(v.toDouble());
        if (!seconds || *seconds == -1 || !Date::isSaneTotalSeconds(double(*seconds)))
            return std::nullopt;
        return Date::fromTotalSeconds(double(*seconds), Date::now().GMTOffset());
    }

    std::optional<QString> text(const char* key) const {
        const QJsonValue v = mObject.value(QLatin1String(key));
        if (v.isString())
            return v.toString();
        return std::nullopt;
    }

    // The elements of a list key as texts; none when absent; a key that
    // holds anything but a list makes no view.
    std::optional<QStringList> texts(const char* key) const {
        if (!has(key))
            return std::nullopt;
        const QJsonValue v = mObject.value(QLatin1String(key));
        if (!v.isArray())
            throw ViewData::ReadError(std::string("the view's ") + key + " is not a list");
        QStringList out;
        for (const QJsonValue& e : v.toArray())
            out << (e.isString() ? e.toString() : e.toVariant().toString());
        return out;
    }

    const QJsonObject& object() const { return mObject; }

private:
    QJsonObject mObject;
};

}  // namespace

// The records as they stand when the file is written: a record merged since
// the view chose it is saved as the record its sessions went to, since the
// next run knows nothing of the merge.
template <class List>
QJsonArray ViewData::SaveArrayToJSON(const List& records) {
    List live = records;
    LiveRecord::FollowAll(live);
    QJsonArray out;
    for (const auto& r : live)
        out.append(r ? r->GetUID() : QString());
    return out;
}

QJsonObject ViewData::SaveToJSON() const {
    QJsonObject o;
    o.insert(QStringLiteral("Version"), QStringLiteral("2"));
    o.insert(QStringLiteral("DisplayName"), DisplayName);
    o.insert(QStringLiteral("SegmentNumber"), QString::number(SegmentNumber));
    o.insert(QStringLiteral("ReverseSortDetails"), boolText(ReverseSortDetails));
    o.insert(QStringLiteral("ReverseSortSubtotals"), boolText(ReverseSortSubtotals));
    o.insert(QStringLiteral("SortColumnDetails"), QString::number(SortColumnDetails));
    o.insert(QStringLiteral("SortColumnSubtotals"), QString::number(SortColumnSubtotals));
    o.insert(QStringLiteral("ShowArchived"), boolText(mShowArchived));
    o.insert(QStringLiteral("ShowDetails"), boolText(mShowDetails));
    o.insert(QStringLiteral("ShowSubtotals"), boolText(ShowSubtotals));
    o.insert(QStringLiteral("ShowSessions"), boolText(mShowSessions));
    o.insert(QStringLiteral("ShowExpenses"), boolText(mShowExpenses));
    o.insert(QStringLiteral("ShowNoClient"), boolText(mShowNoClient));
    o.insert(QStringLiteral("ShowAllCategories"), boolText(mShowAllCategories));
    o.insert(QStringLiteral("ShowAllClients"), boolText(mShowAllClients));
    o.insert(QStringLiteral("ShowAllProjects"), boolText(mShowAllProjects));
    o.insert(QStringLiteral("ShowAllEmployees"), boolText(mShowAllEmployees));
    o.insert(QStringLiteral("ShowZeroDurationSubtotals"), boolText(ShowZeroDurationSubtotals));
    o.insert(QStringLiteral("ListBoxScrollPosition"), QString::number(ListBoxScrollPosition));
    o.insert(QStringLiteral("ShowComplete"), boolText(mShowComplete));
    o.insert(QStringLiteral("ShowFilters"), boolText(ShowFilters));
    o.insert(QStringLiteral("LowDate"), LowDate ? qint64(LowDate->TotalSeconds()) : qint64(0));
    o.insert(QStringLiteral("HighDate"),
             qint64(HighDate ? HighDate->TotalSeconds() : Utils::GetHighDate().TotalSeconds()));
    if (!mDateRangeString.isEmpty())
        o.insert(QStringLiteral("DateRangeString"), mDateRangeString);
    if (!mShowAllClients)
        o.insert(QStringLiteral("Clients"), SaveArrayToJSON(mClients));
    // Projects that follow a client filter are the clients' own: kept as a
    // list they would come back without a project the clients gained since.
    if (!mShowAllProjects && !ProjectsFollowClients())
        o.insert(QStringLiteral("Projects"), SaveArrayToJSON(mProjects));
    if (!mShowAllCategories)
        o.insert(QStringLiteral("Categories"), SaveArrayToJSON(mCategories));
    if (!mShowAllEmployees) {
        // The names as before, for older versions; the UIDs beside them, index
        // for index, tell apart members who share a name.
        QJsonArray names;
        QJsonArray uids;
        EmployeeList members = mEmployees;
        LiveRecord::FollowAll(members);
        for (const auto& m : members) {
            names.append(m ? m->GetName() : QString());
            uids.append(m ? m->UID : QString());
        }
        o.insert(QStringLiteral("Employees"), names);
        o.insert(QStringLiteral("EmployeeUIDs"), uids);
    }
    if (!ReportSubtotals.empty()) {
        QJsonArray codes;
        for (int64_t c : ReportSubtotals)
            codes.append(qint64(c));
        o.insert(QStringLiteral("ReportSubtotals"), codes);
    }
    return o;
}

ViewData::ViewData(const QString& json, ModeState* owner) {
    MyModeState = owner;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw ReadError("the view file holds no JSON object");
    const Reader r(doc.object());
    App* a = App::instance();

    ShowAll();
    SetShowArchived(false);
    SetShowComplete(!(a && a->Prefs && a->Prefs->ProjectWinHideInvoicedSessions.load()));
    ShowFilters = false;
    mFiltersAreActive = false;

    const int64_t version = r.version();
    DisplayName = r.text("DisplayName").value_or(DisplayName);
    SegmentNumber = r.whole("SegmentNumber", SegmentNumber);
    ReverseSortDetails = r.boolean("ReverseSortDetails", ReverseSortDetails);
    ReverseSortSubtotals = r.boolean("ReverseSortSubtotals", ReverseSortSubtotals);
    SetSortColumnSubtotals(r.whole("SortColumnSubtotals", SortColumnSubtotals));
    SortColumnDetails = r.whole("SortColumnDetails", SortColumnDetails);
    if (version == 1) {
        // Files before version 2 kept sort columns that no longer mean the
        // same column.
        SortColumnDetails = 0;
        if (DisplayName.compare(QLatin1String("TIMESHEET"), Qt::CaseInsensitive) == 0)
            SetSortColumnSubtotals(0);
    }
    SetShowArchived(r.boolean("ShowArchived", mShowArchived));
    SetShowDetails(r.boolean("ShowDetails", mShowDetails));
    ShowSubtotals = r.boolean("ShowSubtotals", ShowSubtotals);
    SetShowSessions(r.boolean("ShowSessions", mShowSessions));
    SetShowExpenses(r.boolean("ShowExpenses", mShowExpenses));
    // A view showing neither lists nothing, while its Include popup ticks
    // both rows, which the filter bar takes for both shown: it reads as the
    // bar keeps a view, with both.
    if (!mShowSessions && !mShowExpenses) {
        SetShowSessions(true);
        SetShowExpenses(true);
    }
    SetShowNoClient(r.boolean("ShowNoClient", mShowNoClient));
    SetShowAllCategories(r.boolean("ShowAllCategories", mShowAllCategories));
    SetShowAllClients(r.boolean("ShowAllClients", mShowAllClients));
    SetShowAllProjects(r.boolean("ShowAllProjects", mShowAllProjects));
    SetShowAllEmployees(r.boolean("ShowAllEmployees", mShowAllEmployees));
    ShowZeroDurationSubtotals = r.boolean("ShowZeroDurationSubtotals", ShowZeroDurationSubtotals);
    ListBoxScrollPosition = r.whole("ListBoxScrollPosition", ListBoxScrollPosition);
    SetShowComplete(r.boolean("ShowComplete", mShowComplete));
    ShowFilters = r.boolean("ShowFilters", ShowFilters);

    if (const auto low = r.date("LowDate"))
        SetLowDate(low);
    if (const auto high = r.date("HighDate"))
        SetHighDate(high);
    SetDateByString(r.text("DateRangeString").value_or(QString()));

    // A stored record merged into another since stands for the record it
    // went into (its sessions did); one such record is chosen once.
    if (const auto uids = r.texts("Categories")) {
        CategoryList found;
        for (const QString& uid : *uids)
            if (auto c = a && a->CatKeeper ? LiveRecord::CategoryOf(*a->CatKeeper, uid) : nullptr)
                if (std::find(found.begin(), found.end(), c) == found.end())
                    found.push_back(c);
        SetCategories(found);
    }
    if (const auto uids = r.texts("Clients")) {
        ClientList found;
        for (const QString& uid : *uids)
            if (auto c = a && a->ClientKeeper ? a->ClientKeeper->Get(uid) : nullptr)
                // One client named twice is one choice, as a category is:
                // counted twice the face would say "Clients..." for it.
                if (std::find(found.begin(), found.end(), c) == found.end())
                    found.push_back(c);
        SetClients(found);
    }
    // A kind whose flag says "not all" in a file that holds no list for it
    // (an older file, or one edited by hand) would be a filter on nothing:
    // an empty list, as if the hours were gone. It reads as no filter of
    // that kind, as a list whose records have all gone does.
    if (!r.has("Clients") && !mShowAllClients)
        SetShowAllClients(true);
    if (const auto uids = r.texts("Projects")) {
        ProjectList found;
        for (const QString& uid : *uids)
            if (auto p = a && a->ProjectKeeper ? LiveRecord::ProjectOf(*a->ProjectKeeper, uid) : nullptr)
                if (std::find(found.begin(), found.end(), p) == found.end())
                    found.push_back(p);
        // Chosen projects that have all gone since the view was saved are no
        // choice any more, as in a view held open while they go: an empty
        // choice would list nothing and name "Projects..." on the face.
        // Read as the filter bar makes the choice: while archived projects
        // are left out, an archived project in the file was chosen before it
        // was archived and stays the choice (dropped, it would leave a filter
        // on nothing, and the timesheet would list no hours at all).
        if (!found.empty()) {
            SetProjects(found, false, !mShowArchived);
        } else {
            SetShowAllProjects(true);
            if (!mShowAllClients)
                RefreshProjectsFromClients();
        }
    }
    if (!r.has("Projects") && !mShowAllProjects && mShowAllClients)
        SetShowAllProjects(true);
    if (!r.has("Categories") && !mShowAllCategories)
        SetShowAllCategories(true);
    // The members the preference shows when a view names none that is
    // left: everyone, or only the current member while others are hidden
    // (an empty choice would show everyone's hours against it).
    const auto preferredMembers = [&] {
        EmployeeList members;
        if (SegmentNumber != 5 && a && a->Prefs && !a->Prefs->ShowAllEmployeesInProjectWindow.load() &&
            a->EmployeeKeeper)
            if (auto current = a->EmployeeKeeper->GetCurrentEmployee())
                members.push_back(current);
        return members;
    };
    if (!r.has("Employees") && !mShowAllEmployees)
        SetEmployees(preferredMembers());
    if (const auto names = r.texts("Employees")) {
        // Each member by the UID saved beside its name; a view without UIDs
        // (or a UID no member holds now, as after signing in) by the name,
        // which a name several members answer alike leaves out.
        const auto uids = r.texts("EmployeeUIDs").value_or(QStringList());
        EmployeeList found;
        for (qsizetype i = 0; i < names->size() && a && a->EmployeeKeeper; ++i) {
            const QString uid = uids.value(i);
            // A member given another UID since the view was written (as
            // signing in does) is found under the UID it took: its name may
            // be one another member shares, or have changed meanwhile.
            auto m = uid.isEmpty() ? nullptr : LiveRecord::MemberOf(*a->EmployeeKeeper, uid);
            // A member the user removed is gone: a namesake left behind is
            // another person, not the one chosen.
            if (!m && !a->EmployeeKeeper->WasRemoved(uid))
                m = a->EmployeeKeeper->GetEmployeeByName((*names)[i]);
            if (m && std::find(found.begin(), found.end(), m) == found.end())
                found.push_back(m);
        }
        SetEmployees(found.empty() ? preferredMembers() : found);
    }
    if (r.has("ReportSubtotals")) {
        const QJsonValue v = r.object().value(QLatin1String("ReportSubtotals"));
        if (!v.isArray())
            throw ReadError("the view's ReportSubtotals is not a list");
        for (const QJsonValue& e : v.toArray()) {
            std::optional<int64_t> code;
            if (e.isDouble())
                code = wholeNumber(e.toDouble());
            else if (e.isString()) {
                bool ok = false;
                const qlonglong n = e.toString().trimmed().toLongLong(&ok);
                if (ok)
                    code = n;
            }
            // A code no row kind has would group the list into rows of no
            // name; it is left out, the levels around it stay.
            if (code && IsSubtotalKind(*code))
                ReportSubtotals.push_back(*code);
        }
    }
    if (!mShowDetails && !ShowSubtotals)
        ShowSubtotals = true;
    // A summary shows subtotal rows only: without a level (none saved, or
    // only kinds no row has) it would list nothing and total nothing, so its
    // sessions show, as when its last level is removed in the subtotal bar.
    // The one-row back views are set by the drill-down that opens them.
    if (!mShowDetails && ReportSubtotals.empty() && SegmentNumber >= 1 && SegmentNumber <= 5)
        mShowDetails = true;
    if (HighDate && HighDate->Year() == 2500)
        SetHighDate(Utils::GetHighDate());
}
