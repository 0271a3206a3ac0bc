// Sessions leaving and entering a session list: Copy and Paste through the
// clipboard, and the reader that turns a UID text back into sessions. Between
// the lists of the running program sessions travel by reference, as the text
// of their UIDs under the program's own data type.
#include "ui/sessionlist/SessionBox_o.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/sessionlist/SessionBoxMessages.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

QString SessionBox_o::SessionDataType() {
    return QStringLiteral("application/x-bellwick-bwdr");
}

QString SessionBox_o::GetSelectedUIDs() {
    try {
        QString uids;
        for (const int row : SelectedRows()) {
            if (IsRowASubtotal(row))
                continue;
            const auto s = GetSession(row);
            if (!s)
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

bool SessionBox_o::mEditCopy() {
    try {
        if (SelectedRowCount() < 1)
            return false;
        const QString uids = GetSelectedUIDs();
        auto* data = new QMimeData;
        data->setText(GetSelectedAsText(false, false, true, -1, QString(), 1, false, false));
        if (!uids.isEmpty())
            data->setData(SessionDataType(), uids.toUtf8());
        QApplication::clipboard()->setMimeData(data);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(context(QStringLiteral("mEdit Copy")), 4, std::current_exception());
        return false;
    }
}

bool SessionBox_o::mEditPaste() {
    try {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        const QString uids =
            data && data->hasFormat(SessionDataType()) ? QString::fromUtf8(data->data(SessionDataType())) : QString();
        MoveSessions(uids, false, false, true);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("SessionBox_o.mEditPaste"), 3, std::current_exception());
        return false;
    }
}

void SessionBox_o::MoveSessions(const QString& uids, bool deleteSource, bool skipIfPresent, bool copy) {
    try {
        ::SafetyLock::Hold hold(SafetyLock);
        std::shared_ptr<Project> target;
        if (GetTotalProjects() == 1)
            target = myProjects.at(1);
        Debug::Msg(QStringLiteral("AddSessions got: ") + uids);
        // The text is only ever split: nothing else is read from it.
        const QStringList items = uids.split(QLatin1Char(' '));
        if (uids.isEmpty() || items.isEmpty())
            return;
        App* app = App::instance();
        if (!app || !app->SessionKeeper)
            throw NilObjectException(QStringLiteral("no session store"));
        bool someNotShown = false;
        bool homeless = false;  // a cut session whose project is gone was left deleted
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
            if (!s) {
                Debug::Warning(QStringLiteral("Sessionbox.Addsession could not find UID"), 3);
                return;
            }
            Debug::Msg(QStringLiteral("Adding ") + s->Comment() + QStringLiteral(" UID: ") + s->GetUID());
            std::shared_ptr<Session> added;
            if (copy && !s->Deleted()) {
                const std::shared_ptr<Project> into = target ? target : s->myProject();
                if (!into)
                    throw NilObjectException(QStringLiteral("session without project"));
                added = into->CopySession(uid, deleteSource, skipIfPresent, false);
                if (!added) {
                    Debug::Msg(QStringLiteral("Failed to move an object"));
                    return;
                }
            } else {
                const bool wasDeleted = s->Deleted();
                if (wasDeleted) {
                    // A cut session keeps the project it was cut from, which
                    // may since have been merged into another or deleted: it
                    // comes back where that project lives on, never into one
                    // that is gone, where nothing would show or save it.
                    const std::shared_ptr<Project> home = target ? target : LiveRecord::Of(s->myProject());
                    if (!home) {
                        Debug::Warning(QStringLiteral("Sessionbox.Addsession: the project of a cut session is gone"),
                                       3);
                        homeless = true;
                        continue;
                    }
                    s->UnDelete();
                    if (home != s->myProject())
                        s->SetProject(home, false);
                } else if (target) {
                    s->SetProject(target, false);
                }
                // A session brought back after a cut is announced as changed:
                // that supersedes its pending deletion for the cloud and writes
                // its calendar event again.
                if (wasDeleted)
                    s->Update(true, false, std::nullopt, true);
                added = s;
            }
            const bool shown = isSessionValid(added);
            Debug::Msg(QStringLiteral("Move success!"));
            if (!shown)
                someNotShown = true;
        }
        if (homeless)
            UserDialogs::instance().Beep();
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

// ---- drag and drop ----

bool SessionBox_o::Event_DragRow(QDrag* drag, int row) {
    Debug::Msg(QStringLiteral("Dragrow ") + QString::number(row));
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
