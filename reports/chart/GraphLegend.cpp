#include "reports/chart/GraphLegend.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/NameOrder.h"
#include "core/utils/UtilsText.h"
#include "model/money/Number.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/chart/Graph.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QPixmap>
#include <QSet>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;

// Rows sort by the leading numbers of their cells (but the name column by
// its text, and the time column by its hours and minutes). Equal numbers are
// not less, so the order is strict.
class LegendItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // The minutes of a time cell, "h:mm".
    static double minutes(const QString& time) {
        const qsizetype colon = time.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            return GraphLegend::LeadingNumber(time) * 60;
        return GraphLegend::LeadingNumber(time.left(colon)) * 60 + GraphLegend::LeadingNumber(time.mid(colon + 1));
    }
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column <= 0) {
            // Names in the order the session list beside the legend sorts
            // them, as a reader of the user's language reads them: "acme"
            // before "Zeta" whatever the letter case, "Äpfel" with the A's;
            // names equal but for the case, capitals first.
            const QString a = text(0);
            const QString b = other.text(0);
            if (const int c = CompareNamesAsRead(a, b))
                return c < 0;
            return a < b;
        }
        if (column == 2)  // hours and minutes: 1:05 comes after 0:50
            return minutes(text(2)) < minutes(other.text(2));
        return GraphLegend::LeadingNumber(text(column)) < GraphLegend::LeadingNumber(other.text(column));
    }
};

}  // namespace

GraphLegend::GraphLegend(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("Name"), QStringLiteral("%"), QStringLiteral("Total"), QString()});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setIconSize(QSize(10, 10));
    setSortingEnabled(false);
    header()->setSortIndicatorShown(false);
    QFont f = font();
    f.setPointSize(11);
    setFont(f);
    Event_Open();
    connect(this, &QTreeWidget::itemSelectionChanged, this, &GraphLegend::HighlightSlice);
    // No sort of its own (the rows come in the chart's order), but the
    // headings the report window shows do sort when clicked.
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &GraphLegend::SortByHeading);
    setEnabled(false);
}

void GraphLegend::SortByHeading(int column) {
    mSortOrder = column == mSortColumn && mSortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    mSortColumn = column;
    sortItems(column, mSortOrder);
}

bool GraphLegend::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void GraphLegend::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        _EditCopy_Action();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        _EditSelectAll_Action();
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void GraphLegend::Event_Open() {
    // Widths "*,55,55,0", then the time and index columns narrowed to 0.
    QHeaderView* h = header();
    h->setStretchLastSection(false);
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    h->setSectionResizeMode(1, QHeaderView::Interactive);
    h->setSectionResizeMode(2, QHeaderView::Interactive);
    h->setSectionResizeMode(3, QHeaderView::Fixed);
    h->setMinimumSectionSize(0);
    h->resizeSection(1, 55);
    h->resizeSection(2, 0);
    h->resizeSection(3, 0);
    headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
}

double GraphLegend::LeadingNumber(const QString& text) {
    const QLocale locale;
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString minus = locale.negativeSign();
    QString digits;
    qsizetype i = 0;
    if (text.startsWith(minus)) {
        digits += minus;
        i = minus.size();
    }
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit()) {
            digits += c;
        } else if (!seenPoint && QStringView(text).mid(i).startsWith(point)) {
            seenPoint = true;
            digits += point;
            i += point.size() - 1;
        } else if (!group.isEmpty() && QStringView(text).mid(i).startsWith(group) && !seenPoint) {
            i += group.size() - 1;  // grouping marks carry no value
        } else {
            break;
        }
    }
    if (digits.startsWith(point))
        digits.prepend(QLatin1Char('0'));
    bool ok = false;
    const double value = locale.toDouble(digits, &ok);
    return ok ? value : 0.0;
}

void GraphLegend::SetGraph(Graph* graph) {
    MyGraph = graph;
    Update();
}

void GraphLegend::Update() {
    const QSignalBlocker quiet(this);
    // A recompute rebuilds the rows whenever a session changes (a timer
    // running, an edit in another window, a sync): the rows the user
    // selected, and the order the user sorted them in, stay.
    QSet<QString> selected;
    if (MyGraph && MyGraph->ShowWhat == mRowsGrouping)
        for (const QTreeWidgetItem* row : selectedItems())
            selected.insert(row->data(0, kKeyRole).toString());
    if (MyGraph)
        mRowsGrouping = MyGraph->ShowWhat;
    setEnabled(false);
    clear();
    if (!MyGraph) {
        Debug::Msg(QStringLiteral("Nil graph in GraphLegend"));
        return;
    }
    try {
        const Graph& g = *MyGraph;
        if (g.Names.isEmpty())
            return;
        App* app = App::instance();
        if (!app || !app->TimeFormatter)
            throw NilObjectException(QStringLiteral("no time formatter"));
        for (qsizetype n = g.Names.size() - 1; n >= 0; --n) {
            if (n >= g.Colors.size() || n >= g.Values.size())
                throw OutOfBoundsException(QStringLiteral("slice %1 has no colour or value").arg(n));
            auto* row = new LegendItem(this);
            QPixmap swatch(10, 10);
            swatch.fill(g.Colors[n]);
            row->setIcon(0, QIcon(swatch));
            row->setText(0, g.Names[n]);
            // The slice's record, so that a selection kept through a
            // recompute stays on it even beside a namesake.
            row->setData(0, kKeyRole, g.SliceKey(n));
            // Slices that hold no time between them share nothing: each
            // reading 100% would claim the whole for every row.
            const double share = g.Total == 0 ? 0.0 : g.Values[n] / g.Total;
            row->setText(1, Graph::FormatShare(share));
            row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            row->setText(2, app->TimeFormatter->FormatTime(static_cast<qint64>(std::trunc(g.Values[n])), 4));
            row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            row->setText(3, QString::number(n));
        }
        if (mSortColumn >= 0)
            sortItems(mSortColumn, mSortOrder);
        if (!selected.isEmpty()) {
            // The chart's recompute left every slice unlit: light again the
            // slices of the rows selected before, here and (once it has
            // recomputed too) in the large window.
            Graph& chart = *MyGraph;
            for (int i = 0; i < topLevelItemCount(); ++i) {
                QTreeWidgetItem* row = topLevelItem(i);
                if (!selected.contains(row->data(0, kKeyRole).toString()))
                    continue;
                row->setSelected(true);
                const auto index = static_cast<qsizetype>(LeadingNumber(row->text(3)));
                if (index >= 0 && index < chart.Highlight.size())
                    chart.Highlight[index] = true;
            }
            chart.update();
        }
        // The design's 55 points hold "100.0%" only in the font they were
        // chosen for; the share column widens to what its rows need.
        const int shares = std::max(55, sizeHintForColumn(1));
        if (header()->sectionSize(1) < shares)
            header()->resizeSection(1, shares);
        setEnabled(true);
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("GraphLegend.Update"), 3, e);
        UserDialogs::instance().Beep();
    }
}

void GraphLegend::HighlightSlice() {
    if (!MyGraph)
        return;
    try {
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = topLevelItem(i);
            const int index = static_cast<int>(LeadingNumber(row->text(3)));
            MyGraph->SetHighLight(index, row->isSelected());
        }
        MyGraph->repaint();
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("GraphLegend.HighlightSlice"), 3, e);
    }
}

QString GraphLegend::GetSelectedAsText() {
    QString text;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = topLevelItem(i);
        if (!row->isSelected())
            continue;
        // The slice's name is the user's: a cell a spreadsheet reads back
        // as that text, never as a formula or as several cells.
        text += Utils::DelimitedTextCell(row->text(0), QLatin1Char('\t')) + QLatin1Char('\t') + row->text(1) + QLatin1Char('\t') + row->text(2) +
                QLatin1Char('\n');
    }
    return text;
}

bool GraphLegend::_EditCopy_Action() {
    // A failed copy must not cost the user anything: no quit, no lost
    // sessions; the clipboard keeps what it had.
    try {
        const QString text = GetSelectedAsText();
        QGuiApplication::clipboard()->setText(text);
    } catch (...) {
        const auto e = std::current_exception();
        if (isEndingException(e))
            throw;
        Debug::WarningFor(QStringLiteral("GraphLegend - GetSelectedasText"), 3, e);
        UserDialogs::instance().Beep();
    }
    return true;
}

void GraphLegend::_EditSelectAll_Action() {
    selectAll();
}
