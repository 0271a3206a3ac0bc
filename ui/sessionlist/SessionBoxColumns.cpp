// The session list's columns and header: the four column layouts and the
// widths the user gave each (kept in the preferences), the team-member and
// resume columns, where a cell lies, the list's own heading row, showing the
// list, the drill-down set-up and fitting the list's height above the totals
// label.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsDurations.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/MainWindow.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

// Throws instead of returning null, so callers can use the reference at once. It fails both before
// the App exists and while the App has no preferences yet.
Preferences_o& prefs() {
    App* app = App::instance();
    if (!app || !app->Prefs)
        throw NilObjectException(QStringLiteral("no preferences"));
    return *app->Prefs;
}

// The preference that keeps the widths of a layout; none for another mode.
QString* storedLayout(int mode) {
    // The pointer leads into the preferences object itself, so assigning through it changes the
    // stored preference. The case numbers are the values ColumnViewMode takes.
    Preferences_o& p = prefs();
    switch (mode) {
    case 1: return &p.ColumnWidthsSummary;
    case 2: return &p.ColumnWidthsSummaryAndDetails;
    case 3: return &p.ColumnWidthsDetails;
    case 4: return &p.ColumnWidthsSummaryWithBudget;
    default: return nullptr;
    }
}

// Notes a layout in the list's calls unless another layout applies it.
class LayoutCall {
public:
    // Only the outermost layout is noted. When SetColumnsSummaryWithBudget calls
    // SetColumnsSummary, the first finds depth 0 and is written down, the second finds 1 and is
    // not.
    LayoutCall(QStringList& calls, const char* name, int& depth) : mDepth(depth) {
        if (mDepth++ == 0)
            calls << QString::fromLatin1(name);
    }
    // Runs on an exception too, so a layout that fails halfway does not leave the depth raised and
    // silence later notes.
    ~LayoutCall() { --mDepth; }

private:
    int& mDepth;
};

}  // namespace

// Starts from the widths the list has now and replaces just the given entries, so the result
// depends on the layout applied before. With "85, 80, 160" and the entry {1, "0"} it returns "85,
// 0, 160".
QString SessionBox_o::widthsWith(const std::vector<std::pair<int64_t, QString>>& entries) const {
    QStringList widths = ColumnWidths().split(QStringLiteral(", "));
    for (const auto& [column, width] : entries) {
        if (column < 0 || column >= widths.size())
            throw OutOfBoundsException(QStringLiteral("no column %1").arg(column));
        widths[int(column)] = width;
    }
    return widths.join(QStringLiteral(", "));
}

void SessionBox_o::applyColumnLayoutText(const QString& text) {
    // The text goes in first because the fit measures the width it has just set. The fit changes
    // the list, not the text passed in.
    SetColumnWidths(text);
    FitStartEndTimeColumn();
}

int SessionBox_o::StartEndTimeTextWidth() const {
    // The widest range the list writes in this locale: both times with two
    // hour digits (and seconds, where the locale's short time has them).
    Date late = Date::now();
    // Hour 22 is 10 in the evening on a 12-hour clock, so the hour has two digits in either
    // format.
    late.SetHour(22);
    late.SetMinute(58);
    late.SetSecond(58);
    const QString time = Utils::ShortTimeWorking(late);
    QFont rowFont = font();
    // Without an App or preferences the list's own font is measured. The size is kept at 1 or more
    // because Qt does not accept a pixel size of zero or less.
    if (App* app = App::instance(); app && app->Prefs)
        rowFont.setPixelSize(std::max(1, UIStyles::GetListBoxFontSize()));
    // The cell's own two pixels on each side of its text.
    return QFontMetrics(rowFont).horizontalAdvance(time + QStringLiteral(" - ") + time) + 4;
}

void SessionBox_o::FitStartEndTimeColumn() {
    // The stored widths were chosen for a narrower font and for times
    // without seconds; a column that shows the range at all shows it whole.
    if (!ColumnList)
        return;
    const int column = int(ColumnList->StartEndTime);
    if (column >= ColumnCount())
        return;
    const int width = ColumnWidthActual(column);
    const int needed = StartEndTimeTextWidth();
    // Widens only: if 118 is needed, 90 becomes 118 and 130 stays. A width of 0 means the layout
    // hides the column, and it must stay hidden.
    if (width > 0 && width < needed)
        SetColumnWidthActual(column, needed);
}

bool SessionBox_o::ColumnResizable(int column) const {
    return header()->sectionResizeMode(column) == QHeaderView::Interactive;
}

// A Fixed section can't be dragged by the user, but code can still set its width, so layouts may
// lock a column and size it in either order.
void SessionBox_o::SetColumnResizable(int column, bool resizable) {
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException(QStringLiteral("no column %1").arg(column));
    header()->setSectionResizeMode(column, resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void SessionBox_o::SetColumnsDetails() {
    const LayoutCall call(Calls, "SetColumnsDetails", mLayoutDepth);
    const ::ColumnList& c = *ColumnList;
    QString& stored = *storedLayout(3);
    // An empty preference means this layout has no widths yet, so defaults are built once and
    // kept. Columns not named here, such as Who and Resume, take the width they have at that
    // moment. The time column starts at 90 on a 24-hour clock and at 130 otherwise.
    if (stored.isEmpty())
        stored = widthsWith({{c.Date, QStringLiteral("85")},
                             {c.Duration, QStringLiteral("85")},
                             {c.Money, QStringLiteral("80")},
                             {c.Project, QStringLiteral("160")},
                             {c.StartEndTime, Utils::is24HourTime() ? QStringLiteral("90") : QStringLiteral("130")},
                             {c.Category, QStringLiteral("140")},
                             {c.Budget, QStringLiteral("0")},
                             {c.Comment, QStringLiteral("*")}});
    applyColumnLayoutText(stored);
    // Must follow the stored text, which carries its own width for Who that may not suit the
    // present number of employees.
    SetEmployeeColumnWidth();
    SetColumnResizable(int(c.Budget), false);
    for (const int64_t column : {c.Date, c.StartEndTime, c.Category})
        SetColumnResizable(int(column), true);
    // UpdateColumnWidths uses this to choose the preference it writes, so it has to match the
    // layout now on the list.
    ColumnViewMode = 3;
}

void SessionBox_o::SetColumnsSummary() {
    const LayoutCall call(Calls, "SetColumnsSummary", mLayoutDepth);
    const ::ColumnList& c = *ColumnList;
    QString& stored = *storedLayout(1);
    // The defaults leave Duration, Money and Project showing, 95 + 105 + 290 = 490 wide, plus
    // whatever Resume has.
    if (stored.isEmpty())
        stored = widthsWith({{c.Date, QStringLiteral("0")},
                             {c.Duration, QStringLiteral("95")},
                             {c.Money, QStringLiteral("105")},
                             {c.Project, QStringLiteral("290")},
                             {c.StartEndTime, QStringLiteral("0")},
                             {c.Category, QStringLiteral("0")},
                             {c.Budget, QStringLiteral("0")},
                             {c.Who, QStringLiteral("0")},
                             {c.Comment, QStringLiteral("0")}});
    applyColumnLayoutText(stored);
    // Locked so that the user can't drag a hidden column open.
    for (const int64_t column : {c.Date, c.StartEndTime, c.Category, c.Budget, c.Who, c.Comment})
        SetColumnResizable(int(column), false);
    ColumnViewMode = 1;
}

void SessionBox_o::SetColumnsSummaryAndDetails() {
    const LayoutCall call(Calls, "SetColumnsSummaryAndDetails", mLayoutDepth);
    const ::ColumnList& c = *ColumnList;
    QString& stored = *storedLayout(2);
    if (stored.isEmpty()) {
        // Applied first because widthsWith reads the list: Date, Category and Budget are not named
        // below and come from the details layout. This call may also fill the details preference,
        // and it sets ColumnViewMode to 3 until the 2 below replaces it.
        SetColumnsDetails();
        // The time column as the details text stores it: the list may show
        // it wider than stored (FitStartEndTimeColumn).
        const QStringList details = storedLayout(3)->split(QStringLiteral(", "));
        // If the details text says 90 while the list shows 118, 90 is kept. The width on screen
        // serves only when the text has too few entries.
        const QString time = int(c.StartEndTime) < details.size() ? details[int(c.StartEndTime)]
                                                                  : QString::number(ColumnWidthActual(int(c.StartEndTime)));
        stored = widthsWith({{c.Duration, QStringLiteral("95")},
                             {c.Money, QStringLiteral("105")},
                             {c.Project, QStringLiteral("200")},
                             {c.StartEndTime, time},
                             {c.Comment, QStringLiteral("*")}});
    }
    applyColumnLayoutText(stored);
    SetEmployeeColumnWidth();
    ColumnViewMode = 2;
    SetColumnResizable(int(c.Budget), false);
    for (const int64_t column : {c.Date, c.StartEndTime, c.Category})
        SetColumnResizable(int(column), true);
}

void SessionBox_o::SetColumnsSummaryWithBudget() {
    const LayoutCall call(Calls, "SetColumnsSummaryWithBudget", mLayoutDepth);
    const ::ColumnList& c = *ColumnList;
    // Runs every time, for its column locks, and on first use also supplies the widths to which
    // the budget text adds just Budget at 120.
    SetColumnsSummary();
    QString& stored = *storedLayout(4);
    if (stored.isEmpty())
        stored = widthsWith({{c.Budget, QStringLiteral("120")}});
    // Undoes the lock SetColumnsSummary has just put on Budget, so it can't move above that call.
    SetColumnResizable(int(c.Budget), true);
    applyColumnLayoutText(stored);
    ColumnViewMode = 4;
}

void SessionBox_o::SetEmployeeColumnWidth() {
    const int who = int(ColumnList->Who);
    // Exactly one employee hides the column; any other count, 0 included, gives it 46. Since each
    // details layout calls this, a width the user dragged for Who is replaced when such a layout
    // is next applied.
    if (GetTotalEmployees() == 1) {
        if (ColumnWidthActual(who) != 0)
            SetColumnWidthActual(who, 0);
        SetColumnResizable(who, false);
    } else {
        if (ColumnWidthActual(who) != 46)
            SetColumnWidthActual(who, 46);
        SetColumnResizable(who, true);
    }
}

void SessionBox_o::UpdateColumnWidths() {
    Calls << QStringLiteral("UpdateColumnWidths");
    try {
        // Outside 1 to 4 storedLayout returns null, so this test guards the dereference.
        if (ColumnViewMode >= 1 && ColumnViewMode <= 4) {
            QString& stored = *storedLayout(ColumnViewMode);
            // An empty preference is left empty, so the layout builds its defaults when next
            // applied. The return also skips hiding the header.
            if (stored.isEmpty())
                return;
            stored = ColumnWidths();
        }
        if (::ListboxHeader* h = ListboxHeader)
            h->HeaderHideNow();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.UpdateColumnWidths"), 3, std::current_exception());
    }
}

void SessionBox_o::FixColumnBounds(bool enforce) {
    Calls << QStringLiteral("FixColumnBounds");
    if (!enforce)
        return;
    const int resume = int(ColumnList->Resume);
    // The version-1 window's list may be given its columns later.
    if (resume >= ColumnCount())
        return;
    // A lower limit only: 12 becomes 19, while 40 is left alone.
    if (ColumnWidthActual(resume) < 19)
        SetColumnWidthActual(resume, 19);
}

int SessionBox_o::GetCellX(int column) {
    try {
        int x = 0;
        // Adds the widths to the left of the column: with 85, 85 and 80, column 2 starts at 170.
        // Hidden columns add 0, and column 0 starts at 0.
        for (int c = 0; c < column; ++c)
            x += ColumnWidthActual(c);
        return x;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetCellX"), 3, std::current_exception());
        return 0;
    }
}

int SessionBox_o::GetCellY(int row) {
    // Counted from the first visible row: with rows 20 high and the list scrolled to row 10, row
    // 12 gives 40. Rows scrolled off the top give negative values.
    const int fromTop = (row - ScrollPosition()) * RowHeight();
    if (HasHeading())
        return fromTop;
    return HeaderHeight() + fromTop;
}

void SessionBox_o::UpdateHeader(bool hide) {
    try {
        header()->setHidden(hide);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Sessionbox.UpdateHeader"));
    }
}

void SessionBox_o::Hideheader() {
    if (!HasHeading())
        return;
    // Read while the header is still showing. The list then moves down by one pixel less than
    // that: at y 50 with a header of 24 it goes to 73.
    const int height = HeaderHeight();
    move(x(), y() + height - 1);
    header()->hide();
}

void SessionBox_o::SetHeaderDisable(bool disable) {
    try {
        DisableHeaders = disable;
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Sessionbox.SetHeaderVisible"));
    }
}

void SessionBox_o::SetVisible(bool visible) {
    Calls << QStringLiteral("SetVisible");
    try {
        // Records what was asked for, even when the list has no parent and is therefore not shown.
        AmVisible = visible;
        // A list outside any window (a bare harness) would become a window
        // of its own.
        if (parentWidget() || !visible)
            setVisible(visible);
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("Sessionbox.SetVisible"));
    }
}

void SessionBox_o::ShowBackMode() {
    Calls << QStringLiteral("ShowBackMode");
    // True while updates are switched off, so the handler below knows whether it must switch them
    // on again.
    bool suspended = false;
    try {
        if (!qobject_cast<MainWindow*>(myWindow.data()))
            return;
        ModeState* mode = currentState();
        // No mode counts as segment 0, which the next test turns away, so mode can be used without
        // a check after it.
        const int64_t segment = mode ? mode->SegmentedLabelState() : 0;
        if (segment != 7 && segment != 22) {
            Debug::Warning(QStringLiteral("SessionBox_o.ShowBackMode wrong mode"), 3);
            return;
        }
        ViewData* view = mode->ViewData();
        const int64_t kind = view->SubtotalKind();
        SetUpdate(false, false, false);
        suspended = true;
        SetRowHeight(UIStyles::GetSubtotalRowHeight());
        if (kind != 12) {
            SetColumnsSummaryAndDetails();
        } else {
            // For kind 12, details without subtotals get the details layout, details with
            // subtotals the combined one, and no details the budget one.
            if (view->ShowDetails() && !view->ShowSubtotals)
                SetColumnsDetails();
            else if (view->ShowDetails())
                SetColumnsSummaryAndDetails();
            else
                SetColumnsSummaryWithBudget();
            BlankLinesShouldNotBeShown = true;
        }
        // Cleared before updates resume, so a failure from here on does not make the handler
        // switch them on a second time.
        suspended = false;
        SetUpdate(true, false, false);
        UpdateSessions();
        if (::ListboxHeader* h = ListboxHeader)
            h->HeaderHideForced();
        TheScrollBar()->setValue(0);
        // The view keeps its own scroll position, so it is reset together with the scroll bar.
        view->ListBoxScrollPosition = 0;
        ClickedRow = -1;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ShowBackMode"), 3, std::current_exception());
        if (suspended)
            SetUpdate(true, false, false);
    }
}

void SessionBox_o::AdjustHeight() {
    Calls << QStringLiteral("AdjustHeight");
    try {
        QWidget* owner = parentWidget();
        const int windowHeight = owner ? owner->height() : 0;
        if (windowHeight == 0 || !TheUIState)
            return;
        ModeState* mode = currentState();
        const int64_t segment = mode ? mode->SegmentedLabelState() : 0;
        const bool several = SelectedRowCount() > 1;
        bool roomForTotals;
        // In segment 7 only a selection of several rows makes room for the totals; active filters
        // don't count there.
        if (segment == 7)
            roomForTotals = several;
        else
            roomForTotals = (mode && mode->ViewData() && mode->ViewData()->FiltersAreActive()) || several ||
                            segment == 5;
        const int top = y();
        const int totals = myDisplayTotal ? myDisplayTotal->height() : 0;
        // In a window 600 high with the list at 100 and a totals label of 30, the list gets 466
        // with totals and 500 without. If the list starts below the window's end, the result is
        // negative and is raised to 0.
        const int height = roomForTotals ? windowHeight - top - totals - 4 : windowHeight - top;
        resize(width(), std::max(0, height));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.AdjustHeight"), 3, std::current_exception());
    }
}
