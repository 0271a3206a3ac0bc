#include "ui/controls/ccCustomPopup.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDrawing.h"
#include "core/utils/UtilsWindows.h"
#include "ui/controls/PopUpWindow.h"
#include "ui/controls/SteadyClock.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ccCustomPopupController.h"

#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>
#include <typeinfo>
#include <utility>

namespace {

// The face canvas: it paints and takes the mouse through its control.
class FaceCanvas : public QWidget {
public:
    explicit FaceCanvas(ccCustomPopup* owner) : QWidget(owner), m_owner(owner) {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter g(this);
        m_owner->cPopUp_Paint(g);
    }
    void mousePressEvent(QMouseEvent* e) override {
        m_accepted = m_owner->cPopUp_MouseDown(int(e->position().x()), int(e->position().y()));
        e->setAccepted(m_accepted);
    }
    void mouseReleaseEvent(QMouseEvent*) override {
        if (std::exchange(m_accepted, false))
            m_owner->cPopUp_MouseUp();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->position().x() < m_owner->tfEntryField->x())
            m_owner->cPopUp_MouseUp();
    }

private:
    ccCustomPopup* m_owner;
    bool m_accepted = false;
};

bool isQuitting() {
    App* app = App::instance();
    return app && app->IsQuiting();
}

}  // namespace

ccCustomPopup::ccCustomPopup(QWidget* parent) : QWidget(parent) {
    resize(356, 42);
    cPopUp = new FaceCanvas(this);
    cPopUp->setGeometry(0, 0, width(), height());
    tfEntryField = new QLineEdit(cPopUp);
    tfEntryField->setFrame(false);
    tfEntryField->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = tfEntryField->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    tfEntryField->setPalette(pal);
    tfEntryField->installEventFilter(this);
    BlinkingCursorTimer.setInterval(kCaretPeriodMs);
    connect(&BlinkingCursorTimer, &QTimer::timeout, this, [this] { BlinkingCursorTimer_Action(); });
}

ccCustomPopup::~ccCustomPopup() {
    Event_Close();
}

// ---- rows ----

void ccCustomPopup::AddMenuItem(const QString& displayText, const QPixmap& icon, bool dividerFollows,
                                const QVariant& tag, bool selected) {
    if (AddMenuItemFault)
        AddMenuItemFault(displayText);
    Item item = takeSpareRow();
    if (!item)
        item = std::make_shared<PopupMenuItem>();
    item->Tag = tag;
    fillRow(*item, displayText, icon, dividerFollows, selected);
    appendRow(std::move(item));
}

void ccCustomPopup::appendRow(Item row) {
    if (mValueBeforeRefill) {
        const ValueBeforeRefill& was = *mValueBeforeRefill;
        if (row->StandsForSameAs(was.tag, was.text)) {
            CurrentValueIndex = PopUpValues.size();
            mValueBeforeRefill.reset();
        }
    }
    // The open list's ticks, not yet reported, stand over the host's older
    // state: the list shows them and the user made them last.
    for (const TickBeforeRefill& was : mTicksBeforeRefill) {
        if (row->StandsForSameAs(was.tag, was.text)) {
            row->Selected = was.selected;
            break;
        }
    }
    PopUpValues.append(std::move(row));
}

void ccCustomPopup::fillRow(PopupMenuItem& row, const QString& displayText, const QPixmap& icon,
                            bool dividerFollows, bool selected) {
    // The same text shared already: no reference taken and dropped again.
    if (!row.DisplayText.isSharedWith(displayText) || row.DisplayText.constData() != displayText.constData() ||
        row.DisplayText.size() != displayText.size())
        row.DisplayText = displayText;
    row.Icon = icon;
    row.DividerFollows = dividerFollows;
    row.Selected = selected;
    if (!row.Guid.isNull())
        row.Guid = QString();
}

ccCustomPopup::Item ccCustomPopup::takeSpareRow() {
    const auto at = size_t(PopUpValues.size());
    if (at >= mSpareRows.size())
        return nullptr;
    Item row = std::move(mSpareRows[at]);
    if (!row || row.use_count() != 1)
        return nullptr;
    const auto& spare = *row;
    return typeid(spare) == typeid(PopupMenuItem) ? row : nullptr;
}

void ccCustomPopup::ClearMenuValues(bool keepForReuse) {
    mSpareRows.clear();
    // The value goes with the rows; its record's row in the refill takes it
    // back (appendRow). Otherwise the index would name whatever row the
    // refill puts in its place: another record. A value that the last refill
    // did not bring back is gone for good.
    if (const Item chosen = GetCurrentSelection())
        mValueBeforeRefill = ValueBeforeRefill{chosen->Tag, chosen->DisplayText};
    else
        mValueBeforeRefill.reset();
    CurrentValueIndex = -1;
    mTicksBeforeRefill.clear();
    // While the list is up its rows point at these objects: one taken over
    // for another record would have a stale row tick or choose that record.
    if (PopupOpen && PopUpWindow::instance()->Caller == this) {
        keepForReuse = false;
        // What the user ticked in the open list reaches the host only when
        // the list goes: a refill from the host's own state meanwhile (a sync,
        // another window) would otherwise undo it.
        if (MultipleSelection && PopUpWindow::instance()->Dirty)
            for (const Item& row : std::as_const(PopUpValues))
                mTicksBeforeRefill.push_back({row->Tag, row->DisplayText, row->Selected});
    }
    if (keepForReuse) {
        // Taken out one by one so each count tells whether anything else
        // holds the row; a list shared with another holder is copied.
        mSpareRows.reserve(size_t(PopUpValues.size()));
        if (PopUpValues.isDetached())
            for (Item& row : PopUpValues)
                mSpareRows.push_back(std::move(row));
        else
            for (const Item& row : std::as_const(PopUpValues))
                mSpareRows.push_back(row);
    }
    PopUpValues.clear();
}

void ccCustomPopup::ReleaseSpareRows() {
    mTicksBeforeRefill.clear();
    mSpareRows.clear();
    mSpareRows.shrink_to_fit();
}

// ---- value and display ----

bool ccCustomPopup::ListIsUp() const {
    if (!PopupOpen || !PopUpWindow::isOpen())
        return false;
    const PopUpWindow* w = PopUpWindow::instance();
    return w->Caller == this && w->isVisible();
}

void ccCustomPopup::Update() {
    try {
        if (TextFieldIsEditing || ListIsUp())
            return;
        QFont f = tfEntryField->font();
        if (!OverrideText.isEmpty()) {
            tfEntryField->setText(OverrideText);
            f.setBold(true);
            tfEntryField->deselect();
        } else if (Item row = GetCurrentSelection(); row && AddByToDisplay) {
            tfEntryField->setText(QStringLiteral("By ") + row->DisplayText);
        } else if (row) {
            tfEntryField->setText(row->DisplayText);
            f.setBold(true);
        } else {
            tfEntryField->setText(CueText());
            f.setBold(false);
        }
        tfEntryField->setFont(f);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ccCustomPopup.Update"), 3, e);
    }
}

ccCustomPopup::Item ccCustomPopup::GetCurrentSelection() const {
    if (CurrentValueIndex < 0 || CurrentValueIndex > PopUpValues.size() - 1)
        return nullptr;
    return PopUpValues.at(CurrentValueIndex);
}

void ccCustomPopup::SetCurrentSelection(const QString& text) {
    try {
        const bool shown = tfEntryField->text().compare(text, Qt::CaseInsensitive) == 0;
        if (text.isEmpty()) {
            // No value named: nothing is chosen, so no later refresh brings
            // back a row the face no longer shows.
            CurrentValueIndex = -1;
            mValueBeforeRefill.reset();
            OverrideText.clear();
            Update();
            return;
        }
        // The row that holds the value now, also when the face already shows
        // its text (the rows may have been rebuilt in another order). A
        // value is a record, not a command row that happens to share its
        // text.
        // Rows of exactly that text come first: a record's case twin is
        // another record, taken only when none has the text exactly.
        qsizetype found = -1;
        for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            for (qsizetype i = 0; i < PopUpValues.size(); ++i) {
                const Item& row = PopUpValues[i];
                if (row->DisplayText.compare(text, cs) != 0)
                    continue;
                if (!row->IsCommandObject()) {
                    found = i;
                    break;
                }
                if (found < 0)
                    found = i;
            }
            if (found >= 0 && !PopUpValues[found]->IsCommandObject())
                break;
        }
        if (found >= 0) {
            CurrentValueIndex = found;
            mValueBeforeRefill.reset();
            if (!ListIsUp()) {
                tfEntryField->setText(text);
                tfEntryField->deselect();
            }
            OverrideText.clear();
            Update();
            return;
        }
        if (shown)
            return;
        // Shown as the override, which goes with the value: the cue stays
        // what the face shows once nothing is chosen.
        if (!ListIsUp()) {
            tfEntryField->deselect();
            tfEntryField->setText(text);
        }
        OverrideText = text;
        Update();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ccCustomPopup.SetCurrentSelection"), 3, e);
    }
}

void ccCustomPopup::ClearSelection() {
    if (!ListIsUp())
        tfEntryField->setText(QString());
    CurrentValueIndex = -1;
    mValueBeforeRefill.reset();
    OverrideText.clear();
}

void ccCustomPopup::Deselect() {
    if (!tfEntryField)
        return;
    tfEntryField->deselect();
    tfEntryField->setCursorPosition(int(tfEntryField->text().size()));
}

void ccCustomPopup::Reset() {
    ClearSelection();
    Deselect();
    OverrideText.clear();
    Update();
}

void ccCustomPopup::SetCueText(const QString& value) {
    if (value.compare(mCueText, Qt::CaseInsensitive) == 0)
        return;
    mCueText = value;
    Update();
}

void ccCustomPopup::ChangeNotification() {
    if (MultipleSelection) {
        QList<Item> items;
        // The list's own commands stay out; a record named like one is a
        // record and goes with the rest.
        for (const Item& item : PopUpValues)
            if (!item->IsSelectAll() && !item->IsSelectNone())
                items.append(item);
        if (isSignalConnected(QMetaMethod::fromSignal(&ccCustomPopup::ValueChangedMulti)))
            Q_EMIT ValueChangedMulti(this, items);
    } else if (isSignalConnected(QMetaMethod::fromSignal(&ccCustomPopup::ValueChanged))) {
        // An index that names no row (the rows were rebuilt meanwhile) is
        // no choice: the host is told nothing rather than a wrong row.
        if (Item row = GetCurrentSelection())
            Q_EMIT ValueChanged(this, row);
    }
    Update();
}

// ---- face ----

void ccCustomPopup::AppearanceChange() {
    if (UIStyles::IsDarkMode()) {
        setAutoFillBackground(false);
        QPalette p = palette();
        p.setColor(QPalette::Window, UIStyles::FillColorTrue());
        setPalette(p);
        QPalette fp = tfEntryField->palette();
        fp.setColor(QPalette::Base, QColor(23, 23, 23, 0));
        tfEntryField->setPalette(fp);
    } else {
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        setAutoFillBackground(true);
    }
    QPalette fp = tfEntryField->palette();
    fp.setColor(QPalette::Text, UIStyles::GetTextColorDarkGrey());
    tfEntryField->setPalette(fp);
    tfEntryField->update();
}

void ccCustomPopup::ToggleSimulatedCursor(bool on) {
    if (on) {
        BlinkingCursorTimer.setInterval(kCaretPeriodMs);
        BlinkingCursorTimer.setSingleShot(false);
        BlinkingCursorTimer.start();
        return;
    }
    BlinkingCursorTimer.stop();
    const QString text = tfEntryField->text();
    tfEntryField->setText(text.left(text.indexOf(kCaretGlyph) < 0 ? text.size() : text.indexOf(kCaretGlyph)));
}

void ccCustomPopup::BlinkingCursorTimer_Action() {
    CursorVisible = !CursorVisible;
    if (PopupOpen) {
        const QString text = tfEntryField->text();
        const qsizetype glyphAt = text.indexOf(kCaretGlyph);
        const QString before = glyphAt < 0 ? text : text.left(glyphAt);
        const QString trimmed = text.trimmed();
        if (CursorVisible)
            tfEntryField->setText(trimmed.isEmpty() ? QString(kCaretGlyph) : before + kCaretGlyph);
        else
            tfEntryField->setText(trimmed.isEmpty() || trimmed == QString(kCaretGlyph) ? QString() : before);
        tfEntryField->update();
    }
    tfEntryField->setCursorPosition(0);
    tfEntryField->deselect();
}

QPainterPath ccCustomPopup::CreateArrow2D(int kind) {
    QPainterPath path;
    if (kind == 1) {
        path.moveTo(0, 6);
        path.lineTo(3, 0);
        path.lineTo(-3, 0);
        path.closeSubpath();
    } else if (kind == 2) {
        path.moveTo(0, 0);
        path.lineTo(-3, 6);
        path.lineTo(3, 6);
        path.closeSubpath();
    }
    return path;
}

void ccCustomPopup::DrawBorders(QPainter& g, int w, int h) const {
    const QColor edge[3] = {QColor(253, 253, 253), QColor(240, 240, 240), QColor(253, 253, 253)};
    g.setRenderHint(QPainter::Antialiasing, false);
    if (BorderRight) {
        g.setPen(UIStyles::GetFrameColor());
        g.drawLine(w - 2, 0, w - 2, h);
    }
    if (BorderLeft)
        for (int x = 0; x < 3; ++x) {
            g.setPen(edge[x]);
            g.drawLine(x, 0, x, h);
        }
    if (BorderTop)
        for (int y = 0; y < 3; ++y) {
            g.setPen(edge[y]);
            g.drawLine(0, y, w, y);
        }
    if (BorderBottom)
        for (int i = 0; i < 3; ++i) {
            g.setPen(edge[i]);
            g.drawLine(0, h - 3 + i, w, h - 3 + i);
        }
}

QRectF ccCustomPopup::ArrowRect() const {
    // The field centres its text on its own height; the arrow goes level
    // with that line (the face's middle lies above it, since the field
    // fills the face's lower three quarters).
    const double middle = tfEntryField->y() + tfEntryField->height() / 2.0;
    return QRectF(tfEntryField->x() - 10 - 3, middle - 3, 6, 6);
}

void ccCustomPopup::cPopUp_Paint(QPainter& g) {
    const int w = cPopUp->width();
    const int h = cPopUp->height();
    // The canvas is transparent: Qt has already painted what lies beneath.
    g.save();
    g.setRenderHint(QPainter::Antialiasing, true);
    g.translate(ArrowRect().center().x(), ArrowRect().top());
    const QPainterPath arrow = CreateArrow2D(PopupOpen ? 2 : 1);
    g.fillPath(arrow, QColor(0x9A, 0x9A, 0x9A));
    g.strokePath(arrow, QPen(QColor(0x85, 0x85, 0x85), 2));
    g.restore();
    DrawBorders(g, w, h);
}

bool ccCustomPopup::cPopUp_MouseDown(int x, int) {
    return x < tfEntryField->x();
}

void ccCustomPopup::cPopUp_MouseUp() {
    if (PopupOpen) {
        PopUpWindow::instance()->hide();
        PopupOpen = false;
        cPopUp->update();
        return;
    }
    QPointer<ccCustomPopup> self(this);
    CreateShowPopup(QString());
    if (!self)
        return;
    // The list has gone: the face shows the closed triangle and the next
    // click opens it again.
    PopupOpen = false;
    PopUpWindow::instance()->hide();
    cPopUp->update();
}

bool ccCustomPopup::tfEntryField_KeyDown(const QString& key) {
    TextFieldIsEditing = true;
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code == 13) {
        CreateShowPopup(QString());
        return true;
    }
    if (code == 27) {
        Utils::ClearFocusFixed(window());
        return false;
    }
    if (code == 31) {
        tfEntryField->clear();
        CreateShowPopup(QString());
        return true;
    }
    if (PopUpWindow::IsTypedText(key)) {
        tfEntryField->clear();
        CreateShowPopup(key);
        return true;
    }
    return false;
}

void ccCustomPopup::tfEntryField_MouseDown() {
    if (isEnabled())
        tfEntryField->clear();
}

void ccCustomPopup::tfEntryField_MouseUp() {
    if (!isEnabled())
        return;
    if (TimeSinceLastOpen != 0 && SteadyClock::nowMicros() < TimeSinceLastOpen + kClickGuardMicros)
        return;
    if (PopupOpen) {
        PopUpWindow::instance()->hide();
        PopupOpen = false;
        cPopUp->update();
        return;
    }
    tfEntryField->setCursorPosition(0);
    tfEntryField->deselect();
    QPointer<ccCustomPopup> self(this);
    CreateShowPopup(QString());
    if (!self)
        return;
    PopupOpen = false;
    PopUpWindow::instance()->hide();
    tfEntryField->setFocus();
    tfEntryField->update();
}

void ccCustomPopup::Event_Open() {
    AppearanceChange();
    QPalette fp = tfEntryField->palette();
    fp.setColor(QPalette::Text, UIStyles::GetTextColorDarkGrey());
    tfEntryField->setPalette(fp);
    QFont f = UIStyles::GetTextFontSmallSize();
    f.setPointSize(UIStyles::GetCustomPopUpFontSize());
    f.setBold(TextEntryBold);
    tfEntryField->setFont(f);
    const int h = height();
    tfEntryField->setGeometry(20, int(0.25 * h), width() - 20, int(0.75 * h));
    tfEntryField->update();
    mCueText = tfEntryField->placeholderText();
    CurrentValueIndex = -1;
    mValueBeforeRefill.reset();
    Update();
    Q_EMIT Open();
}

void ccCustomPopup::Event_Close() {
    if (m_closeHandled)
        return;
    m_closeHandled = true;
    if (!PopupOpen || isQuitting() || !PopUpWindow::isOpen())
        return;
    BlinkingCursorTimer.stop();
    PopUpWindow* w = PopUpWindow::instance();
    // The control is going: the list must not call back into it.
    if (w->Caller == this)
        w->Caller = nullptr;
    w->hide();
    PopUpWindow::setIsOpen(false);
    w->Close();
    // The list is gone: the face shows it closed, and a click on it opens
    // the list again should the window be shown once more.
    PopupOpen = false;
    cPopUp->update();
}

void ccCustomPopup::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    cPopUp->setGeometry(0, 0, width(), height());
    OpenNow();
}

void ccCustomPopup::OpenNow() {
    if (m_opened)
        return;
    m_opened = true;
    if (QWidget* top = window(); top != this)
        top->installEventFilter(this);
    Event_Open();
}

bool ccCustomPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tfEntryField) {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const QString key = PopUpWindow::KeyText(*static_cast<QKeyEvent*>(event));
            return tfEntryField_KeyDown(key);
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            tfEntryField_MouseDown();
            return true;
        case QEvent::MouseButtonRelease:
            tfEntryField_MouseUp();
            return true;
        case QEvent::FocusOut:
            // Keys typed into the face without opening the list (Escape,
            // Tab, Delete) end with the focus: the face shows
            // the value again and follows it. The list's own end sees to
            // the face while it is up.
            if (!PopupOpen && TextFieldIsEditing) {
                TextFieldIsEditing = false;
                Update();
            }
            break;
        default:
            break;
        }
    } else if (watched == window() && event->type() == QEvent::Close) {
        Event_Close();
        m_closeHandled = false;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- geometry and pictures ----

PopupGeometry::ControlPlace ccCustomPopup::Place() const {
    PopupGeometry::ControlPlace p;
    const QWidget* top = window();
    p.windowTop = top->geometry().top();
    p.top = y();
    p.height = height();
    // Enclosing controls: parents below the window itself.
    const QWidget* parent = parentWidget();
    if (parent && parent != top) {
        p.parentTop = parent->y();
        const QWidget* grand = parent->parentWidget();
        if (grand && grand != top)
            p.grandParentTop = grand->y();
    }
    return p;
}

PopupGeometry::ScreenArea ccCustomPopup::ScreenOfControl() const {
    QScreen* screen = Utils::GetMyScreenEx(cPopUp);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return {screen->geometry(), screen->availableGeometry(), screen == QGuiApplication::primaryScreen()};
}

int ccCustomPopup::CalcMaxPopupHeightandPosition() {
    try {
        int dividers = 0;
        for (qsizetype i = 0; i + 1 < PopUpValues.size(); ++i)
            if (PopUpValues[i]->DividerFollows)
                ++dividers;
        PopUpWindow* w = PopUpWindow::instance();
        w->hide();
        const auto placement = PopupGeometry::OpeningPlacement(
            int(PopUpValues.size()), dividers, MaxRows, PopUpWindow::kRowHeight, Direction, OffsetTop,
            Place(), ScreenOfControl());
        w->move(w->x(), placement.top);
        return placement.height;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ccCustomPopup.CalcMaxPopupHeightandPosition"), 3, e);
        return 99999;
    }
}

double ccCustomPopup::CalcMaxPopupWidth() const {
    try {
        // Every row is measured, in the weight the list draws it in: the name
        // with the most characters need not be the widest ("MMMMMMMMMM"
        // against "iiiiiiiiiiii"), bold rows are wider than regular ones, and
        // a name cut short in the list may look like its namesake.
        // Measuring costs a few microseconds a row, hashing the texts a
        // fraction of that: a list opened again with the same rows in the
        // same type keeps the width it had.
        const QString family = UIStyles::GetTextFontSmallSize().family();
        const int size = UIStyles::GetCustomPopUpFontSize();
        size_t key = qHashMulti(0, family, size, TextEntryBold, PopUpValues.size());
        QStringList texts;
        texts.reserve(PopUpValues.size());
        for (const Item& item : PopUpValues) {
            texts.append(item->DisplayText);
            key = qHashMulti(key, item->DisplayText);
        }
        if (!mMeasuredWidth || mMeasuredWidth->first != key) {
            // Past 430 points the list is at its widest (500) whatever follows.
            mMeasuredWidth = std::make_pair(key, Utils::GetWidestStringWidth(texts, family, size, TextEntryBold, 430));
        }
        return PopupGeometry::ListWidth(mMeasuredWidth->second);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ccCustomPopup.CalcMaxPopupWidth"), 3, e);
        return 99999;
    }
}

int ccCustomPopup::GetActualWidth() const {
    QString text = OverrideText;
    if (text.isEmpty())
        text = tfEntryField->text();
    if (text.isEmpty())
        text = CueText();
    if (text.isEmpty())
        return 15;
    // A chosen row and an override text show in bold even when the control's
    // own weight is regular (Update): measured in regular they would not fit.
    const bool bold = TextEntryBold || tfEntryField->font().bold();
    return Utils::GetStringWidth(text, TextEntryFont, TextEntryFontSize, false, bold, false) + 15;
}

namespace {
int g_checkBoxesDrawn = 0;

QPixmap drawCheckBox(bool ticked) {
    ++g_checkBoxesDrawn;
    QPixmap pic(16, 16);
    pic.fill(Qt::transparent);
    QPainter g(&pic);
    g.setRenderHint(QPainter::Antialiasing, true);
    g.translate(8, 8);
    const QRectF square(-7, -7, 14, 14);
    if (!ticked) {
        g.setPen(QPen(QColor(154, 154, 154), 2));
        g.setBrush(Qt::white);
        g.drawRect(square);
        return pic;
    }
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(109, 104, 193));
    g.drawRect(square);
    g.setBrush(Qt::white);
    auto bar = [&g](double cx, double cy, double w, double h, double angle) {
        g.save();
        g.translate(cx, cy);
        g.rotate(angle * 180.0 / M_PI);
        g.drawRect(QRectF(-w / 2, -h / 2, w, h));
        g.restore();
    };
    bar(-2, 2, 5, 3, 0.785398);
    bar(2, 0, 8, 2, -0.872665);
    return pic;
}
}  // namespace

QPixmap ccCustomPopup::CreateCheckBox(bool ticked) {
    static QPixmap checked;
    static QPixmap unchecked;
    QPixmap& slot = ticked ? checked : unchecked;
    if (slot.isNull())
        slot = drawCheckBox(ticked);
    return slot;
}

int ccCustomPopup::CheckBoxesDrawn() {
    return g_checkBoxesDrawn;
}

// ---- opening ----

void ccCustomPopup::CreateShowPopup(const QString& text) {
    CreateShowPopupNonModal(text);
}

void ccCustomPopup::CreateShowPopupNonModal(const QString& text) {
    if (Controller)
        Controller->PopupIsAboutToOpen(this);
    PopUpWindow* w = PopUpWindow::instance();
    w->hide();
    w->Caller = this;
    int left = x() + window()->geometry().left() + 20 + OffsetLeft;
    if (Direction == 0 && parentWidget() && parentWidget() != window())
        left += parentWidget()->x();
    w->move(left, w->y());
    const int height = CalcMaxPopupHeightandPosition();
    w->resize(int(CalcMaxPopupWidth()), height);

    QFont listFont = UIStyles::GetTextFontSmallSize();
    listFont.setPixelSize(UIStyles::GetCustomPopUpFontSize());
    listFont.setBold(TextEntryBold);
    w->lbPopupList->setFont(listFont);
    QFont labelFont = UIStyles::GetTextFontSmallSize();
    labelFont.setPointSize(UIStyles::GetCustomPopUpFontSize());
    w->lblNoMatches->setFont(labelFont);

    if (AlphaSort) {
        // The chosen value is a row, not a place: its index follows the row.
        const Item chosen = GetCurrentSelection();
        std::stable_sort(PopUpValues.begin(), PopUpValues.end(), [](const Item& a, const Item& b) {
            return a->DisplayText.compare(b->DisplayText, Qt::CaseInsensitive) < 0;
        });
        if (chosen)
            CurrentValueIndex = PopUpValues.indexOf(chosen);
    }
    w->ClearRows();
    for (const Item& item : PopUpValues)
        w->AddItemRow(item);
    w->DropTrailingEmptyRow();
    const int count = w->RowCount();
    if (count > 0) {
        if (Direction == 1) {
            w->setListIndex(count - 1);
            const double rowsShown = double(w->lbPopupList->height()) / PopUpWindow::kRowHeight;
            w->setScrollPosition(int(count + 1 - rowsShown));
        } else {
            w->setListIndex(0);
        }
    }
    ToggleSimulatedCursor(true);
    TimeSinceLastOpen = double(SteadyClock::nowMicros());
    PopupOpen = true;
    cPopUp->update();
    const QPointer<ccCustomPopup> self(this);
    w->ShowModalCustom(text);
    // The list has gone (the control with it, at times): no refill meets
    // its ticks any more, and the records they name are let go.
    if (self)
        self->mTicksBeforeRefill.clear();
}
