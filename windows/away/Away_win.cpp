#include "windows/away/Away_win.h"

#include "ui/controls/ElidedName.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsMoments.h"
#include "core/utils/UtilsWindows.h"
#include "integrations/idle/IdleKeeper.h"
#include "model/category/Category.h"
#include "model/money/Currency.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/Clock.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/TypedText.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/CatChanger_o.h"
#include "ui/ShellCommands.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {
// The row of the popup that carries this very project, or -1.
int rowOfProject(const QComboBox& popup, const std::shared_ptr<Project>& project) {
    for (int row = 0; project && row < popup.count(); ++row)
        if (popup.itemData(row).value<std::shared_ptr<Project>>() == project)
            return row;
    return -1;
}

const QColor kGreen(0x41, 0xAE, 0x8B);
const QColor kPlaceholderGrey(0x50, 0x50, 0x50);

// Hands the session's posts to the window while it exists.
class SessionListener : public BroadcastListener {
public:
    explicit SessionListener(Away_win* window) : m_window(window) {}
    bool ReceiveBC(const QVariant& value) override { return m_window ? m_window->ReceiveBC(value) : false; }
    void ReceiveBCDelete(const QVariant& value) override {
        if (m_window)
            m_window->ReceiveBCDelete(value);
    }

private:
    QPointer<Away_win> m_window;
};

// Fills the frame; its texts take a colour that reads on that fill.
void fill(QFrame* frame, const QColor& colour) {
    QPalette p = frame->palette();
    p.setColor(QPalette::Window, colour);
    const QColor text = colour.lightnessF() < 0.5 ? QColor(0xEE, 0xEE, 0xEE) : QColor(Qt::black);
    p.setColor(QPalette::WindowText, text);
    frame->setPalette(p);
    frame->setAutoFillBackground(true);
}

// Seconds between two dates as moments.
double secondsBetween(const Date& from, const Date& to) {
    return to.TotalSeconds() - to.GMTOffset() * 3600.0 - (from.TotalSeconds() - from.GMTOffset() * 3600.0);
}

}  // namespace

std::function<std::shared_ptr<Session>(const std::shared_ptr<Project>&, const Date&, int64_t, const QString&,
                                       const std::shared_ptr<Category>&)>&
Away_win::AddSessionForTests() {
    static std::function<std::shared_ptr<Session>(const std::shared_ptr<Project>&, const Date&, int64_t,
                                                  const QString&, const std::shared_ptr<Category>&)>
        hook;
    return hook;
}

AwayWindowHandle* Away_win::Make(const Date& wentIdle, const std::shared_ptr<Session>& session) {
    auto* window = new Away_win(wentIdle, session);
    window->show();
    return window;
}

Away_win::Away_win(const Date& wentIdle, const std::shared_ptr<Session>& session)
    : m_session(session), m_dateWindowShown(Date::now()), m_steadyShownMs(Clock::current()->steadyMSecs()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QString());
    Date start = wentIdle;
    const auto awaySeconds = static_cast<int64_t>(std::floor(secondsBetween(start, m_dateWindowShown)));
    if (session) {
        const int64_t timed = session->GetTimeUnrounded();
        m_heldAtShow = timed;
        if (timed < awaySeconds) {
            Debug::Warning(QStringLiteral("Away window thought we were idle for ") + QString::number(awaySeconds) +
                               QStringLiteral(" but session only has ") + QString::number(timed),
                           3);
            // A session started during the absence counts from its start.
            // One whose time was cut meanwhile (a correction from another
            // computer, say) keeps the moment the user left: every refresh
            // offers no more than the timer holds, and a raise made later
            // brings the whole absence back into reach.
            if (session->TheDate() > start)
                start = session->TheDate();
        }
    }
    DateWentIdle = start;
    m_listener = std::make_shared<SessionListener>(this);
    if (m_session)
        m_session->Subscribe(m_listener);
    createControls();
}

Away_win::~Away_win() {
    if (!Closed)
        Event_CancelClose();
}

void Away_win::createControls() {
    resize(437, 328);
    setMinimumSize(400, 300);
    setMaximumSize(32000, 32000);
    QPalette p = palette();
    p.setColor(QPalette::Window, kGreen);
    setPalette(p);
    setAutoFillBackground(true);

    FadedLogo = new QLabel(this);
    FadedLogo->setObjectName(QStringLiteral("FadedLogo"));
    FadedLogo->setPixmap(PictureFactory::GetPicture(QStringLiteral("logo_faded-220"), this, false, false));
    FadedLogo->setAttribute(Qt::WA_TranslucentBackground);
    FadedLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
    FadedLogo->setFocusPolicy(Qt::NoFocus);
    FadedLogo->hide();
    WhiteBackground = new QFrame(this);
    WhiteBackground->setObjectName(QStringLiteral("WhiteBackground"));
    fill(WhiteBackground, Qt::white);
    OK = new QPushButton(QStringLiteral("Subtract"), WhiteBackground);
    OK->setObjectName(QStringLiteral("OK"));
    OK->setDefault(true);
    OK->setAutoDefault(true);
    OK->setToolTip(QStringLiteral("[Shortcut Key: RETURN or ENTER]"));
    pbKeep = new QPushButton(QStringLiteral("Keep"), WhiteBackground);
    pbKeep->setObjectName(QStringLiteral("pbKeep"));
    pbKeep->setAutoDefault(false);
    pbKeep->setToolTip(QStringLiteral("Keep the minutes. \r[Shortcut key: ESC]"));
    PutRadio = new QRadioButton(QStringLiteral("&Move x hours and xx minutes instead to"), WhiteBackground);
    PutRadio->setObjectName(QStringLiteral("PutRadio"));
    Comment_f = new TextAreaWithSpellCheckingAndCopyPasteMenu(WhiteBackground);
    Comment_f->setObjectName(QStringLiteral("Comment_f"));
    Comment_f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Comment_f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Comment_f->hide();
    Label4 = new QLabel(QStringLiteral("Project"), WhiteBackground);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3 = new QLabel(QStringLiteral("Category"), WhiteBackground);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3->hide();
    SubtractRadio = new QRadioButton(QStringLiteral("&Subtract x minutes."), WhiteBackground);
    SubtractRadio->setObjectName(QStringLiteral("SubtractRadio"));
    SubtractRadio->setChecked(true);
    CatChanger = new CatChanger_o(WhiteBackground);
    CatChanger->setObjectName(QStringLiteral("CatChanger"));
    CatChanger->hide();
    Rectangle1 = new QFrame(this);
    Rectangle1->setObjectName(QStringLiteral("Rectangle1"));
    fill(Rectangle1, kGreen);
    lMainMessage = new QLabel(QStringLiteral("You've been away..."), Rectangle1);
    lMainMessage->setObjectName(QStringLiteral("lMainMessage"));
    lMainMessage->setWordWrap(true);
    lMainMessage->setTextFormat(Qt::PlainText);
    lMainMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont bold = lMainMessage->font();
    bold.setBold(true);
    bold.setPointSize(15);
    lMainMessage->setFont(bold);
    QPalette mp = lMainMessage->palette();
    mp.setColor(QPalette::WindowText, QColor(0xFF, 0xFE, 0xFE));
    lMainMessage->setPalette(mp);
    MoveRefused = new QLabel(WhiteBackground);
    MoveRefused->setObjectName(QStringLiteral("MoveRefused"));
    MoveRefused->setWordWrap(true);
    MoveRefused->setTextFormat(Qt::PlainText);
    MoveRefused->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette rp = MoveRefused->palette();
    rp.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x20));
    MoveRefused->setPalette(rp);
    QFont small = MoveRefused->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    MoveRefused->setFont(small);
    MoveRefused->hide();
    Timer1 = new QTimer(this);
    Timer1->setInterval(6000);
    ProjectPop = new QComboBox(this);
    ElidedPopupFace::Install(ProjectPop);
    ProjectPop->setObjectName(QStringLiteral("ProjectPop"));

    // name, frame, parent's design size, anchors; kept by resizeEvent.
    const QSize window(437, 328);
    const QSize panel(437, 265);
    const QSize band(437, 79);
    m_placed = {
        {FadedLogo, QRect(-72, 203, 215, 254), window, Left | Bottom},
        {WhiteBackground, QRect(0, 63, 437, 265), window, Left | Top | Right | Bottom},
        {OK, QRect(333, 288 - 63, 84, 20), panel, Right | Bottom},
        {pbKeep, QRect(252, 288 - 63, 69, 20), panel, Right | Bottom},
        {PutRadio, QRect(53, 125 - 63, 364, 36), panel, Left | Top | Right},
        {Comment_f, QRect(147, 230 - 63, 270, 46), panel, Left | Top | Right | Bottom},
        {Label4, QRect(35, 166 - 63, 100, 20), panel, Left | Top},
        {Label3, QRect(35, 198 - 63, 100, 20), panel, Left | Top},
        {SubtractRadio, QRect(53, 101 - 63, 305, 20), panel, Left | Top},
        {CatChanger, QRect(147, 198 - 63, 140, 20), panel, Left | Top},
        {MoveRefused, QRect(20, 280 - 63, 225, 34), panel, Left | Right | Bottom},
        {Rectangle1, QRect(0, 0, 437, 79), window, Left | Top | Right},
        {lMainMessage, QRect(20, 16, 397, 62), band, Left | Top | Right},
        {ProjectPop, QRect(147, 166, 140, 20), window, Left | Top},
    };
    for (const Placed& placed : m_placed)
        placed.widget->setGeometry(placed.frame);
    // The popup sits over the white panel though it belongs to the window.
    ProjectPop->raise();
    setTabOrder(OK, pbKeep);
    setTabOrder(pbKeep, PutRadio);
    setTabOrder(PutRadio, Comment_f);
    setTabOrder(Comment_f, SubtractRadio);
    setTabOrder(SubtractRadio, CatChanger);
    setTabOrder(CatChanger, ProjectPop);

    connect(OK, &QPushButton::clicked, this, &Away_win::OK_Action);
    connect(pbKeep, &QPushButton::clicked, this, &Away_win::pbKeep_Action);
    connect(SubtractRadio, &QRadioButton::toggled, this, &Away_win::subtractChosen);
    connect(PutRadio, &QRadioButton::toggled, this, &Away_win::putChosen);
    connect(Timer1, &QTimer::timeout, this, &Away_win::Timer1_Action);
    // Each row carries its project: the one chosen is the row's own, also
    // when another project has its name.
    connect(ProjectPop, &QComboBox::activated, this, [this](int row) {
        if (row >= 0)
            SetCurrentProject(ProjectPop->itemData(row).value<std::shared_ptr<Project>>());
    });
    // The comment field's placeholder goes at its first focus.
    Comment_f->installEventFilter(this);
    App* app = App::instance();
    Comment_f->setPlainText(app && app->Prefs ? app->Prefs->SessionNotesText : QString());
    QPalette cp = Comment_f->palette();
    cp.setColor(QPalette::Text, kPlaceholderGrey);
    cp.setColor(QPalette::Base, Qt::white);
    Comment_f->setPalette(cp);
    CatChanger->Init(true);
}

bool Away_win::_Close_Action() {
    close();
    return true;
}

void Away_win::Event_Open() {
    AppearanceChange();
    UpdateText();
    App* app = App::instance();
    if (app && app->ProjectKeeper) {
        fillProjects(nullptr, true);
        std::shared_ptr<Project> offer = app->ProjectKeeper->FindProjectByUID(app->Prefs->AwayWindowLastMoveToProjectGUID);
        // A project the popup does not list (archived since) cannot take
        // the minutes: the default project is offered instead, else the
        // popup's first row stays, never an empty one.
        if (rowOfProject(*ProjectPop, offer) < 0)
            offer = app->Prefs->GetDefaultProject();
        if (rowOfProject(*ProjectPop, offer) >= 0) {
            ProjectPop->setCurrentIndex(rowOfProject(*ProjectPop, offer));
            if (auto category = offer->DefaultCategory())
                CatChanger->SetCurrent(category);
        }
        // Projects renamed, merged, deleted, archived or made while the
        // window is up (here or by a sync) reach the popup: it never offers
        // a name that is no longer the project's, nor a project put away.
        QPointer<Away_win> self(this);
        m_projectsListener = std::make_shared<FunctionListener>([self](const QVariant&) {
            if (self && !self->Closed)
                self->fillProjects(self->ProjectPop->currentData().value<std::shared_ptr<Project>>(), false);
            return false;
        });
        m_projectsBus = app->ProjectKeeper->myBroadcaster;
        if (auto bus = m_projectsBus.lock())
            bus->Register(m_projectsListener);
    }
    SubtractRadio->setChecked(true);
    Timer1->start();
    Utils::KeepWindowOnScreen(this, true);
    BringToFront();
    if (!AddUnifiedTopAndBottomBars(this, 50, 0, true))
        Debug::Warning(QStringLiteral("Failed to set Mac unified toolbars"), 2);
}

bool Away_win::AddUnifiedTopAndBottomBars(QWidget*, int64_t, int64_t, bool) {
    // No native unified title bar here: the green band is the window's top.
    return false;
}

void Away_win::BringToFront() {
    if (App* app = App::instance())
        ShellCommands::Of().BringWindowToFront(this);
    else {
        raise();
        activateWindow();
    }
}

void Away_win::UpdateText() {
    try {
        if (!m_session)
            return;
        // Never more than the timer holds: its time may have been cut on
        // another computer since the window showed.
        // When it holds less than the absence, the away time runs from where
        // that held time begins or from the session's start, whichever is
        // later, as a window opened now would count it: a start moved on
        // during the absence leaves fewer of its minutes in it.
        const double held = double(std::max<int64_t>(0, m_session->GetTimeUnrounded()));
        double away = AwaySeconds();
        // A timer whose run began again since the window showed (a pause
        // and a resume meanwhile, both before the window heard of either)
        // has a gap it never had: since the showing the count goes on only
        // as the timer ran, as taking the gap would take work done before
        // the user left. A timer that holds less than it did then (a cut
        // elsewhere) is held to what it holds below; one that ran on
        // throughout counts on by the time that passed.
        if (m_session->ActiveTimerStartTime &&
            secondsBetween(m_dateWindowShown, *m_session->ActiveTimerStartTime) > 0) {
            const double untilShown = std::max(0.0, secondsBetween(DateWentIdle, m_dateWindowShown));
            const double ranSinceShown = held - double(m_heldAtShow);
            if (ranSinceShown >= 0 && untilShown + ranSinceShown < away)
                away = untilShown + ranSinceShown;
        }
        if (held < away) {
            away = held;
            const Date now = Date::now();
            if (m_session->TheDate() > DateWentIdle)
                away = std::min(away, std::max(0.0, secondsBetween(m_session->TheDate(), now)));
        }
        // A timer stopped (or paused) since the window showed holds the
        // absence only up to where its time ends: the minutes counted on
        // after that were never on it, and taking them would take work done
        // before the user left.
        if (!m_session->IsTiming())
            away = std::min(away, std::max(0.0, secondsBetween(DateWentIdle, m_session->GetEndTimeUnrounded())));
        myMinutes = static_cast<int64_t>(std::floor(away / 60.0));
        App* app = App::instance();
        const QString words = app && app->TimeFormatter ? app->TimeFormatter->GetVerboseHoursAndMinutes(myMinutes)
                                                        : Number().GetVerboseHoursAndMinutes(myMinutes);
        const auto project = m_session->myProject();
        if (!project)
            throw NilObjectException(QStringLiteral("the session has no project"));
        lMainMessage->setText(QStringLiteral("You've been away for ") + words +
                              QStringLiteral(" (and counting) while timing ") + project->Name() + QStringLiteral("."));
        fitMessage();
        SubtractRadio->setText(QStringLiteral("&Subtract ") + words + QStringLiteral("."));
        PutRadio->setText(QStringLiteral("&Move ") + words + QStringLiteral(" instead to"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Away_win.UpdateText"), 3, std::current_exception());
    }
}

void Away_win::subtractChosen(bool checked) {
    if (!checked)
        return;
    Comment_f->setEnabled(false);
    Comment_f->hide();
    Label3->hide();
    CatChanger->hide();
    MoveRefused->hide();
    OK->setText(QStringLiteral("Subtract"));
}

void Away_win::putChosen(bool checked) {
    if (checked) {
        Comment_f->show();
        Comment_f->setEnabled(true);
        CatChanger->show();
        Label3->show();
        OK->setText(QStringLiteral("Move"));
    } else {
        Comment_f->hide();
        Comment_f->setEnabled(false);
        CatChanger->hide();
        Label3->hide();
    }
}

double Away_win::AwaySeconds() const {
    // Up to the window's showing, the time between the two moments; since
    // then, the time that passed, so that a wall clock set back or forward
    // while the window is open neither shrinks the absence below zero nor
    // grows it.
    const double untilShown = std::max(0.0, secondsBetween(DateWentIdle, m_dateWindowShown));
    const qint64 sinceShownMs = std::max<qint64>(0, Clock::current()->steadyMSecs() - m_steadyShownMs);
    return untilShown + double(sinceShownMs) / 1000.0;
}

void Away_win::SetCurrentProject(const std::shared_ptr<Project>& project) {
    if (!project || project == InsteadProject)
        return;
    const int row = rowOfProject(*ProjectPop, project);
    if (row >= 0 && row != ProjectPop->currentIndex())
        ProjectPop->setCurrentIndex(row);
    InsteadProject = project;
    m_lostChoice.reset();
    MoveRefused->hide();
    PutRadio->setChecked(true);
    if (auto category = project->DefaultCategory())
        CatChanger->SetCurrent(category);
}

void Away_win::SetAllProjects() {
    Debug::Warning(QStringLiteral("Away_win.SetAllProjects not designed to be called"), 3);
}

void Away_win::OK_Action() {
    try {
        if (m_applied || !m_session) {
            close();
            return;
        }
        if (m_session->Deleted()) {
            // Deleted meanwhile: there is no time left to take the minutes from.
            Debug::Warning(QStringLiteral("Away_win.OK.Action: the session was deleted"), 3);
            UserDialogs::instance().Beep();
            close();
            return;
        }
        // A cut, a stop or a pause and resume that arrived since the last
        // refresh: the minutes the timer still holds of the absence, so that
        // neither answer takes time the timer didn't have for it. Never more
        // than was shown.
        const bool timing = m_session->IsTiming();
        {
            const int64_t shown = myMinutes;
            UpdateText();
            myMinutes = std::min(myMinutes, shown);
        }
        const int64_t seconds = myMinutes * 60;
        if (SubtractRadio->isChecked()) {
            m_applied = true;
            m_session->AdjustTime(-seconds, false);
            close();
            return;
        }
        if (!PutRadio->isChecked()) {
            close();
            return;
        }
        App* app = App::instance();
        // The minutes that passed up to now (up to the stop of a timer
        // stopped meanwhile), at the offset of their own start.
        Date end = Date::now();
        if (!timing && m_session->GetEndTimeUnrounded() < end)
            end = m_session->GetEndTimeUnrounded();
        const Date start = Utils::ElapsedFrom(end, -static_cast<double>(seconds));
        // The grey cue is told by its colour (the state the first focus
        // ends), not by its text: notes typed to read like it are notes.
        // The notes keep every character typed, no-break spaces and line
        // separators included.
        QString comment = TypedText(*Comment_f);
        if (Comment_f->palette().color(QPalette::Text) != QColor(Qt::black))
            comment.clear();
        // The project is found and the new session made before the session
        // loses anything, so a failure leaves it whole and a second OK
        // cannot take the minutes twice.
        const QString name = ProjectPop->currentText();
        // The project chosen may have been merged away (perhaps more than
        // once) while the window was up: the minutes go to the project at
        // the end of the chain; a deleted one takes none.
        const auto project = LiveRecord::Of(ProjectPop->currentData().value<std::shared_ptr<Project>>());
        // One archived since the popup was filled (here or on the other
        // computer) is put away: the minutes would vanish from the user's
        // lists into it. The window stays open for another choice.
        if (!project || project->Archived()) {
            Debug::Warning(QStringLiteral("Away_win.OK.Action couldn't find project ") + name, 3);
            UserDialogs::instance().Beep();
            // The beep alone says nothing of the cause (and is lost with the
            // sound off): the window says why nothing was booked. The
            // popup's choice is cleared by then, so the name is the one
            // chosen before.
            const QString gone = project ? project->Name() : (m_lostChoice ? m_lostChoice->Name() : QString());
            showRefused(gone.isEmpty() ? QStringLiteral("Nothing was moved: choose a project to move the time to.")
                                       : QStringLiteral("Nothing was moved: \u201C%1\u201D is archived or deleted. "
                                                        "Choose another project.")
                                             .arg(gone));
            return;
        }
        const auto category = CatChanger->GetCategory();
        // The minutes come off this member's timer: they stay this member's
        // work (at this member's rate there), whoever is signed in here. A
        // member gone meanwhile leaves them to the one signed in.
        const auto member = LiveRecord::Of(m_session->Employee());
        std::shared_ptr<Session> added;
        if (AddSessionForTests())
            added = AddSessionForTests()(project, start, seconds, comment, category);
        else
            // A rate of 0 asks for the rate the rules give there, as a
            // session started in that project takes: the member's own rate
            // in the project before the category's.
            added = project->AddSession(start, seconds, comment, category, Currency(), Currency(), QString(), true,
                                        true, member, false, QString(), true, false);
        if (!added)
            throw RuntimeException(QStringLiteral("the moved session could not be added"));
        m_applied = true;
        m_session->AdjustTime(-seconds, false);
        app->Prefs->AwayWindowLastMoveToProjectGUID = project->UID();
        close();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Away_win.OK.Action"), 3, std::current_exception());
        // The window stays open with nothing changed: OK must not look as
        // if it did nothing at all.
        if (!m_applied && PutRadio->isChecked())
            showRefused(QStringLiteral("Nothing was moved: the time could not be added to \u201C%1\u201D. "
                                       "Try again or choose another project.")
                            .arg(ProjectPop->currentText()));
    }
}

void Away_win::showRefused(const QString& why) {
    MoveRefused->setText(why);
    MoveRefused->show();
}

void Away_win::fillProjects(const std::shared_ptr<Project>& chosen, bool opening) {
    App* app = App::instance();
    if (!app || !app->ProjectKeeper)
        return;
    // The choice stays with its project, or goes where it was merged; a
    // project deleted or put away since leaves no choice, so that Move asks
    // for another rather than booking where the user did not look.
    const auto keep = chosen ? LiveRecord::Of(chosen) : nullptr;
    const auto projects = app->ProjectKeeper->GetRegularProjectsSortedByMenuOrder();
    // The store tells of every change to any project (a session added, a
    // timer's minute): rows that are already right are left alone, so that
    // a list the user has open is not pulled away under the pointer.
    bool same = ProjectPop->count() == int(projects.size());
    for (int row = 0; same && row < ProjectPop->count(); ++row)
        same = ProjectPop->itemData(row).value<std::shared_ptr<Project>>() == projects[size_t(row)] &&
               ProjectPop->itemText(row) == projects[size_t(row)]->Name();
    const QSignalBlocker quiet(ProjectPop);
    if (!same) {
        ProjectPop->clear();
        for (const auto& project : projects)
            ProjectPop->addItem(project->Name(), QVariant::fromValue(project));
    }
    if (!opening && ProjectPop->currentIndex() != rowOfProject(*ProjectPop, keep))
        ProjectPop->setCurrentIndex(rowOfProject(*ProjectPop, keep));
    if (chosen && InsteadProject == chosen)
        InsteadProject = ProjectPop->currentIndex() >= 0 ? keep : nullptr;
    if (chosen && ProjectPop->currentIndex() < 0)
        m_lostChoice = chosen;
}

void Away_win::AppearanceChange() {
    if (ColourScheme::IsDarkMode()) {
        FadedLogo->hide();
        fill(WhiteBackground, UIStyles::FillColorTrue());
    } else {
        fill(WhiteBackground, Qt::white);
        FadedLogo->show();
        FadedLogo->lower();
    }
}

bool Away_win::ReceiveBC(const QVariant& value) {
    if (!value.canConvert<std::shared_ptr<Session>>())
        return false;
    const auto session = value.value<std::shared_ptr<Session>>();
    if (session && (!session->IsTiming() || session->IsPaused()))
        close();
    else if (session && session == m_session)
        UpdateText();  // its time may have changed (a cut from elsewhere)
    return false;
}

void Away_win::ReceiveBCDelete(const QVariant&) {
    if (m_session)
        m_session->Unsubscribe(m_listener.get());
    close();
}

void Away_win::CloseRemotely(const Date& closedAt) {
    m_remoteClose = closedAt;
    close();
}

void Away_win::closeEvent(QCloseEvent* event) {
    if (!Closed)
        Event_CancelClose();
    event->accept();
}

void Away_win::Event_CancelClose() {
    Closed = true;
    Timer1->stop();
    if (auto bus = m_projectsBus.lock())
        bus->DeRegister(m_projectsListener.get());
    m_projectsListener.reset();
    if (App* app = App::instance(); app && app->IdleKeeper)
        app->IdleKeeper->WindowWasClosed(this);
    if (m_session) {
        // A close because the absence was answered elsewhere keeps that
        // computer's moment: a new stamp would travel back and close a newer
        // question there.
        if (!m_remoteClose)
            m_session->SetAwayWindowLastClosed(Date::now());
        m_session->Unsubscribe(m_listener.get());
    }
    m_session.reset();
    InsteadProject.reset();
    m_lostChoice.reset();
}

bool Away_win::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Comment_f && event->type() == QEvent::FocusIn &&
        Comment_f->palette().color(QPalette::Text) != QColor(Qt::black)) {
        Comment_f->clear();
        QPalette cp = Comment_f->palette();
        cp.setColor(QPalette::Text, Qt::black);
        Comment_f->setPalette(cp);
    }
    return BWWindow::eventFilter(watched, event);
}

void Away_win::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    for (const Placed& placed : m_placed) {
        const QWidget* parent = placed.widget->parentWidget();
        if (!parent)
            continue;
        const int dw = parent->width() - placed.parentSize.width();
        const int dh = parent->height() - placed.parentSize.height();
        QRect r = placed.frame;
        if ((placed.anchors & Right) && (placed.anchors & Left))
            r.setWidth(r.width() + dw);
        else if (placed.anchors & Right)
            r.moveLeft(r.left() + dw);
        if ((placed.anchors & Bottom) && (placed.anchors & Top))
            r.setHeight(r.height() + dh);
        else if (placed.anchors & Bottom)
            r.moveTop(r.top() + dh);
        placed.widget->setGeometry(r);
    }
    fitMessage();
}

void Away_win::fitMessage() {
    // A long project name makes the message taller than the green band:
    // the message steps down from its design size until its lines fit. One
    // that still does not fit at the smallest size gives itself whole as
    // its tooltip.
    constexpr int kDesignPoints = 15, kSmallestPoints = 10;
    QFont f = lMainMessage->font();
    for (int points = kDesignPoints; points >= kSmallestPoints; --points) {
        f.setPointSize(points);
        lMainMessage->setFont(f);
        if (lMainMessage->heightForWidth(lMainMessage->width()) <= lMainMessage->height())
            break;
    }
    const bool fits = lMainMessage->heightForWidth(lMainMessage->width()) <= lMainMessage->height();
    lMainMessage->setToolTip(fits ? QString() : lMainMessage->text());
}
