/*
 * Shows the drop-down list of a ccCustomPopup, narrows it as the user types and hands the choice
 * back through the control. The list, the arrow areas and the close box forward their events to
 * the window's handlers, which work on the rows and on Caller's PopUpValues. Caller has to be set
 * before Show or ShowModalCustom; Prepare then resets the flags of one showing, because a hidden
 * window is used again. Hiding the window in whatever way leads to lbPopupList_LostFocus, which
 * ends the showing, and Notify lets one report through per showing. Host code runs inside Notify,
 * so Caller is tested again after it.
 */
#include "ui/controls/PopUpWindow.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsLists.h"
#include "core/utils/UtilsWindows.h"
#include "model/stores/LiveRecord.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/RuntimeException.h"
#include "ui/controls/PopupGeometry.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ccCustomPopup.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <algorithm>

namespace {

// A row of a record the store deleted or merged away while the list was up:
// it can no longer be ticked or chosen.
bool recordGone(const std::shared_ptr<PopupMenuItem>& item) {
    // A null item, as a divider row has, counts as not gone.
    return item && LiveRecord::HoldsGoneRecord(item->Tag);
}

// The QPointer turns null by itself when the window is deleted, so no destructor has to reset it.
QPointer<PopUpWindow>& theInstance() {
    static QPointer<PopUpWindow> instance;
    return instance;
}
// The constructor takes the address of such a flag, so a window made with another flag leaves this
// one alone.
bool g_isOpen = false;

// Rows, pictures, typed-text highlight and divider lines.
class RowDelegate : public QStyledItemDelegate {
public:
    explicit RowDelegate(PopUpWindow* window) : QStyledItemDelegate(window), m_window(window) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // Placement and scroll limits are worked out from the same row height, so a different
        // height here would put both out of step with the rows.
        return {200, PopUpWindow::kRowHeight};
    }

    void paint(QPainter* g, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        g->save();
        // An empty text is what marks a divider, here as in IsDivider: the row is a line across
        // its middle and shows no picture.
        if (text.isEmpty()) {
            g->setPen(UIStyles::IsDarkMode() ? UIStyles::GetFrameColor() : QColor(0xD3, 0xD5, 0xD5));
            g->drawLine(QPointF(r.left(), r.top() + r.height() / 2.0),
                        QPointF(r.right() + 1, r.top() + r.height() / 2.0));
            g->restore();
            return;
        }
        if (selected)
            g->fillRect(r, option.palette.highlight());
        g->setRenderHint(QPainter::Antialiasing, true);
        const QVariant tag = index.data(Utils::kCellTagRole);
        // The cell's tag is the item's icon or, in a list of tick boxes, the picture of the box. A
        // row without one gives a null pixmap.
        const QPixmap pic = tag.value<QPixmap>();
        if (!pic.isNull())
            g->drawPixmap(QRectF(r.left(), r.top() + (r.height() - 15) / 2.0, 15, 15), pic, pic.rect());
        QFont font = UIStyles::GetTextFontSmallSize();
        font.setPointSize(UIStyles::GetCustomPopUpFontSize());
        font.setBold(option.font.bold());
        g->setFont(font);
        const QFontMetrics fm(font);
        // Centres the text by its font metrics: in a row of 20 with ascent 12 and descent 4 the
        // baseline is 14 below the top, which leaves 2 free above and below.
        const int baseline = r.top() + (r.height() + fm.ascent() - fm.descent()) / 2;
        g->setPen(selected ? QColor(Qt::white) : UIStyles::GetTextColorDarkGrey());
        g->drawText(r.left() + 21, baseline, text);
        const QString typed = m_window->keyInputBuffer();
        const bool multiple = m_window->Caller && m_window->Caller->MultipleSelection;
        // The typed start is drawn a second time over the text in another colour. In a list of
        // tick boxes, rows without a picture are left out.
        if (!typed.isEmpty() && (!multiple || !pic.isNull())) {
            g->setPen(selected ? QColor(0xA9, 0xE2, 0xF3) : QColor(0x00, 0x00, 0xFF));
            g->drawText(r.left() + 21, baseline, text.left(typed.size()));
        }
        g->restore();
    }

private:
    PopUpWindow* m_window;
};

// The list: its events go to the window's handlers.
class PopupList : public QTreeWidget {
public:
    explicit PopupList(PopUpWindow* window) : QTreeWidget(window), m_window(window) {
        setMouseTracking(true);
    }

protected:
    bool event(QEvent* e) override {
        // Tab must reach the list, not move the focus.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                m_window->lbPopupList_KeyDown(PopUpWindow::KeyText(*k));
                return true;
            }
        }
        return QTreeWidget::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        // A key the handler turns down, such as Left or Right, gets the tree widget's own
        // treatment.
        if (!m_window->lbPopupList_KeyDown(PopUpWindow::KeyText(*e)))
            QTreeWidget::keyPressEvent(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QTreeWidget::focusOutEvent(e);
        m_window->lbPopupList_LostFocus();
    }
    void mousePressEvent(QMouseEvent* e) override {
        const QModelIndex index = indexAt(e->position().toPoint());
        if (!index.isValid())
            return;
        // The row has to be current before the handler runs, because lbPopupList_CellClick goes by
        // the highlighted row. The point is then passed relative to the cell's corner, as
        // InCheckBoxZone expects it. The base class is not called.
        setCurrentIndex(index);
        const QRect cell = visualRect(index);
        const QPoint p = e->position().toPoint() - cell.topLeft();
        m_window->lbPopupList_CellClick(index.row(), 0, p.x(), p.y());
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        const QModelIndex index = indexAt(e->position().toPoint());
        m_window->lbPopupList_MouseMove(index.isValid() ? index.row() : -1);
    }
    void wheelEvent(QWheelEvent* e) override {
        // Called before the scrolling, yet the arrows come out right: update() merely schedules a
        // repaint, which happens after the list has moved.
        m_window->lbPopupList_MouseWheel();
        QTreeWidget::wheelEvent(e);
    }

private:
    PopUpWindow* m_window;
};

// An arrow area above or below the list.
class ArrowCanvas : public QWidget {
public:
    ArrowCanvas(PopUpWindow* window, bool up) : QWidget(window), m_window(window), m_up(up) {
        setAttribute(Qt::WA_TranslucentBackground);
        // Taking the focus would take it from the list, and a list that loses the focus ends the
        // showing.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The upper arrow shows while rows are hidden above, the lower one while the list can
        // still move down.
        const bool show = m_up ? m_window->ScrollPosition() > 0
                               : m_window->ScrollPosition() < m_window->LastScrollPosition();
        if (!show)
            return;
        QPainter g(this);
        g.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        const double cx = width() / 2.0;
        if (m_up) {
            path.moveTo(cx, 6);
            path.lineTo(cx - 3, 12);
            path.lineTo(cx + 3, 12);
        } else {
            path.moveTo(cx, 8);
            path.lineTo(cx + 3, 2);
            path.lineTo(cx - 3, 2);
        }
        path.closeSubpath();
        g.fillPath(path, QColor(0x9A, 0x9A, 0x9A));
        g.strokePath(path, QPen(QColor(0x85, 0x85, 0x85), 2));
    }
    // Scrolling happens in ScrollList, run by the timer, for as long as this name stays set.
    void enterEvent(QEnterEvent*) override { m_window->mMouseOver = m_up ? "top" : "bottom"; }
    void leaveEvent(QEvent*) override { m_window->mMouseOver.clear(); }

private:
    PopUpWindow* m_window;
    bool m_up;
};

// The close box in the top left corner.
class CloseBox : public QWidget {
public:
    explicit CloseBox(PopUpWindow* window) : QWidget(window), m_window(window) {
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 16, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        PopUpWindow::cClose_Paint(g, size());
    }
    // Close deletes the window later, so this child still exists when the event is accepted.
    void mousePressEvent(QMouseEvent* e) override { e->setAccepted(m_window->cClose_MouseDown()); }

private:
    PopUpWindow* m_window;
};

}  // namespace

// ---- instance and flags ----

PopUpWindow* PopUpWindow::instance() {
    QPointer<PopUpWindow>& p = theInstance();
    // A closed window exists until its deferred deletion and the pointer still finds it; without
    // the second test an opener would get a window about to go.
    if (!p || p->m_closed)
        p = new PopUpWindow();
    return p;
}

bool PopUpWindow::isOpen() {
    return g_isOpen;
}

void PopUpWindow::setIsOpen(bool open) {
    g_isOpen = open;
}

PopUpWindow::PopUpWindow()
    : PopUpWindow(Qt::Tool | Qt::FramelessWindowHint, &g_isOpen, QStringLiteral("PopUpWindow")) {}

// The flag is written again in Close, so it has to outlive the window. It turns true on
// construction, before anything is shown.
PopUpWindow::PopUpWindow(Qt::WindowFlags frame, bool* classIsOpen, const QString& className)
    : QWidget(nullptr, frame), m_classIsOpen(classIsOpen), m_className(className) {
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    resize(224, 302);
    setMinimumSize(64, 64);
    auto* list = new PopupList(this);
    lbPopupList = list;
    list->setColumnCount(1);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the scroll bar count rows instead of pixels; ScrollPosition and LastScrollPosition
    // rely on that.
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformRowHeights(true);
    list->setItemDelegate(new RowDelegate(this));
    list->setAttribute(Qt::WA_MacShowFocusRect, false);
    lblNoMatches = new QLabel(QStringLiteral("No Matches Found"), list->viewport());
    lblNoMatches->setGeometry(20, 24, 127, 20);
    lblNoMatches->hide();
    topScrollCanvas = new ArrowCanvas(this, true);
    bottomScrollCanvas = new ArrowCanvas(this, false);
    cClose = new CloseBox(this);
    cClose->hide();
    ApplyColours();
    *m_classIsOpen = true;
}

PopUpWindow::~PopUpWindow() = default;

void PopUpWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The margins of 20 above and below leave room for the arrow areas of 15. A window of 224 by
    // 302 gives a list of 204 by 262; the lower bound of 0 covers windows smaller than the
    // margins.
    lbPopupList->setGeometry(10, 20, std::max(0, w - 20), std::max(0, h - 40));
    topScrollCanvas->setGeometry(20, 0, std::max(0, w - 40), 15);
    bottomScrollCanvas->setGeometry(0, h - 15, w, 15);
}

// Gives special keys the control codes that lbPopupList_KeyDown switches on, whatever text the
// event carries; arrow keys carry none. Other keys give their own text.
QString PopUpWindow::KeyText(const QKeyEvent& e) {
    switch (e.key()) {
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    default: return e.text();
    }
}

// Judges the first character, joining a surrogate pair to one code point; half a pair is refused.
// "é" (233) passes, while the codes below 32 that KeyText makes and Delete (127) do not.
bool PopUpWindow::IsTypedText(const QString& key) {
    if (key.isEmpty())
        return false;
    const QChar first = key.at(0);
    char32_t code = first.unicode();
    if (first.isHighSurrogate()) {
        if (key.size() < 2 || !key.at(1).isLowSurrogate())
            return false;
        code = QChar::surrogateToUcs4(first, key.at(1));
    } else if (first.isLowSurrogate()) {
        return false;
    }
    return code >= 32 && QChar::category(code) != QChar::Other_Control;
}

// An empty text leaves the rows as they are, so whoever opens the list without typed text has to
// fill it separately.
void PopUpWindow::setKeyInputBuffer(const QString& text) {
    mkeyInputBuffer = text;
    // The text the list opens with is what was typed into the closed field:
    // one letter, or the few an input method hands over at once.
    if (!text.isEmpty())
        SelectClosestMatch();
}

// ---- showing and ending ----

void PopUpWindow::Prepare(const QString& text, bool caretToStart) {
    // ShowModalCustom catches and logs this; from Show it reaches the caller.
    if (!Caller)
        throw NilObjectException(QStringLiteral("no control opened the list"));
    Caller->tfEntryField->setText(text);
    if (caretToStart) {
        Caller->tfEntryField->setCursorPosition(0);
        Caller->tfEntryField->deselect();
        Caller->tfEntryField->update();
    }
    // Left over from the last showing, these two flags would make lbPopupList_LostFocus and Notify
    // return at once, and this showing would neither clean up nor report.
    m_focusLostThisShowing = false;
    m_notifiedThisShowing = false;
    // The window is shared and a hidden one is shown again for the next
    // control: what was clicked in an earlier showing is no change of this
    // one, whose host hears only of what its user does.
    Dirty = false;
    setKeyInputBuffer(text);
    // Deactivate stops the timer and Close discards it, so it is made when missing and started
    // again for each showing.
    if (!mScrollTimer) {
        mScrollTimer = new QTimer(this);
        mScrollTimer->setInterval(kScrollPeriodMs);
        connect(mScrollTimer, &QTimer::timeout, this, [this] { ScrollList(QCursor::pos()); });
    }
    mScrollTimer->setSingleShot(false);
    mScrollTimer->start();
    RedrawArrows();
    // The system's colours may have changed since the last showing.
    ApplyColours();
}

void PopUpWindow::Present(bool wait) {
    show();
    raise();
    activateWindow();
    lbPopupList->setFocus();
    // Showing and activating may already have hidden the window again. The quit from hideEvent
    // would then have come before the loop existed, and the loop would wait for a hide that has
    // passed.
    if (!wait || !isVisible())
        return;
    QEventLoop loop;
    m_loop = &loop;
    loop.exec();
    m_loop = nullptr;
}

void PopUpWindow::ShowModalCustom(const QString& text) {
    try {
        Prepare(text, true);
        Present(true);
    } catch (const std::exception& e) {
        // The loop lived on the stack of Present; after an exception the pointer would dangle, and
        // the next hide would use it.
        m_loop = nullptr;
        Debug::Warning(m_className + QStringLiteral(".ShowModalCustom"), 3, e);
    }
}

// Returns at once, without waiting for a choice, and lets exceptions pass.
void PopUpWindow::Show(const QString& text) {
    Prepare(text, false);
    AppearanceChange();
    Present(false);
}

void PopUpWindow::AppearanceChange() {
    HasBackColor = !UIStyles::IsDarkMode();
    ApplyColours();
}

void PopUpWindow::ApplyColours() {
    // Qt's palette need not follow the desktop's dark setting, so the dark
    // colours are set here: the list's text is light then.
    const bool dark = UIStyles::IsDarkMode();
    const QColor system = dark ? UIStyles::FillColorTrue() : QApplication::palette().color(QPalette::Window);
    QPalette p = palette();
    // HasBackColor forces a white window; otherwise it takes the fill colour in dark mode and the
    // desktop's window colour in light mode.
    p.setColor(QPalette::Window, HasBackColor ? QColor(Qt::white) : system);
    setPalette(p);
    QPalette lp = lbPopupList->palette();
    lp.setColor(QPalette::Base, dark ? system : QColor(Qt::white));
    lbPopupList->setPalette(lp);
    QPalette np = lblNoMatches->palette();
    np.setColor(QPalette::WindowText, dark ? UIStyles::GetTextColorDarkGrey() : QColor(Qt::black));
    lblNoMatches->setPalette(np);
    update();
    lbPopupList->viewport()->update();
}

void PopUpWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden list has lost the keyboard, whatever the platform reports.
    lbPopupList_LostFocus();
    // A click on a row hides the window without Close, so the modal wait has to end here as well.
    if (m_loop)
        m_loop->quit();
}

void PopUpWindow::Close() {
    if (m_closed)
        return;
    // The timer goes first, so that no tick scrolls a list that is being closed.
    if (mScrollTimer) {
        mScrollTimer->stop();
        mScrollTimer->deleteLater();
        mScrollTimer = nullptr;
    }
    *m_classIsOpen = false;
    if (Caller)
        Caller->PopupOpen = false;
    // The handlers that close the window go on using it; it goes later.
    m_closed = true;
    // Hiding runs hideEvent and through it possibly the host's notification. As m_closed is
    // already set, a second Close from there returns at once and instance() gives out a new
    // window.
    hide();
    if (m_loop)
        m_loop->quit();
    deleteLater();
}

void PopUpWindow::Deactivate() {
    // This runs inside a Qt event handler, through which exceptions must not pass, so they are
    // caught and logged. The scroll timer stays stopped until the next Prepare.
    try {
        if (mScrollTimer)
            mScrollTimer->stop();
        if (Caller && *m_classIsOpen && isVisible())
            LoseFocus();
    } catch (const std::exception& e) {
        Debug::Warning(m_className + QStringLiteral(".Deactivate"), 3, e);
    }
}

bool PopUpWindow::cClose_MouseDown() {
    Close();
    return true;
}

void PopUpWindow::cClose_Paint(QPainter& g, const QSize& size) {
    g.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    // A crisp one-pixel frame, whatever the scale.
    g.setRenderHint(QPainter::Antialiasing, false);
    g.setPen(QPen(QColor(0xAA, 0xAA, 0xAA), 0));
    // An outline covers one pixel more than its rectangle on the right and below, so a box 16 wide
    // is drawn 15 wide and its right edge falls on column 15.
    g.drawRect(QRect(0, 0, size.width() - 1, size.height() - 1));
    g.setRenderHint(QPainter::Antialiasing, true);
    // Points: the painter scales them to the screen's pixels.
    QFont font = g.font();
    font.setPixelSize(14);
    font.setBold(false);
    g.setFont(font);
    g.setPen(QColor(0x55, 0x55, 0x55));
    g.drawText(QPointF(3, 14), QStringLiteral("X"));
}

void PopUpWindow::LoseFocus() {
    if (Caller)
        Utils::ClearFocusFixed(Caller->window());
    // Clearing the focus may already have ended the showing; then nothing is left to do.
    if (isVisible())
        lbPopupList_LostFocus();
}

bool PopUpWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate && isVisible())
        Deactivate();
    return QWidget::event(e);
}

void PopUpWindow::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Setting the interval of a running timer starts it afresh, so the next scroll step comes a
    // full period after the pointer crosses the window's edge.
    if (mScrollTimer)
        mScrollTimer->setInterval(kScrollPeriodMs);
}

void PopUpWindow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (mScrollTimer)
        mScrollTimer->setInterval(kScrollPeriodMs);
}

void PopUpWindow::Notify() {
    // Every way a list ends reports at most once, however many of the
    // closing paths (key, focus loss, deactivation) run after each other.
    if (m_notifiedThisShowing || !Caller)
        return;
    // Set before the call, because the host may close or hide the list from inside
    // ChangeNotification and so come back here.
    m_notifiedThisShowing = true;
    Caller->ChangeNotification();
}

void PopUpWindow::lbPopupList_LostFocus() {
    // Focus loss, hiding and deactivation all arrive here, often one after another for the same
    // ending; the first does the work and the flag turns the others away.
    if (!Caller || m_focusLostThisShowing)
        return;
    m_focusLostThisShowing = true;
    ccCustomPopup* c = Caller;
    // Typing has ended: the face shows the value again, and what the host
    // sets when it hears of the choice shows too.
    c->TextFieldIsEditing = false;
    c->PopupOpen = false;
    c->Update();
    c->ToggleSimulatedCursor(false);
    mkeyInputBuffer.clear();
    lblNoMatches->hide();
    // This comes back here through hideEvent and is stopped by the flag set above.
    hide();
    c->cPopUp->update();
    // A list of tick boxes reports its changes when it ends. A single choice is reported by the
    // click or the Return key that made it, after the index is set.
    if (c->MultipleSelection && Dirty)
        Notify();
    if (!Caller)
        return;
    Debug::Msg(QStringLiteral("FALSE   ") + Caller->CueText());
    QPointer<ccCustomPopup> target = Caller;
    // Deselecting waits until the event loop runs again. The control may be deleted before that,
    // hence the guarded pointer.
    QTimer::singleShot(0, target, [target] {
        if (target)
            target->Deselect();
    });
}

// ---- rows ----

void PopUpWindow::ClearRows() {
    // Rows and m_rowItems run in parallel, entry r belonging to row r, so both have to change
    // together, here as in AddItemRow and DropTrailingEmptyRow.
    lbPopupList->clear();
    m_rowItems.clear();
}

// Adds one or two rows: with a divider after the second of three items, the items stand in rows 0,
// 1 and 3. Row numbers are therefore no indexes into PopUpValues; GetPopupIndexOf converts them.
void PopUpWindow::AddItemRow(const std::shared_ptr<PopupMenuItem>& item) {
    auto* row = new QTreeWidgetItem(lbPopupList);
    row->setText(0, item->DisplayText);
    const bool multiple = Caller && Caller->MultipleSelection;
    // In a list of tick boxes a record shows its box in place of its icon, while a command row
    // keeps the icon.
    const QPixmap pic = multiple && !item->IsCommandObject() ? ccCustomPopup::CreateCheckBox(item->Selected)
                                                             : item->Icon;
    if (!pic.isNull())
        row->setData(0, Utils::kCellTagRole, pic);
    row->setData(0, Utils::kRowTagRole, item->Tag);
    m_rowItems.push_back(item);
    if (item->DividerFollows) {
        new QTreeWidgetItem(lbPopupList);
        // An empty entry holds the divider's place, so that later rows still match their items.
        m_rowItems.emplace_back();
    }
}

void PopUpWindow::DropTrailingEmptyRow() {
    const int n = RowCount();
    // Filtering may leave an item with a divider as the last match. The divider would then
    // separate nothing, and the Up key could wrap onto it.
    if (n >= 2 && RowText(n - 1).isEmpty()) {
        delete lbPopupList->takeTopLevelItem(n - 1);
        m_rowItems.pop_back();
    }
}

int PopUpWindow::RowCount() const {
    return lbPopupList->topLevelItemCount();
}

QString PopUpWindow::RowText(int row) const {
    const QTreeWidgetItem* item = lbPopupList->topLevelItem(row);
    return item ? item->text(0) : QString();
}

bool PopUpWindow::IsDivider(int row) const {
    // The range is tested first because RowText is also empty for a row that does not exist; the
    // arrow keys pass -1 and RowCount() here.
    return row >= 0 && row < RowCount() && RowText(row).isEmpty();
}

std::shared_ptr<PopupMenuItem> PopUpWindow::RowItem(int row) const {
    if (row < 0 || row >= int(m_rowItems.size()))
        return nullptr;
    // Null for a divider, and also for an item that nothing holds any more, since the list keeps
    // weak references.
    return m_rowItems[size_t(row)].lock();
}

std::shared_ptr<PopupMenuItem> PopUpWindow::HeldRowItem(int row) const {
    auto item = RowItem(row);
    if (!Caller || RowText(row).isEmpty())
        return nullptr;
    // RowItem alone is not enough: something else may keep an item alive after the control has
    // dropped it.
    if (item && Caller->PopUpValues.contains(item))
        return item;
    // The host built its rows again while the list was up: the row goes on
    // standing for its record, now in the record's new row.
    const QVariant tag = lbPopupList->topLevelItem(row)->data(0, Utils::kRowTagRole);
    for (const auto& now : Caller->PopUpValues) {
        if (now->StandsForSameAs(tag, RowText(row))) {
            // Binds the row to the new item for good, so that later RowItem calls find it too.
            // Code that has called this first may then use RowItem.
            m_rowItems[size_t(row)] = now;
            return now;
        }
    }
    return nullptr;
}

int PopUpWindow::ListIndex() const {
    QTreeWidgetItem* current = lbPopupList->currentItem();
    // Qt can keep a current item after the selection is cleared, so a row counts as highlighted
    // when it is both.
    if (!current || !current->isSelected())
        return -1;
    return lbPopupList->indexOfTopLevelItem(current);
}

void PopUpWindow::setListIndex(int row) {
    // Any row outside the list clears the highlight, which is how SelectClosestMatch asks for
    // none, with -1.
    if (row < 0 || row >= RowCount()) {
        lbPopupList->setCurrentItem(nullptr);
        lbPopupList->clearSelection();
        return;
    }
    lbPopupList->setCurrentItem(lbPopupList->topLevelItem(row));
}

int PopUpWindow::ScrollPosition() const {
    return lbPopupList->verticalScrollBar()->value();
}

void PopUpWindow::setScrollPosition(int row) {
    lbPopupList->verticalScrollBar()->setValue(std::max(0, row));
}

int PopUpWindow::LastScrollPosition() const {
    // The top row when the list is scrolled to its end, cut to a whole number: 30 rows with room
    // for 12.5 give 17. A list that fits gives 0 or less, for example 5 - 12.5 = -7, so the lower
    // arrow stays hidden.
    return int(RowCount() - double(lbPopupList->height()) / kRowHeight);
}

qint64 PopUpWindow::GetPopupIndex(const QString& text) const {
    const int row = ListIndex();
    if (row < 0 || !Caller)
        return -1;
    // An empty text asks for the highlighted row's own item. Any other text finds the first value
    // of that name, ignoring case, but still needs a highlighted row.
    if (text.isEmpty()) {
        // The row stands for its own item, not for the first of its text.
        const auto item = HeldRowItem(row);
        return item ? Caller->PopUpValues.indexOf(item) : -1;
    }
    const auto& values = Caller->PopUpValues;
    for (qsizetype i = 0; i < values.size(); ++i)
        if (values[i]->DisplayText.compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int PopUpWindow::CalcNewPopupHeightandPosition() {
    const auto screenOf = [this]() -> PopupGeometry::ScreenArea {
        QScreen* s = Utils::GetMyScreenEx(lbPopupList);
        if (!s)
            s = QGuiApplication::primaryScreen();
        return {s->geometry(), s->availableGeometry(), s == QGuiApplication::primaryScreen()};
    };
    const auto placement = PopupGeometry::FilteredPlacement(RowCount(), Caller->MaxRows, kRowHeight,
                                                            Caller->Direction, Caller->OffsetTop,
                                                            Caller->Place(), screenOf());
    // The move is made here, but the height is just returned for SelectClosestMatch to apply.
    // Caller must not be null.
    move(x(), placement.top);
    return placement.height;
}

void PopUpWindow::SelectClosestMatch() {
    ClearRows();
    if (Caller) {
        // Both sides composed: a name sent by another computer or a phone
        // may hold "u" and a combining mark where the keyboard types "ü".
        const QString typed = mkeyInputBuffer.normalized(QString::NormalizationForm_C).toLower();
        // Nothing but blanks counts as no filter and lists every value. Otherwise a value stays
        // when its name starts with the typed text in any case: "pro" keeps "Project".
        const bool all = mkeyInputBuffer.trimmed().isEmpty();
        for (const auto& item : Caller->PopUpValues)
            if (all ||
                item->DisplayText.normalized(QString::NormalizationForm_C).left(typed.size()).toLower() == typed)
                AddItemRow(item);
        DropTrailingEmptyRow();
        resize(width(), CalcNewPopupHeightandPosition());
    }
    // Dividers count as rows, so this goes by the rows built above, after the trailing divider has
    // gone.
    lblNoMatches->setVisible(RowCount() == 0);
    // The row of exactly the text typed, when one has it: its case twin
    // (another record) may be listed first.
    int highlight = RowCount() > 0 ? 0 : -1;
    const QString typedWhole = mkeyInputBuffer.normalized(QString::NormalizationForm_C);
    for (int r = 0; r < RowCount() && !mkeyInputBuffer.isEmpty(); ++r) {
        if (const auto item = RowItem(r);
            item && item->DisplayText.normalized(QString::NormalizationForm_C) == typedWhole) {
            highlight = r;
            break;
        }
    }
    setListIndex(highlight);
    lbPopupList->viewport()->update();
}

// ---- keys ----

bool PopUpWindow::lbPopupList_KeyDown(const QString& key) {
    if (!Caller)
        return false;
    // Compared with the codes from KeyText. An empty key gives 0, reaches the default branch and
    // types nothing.
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    QLineEdit* field = Caller->tfEntryField;
    const bool multiple = Caller->MultipleSelection;
    const int n = RowCount();
    switch (code) {
    case 28:
    case 29:
        return false;
    case 9:
        // Tab chooses nothing, but in a list of tick boxes the hide inside Close still reports
        // ticks that were changed.
        Close();
        mkeyInputBuffer.clear();
        return true;
    case 27:
        field->clear();
        mkeyInputBuffer.clear();
        Close();
        if (multiple)
            Notify();
        return true;
    case 30: {
        if (n == 0)
            return true;
        // A divider is stepped over: with one in row 2, Up goes from 3 to 1. From row 0 the result
        // is -1, which wraps to the last row.
        int row = ListIndex() - 1;
        if (IsDivider(row))
            --row;
        setListIndex(row < 0 ? n - 1 : row);
        RedrawArrows();
        return true;
    }
    case 31: {
        if (n <= 1)
            return true;
        int row = ListIndex() + 1;
        if (IsDivider(row))
            ++row;
        if (row >= n) {
            // Past the end the highlight wraps to the first row, and the list is scrolled to its
            // top to match.
            row = 0;
            setScrollPosition(0);
        }
        setListIndex(row);
        RedrawArrows();
        return true;
    }
    case 13: {
        if (n == 0 || IsDivider(ListIndex()))
            return true;
        if (ListIndex() < 0 && n >= 2)
            return true;
        // When typing has left a single match, Return takes it even without a highlight.
        if (n == 1)
            setListIndex(0);
        const int row = ListIndex();
        // A row whose item left the control meanwhile chooses nothing.
        if (GetPopupIndex(QString()) < 0)
            return true;
        // The lookup above has bound the row to its record's present item, so RowItem can be used
        // from here on. Return without typed text in a list of tick boxes skips this test, as it
        // ticks nothing.
        if ((!multiple || !mkeyInputBuffer.isEmpty()) && recordGone(RowItem(row))) {
            UserDialogs::instance().Beep();
            return true;
        }
        field->clear();
        if (!multiple) {
            field->setText(RowText(row));
            Close();
        } else if (mkeyInputBuffer.isEmpty()) {
            // With nothing typed, Return confirms the ticks as they stand: it closes and reports
            // without touching the highlighted row.
            Close();
            Notify();
            return true;
        } else {
            Dirty = true;
            const auto item = RowItem(row);
            // Forced, so that typing the name of a ticked record leaves it ticked instead of
            // clearing it. The item was fetched before the call and stays held for the test below.
            ToggleCheckBoxes(row, true);
            if (!item->IsCommandObject())
                Close();
        }
        mkeyInputBuffer.clear();
        if (!Caller)
            return true;
        field->deselect();
        field->setCursorPosition(int(field->text().size()));
        // The rows can still be read after Close, as deletion is deferred. For a single choice the
        // index is set before Notify, so the host finds the new value when it hears of it.
        Caller->CurrentValueIndex = GetPopupIndexOf(row);
        if (!multiple)
            Notify();
        return true;
    }
    case 8:
        // The last character whole: one beyond the basic plane is two units.
        mkeyInputBuffer.chop(mkeyInputBuffer.size() >= 2 && mkeyInputBuffer.back().isLowSurrogate() &&
                                     mkeyInputBuffer.at(mkeyInputBuffer.size() - 2).isHighSurrogate()
                                 ? 2
                                 : 1);
        // On an empty buffer chop does nothing, and the whole list is built again.
        SelectClosestMatch();
        break;
    case 32:
        if (multiple && mkeyInputBuffer.isEmpty()) {
            // In a list of tick boxes Space ticks the highlighted row as a
            // click on its box does (a command row runs as a click on it),
            // and the highlight stays. A space typed after letters belongs
            // to the name being typed ("proj 12"), as in any other list.
            const int row = ListIndex();
            if (row < 0 || row >= n)
                return true;
            const auto item = RowItem(row);
            const bool command = item && item->IsCommandObject() && !item->IsSelectAll() && !item->IsSelectNone();
            // The point stands in for a real click: 10 lies within the 0 to 22 of InCheckBoxZone,
            // so the list stays open, while a command row gets a point further right.
            lbPopupList_CellClick(row, 0, command ? 2 * kRowHeight : 10, kRowHeight / 2);
            return true;
        }
        [[fallthrough]];
    default:
        // Names are typed in every script: "Élodie", "Müller", "東京".
        if (IsTypedText(key)) {
            mkeyInputBuffer += key;
            field->setText(mkeyInputBuffer);
            SelectClosestMatch();
        }
        break;
    }
    // Typing, Backspace and keys without effect end up here, and the field again shows exactly
    // what the buffer holds.
    field->setText(mkeyInputBuffer);
    field->deselect();
    field->setCursorPosition(0);
    lbPopupList->viewport()->update();
    return true;
}

qint64 PopUpWindow::GetPopupIndexOf(int row) const {
    const auto item = HeldRowItem(row);
    return item ? Caller->PopUpValues.indexOf(item) : -1;
}

// ---- clicks and check boxes ----

bool PopUpWindow::lbPopupList_CellClick(int row, int, int x, int y) {
    // These tests go by the highlighted row, while the text and the box are those of row. A caller
    // has to highlight row first, as a mouse press and the Space key do.
    if (!Caller || ListIndex() < 0 || IsDivider(ListIndex()))
        return true;
    // A row whose item left the control meanwhile changes nothing.
    if (!HeldRowItem(ListIndex()))
        return true;
    Dirty = true;
    const bool inBox = InCheckBoxZone(x, y, kRowHeight);
    if (Caller->MultipleSelection) {
        ToggleCheckBoxes(row, false);
        // A click in the box keeps the list open for more ticks; a click beside it also ends the
        // showing, and losing the focus then reports the change.
        if (inBox)
            return true;
        LoseFocus();
        return false;
    }
    if (recordGone(RowItem(ListIndex()))) {
        UserDialogs::instance().Beep();
        return true;
    }
    QLineEdit* field = Caller->tfEntryField;
    field->setText(RowText(row));
    field->setCursorPosition(int(field->text().size()));
    field->deselect();
    const qint64 index = GetPopupIndex(QString());
    if (index >= 0)
        Caller->CurrentValueIndex = index;
    // Hidden, not closed: the window stays for the next showing. Hiding ends a modal wait but does
    // not report a single choice, so Notify follows.
    hide();
    mkeyInputBuffer.clear();
    Notify();
    if (!Caller)
        return true;
    Caller->tfEntryField->setFocus();
    Caller->tfEntryField->deselect();
    if (inBox)
        return true;
    Utils::ClearFocusFixed(Caller->window());
    return false;
}

bool PopUpWindow::InCheckBoxZone(int x, int y, int rowHeight) {
    const double half = rowHeight / 2.0;
    // Wider than the picture of 15, reaching to where the text begins. In a row of height 20 the
    // zone runs from y 2 to 17.
    return x >= 0 && x <= 22 && y >= half - 8 && y <= half - 8 + 15;
}

bool PopUpWindow::ToggleCheckBoxes(int row, bool force) {
    if (!Caller)
        return false;
    // Works on the highlighted row's present item; true is returned just for a command row that
    // has hidden the list.
    const auto current = HeldRowItem(ListIndex());
    if (!current)
        return false;
    auto& values = Caller->PopUpValues;
    if (current->IsSelectAll() || current->IsSelectNone()) {
        // The records only: an option row keeps what the user set.
        const bool tick = current->IsSelectAll();
        // Goes over all of the control's values, including those the typed text has filtered out
        // of the list.
        for (const auto& v : values) {
            if (v->IsValueRow())
                v->Selected = tick && !recordGone(v);
            else if (v->IsCommandObject())
                v->Selected = false;
        }
        RefreshCheckBoxes();
    } else if (current->IsCommandObject()) {
        for (const auto& v : values)
            v->Selected = false;
        current->Selected = true;
        // Set before the hide, because hiding ends the showing and may notify the host.
        Caller->CurrentValueIndex = values.indexOf(current);
        hide();
        mkeyInputBuffer.clear();
        return true;
    } else {
        if (recordGone(current)) {
            // Its record was deleted or merged away: never ticked, and a
            // tick it had goes.
            current->Selected = false;
            RefreshCheckBoxes();
            lbPopupList->viewport()->update();
            UserDialogs::instance().Beep();
            return false;
        }
        // A command and ticked records exclude each other: ticking a record clears the commands,
        // as running a command clears every tick.
        for (const auto& v : values)
            if (v->IsCommandObject())
                v->Selected = false;
        current->Selected = force ? true : !current->Selected;
        if (QTreeWidgetItem* item = lbPopupList->topLevelItem(row))
            item->setData(0, Utils::kCellTagRole, ccCustomPopup::CreateCheckBox(current->Selected));
    }
    lbPopupList->viewport()->update();
    return false;
}

void PopUpWindow::RefreshCheckBoxes() {
    for (int r = 0; r < RowCount(); ++r) {
        const auto item = RowItem(r);
        // Dividers and command rows are passed over, so a command keeps its icon.
        if (item && !item->IsCommandObject())
            lbPopupList->topLevelItem(r)->setData(0, Utils::kCellTagRole, ccCustomPopup::CreateCheckBox(item->Selected));
    }
}

// ---- hover, wheel and scrolling ----

void PopUpWindow::lbPopupList_MouseMove(int rowUnderPointer) {
    lbPopupList->setCursor(Qt::ArrowCursor);
    const double now = double(SteadyClock::nowMicros()) / 1000.0;
    const int n = RowCount();
    // A time of 0 means no movement so far: the first one highlights a row at once, row 0 when the
    // pointer is below the rows. Later ones wait for the throttle, counted from the last change
    // made and not from the last movement.
    if (mLastMouseMoveTime == 0) {
        if (n > 0)
            setListIndex(std::clamp(rowUnderPointer < 0 ? 0 : rowUnderPointer, 0, n - 1));
        mLastMouseMoveTime = now;
    } else if (now - mLastMouseMoveTime > kHoverThrottleMs && rowUnderPointer >= 0 &&
               rowUnderPointer < n && rowUnderPointer != ListIndex()) {
        setListIndex(rowUnderPointer);
        mLastMouseMoveTime = now;
    }
    RedrawArrows();
}

bool PopUpWindow::lbPopupList_MouseWheel() {
    RedrawArrows();
    return false;
}

void PopUpWindow::RedrawArrows() {
    ++arrowRedraws;
    topScrollCanvas->update();
    bottomScrollCanvas->update();
}

void PopUpWindow::ScrollList(const QPoint& pointer) {
    // The arrow areas come first. Otherwise a pointer above or below the window scrolls too, as
    // long as it is within the window's width; both positions are in screen coordinates.
    if (mMouseOver == QStringLiteral("top")) {
        ScrollListUp();
        return;
    }
    if (mMouseOver == QStringLiteral("bottom")) {
        ScrollListDown();
        return;
    }
    const QRect bounds = geometry();
    if (pointer.x() < bounds.left() || pointer.x() > bounds.left() + bounds.width())
        return;
    if (pointer.y() <= bounds.top())
        ScrollListUp();
    else if (pointer.y() >= bounds.top() + bounds.height())
        ScrollListDown();
}

void PopUpWindow::ScrollListUp() {
    // The highlight moves up along with the rows, and both stop at 0.
    setScrollPosition(std::max(0, ScrollPosition() - 1));
    if (RowCount() > 0)
        setListIndex(std::max(0, ListIndex() - 1));
    // Both arrows: leaving the bottom end shows the lower one again.
    RedrawArrows();
}

void PopUpWindow::ScrollListDown() {
    // The upper bound is applied before the lower, because a list that fits has a negative last
    // position: min(1, -7) gives -7, and max brings it back to 0. The highlight goes on to the
    // last row after the scrolling has stopped.
    setScrollPosition(std::max(0, std::min(ScrollPosition() + 1, LastScrollPosition())));
    const int n = RowCount();
    if (n > 0)
        setListIndex(ListIndex() < 0 ? 0 : std::min(ListIndex() + 1, n - 1));
    RedrawArrows();
}
