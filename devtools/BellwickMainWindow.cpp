/*
 * Shows the local sync database's projects and the sessions of the chosen one, and paints a status
 * strip while a sync runs. Choosing a project leads to RefreshSessionLB, which rebuilds the list
 * from the database; the edit and delete buttons take the session id stored in the selected item
 * and rebuild the list afterwards. Separately, a timer asks the strip to repaint, the event filter
 * catches that paint, and paintStrip reads the sync flag and advances the frame count.
 */
#include "devtools/BellwickMainWindow.h"

#include "core/App.h"
#include "devtools/AddEditSession.h"
#include "platform/desktop/UserDialogs.h"
#include "sync/cloud/DravikBase.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

// Static, so the count and the record of the last paint are shared by all windows of this class.
std::atomic<int64_t> BellwickMainWindow::FrameCounter{0};
BellwickMainWindow::StripPaint BellwickMainWindow::LastStripPaint;

namespace {

DravikBase* dravik() {
    App* app = App::instance();
    return app ? app->Dravik.get() : nullptr;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect frame) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(frame);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect frame) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(frame);
    // Otherwise Return in one of the window's text fields could press one of these buttons, as
    // auto-default is on for buttons in a dialog.
    b->setAutoDefault(false);
    return b;
}

// The design size that the constructor's coordinates are given in. resizeEvent measures its
// offsets from it, so a changed layout needs these two and the numbers there changed together.
constexpr int kWidth = 890;
constexpr int kHeight = 488;

}  // namespace

// Returns a reference, so a caller can assign a function that openEditor runs in place of the
// dialog. While it is empty, the real dialog opens.
std::function<void(int64_t, int64_t)>& BellwickMainWindow::EditorHook() {
    static std::function<void(int64_t, int64_t)> hook;
    return hook;
}

BellwickMainWindow::BellwickMainWindow(QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Bellwick Version 2.0.0.0 (Alpha)"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    // The window deletes itself once closed, so it must be created with new, and a plain pointer
    // to it is invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(kWidth, kHeight);
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    UIUpdateTimer = new QTimer(this);
    // Asks for up to 100 repaints a second, also while no sync runs: paintStrip learns of a sync's
    // start and end only by looking at the flag on each paint.
    UIUpdateTimer->setInterval(10);
    pmProjects = new QComboBox(this);
    pmProjects->setObjectName(QStringLiteral("pmProjects"));
    pmProjects->setGeometry(9, 98, 255, 28);
    label(this, "Label1", QStringLiteral("Select a Project:"), {14, 75, 195, 20});
    cStatus = new QWidget(this);
    cStatus->setObjectName(QStringLiteral("cStatus"));
    cStatus->setGeometry(0, 454, 890, 34);
    cStatus->setFocusPolicy(Qt::NoFocus);
    // Lets this class paint the strip, a plain QWidget, without a subclass for it.
    cStatus->installEventFilter(this);
    label(this, "lblSelectUser", QStringLiteral("User:"), {20, 18, 48, 20});
    txtUser = new QLineEdit(this);
    txtUser->setObjectName(QStringLiteral("txtUser"));
    txtUser->setGeometry(93, 17, 171, 22);
    txtUser->setPlaceholderText(QStringLiteral("name@example.com"));
    label(this, "lblSelectUser1", QStringLiteral("Password:"), {276, 18, 57, 20});
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setGeometry(371, 17, 171, 22);
    txtPassword->setEchoMode(QLineEdit::Password);
    pbLogin = button(this, "pbLogin", QStringLiteral("Login"), {703, 17, 80, 22});
    pbLogout = button(this, "pbLogout", QStringLiteral("Logout"), {798, 17, 80, 22});
    lbSessions = new QTreeWidget(this);
    lbSessions->setObjectName(QStringLiteral("lbSessions"));
    lbSessions->setGeometry(8, 138, 875, 274);
    lbSessions->setColumnCount(3);
    lbSessions->setHeaderLabels({QStringLiteral("project_ID"), QStringLiteral("notes"), QStringLiteral("duration")});
    lbSessions->setRootIsDecorated(false);
    lbSessions->setSelectionMode(QAbstractItemView::SingleSelection);
    lbSessions->header()->setSectionsMovable(false);
    lbSessions->header()->setSectionResizeMode(QHeaderView::Fixed);
    pbAddSession = button(this, "pbAddSession", QStringLiteral("Add Session"), {9, 424, 80, 22});
    auto* separator = new QFrame(this);
    separator->setObjectName(QStringLiteral("Separator1"));
    separator->setFrameShape(QFrame::HLine);
    separator->setGeometry(0, 52, 890, 4);
    label(this, "Label2", QStringLiteral("UserID:"), {566, 18, 42, 20});
    pbEditSession = button(this, "pbEditSession", QStringLiteral("Edit Session"), {110, 424, 90, 22});
    pbDeleteSession = button(this, "pbDeleteSession", QStringLiteral("Delete Session"), {221, 424, 88, 22});
    lblUserID = label(this, "lblUserID", QString(), {620, 18, 64, 20});

    connect(UIUpdateTimer, &QTimer::timeout, cStatus, [this] { cStatus->update(); });
    connect(pmProjects, &QComboBox::currentIndexChanged, this, &BellwickMainWindow::pmProjects_Change);
    connect(pbLogout, &QPushButton::clicked, this, &BellwickMainWindow::pbLogout_Action);
    connect(pbAddSession, &QPushButton::clicked, this, &BellwickMainWindow::pbAddSession_Action);
    connect(pbEditSession, &QPushButton::clicked, this, &BellwickMainWindow::pbEditSession_Action);
    connect(pbDeleteSession, &QPushButton::clicked, this, &BellwickMainWindow::pbDeleteSession_Action);
    UIUpdateTimer->start();
}

void BellwickMainWindow::Event_Open() {
    LoadProjects();
}

void BellwickMainWindow::LoadProjects() {
    // Clearing, adding the first item and setting the index would each signal a change and reload
    // the sessions. Blocked, they lead to the single refresh at the end.
    const QSignalBlocker quiet(pmProjects);
    pmProjects->clear();
    DravikBase* d = dravik();
    if (d && d->HasDB()) {
        const DBResult r = d->DB.exec(QStringLiteral("SELECT name, project_id FROM project ORDER BY name"));
        if (r.ok())
            for (const auto& row : r.rows)
                pmProjects->addItem(row[0].toString(), row[1].toLongLong());
    }
    // After a failed query or without a database the box is empty and the index -1, which
    // ChosenProject reports as no project.
    pmProjects->setCurrentIndex(pmProjects->count() > 0 ? 0 : -1);
    RefreshSessionLB();
}

std::optional<int64_t> BellwickMainWindow::ChosenProject() const {
    if (pmProjects->currentIndex() < 0)
        return std::nullopt;
    return pmProjects->currentData().toLongLong();
}

void BellwickMainWindow::RefreshSessionLB() {
    // Cleared before the checks, so that without a project or database no sessions of an earlier
    // choice stay in view.
    lbSessions->clear();
    const auto project = ChosenProject();
    DravikBase* d = dravik();
    if (!project || !d || !d->HasDB())
        return;
    const DBResult r = d->GetSessionsForProject(*project);
    for (size_t i = 0; i < r.rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(lbSessions);
        item->setText(0, r.value(i, QStringLiteral("project_id")).toString());
        item->setText(1, r.value(i, QStringLiteral("notes")).toString());
        item->setText(2, r.value(i, QStringLiteral("duration")).toString());
        // No column shows the session id; selectedSession reads it back from this role of column
        // 0.
        item->setData(0, Qt::UserRole, r.value(i, QStringLiteral("session_id")).toLongLong());
    }
}

void BellwickMainWindow::pmProjects_Change() {
    RefreshSessionLB();
}

// Goes by the selection and not by the current item, which can exist without being selected. The
// list allows one selected row at most.
std::optional<int64_t> BellwickMainWindow::selectedSession() const {
    std::optional<int64_t> id;
    for (int i = 0; i < lbSessions->topLevelItemCount(); ++i)
        if (lbSessions->topLevelItem(i)->isSelected())
            id = lbSessions->topLevelItem(i)->data(0, Qt::UserRole).toLongLong();
    return id;
}

void BellwickMainWindow::openEditor(int64_t sessionID) {
    const auto project = ChosenProject();
    if (!project) {
        // No project chosen: nothing to add to or edit in.
        UserDialogs::instance().Beep();
        return;
    }
    if (EditorHook()) {
        EditorHook()(*project, sessionID);
    } else {
        // exec runs an event loop of its own, in which the editor might be destroyed, for example
        // along with its parent. The QPointer is then null and the delete does nothing.
        QPointer<AddEditSession> editor = new AddEditSession(*project, sessionID, this);
        editor->exec();
        delete editor;
    }
    // Reloads whatever the editor's outcome, as its result is not read. The items are made anew,
    // so the selection is lost.
    RefreshSessionLB();
}

void BellwickMainWindow::pbAddSession_Action() {
    openEditor(0);
}

void BellwickMainWindow::pbEditSession_Action() {
    const auto id = selectedSession();
    if (!id) {
        UserDialogs::instance().Message(QStringLiteral("Please Select a session to Edit"));
        return;
    }
    openEditor(*id);
}

void BellwickMainWindow::pbDeleteSession_Action() {
    const auto id = selectedSession();
    if (!id) {
        UserDialogs::instance().Message(QStringLiteral("Please Select a session to Delete"));
        return;
    }
    DravikBase* d = dravik();
    // A missing database gives the same message as a failed deletion, and DeleteSession is not
    // called then.
    const bool deleted = d && d->HasDB() && d->DeleteSession(*id);
    UserDialogs::instance().Message(deleted ? QStringLiteral("Session Deleted")
                                            : QStringLiteral("An Error occured deleting this session record"));
    RefreshSessionLB();
}

void BellwickMainWindow::pbLogout_Action() {
    if (DravikBase* d = dravik())
        d->Logout(false, true);
    // With signals blocked, emptying the projects does not reach RefreshSessionLB, so the session
    // list is cleared directly.
    const QSignalBlocker quiet(pmProjects);
    pmProjects->clear();
    lbSessions->clear();
}

// Fades from green to white: frame 1 gives (0, 255, 0), frame 101 gives (100, 255, 100), and from
// frame 256 on it stays white. Clamping comes before the narrowing to int, so a large count cannot
// wrap.
QColor BellwickMainWindow::StripColour(int64_t n) {
    const int c = int(std::clamp<int64_t>(n - 1, 0, 255));
    return QColor(c, 255, c);
}

bool BellwickMainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cStatus && event->type() == QEvent::Paint) {
        paintStrip();
        // Ends the event here; passed on, it would also reach the strip's own paint handler.
        return true;
    }
    return BWWindow::eventFilter(watched, event);
}

void BellwickMainWindow::paintStrip() {
    QPainter p(cStatus);
    const int w = cStatus->width();
    const int h = cStatus->height();
    DravikBase* d = dravik();
    if (!d || !d->SyncInProgress.load()) {
        p.fillRect(0, 0, w, h, Qt::white);
        // This idle paint sets the count back, so that the next sync starts again at frame 1.
        FrameCounter = 0;
        LastStripPaint = {false, QColor(Qt::white), 0};
        return;
    }
    const int64_t n = ++FrameCounter;  // frame n of this sync, from 1
    const QColor colour = StripColour(n);
    const double degrees = StripDegrees(n);
    LastStripPaint = {true, colour, degrees};
    p.fillRect(0, 0, w, h, QColor(0, 0, 155));
    p.setRenderHint(QPainter::Antialiasing);
    QFont bold = p.font();
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(colour);
    const QString text = QStringLiteral("Synchronizing");
    const int textWidth = p.fontMetrics().horizontalAdvance(text);
    // The point is the left end of the text's baseline, not its top corner. In a strip of 890 by
    // 34, a text 90 wide starts at x 400 with its baseline at y 20.
    p.drawText(QPointF(w / 2.0 - textWidth / 2.0, h / 2.0 + 3), text);
    const QPixmap icon = style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32);
    // The shape is drawn centred on its place.
    p.translate(w / 2.0 - 75, h / 2.0);
    // Must follow the translation: turned first, the shape would swing around the strip's corner
    // instead of spinning in place. Drawing at (-16, -16) then puts the middle of a 32-pixel icon
    // on the turning point.
    p.rotate(degrees);
    p.drawPixmap(QPointF(-16, -16), icon);
}

void BellwickMainWindow::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    // At a height of 600, dh is 112: the strip moves to y 566, the buttons to 536, and the list
    // grows to 386. The controls above the list keep their places.
    const int dw = width() - kWidth;
    const int dh = height() - kHeight;
    // The pointers are tested because the constructor sets the window's size before it makes these
    // controls.
    if (cStatus)
        cStatus->setGeometry(0, 454 + dh, 890 + dw, 34);
    if (lbSessions)
        lbSessions->setGeometry(8, 138, 875 + dw, 274 + dh);
    for (QPushButton* b : {pbAddSession, pbEditSession, pbDeleteSession})
        if (b)
            b->move(b->x(), 424 + dh);
}

void BellwickMainWindow::closeEvent(QCloseEvent* event) {
    BWWindow::closeEvent(event);
    // Closing the client window closes every other open window too, the
    // newest first; the window for no open file stays the application's.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (int i = int(windows.size()) - 1; i >= 0; --i) {
        QWidget* w = windows[i];
        // The class is matched by its name as text, so after a renaming that window would be
        // closed along with the others. Hidden windows are left alone.
        if (w && w != this && w->isVisible() && !w->inherits("Open_Quit_win"))
            w->close();
    }
}
