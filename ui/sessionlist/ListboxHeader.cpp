/*
 * Draws a column header for a separate QTreeView and turns pointer input on it into column clicks
 * and width changes of that view. Column edges are recomputed from the view's header and
 * horizontal scroll bar at each use, so hit-testing, dragging and painting work on the same
 * geometry. Entering the widget leads to HeaderShow, which arms a single-shot timer, and
 * HeaderHideNow either arms it again or clears HeaderVisible, the flag paintEvent tests. A press
 * is sorted into click or resize first, and the moves after it then either drag or just track the
 * pointer.
 */
#include "ui/sessionlist/ListboxHeader.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsLists.h"
#include "platform/RuntimeException.h"
#include "ui/controls/MainWindowParts.h"
#include "ui/controls/UIStyles.h"

#include <QCursor>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace {

// Works only inside a catch block, since it reads the current exception. rethrowIfEnding comes
// first, so an exception it rethrows leaves the handler without a warning being logged.
void warn(const char* context, int level) {
    rethrowIfEnding(std::current_exception());
    Debug::WarningFor(QString::fromLatin1(context), level, std::current_exception());
}

bool appQuittingOrReporting() {
    const App* app = App::instance();
    return App::Quitting() || (app && app->BuginProgress.load());
}

// A column collapsed this far can still be dragged open from its edge.
constexpr int kCollapsedWidth = 6;

}  // namespace

MainWindowParts::~MainWindowParts() = default;

ListboxHeader::ListboxHeader(QWidget* parent) : QWidget(parent) {
    // Qt otherwise sends move events only while a button is down, and neither the hovered column
    // nor the resize cursor would follow the pointer.
    setMouseTracking(true);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideCheckMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &ListboxHeader::HeaderHideNow);
}

// ---- the list's geometry ----

QTreeView* ListboxHeader::list() const {
    // The QPointer turns null when the view is destroyed, so this covers a deleted list as well as
    // one that was never set.
    if (!mListbox1)
        throw NilObjectException(QStringLiteral("ListboxHeader: no list"));
    return mListbox1;
}

int ListboxHeader::columnCount() const {
    return list()->header()->count();
}

int ListboxHeader::W(int i) const {
    return std::max(0, Utils::ColumnActualWidth(list(), i));
}

int ListboxHeader::S() const {
    return list()->horizontalScrollBar()->value();
}

// With widths 100 and 50 and a scroll position of 30, L(2) is 100 + 50 - 30 = 120, and L(0) is
// -30, left of the widget.
int ListboxHeader::L(int i) const {
    int left = 0;
    for (int c = 0; c < i; ++c)
        left += W(c);
    return left - S();
}

// ---- binding and placement ----

void ListboxHeader::SetListbox1(QTreeView* listBox) {
    mListbox1 = listBox;
    if (!listBox)
        return;
    // The way through global coordinates lets the list and the header have different parents.
    // Without a parent the list's own position is taken.
    const QPoint topLeft = parentWidget() ? parentWidget()->mapFromGlobal(listBox->mapToGlobal(QPoint(0, 0)))
                                          : listBox->pos();
    setGeometry(topLeft.x(), topLeft.y() - height(), listBox->width(), height());
}

void ListboxHeader::MoveHeader() {
    QTreeView* listBox = list();
    const QPoint listTop = parentWidget() ? parentWidget()->mapFromGlobal(listBox->mapToGlobal(QPoint(0, 0)))
                                          : listBox->pos();
    // The present left and width are the fallback: where no segment bar is found, only the
    // vertical place changes.
    int left = x();
    int w = width();
    const auto* mainWindow = dynamic_cast<const MainWindowParts*>(window());
    if (QWidget* chooser = mainWindow ? mainWindow->SegmentedChooser() : nullptr) {
        const QPoint chooserLeft =
            parentWidget() ? parentWidget()->mapFromGlobal(chooser->mapToGlobal(QPoint(0, 0))) : chooser->pos();
        left = chooserLeft.x();
        w = chooser->width();
    }
    setGeometry(left, listTop.y() - height(), w, height());
}

void ListboxHeader::SetDefaultHeadingHeight(int height) {
    if (height < 0)
        return;
    mDefaultHeadingHeight = height;
    if (HeaderVisible)
        resize(width(), height);
    update();
    if (mListbox1)
        mListbox1->viewport()->update();
}

int ListboxHeader::DefaultRowHeight() const {
    // An unset property reads as an invalid variant, so the answer is 0 until a height is stored.
    return list()->property("defaultRowHeight").toInt();
}

void ListboxHeader::SetDefaultRowHeight(int height) {
    if (height > 0)
        list()->setProperty("defaultRowHeight", height);
}

// ---- headings ----

void ListboxHeader::Add_Header(const QString& text) {
    mHeadingText << text;
    update();
}

void ListboxHeader::Add_Header(const QString& text, int index) {
    if (index < 0)
        throw OutOfBoundsException(QStringLiteral("heading %1").arg(index));
    while (mHeadingText.size() <= index)
        mHeadingText << QString();
    mHeadingText[index] = text;
    update();
}

QString ListboxHeader::Header(int index) const {
    if (index < 0)
        throw OutOfBoundsException(QStringLiteral("heading %1").arg(index));
    return mHeadingText.value(index);
}

void ListboxHeader::SetHeader(int index, const QString& text) {
    Add_Header(text, index);
}

// ---- sorting ----

int ListboxHeader::SortedColumn() const {
    return list()->header()->sortIndicatorSection();
}

int ListboxHeader::SortDirection() const {
    return m_sortDirections.value(SortedColumn(), 0);
}

// The direction is remembered per column. Sort column 2 ascending, then column 4, and a return to
// column 2 finds its 1 and sorts descending. sortByColumn also sets the view's sort indicator,
// from which SortedColumn answers.
void ListboxHeader::SetSortedColumn(int column) {
    if (!mHasFinishedOpenEvent)
        return;
    const int direction = m_sortDirections.value(column, 0) == 1 ? -1 : 1;
    m_sortDirections[column] = direction;
    list()->sortByColumn(column, direction == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    update();
}

void ListboxHeader::SetSortDirection(int direction) {
    if (!mHasFinishedOpenEvent)
        return;
    const int column = SortedColumn();
    m_sortDirections[column] = direction;
    // A direction of 0 is only recorded: the rows keep their order and the view keeps its
    // indicator.
    if (direction != 0)
        list()->sortByColumn(column, direction == 1 ? Qt::AscendingOrder : Qt::DescendingOrder);
    update();
}

// ---- hit-testing ----

void ListboxHeader::GetClicked(int x) {
    clickedColumn = -1;
    for (int i = 0; i < columnCount(); ++i) {
        // A column of no width has equal edges and would still match: with widths 0 and 50, x = 0
        // would pick the hidden column 0 instead of column 1.
        if (W(i) <= 0)
            continue;
        // At the boundary between two columns the left one wins.
        if (L(i) <= x && x <= R(i)) {
            clickedColumn = i;
            return;
        }
    }
}

// Both edges are excluded, so a pointer exactly on a boundary is over no column, whereas
// GetClicked gives that point to the left column.
int ListboxHeader::GetMouseOverColumn(int x) const {
    for (int i = 0; i < columnCount(); ++i)
        if (L(i) < x && x < R(i))
            return i;
    return -1;
}

void ListboxHeader::getResizeColumn(int x) {
    resizeColumn = -1;
    QTreeView* listBox = list();
    if (!Utils::ColumnsResizable(listBox))
        return;
    const int count = columnCount();
    int target = -1;
    // Two zones meet at each inner edge. With widths 100 and 50, column 0 answers from 76 to 84 by
    // its own right edge and from 84 to 92 by the left edge of column 1. The last column has no
    // right neighbour and keeps only the first kind, here 126 to 134.
    for (int j = 0; j < count && target < 0; ++j) {
        if (j >= 1 && L(j) - 16 <= x && x <= L(j) - 8)
            target = j - 1;
        else if (R(j) - 24 <= x && x <= R(j) - 16)
            target = j;
    }
    if (target >= 0) {
        // A column dragged closed lies at this edge: it opens again from here.
        for (int k = target + 1; k < count && W(k) <= kCollapsedWidth; ++k)
            if (Utils::ColumnUserResizable(listBox, k))
                target = k;
        if (!Utils::ColumnUserResizable(listBox, target))
            target = -1;
    }
    resizeColumn = target;
    setCursor(target >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
}

// ---- mouse ----

void ListboxHeader::mousePressEvent(QMouseEvent* event) {
    // Cleared before anything can return or throw, so a press that fails or is disabled can't
    // leave an earlier drag going.
    m_resizePress = false;
    if (ForceDisable) {
        event->accept();
        return;
    }
    try {
        const int x = int(event->position().x());
        mLastX = x;
        mLastY = int(event->position().y());
        GetClicked(x);
        getResizeColumn(x);
        // The resize zones lie inside the columns, so GetClicked finds a column there too.
        // Dropping it keeps the start of a drag from also emitting ClickColumn.
        if (resizeColumn >= 0)
            clickedColumn = -1;
        if (clickedColumn >= 0)
            Q_EMIT ClickColumn(clickedColumn);
        m_resizePress = resizeColumn >= 0;
    } catch (...) {
        warn("ListboxHeader.MouseDown", 3);
        m_resizePress = false;
    }
    // Only a resize press is claimed: its drag and release come here.
    event->setAccepted(m_resizePress);
}

void ListboxHeader::mouseMoveEvent(QMouseEvent* event) {
    const int x = int(event->position().x());
    const int y = int(event->position().y());
    // The button state is tested as well, so a move with the left button up is treated as hovering
    // even if no release arrived.
    if (m_resizePress && (event->buttons() & Qt::LeftButton))
        dragTo(x, y);
    else
        pointerMovedTo(x);
}

// Each step adds the distance since the previous move to the width shown now: width 100, last x 90
// and new x 95 give 105, written as "105.00". The indexing below needs the widths text to have an
// entry for resizeColumn.
void ListboxHeader::dragTo(int x, int y) {
    if (ForceDisable)
        return;
    MouseBeingDragged = true;
    if (resizeColumn >= 0) {
        QTreeView* listBox = list();
        const int current = W(resizeColumn);
        const int wanted = std::max(0, current + (x - mLastX));
        QStringList widths = Utils::ColumnWidthsText(listBox).split(QLatin1Char(','));
        widths[resizeColumn] = QString::number(double(wanted), 'f', 2);
        // A column already at 0 that is dragged further left stays at 0, and then neither the
        // widths are applied nor the signal sent.
        if (wanted != current) {
            Utils::ApplyColumnWidths(listBox, widths.join(QLatin1Char(',')));
            update();
            Q_EMIT ColumnWidthChanged();
        }
    }
    // Measured from here next time, even when the width was held at 0.
    mLastX = x;
    mLastY = y;
}

void ListboxHeader::pointerMovedTo(int x) {
    if (ForceDisable)
        return;
    try {
        getResizeColumn(x);
        const int hovered = GetMouseOverColumn(x);
        // Repainting waits for a change of column, not for each pointer move.
        if (hovered != MouseOverColumn) {
            MouseOverColumn = hovered;
            update();
        }
    } catch (...) {
        warn("ListboxHeader.MouseMove", 3);
    }
}

void ListboxHeader::mouseReleaseEvent(QMouseEvent*) {
    m_resizePress = false;
    if (!ForceDisable)
        MouseBeingDragged = false;
}

void ListboxHeader::enterEvent(QEnterEvent*) {
    if (ForceDisable)
        return;
    if (!MouseBeingDragged) {
        HeaderShow();
        update();
    }
}

void ListboxHeader::leaveEvent(QEvent*) {
    if (ForceDisable || appQuittingOrReporting())
        return;
    if (MouseBeingDragged)
        return;  // the drag goes on outside the header
    HeaderHide();
    update();
    unsetCursor();
}

// ---- showing and hiding ----

void ListboxHeader::scheduleHideCheck() {
    m_hideTimer.start();  // restarting replaces a pending check
}

void ListboxHeader::HeaderShow() {
    try {
        if (appQuittingOrReporting() || ForceDisable)
            return;
        QTreeView* listBox = list();
        if (!listBox->model() || listBox->model()->rowCount() == 0)
            return;
        // Hiding clears only HeaderVisible and leaves the widget shown, so it still receives the
        // enter event that brings the header back.
        setVisible(true);
        HeaderVisible = true;
        update();
        scheduleHideCheck();
    } catch (...) {
        warn("ListboxHeader.HeaderShow", 1);
    }
}

void ListboxHeader::HeaderHide() {
    try {
        scheduleHideCheck();
    } catch (...) {
        warn("ListboxHeader.HeaderHide", 2);
    }
}

// A pending check keeps running, but it can only arm itself again or clear the flag once more, not
// bring the header back.
void ListboxHeader::HeaderHideForced() {
    HeaderVisible = false;
    update();
}

// A header at left 10, top 100, 200 wide and 27 high counts x from 11 to 209 and y from 86 to 156
// as near. The sums are written out because QRect's right() and bottom() lie one short of left
// plus width and top plus height.
bool ListboxHeader::PointerIsNear(const QRect& header, const QPoint& pointer) {
    return header.left() < pointer.x() && pointer.x() < header.left() + header.width() &&
           header.top() - 15 < pointer.y() && pointer.y() < header.top() + header.height() + 30;
}

void ListboxHeader::HeaderHideNow() {
    try {
        // The timer is single-shot and isn't armed again here, so after a drag the next check
        // comes from HeaderShow or HeaderHide.
        if (MouseBeingDragged)
            return;
        const QWidget* win = window();
        const QRect inWindow(mapTo(win, QPoint(0, 0)), size());
        if (PointerIsNear(inWindow, win->mapFromGlobal(QCursor::pos()))) {
            scheduleHideCheck();
            return;
        }
        m_hideTimer.stop();
        HeaderVisible = false;
        update();
    } catch (...) {
        warn("ListboxHeader.HeaderHideNow", 2);
    }
}

// ---- opening and painting ----

void ListboxHeader::showEvent(QShowEvent* event) {
    // The flag is set after the signal returns, so sort calls made by a handler of Open are still
    // ignored. Later shows don't emit it again.
    if (!mHasFinishedOpenEvent) {
        Q_EMIT Open();
        mHasFinishedOpenEvent = true;
    }
    QWidget::showEvent(event);
}

void ListboxHeader::paintEvent(QPaintEvent*) {
    if (!mListbox1)
        return;
    QTreeView* listBox = mListbox1;
    QPainter painter(this);
    if (!HeaderVisible)
        return;  // the area stays clear
    painter.setFont(listBox->font());
    Q_EMIT DrawHeaderBackground(&painter);

    const QFontMetricsF listMetrics(listBox->font());
    // drawText takes the baseline, not the top. For height 27, ascent 12 and font height 16 this
    // is 12 + 5.5 - 1, cut to 16.
    const int baseline = int(listMetrics.ascent() + (height() - listMetrics.height()) / 2 - 1);
    const double scale = devicePixelRatioF();
    const QPixmap grabber = PictureFactory::GetPicture(QStringLiteral("vertical_grabber"), window(), false, false);
    const QPixmap sortPicture = PictureFactory::GetPicture(QStringLiteral("sorticon"), window(), false, true);
    // Pictures are measured in device pixels and painted in points: 32 pixels at a ratio of 2
    // become 16 points.
    auto pointSize = [scale](const QPixmap& p) { return QSizeF(p.width() / scale, p.height() / scale); };

    for (int i = 0; i < columnCount(); ++i) {
        const int left = L(i);
        const int w = W(i);
        if (w > 0 && i == MouseOverColumn && !sortPicture.isNull()) {
            QFont hint = UIStyles::GetTextFontSmallSize();
            hint.setPointSizeF(9);
            painter.setFont(hint);
            painter.setPen(UIStyles::GetTextColorMediumGrey());
            const double t = QFontMetricsF(hint).horizontalAdvance(QStringLiteral("SORT"));
            const int p = sortPicture.width();
            // At scale 1 with left 100, width 120, picture 16 and text 30, the text starts at 112
            // and the picture at 147. With width 80 the text would start at 92, left of the
            // column, so the picture is drawn alone at 108.
            const int textX = int(left + w / 2.0 - std::trunc(p + t) - 2);
            const QSizeF picSize = pointSize(sortPicture);
            const double picY = (height() - picSize.height()) / 2;
            double picX;
            if (left < textX) {
                painter.drawText(QPointF(textX, baseline), QStringLiteral("SORT"));
                picX = std::trunc(t + textX + 5);
            } else {
                picX = std::trunc(left + w / 2.0 - 2.0 * p / scale);
            }
            painter.drawPixmap(QRectF(QPointF(picX, picY), picSize), sortPicture, QRectF(sortPicture.rect()));
            painter.setFont(listBox->font());
        }
        if (Utils::ColumnUserResizable(listBox, i) && !grabber.isNull())
            painter.drawPixmap(QRectF(QPointF(left + w - 26, 0), pointSize(grabber)), grabber,
                               QRectF(grabber.rect()));
    }
    // The rule is two device pixels thick at any scale, which is 1 point at a ratio of 2.
    const double rule = 2 / scale;
    painter.fillRect(QRectF(0, height() - rule, width(), rule), UIStyles::GetFrameColor());
    hdr_scrollpositionX = S();
}
