// The grouping passes of the pie chart: sessions into named groups, each
// session counting the minutes its line in the list shows, so that slices,
// percentages and legend times add up as the list's subtotals do.
#include "reports/chart/Graph.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/LineFigures.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "reports/chart/GraphSessionList.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIStyles.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

const QString kNoClient = QStringLiteral("No Client");

// Runs a grouping; logs its failure under the context and returns normally,
// so the update cycle goes on. Ending exceptions pass.
template <typename F>
void guarded(const QString& context, F&& body) {
    try {
        body();
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(context, 3, e);
    }
}

std::shared_ptr<Project> projectOf(const Session& s) {
    auto p = s.myProject();
    if (!p)
        throw NilObjectException(QStringLiteral("session without a project"));
    return p;
}

// A slice's key: the record's UID, so that two records of one name stay
// apart; the name where there is no record (or it has no UID).
QString recordKey(const QString& uid, const QString& name) {
    return uid.isEmpty() ? QStringLiteral("name:") + name : QStringLiteral("uid:") + uid;
}

// The slices of one grouping by record, as the list beside the chart keeps
// a row for each record: a session finds its record's slice by the record
// itself, with no key text made or hashed for it (the key is made once, for
// the slice).
class SliceIndex {
public:
    // The slice of the record, or -1.
    qsizetype find(const void* record) const { return mOf.value(record, -1); }
    void add(const void* record, qsizetype at) { mOf.insert(record, at); }

private:
    QHash<const void*, qsizetype> mOf;
};

bool insideRange(const Session& s, const std::optional<Date>& low, const std::optional<Date>& high) {
    if (!low || !high)
        return true;
    const Date& d = s.TheDate();
    return !(d < *low) && !(d > *high);
}

}  // namespace

void Graph::ShowProjects() {
    if (!Box())
        return;
    guarded(QStringLiteral("Graph.ShowProjects"), [this] {
        Values.clear();
        Names.clear();
        Keys.clear();
        Colors.clear();
        Highlight.clear();
        TotalValues = 0;
        SliceIndex groupOf;  // so a session costs no scan
        for (const auto& s : MySessions) {
            if (!s || !insideRange(*s, LowDate, HighDate))
                continue;
            auto p = projectOf(*s);
            const QString& name = p->Name();
            const double seconds = static_cast<double>(LineFigures::Seconds(*s));
            const qsizetype at = groupOf.find(p.get());
            if (at < 0) {
                groupOf.add(p.get(), Names.size());
                Names.append(name);
                Keys.append(recordKey(p->UID(), name));
                Values.append(seconds);
                Colors.append(UIStyles::Colour(p->IconColor()));
                Highlight.append(false);
            } else {
                Values[at] += seconds;
            }
            TotalValues += seconds;
        }
        SortNames();
        if (ShowTopResultsOnly)
            SetTopNamesValues();
        UpdateLabel();
    });
}

void Graph::ShowCategories() {
    if (!Box())
        return;
    guarded(QStringLiteral("Graph.ShowCategories"), [this] {
        QStringList names, keys;
        QList<double> values;
        SliceIndex groupOf;
        for (const auto& s : MySessions) {
            if (!s)
                continue;
            auto cat = s->TheCategory();
            if (!cat)
                throw NilObjectException(QStringLiteral("session without a category"));
            const qsizetype at = groupOf.find(cat.get());
            const double seconds = static_cast<double>(LineFigures::Seconds(*s));
            if (at < 0) {
                groupOf.add(cat.get(), names.size());
                names.append(cat->Name());
                keys.append(recordKey(cat->UID(), cat->Name()));
                values.append(seconds);
            } else {
                values[at] += seconds;
            }
        }
        SetNames(names);
        Keys = keys;
        SetValues(values, true);
        SortNames();
        UpdateLabel();
    });
}

void Graph::ShowEmployees() {
    if (!Box())
        return;
    guarded(QStringLiteral("Graph.ShowEmployees"), [this] {
        QStringList names, keys;
        QList<double> values;
        SliceIndex groupOf;
        for (const auto& s : MySessions) {
            if (!s)
                continue;
            auto member = s->Employee();
            if (!member)
                throw NilObjectException(QStringLiteral("session without a team member"));
            const qsizetype at = groupOf.find(member.get());
            const double seconds = static_cast<double>(LineFigures::Seconds(*s));
            if (at < 0) {
                const QString name = member->GetName();
                groupOf.add(member.get(), names.size());
                names.append(name);
                keys.append(recordKey(member->GetUID(), name));
                values.append(seconds);
            } else {
                values[at] += seconds;
            }
        }
        SetNames(names);
        Keys = keys;
        SetValues(values, true);
        UpdateLabel();
    });
}

void Graph::ShowClients() {
    if (!Box())
        return;
    guarded(QStringLiteral("Graph.ShowClients"), [this] {
        Colors.clear();
        Highlight.clear();
        TotalValues = 0;
        QStringList names, keys;
        QList<double> values;
        SliceIndex groupOf;
        qsizetype noClient = -1;
        // A failure part-way leaves as many colours as names.
        auto keepParallel = qScopeGuard([&] {
            if (Colors.size() != names.size()) {
                Colors.resize(std::min(Colors.size(), names.size()));
                Highlight.resize(Colors.size());
            }
            SetNames(names.mid(0, Colors.size()));
            Keys = keys.mid(0, Colors.size());
            SetValues(values.mid(0, Colors.size()), false);
        });
        for (const auto& s : MySessions) {
            if (!s || !insideRange(*s, LowDate, HighDate))
                continue;
            auto p = projectOf(*s);
            const auto client = p->Client();
            // No client is no record: a client called "No Client" is one.
            const qsizetype at = client ? groupOf.find(client.get()) : noClient;
            const double seconds = static_cast<double>(LineFigures::Seconds(*s));
            if (at < 0) {
                const QString name = client ? client->Name() : kNoClient;
                if (client)
                    groupOf.add(client.get(), names.size());
                else
                    noClient = names.size();
                names.append(name);
                keys.append(client ? recordKey(client->UID(), name) : QStringLiteral("none"));
                values.append(seconds);
                Colors.append(UIStyles::Colour(p->IconColor()));
                Highlight.append(false);
            } else {
                values[at] += seconds;
            }
            TotalValues += seconds;
        }
        keepParallel.dismiss();
        SetNames(names);
        Keys = keys;
        SetValues(values, false);
        if (ShowTopResultsOnly) {
            SortNames();
            SetTopNamesValues();
        }
        UpdateLabel();
    });
}

void Graph::SetNames(const QStringList& names) {
    Names = names;
    Keys = names;
}

QColor Graph::generatedColor(double hue) const {
    double darkness = 0.9;
    if (App* app = App::instance(); app && app->Prefs)
        darkness = app->Prefs->GraphColorDarkness.load();
    if (!std::isfinite(darkness))
        darkness = 0.9;  // no colour at all would draw the slice as nothing
    return QColor::fromHsvF(static_cast<float>(std::clamp(hue, 0.0, 1.0)), 1.0f,
                            static_cast<float>(std::clamp(darkness, 0.0, 1.0)));
}

QList<double> Graph::GeneratedHues(double start, double change, qsizetype count) {
    // The preferences file may hold settings the page's sliders never make
    // (a step backwards or of more than a turn, a start past red, no number
    // at all): the hues still go round the wheel in whole turns, where
    // clamped they would all be the same red.
    if (!std::isfinite(start))
        start = 0;
    if (!std::isfinite(change))
        change = 0.12;
    const auto onTheWheel = [](double hue) {
        return hue > 1.0 || hue < 0.0 ? hue - std::floor(hue) : hue;  // exactly 1.0 stays 1.0
    };
    QList<double> hues;
    double hue = onTheWheel(start);
    for (qsizetype i = 0; i < count; ++i) {
        hues.append(hue);
        hue = onTheWheel(hue + change);
    }
    return hues;
}

void Graph::SetValues(const QList<double>& values, bool makeColors) {
    double start = 0;
    double change = 0.12;
    if (App* app = App::instance(); app && app->Prefs) {
        start = app->Prefs->GraphStartColor.load();
        change = app->Prefs->GraphColorChange.load();
    }
    const QList<double> hues = makeColors ? GeneratedHues(start, change, values.size()) : QList<double>();
    Values.clear();
    Highlight.clear();
    if (makeColors)
        Colors.clear();
    TotalValues = 0;
    for (qsizetype i = 0; i < values.size(); ++i) {
        Values.append(values[i]);
        TotalValues += values[i];
        if (makeColors)
            Colors.append(generatedColor(hues[i]));
        Highlight.append(false);
    }
}

void Graph::SortNames() {
    const qsizetype n = Values.size();
    if (Names.size() < n || Colors.size() < n || Highlight.size() < n)
        throw OutOfBoundsException(QStringLiteral("group arrays are not parallel"));
    std::vector<qsizetype> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) { return Values[a] < Values[b]; });
    const bool keyed = Keys.size() == Names.size();
    QStringList names, keys;
    QList<double> values;
    QList<QColor> colors;
    QList<bool> highlight;
    for (qsizetype i : order) {
        names.append(Names[i]);
        keys.append(keyed ? Keys[i] : Names[i]);
        values.append(Values[i]);
        colors.append(Colors[i]);
        highlight.append(Highlight[i]);
    }
    Keys = keys;
    Names = names;
    Values = values;
    Colors = colors;
    for (qsizetype i = 0; i < n; ++i)
        Highlight[i] = highlight[i];
}

void Graph::SetTopNamesValues() {
    guarded(QStringLiteral("Graph.SetTopNamesValues"), [this] {
        constexpr qsizetype kTop = 6;
        const qsizetype n = Values.size();
        if (n <= kTop)
            return;
        if (Names.size() < n || Colors.size() < n)
            throw OutOfBoundsException(QStringLiteral("group arrays are not parallel"));
        Keys = Keys.size() == Names.size() ? Keys.mid(n - kTop) : QStringList();
        Names = Names.mid(n - kTop);
        Colors = Colors.mid(n - kTop);
        Values = Values.mid(n - kTop);
        TotalValues = std::accumulate(Values.begin(), Values.end(), 0.0);
    });
}
