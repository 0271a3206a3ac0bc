/*
 * Keeps a combo box of team members and command rows in step with a selection that travels on a
 * Broadcaster. A user's choice enters through Event_Change, which tries command rows before member
 * rows; a selection from the bus enters through ReceiveBC. DontChange tells them apart, since Qt
 * also reports index changes made by code. mShown and mShownCommand remember what was showing, so
 * that Update can rebuild the rows and find it again.
 */
#include "ui/main/EmployeeChanger.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/text/Globals.h"
#include "model/employee/cEmployee.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/cEmployeeKeeper.h"
#include "settings/Preferences_o.h"
#include "ui/main/Updater.h"
#include "ui/ShellCommands.h"

const QString EmployeeChanger::kAll = QStringLiteral("All Employees");
const QString EmployeeChanger::kMultiple = QStringLiteral("Multiple Employees...");
const QString EmployeeChanger::kImport = QStringLiteral("Import Employees...");
const QString EmployeeChanger::kRemove = QStringLiteral("Remove Employees...");
const QString EmployeeChanger::kEdit = QStringLiteral("Edit Employees...");

EmployeeChanger::EmployeeChanger(QWidget* parent)
    : QComboBox(parent), Updater(std::make_shared<UpdaterEmployees>()) {
    // The first item added to an empty combo box becomes current and emits currentIndexChanged.
    // The signal is connected after that, so construction counts as no choice.
    addCommandRow(kAll, kAllCommand);
    setToolTip(QStringLiteral("Show only this employee"));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { Event_Change(); });
}

// The listener's function holds this as a plain pointer, so it has to leave the bus before the
// popup is gone.
EmployeeChanger::~EmployeeChanger() {
    if (mBroadcaster && mListener)
        mBroadcaster->DeRegister(mListener.get());
}

void EmployeeChanger::SetBroadcaster(const std::shared_ptr<Broadcaster>& bus) {
    if (mBroadcaster && mListener)
        mBroadcaster->DeRegister(mListener.get());
    mBroadcaster = bus;
    if (!mListener)
        mListener = std::make_shared<FunctionListener>([this](const QVariant& v) { return ReceiveBC(v); });
    if (mBroadcaster)
        mBroadcaster->Register(mListener);
}

void EmployeeChanger::showPopup() {
    Update();
    QComboBox::showPopup();
}

// clear() and the first addItem both change the current index, so DontChange covers the rebuild;
// otherwise a choice nobody made would be posted. SetShowExisting comes last because it searches
// the new rows.
void EmployeeChanger::Update() {
    DontChange = true;
    clear();
    App* app = App::instance();
    if (app && app->EmployeeKeeper) {
        for (const auto& m : app->EmployeeKeeper->GetAllEmployees()) {
            // A record named "---" becomes a divider. Dividers carry neither role, so MemberAt
            // gives null and CommandAt gives kNoCommand for them.
            if (m->GetName() == QStringLiteral("---"))
                insertSeparator(count());
            else
                addItem(m->GetName(), QVariant::fromValue(m));
        }
    }
    AddHeaders();
    DontChange = false;
    SetShowExisting();
}

void EmployeeChanger::addCommandRow(const QString& text, int command) {
    addItem(text);
    setItemData(count() - 1, command, kCommandRole);
}

// With three members in rows 0 to 2, the dividers are rows 3 and 6, All and Multiple are 4 and 5,
// Import and Remove 7 and 8. These positions shift with the store, so commands are found by role.
void EmployeeChanger::AddHeaders() {
    insertSeparator(count());
    addCommandRow(kAll, kAllCommand);
    addCommandRow(kMultiple, kMultipleCommand);
    insertSeparator(count());
    addCommandRow(kImport, kImportCommand);
    addCommandRow(kRemove, kRemoveCommand);
    if (Globals::gShowBonusFeatures)
        addCommandRow(kEdit, kEditCommand);
}

std::shared_ptr<cEmployee> EmployeeChanger::MemberAt(int row) const {
    if (row < 0 || row >= count())
        return nullptr;
    return itemData(row, kMemberRole).value<std::shared_ptr<cEmployee>>();
}

int EmployeeChanger::CommandAt(int row) const {
    if (row < 0 || row >= count())
        return kNoCommand;
    return itemData(row, kCommandRole).toInt();
}

void EmployeeChanger::Event_Change() {
    if (DontChange || currentIndex() < 0)
        return;
    if (ChangedCheckHeaders())
        return;
    CurrentSelection = currentText();
    ChangedCheckBody();
}

bool EmployeeChanger::ChangedCheckHeaders() {
    const int command = CommandAt(currentIndex());
    auto is = [&](int which) { return command == which; };
    App* app = App::instance();
    if (is(kMultipleCommand)) {
        Q_EMIT SetMultiple();
        return true;
    }
    if (is(kAllCommand)) {
        SetShowAll(true);
        return true;
    }
    // These commands select nobody. The click left mShown and mShownCommand alone, so the face can
    // go back to what they hold.
    if (is(kRemoveCommand) || is(kEditCommand)) {
        if (app)
            ShellCommands::Of().mEditEmployeeMenu();
        SetShowExisting();
        return true;
    }
    if (is(kImportCommand)) {
        if (app)
            ShellCommands::Of().mMergeFiles();
        Update();
        SetShowExisting();
        return true;
    }
    return false;
}

void EmployeeChanger::ChangedCheckBody() {
    const auto member = MemberAt(currentIndex());
    if (!member) {
        Debug::Msg(QStringLiteral("Selected nil project on employee menu: ") + currentText());
        return;
    }
    // The command has to be cleared: SetShowExisting prefers it to mShown, and a leftover
    // kAllCommand would bring "All Employees" back at the next rebuild.
    mShown = member;
    mShownCommand = kNoCommand;
    Updater->RemoveDataAll();
    Updater->AddData(member);
    Broadcast();
}

// The pointer is wrapped as its base type because ReceiveBC unpacks exactly that type from the
// QVariant. The leading :: is needed since the member Updater hides the class name.
void EmployeeChanger::Broadcast() {
    const bool taken = mBroadcaster && mBroadcaster->BroadcastNow(
                                           QVariant::fromValue(std::shared_ptr<::Updater>(Updater)), mListener.get());
    if (!taken)
        Debug::Warning(QStringLiteral("Report Project menu sent a broadcast but nobody is listening. <sniff>"), 1);
}

bool EmployeeChanger::SetPopupToThis(const QString& text) {
    if (text.isEmpty())
        return false;
    // The member row the text picks (NameMatch.h); a text several member
    // rows answer alike selects none.
    std::vector<int> rows;
    for (int i = 0; i < count(); ++i)
        if (MemberAt(i))
            rows.push_back(i);
    // The result holds positions in rows, not combo rows: with members in rows 0, 1 and 3,
    // position 2 means row 3.
    const auto picked = MatchNamePositions(
        rows, text, [this](int row) { return itemText(row); }, [](int) { return true; });
    return picked.size() == 1 && SetPopupToThis(MemberAt(rows[size_t(picked.front())]));
}

// Compares pointers, so another record with the same name does not match. A null member gives
// false, and a failed search changes nothing.
bool EmployeeChanger::SetPopupToThis(const std::shared_ptr<cEmployee>& member) {
    for (int i = 0; member && i < count(); ++i) {
        if (MemberAt(i) != member)
            continue;
        showRow(i);
        mShown = member;
        mShownCommand = kNoCommand;
        return true;
    }
    return false;
}

// The command must not be kNoCommand, which member rows and dividers answer too. mShown is kept,
// but mShownCommand outranks it until a member is shown again.
bool EmployeeChanger::SetPopupToCommand(int command) {
    for (int i = 0; i < count(); ++i) {
        if (CommandAt(i) != command)
            continue;
        showRow(i);
        mShownCommand = command;
        return true;
    }
    return false;
}

void EmployeeChanger::showRow(int row) {
    DontChange = true;
    setCurrentIndex(row);
    DontChange = false;
    CurrentSelection = itemText(row);
}

// ReceiveBC passes false for a show-all that came from the bus, so it is not sent back. If the row
// is missing, Updater keeps its old content.
void EmployeeChanger::SetShowAll(bool post) {
    if (!SetPopupToCommand(kAllCommand)) {
        Debug::Warning(QStringLiteral("EmployeeChanger.SetShowAll failed to set to All Projects"), 3);
        return;
    }
    Updater->SetShowAll();
    if (post)
        Broadcast();
}

void EmployeeChanger::SetShowExisting() {
    try {
        // A remembered command wins, then the remembered member; the text is tried only when no
        // member is remembered. A member gone from the rows thus gives way to the user's own
        // record, not to a namesake.
        if (mShownCommand != kNoCommand ? SetPopupToCommand(mShownCommand)
                                        : (mShown ? SetPopupToThis(mShown) : SetPopupToThis(CurrentSelection)))
            return;
        // The user: their own member, which members of the same name are not.
        App* app = App::instance();
        if (app && app->EmployeeKeeper && SetPopupToThis(app->EmployeeKeeper->CurrentEmployeeIfKnown()))
            return;
        if (app && app->Prefs && SetPopupToThis(app->Prefs->GetUserName()))
            return;
        Debug::Msg(QStringLiteral("Employeechanger failed to set to a default employee"));
    } catch (const std::exception& e) {
        RuntimeExceptionPlus::Cascade(e, QStringLiteral("EmployeeChanger.SetShowExisting"));
    }
}

void EmployeeChanger::SetShowMultiple() {
    if (SetPopupToCommand(kMultipleCommand))
        SetShowExisting();
    else
        Debug::Warning(QStringLiteral("ProjectsEmployeerep.SetShowMultiple failed to set to All Projects"), 3);
}

bool EmployeeChanger::ReceiveBC(const QVariant& value) {
    const auto message = std::dynamic_pointer_cast<UpdaterEmployees>(value.value<std::shared_ptr<::Updater>>());
    if (!message)
        return false;
    const auto chosen = Updater;  // the choice the popup shows before this post
    Updater = message;
    DontChange = true;
    if (message->Action == Updater::kAll) {
        SetShowAll(false);
    } else if (message->Action == Updater::kRefresh) {
        // Several chosen of which all but one left the team (or were merged
        // into the one left): the report holds that member, and so does the
        // face, rather than "Multiple Employees...".
        const auto live =
            mShownCommand == kMultipleCommand && chosen && chosen->Action == Updater::kItems && chosen->Count() > 1
                ? chosen->LiveMembers()
                : std::vector<std::shared_ptr<cEmployee>>();
        // Every member chosen (the one shown, or all of several ticked) left
        // the team: none is left to narrow to, and the rebuilt face would
        // name the user over a list that holds nobody. The report shows every
        // member instead and says so, as it does for projects and categories.
        const bool allGone = chosen && chosen->Action == Updater::kItems && chosen->Count() > 0 && live.empty() &&
                             chosen->LiveMembers().empty();
        // With three chosen of whom two left, live holds one: Update brings back the "Multiple
        // Employees..." row, then that member's row replaces it. The member is looked up among the
        // rebuilt rows, so Update goes first.
        Update();
        if (allGone) {
            // Updater is the received message at this point, and SetShowAll would rewrite it for
            // whoever else holds it, so a fresh object carries the new selection.
            Updater = std::make_shared<UpdaterEmployees>();
            SetShowAll(true);
        } else if (live.size() == 1 && !SetPopupToThis(live.front())) {
            Debug::Warning(QStringLiteral("EmployeeChanger.ReceiveBC failed to set ") + live.front()->GetName(), 2);
        }
    } else if (message->Count() == 1) {
        if (!SetPopupToThis(std::dynamic_pointer_cast<cEmployee>(message->DataList->front())))
            Debug::Warning(QStringLiteral("EmployeeChanger.ReceiveBC failed to set ") + message->GetName(0), 2);
    } else {
        SetShowMultiple();
    }
    DontChange = false;
    return true;
}
