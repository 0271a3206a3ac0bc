#include "ui/controls/ccMultiLineTextArea.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/EditedText.h"
#include "core/utils/UtilsDrawing.h"
#include "core/utils/UtilsText.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/KeyState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/ShellCommands.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

constexpr int kDesignWidth = 382;
constexpr int kDesignHeight = 33;
constexpr int kEditLeft = 20;
constexpr int kMinimumHeight = 18;
constexpr int kSingleLineShift = 8;

void warn(const char* where, int level) {
    const std::exception_ptr e = std::current_exception();
    rethrowIfEnding(e);
    Debug::WarningFor(QString::fromLatin1(where), level, e);
}

}  // namespace

// The text area of the editor: its keys go to the editor first.
class ccMultiLineTextArea::Edit : public TextAreaWithSpellCheckingAndCopyPasteMenu {
public:
    explicit Edit(ccMultiLineTextArea* owner) : TextAreaWithSpellCheckingAndCopyPasteMenu(owner), mOwner(owner) {}

protected:
    bool Event_KeyDown(QKeyEvent* event) override { return mOwner->taEdit_KeyDown(event); }
    void focusOutEvent(QFocusEvent* event) override {
        TextAreaWithSpellCheckingAndCopyPasteMenu::focusOutEvent(event);
        // The text area's own context menu takes the focus for a moment.
        if (event->reason() != Qt::PopupFocusReason)
            mOwner->okToClose = true;
    }

private:
    ccMultiLineTextArea* mOwner;
};

// The small box with an "X" at the editor's top-left corner.
class ccMultiLineTextArea::CloseBox : public QWidget {
public:
    explicit CloseBox(ccMultiLineTextArea* owner) : QWidget(owner), mOwner(owner) {
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 16, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(0xFF, 0xFF, 0xFF));
        p.setPen(QColor(0xAA, 0xAA, 0xAA));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        QFont font = p.font();
        font.setPixelSize(14);
        font.setBold(false);
        p.setFont(font);
        p.setPen(QColor(0x55, 0x55, 0x55));
        p.drawText(3, 14, QStringLiteral("X"));
    }
    void mousePressEvent(QMouseEvent* event) override {
        mOwner->SetFocusToListBox = true;
        mOwner->okToClose = true;
        event->accept();
    }

private:
    ccMultiLineTextArea* mOwner;
};

ccMultiLineTextArea::ccMultiLineTextArea(SessionBox_o* list, int row, int column, int clickX, int clickY,
                                         const std::shared_ptr<Session>& session)
    : QWidget(list ? list->window() : nullptr), Row(row), Column(column), x(clickX), y(clickY), mList(list),
      mSession(session) {
    if (!list)
        throw NilObjectException();
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    mEdit = new Edit(this);
    mEdit->setFrameShape(QFrame::NoFrame);
    mEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mEdit->setTabChangesFocus(false);
    mClose = new CloseBox(this);
    mCloseTimer.setInterval(100);
    connect(&mCloseTimer, &QTimer::timeout, this, &ccMultiLineTextArea::closeTimer_Action);
    mCloseTimer.start();

    list->SelectRow(row);
    App* app = App::instance();
    if (app && app->Prefs)
        mTextSize = app->Prefs->ListBoxFontSize();
    // The size counts in the list's drawing units, so that the line height of
    // 1.2 times the size matches the lines Qt lays out.
    QFont font = list->font();
    font.setPixelSize(std::max(1, qRound(mTextSize)));
    mEdit->setFont(font);
    mInitialText = list->Cell(row, column);

    connect(mEdit, &TextAreaWithSpellCheckingAndCopyPasteMenu::TextChangeEvent, this,
            &ccMultiLineTextArea::taEdit_TextChangeEvent);

    setGeometry(0, 0, kDesignWidth, kDesignHeight);
    Redraw();
    show();
    raise();

    // Loading the notes: their change must not resize the editor yet, nor
    // count as typing against the cloud limit.
    Freeze = true;
    SetFocusToListBox = false;
    mEdit->setPlainText(mInitialText);
    // The ground of what is typed is the text loaded, the cell's, even when
    // the session's notes are newer than a cell that lags: the session's
    // notes are then a change made elsewhere, merged at closing, and never
    // replaced by the cell's older text.
    mStoredNotes = mInitialText;
    mShownNotes = mEdit->toPlainText();
    mLastLength = Utils::CharacterCount(mShownNotes);
    mEdit->setFocus();
    Freeze = false;
    QTimer::singleShot(1, this, &ccMultiLineTextArea::SetWindowHeight);
    QTimer::singleShot(10, this, &ccMultiLineTextArea::SetCursor);
}

ccMultiLineTextArea::~ccMultiLineTextArea() = default;

TextAreaWithSpellCheckingAndCopyPasteMenu* ccMultiLineTextArea::taEdit() const {
    return mEdit;
}

QWidget* ccMultiLineTextArea::cClose() const {
    return mClose;
}

bool ccMultiLineTextArea::cloudSyncOn() const {
    App* app = App::instance();
    return app && app->Prefs && app->Prefs->WinPrefSyncCloud.load();
}

int ccMultiLineTextArea::textWidthInList(const QString& text) const {
    const QString family = mList ? mList->font().family() : font().family();
    return Utils::GetStringWidth(text, family, static_cast<int>(mTextSize), false, false, false);
}

QRect ccMultiLineTextArea::listRectInWindow() const {
    if (!mList)
        return QRect();
    const QPoint topLeft = mList->mapTo(mList->window(), QPoint(0, 0));
    return QRect(topLeft, mList->size());
}

void ccMultiLineTextArea::Redraw() {
    try {
        if (!mList)
            return;
        SessionBox_o* list = mList;
        const QRect listRect = listRectInWindow();
        const int columnWidth = list->ColumnWidthActual(Column);
        const int width = columnWidth + 37;
        int columnLeft = -1;
        for (int px = 0; px < list->width(); ++px)
            if (list->ColumnFromXY(px, list->RowHeight() - 1) == Column) {
                columnLeft = px;
                break;
            }
        const int left = listRect.left() + columnLeft - 22;
        int top = listRect.top() + list->RowHeight() * (Row - list->ScrollPosition()) +
                  (list->HasHeading() ? list->HeaderHeight() : 0);
        top -= list->HasBorder() ? 1 : 2;
        int height = kDesignHeight;
        mEditTop = 2;
        if (textWidthInList(mInitialText) <= columnWidth && !mInitialText.contains(QLatin1Char('\n')) &&
            !mInitialText.contains(QLatin1Char('\r'))) {
            mEditTop += kSingleLineShift;
            height += kSingleLineShift;
        }
        if (top + height > listRect.bottom() + 1)
            height = listRect.bottom() + 1 - top;
        if (height < kMinimumHeight)
            height = kMinimumHeight;
        setGeometry(left, top, width, height);
        lockToWindow();
        SetWindowHeight();
    } catch (...) {
        warn("ccMultiLineTextArea.Redraw", 3);
    }
}

void ccMultiLineTextArea::lockToWindow() {
    QWidget* win = parentWidget();
    if (!win)
        return;
    if (!mWindowMargins)
        win->installEventFilter(this);
    mWindowMargins = QPoint(win->width() - geometry().right() - 1, win->height() - geometry().bottom() - 1);
}

bool ccMultiLineTextArea::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && mWindowMargins && !Closed) {
        const QWidget* win = parentWidget();
        const QRect place = geometry();
        const int width = win->width() - mWindowMargins->x() - place.left();
        const int height = win->height() - mWindowMargins->y() - place.top();
        setGeometry(place.left(), place.top(), std::max(width, kEditLeft + 1), std::max(height, kMinimumHeight));
    }
    return QWidget::eventFilter(watched, event);
}

void ccMultiLineTextArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The text area keeps its margins: 20 left, 1 right and bottom.
    mEdit->setGeometry(kEditLeft, mEditTop, width() - kEditLeft - 1, height() - mEditTop - 1);
}

void ccMultiLineTextArea::SetWindowHeight() {
    try {
        if (Freeze || Closed || !mEdit)
            return;
        // Keep the text area's geometry in step before measuring its lines.
        mEdit->setGeometry(kEditLeft, mEditTop, width() - kEditLeft - 1, height() - mEditTop - 1);
        mEdit->document()->documentLayout()->documentSize();
        int lines = 0;
        for (QTextBlock block = mEdit->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            lines += (layout && layout->lineCount() > 0) ? layout->lineCount() : 1;
        }
        lines = std::max(lines, 1);
        const double lineHeight = LineHeight();
        int textHeight = static_cast<int>(1.0 * (lineHeight * lines));
        if (textHeight == 0)
            textHeight = static_cast<int>(1.0 * (lines * 15.6));
        const int areaHeight = mEdit->height();
        int newHeight = -1;
        if (areaHeight < textHeight) {
            newHeight = static_cast<int>(2 * lineHeight + textHeight);
        } else if (areaHeight - 4 * lineHeight > textHeight) {
            newHeight = static_cast<int>(areaHeight - 3 * lineHeight);
            if (2 * lineHeight > newHeight)
                newHeight = -1;
        }
        if (newHeight < 0)
            return;
        SetWindowHeightSmallerThanParent(newHeight);
        // A list too short for the text still leaves the editor its
        // smallest height.
        newHeight = std::max(newHeight, kMinimumHeight);
        resize(width(), newHeight);
        lockToWindow();
        update();
    } catch (...) {
        warn("ccMultiLineTextArea.SetWindowHeight", 3);
    }
}

void ccMultiLineTextArea::SetWindowHeightSmallerThanParent(int& height) const {
    if (!mList)
        return;
    const int listBottom = listRectInWindow().bottom() + 1;
    if (listBottom < geometry().top() + height + 5)
        height = listBottom - geometry().top();
}

void ccMultiLineTextArea::SetCursor() {
    try {
        if (Closed || !mEdit)
            return;
        // Keys typed since the editor opened (a quick typist going on from
        // Tab or a click) already stand where the caret was: moving it now
        // would put the next keys before them ("abcd" stored as "cdab").
        if (mEdit->toPlainText() == mShownNotes) {
            const int columnWidth = mList ? mList->ColumnWidthActual(Column) : width();
            const int dy = textWidthInList(mInitialText) <= columnWidth ? 9 : 0;
            QTextCursor cursor = mEdit->cursorForPosition(QPoint(x, y - dy));
            if (x < 0)
                cursor.setPosition(0);
            cursor.clearSelection();
            mEdit->setTextCursor(cursor);
        }
        mEdit->verticalScrollBar()->setValue(0);
        mEdit->setFocus();
        CaretPlaced = true;
    } catch (...) {
        warn("ccMultiLineTextArea.SetCursor", 3);
    }
}

bool ccMultiLineTextArea::taEdit_KeyDown(QKeyEvent* event) {
    if (App* app = App::instance())
        ShellCommands::Of().AvoidCPUforX(10);
    if (okToClose && SetFocusToListBox) {
        // A key or the close box ended the editing, which only waits for
        // the close timer: a key typed meanwhile (a quick Tab and on) is
        // meant for the list the keyboard goes back to, never for the notes
        // just left. (After a loss of focus the keyboard coming back here is
        // the user typing on.)
        const QPointer<SessionBox_o> list = mList;
        Close();
        if (list) {
            QKeyEvent again(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                            event->count());
            QCoreApplication::sendEvent(list, &again);
        }
        return true;
    }
    const int code = KeyCodes::of(event);
    const bool shiftNow = KeyState::shiftNow();
    if (code == KeyCodes::Escape || code == KeyCodes::Tab || (code == KeyCodes::Return && shiftNow)) {
        SetFocusToListBox = true;
        okToClose = true;
        return true;
    }
    return false;
}

QString ccMultiLineTextArea::LimitNotice() {
    return TextAreaWithSpellCheckingAndCopyPasteMenu::CloudNotesLimitNotice();
}

QString ccMultiLineTextArea::OverwroteNotice() {
    return QStringLiteral("These notes were changed elsewhere while you were editing them. Your edit has replaced "
                          "that change.");
}

void ccMultiLineTextArea::taEdit_TextChangeEvent() {
    try {
        // The text being loaded is the notes as they are: never cut.
        if (mCutting || Freeze)
            return;
        // The limit holds back what is typed past it, in characters as the
        // cloud and the other notes fields count them (an emoji is one);
        // notes already longer (made before cloud sync, or on another
        // device) stay whole.
        const qsizetype allowed = std::max<qsizetype>(kCloudNotesLimit, mLastLength);
        if (cloudSyncOn()) {
            mCutting = true;
            struct Done {
                bool& flag;
                ~Done() { flag = false; }
            } done{mCutting};
            if (mEdit->HoldBackPast(allowed))
                LimitNoticeShown = true;
        }
        mLastLength = Utils::CharacterCount(mEdit->toPlainText());
        SetWindowHeight();
    } catch (...) {
        warn("ccMultiLineTextArea.taEdit_TextChangeEvent", 3);
    }
}

void ccMultiLineTextArea::closeTimer_Action() {
    if (okToClose)
        Close();
}

void ccMultiLineTextArea::CloseNow() {
    okToClose = true;
    Close();
}

void ccMultiLineTextArea::Close() {
    if (Closed)
        return;
    Closed = true;
    mCloseTimer.stop();
    try {
        // What was typed goes into the session unless it was deleted
        // meanwhile; an editor closed untouched writes nothing, so notes
        // changed elsewhere while it was open stay.
        const auto session = mSession.lock();
        if (session && !session->Deleted() && !session->Killed) {
            const EditedText::Outcome out =
                EditedText::Close(mStoredNotes, mShownNotes, mEdit->toPlainText(), session->Comment());
            if (out.write) {
                session->SetComment(out.text);
                if (out.overwroteNewer)
                    UserDialogs::instance().Message(OverwroteNotice());
            }
        }
    } catch (...) {
        warn("ccMultiLineTextArea.taEdit_Close", 3);
    }
    try {
        if (SessionBox_o* list = mList) {
            if (SetFocusToListBox)
                list->setFocus();
            list->TheScrollBar()->show();
            if (list->CommentEditingTextArea == this)
                list->CommentEditingTextArea = nullptr;
            list->InvalidateCellSafe(Row, Column);
        }
    } catch (...) {
        warn("ccMultiLineTextArea.Close", 3);
    }
    hide();
    deleteLater();
}

void ccMultiLineTextArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool dark = ColourScheme::IsDarkMode();
    p.fillRect(rect(), dark ? QColor(0x17, 0x18, 0x1A) : QColor(0xFF, 0xFF, 0xFF));
    p.setPen(QColor(0xB1, 0xB1, 0xB1));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}
