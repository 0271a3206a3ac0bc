// The session list's part in the Edit menu: the enabling of the items it
// serves while it has the focus, their handlers, and the commands on the
// selected rows (delete, duplicate, rounding, done flag, select all).
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/MenuBarItems.h"
#include "core/diagnostics/Debug.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/sessionlist/RowKinds.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <unordered_set>

namespace {

QAction* menuItem(const char* name) {
    App* app = App::instance();
    if (!app || !app->MenuBar)
        return nullptr;
    return app->MenuBar->Lookup(QString::fromLatin1(name));
}

void enableItem(const char* name, bool on) {
    if (QAction* item = menuItem(name))
        item->setEnabled(on);
}

void captionItem(const char* name, const QString& caption) {
    if (QAction* item = menuItem(name))
        item->setText(caption);
}

// Clears what a run over many sessions set, however the run ends: the
// application's freeze (with one refresh of every list), the list's own
// freeze and the freeze of the session being changed.
class RunFreeze {
public:
    RunFreeze(bool app, bool* listFreeze) : mApp(app), mList(listFreeze) {
        if (mApp)
            if (App* a = App::instance())
                a->Freeze.store(true);
        if (mList)
            *mList = true;
    }
    ~RunFreeze() {
        if (mSession)
            mSession->Freeze = false;
        if (mList)
            *mList = false;
        if (mApp)
            if (App* a = App::instance())
                a->Unfreeze(0);
    }
    // The session frozen until the next call (or the end of the run).
    void Session(const std::shared_ptr<::Session>& session) {
        if (mSession)
            mSession->Freeze = false;
        mSession = session;
        if (mSession)
            mSession->Freeze = true;
    }
    RunFreeze(const RunFreeze&) = delete;
    RunFreeze& operator=(const RunFreeze&) = delete;

private:
    bool mApp;
    bool* mList;
    std::shared_ptr<::Session> mSession;
};

}  // namespace

// ---- selection, as the commands read it ----

std::vector<std::shared_ptr<Session>> SessionBox_o::selectedSessionsForCommands() {
    std::vector<std::shared_ptr<Session>> sessions;
    for (const int row : SelectedRows()) {
        if (IsRowASubtotal(row))
            continue;
        if (auto s = GetSession(row); s && !s->Deleted())
            sessions.push_back(std::move(s));
    }
    return sessions;
}

// ---- menu enabling ----

void SessionBox_o::Event_EnableMenuItems() {
    try {
        EnableMenuDelete();
        const std::vector<int> selected = SelectedRows();
        const int count = int(selected.size());
        std::shared_ptr<Session> first;
        for (const int row : selected)
            if (!IsRowASubtotal(row))
                if ((first = GetSession(row)))
                    break;
        MenuIsSetToRemoveRounding.reset();
        MenuRoundingSessions.clear();
        if (first) {
            if (first->DoNotRound())
                captionItem("EditReapplyRounding",
                            count > 1 ? QStringLiteral("&Round Sessions") : QStringLiteral("&Round Session"));
            else
                captionItem("EditReapplyRounding", QStringLiteral("&Remove Rounding"));
            MenuIsSetToRemoveRounding = !first->DoNotRound();
            for (const auto& s : selectedSessionsForCommands())
                MenuRoundingSessions.push_back(s);
        }
        if (count > 0) {
            enableItem("EditCopy", true);
            enableItem("EditCut", true);
            enableItem("EditReapplyRounding", true);
            int plain = -1;
            for (const int row : selected)
                if (!IsRowASubtotal(row)) {
                    plain = row;
                    break;
                }
            bool done = false;
            if (plain >= 0) {
                // A blank row's tick cell is no check box: unchecked.
                done = GetSession(plain) && CellCheck(plain, int(ColumnList->Ticked));
            } else {
                // Only subtotal rows: marks done unless every session they
                // count is done already.
                bool any = false;
                done = true;
                for (const int row : selected)
                    if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(RowTag(row)))
                        for (const auto& s : subtotal->GetSessions()) {
                            if (!s || s->Invisible())
                                continue;
                            any = true;
                            done = done && s->Ticked();
                        }
                done = done && any;
            }
            captionItem("EditTickSelected", done ? QStringLiteral("Mark &Not Done") : QStringLiteral("&Mark Done"));
            MenuIsSetToTickSessions = !done;
            enableItem("EditTickSelected", true);
        }
        EnableMenuPaste();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.EnableMenuItems"), 3, std::current_exception());
    }
}

void SessionBox_o::EnableMenuDelete() {
    try {
        const int count = SelectedRowCount();
        if (count == 0)
            return;
        enableItem("EditDelete", true);
        enableItem("EditDuplicateSession", true);
        captionItem("EditDelete", count > 1 ? QStringLiteral("&Delete Sessions") : QStringLiteral("&Delete Session"));
        captionItem("EditDuplicateSession",
                    count > 1 ? QStringLiteral("D&uplicate Sessions") : QStringLiteral("D&uplicate Session"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.EnableMenuDelete"), 3, std::current_exception());
    }
}

void SessionBox_o::EnableMenuPaste() {
    try {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        bool on = false;
        if (data && data->hasFormat(SessionDataType()))
            on = true;
        else if (data && data->hasText() && EditinginProgress)
            on = true;
        enableItem("EditPaste", on);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.EnableMenuPaste"), 3, std::current_exception());
    }
}

// ---- handlers ----

bool SessionBox_o::_EditCopy_Action() {
    return mEditCopy();
}

bool SessionBox_o::_EditCut_Action() {
    if (!mEditCopy())
        return false;
    const bool deleted = mEditDelete(false);
    if (deleted)
        clipboardWasCut();
    return deleted;
}

bool SessionBox_o::_EditDelete_Action() {
    mEditDelete(true);
    return true;
}

bool SessionBox_o::_EditDuplicateSession_Action() {
    mDuplicateSession();
    return true;
}

bool SessionBox_o::_EditPaste_Action() {
    mEditPaste();
    return true;
}

bool SessionBox_o::_EditReapplyRounding_Action() {
    mEditReapplyRounding();
    return false;
}

bool SessionBox_o::_EditSelectAll_Action() {
    mSelectAll();
    return true;
}

bool SessionBox_o::_EditTickSelected_Action() {
    SetTicked(true, MenuIsSetToTickSessions);
    return true;
}

// ---- commands ----

bool SessionBox_o::mEditDelete(bool ask) {
    try {
        if (SelectedRowCount() < 1)
            return false;
        const auto sessions = selectedSessionsForCommands();
        const auto n = qsizetype(sessions.size());
        if (n == 0)
            return false;
        if (ask) {
            SessionBoxMessages::Message message;
            message.question = true;
            if (n == 1) {
                message.title = QStringLiteral("Delete Session");
                message.text = QStringLiteral("Delete the selected session?  \n\nThis cannot be undone.");
            } else {
                message.title = QStringLiteral("Delete Sessions");
                message.text = QStringLiteral("Delete ") + QString::number(n) +
                               QStringLiteral(" sessions? \n\nThis cannot be undone.");
            }
            if (!SessionBoxMessages::Show(message))
                return false;
        }
        RunFreeze run(true, nullptr);
        for (const auto& s : sessions) {
            if (s->IsTiming())
                s->StopTiming(true, false);
            s->Delete(true, nullptr, true, false);
        }
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.mEditDelete"), 3, std::current_exception());
        return false;
    }
}

bool SessionBox_o::mDuplicateSession() {
    // Notes still being typed for a selected session (the editor over its
    // cell, the notes field under the list) go into it first: the copy is
    // meant to carry what the user sees. A menu takes no focus, so neither
    // editor has been left.
    CloseCommentEditing();
    if (myComment)
        myComment->SaveText();
    if (!mEditCopy())
        return false;
    mEditPaste();
    return true;
}

void SessionBox_o::mEditReapplyRounding() {
    try {
        std::shared_ptr<Session> first;
        const std::vector<int> selected = SelectedRows();
        for (const int row : selected)
            if (!IsRowASubtotal(row))
                if (auto s = GetSession(row); s && !s->Deleted()) {
                    first = std::move(s);
                    break;
                }
        if (!first) {
            UserDialogs::instance().Beep();
            return;
        }
        // The item does what its caption said when the menu opened over
        // these sessions: the first one's rounding changed elsewhere, or the
        // session deleted, while the menu was open does not reverse it.
        bool value = !first->DoNotRound();
        if (MenuIsSetToRemoveRounding) {
            const auto announcedFor = [this](const std::shared_ptr<Session>& s) {
                return std::any_of(MenuRoundingSessions.begin(), MenuRoundingSessions.end(),
                                   [&s](const std::weak_ptr<Session>& held) { return held.lock() == s; });
            };
            const auto now = selectedSessionsForCommands();
            if (std::all_of(now.begin(), now.end(), announcedFor))
                value = *MenuIsSetToRemoveRounding;
            // One caption, one command.
            MenuIsSetToRemoveRounding.reset();
            MenuRoundingSessions.clear();
        }
        std::vector<std::shared_ptr<Session>> changed;
        {
            RunFreeze run(false, nullptr);
            for (const int row : selected) {
                const auto s = GetSession(row);
                if (!s || s->Deleted())
                    continue;
                run.Session(s);
                s->SetDoNotRound(value);
                s->Update(false, false, std::nullopt, true);
                changed.push_back(s);
            }
        }
        // The frozen updates above post nothing: the other lists, charts and
        // reports showing these sessions hear of the new durations and
        // amounts from this post, which keeps the moment just stamped.
        for (const auto& s : changed)
            s->Update(false, false, s->GetLastModified(), false);
        UpdateAllRows();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.mEditReapplyRounding"), 3, std::current_exception());
    }
}

std::vector<std::shared_ptr<Session>> SessionBox_o::SessionsOfRows(bool selectedRowsOnly) {
    // Row by row, top to bottom. A subtotal row holds every session of
    // the rows below it, so once it is met they are passed over: Mark
    // Done over a whole list reads each session once, not once for each
    // row above its own. A session met twice otherwise (on a selected
    // row below an unselected subtotal row) is listed twice.
    std::unordered_set<const RowParent*> met;  // subtotal rows met, or below one met
    std::vector<std::shared_ptr<Session>> sessions;
    RowKinds kinds;
    const auto collect = [&](int row, RowParent* tag) {
        if (!tag) {
            GetSession(row);  // which logs the line without a row
            return true;
        }
        const RowKinds::Kind kind = kinds.of(tag);
        if (kind == RowKinds::Blank)
            return true;
        const auto parent = tag->ParentRow.lock();
        const bool covered = parent && met.contains(parent.get());
        if (kind == RowKinds::Subtotal) {
            auto* subtotal = static_cast<RowSubtotal*>(tag);
            met.insert(subtotal);
            if (!covered) {
                // A sync or a phone that has just taken in its rows holds the
                // lists back for a moment: until they catch up a row still
                // holds a session moved to another project or group, which
                // is no longer this row's to mark.
                for (const auto& s : subtotal->GetSessions())
                    if (s && subtotal->IsSessionValid(s))
                        sessions.push_back(s);
            }
        } else if (!covered) {
            if (auto s = tag->GetSession())
                sessions.push_back(std::move(s));
        }
        return true;
    };
    if (selectedRowsOnly)
        for (const int row : SelectedRows())
            collect(row, RowTag(row).get());
    else
        Model()->forEachTag(0, ListCount() - 1, collect);
    return sessions;
}

void SessionBox_o::SetTicked(bool selectedRowsOnly, bool value) {
    try {
        SetTicked(SessionsOfRows(selectedRowsOnly), value);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetTicked"), 3, std::current_exception());
    }
}

void SessionBox_o::SetTicked(const std::vector<std::shared_ptr<Session>>& sessions, bool value) {
    try {
        RunFreeze run(true, &Freeze);
        for (const auto& s : sessions)
            if (s && !s->Invisible() && !s->Deleted())
                s->SetTicked(value);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.SetTicked"), 3, std::current_exception());
    }
}

void SessionBox_o::SetTickedOn(const std::vector<std::weak_ptr<Session>>& sessions, bool value) {
    std::vector<std::shared_ptr<Session>> held;
    held.reserve(sessions.size());
    for (const auto& s : sessions)
        if (auto session = s.lock())
            held.push_back(std::move(session));
    SetTicked(held, value);
}
