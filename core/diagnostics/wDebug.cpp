/*
 * Shows log lines in a window that opens by itself when there is something to read. DisplayMessage
 * stamps a line, adds it to a waiting text under m_lock and asks CallLater for WaitNotification,
 * which takes the whole text out and updates the widgets. A warning travels beside the text as a
 * flag and brings out the mail button. Closing the window only hides it until the program quits;
 * after that, lines are refused and the waiting step is cancelled.
 */
#include "core/diagnostics/wDebug.h"

#include "core/App.h"
#include "core/bus/CallLater.h"
#include "core/utils/UtilsMail.h"
#include "platform/SystemLog.h"
#include "platform/desktop/DesktopShell.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextEdit>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Scales from the widget's current font, 10 points becoming 8.5, so a second call on the same
// widget would shrink it again.
void useSmallFont(QWidget* w) {
    QFont font = w->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    w->setFont(font);
}

}  // namespace

wDebug::wDebug(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint) {
    setWindowTitle("Bellwick Beta - Minor Issue Reporter");
    resize(393, 358);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);

    m_messages = new QTextEdit(this);
    m_messages->setObjectName("taMessages");
    m_messages->setReadOnly(true);
    m_messages->setFrameShape(QFrame::NoFrame);
    m_messages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_messages->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Both colours are fixed together, so the text stays readable when the desktop palette is
    // dark.
    m_messages->setStyleSheet("QTextEdit { background: #FFFFFF; color: #000000; }");

    m_label = new QLabel("Beta Minor Issue Log Window", this);
    m_label->setObjectName("Label1");
    m_sendMail = new QPushButton("Send E-mail", this);
    m_sendMail->setObjectName("PushButton1");
    m_sendMail->setDefault(true);
    // Stays hidden until the first warning; WaitNotification also reads this state to decide
    // whether to beep.
    m_sendMail->setVisible(false);
    m_autoscroll = new QCheckBox("AutoScroll", this);
    m_autoscroll->setObjectName("Autoscroll");
    m_autoscroll->setChecked(true);
    m_autoscroll->setVisible(false);
    m_pause = new QPushButton("Pause", this);
    m_pause->setObjectName("Pause");
    m_clear = new QPushButton("Clear", this);
    m_clear->setObjectName("Clear");
    for (QWidget* w : {static_cast<QWidget*>(m_messages), static_cast<QWidget*>(m_label),
                       static_cast<QWidget*>(m_sendMail), static_cast<QWidget*>(m_autoscroll),
                       static_cast<QWidget*>(m_pause), static_cast<QWidget*>(m_clear)})
        useSmallFont(w);

    // The text area takes every change of size; the rest keeps to the bottom.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(7, 0, 13, 7);
    buttons->addWidget(m_autoscroll);
    buttons->addStretch(1);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_sendMail);
    auto* labelRow = new QHBoxLayout;
    labelRow->setContentsMargins(7, 3, 7, 0);
    labelRow->addWidget(m_label);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_messages, 1);
    layout->addLayout(labelRow);
    layout->addLayout(buttons);

    connect(m_sendMail, &QPushButton::clicked, this, &wDebug::sendMail);
    connect(m_pause, &QPushButton::clicked, this, &wDebug::togglePause);
    connect(m_clear, &QPushButton::clicked, m_messages, &QTextEdit::clear);

    auto* closeAction = new QAction("Close", this);
    // Every key of Close, Ctrl+W among them (setShortcut would keep only the
    // first, Ctrl+F4 on Linux).
    closeAction->setShortcuts(QKeySequence::Close);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
    auto* selectAll = new QAction("Select All", this);
    selectAll->setShortcut(QKeySequence::SelectAll);
    connect(selectAll, &QAction::triggered, this, &wDebug::EditSelectAll);
    addAction(selectAll);
}

wDebug::~wDebug() = default;

void wDebug::Init() {
    hide();
}

// The first showing places the window at the right edge of the main screen,
// once its frame is known.
void wDebug::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later showings leave the window where the user has moved it.
    if (!m_placed) {
        m_placed = true;
        placeAtRightEdge();
    }
}

// On a screen 1920 wide, a frame of 400 puts the left edge at 1520; the height on the screen is
// kept. Without a screen the window stays where it is.
void wDebug::placeAtRightEdge() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().width() - frameGeometry().width(), y());
}

void wDebug::DisplayMessage(const QString& text, bool warning) {
    try {
        // Lines that come during a pause are dropped, not saved up for Resume.
        if (App::Quitting() || m_paused.load() || m_closing.load())
            return;
        // Taken here rather than at display, so the line tells when it was reported even if the
        // step runs later.
        const QString time = QLocale::system().toString(QTime::currentTime(), QLocale::LongFormat);
        QMutexLocker lock(&m_lock);
        // Only ever raised here: an ordinary line that follows a warning in the same burst must
        // not lower the flag before WaitNotification has seen it.
        if (warning)
            m_warningWaiting = true;
        m_textWaitingToBeDisplayed += time + ": " + text + "\n";
        // Released before the step is requested, because WaitNotification takes the same
        // non-recursive lock.
        lock.unlock();
        // A step already waiting is not asked for twice: one step shows a
        // whole burst of lines.
        CallLater::CallMe(CallLater::MethodToCall::of(this, &wDebug::WaitNotification));
    } catch (const std::exception& e) {
        SystemLog::debug("wDebug.DisplayMessage " + QString::fromUtf8(e.what()));
    }
}

void wDebug::WaitNotification() {
    QString text;
    bool warning = false;
    {
        QMutexLocker lock(&m_lock);
        if (App::Quitting() || m_closing.load())
            return;
        // The swap leaves the waiting text empty and keeps the lock short; the slower widget work
        // below runs without it, so new lines can be added meanwhile.
        text.swap(m_textWaitingToBeDisplayed);
        warning = m_warningWaiting;
        m_warningWaiting = false;
    }
    try {
        if (warning) {
            m_label->setText("<b>An unusual event has happened. Please report this.</b>");
            // The button is not hidden again once shown, so only the first warning beeps.
            if (m_sendMail->isHidden()) {
                m_sendMail->setVisible(true);
                DesktopShell::instance().beep();
            }
        }
        // Follow new lines only while the user has not scrolled back.
        QScrollBar* bar = m_messages->verticalScrollBar();
        // Must be read before the insertion, which can raise the maximum. At 200 of 200 the view
        // counts as at the end and moves on to a new maximum of, say, 260; at 120 of 200 it is put
        // back to 120.
        const bool endInView = bar->value() >= bar->maximum();
        const int keptPosition = bar->value();
        // A separate cursor on the document leaves the user's own selection in the text area
        // alone, and it can insert although the area is read-only for the user.
        QTextCursor cursor(m_messages->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        if (endInView)
            bar->setValue(bar->maximum());
        else
            bar->setValue(keptPosition);
        // A window the user has closed comes back with the next line. It is raised but not
        // activated here.
        if (isHidden()) {
            show();
            raise();
        }
    } catch (const std::exception&) {
        // A failed display step is dropped; the next line asks for a new one.
    }
}

void wDebug::closeEvent(QCloseEvent* event) {
    if (!App::Quitting()) {
        hide();
        event->ignore();
        return;
    }
    // Set before the cancel, so that a DisplayMessage starting from now on returns early instead
    // of asking for another step.
    m_closing.store(true);
    CallLater::CancelCallBack(CallLater::MethodToCall::of(this, &wDebug::WaitNotification));
    event->accept();
}

void wDebug::EditSelectAll() {
    m_messages->selectAll();
}

void wDebug::sendMail() {
    // Strict mode makes the address invalid if it holds characters that are not allowed, rather
    // than repairing it, so GetMailURL has to deliver the message text already encoded.
    const QString link = Utils::GetMailURL("BUG REPORT", m_messages->toPlainText());
    // The messages stay when no mail program took them: the user was told
    // where to write and can still copy them from here.
    if (!DesktopShell::instance().openUrlOrTell(QUrl(link, QUrl::StrictMode)))
        return;
    // Only the displayed text goes. Lines still waiting for WaitNotification are kept and will
    // open the window again.
    m_messages->clear();
    hide();
}

// The caption names what the next click does. The flag is atomic because DisplayMessage reads it
// without taking m_lock.
void wDebug::togglePause() {
    const bool paused = !m_paused.load();
    m_paused.store(paused);
    m_pause->setText(paused ? "Resume" : "Pause");
}
