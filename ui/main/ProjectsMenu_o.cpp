#include "ui/main/ProjectsMenu_o.h"

#include "ui/controls/ElidedName.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/WindowMakers.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/HiddenMoney.h"
#include "ui/main/ProjectMenuResponder.h"

#include <QDialog>
#include <QStandardItemModel>
#include <QPointer>
#include <QTimer>

const QString ProjectsMenu_o::kMultiple = QStringLiteral("Multiple Projects...");
const QString ProjectsMenu_o::kNewProject = QStringLiteral("New Project...");
const QString ProjectsMenu_o::kEditMenu = QStringLiteral("Edit Menu...");

namespace {
const QString kDivider = QStringLiteral("---");

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

ProjectKeeper_o* projectStore() {
    App* app = App::instance();
    return app ? app->ProjectKeeper.get() : nullptr;
}
}  // namespace

ProjectsMenu_o::ProjectsMenu_o(QWidget* parent) : QComboBox(parent) {
    // A project's long name is drawn cut, and whole in the tooltip.
    ElidedPopupFace::Install(this);
    mSelf = std::make_shared<ProjectsMenu_o*>(this);
    std::weak_ptr<ProjectsMenu_o*> self = mSelf;
    mListener = std::make_shared<FunctionListener>(
        [self](const QVariant& value) {
            auto popup = self.lock();
            return popup && *popup ? (*popup)->ReceiveBC(value) : false;
        },
        [self](const QVariant& value) {
            if (auto popup = self.lock(); popup && *popup)
                (*popup)->ReceiveBCDelete(value);
        });
    connect(this, &QComboBox::currentIndexChanged, this, &ProjectsMenu_o::indexChanged);
    connect(this, &QComboBox::activated, this, &ProjectsMenu_o::activatedRow);
}

ProjectsMenu_o::~ProjectsMenu_o() {
    if (!mKilled) {
        // Hosts connected to MyClose may already be gone.
        blockSignals(true);
        Event_Close();
    }
    *mSelf = nullptr;
    // The rows go with the base classes: nothing of this class may hear it.
    for (const auto& watch : mWatches)
        disconnect(watch);
}

void ProjectsMenu_o::indexChanged(int index) {
    if (index < 0 || DontChange)
        return;
    // A user's pick changes the row first and activates it right after; the
    // activation of this same action must not run the choice twice.
    mChangeHandled = true;
    QPointer<ProjectsMenu_o> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->mChangeHandled = false;
    });
    Event_Change();
}

void ProjectsMenu_o::activatedRow(int) {
    if (mChangeHandled) {
        mChangeHandled = false;
        return;
    }
    Event_Change();
}

void ProjectsMenu_o::Init(ProjectMenuResponder* responder, bool showExtras, const QString& projectName) {
    ShowExtras = showExtras;
    SetResponder(responder);
    if (!projectName.isEmpty())
        SetCurrent(projectName, false);
    if (ProjectKeeper_o* store = projectStore(); store && store->myBroadcaster && !mOnStoreBus) {
        store->myBroadcaster->Register(mListener);
        mOnStoreBus = true;
    }
    Update();
}

void ProjectsMenu_o::Init(ProjectMenuResponder* responder, bool showExtras,
                          const std::shared_ptr<Project>& project) {
    ShowExtras = showExtras;
    SetResponder(responder);
    if (project)
        SetCurrent(project);
    Init(responder, showExtras, QString());
}

void ProjectsMenu_o::SetResponder(ProjectMenuResponder* responder) {
    mResponder = responder;
}

void ProjectsMenu_o::SetCurrent(const QString& name, bool) {
    if (sameText(name, CurrentSelection))
        return;
    // A name alone shows the first row of that name.
    mShown.reset();
    mShownCommand = kNoCommand;
    CurrentSelection = name;
    ShowMultiple = false;
    Update();
}

void ProjectsMenu_o::SetCurrent(const std::shared_ptr<Project>& project) {
    if (!project || (project == mShown && sameText(project->GetName(), CurrentSelection)))
        return;
    mShown = project;
    mShownCommand = kNoCommand;
    CurrentSelection = project->GetName();
    ShowMultiple = false;
    Update();
}

void ProjectsMenu_o::SetSession(const std::shared_ptr<Session>& session) {
    if (session == mSession)
        return;
    try {
        if (mSession)
            mSession->Unsubscribe(mListener.get());
        mSession = session;
        if (!mSession)
            return;
        mSession->Subscribe(mListener);
        const auto project = mSession->myProject();
        if (!project)
            throw NilObjectException(QStringLiteral("session without a project"));
        SetCurrent(project);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectsMenu_o.SetSession"), 3, &e);
    }
}

void ProjectsMenu_o::watchRows() {
    if (mWatched == model())
        return;
    for (const auto& watch : mWatches)
        disconnect(watch);
    mWatches.clear();
    ++mRowChanges;
    mWatched = model();
    if (!mWatched)
        return;
    auto rowsChanged = [this] { ++mRowChanges; };
    mWatches << connect(mWatched, &QAbstractItemModel::rowsInserted, this, rowsChanged)
             << connect(mWatched, &QAbstractItemModel::rowsRemoved, this, rowsChanged)
             << connect(mWatched, &QAbstractItemModel::rowsMoved, this, rowsChanged)
             << connect(mWatched, &QAbstractItemModel::dataChanged, this, rowsChanged)
             << connect(mWatched, &QAbstractItemModel::modelReset, this, rowsChanged)
             << connect(mWatched, &QAbstractItemModel::layoutChanged, this, rowsChanged);
}

void ProjectsMenu_o::Update() {
    try {
        ProjectKeeper_o* store = projectStore();
        watchRows();
        // The store's menu is as the rows were made from (the usual case)
        // when its mark still stands, or else when its names are the same.
        const bool rowsKept = rowsRemembered() && mMadeMultiple == ShowMultiple;
        const uint64_t mark = store ? store->MenuMark() : 0;
        bool sameMenu = rowsKept && mark != 0 && mark == mMadeMark;
        QStringList menu;
        ProjectKeeper_o::ProjectList projects;
        if (!sameMenu) {
            if (store)
                store->GetMenu(menu, projects);
            else
                projects.assign(size_t(menu.size()), nullptr);
            // The same names may stand for other projects now.
            sameMenu = rowsKept && menu == mMadeMenu && projects == mMadeProjects;
        }
        // Set before the rows go: emptying the popup changes its selection.
        DontChange = true;
        const int head = ShowMultiple ? 2 : 0;
        if (sameMenu) {
            // The project rows stay, and the rows after them are made again.
            // The selection starts where a popup made anew starts.
            const int kept = head + int(std::max<qsizetype>(mMadeMenu.size() - 1, 0));
            if (count() > kept)
                model()->removeRows(kept, count() - kept, rootModelIndex());
            if (count() > 0)
                setCurrentIndex(0);
        } else {
            clear();
            // The project rows go in as one insertion.
            QList<QStandardItem*> rows;
            rows.reserve(menu.size() + 2);
            auto separator = [] {
                auto* item = new QStandardItem;
                // What the combo box's own separators carry.
                item->setData(QStringLiteral("separator"), Qt::AccessibleDescriptionRole);
                item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
                return item;
            };
            if (ShowMultiple) {
                auto* multiple = new QStandardItem(kMultiple);
                multiple->setData(int(kMultipleCommand), kCommandRole);
                rows << multiple << separator();
            }
            for (qsizetype i = 1; i < menu.size(); ++i) {
                const auto& project = projects[size_t(i)];
                if (!project && menu[i] == kDivider) {
                    rows << separator();
                    continue;
                }
                auto* item = new QStandardItem(menu[i]);
                item->setData(QVariant::fromValue(project), kProjectRole);
                rows << item;
            }
            auto* items = qobject_cast<QStandardItemModel*>(model());
            if (items)
                items->invisibleRootItem()->appendRows(rows);
            else
                qDeleteAll(rows);
            mMadeMenu = items ? menu : QStringList();
            mMadeProjects = items ? std::move(projects) : ProjectKeeper_o::ProjectList();
            mMadeMultiple = ShowMultiple && items;
            ++mMadeCount;
        }
        // Taken after the menu was read: reading it makes the store's mark
        // current. Rows in a model of another kind are not the menu's.
        mMadeMark = store && qobject_cast<QStandardItemModel*>(model()) ? store->MenuMark() : 0;
        AddExtras();
        AddHeaders();
        // Rows of a model of another kind are not the ones remembered.
        mRowsMadeAt = qobject_cast<QStandardItemModel*>(model()) ? mRowChanges : ~quint64(0);
        SetShowExisting();
        DontChange = false;
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectsMenu_o.Update"), 3, &e);
    }
}

int ProjectsMenu_o::findRow(const QString& text) {
    const int rows = count();
    if (!rowsRemembered()) {
        for (int i = 0; i < rows; ++i)
            if (sameText(itemText(i), text))
                return i;
        return -1;
    }
    // The rows Update made before the extras: "Multiple Projects..." and its
    // separator, then the store's menu.
    const auto [head, madeEnd] = madeRows();
    int found = -1;
    if (mFound.made == mMadeCount && mFound.text == text) {
        found = mFound.row;
    } else {
        for (int i = 0; i < madeEnd && found < 0; ++i) {
            if (i < head) {
                if (sameText(itemText(i), text))
                    found = i;
            } else {
                // A divider's row is a separator, whose text is empty.
                const QString& name = mMadeMenu[i - head + 1];
                if (sameText(name == kDivider ? QString() : name, text))
                    found = i;
            }
        }
        mFound = {text, found, mMadeCount};
    }
    if (found >= 0)
        return found;
    for (int i = madeEnd; i < rows; ++i)
        if (sameText(itemText(i), text))
            return i;
    return -1;
}

int ProjectsMenu_o::findRow(const std::shared_ptr<Project>& project) {
    if (!project)
        return -1;
    const int rows = count();
    const auto [head, madeEnd] = madeRows();
    for (int i = head; i < madeEnd; ++i)
        if (mMadeProjects[size_t(i - head + 1)] == project)
            return i;
    for (int i = madeEnd; i < rows; ++i)
        if (ProjectAt(i) == project)
            return i;
    return -1;
}

ProjectsMenu_o::MadeRows ProjectsMenu_o::madeRows() const {
    if (!rowsRemembered())
        return {};
    // mMadeMenu and mMadeProjects stand index for index, placeholder
    // included.
    const int head = mMadeMultiple ? 2 : 0;
    return {head, std::min<int>(count(), head + int(std::max<qsizetype>(mMadeMenu.size() - 1, 0)))};
}

void ProjectsMenu_o::selectQuietly(int row) {
    const bool wasGuarded = DontChange;
    DontChange = true;
    setCurrentIndex(row);
    DontChange = wasGuarded;
}

std::shared_ptr<Project> ProjectsMenu_o::ProjectAt(int row) const {
    if (row < 0 || row >= count())
        return nullptr;
    return itemData(row, kProjectRole).value<std::shared_ptr<Project>>();
}

int ProjectsMenu_o::CommandAt(int row) const {
    if (row < 0 || row >= count())
        return kNoCommand;
    return itemData(row, kCommandRole).toInt();
}

void ProjectsMenu_o::addCommandRow(const QString& text, int command) {
    addItem(text);
    setItemData(count() - 1, command, kCommandRole);
}

void ProjectsMenu_o::AddExtras() {
    if (!ShowExtras)
        return;
    QStringList extras;
    ProjectKeeper_o::ProjectList projects;
    if (ProjectKeeper_o* store = projectStore())
        store->GetExtrasMenu(extras, projects);
    for (qsizetype i = 1; i < extras.size(); ++i) {
        const auto& project = projects[size_t(i)];
        if (!project && extras[i] == kDivider)
            insertSeparator(count());
        else
            addItem(extras[i], QVariant::fromValue(project));
    }
}

void ProjectsMenu_o::AddHeaders() {
    try {
        insertSeparator(count());
        addCommandRow(kNewProject, kNewCommand);
        addCommandRow(kEditMenu, kEditCommand);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectsMenu_o.AddHeaders"), 3, &e);
    }
}

void ProjectsMenu_o::SetShowExisting() {
    try {
        if (ShowMultiple) {
            if (SetPopupToCommand(kMultipleCommand))
                return;
            Debug::Warning(QStringLiteral("ProjectsMenu_o.SetShowExisting set Show Multiple failed"), 3);
        }
        if (mShownCommand != kNoCommand && SetPopupToCommand(mShownCommand))
            return;
        // The shown project by its row (its successor's when it was merged
        // away meanwhile); a selection given by name alone by the first row
        // of that name.
        if (const auto live = LiveRecord::Of(mShown); live && live != mShown)
            mShown = live;
        if (mShown ? SetPopupToThis(mShown) : SetPopupToThis(CurrentSelection))
            return;
        if (mSession) {
            const auto project = mSession->myProject();
            if (!project)
                throw NilObjectException(QStringLiteral("bound session without a project"));
            if (SetPopupToThis(project))
                return;
        }
        App* app = App::instance();
        const auto fallback = app && app->Prefs ? app->Prefs->GetDefaultProject() : nullptr;
        if (fallback)
            SetCurrent(fallback);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectsMenu_o.SetShowExisting"), 3, &e);
    }
}

bool ProjectsMenu_o::SetPopupToThis(const QString& text) {
    if (text.isEmpty())
        return false;
    try {
        DontChange = true;
        const int match = findRow(text);
        // The walk ends on the match, else on the last row.
        setCurrentIndex(match >= 0 ? match : count() - 1);
        DontChange = false;
        if (match < 0)
            return false;
        CurrentSelection = itemText(match);
        if (auto project = ProjectAt(match)) {
            mShown = std::move(project);
            mShownCommand = kNoCommand;
        }
        return true;
    } catch (const std::exception&) {
        Debug::Warning(QStringLiteral("ProjectsMenu_o.SetPopupToThis failed"), 3);
        return false;
    }
}

bool ProjectsMenu_o::SetPopupToThis(const std::shared_ptr<Project>& project) {
    const int row = findRow(project);
    // As the look-up by text: a miss leaves the last row selected.
    selectQuietly(row >= 0 ? row : count() - 1);
    if (row < 0)
        return false;
    CurrentSelection = itemText(row);
    mShown = project;
    mShownCommand = kNoCommand;
    return true;
}

bool ProjectsMenu_o::SetPopupToCommand(int command) {
    // Command rows stand before and after the project rows.
    const int rows = count();
    const auto [head, madeEnd] = madeRows();
    int found = -1;
    for (int i = 0; i < std::min(head, rows) && found < 0; ++i)
        if (CommandAt(i) == command)
            found = i;
    for (int i = std::max(madeEnd, head); i < rows && found < 0; ++i)
        if (CommandAt(i) == command)
            found = i;
    if (found < 0)
        return false;
    selectQuietly(found);
    CurrentSelection = itemText(found);
    mShownCommand = command;
    return true;
}

void ProjectsMenu_o::Event_Change() {
    if (DontChange)
        return;
    if (ChangedCheckHeaders())
        return;
    CurrentSelection = currentText();
    // The project chosen is the one shown from now on, whatever a derived
    // popup does with it.
    if (auto project = SelectedProject()) {
        mShown = std::move(project);
        mShownCommand = kNoCommand;
    }
    const bool outer = mPassingOnAChoice;
    mPassingOnAChoice = true;
    QPointer<ProjectsMenu_o> self(this);
    ChangedCheckBody();
    if (self)
        mPassingOnAChoice = outer;
}

bool ProjectsMenu_o::ChangedCheckHeaders() {
    const int command = CommandAt(currentIndex());
    if (command == kNewCommand) {
        QPointer<ProjectsMenu_o> self(this);
        WindowMakers::Request request;
        request.responder = mResponder;
        std::shared_ptr<Project> created;
        QWidget* made = WindowMakers::Make(WindowMakers::kNewProjectDialog, request);
        if (auto* dialog = qobject_cast<QDialog*>(made)) {
            // The dialog leaves the project it created (or edited) in its
            // theProject property; a cancel after the team step has deleted
            // it. Read as it finishes: exec may delete the dialog.
            QObject::connect(dialog, &QDialog::finished, dialog, [dialog, &created](int) {
                created = dialog->property("theProject").value<std::shared_ptr<Project>>();
            });
            dialog->exec();
        } else if (made) {
            made->deleteLater();
        }
        if (!self)
            return true;
        if (created && !created->Deleted() && mSession && HiddenMoney::RevealedBy(*mSession, created) &&
            HiddenMoney::AmountHidden(*mSession)) {
            // A colleague's expense whose amount the owner keeps from the
            // member would show it in the new project: it stays where it is
            // (the window the dialog told has said why), and so does the menu.
            if (const auto own = mSession->myProject())
                SetCurrent(own);
        } else if (created && !created->Deleted()) {
            SetCurrent(created);
            if (mSession)
                mSession->SetProject(created, true);
        } else {
            SetShowExisting();
        }
        return true;
    }
    if (command == kEditCommand) {
        QPointer<ProjectsMenu_o> self(this);
        if (App* app = App::instance())
            ShellRequests::Of().mEditProjectMenu();
        if (self)
            Update();
        return true;
    }
    return false;
}

void ProjectsMenu_o::ChangedCheckBody() {
    try {
        CurrentSelection = currentText();
        const auto row = SelectedProject();
        if (!row) {
            Debug::Msg(QStringLiteral("No project found in ProjectsMenu_o.changedCheckBody"));
            return;
        }
        // A row of a project merged away before the popup heard of it
        // chooses its successor; one of a deleted project chooses nothing.
        const auto project = LiveRecord::Of(row);
        if (!project) {
            Debug::Warning(QStringLiteral("ProjectsMenu_o: the chosen project was deleted"), 3);
            UserDialogs::instance().Beep();
            Update();
            return;
        }
        mShown = project;
        mShownCommand = kNoCommand;
        if (ShowMultiple) {
            ShowMultiple = false;
            Update();
        }
        if (!mResponder)
            throw NilObjectException(QStringLiteral("no responder"));
        mResponder->SetCurrentProject(project);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectsMenu_o.ChangedCheckBody"), 3, &e);
    }
}

bool ProjectsMenu_o::ReceiveBC(const QVariant& value) {
    if (mKilled) {
        Debug::Warning(QStringLiteral("ProjectsMenu_o.ReceiveBC But I'm dead!"), 3);
        return false;
    }
    App* app = App::instance();
    if (!app || app->IsQuiting() || app->BuginProgress)
        return false;
    try {
        if (auto store = value.value<std::shared_ptr<ProjectKeeper_o>>()) {
            Update();
            // The shown project has gone and the popup fell back on another.
            if (const auto selected = SelectedProject(); selected && selected != mShown)
                ChangedCheckBody();
            return true;
        }
        if (auto session = value.value<std::shared_ptr<Session>>()) {
            if (session != mSession) {
                Debug::Warning(QStringLiteral("ProjectsMenu_o.ReceiveBC got update from wrong session"), 3);
                return false;
            }
            const auto project = session->myProject();
            if (!project)
                throw NilObjectException(QStringLiteral("session without a project"));
            SetCurrent(project);
            return true;
        }
        Debug::Warning(QStringLiteral("ProjectsMenu_o.ReceiveBC wrong data type"), 3);
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectsMenu_o.ReceiveBC"), 3, &e);
    }
    return false;
}

void ProjectsMenu_o::ReceiveBCDelete(const QVariant&) {}

void ProjectsMenu_o::Event_Close() {
    if (mSession)
        SetSession(nullptr);
    mResponder = nullptr;
    if (mOnStoreBus) {
        if (ProjectKeeper_o* store = projectStore(); store && store->myBroadcaster)
            store->myBroadcaster->DeRegister(mListener.get());
        mOnStoreBus = false;
    }
    Q_EMIT MyClose();
    mKilled = true;
}

bool ProjectsMenu_o::Choose(const QString& text) {
    return Choose(findRow(text));
}

bool ProjectsMenu_o::Choose(int row) {
    if (row < 0 || row >= count())
        return false;
    selectQuietly(row);
    Event_Change();
    return true;
}
