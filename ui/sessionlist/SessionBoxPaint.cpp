// The session list's painting: the view hands each visible cell to the
// list's two cell events (background, then text), which clear the cell, tint
// alternate session rows, bring back a remembered selection and pass the
// cell to the row object that owns the line. Only the rows in view are
// painted; a paint reads rows and records and changes none of them (the
// remembered-selection mark alone is consumed, as it is meant to be).
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsText.h"
#include "model/employee/cEmployee.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIStyles.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace {

// Every row as high as the list says; each cell painted by the list.
class SessionCellDelegate : public QStyledItemDelegate {
public:
    explicit SessionCellDelegate(SessionBox_o* list) : QStyledItemDelegate(list), mList(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        mList->PaintCell(*painter, option.rect, index.row(), index.column());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(mList->RowHeight());
        return size;
    }
    // A cell's help tag is its tool tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString tag = mList->CellHelpTag(index.row(), index.column());
        if (tag.isEmpty())
            QToolTip::hideText();
        else
            // Notes and names as written, never as markup.
            QToolTip::showText(event->globalPos(), Utils::PlainToolTip(tag), view->viewport(), option.rect);
        return true;
    }

private:
    SessionBox_o* mList;
};

// What the edit highlight asks of its list.
class HighlightHost : public HighlightedList {
public:
    explicit HighlightHost(SessionBox_o* list) : mList(list) {}
    void InvalidateCellSafe(int row, int column) override {
        if (mList)
            mList->InvalidateCellSafe(row, column);
    }

private:
    QPointer<SessionBox_o> mList;
};

quint64 cellKey(int row, int column) {
    return (quint64(uint32_t(row)) << 16) | quint64(uint16_t(column));
}

}  // namespace

void SessionBox_o::initViewHalf() {
    QAbstractItemDelegate* old = itemDelegate();
    setItemDelegate(new SessionCellDelegate(this));
    delete old;
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    mHighlightHost = std::make_unique<HighlightHost>(this);
    Highlight = std::make_unique<Highlight_o>(mHighlightHost.get());
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { Event_Change(); });
    // The kept sums of all rows hold until a line changes; help tags of
    // cells whose lines moved or went mean nothing any more. One slot for
    // both, as a command over many sessions inserts and removes a line for
    // each.
    QAbstractItemModel* lines = Model();
    const auto changed = [this] {
        ++TotalsGeneration;
        totalsChanged();
    };
    const auto linesCameMovedOrWent = [this] {
        ++TotalsGeneration;
        mHelpTags.clear();
        totalsChanged();
    };
    connect(lines, &QAbstractItemModel::dataChanged, this, changed);
    connect(lines, &QAbstractItemModel::rowsInserted, this, linesCameMovedOrWent);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, linesCameMovedOrWent);
    connect(lines, &QAbstractItemModel::rowsMoved, this, linesCameMovedOrWent);
    connect(lines, &QAbstractItemModel::modelReset, this, linesCameMovedOrWent);
    connect(lines, &QAbstractItemModel::layoutChanged, this, linesCameMovedOrWent);
    // The keys act on the clicked line by its number: lines coming or going
    // above it (a sync, another window) would hand them another session.
    const auto hold = [this] { holdClickedLine(); };
    const auto follow = [this] { followClickedLine(); };
    connect(lines, &QAbstractItemModel::rowsAboutToBeInserted, this, hold);
    connect(lines, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold);
    connect(lines, &QAbstractItemModel::rowsAboutToBeMoved, this, hold);
    connect(lines, &QAbstractItemModel::modelAboutToBeReset, this, hold);
    connect(lines, &QAbstractItemModel::layoutAboutToBeChanged, this, hold);
    connect(lines, &QAbstractItemModel::rowsInserted, this, follow);
    connect(lines, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(lines, &QAbstractItemModel::rowsMoved, this, follow);
    connect(lines, &QAbstractItemModel::modelReset, this, follow);
    connect(lines, &QAbstractItemModel::layoutChanged, this, follow);
}

void SessionBox_o::holdClickedLine() {
    mClickedLineRow.reset();
    if (ClickedRow >= 0 && ClickedRow < ListCount())
        mClickedLineRow = RowTag(ClickedRow);
}

void SessionBox_o::followClickedLine() {
    if (ClickedRow < 0 || mHighlightHeld)
        return;
    const auto row = mClickedLineRow.lock();
    mClickedLineRow.reset();
    int line = -1;
    try {
        if (row && !row->Killed())
            line = int(row->GetRow());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        line = -1;
    }
    if (line < 0 || line >= ListCount() || RowTag(line) != row) {
        HideHighlight();
        ClickedRow = -1;
        return;
    }
    if (line == ClickedRow)
        return;
    ClickedRow = line;
    if (Highlight && Highlight->FocusRow != line) {
        const int was = Highlight->FocusRow;
        Highlight->FocusRow = line;
        InvalidateCellSafe(was, Highlight->FocusColumn);
        InvalidateCellSafe(line, Highlight->FocusColumn);
    }
}

bool SessionBox_o::isRetinaWindow() const {
    return window()->devicePixelRatioF() > 1;
}

// Drawn as it stands, a line break is drawn as nothing or as a box, and
// "first" and "second" of notes written on two lines run into one word; a
// tab jumps to a tab stop past the cell's end, and U+009C makes a cut keep
// only what comes before it. Every control character is a space here.
QString SessionBox_o::OnOneLine(const QString& text) {
    const auto isBreakOrControl = [](QChar ch) {
        return ch.category() == QChar::Other_Control || ch == QChar::LineSeparator ||
               ch == QChar::ParagraphSeparator;
    };
    if (std::none_of(text.begin(), text.end(), isBreakOrControl))
        return text;
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (!isBreakOrControl(ch)) {
            line += ch;
            continue;
        }
        line += QLatin1Char(' ');
        if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    return line;
}

void SessionBox_o::PaintCell(QPainter& painter, const QRect& rect, int row, int column) {
    painter.save();
    // The cell's own graphics: origin at its top-left corner, its window the
    // cell's width and height, nothing drawn outside it.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setViewport(rect);
    painter.setWindow(0, 0, rect.width(), rect.height());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    Event_CellBackgroundPaint(painter, row, column);
    if (row >= 0 && row < ListCount()) {
        const QString text = OnOneLine(Cell(row, column));
        const int offset = ColumnAlignmentOffset(column);
        const QFontMetrics before(painter.font());
        int x = 2 + offset;
        if (ColumnAlignment(column) == 3)
            x = rect.width() - before.horizontalAdvance(text) - 2 + offset;
        else if (ColumnAlignment(column) == 2)
            x = (rect.width() - before.horizontalAdvance(text)) / 2 + offset;
        const int y = (rect.height() + before.ascent() - before.descent()) / 2;
        if (!Event_CellTextPaint(painter, row, column, x, y) && !text.isEmpty()) {
            // The list's own drawing, in the font, colour and size the row
            // left on the graphics.
            const QFontMetrics metrics(painter.font());
            const QString shown = OwnTextShown(metrics, text, column, rect.width());
            const int width = metrics.horizontalAdvance(shown);
            int left = 2 + offset;
            if (ColumnAlignment(column) == 3)
                left = rect.width() - width - 2 + offset;
            else if (ColumnAlignment(column) == 2)
                left = (rect.width() - width) / 2 + offset;
            const int baseline = (rect.height() + metrics.ascent() - metrics.descent()) / 2;
            painter.drawText(left, baseline, shown);
        }
    }
    painter.restore();
}

int SessionBox_o::OwnTextRoom(int column, int cellWidth) const {
    const int alignment = ColumnAlignment(column);
    const int offset = ColumnAlignmentOffset(column);
    return alignment == 2 ? cellWidth - 4 : cellWidth - 4 + (alignment == 3 ? offset : -offset);
}

// A text longer than the room is cut with an ellipsis: clipped at the cell's
// edge, a sum of money loses its first digits and reads as a smaller one,
// and notes end mid-word and look whole.
QString SessionBox_o::OwnTextShown(const QFontMetrics& metrics, const QString& text, int column,
                                   int cellWidth) const {
    const int room = OwnTextRoom(column, cellWidth);
    // Cut exactly when the help tag's test finds it wider than the room.
    if (metrics.horizontalAdvance(text) <= room)
        return text;
    return CutToWidth(metrics, text, room);
}

namespace {

// Whether the UTF-16 unit at i is (half of) a digit of any script: the
// digits of Chakma or Adlam lie beyond the BMP, each a surrogate pair.
bool digitAt(const QString& text, qsizetype i) {
    if (i < 0 || i >= text.size())
        return false;
    const QChar ch = text.at(i);
    if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::isDigit(QChar::surrogateToUcs4(ch, text.at(i + 1)));
    if (ch.isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate())
        return QChar::isDigit(QChar::surrogateToUcs4(text.at(i - 1), ch));
    return ch.isDigit();
}

// The marks that stand between the digits of a number: the thousands and
// decimal marks of the locales (the Swiss apostrophe, the Arabic and Adlam
// ones, the narrow and thin spaces), the colon of a duration, and the
// user's own.
bool numberMark(QChar ch) {
    static const QString marks = QStringLiteral(",.:'\u2019 \u00a0\u202f\u2009\u066b\u066c\u2e41");
    if (marks.contains(ch))
        return true;
    const QLocale locale;
    return locale.groupSeparator() == ch || locale.decimalPoint() == ch;
}

// Whether the unit at i belongs to a number: a digit, or a mark between two
// digits.
bool inNumber(const QString& text, qsizetype i) {
    if (i < 0 || i >= text.size())
        return false;
    if (digitAt(text, i))
        return true;
    return i > 0 && digitAt(text, i - 1) && digitAt(text, i + 1) && numberMark(text.at(i));
}

}  // namespace

// Cut with an ellipsis, never inside a number: "$123,4…" of $123,450.00
// reads as another sum, "Mar 1…" of Mar 12 as another day, "12:3…" as
// another duration, so the whole number goes ("$…", "Mar …"); the cell's
// help tag holds the text whole.
QString SessionBox_o::CutToWidth(const QFontMetrics& metrics, const QString& text, int width) {
    const QString cut = metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
    const QChar ellipsis(0x2026);
    if (cut == text || !cut.endsWith(ellipsis))
        return cut;
    qsizetype kept = cut.size() - 1;
    if (!QStringView(text).startsWith(QStringView(cut).left(kept)))
        return cut;
    if (!(inNumber(text, kept) && inNumber(text, kept - 1)))
        return cut;
    while (kept > 0 && inNumber(text, kept - 1))
        --kept;
    return text.left(kept) + ellipsis;
}

void SessionBox_o::paintEvent(QPaintEvent* event) {
    Listbox::paintEvent(event);
    QPainter painter(viewport());
    // The slots below the last line get their background event too.
    const int firstEmpty = (ListCount() - ScrollPosition()) * RowHeight();
    const int height = viewport()->height();
    if (firstEmpty < height && RowHeight() > 0)
        paintEmptySlots(painter, event->rect(), firstEmpty);
    if (mKeyboardFocus && hasFocus()) {
        // Where the keys go, for a person on the keyboard: the list's edge
        // in the style's colour.
        painter.setPen(QPen(UIStyles::GetPrimaryColor(), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
    }
}

void SessionBox_o::paintEmptySlots(QPainter& painter, const QRect& exposed, int firstEmpty) {
    const int height = viewport()->height();
    int row = ListCount();
    for (int top = std::max(0, firstEmpty); top < height; top += RowHeight(), ++row)
        for (int column = 0; column < ColumnCount(); ++column) {
            if (isColumnHidden(column))
                continue;
            const QRect rect(header()->sectionViewportPosition(column), top, header()->sectionSize(column),
                             RowHeight());
            if (rect.isEmpty() || !exposed.intersects(rect))
                continue;
            painter.save();
            painter.setClipRect(rect, Qt::IntersectClip);
            painter.setViewport(rect);
            painter.setWindow(0, 0, rect.width(), rect.height());
            Event_CellBackgroundPaint(painter, row, column);
            painter.restore();
        }
}

bool SessionBox_o::Event_CellBackgroundPaint(QPainter& g, int row, int column) {
    try {
        if (!AllowCellPaint)
            return true;
        const int position = ScrollPosition();
        if (position != PreviousScrollPosition) {
            PreviousScrollPosition = position;
            DidScroll();
        }
        const QRect cell = g.window();
        g.fillRect(QRect(0, 0, cell.width(), cell.height()), palette().color(QPalette::Base));
        if (row >= ListCount())
            return false;
        const ::ColumnList& c = *ColumnList;
        if (column >= c.Project)
            CellPaintBackgroundGrid(g, row);
        if (!hSelected.isEmpty() && c.Selected < ColumnCount() && Cell(row, int(c.Selected)) == hSelected) {
            SetCell(row, int(c.Selected), QString());
            SetRowSelected(row, true);
        }
        const auto tag = RowTag(row);
        const bool selected = IsRowSelected(row);
        if (auto data = std::dynamic_pointer_cast<RowData>(tag)) {
            data->CellBackgroundPaint(g, row, column, selected, row == ResumeButtonRow,
                                      row == ResumeButtonMouseOverRow && MouseOverColumn == c.Resume,
                                      isRetinaWindow());
        } else if (auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(tag)) {
            subtotal->CellBackgroundPaint(g, row, column, selected, MouseOverRow, MouseOverColumn, isRetinaWindow());
        } else {
            Debug::Warning(QStringLiteral("SessionBox_o.CellBackgroundPaint unknown row type"), 3);
            return true;
        }
        g.setPen(QColor(0x67, 0x20, 0x67));
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(context(QStringLiteral("CellBackgroundPaint")), 3, std::current_exception());
        return false;
    }
}

bool SessionBox_o::Event_CellTextPaint(QPainter& g, int row, int column, int x, int y) {
    try {
        if (!AllowCellPaint)
            return true;
        const auto tag = RowTag(row);
        bool drawn = false;
        mCellTextCut = false;
        if (auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(tag))
            drawn = subtotal->CellTextPaint(Cell(row, column), g, column, MouseOverColumn, isRetinaWindow());
        else if (auto data = std::dynamic_pointer_cast<RowData>(tag))
            drawn = data->CellTextPaint(Cell(row, column), g, row, column, isRetinaWindow(), IsRowSelected(row), x, y);
        mCellDrawnByRow = drawn;
        ShowHelpTag(g, row, column);
        mCellDrawnByRow = false;
        mCellTextCut = false;
        return drawn;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(context(QStringLiteral("CellTextPaint")), 3, std::current_exception());
        return false;
    }
}

void SessionBox_o::CellPaintBackgroundGrid(QPainter& g, int row) {
    try {
        App* app = App::instance();
        if (!app || !app->Prefs || !app->Prefs->ColorAlternateRows.load())
            return;
        const auto tag = RowTag(row);
        if (!std::dynamic_pointer_cast<RowData>(tag) || std::dynamic_pointer_cast<RowDataEmpty>(tag))
            return;
        if (row >= 1) {
            const auto above = RowTag(row - 1);
            if (above && above->ShowingColoredBackground) {
                tag->ShowingColoredBackground = false;
                return;
            }
        }
        const QRect cell = g.window();
        g.fillRect(QRect(0, 0, cell.width(), cell.height()), UIStyles::ColorAlternateRows());
        tag->ShowingColoredBackground = true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.CellPaintBackgroundGrid"), 3, std::current_exception());
    }
}

int SessionBox_o::TextWidth(const QFont& font, const QString& text) {
    if (text.isEmpty())
        return 0;
    // Fonts compare without their resolution: only a font of a pixel size
    // measures the same on every screen.
    if (font.pixelSize() <= 0)
        return QFontMetrics(font).horizontalAdvance(text);
    // A few fonts take turns within one paint (session rows, subtotal rows
    // of each level): each keeps its own widths.
    struct Widths {
        QFont font;
        QHash<QString, int> of;
    };
    constexpr size_t kFonts = 6;
    constexpr qsizetype kTextsPerFont = 20000;
    thread_local std::vector<Widths> memo;
    auto it = std::find_if(memo.begin(), memo.end(), [&font](const Widths& w) { return w.font == font; });
    if (it == memo.end()) {
        if (memo.size() >= kFonts)
            memo.erase(memo.begin());
        memo.push_back(Widths{font, {}});
        it = memo.end() - 1;
    }
    if (const auto found = it->of.constFind(text); found != it->of.constEnd())
        return *found;
    if (it->of.size() >= kTextsPerFont)
        it->of.clear();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    it->of.insert(text, width);
    return width;
}

void SessionBox_o::ShowHelpTag(QPainter& g, int row, int column) {
    const quint64 key = cellKey(row, column);
    try {
        if (IsRowSelected(row)) {
            mHelpTags.remove(key);
            return;
        }
        const ::ColumnList& c = *ColumnList;
        if (column == c.Comment) {
            mHelpTags.remove(key);
            return;
        }
        const QString text = Cell(row, column);
        // The width decides only for the cells that may show their text as
        // a tag: not for the times, the durations nor an empty cell.
        const bool measured =
            !(text.isEmpty() || column == c.StartEndTime || column == c.Duration || column == c.Who);
        // Measured as the row shows it, each line break and tab a space.
        const int textWidth = measured ? TextWidth(g.font(), OnOneLine(text)) : 0;
        int width = textWidth;
        if (measured) {
            if (auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(RowTag(row)))
                width += int(subtotal->GetIndent(column));
            if (column == c.Project || column == c.Category)
                width += PictureFactory::GetPicture(QStringLiteral("tasks_dark_grey"), this, false, true).width();
        }
        if (column == c.Who) {
            const QVariant tag = CellTag(row, column);
            if (!tag.isValid())
                return;
            if (!tag.canConvert<std::shared_ptr<cEmployee>>())
                throw TypeMismatchException(QStringLiteral("the Who cell holds no team member"));
            const auto member = tag.value<std::shared_ptr<cEmployee>>();
            if (!member)
                throw NilObjectException(QStringLiteral("no team member"));
            mHelpTags.insert(key, member->GetName());
            return;
        }
        // A text the cell shows cut gets its tag even when it would fit the
        // cell's whole width: the cut is made inside the cell's margins and
        // beside its picture, so without the tag it shows whole nowhere.
        const bool cut = measured && (mCellDrawnByRow ? mCellTextCut : textWidth > OwnTextRoom(column, g.window().width()));
        if ((width < g.window().width() && !cut) || column == c.StartEndTime || column == c.Duration ||
            text.isEmpty())
            mHelpTags.remove(key);
        else
            mHelpTags.insert(key, text);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.ShowHelpTag"), 3, std::current_exception());
        mHelpTags.remove(key);
    }
}

QString SessionBox_o::CellHelpTag(int row, int column) const {
    return mHelpTags.value(cellKey(row, column));
}

void SessionBox_o::DidScroll() {
    try {
        ++DidScrollCount;
        HideHighlight();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.DidScroll"), 3, std::current_exception());
    }
}
