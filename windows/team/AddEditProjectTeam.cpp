#include "windows/team/AddEditProjectTeam.h"

#include "core/App.h"
#include "core/WindowMakers.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsMail.h"
#include "model/category/ProjectAvailableCategory.h"
#include "model/employee/cEmployee.h"
#include "model/money/Currency.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/MemberAddress.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "sync/cloud/SyncKeeper.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/HeldFields.h"
#include "ui/controls/StaticURL.h"
#include "windows/team/ccAddEditTeam.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <optional>

namespace {

const QString kEnd = QStringLiteral("\n");
const QString kTeamUpdateProblem = QStringLiteral("There was a problem trying to update the team for this project.");

void message(const QString& text) {
    UserDialogs::instance().Box(text, UserDialogs::Icon::Note, UserDialogs::Buttons::Ok);
}

DravikBase* dravik() {
    App* app = App::instance();
    return app ? app->Dravik.get() : nullptr;
}

// A team row's stored rate as the rate cell shows it (the user's number
// format, which the save reads back); "" for none or a stored value that is
// no amount.
QString rateCellText(const std::optional<QString>& stored) {
    Currency rate;
    if (Currency::parseCents(stored.value_or(QString()), &rate) && rate >= Currency())
        return Number::Shared().FormatMoneyPlain(rate, true);
    return QString();
}

struct Place {
    int x, y, w, h;
    bool left, top, right, bottom;
};

// Puts the control where the design size puts it, keeping its distance to
// the anchored sides of the window.
void place(QWidget* w, const Place& p, int dw, int dh) {
    int x = p.x, y = p.y, wd = p.w, ht = p.h;
    if (p.right && p.left)
        wd += dw;
    else if (p.right)
        x += dw;
    if (p.bottom && p.top)
        ht += dh;
    else if (p.bottom)
        y += dh;
    w->setGeometry(x, y, std::max(0, wd), std::max(0, ht));
}

constexpr int kDesignWidth = 736;
constexpr int kDesignHeight = 612;

}  // namespace

AddEditProjectTeam::AddEditProjectTeam(const QList<std::shared_ptr<Project>>& projects, bool isNewProject,
                                       QWidget* parent)
    : BWWindow(parent), theProjects(projects) {
    if (theProjects.isEmpty())
        throw NilObjectException(QStringLiteral("AddEditProjectTeam needs at least one project"));
    setObjectName(QStringLiteral("AddEditProjectTeam"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(660, 430);
    resize(kDesignWidth, kDesignHeight);

    ccAddEditTeam1 = new ccAddEditTeam(this);
    ccAddEditTeam1->Init(theProjects.first(), isNewProject);

    HelpTeamSharingInfoIcon = new CanvasRetina(this);
    HelpTeamSharingInfoIcon->Init(QStringLiteral("infoicon_ongrey"));
    lhelpTeamSharingLink = new StaticURL(QStringLiteral("Learn more about team sharing"), this);
    lhelpTeamSharingLink->URL = SyncKeeper::VendorSite + kHelpPath;
    lhelpTeamSharingLink->Setup();
    pwProgress = new QProgressBar(this);
    pwProgress->setRange(0, 0);
    pwProgress->setTextVisible(false);
    pwProgress->hide();
    lSharing = new QLabel(QStringLiteral("Sharing..."), this);
    lSharing->hide();
    pbCategories = new QPushButton(QStringLiteral("Share Categories..."), this);
    pbCategories->setAutoDefault(false);
    pbCategories->installEventFilter(this);
    pbClose = new QPushButton(QStringLiteral("Cancel"), this);
    pbClose->setAutoDefault(false);
    pbOk = new QPushButton(QStringLiteral("OK"), this);
    pbOk->setDefault(true);
    pbClose->setDefault(false);

    connect(pbOk, &QPushButton::clicked, this, [this] { AddEmployees(); });
    connect(pbClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(pbCategories, &QPushButton::clicked, this, [this] { pbCategories_Action(); });

    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    place(ccAddEditTeam1, {9, 11, 718, 537, true, true, true, true}, dw, dh);
}

AddEditProjectTeam::~AddEditProjectTeam() = default;

bool AddEditProjectTeam::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pbCategories && event->type() == QEvent::Enter)
        pbCategories_MouseEnter();
    return BWWindow::eventFilter(watched, event);
}

void AddEditProjectTeam::keyPressEvent(QKeyEvent* event) {
    // Escape presses "Cancel" (not "Share Categories...").
    if (event->key() == Qt::Key_Escape) {
        pbClose->click();
        event->accept();
        return;
    }
    BWWindow::keyPressEvent(event);
}

// ---- opening ----

void AddEditProjectTeam::Event_Open() {
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    place(ccAddEditTeam1, {9, 11, 718, 537, true, true, true, true}, dw, dh);
    place(HelpTeamSharingInfoIcon, {35, 574, 18, 17, true, false, false, true}, dw, dh);
    place(lhelpTeamSharingLink, {57, 571, 260, 20, true, false, false, true}, dw, dh);
    place(pwProgress, {27, 574, 16, 16, true, false, false, true}, dw, dh);
    place(lSharing, {50, 571, 100, 20, true, false, false, true}, dw, dh);
    place(pbCategories, {345, 571, 160, 20, false, false, true, true}, dw, dh);
    place(pbClose, {536, 571, 80, 20, false, false, true, true}, dw, dh);
    place(pbOk, {628, 571, 80, 20, false, false, true, true}, dw, dh);

    // The container opens before the window.
    ccAddEditTeam1->Event_Open();

    DravikBase* d = dravik();
    const bool canWork = d && d->HasDB() && d->isInternetAvailable() && d->isLoggedIn();
    if (!canWork) {
        message(QStringLiteral("The internet is offline or you are not logged in."));
        ccAddEditTeam1->lbTeam->setEnabled(false);
        ccAddEditTeam1->btnAdd->setEnabled(false);
        ccAddEditTeam1->txtEmailAddress->setEnabled(false);
        pbCategories->setEnabled(false);
        pbOk->setEnabled(false);
        return;
    }
    if (theProjects.size() > 1)
        pbCategories->setEnabled(false);
    for (const auto& p : theProjects)
        PrepopulateListBox(p);
    QString header = QStringLiteral("Share ") + theProjects.at(0)->Name();
    if (theProjects.size() >= 2)
        header += QStringLiteral(", ") + theProjects.at(1)->Name();
    if (theProjects.size() >= 3)
        header += QStringLiteral(", ") + theProjects.at(2)->Name();
    if (theProjects.size() >= 4)
        header += QStringLiteral(" and more...");
    ccAddEditTeam1->lHeader->setText(header);
    savedHash = GetMD5Hash();
    ListAtOpen.clear();
    for (int r = 0; r < ccAddEditTeam1->RowCount(); ++r)
        ListAtOpen.insert(ccAddEditTeam1->Email(r).trimmed().toLower(),
                          {ccAddEditTeam1->Checked(r, ccAddEditTeam::kMember),
                           ccAddEditTeam1->Checked(r, ccAddEditTeam::kSeeTeam),
                           ccAddEditTeam1->Checked(r, ccAddEditTeam::kSeeRates), ccAddEditTeam1->Rate(r)});
    if (!TeamUnreadable) {
        // The list follows the team rows while the window is open: a sync
        // brings a member, a permission or a rate changed elsewhere.
        mHeld = new HeldFields(this);
        HeldFields::Field rows;
        rows.name = QStringLiteral("team");
        rows.stored = [this] { return teamRowsNow(); };
        // Which of the list's fields the user changed is told by ListAtOpen:
        // the rows as a whole are never the user's.
        rows.shown = [] { return QVariant(true); };
        rows.show = [this](const QVariant&) { FollowTeam(); };
        mHeld->Add(std::move(rows));
        mHeld->Note();
        mHeld->FollowWhileOpen(this);
    }
    if (TeamUnreadable) {
        // A save now would replace the team by what little could be read.
        pbOk->setEnabled(false);
        pbCategories->setEnabled(false);
        ccAddEditTeam1->SetHelpText(0, 0,
                                    QStringLiteral("The team of this project can't be read right now, so it can't "
                                                   "be changed. Please close this window and try again later."));
    }
}

void AddEditProjectTeam::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    const int dw = width() - kDesignWidth;
    const int dh = height() - kDesignHeight;
    place(ccAddEditTeam1, {9, 11, 718, 537, true, true, true, true}, dw, dh);
    if (pbOk) {
        place(HelpTeamSharingInfoIcon, {35, 574, 18, 17, true, false, false, true}, dw, dh);
        place(lhelpTeamSharingLink, {57, 571, 260, 20, true, false, false, true}, dw, dh);
        place(pwProgress, {27, 574, 16, 16, true, false, false, true}, dw, dh);
        place(lSharing, {50, 571, 100, 20, true, false, false, true}, dw, dh);
        place(pbCategories, {345, 571, 160, 20, false, false, true, true}, dw, dh);
        place(pbClose, {536, 571, 80, 20, false, false, true, true}, dw, dh);
        place(pbOk, {628, 571, 80, 20, false, false, true, true}, dw, dh);
    }
}

bool AddEditProjectTeam::isProjectValid(const std::shared_ptr<Project>& project) {
    try {
        if (!project)
            return false;
        const QString name = project->Name();
        if (name.compare(QStringLiteral("Untitled Project"), Qt::CaseInsensitive) == 0) {
            message(QStringLiteral("Please name your project before sharing it."));
            return false;
        }
        if (name.compare(QStringLiteral("No Project"), Qt::CaseInsensitive) == 0) {
            message(QStringLiteral("The project named No Project is a default that can't be shared."));
            return false;
        }
        DravikBase* d = dravik();
        if (!d)
            throw NilObjectException(QStringLiteral("no sync controller"));
        if (!d->isInternetAvailable()) {
            message(QStringLiteral("Please connect to the internet first."));
            return false;
        }
        if (d->isLoggedIn())
            return true;
        UserDialogs::MessageDialog ask;
        ask.icon = UserDialogs::Icon::Note;
        ask.message = QStringLiteral("You need to sign in first before sharing.");
        ask.actionCaption = QStringLiteral("Sign in...");
        ask.cancelShown = true;
        if (UserDialogs::instance().Dialog(ask) != UserDialogs::Answer::Action)
            return false;
        return d->Login(QString(), QString());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectTeam.isProjectValid"), 3, std::current_exception());
        if (DravikBase* d = dravik())
            d->PauseSyncing = false;
        return false;
    }
}

// ---- filling ----

void AddEditProjectTeam::PrepopulateListBox(const std::shared_ptr<Project>& project) {
    if (!project)
        return;
    ccAddEditTeam* team = ccAddEditTeam1;
    try {
        DravikBase* d = dravik();
        App* app = App::instance();
        const QString me = d ? d->mCurrentUserName.trimmed().toLower() : QString();
        bool failed = false;
        const std::vector<DravikBase::TeamRow> rows =
            d ? d->GetEmailsForProject(project->UID(), &failed) : std::vector<DravikBase::TeamRow>();
        if (failed) {
            // Unknown rights are no rights: nothing of the team may change.
            TeamUnreadable = true;
            team->UserAllowedToSeeOthers = false;
            team->UserAllowedToSeeRates = false;
            Debug::Warning(QStringLiteral("AddEditProjectTeam.PrepopulateListBox could not read the team of ") +
                               project->Name(),
                           3);
            return;
        }
        RowsAtOpen.insert(project->UID(), rows);
        // Her rights on this project are those of her later row where she is
        // listed twice (the rows come in the order every computer reads
        // them), as the project's own rights are.
        const DravikBase::TeamRow* mine = nullptr;
        for (const auto& r : rows)
            if (r.email.trimmed().toLower() == me)
                mine = &r;
        const bool showRates = !mine || mine->seeRates;
        if (mine) {
            // The window changes every one of its projects: a right the user
            // lacks on one of them is a right she lacks here.
            team->UserAllowedToSeeOthers = team->UserAllowedToSeeOthers && mine->seeOthers;
            team->UserAllowedToSeeRates = team->UserAllowedToSeeRates && mine->seeRates;
        }
        for (const auto& r : rows) {
            int row = team->FindRow(r.email);
            if (row < 0)
                row = team->AddRow(r.email);
            team->SetChecked(row, ccAddEditTeam::kMember, true);
            team->SetChecked(row, ccAddEditTeam::kSeeTeam, r.seeOthers);
            team->SetChecked(row, ccAddEditTeam::kSeeRates, r.seeRates);
            if (showRates) {
                // A stored rate that is no amount leaves the cell as it was.
                const QString rate = rateCellText(r.rate);
                if (!rate.isEmpty())
                    team->SetRate(row, rate);
            }
        }
        const auto current = app && app->EmployeeKeeper ? app->EmployeeKeeper->GetCurrentEmployee() : nullptr;
        // A new account's own member row may not have come down yet, or
        // without an address: the user signed in with her address, and she
        // is on the team she shares.
        QString own = current ? current->Email.trimmed() : QString();
        if (own.isEmpty() && d)
            own = d->mCurrentUserName.trimmed();
        if (own.isEmpty() || !team->AcceptNewEmailAddress(own))
            Debug::Warning(QStringLiteral("AddEditProjectTeam.PrepopulateListBox default user not added"), 3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectTeam.PrepopulateListBox"), 5, std::current_exception());
    }
}

// ---- team text and hash ----

QString AddEditProjectTeam::GetMD5Hash() {
    d.clear();
    const ccAddEditTeam* team = ccAddEditTeam1;
    for (int r = 0; r < team->RowCount(); ++r) {
        if (!team->Checked(r, ccAddEditTeam::kMember))
            continue;
        const QString key = team->Email(r);
        const QString entry = (key.toLower() + (team->Checked(r, ccAddEditTeam::kSeeTeam) ? ":1" : ":0") +
                               (team->Checked(r, ccAddEditTeam::kSeeRates) ? ":1" : ":0"))
                                  .trimmed()
                                  .toLower();
        bool replaced = false;
        for (auto& e : d)
            if (e.first == key) {
                e.second = entry;
                replaced = true;
                break;
            }
        if (!replaced)
            d.append({key, entry});
    }
    if (d.isEmpty())
        return QString();
    return HashOf(TeamText());
}

QString AddEditProjectTeam::TeamText() const {
    QString out;
    for (const auto& e : d)
        out += e.second.trimmed() + QLatin1Char(';');
    return out;
}

QString AddEditProjectTeam::HashOf(const QString& teamText) {
    return QString::fromLatin1(QCryptographicHash::hash(teamText.toUtf8(), QCryptographicHash::Md5).toHex());
}

// ---- the save ----

void AddEditProjectTeam::setBusy(bool busy) {
    pbOk->setEnabled(!busy);
    pbClose->setEnabled(!busy);
    pbCategories->setEnabled(!busy);
    pwProgress->setVisible(busy);
    lSharing->setVisible(busy);
    if (busy) {
        lhelpTeamSharingLink->hide();
        HelpTeamSharingInfoIcon->hide();
    }
}

void AddEditProjectTeam::endRefused() {
    pbOk->setEnabled(true);
    pbClose->setEnabled(true);
    pbCategories->setEnabled(true);
    pwProgress->hide();
    lSharing->hide();
}

bool AddEditProjectTeam::waitForCycle() {
    DravikBase* dr = dravik();
    if (!dr)
        return true;
    QElapsedTimer clock;
    clock.start();
    while (dr->SyncThreadRunning() || dr->SyncInProgress) {
        if (clock.elapsed() >= SaveWaitMs)
            return false;
        if (OnSaveWaiting)
            OnSaveWaiting();
        // The window stays drawn and the wheel turns; no user input is taken.
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void AddEditProjectTeam::AddEmployees() {
    DravikBase* dr = dravik();
    App* app = App::instance();
    bool paused = false;
    bool pauseBefore = false;
    // The list must not change under the save.
    std::optional<HeldFields::Pause> held;
    if (mHeld)
        held.emplace(*mHeld);
    try {
        if (!ccAddEditTeam1->PrepareToClose())
            return;
        // A rate that is no amount is refused, as its cell refuses it, rather
        // than saved as a rate of 0.
        for (int r = 0; r < ccAddEditTeam1->RowCount(); ++r) {
            if (!ccAddEditTeam::IsRateText(ccAddEditTeam1->Rate(r))) {
                ccAddEditTeam1->lbTeam_CellAction(r, ccAddEditTeam::kRate);
                return;
            }
        }
        setBusy(true);
        if (!dr || !dr->HasDB() || !dr->isInternetAvailable() || !dr->isLoggedIn()) {
            message(QStringLiteral("Please connect to the internet and sign in before changing team members."));
            endRefused();
            return;
        }
        if (!dr->CheckColumnExists(QStringLiteral("proj2emp"), QStringLiteral("rate"))) {
            dr->SyncNow();
            message(QStringLiteral("Bellwick needs to update before sharing.  Please wait for the current sync to "
                                   "finish and try again shortly."));
            endRefused();
            return;
        }
        // A pause set by someone else (a sign-out, the server's refusal)
        // outlives the save.
        pauseBefore = dr->PauseSyncing.exchange(true);
        paused = true;
        mSaveFailed = false;
        // The team rows are written only once a running cycle has ended.
        if (!waitForCycle()) {
            Debug::Warning(QStringLiteral("AddEditProjectTeam.AddEmployees a sync cycle did not end in time"), 3);
            dr->PauseSyncing = pauseBefore;
            paused = false;
            message(kTeamUpdateProblem);
            endRefused();
            return;
        }
        // A project deleted or merged while the window was open (or while the
        // save waited for the cycle) is not shared: a deleted one would come
        // back as a team's project, and the team shown is the merged
        // project's, not the one its sessions went into.
        QList<std::shared_ptr<Project>> projects;
        for (const auto& p : theProjects)
            if (stillHere(p))
                projects << p;
        if (projects.isEmpty()) {
            dr->PauseSyncing = pauseBefore;
            paused = false;
            endRefused();
            return;
        }
        // The rates the user typed, told before the list takes what a sync
        // changed meanwhile.
        QSet<QString> ratesTyped;
        // Likewise each permission box the user ticked or cleared: the other
        // box of that row, left alone, still shows only one project's value.
        QSet<QString> seeTeamChanged;
        QSet<QString> seeRatesChanged;
        for (int r = 0; r < ccAddEditTeam1->RowCount(); ++r) {
            const QString address = ccAddEditTeam1->Email(r).trimmed().toLower();
            if (!ListAtOpen.contains(address) || ListAtOpen.value(address).rate != ccAddEditTeam1->Rate(r))
                ratesTyped.insert(address);
            if (!ListAtOpen.contains(address) ||
                ListAtOpen.value(address).seeTeam != ccAddEditTeam1->Checked(r, ccAddEditTeam::kSeeTeam))
                seeTeamChanged.insert(address);
            if (!ListAtOpen.contains(address) ||
                ListAtOpen.value(address).seeRates != ccAddEditTeam1->Checked(r, ccAddEditTeam::kSeeRates))
                seeRatesChanged.insert(address);
        }
        // What the user changed of the team itself: a member put on or taken
        // off, a right ticked or cleared on a member's row.
        bool membersEdited = false;
        bool seeRatesEdited = false;
        for (int r = 0; r < ccAddEditTeam1->RowCount(); ++r) {
            const QString address = ccAddEditTeam1->Email(r).trimmed().toLower();
            const bool member = ccAddEditTeam1->Checked(r, ccAddEditTeam::kMember);
            if (!ListAtOpen.contains(address)) {
                membersEdited = membersEdited || member;
                continue;
            }
            const ListRow& at = ListAtOpen[address];
            if (at.member != member || (member && at.seeTeam != ccAddEditTeam1->Checked(r, ccAddEditTeam::kSeeTeam)))
                membersEdited = true;
            if (member && at.seeRates != ccAddEditTeam1->Checked(r, ccAddEditTeam::kSeeRates))
                seeRatesEdited = true;
        }
        TakeTeamChangesMadeElsewhere(projects);
        // The rights are those the team rows give now, not those the window
        // opened with: a sync may have taken one away meanwhile.
        TakeOwnRights(projects);
        const bool mayChangeTeam = ccAddEditTeam1->UserAllowedToSeeOthers;
        const bool mayChangeRates = mayChangeTeam && ccAddEditTeam1->UserAllowedToSeeRates;
        if ((membersEdited && !mayChangeTeam) || (seeRatesEdited && !mayChangeRates)) {
            dr->PauseSyncing = pauseBefore;
            paused = false;
            message(!mayChangeTeam
                        ? QStringLiteral("The project owner hasn't given your permission to see or add others.")
                        : QStringLiteral("The project owner hasn't give you permisison to change who can see rates."));
            endRefused();
            return;
        }
        // A member may change the team but not take the owner off it, nor
        // clear the owner's rights: the owner's copy would stop hearing of
        // the team's work, and the owner could no longer invite anyone.
        for (const auto& p : projects) {
            const int64_t owner = dr->GetProjectOwnerByProjectGuid(p->UID());
            if (owner == 0 || owner == dr->CurrentUserID)
                continue;
            const QString ownerAddress = dr->GetProjectOwnerEmailByEmpGUID(owner);
            const int r = ownerAddress.isEmpty() ? -1 : ccAddEditTeam1->FindRow(ownerAddress);
            const ListRow at = ListAtOpen.value(ownerAddress.trimmed().toLower());
            const auto cleared = [&](int column, bool before) {
                return before && !ccAddEditTeam1->Checked(r, column);
            };
            if (r >= 0 && at.member &&
                (cleared(ccAddEditTeam::kMember, true) || cleared(ccAddEditTeam::kSeeTeam, at.seeTeam) ||
                 cleared(ccAddEditTeam::kSeeRates, at.seeRates))) {
                dr->PauseSyncing = pauseBefore;
                paused = false;
                message(ownerAddress + QStringLiteral(" owns ") + p->Name() +
                        QStringLiteral(" and keeps their place and rights on its team. Please tick their boxes "
                                       "again."));
                endRefused();
                return;
            }
        }
        // Each project's team rows as they stand before a rewrite.
        QHash<QString, std::vector<RecordsCloud::TeamRow>> storedRows;
        for (const auto& p : projects) {
            bool failed = false;
            std::vector<RecordsCloud::TeamRow> rows = dr->GetEmailsForProject(p->UID(), &failed);
            if (!failed)
                storedRows.insert(p->UID(), std::move(rows));
        }
        // Only the user's own changes share the team again: a list that
        // differs from the one the window opened with only by what a sync
        // brought meanwhile is the team as it stands, and sharing it again
        // would give the project a new group for nothing.
        const bool teamChanged = GetMD5Hash() != savedHash && (membersEdited || seeRatesEdited);
        // A window on several projects shows one team for all of them: a
        // project whose own team lacks a member the list shows (one not
        // shared yet, beside a shared one) is given the listed team, even
        // when the user changed nothing.
        const auto lacksListed = [&](const std::shared_ptr<Project>& p) {
            const auto held = storedRows.constFind(p->UID());
            if (!mayChangeTeam || held == storedRows.constEnd())
                return false;
            for (const auto& e : d) {
                const QString address = e.first.trimmed().toLower();
                bool found = false;
                for (const auto& stored : *held)
                    found = found || stored.email.trimmed().toLower() == address;
                if (!found)
                    return true;
            }
            return false;
        };
        QList<std::shared_ptr<Project>> toShare;
        for (const auto& p : projects)
            if (teamChanged || (projects.size() > 1 && lacksListed(p)))
                toShare << p;
        if (!toShare.isEmpty()) {
            // A box left alone shows one project's permission (the last
            // that lists the member): each project that has a row for the
            // member keeps its own, as with rates.
            const QList<QPair<QString, QString>> listed = d;
            for (const auto& p : toShare) {
                d = listed;
                const auto held = storedRows.constFind(p->UID());
                if (held != storedRows.constEnd())
                    for (auto& e : d) {
                        const QString address = e.first.trimmed().toLower();
                        const bool keepSeeTeam = !seeTeamChanged.contains(address);
                        const bool keepSeeRates = !seeRatesChanged.contains(address);
                        if (!keepSeeTeam && !keepSeeRates)
                            continue;
                        // A member stored twice (two computers added her
                        // in two forms) shows the later row's boxes, as
                        // the list was filled: that row is what is kept.
                        const RecordsCloud::TeamRow* kept = nullptr;
                        for (const auto& stored : *held)
                            if (stored.email.trimmed().toLower() == address)
                                kept = &stored;
                        if (kept) {
                            const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
                            QStringList fields = e.second.split(QLatin1Char(':'));
                            if (fields.size() >= 3) {
                                if (keepSeeTeam)
                                    fields[fields.size() - 2] = flag(kept->seeOthers);
                                if (keepSeeRates)
                                    fields[fields.size() - 1] = flag(kept->seeRates);
                                e.second = fields.join(QLatin1Char(':'));
                            }
                        }
                    }
                // Each request waits on the service, and the program hears
                // its phone and its queued changes meanwhile: a project gone
                // by now is not shared after all.
                if (!stillHere(p))
                    continue;
                AddEmployeesToProject(p, TeamText());
                // A user who may not see the project's money writes no rate
                // below: the rates the rewritten rows came without are put
                // back as they stood (of a member stored twice, the later
                // row's amount, the one the project bills).
                if (!p->AllowedToSeeMoney && held != storedRows.constEnd())
                    for (const auto& e : d) {
                        std::optional<Currency> kept, anyRate;
                        for (const auto& stored : *held) {
                            Currency rate;
                            if (stored.email.trimmed().toLower() == e.first.trimmed().toLower() &&
                                Currency::parseCents(stored.rate.value_or(QString()), &rate)) {
                                anyRate = rate;
                                if (rate >= Currency())
                                    kept = rate;
                            }
                        }
                        if (!kept)
                            kept = anyRate;
                        if (kept)
                            dr->SetProjectEmployeeRate(p->UID(), e.first.trimmed(), *kept);
                    }
            }
            d = listed;
        }
        // A rate the user typed goes to every project of the window. A rate
        // cell left alone shows one project's rate (the last that lists the
        // member), or none while rates are hidden: each project that has a
        // row for the member keeps its own stored rate (written again, as a
        // rewritten team's rows come without rates).
        for (int r = 0; r < ccAddEditTeam1->RowCount(); ++r) {
            const QString address = ccAddEditTeam1->Email(r).trimmed().toLower();
            for (const auto& p : projects) {
                if (!p || !p->AllowedToSeeMoney || LiveRecord::Of(p) != p)
                    continue;
                QString rate = ccAddEditTeam1->Rate(r);
                const auto held = storedRows.constFind(p->UID());
                bool unshown = false;
                if (!ratesTyped.contains(address) && held != storedRows.constEnd()) {
                    // The rate kept is the one the list showed and the
                    // project bills: of a member stored twice, the later
                    // row that holds an amount.
                    bool listedHere = false, anyStored = false;
                    QString kept;
                    for (const auto& stored : *held)
                        if (stored.email.trimmed().toLower() == address) {
                            listedHere = true;
                            anyStored = anyStored || !stored.rate.value_or(QString()).trimmed().isEmpty();
                            const QString shown = rateCellText(stored.rate);
                            if (!shown.isEmpty())
                                kept = shown;
                        }
                    if (listedHere) {
                        rate = kept;
                        unshown = kept.isEmpty() && anyStored;
                    }
                }
                // A stored rate the cell could not show (no amount) showed as
                // an empty cell: left alone, it is no rate the user cleared.
                if (unshown)
                    continue;
                // The project keeps rates by the bare address, as its members have them.
                AddEmployeeRate(p, address, rate);
            }
        }
        if (app && app->ChangeKeeper)
            for (const auto& link : NewProjectCategories)
                app->ChangeKeeper->AddChangedItem(link, true, nullptr, false, false);
        dr->PauseSyncing = pauseBefore;
        paused = false;
        pwProgress->hide();
        lSharing->hide();
        pbOk->setEnabled(true);
        pbClose->setEnabled(true);
        if (ccAddEditTeam1->HourlyRatesEdited && app)
            app->UpdateAllWindows();
        if (mSaveFailed) {
            // A project whose team could not be written keeps its old team;
            // the window stays open for another try.
            pbCategories->setEnabled(theProjects.size() == 1);
            return;
        }
        Saved = true;
        accept();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectTeam.AddEmployees"), 3, std::current_exception());
        message(kTeamUpdateProblem);
        pbOk->setEnabled(true);
        pbClose->setEnabled(true);
        pwProgress->hide();
        lSharing->hide();
        if (paused && dr)
            dr->PauseSyncing = pauseBefore;
    }
}

bool AddEditProjectTeam::stillHere(const std::shared_ptr<Project>& p) {
    if (!p)
        return false;
    const std::shared_ptr<Project> now = LiveRecord::Of(p);
    if (now == p)
        return true;
    if (!now)
        message(p->Name() + QStringLiteral(" was deleted while its team was open, so its team was not changed."));
    else
        message(p->Name() + QStringLiteral(" was merged into ") + now->Name() +
                QStringLiteral(" while its team was open, so no team was changed. Please share ") + now->Name() +
                QStringLiteral(" from its own team window."));
    return false;
}

QList<std::shared_ptr<Project>> AddEditProjectTeam::liveProjects() const {
    QList<std::shared_ptr<Project>> out;
    for (const auto& p : theProjects)
        if (p && LiveRecord::Of(p) == p)
            out << p;
    return out;
}

QVariant AddEditProjectTeam::teamRowsNow() const {
    DravikBase* dr = dravik();
    // Read between sync cycles only: a cycle writes the rows a table at a
    // time.
    if (!dr || !dr->HasDB() || dr->SyncThreadRunning())
        return QVariant();
    QString text;
    for (const auto& p : liveProjects()) {
        bool failed = false;
        const std::vector<RecordsCloud::TeamRow> rows = dr->GetEmailsForProject(p->UID(), &failed);
        if (failed)
            return QVariant();
        text += p->UID() + QLatin1Char(':');
        for (const auto& r : rows)
            text += r.email.trimmed().toLower() + QLatin1Char('|') + QLatin1Char(r.seeOthers ? '1' : '0') +
                    QLatin1Char(r.seeRates ? '1' : '0') + QLatin1Char('|') + r.rate.value_or(QStringLiteral("-")) +
                    QLatin1Char(';');
        text += QLatin1Char('\n');
    }
    return text;
}

void AddEditProjectTeam::FollowTeam() {
    DravikBase* dr = dravik();
    if (!dr || Saved)
        return;
    ccAddEditTeam* team = ccAddEditTeam1;
    const auto listRow = [team](int r) {
        return ListRow{team->Checked(r, ccAddEditTeam::kMember), team->Checked(r, ccAddEditTeam::kSeeTeam),
                       team->Checked(r, ccAddEditTeam::kSeeRates), team->Rate(r)};
    };
    QHash<QString, ListRow> before;
    for (int r = 0; r < team->RowCount(); ++r)
        before.insert(team->Email(r).trimmed().toLower(), listRow(r));
    const QList<std::shared_ptr<Project>> projects = liveProjects();
    TakeTeamChangesMadeElsewhere(projects);
    TakeOwnRights(projects);
    // What was taken is now what the window opened on; a field the user
    // changed keeps its opening value, so the save still tells it as theirs.
    for (int r = 0; r < team->RowCount(); ++r) {
        const QString address = team->Email(r).trimmed().toLower();
        const ListRow now = listRow(r);
        const ListRow was = before.value(address);
        ListRow opened = ListAtOpen.value(address);
        if (now.member != was.member)
            opened.member = now.member;
        if (now.seeTeam != was.seeTeam)
            opened.seeTeam = now.seeTeam;
        if (now.seeRates != was.seeRates)
            opened.seeRates = now.seeRates;
        if (now.rate != was.rate)
            opened.rate = now.rate;
        ListAtOpen.insert(address, opened);
    }
    for (const auto& p : projects) {
        bool failed = false;
        const std::vector<RecordsCloud::TeamRow> rows = dr->GetEmailsForProject(p->UID(), &failed);
        if (!failed && RowsAtOpen.contains(p->UID()))
            RowsAtOpen.insert(p->UID(), rows);
    }
}

void AddEditProjectTeam::TakeOwnRights(const QList<std::shared_ptr<Project>>& projects) {
    DravikBase* dr = dravik();
    if (!dr || TeamUnreadable)
        return;
    const QString me = dr->mCurrentUserName.trimmed().toLower();
    // The rights of every project that lists the user, together: a right
    // she lacks on one of the window's projects she lacks in the window.
    bool others = true;
    bool rates = true;
    bool listed = false;
    for (const auto& p : projects) {
        bool failed = false;
        const std::vector<RecordsCloud::TeamRow> rows = dr->GetEmailsForProject(p->UID(), &failed);
        if (failed) {
            // Unknown rights are no rights.
            ccAddEditTeam1->UserAllowedToSeeOthers = false;
            ccAddEditTeam1->UserAllowedToSeeRates = false;
            return;
        }
        // Listed twice, her later row is hers.
        const RecordsCloud::TeamRow* mine = nullptr;
        for (const auto& r : rows)
            if (r.email.trimmed().toLower() == me)
                mine = &r;
        if (mine) {
            others = others && mine->seeOthers;
            rates = rates && mine->seeRates;
            listed = true;
        }
    }
    if (listed) {
        ccAddEditTeam1->UserAllowedToSeeOthers = others;
        ccAddEditTeam1->UserAllowedToSeeRates = rates;
    }
}

void AddEditProjectTeam::TakeTeamChangesMadeElsewhere(const QList<std::shared_ptr<Project>>& projects) {
    DravikBase* dr = dravik();
    if (!dr)
        return;
    ccAddEditTeam* team = ccAddEditTeam1;
    const auto byAddress = [](const std::vector<RecordsCloud::TeamRow>& rows) {
        QHash<QString, RecordsCloud::TeamRow> out;
        for (const auto& r : rows)
            out.insert(r.email.trimmed().toLower(), r);
        return out;
    };
    for (const auto& p : projects) {
        const auto opened = RowsAtOpen.constFind(p->UID());
        if (opened == RowsAtOpen.constEnd())
            continue;
        bool failed = false;
        const std::vector<RecordsCloud::TeamRow> current = dr->GetEmailsForProject(p->UID(), &failed);
        if (failed)
            continue;
        const QHash<QString, RecordsCloud::TeamRow> before = byAddress(*opened);
        const QHash<QString, RecordsCloud::TeamRow> now = byAddress(current);
        QStringList addresses = before.keys();
        for (const QString& a : now.keys())
            if (!before.contains(a))
                addresses << a;
        for (const QString& address : addresses) {
            const auto o = before.constFind(address);
            const auto n = now.constFind(address);
            const ListRow atOpen = ListAtOpen.value(address);
            int row = team->FindRow(address);
            const bool wasMember = o != before.constEnd();
            const bool isMember = n != now.constEnd();
            if (wasMember != isMember) {
                const bool listedNow = row >= 0 && team->Checked(row, ccAddEditTeam::kMember);
                if (listedNow != atOpen.member)
                    continue;  // the user added or removed the member too: theirs stands
                if (!isMember) {
                    team->SetChecked(row, ccAddEditTeam::kMember, false);
                    continue;
                }
                if (row < 0)
                    row = team->AddRow(n->email.trimmed());
                team->SetChecked(row, ccAddEditTeam::kMember, true);
                team->SetChecked(row, ccAddEditTeam::kSeeTeam, n->seeOthers);
                team->SetChecked(row, ccAddEditTeam::kSeeRates, n->seeRates);
                if (team->UserAllowedToSeeRates)
                    team->SetRate(row, rateCellText(n->rate));
                continue;
            }
            if (!isMember || row < 0)
                continue;
            if (o->seeOthers != n->seeOthers && team->Checked(row, ccAddEditTeam::kSeeTeam) == atOpen.seeTeam)
                team->SetChecked(row, ccAddEditTeam::kSeeTeam, n->seeOthers);
            if (o->seeRates != n->seeRates && team->Checked(row, ccAddEditTeam::kSeeRates) == atOpen.seeRates)
                team->SetChecked(row, ccAddEditTeam::kSeeRates, n->seeRates);
            if (team->UserAllowedToSeeRates && o->rate != n->rate && team->Rate(row) == atOpen.rate)
                team->SetRate(row, rateCellText(n->rate));
        }
    }
}

bool AddEditProjectTeam::AddEmployeesToProject(const std::shared_ptr<Project>& project, const QString& teamText) {
    DravikBase* dr = dravik();
    bool begun = false;
    try {
        if (!dr || !project)
            throw NilObjectException(QStringLiteral("no sync controller or project"));
        const int64_t group =
            dr->CreateProjectLink(teamText, QString::number(dr->CurrentUserID), project->UID(), project->Name());
        if (group == 0) {
            message(QStringLiteral("The team create process failed. Please contact ") + Utils::SupportAddress());
            Debug::Warning(QStringLiteral("The team create process failed with a return code of 0 (web service "
                                          "failure)"),
                           3);
            pwProgress->hide();
            lSharing->hide();
            pbOk->setEnabled(true);
            pbClose->setEnabled(true);
            pbCategories->setEnabled(true);
            return true;
        }
        // The answer took its time, and the project may have gone meanwhile.
        if (!stillHere(project))
            return true;
        if (dr->HasDB()) {
            // Each member keeps the row the team already has for them,
            // changed in place where the team changed: a row deleted and
            // written again is another row to the server, and when another
            // member's copy rewrote the same team meanwhile, the server
            // would hold two rows for one person and refuse the later copy's
            // push (resetting that copy). Rows of people no longer on the
            // team go; new members get rows. All in one transaction.
            bool readFailed = false;
            const std::vector<RecordsCloud::TeamRow> stored = dr->GetEmailsForProject(project->UID(), &readFailed);
            if (readFailed)
                throw IOException(QStringLiteral("the team rows of ") + project->Name() +
                                  QStringLiteral(" could not be read"));
            const DBOutcome b = dr->DB.begin(0);
            if (b.error)
                throw IOException(QStringLiteral("could not begin: ") + b.message);
            begun = true;
            bool ok = true;
            std::vector<bool> kept(stored.size(), false);
            for (const auto& e : d) {
                if (!ok)
                    break;
                const QStringList fields = e.second.split(QLatin1Char(':'));
                const bool others = fields.value(1) == QLatin1String("1");
                const bool rates = fields.value(2) == QLatin1String("1");
                const QString address = e.first.trimmed().toLower();
                size_t at = stored.size();
                for (size_t i = 0; i < stored.size(); ++i)
                    if (!kept[i] && stored[i].email.trimmed().toLower() == address) {
                        at = i;
                        break;
                    }
                if (at == stored.size()) {
                    ok = dr->InsertEmailAddressForProject(project->UID(), e.first, dr->CurrentUserID, group, others,
                                                          rates);
                    continue;
                }
                kept[at] = true;
                const RecordsCloud::TeamRow& row = stored[at];
                if (row.groupId != group || row.seeOthers != others || row.seeRates != rates)
                    ok = dr->UpdateEmailAddressForProject(project->UID(), row.email, group, others, rates);
            }
            for (size_t i = 0; ok && i < stored.size(); ++i)
                if (!kept[i])
                    ok = dr->RemoveEmailAddressForProject(project->UID(), stored[i].email);
            if (!ok)
                throw IOException(QStringLiteral("the team rows of ") + project->Name() +
                                  QStringLiteral(" could not be written"));
            begun = false;
            const DBOutcome c = dr->DB.commit();
            if (c.error)
                throw IOException(QStringLiteral("could not commit: ") + c.message);
        }
        strResultGroupId = QString::number(group);
        const int64_t old = project->Group_id();
        project->SetGroup_id(group);
        if (group != old) {
            QStringList emails;
            for (const auto& e : d)
                emails << e.first;
            project->SyncExportJustShared(emails);
        }
        Debug::Msg(QStringLiteral("Team Add/Update Success for project ") + project->Name() +
                   QStringLiteral(". Your new group id is ") + strResultGroupId);
        return true;
    } catch (...) {
        if (begun && dr)
            dr->DB.rollback();
        rethrowIfEnding(std::current_exception());
        mSaveFailed = true;
        Debug::WarningFor(QStringLiteral("AddEditProjectTeam.AddEmployeesToProject"), 3, std::current_exception());
        message(kTeamUpdateProblem);
        pbOk->setEnabled(true);
        pbClose->setEnabled(true);
        pwProgress->hide();
        lSharing->hide();
        return false;
    }
}

void AddEditProjectTeam::AddEmployeeRate(const std::shared_ptr<Project>& project, const QString& email,
                                         const QString& rateText) {
    App* app = App::instance();
    try {
        if (!project) {
            Debug::Warning(QStringLiteral("AddEditProjectTeam.AddEmployeeRate nil project!"), 3);
            return;
        }
        bool changed = false;
        if (!rateText.isEmpty())
            changed = project->SetEmployeeRateByEmail(email, Number::Shared().RemoveMoneyFormatting(rateText), true);
        else
            changed = project->SetEmployeeRateByEmailToNULL(email);
        if (!changed)
            return;
        if (app)
            app->Freeze = true;
        struct Thaw {
            App* app;
            ~Thaw() {
                if (app)
                    app->Freeze = false;
            }
        } thaw{app};
        for (const auto& s : project->GetAllSessions()) {
            const auto member = s ? s->Employee() : nullptr;
            if (member && MemberAddress::Key(MemberAddress::Of(member)) == MemberAddress::Key(email))
                s->UpdateRate();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectTeam.AddEmployeeRate"), 3, std::current_exception());
    }
}

// ---- categories ----

void AddEditProjectTeam::pbCategories_Action() {
    try {
        QList<std::shared_ptr<ProjectAvailableCategory>> chosen;
        bool answered = false;
        WindowMakers::Request request;
        request.project = theProjects.first();
        request.projects = theProjects;
        // What an earlier visit chose, not saved yet, shows ticked: the
        // window's OK replaces it, so it must show it to be kept or unticked.
        for (const auto& link : NewProjectCategories)
            if (link && link->Category)
                request.categoriesTicked << link->Category;
        request.categoriesChosen = [&chosen, &answered](
                                       const QList<std::shared_ptr<ProjectAvailableCategory>>& links) {
            chosen = links;
            answered = true;
        };
        QWidget* w = WindowMakers::Make(WindowMakers::kAddEditProjectCategories, request);
        if (!w)
            return;  // no category window: no extra links chosen
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->exec();
        // OK decides, also with nothing ticked; Cancel and the close box
        // keep what was chosen before.
        if (answered)
            NewProjectCategories = chosen;
        w->close();
        w->deleteLater();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("AddEditProjectTeam.pbCategories.Action"), 3, std::current_exception());
    }
}

void AddEditProjectTeam::pbCategories_MouseEnter() {
    ccAddEditTeam1->SetHelpText(
        1, 1,
        QStringLiteral("Categories used in this project are shared automatically.  Categories shared from other "
                       "projects don't need to be shared again.") +
            kEnd + kEnd + QStringLiteral("You can share additional categories here."));
}
