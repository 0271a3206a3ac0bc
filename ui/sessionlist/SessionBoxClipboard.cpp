// Sessions leaving and entering a session list: Copy and Paste through the
// clipboard, and the reader that turns a UID text back into sessions. Between
// the lists of the running program sessions travel by reference, as the text
// of their UIDs under the program's own data type; a Copy also carries what
// it takes to make each session again, for a Paste into another data file.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/MsgBoxThreadSafe.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/HeldSelection.h"
#include "settings/Preferences_o.h"
#include "ui/controls/HiddenMoney.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <optional>

// A session as a Paste needs it where none of the records it names exist:
// File > Open of another data file between the Copy (or the Cut) and the
// Paste empties the stores the UIDs point into, and a cut session then
// lives nowhere but on the clipboard.
namespace {

// An expense may go only into a project whose money the member may see:
// the project's owner gave no right to bill there, as the "Add An Expense"
// window and the main window's add area refuse a new one.
bool expenseRefusedIn(const std::shared_ptr<Project>& into, bool expense) {
    return into && expense && !into->AllowedToSeeMoney;
}

bool isExpense(const Session& s) { return s.IsExpense() || s.ExpenseAmount().raw() != 0; }

using HiddenMoney::AmountHidden;
using HiddenMoney::BillByTheRulesHere;
using HiddenMoney::RevealedBy;

}  // namespace

QString SessionBox_o::ExpensePermissionMessage() {
    return QStringLiteral("Sorry. The project owner has not given you permission to create an expense.");
}

struct SessionBox_o::CarriedSession {
    Date start;
    int64_t duration = 0;
    QString comment;
    QString category;
    QString categoryUID;
    QString member;
    QString memberUID;
    QString projectUID;
    Currency money;
    Currency rate;
    Currency rateByRules;  // what the rules gave it where it was copied
    bool ticked = false;
    bool expense = false;
    bool includesTax = false;
    bool doNotRound = false;
    bool madeInBW = false;
    // Its project's money hidden from the member: the rate is not carried
    // into a project whose money they see, nor a colleague's expense at all.
    bool rateHidden = false;
    bool amountHidden = false;
    // Cut, and not yet brought back by a paste: the paste that finds the
    // session in the store again moves it rather than copying it. Set to the
    // data file the cut was made in: another file opened since (a copy of
    // this one, say) may hold a session of the same UID, which was never cut.
    mutable std::optional<QString> cutIn;
};

namespace {

using CarriedSession = SessionBox_o::CarriedSession;

// Our own clipboard data: Qt hands back this very object while the running
// program owns the clipboard, and another program's data is never one.
class SessionsOnClipboard : public QMimeData {
public:
    QHash<QString, CarriedSession> sessions;  // by UID
};

// The data file the records are from, as its path.
QString openFile() {
    App* app = App::instance();
    return app && app->Prefs ? app->Prefs->FilePath.nativePath() : QString();
}

CarriedSession carry(Session& s) {
    CarriedSession c;
    c.start = s.TheDate();
    // A running or paused session goes as a stopped one of its time so far.
    c.duration = s.GetTimeUnrounded();
    c.comment = s.Comment();
    const auto category = s.TheCategory();
    c.category = category ? category->GetName() : QString();
    c.categoryUID = category ? category->GetUID() : QString();
    c.member = s.Employee() ? s.Employee()->GetName() : QString();
    c.memberUID = s.Employee() ? s.Employee()->GetUID() : QString();
    c.projectUID = s.myProject() ? s.myProject()->GetUID() : QString();
    c.money = s.ExpenseAmount();
    c.rate = s.StoredRate();
    c.rateByRules = Session::RateByRules(s.myProject(), category, s.Employee());
    c.ticked = s.Ticked();
    c.expense = s.IsExpense();
    c.includesTax = s.ExpenseIncludesTax();
    c.doNotRound = s.DoNotRound() && !s.IsTiming() && !s.IsPaused();
    c.madeInBW = s.MadeinBW();
    c.rateHidden = s.myProject() && !s.myProject()->AllowedToSeeMoney;
    c.amountHidden = AmountHidden(s);
    return c;
}

// The carried session made again in the project, under a UID of its own:
// its category and member are the ones this file holds under their UIDs (a
// copy of this very file, a backup say, shares them, and two members or
// categories of one name stay apart), else those of their names, else the
// project's default category and the current member; it bills as it did
// unless the rules here give another rate than those where it was copied.
std::shared_ptr<Session> makeAgain(const CarriedSession& c, const std::shared_ptr<Project>& into) {
    App* app = App::instance();
    std::shared_ptr<Category> category =
        app->CatKeeper && !c.categoryUID.isEmpty() ? LiveRecord::CategoryOf(*app->CatKeeper, c.categoryUID) : nullptr;
    if (!category && app->CatKeeper && !c.category.isEmpty())
        category = app->CatKeeper->FindCategory(c.category, false);
    if (!category)
        category = into->DefaultCategory();
    std::shared_ptr<cEmployee> member = app->EmployeeKeeper && !c.memberUID.isEmpty()
                                            ? LiveRecord::MemberOf(*app->EmployeeKeeper, c.memberUID)
                                            : nullptr;
    if (!member && app->EmployeeKeeper && !c.member.isEmpty())
        member = app->EmployeeKeeper->GetEmployeeByName(c.member, true);
    if (!member && app->EmployeeKeeper)
        member = app->EmployeeKeeper->GetCurrentEmployee();
    const Currency here = Session::RateByRules(into, category, member);
    const Currency rate = here != c.rateByRules || (c.rateHidden && into->AllowedToSeeMoney) ? here : c.rate;
    auto made = into->AddSession(c.start, c.duration, c.comment, category, c.money, rate, QString(), true, true, member,
                                 c.ticked, QString(), true, c.expense);
    if (!made)
        return nullptr;
    made->SetMadeinBW(c.madeInBW);
    {
        FreezeGuard frozen(made->Freeze);
        made->SetExpenseIncludesTax(c.includesTax);
        made->SetDoNotRound(c.doNotRound);
        // Also a rate of 0, which the adding above reads as "by the rules".
        made->SetRate(rate);
    }
    made->Update(true, false, std::nullopt, false);
    return made;
}

}  // namespace

QString SessionBox_o::SessionDataType() {
    return QStringLiteral("application/x-bellwick-bwdr");
}

QString SessionBox_o::GetSelectedUIDs() {
    try {
        QString uids;
        for (const int row : SelectedRows()) {
            if (IsRowASubtotal(row))
                continue;
            // A session deleted elsewhere whose row has not gone yet is not
            // copied: a paste would bring it back.
            const auto s = GetSession(row);
            if (!s || s->Deleted())
                continue;
            const QString uid = s->GetUID();
            uids += uid + QLatin1Char(' ');
            Debug::Msg(QStringLiteral("Copied ") + s->Comment() + QStringLiteral(" UID: ") + uid);
        }
        return uids.trimmed();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.GetSelectedUIDs"), 3, std::current_exception());
        return QString();
    }
}

void SessionBox_o::catchUpSelectedRows() {
    // Catching up may reload the list, which drops its selection: the rows
    // the user chose are chosen again where they are still listed.
    const HeldSelection chosen(this);
    std::vector<std::shared_ptr<Session>> held;
    for (const int row : SelectedRows()) {
        if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(RowTag(row))) {
            const auto sessions = subtotal->GetSessions();
            held.insert(held.end(), sessions.begin(), sessions.end());
        } else if (auto s = GetSession(row)) {
            held.push_back(std::move(s));
        }
    }
    for (const auto& s : held)
        if (const auto bus = s ? s->Bus() : nullptr)
            bus->ProcessQueue(true);
    if (App* app = App::instance(); app && app->Freeze.load())
        app->Unfreeze(0);
    if (SelectedRowCount() == 0)
        chosen.restore(this);
}

bool SessionBox_o::mEditCopy() {
    try {
        if (SelectedRowCount() < 1)
            return false;
        catchUpSelectedRows();
        if (SelectedRowCount() < 1)
            return false;
        const QString uids = GetSelectedUIDs();
        auto* data = new SessionsOnClipboard;
        data->setText(GetSelectedAsText(false, false, true, -1, QString(), 1, false, false));
        if (!uids.isEmpty()) {
            data->setData(SessionDataType(), uids.toUtf8());
            App* app = App::instance();
            for (const QString& uid : uids.split(QLatin1Char(' ')))
                if (const auto s = app && app->SessionKeeper ? app->SessionKeeper->GetSession(uid) : nullptr)
                    data->sessions.insert(uid, carry(*s));
        }
        QApplication::clipboard()->setMimeData(data);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(context(QStringLiteral("mEdit Copy")), 4, std::current_exception());
        return false;
    }
}

void SessionBox_o::clipboardWasCut() {
    auto* ours = dynamic_cast<const SessionsOnClipboard*>(QApplication::clipboard()->mimeData());
    App* app = App::instance();
    if (!ours || !app || !app->SessionKeeper)
        return;
    for (auto it = ours->sessions.cbegin(); it != ours->sessions.cend(); ++it)
        if (const auto s = app->SessionKeeper->GetDeletedSession(it.key()); s && s->Deleted())
            it->cutIn = openFile();
}

bool SessionBox_o::mEditPaste() {
    try {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        const QString uids =
            data && data->hasFormat(SessionDataType()) ? QString::fromUtf8(data->data(SessionDataType())) : QString();
        const auto* ours = dynamic_cast<const SessionsOnClipboard*>(data);
        MoveSessions(uids, false, false, true, ours ? &ours->sessions : nullptr);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.mEditPaste"), 3, std::current_exception());
        return false;
    }
}

void SessionBox_o::MoveSessions(const QString& uids, bool deleteSource, bool skipIfPresent, bool copy,
                                const QHash<QString, CarriedSession>* carried) {
    try {
        ::SafetyLock::Hold hold(SafetyLock);
        // The list may still hold a project that was merged away or deleted
        // since it was filled: sessions go where that project lives on, and
        // nowhere when it is gone (the list reloads at the end).
        if (!FollowProjects(false)) {
            Debug::Msg(QStringLiteral("AddSessions: the projects of this list are gone. Ignoring..."));
            UserDialogs::instance().Beep();
            return;
        }
        const std::shared_ptr<Project> target = TargetProject();
        Debug::Msg(QStringLiteral("AddSessions got: ") + uids);
        // The text is only ever split: nothing else is read from it.
        const QStringList items = uids.split(QLatin1Char(' '));
        if (uids.isEmpty() || items.isEmpty())
            return;
        App* app = App::instance();
        if (!app || !app->SessionKeeper)
            throw NilObjectException(QStringLiteral("no session store"));
        bool someNotShown = false;
        bool homeless = false;  // a session whose project or member is gone was left as it was
        bool refused = false;   // an expense for a project whose money the member may not see
        bool hiddenAmount = false;  // a colleague's expense whose amount the member may not see
        const auto thisFile = openFile();
        for (const QString& uid : items) {
            if (uid.isEmpty() || uid == QLatin1String(" ")) {
                Debug::Warning(QStringLiteral("AddSessions had a empty UID"), 3);
                continue;
            }
            std::shared_ptr<Session> s = app->SessionKeeper->GetSession(uid);
            if (s && !copy && HaveSession(s))
                continue;
            if (!s)
                s = app->SessionKeeper->GetDeletedSession(uid);
            const CarriedSession* carriedHere = nullptr;
            if (!s && carried)
                if (const auto it = carried->constFind(uid); it != carried->cend())
                    carriedHere = &*it;
            if (!s && !carriedHere) {
                // Not ours (another program's data, a session gone with
                // nothing carried for it). A paste that brings nothing in
                // must not pass for done.
                Debug::Warning(QStringLiteral("Sessionbox.Addsession could not find UID"), 3);
                UserDialogs::instance().Beep();
                return;
            }
            if (s)
                Debug::Msg(QStringLiteral("Adding ") + s->Comment() + QStringLiteral(" UID: ") + s->GetUID());
            const CarriedSession* carriedCut = nullptr;
            if (carried)
                if (const auto it = carried->constFind(uid); it != carried->cend() && s && it->cutIn == thisFile)
                    carriedCut = &*it;
            const bool wasCut = carriedCut != nullptr;
            std::shared_ptr<Session> added;
            if (!s) {
                // Copied or cut in another data file, opened over since. A
                // list without a project of its own puts it back in its own
                // project when this file holds that one (a copy of this very
                // file, a backup say, shares its projects).
                const std::shared_ptr<Project> into =
                    target ? target
                    : carriedHere->projectUID.isEmpty() || !app->ProjectKeeper
                        ? nullptr
                        : LiveRecord::ProjectOf(*app->ProjectKeeper, carriedHere->projectUID);
                if (!into) {
                    Debug::Msg(QStringLiteral("Sessionbox.Addsession: a session of another file needs a project"));
                    homeless = true;
                    continue;
                }
                if (expenseRefusedIn(into, carriedHere->expense || carriedHere->money.raw() != 0)) {
                    refused = true;
                    continue;
                }
                if (carriedHere->amountHidden) {
                    hiddenAmount = true;
                    continue;
                }
                added = makeAgain(*carriedHere, into);
                if (!added) {
                    Debug::Msg(QStringLiteral("Failed to move an object"));
                    return;
                }
            } else if (copy && !s->Deleted()) {
                const std::shared_ptr<Project> into = target ? target : LiveRecord::Of(s->myProject());
                if (!into) {
                    Debug::Msg(QStringLiteral("Sessionbox.Addsession: the project of a session is gone"));
                    homeless = true;
                    continue;
                }
                // A copy is a new expense; a cut one brought back moves, and
                // only a move into another project bills there anew.
                if (expenseRefusedIn(into, isExpense(*s)) && (!wasCut || into != s->myProject())) {
                    refused = true;
                    continue;
                }
                const bool reveals = RevealedBy(*s, into);
                if (reveals && AmountHidden(*s)) {
                    hiddenAmount = true;
                    continue;
                }
                if (wasCut) {
                    // Cut here, and back in the store before its paste (a
                    // phone's or the other computer's later edit of it): the
                    // paste moves it, as it brings back a cut session, rather
                    // than count the same work twice.
                    if (into != s->myProject())
                        s->SetProject(into, false);
                    added = s;
                } else {
                    added = into->CopySession(uid, deleteSource, skipIfPresent, false);
                    if (!added) {
                        Debug::Msg(QStringLiteral("Failed to move an object"));
                        return;
                    }
                }
                if (reveals)
                    BillByTheRulesHere(*added);
            } else if (s->Deleted()) {
                if (target && target != s->myProject() && expenseRefusedIn(target, isExpense(*s))) {
                    refused = true;
                    continue;
                }
                const bool reveals = RevealedBy(*s, target);
                if (reveals && AmountHidden(*s)) {
                    hiddenAmount = true;
                    continue;
                }
                if (!bringBack(s, target)) {
                    homeless = true;
                    continue;
                }
                if (reveals)
                    BillByTheRulesHere(*s);
                added = s;
            } else {
                if (target && target != s->myProject() && expenseRefusedIn(target, isExpense(*s))) {
                    refused = true;
                    continue;
                }
                const bool reveals = RevealedBy(*s, target);
                if (reveals && AmountHidden(*s)) {
                    hiddenAmount = true;
                    continue;
                }
                if (target)
                    s->SetProject(target, false);
                if (reveals)
                    BillByTheRulesHere(*s);
                added = s;
            }
            // A second paste of the same cut makes a copy, as any paste does.
            if (wasCut)
                carriedCut->cutIn.reset();
            const bool shown = isSessionValid(added);
            Debug::Msg(QStringLiteral("Move success!"));
            if (!shown)
                someNotShown = true;
        }
        if (homeless)
            UserDialogs::instance().Beep();
        if (refused)
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(ExpensePermissionMessage());
        if (hiddenAmount)
            ModuleMsgBoxThreadSafe::MsgBoxThreadSafe(HiddenMoney::OthersAmountsMessage());
        if (someNotShown)
            SessionBoxMessages::Tell(
                QStringLiteral("Session(s) added but not shown.\n\nOne or more of the sessions you added are not "
                               "shown in this window.\n\nTo see them, adjust the start date, end date or other "
                               "parameters of this report or open a new report."));
        else
            UpdateSessions();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.MoveSessions"), 3, std::current_exception());
    }
}

bool SessionBox_o::bringBack(const std::shared_ptr<Session>& s, const std::shared_ptr<Project>& target) {
    // A cut session keeps the project, category and team member it was cut
    // with; any of them may since have been merged into another, replaced or
    // removed. It comes back where they live on, never into a record that is
    // gone, which no list, total or save would find again (a reopened file
    // would read a gone category as "No Category", at another rate).
    const std::shared_ptr<Project> home = target ? target : LiveRecord::Of(s->myProject());
    if (!home) {
        Debug::Msg(QStringLiteral("Sessionbox.Addsession: the project of a cut session is gone"));
        return false;
    }
    std::shared_ptr<cEmployee> member = s->Employee();
    if (const auto live = LiveRecord::Of(member)) {
        member = live;
    } else if (App* app = App::instance(); member && app && app->EmployeeKeeper &&
                                           app->EmployeeKeeper->WasRemoved(member->GetUID())) {
        // Removing a member removes their sessions: this one stays removed.
        Debug::Msg(QStringLiteral("Sessionbox.Addsession: the team member of a cut session was removed"));
        return false;
    }
    const auto category = s->CategoryField();
    const auto liveCategory = category ? LiveRecord::Of(category) : category;
    s->UnDelete();
    if (home != s->myProject())
        s->SetProject(home, false);
    if (member && member != s->Employee())
        s->SetEmployeeField(member);
    // A category deleted with nothing in its place: the session takes what
    // a new session of its project would.
    if (liveCategory != category)
        s->ReplaceCategory(liveCategory ? liveCategory : home->DefaultCategory());
    // A session brought back after a cut is announced as changed: that
    // supersedes its pending deletion for the cloud and writes its calendar
    // event again.
    s->Update(true, false, std::nullopt, true);
    return true;
}

// ---- drag and drop ----

bool SessionBox_o::Event_DragRow(QDrag* drag, int row) {
    Debug::Msg(QStringLiteral("Dragrow ") + QString::number(row));
    catchUpSelectedRows();
    const int count = SelectedRowCount();
    if (count < 1 || !drag)
        return false;
    auto* data = new QMimeData;
    drag->setMimeData(data);
    data->setText(count == 1 ? GetSelectedAsText(false, false, true, -1, QString(), 1, false, false)
                             : GetSelectedAsText(true, true, true, -1, QString(), 1, false, false));
    const QString uids = GetSelectedUIDs();
    if (uids.isEmpty())
        return false;
    data->setData(SessionDataType(), uids.toUtf8());
    return true;
}

void SessionBox_o::Event_DropObject(const QMimeData* data, Qt::DropAction, QObject* source) {
    // Session data from another process names nothing of ours.
    if (!source || !data || !data->hasFormat(SessionDataType()))
        return;
    // The project the list shows may have been merged away or deleted since
    // it was filled: the drop goes where it lives on, or nowhere.
    FollowProjects(true);
    if (GetTotalProjects() == 1) {
        MoveSessions(QString::fromUtf8(data->data(SessionDataType())), true, true, false);
        return;
    }
    Debug::Msg(QStringLiteral("Received but had ") + QString::number(GetTotalProjects()) +
               QStringLiteral(" projects. Ignoring..."));
    UserDialogs::instance().Beep();
}

void SessionBox_o::startDrag(Qt::DropActions) {
    const QModelIndex current = currentIndex();
    auto* drag = new QDrag(this);
    if (!Event_DragRow(drag, current.isValid() ? current.row() : -1)) {
        delete drag;
        return;
    }
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void SessionBox_o::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() && event->mimeData()->hasFormat(SessionDataType()) && event->source())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SessionBox_o::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData() && event->mimeData()->hasFormat(SessionDataType()) && event->source())
        event->acceptProposedAction();
    else
        event->ignore();
}

void SessionBox_o::dropEvent(QDropEvent* event) {
    event->acceptProposedAction();
    Event_DropObject(event->mimeData(), event->dropAction(), event->source());
}
