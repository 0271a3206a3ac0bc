#include "ui/main/BottomMenus.h"

#include "core/App.h"
#include "core/diagnostics/WindowExtensions.h"
#include "core/WindowMakers.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsDates.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/SystemLog.h"
#include "platform/desktop/ColourScheme.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/PopupMenuItem.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/DateMenu.h"
#include "ui/main/DateTextField.h"
#include "ui/ShellCommands.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QPainter>

#include <algorithm>
#include <unordered_set>
#include <functional>
#include <vector>

namespace {

const QString kNoClientTag = QStringLiteral("SHOW PROJECTS WITHOUT A CLIENT");
const QString kCheckboxPrefix = QStringLiteral("ACTION-CHECKBOX: ");
const QString kActionPrefix = QStringLiteral("ACTION: ");

bool isText(const QVariant& tag) {
    return tag.typeId() == QMetaType::QString;
}

// The view shows every kind of row in the usual order: the Include popup has
// nothing to say on its face.
bool includeAtDefaults(const ViewData& v) {
    return v.ShowExpenses() && v.ShowSessions() && v.ShowZeroDurationSubtotals && v.ShowComplete() &&
           !v.ReverseSortDetails;
}

// The tag's text begins with the word, letter case ignored.
bool tagBegins(const QVariant& tag, const QString& word) {
    return isText(tag) && tag.toString().left(word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// A command row that opens an editor ("New Client...", "Edit Projects...",
// "Edit Team..."): not one that clears a filter or shows all.
bool opensEditor(const QVariant& tag) {
    if (!tagBegins(tag, QStringLiteral("ACTION:")))
        return false;
    const QString action = tag.toString().mid(int(QStringLiteral("ACTION:").size())).trimmed();
    return action.startsWith(QStringLiteral("New "), Qt::CaseInsensitive) ||
           action.startsWith(QStringLiteral("Edit "), Qt::CaseInsensitive);
}

// The rows of a closed popup were built when it last opened. The chosen
// record's row takes the record's name as it is now, so that the face, which
// shows the row's text, never shows a name the record has given up.
template <class Record>
void nameRecordRow(ccCustomPopup* popup, const std::shared_ptr<Record>& record, const QString& name) {
    if (!popup || !record)
        return;
    for (const ccCustomPopup::Item& row : popup->PopUpValues)
        if (row && row->Tag.metaType() == QMetaType::fromType<std::shared_ptr<Record>>() &&
            row->Tag.value<std::shared_ptr<Record>>() == record)
            row->DisplayText = name;
}

// The text with the first occurrence of the prefix removed.
QString withoutPrefix(const QString& text, const QString& prefix) {
    QString out = text;
    const qsizetype at = out.indexOf(prefix);
    if (at >= 0)
        out.remove(at, prefix.size());
    return out;
}

template <typename T>
std::shared_ptr<T> recordOf(const QVariant& tag) {
    if (tag.metaType() != QMetaType::fromType<std::shared_ptr<T>>())
        return nullptr;
    return tag.value<std::shared_ptr<T>>();
}

// The records the ticked rows choose, in row order. A record the store
// merged away while the list was up chooses the record its sessions went to
// (once, also when that one is ticked too); a deleted one chooses nothing:
// no filter may hold a record that is gone.
template <typename T>
std::vector<std::shared_ptr<T>> chosenRecords(const BottomMenus::Items& rows) {
    std::vector<std::shared_ptr<T>> chosen;
    for (const BottomMenus::Item& row : rows)
        if (row && row->Selected)
            if (auto record = recordOf<T>(row->Tag))
                chosen.push_back(record);
    LiveRecord::FollowAll(chosen);
    return chosen;
}

// Whether the client rows ask for the clients (and "No Client") the view
// already shows. Choosing clients derives the projects afresh, which would
// drop a project chosen under them although the client choice is the same.
bool sameClientChoice(ViewData& v, const BottomMenus::Items& rows) {
    bool noClient = v.ShowNoClient();
    for (const BottomMenus::Item& row : rows)
        if (row && tagBegins(row->Tag, kNoClientTag)) {
            noClient = row->Selected;
            break;
        }
    if (noClient != v.ShowNoClient())
        return false;
    std::vector<std::shared_ptr<Client>> chosen = chosenRecords<Client>(rows);
    std::vector<std::shared_ptr<Client>> shown;
    if (!v.ShowAllClients()) {
        shown = v.Clients();
        LiveRecord::FollowAll(shown);
    } else if (noClient) {
        return false;
    }
    std::sort(chosen.begin(), chosen.end());
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    return chosen == shown && !(shown.empty() && !v.ShowAllClients() && !noClient);
}

// The records of a choice by address, sorted once: a fill of thousands of
// rows asks for each row without walking the whole choice each time.
template <typename T>
class ChosenSet {
public:
    explicit ChosenSet(const std::vector<std::shared_ptr<T>>& chosen) {
        mAddresses.reserve(chosen.size());
        for (const auto& r : chosen)
            mAddresses.push_back(r.get());
        std::sort(mAddresses.begin(), mAddresses.end(), std::less<const T*>());
    }
    bool contains(const std::shared_ptr<T>& record) const {
        return std::binary_search(mAddresses.begin(), mAddresses.end(), record.get(), std::less<const T*>());
    }

private:
    std::vector<const T*> mAddresses;
};

template <typename T>
bool contains(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& record) {
    return std::find(list.begin(), list.end(), record) != list.end();
}

void setTextColour(QWidget* w, const QColor& colour) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    w->setPalette(palette);
}

App& theApp() {
    App* app = App::instance();
    if (!app)
        throw NilObjectException(QStringLiteral("BottomMenus: no application"));
    return *app;
}

}  // namespace

BottomMenus::BottomMenus(QWidget* parent) : QWidget(parent) {
    resize(872, 57);
    auto popup = [this](const char* name, const QRect& frame, int tabOrder) {
        auto* p = new ccCustomPopup(this);
        p->setObjectName(QLatin1String(name));
        p->setGeometry(frame);
        p->MultipleSelection = true;
        p->AlphaSort = false;
        p->TextEntryBold = false;
        p->MaxRows = 999;
        p->SetCueText(QStringLiteral("Clients"));
        p->setFocusPolicy(Qt::NoFocus);
        p->setProperty("tabOrder", tabOrder);
        connect(p, &ccCustomPopup::ValueChanged, this, [this](ccCustomPopup* sender, Item item) {
            MenuChanged(Items{std::move(item)}, sender);
        });
        connect(p, &ccCustomPopup::ValueChangedMulti, this, [this](ccCustomPopup* sender, Items items) {
            if (sender == Popup2) {
                QStringList chosen;
                for (const Item& i : items)
                    if (i && i->Selected)
                        chosen << i->DisplayText;
                if (!chosen.isEmpty())
                    SystemLog::writeLines(SystemLog::kSyncLine, chosen);
            }
            MenuChanged(items, sender);
        });
        return p;
    };
    Popup5 = popup("Popup5", {480, 5, 100, 32}, 5);
    Popup5->BorderRight = true;
    Popup1 = popup("Popup1", {82, 5, 100, 32}, 0);
    Popup2 = popup("Popup2", {182, 5, 100, 32}, 1);
    Popup3 = popup("Popup3", {280, 5, 100, 32}, 2);
    Popup4 = popup("Popup4", {380, 5, 100, 32}, 3);
    // Outside the visible bar: the "Date" kind is chosen with DatePop.
    Popup6 = popup("Popup6", {937, -71, 171, 41}, 6);
    Popup6->MultipleSelection = false;
    Popup6->BorderRight = true;
    Popup6->Direction = 1;
    Popup6->TextEntryFont = QFont().family();

    lFilter = new QLabel(QStringLiteral("Filter"), this);
    lFilter->setObjectName(QStringLiteral("lFilter"));
    lFilter->setGeometry(0, 9, 70, 20);
    lFilter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    DatePop = new DateMenu(this);
    DatePop->setObjectName(QStringLiteral("DatePop"));
    DatePop->setGeometry(581, 5, 100, 32);
    DatePop->MultipleSelection = true;
    DatePop->AlphaSort = false;
    DatePop->TextEntryBold = false;
    DatePop->MaxRows = 999;
    DatePop->setFocusPolicy(Qt::NoFocus);
    connect(DatePop, &DateMenu::ValueChanged, this, [this](Item item) { DatePop_ValueChanged(item); });

    toDate = new DateTextField(this);
    toDate->setObjectName(QStringLiteral("toDate"));
    toDate->setGeometry(792, 10, 74, 22);
    toDate->setAlignment(Qt::AlignCenter);
    lTo = new QLabel(QStringLiteral("-"), this);
    lTo->setObjectName(QStringLiteral("lTo"));
    lTo->setGeometry(772, 10, 15, 20);
    lTo->setAlignment(Qt::AlignCenter);
    fromDate = new DateTextField(this);
    fromDate->setObjectName(QStringLiteral("fromDate"));
    fromDate->setGeometry(693, 10, 74, 22);
    fromDate->setAlignment(Qt::AlignCenter);
    connect(fromDate, &DateTextField::DateChanged, this, [this] { fromDate_DateChanged(); });
    connect(toDate, &DateTextField::DateChanged, this, [this] { toDate_DateChanged(); });
    // A field the user empties shows no day: the view's bound on that side
    // opens with it, so that the list never keeps a bound the bar hides.
    connect(fromDate, &DateTextField::Cleared, this, [this] { dateFieldEmptied(fromDate, true); });
    connect(toDate, &DateTextField::Cleared, this, [this] { dateFieldEmptied(toDate, false); });
    // Whatever a date field comes to show, typed or set, it shows whole.
    for (DateTextField* field : {fromDate, toDate})
        connect(field, &QLineEdit::textChanged, this, [this] { SetWidths(); });

    // What the controls do as they open.
    QFont bold = UIStyles::GetTextFontBold();
    bold.setPointSize(UIStyles::GetCustomPopUpFontSize());
    lFilter->setFont(bold);
    setTextColour(lFilter, UIStyles::GetTextColorDarkGrey());
    lTo->setFont(bold);
    setTextColour(lTo, UIStyles::GetTextColorMediumGrey());
    for (DateTextField* field : {fromDate, toDate}) {
        QFont f = field->font();
        f.setPointSize(UIStyles::GetCustomPopUpFontSize());
        field->setFont(f);
        field->DefaultText = field == fromDate ? QStringLiteral("from") : QStringLiteral("to");
        field->SetDate(std::nullopt);
    }
    DatePop_Open();
}

BottomMenus::~BottomMenus() {
    if (UIState* state = UISTate; state && mListener)
        state->Unsubscribe(mListener.get());
    Event_Close();
}

void BottomMenus::RecordsChanged() {
    // Only the faces: the date fields may hold a day being typed.
    if (Freeze || !UISTate || !CurrentMode || !CurrentMode->ViewData() || !CurrentMode->ViewData()->ShowFilters ||
        MenuTypes.isEmpty())
        return;
    try {
        showChosenFaces(view());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.RecordsChanged"), 3, std::current_exception());
    }
}

void BottomMenus::Event_Close() {
    if (App* app = App::instance(); app && mRecordsListener) {
        if (app->ProjectKeeper && app->ProjectKeeper->myBroadcaster)
            app->ProjectKeeper->myBroadcaster->DeRegister(mRecordsListener.get());
        if (app->CatKeeper)
            app->CatKeeper->Unsubscribe(mRecordsListener.get());
    }
    mRecordsListener.reset();
}

ccCustomPopup* BottomMenus::PopupAt(int index) const {
    ccCustomPopup* all[] = {Popup1, Popup2, Popup3, Popup4, Popup5, Popup6};
    return index >= 0 && index < 6 ? all[index] : nullptr;
}

ViewData& BottomMenus::view() const {
    if (!CurrentMode || !CurrentMode->ViewData())
        throw NilObjectException(QStringLiteral("BottomMenus: no current view"));
    return *CurrentMode->ViewData();
}

bool BottomMenus::retina() const {
    return PictureFactory::isRetina(window());
}

QPixmap BottomMenus::picture(const QString& name) const {
    return PictureFactory::GetPictureByRetina(name, retina());
}

// ---- set-up ----

void BottomMenus::Init(UIState* state, SessionBox_o* box) {
    UISTate = state;
    QPointer<BottomMenus> self(this);
    mListener = std::make_shared<FunctionListener>([self](const QVariant& value) {
        return self ? self->ReceiveBC(value) : false;
    });
    if (state)
        state->Subscribe(mListener);
    // A record renamed, merged or deleted elsewhere (an editor, a sync)
    // posts on its store, not on the view state: the faces that name the
    // view's chosen records are read from the view again at once.
    mRecordsListener = std::make_shared<FunctionListener>([self](const QVariant&) {
        if (self)
            self->RecordsChanged();
        return false;
    });
    if (App* app = App::instance()) {
        if (app->ProjectKeeper && app->ProjectKeeper->myBroadcaster)
            app->ProjectKeeper->myBroadcaster->Register(mRecordsListener);
        if (app->CatKeeper)
            app->CatKeeper->Subscribe(mRecordsListener);
    }
    ListBox = box;
    for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4, Popup5, Popup6, static_cast<ccCustomPopup*>(DatePop)})
        setTextColour(p->tfEntryField, UIStyles::GetTextColorDarkGrey());
    SetOffsets();
    for (int i = 0; i < 6; ++i) {
        PopupAt(i)->OrderFromLeftToRight = i;
        PopupAt(i)->Controller = this;
    }
    DatePop->InitUIState(state);
    SetWidths();
}

void BottomMenus::AppearanceChange() {
    try {
        mHasBackground = !ColourScheme::IsDarkMode();
        for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4, Popup5, static_cast<ccCustomPopup*>(DatePop)})
            p->AppearanceChange();
        fromDate->AppearanceChanged();
        toDate->AppearanceChanged();
        setTextColour(lFilter, UIStyles::GetTextColorDarkGrey());
        update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.AppearanceChange"), 3, std::current_exception());
    }
}

void BottomMenus::PopupIsAboutToOpen(ccCustomPopup* popup) {
    try {
        const int n = popup->OrderFromLeftToRight;
        if (MenuTypes.size() - 1 < n)
            return;
        SetThisPopup(popup, MenuTypes.at(n));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.PopupIsAboutToOpen"), 3, std::current_exception());
    }
}

void BottomMenus::paintEvent(QPaintEvent*) {
    // Dark: nothing drawn, so what lies behind the bar shows through.
    if (mHasBackground)
        QPainter(this).fillRect(rect(), Qt::white);
}

void BottomMenus::moveEvent(QMoveEvent* event) {
    SetOffsets();
    QWidget::moveEvent(event);
}

// ---- choices ----

void BottomMenus::MenuChanged(const Items& rows, ccCustomPopup* popup) {
    if (rows.isEmpty())
        return;
    try {
        // The kind of record the popup lists: from a marked record row, else
        // from any record row; text-tagged rows never decide.
        QVariant deciding;
        bool found = false;
        for (const Item& row : rows)
            if (row && row->Selected && !isText(row->Tag)) {
                deciding = row->Tag;
                found = deciding.isValid();
                break;
            }
        if (!found)
            for (const Item& row : rows)
                if (row && !isText(row->Tag)) {
                    deciding = row->Tag;
                    break;
                }

        // A click on a command row that opens an editor unticks every other
        // row of the list: the user asked for the editor, and the popup's
        // filter and options stay as they were.
        const bool editorAsked = std::any_of(rows.begin(), rows.end(), [](const Item& r) {
            return r && r->Selected && opensEditor(r->Tag);
        });
        if (editorAsked)
            deciding = QVariant();

        ViewData& v = view();
        if (recordOf<Client>(deciding) && sameClientChoice(v, rows)) {
            // The list closed as it opened (Escape, a click elsewhere): the
            // clients shown stay, and so do the projects chosen under them.
        } else if (recordOf<Client>(deciding)) {
            for (const Item& row : rows)
                if (row && tagBegins(row->Tag, kNoClientTag)) {
                    if (row->Selected) {
                        v.SetShowNoClient(true);
                        popup->OverrideText = QStringLiteral("No Client");
                    } else {
                        v.SetShowNoClient(false);
                    }
                    break;
                }
            const ViewData::ClientList chosen = chosenRecords<Client>(rows);
            // A client together with "No Client" is two choices: the face
            // gives the summary, not the one name.
            if (chosen.size() == 1 && !v.ShowNoClient()) {
                popup->SetCurrentSelection(chosen.front()->Name());
                v.SetClients(chosen);
            } else if (chosen.empty() && !v.ShowNoClient()) {
                popup->ClearSelection();
                v.SetShowAllClients(true);
            } else {
                popup->OverrideText = QStringLiteral("Clients...");
                v.SetClients(chosen);
            }
            Popup2->ClearSelection();
            // Archived projects stay included under the new clients: the
            // project face keeps saying so.
            if (v.ShowArchived())
                Popup2->SetCurrentSelection(QStringLiteral("Projects..."));
            Popup2->Update();
        } else if (recordOf<Category>(deciding)) {
            const ViewData::CategoryList chosen = chosenRecords<Category>(rows);
            if (chosen.size() == 1) {
                popup->SetCurrentSelection(chosen.front()->Name());
                v.SetCategories(chosen);
            } else if (chosen.empty()) {
                popup->ClearSelection();
                v.SetShowAllCategories(true);
            } else {
                popup->OverrideText = QStringLiteral("Categories...");
                v.SetCategories(chosen);
            }
        } else if (recordOf<cEmployee>(deciding)) {
            const ViewData::EmployeeList chosen = chosenRecords<cEmployee>(rows);
            if (chosen.size() == 1) {
                popup->SetCurrentSelection(chosen.front()->GetName());
                v.SetEmployees(chosen);
            } else if (chosen.empty()) {
                popup->ClearSelection();
                v.SetShowAllEmployees(true);
            } else {
                popup->ClearSelection();
                popup->OverrideText = QStringLiteral("People...");
                v.SetEmployees(chosen);
            }
        } else if (recordOf<Project>(deciding)) {
            const ViewData::ProjectList chosen = chosenRecords<Project>(rows);
            // While archived projects are left out, an archived project
            // ticked is one chosen before it was archived (its row is there
            // for that alone): it stays chosen. While they are included, the
            // view adds them all.
            const bool keepAsGiven = !v.ShowArchived();
            if (chosen.size() == 1) {
                popup->SetCurrentSelection(chosen.front()->Name());
                v.SetProjects(chosen, false, keepAsGiven);
            } else if (chosen.empty()) {
                popup->ClearSelection();
                // No project chosen is every project the client filter
                // allows, not every project of every client.
                v.SetShowAllProjects(true);
                v.RefreshProjectsFromClients();
            } else {
                popup->ClearSelection();
                popup->OverrideText = QStringLiteral("Projects...");
                v.SetProjects(chosen, false, keepAsGiven);
            }
        }

        if (!editorAsked)
            MenuChangedActionCheckbox(rows, popup);
        for (const Item& row : rows)
            if (row && row->Selected && tagBegins(row->Tag, QStringLiteral("ACTION:")))
                MenuChangedAction(row->Tag.toString(), popup);

        const bool anyMarked = std::any_of(rows.begin(), rows.end(), [](const Item& r) { return r && r->Selected; });
        if (!editorAsked && (!deciding.isValid() || (!recordOf<Client>(deciding) && !recordOf<Category>(deciding) &&
                                    !recordOf<cEmployee>(deciding) && !recordOf<Project>(deciding)))) {
            if (!anyMarked)
                popup->ClearSelection();
        }

        UIState* state = UISTate;
        if (!state)
            throw NilObjectException(QStringLiteral("BottomMenus.MenuChanged: no view state"));
        // After an editor the faces are the view's again (the list left the
        // command row chosen): the bar hears this broadcast.
        Freeze = !editorAsked;
        try {
            state->Update(true);
        } catch (...) {
            Freeze = false;
            throw;
        }
        Freeze = false;
        SetWidths();
    } catch (...) {
        Freeze = false;
        rethrowIfEnding(std::current_exception());
        UserDialogs::instance().Beep();
        Debug::WarningFor(QStringLiteral("BottomMenus.MenuChanged"), 3, std::current_exception());
    }
}

void BottomMenus::MenuChangedActionCheckbox(const Items& rows, ccCustomPopup* popup) {
    try {
        ViewData* v = nullptr;
        auto current = [&]() -> ViewData& {
            if (!v)
                v = &view();
            return *v;
        };
        bool optionsFace = false;
        auto options = [&] {
            popup->ClearSelection();
            popup->OverrideText = QStringLiteral("Options...");
            optionsFace = true;
        };
        for (const Item& row : rows) {
            if (!row || !tagBegins(row->Tag, QStringLiteral("ACTION-CHECKBOX")))
                continue;
            const bool marked = row->Selected;
            const QString option = withoutPrefix(row->Tag.toString(), kCheckboxPrefix);
            auto is = [&](const char* name) { return option.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
            if (is("Sessions")) {
                current().SetShowSessions(marked);
                if (marked)
                    options();
            } else if (is("Expenses")) {
                current().SetShowExpenses(marked);
                if (marked)
                    options();
            } else if (is("Complete")) {
                current().SetShowComplete(!marked);
                options();
            } else if (is("Reverse")) {
                // The tick shows the session rows' order; left as it was, it
                // keeps a subtotal order reversed by a click on a column.
                if (marked != current().ReverseSortDetails) {
                    current().ReverseSortDetails = marked;
                    current().ReverseSortSubtotals = marked;
                }
            } else if (is("ARCHIVED")) {
                current().SetShowArchived(marked);
                if (marked) {
                    popup->ClearSelection();
                    popup->OverrideText = QStringLiteral("Projects...");
                }
            } else if (is("ShowZeroDurationSubtotals")) {
                current().ShowZeroDurationSubtotals = !marked;
            }
        }
        if (v && !v->ShowSessions() && !v->ShowExpenses()) {
            v->SetShowSessions(true);
            v->SetShowExpenses(true);
        }
        // "Options..." says an option is on: with sessions and expenses both
        // ticked and nothing else the list leaves nothing out, and the face
        // goes back to its cue as a later post of the view would put it.
        if (optionsFace && v && includeAtDefaults(*v))
            popup->Reset();
        SetWidths();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.MenuChangedActionCheckbox"), 3, std::current_exception());
    }
}

QWidget* BottomMenus::openWindow(const QString& name) {
    QWidget* w = WindowMakers::Make(name);
    WindowExtensions::BringForward(w);
    return w;
}

void BottomMenus::MenuChangedAction(const QString& tag, ccCustomPopup* popup) {
    try {
        const QString action = withoutPrefix(tag, kActionPrefix);
        auto is = [&](const char* name) { return action.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
        if (is("New Client")) {
            openWindow(WindowMakers::kClientEdit);
            Update();
        } else if (is("No Clients")) {
            popup->ClearSelection();
            view().SetShowAllClients(true);
        } else if (is("Edit Clients")) {
            openWindow(WindowMakers::kClientManager);
            Update();
        } else if (is("New Category")) {
            // The maker keeps one dialog and re-initialises it with no
            // category chooser when it is open already.
            openWindow(WindowMakers::kNewCategoryDialog);
            Update();
        } else if (is("No Categories")) {
            popup->ClearSelection();
            view().SetShowAllCategories(true);
        } else if (is("Edit Categories")) {
            ShellCommands::Of().mEditCategoriesMenu();
            Update();
        } else if (is("New Project")) {
            openWindow(WindowMakers::kNewProjectDialog);
            Update();
        } else if (is("No Projects")) {
            popup->ClearSelection();
            ViewData& v = view();
            v.SetShowAllProjects(true);
            v.SetShowArchived(false);
            v.RefreshProjectsFromClients();
        } else if (is("Edit Projects")) {
            openWindow(WindowMakers::kProjectManager);
            Update();
        } else if (is("No Employees")) {
            popup->ClearSelection();
            view().SetShowAllEmployees(true);
            if (UIState* state = UISTate)
                state->Update(true);
        } else if (is("Edit Employees")) {
            ShellCommands::Of().mEditEmployeeMenu();
            Update();
        } else if (is("Show All")) {
            popup->ClearSelection();
            ViewData& v = view();
            v.SetShowSessions(true);
            v.SetShowExpenses(true);
            v.SetShowComplete(true);
        } else {
            Debug::Warning(QStringLiteral("BottomMenus.MenuChangedAction No action taken for ") + action, 3);
        }
        SetWidths();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.MenuChangedAction"), 3, std::current_exception());
    }
}

// ---- dates ----

void BottomMenus::DatePop_Open() {
    DatePop->Init(fromDate, toDate);
    SetWidths();
}

void BottomMenus::DatePop_ValueChanged(const Item& item) {
    DatePop->OverrideText = item ? item->DisplayText : QString();
    SetWidths();
    lTo->setVisible(!(fromDate->text().isEmpty() && toDate->text().isEmpty()));
}

void BottomMenus::fromDate_DateChanged() {
    const std::optional<Date> d = fromDate->GetDate();
    MenuChangedDate(d, std::nullopt);
}

void BottomMenus::toDate_DateChanged() {
    const std::optional<Date> d = toDate->GetDate();
    MenuChangedDate(std::nullopt, d);
}

void BottomMenus::changeDates(const std::function<bool(ViewData&)>& change) {
    try {
        if (change(view())) {
            if (UIState* state = UISTate)
                state->Update(true);
            SetWidths();
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.MenuChangedDate"), 3, std::current_exception());
    }
}

void BottomMenus::dateFieldEmptied(DateTextField* field, bool low) {
    if (!CurrentMode)
        return;
    changeDates([&](ViewData& v) {
        if (field->GetDate() || !(low ? v.LowDate : v.HighDate))
            return false;
        low ? v.SetLowDate(std::nullopt) : v.SetHighDate(std::nullopt);
        return true;
    });
}

void BottomMenus::MenuChangedDate(std::optional<Date> from, std::optional<Date> to) {
    changeDates([&](ViewData& v) {
        bool changed = false;
        if (from) {
            from = Utils::GetDayStart(*from);
            if (!v.LowDate || v.LowDate->TotalSeconds() != from->TotalSeconds()) {
                const std::optional<Date> highBefore = v.HighDate;
                v.SetLowDate(from);
                theApp().Prefs->ReportWinDateStart = from;
                // A first day after the last one moved the last day onto it:
                // the kept report range moves with it, or the Reports menu
                // would end its periods before they start.
                if (v.HighDate != highBefore)
                    theApp().Prefs->ReportWinDateEnd = v.HighDate;
                changed = true;
            }
        }
        if (to) {
            to = Utils::GetDayEnd(*to);
            if (!v.HighDate || v.HighDate->TotalSeconds() != to->TotalSeconds()) {
                const std::optional<Date> lowBefore = v.LowDate;
                v.SetHighDate(to);
                theApp().Prefs->ReportWinDateEnd = to;
                // Likewise a last day before the first one: the kept range
                // starts where the list now starts, not days later.
                if (v.LowDate != lowBefore)
                    theApp().Prefs->ReportWinDateStart = v.LowDate;
                changed = true;
            }
        }
        return changed;
    });
}

// ---- posts, rebuilding and layout ----

bool BottomMenus::ReceiveBC(const QVariant& value) {
    if (Freeze)
        return false;
    UIState* posted = value.canConvert<UIState*>() ? value.value<UIState*>() : nullptr;
    if (!posted) {
        Debug::Warning(QStringLiteral("BottomMenus.ReceiveBC received unknown broadcast"), 3);
        return false;
    }
    try {
        UIState* state = UISTate;
        if (!state)
            throw NilObjectException(QStringLiteral("BottomMenus.ReceiveBC: no view state"));
        CurrentMode = state->GetCurrentState();
        ViewData& v = view();
        show();
        lTo->hide();
        fromDate->hide();
        toDate->hide();
        if (!v.ShowFilters)
            return true;
        SetMenus(kDefaultTypes);
        lTo->show();
        fromDate->show();
        toDate->show();
        fromDate->SetDate(v.LowDate);
        toDate->SetDate(v.HighDate);
        // A day is named by its relation to today ("Yesterday"): the same
        // bound gets its name again, so a new day renames it. A day being
        // typed keeps its text.
        for (DateTextField* field : {fromDate, toDate})
            if (!field->Dirty && field->GetDate())
                field->Update(false);
        SetWidths();
        showChosenFaces(v);
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.ReceiveBC"), 3, std::current_exception());
        return false;
    }
}

// The faces of the record and Include popups, read from the view: a view
// brought back, or a chosen record renamed, merged or deleted elsewhere.
void BottomMenus::showChosenFaces(ViewData& v) {
    for (int i = 0; i < 6; ++i)
        PopupAt(i)->Update();
    if (ccCustomPopup* projects = ProjectPopup) {
        // Read first: reading drops chosen projects that went since, and a
        // choice left with none of them turns into every project, which
        // the face must say rather than "Projects...".
        const ViewData::ProjectList& chosen = v.GetProjects();
        // Projects that follow the chosen clients are no choice of
        // projects: the face says all, as after choosing the clients.
        if (v.ShowAllProjects() || v.ProjectsFollowClients()) {
            // Every project, and the archived ones as well: the face says
            // more than "All Projects", as right after they were ticked.
            if (v.ShowArchived())
                projects->SetCurrentSelection(QStringLiteral("Projects..."));
            else
                projects->Reset();
        } else {
            // With archived projects included the list shows more than
            // the one project: the face says so, as after the choice.
            if (chosen.size() == 1 && chosen.front() && !v.ShowArchived()) {
                nameRecordRow(projects, chosen.front(), chosen.front()->Name());
                projects->SetCurrentSelection(chosen.front()->Name());
            }
            else
                projects->SetCurrentSelection(QStringLiteral("Projects..."));
        }
        SetWidths();
    }
    // The record popups show the view's chosen records as the project
    // popup does: a view brought back filters by them as well as one
    // chosen here.
    const auto showChosen = [this](ccCustomPopup* popup, bool all, const QString& one, const QString& several) {
        if (all)
            popup->Reset();
        else
            popup->SetCurrentSelection(one.isEmpty() ? several : one);
        SetWidths();
    };
    {
        const ViewData::CategoryList chosen = v.ShowAllCategories() ? ViewData::CategoryList{} : v.GetCategories();
        if (chosen.size() == 1 && chosen.front())
            nameRecordRow(Popup3, chosen.front(), chosen.front()->Name());
        showChosen(Popup3, v.ShowAllCategories(),
                   chosen.size() == 1 && chosen.front() ? chosen.front()->Name() : QString(),
                   QStringLiteral("Categories..."));
    }
    {
        const ViewData::ClientList chosen = v.ShowAllClients() ? ViewData::ClientList{} : v.GetClients();
        // "No Client" is a choice of its own; with a client it is two.
        QString one;
        if (v.ShowNoClient() && chosen.empty())
            one = QStringLiteral("No Client");
        else if (!v.ShowNoClient() && chosen.size() == 1 && chosen.front()) {
            nameRecordRow(Popup1, chosen.front(), chosen.front()->Name());
            one = chosen.front()->Name();
        }
        showChosen(Popup1, v.ShowAllClients(), one, QStringLiteral("Clients..."));
    }
    {
        const ViewData::EmployeeList chosen = v.ShowAllEmployees() ? ViewData::EmployeeList{} : v.GetEmployees();
        if (chosen.size() == 1 && chosen.front())
            nameRecordRow(Popup4, chosen.front(), chosen.front()->GetName());
        showChosen(Popup4, v.ShowAllEmployees(),
                   chosen.size() == 1 && chosen.front() ? chosen.front()->GetName() : QString(),
                   QStringLiteral("People..."));
    }
    // The options face says whether any option is on, as after the
    // choice: hidden empty subtotals or a reversed sort count too, and a
    // view brought back with an option on says so though the face was
    // at its cue.
    if (includeAtDefaults(v))
        Popup5->Reset();
    else
        Popup5->SetCurrentSelection(QStringLiteral("Options..."));
    SetWidths();
}

void BottomMenus::SetMenus(const QString& types) {
    if (types.isEmpty()) {
        hide();
        return;
    }
    if (MenuTypes.join(QLatin1Char(',')).compare(types, Qt::CaseInsensitive) == 0)
        return;
    MenuTypes = types.split(QLatin1Char(','));
    Update();
}

void BottomMenus::Update() {
    ++Rebuilds;
    for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4, Popup5})
        p->hide();
    hide();
    for (int i = 0; i < MenuTypes.size() && i < 6; ++i) {
        SetThisPopup(PopupAt(i), MenuTypes.at(i));
        if (i == 0)
            show();
    }
    if (MenuTypes.size() >= 6)
        SetWidths();
}

void BottomMenus::SetThisPopup(ccCustomPopup* popup, const QString& type) {
    ++PopupFills;
    auto is = [&](const char* name) { return type.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; };
    if (is("Client"))
        SetClient(popup);
    else if (is("Project"))
        SetProject(popup);
    else if (is("Category"))
        SetCategory(popup);
    else if (is("Employee"))
        SetEmployee(popup);
    else if (is("Include"))
        SetInclude(popup);
    else if (is("Date"))
        SetDate(popup);
    else
        Debug::Warning(QStringLiteral("BottomMenus.SetThisPopup wrong what ") + type, 3);
    popup->setVisible(true);
}

namespace {
// The popup lays its face out only when it shows, and its entry field only
// when it first opens: both follow a new width here.
void fitFace(ccCustomPopup* p) {
    p->cPopUp->setGeometry(0, 0, p->width(), p->height());
    QLineEdit* field = p->tfEntryField;
    field->setGeometry(field->x(), field->y(), std::max(0, p->width() - field->x()), field->height());
    // The face is as wide as its measured text: the field's own two-pixel
    // insets would cut the text's last letters.
    field->setTextMargins(-2, 0, -2, 0);
    field->setCursorPosition(0);
}

// A date field as wide as the date it shows needs (a date, or a word such
// as "Yesterday"), never narrower than the design's 74: a fixed width cuts
// the first letters of a long one off as the field scrolls to its end.
void fitDateField(QLineEdit* field) {
    constexpr int kDesignWidth = 74;
    QStyleOptionFrame option;
    option.initFrom(field);
    option.rect = field->rect();
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    // What the field keeps around its text: frame, contents and text
    // margins, and the two pixels a side a line edit keeps clear.
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    const int chrome = field->width() - contents.width() + margins.left() + margins.right() + 4;
    QString text = field->text();
    if (text.isEmpty())
        text = field->placeholderText();
    const int need = field->fontMetrics().horizontalAdvance(text) + chrome + 1;
    field->resize(std::max(kDesignWidth, need), field->height());
}
}  // namespace

void BottomMenus::SetWidths() {
    constexpr int kGap = 5;
    fitDateField(fromDate);
    fitDateField(toDate);
    ccCustomPopup* popups[] = {Popup1, Popup2, Popup3, Popup4, Popup5};
    int measured[5];
    // A face grows with its text up to a limit: a record named with
    // thousands of characters would push the date fields out of the window.
    // A longer name shows its beginning; the field scrolls to the rest.
    constexpr int kWidestFace = 300;
    for (int i = 0; i < 5; ++i)
        measured[i] = std::min(popups[i]->GetActualWidth(), kWidestFace);
    const int dateMeasured = DatePop->GetActualWidth();
    // The last date field ends inside the bar: where the faces need more
    // room than the bar has, the widest gives it up first, none below a
    // width that still shows a short name.
    if (const int room = width(); room > 0) {
        constexpr int kNarrowestFace = 80;
        const int dates = 15 + dateMeasured + 15 + fromDate->width() + lTo->width() + toDate->width();
        for (;;) {
            int end = Popup1->x() + 4 * kGap + dates;
            for (int w : measured)
                end += w;
            int* widest = std::max_element(std::begin(measured), std::end(measured));
            if (end <= room || *widest <= kNarrowestFace)
                break;
            *widest -= std::min(end - room, *widest - kNarrowestFace);
        }
    }
    for (int i = 0; i < 4; ++i)
        popups[i]->resize(measured[i] + kGap, popups[i]->height());
    Popup5->resize(measured[4] + 2 * kGap, Popup5->height());
    for (int i = 1; i < 5; ++i)
        popups[i]->move(popups[i - 1]->x() + measured[i - 1] + kGap, popups[i]->y());
    DatePop->setGeometry(Popup5->x() + measured[4] + 15, DatePop->y(), dateMeasured + 100, DatePop->height());
    fromDate->move(DatePop->x() + dateMeasured + 15, fromDate->y());
    lTo->move(fromDate->x() + fromDate->width(), lTo->y());
    toDate->move(lTo->x() + lTo->width(), toDate->y());
    for (ccCustomPopup* p : {Popup1, Popup2, Popup3, Popup4, Popup5, static_cast<ccCustomPopup*>(DatePop)})
        fitFace(p);
}

void BottomMenus::SetOffsets() {
    for (int i = 0; i < 6; ++i) {
        PopupAt(i)->OffsetTop = y();
        PopupAt(i)->OffsetLeft = x();
    }
}

// ---- fillers ----

void BottomMenus::SetClient(ccCustomPopup* popup) {
    popup->ClearMenuValues();
    popup->SetCueText(QStringLiteral("All Clients"));
    popup->MultipleSelection = true;
    try {
        ViewData& v = view();
        const ClientKeeper::ClientList clients = theApp().ClientKeeper->GetAllAlphabetical();
        const ViewData::ClientList chosen = v.ShowAllClients() ? ViewData::ClientList{} : v.GetClients();
        const QPixmap grey = PictureFactory::GetProjectIcon(UIStyles::GetTextColorDarkGrey(), retina());
        const QPixmap clientIcon = PictureFactory::GetClientIcon(UIStyles::GetTextColorDarkGrey(), retina());
        if (!chosen.empty() || v.ShowNoClient())
            popup->AddMenuItem(QStringLiteral("Clear"), picture(QStringLiteral("close_small")), false,
                               QStringLiteral("ACTION: No clients"), false);
        popup->AddMenuItem(QStringLiteral("Select All"), QPixmap(), true, QStringLiteral("ACTION: All Clients"), false);
        popup->AddMenuItem(QStringLiteral("No Client"), grey, clients.empty(), kNoClientTag, v.ShowNoClient());
        for (size_t i = 0; i < clients.size(); ++i) {
            const auto& c = clients[i];
            if (!c)
                continue;
            popup->AddMenuItem(c->Name(), grey, i + 1 == clients.size(), QVariant::fromValue(c), contains(chosen, c));
        }
        popup->AddMenuItem(QStringLiteral("New Client..."), clientIcon, false, QStringLiteral("ACTION: New Client"),
                           false);
        popup->AddMenuItem(QStringLiteral("Edit Clients..."), clientIcon, false, QStringLiteral("ACTION: Edit Clients"),
                           false);
        // A client beside "No Client" is two choices: the face keeps saying
        // so while the list is open and after it closes unchanged.
        if (chosen.size() == 1 && chosen.front() && !v.ShowNoClient())
            popup->SetCurrentSelection(chosen.front()->Name());
        else
            popup->Update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.SetClient"), 3, std::current_exception());
    }
}

void BottomMenus::SetProject(ccCustomPopup* popup) {
    ProjectPopup = popup;
    // Thousands of rows: the rows of the last filling are taken over in
    // place, and a row showing the same project keeps its tag.
    popup->ClearMenuValues(true);
    popup->SetCueText(QStringLiteral("All Projects"));
    popup->MultipleSelection = true;
    try {
        ViewData& v = view();
        App& app = theApp();
        ProjectKeeper_o& store = *app.ProjectKeeper;
        // All clients: the store's own list in menu order, kept for the fill
        // and read in place (a copy would take and drop a reference on every
        // project); else the projects of the chosen clients.
        std::shared_ptr<const ProjectKeeper_o::KeptMenuOrder> all;
        ViewData::ProjectList ofClients;
        if (v.ShowAllClients())
            all = store.HeldProjectsInMenuOrderKept();
        else
            ofClients = app.ClientKeeper->GetProjectsFromClients(v.GetClients(), v.ShowNoClient(), false);
        const bool extras = all && store.HasExtras();
        // Projects that follow the chosen clients are no choice of projects
        // (the face says all): ticking them would make the next closing of
        // the list fix them as a choice, and a project the client gets later
        // would stay out of the view.
        const ViewData::ProjectList chosen = v.ShowAllProjects() || v.ProjectsFollowClients()
                                                 ? ViewData::ProjectList{}
                                                 : v.GetProjects();
        const ChosenSet<Project> chosenSet(chosen);
        const QPixmap grey = PictureFactory::GetProjectIcon(UIStyles::GetTextColorDarkGrey(), retina());
        if (!chosen.empty() || v.ShowArchived())
            popup->AddMenuItem(QStringLiteral("Clear"), picture(QStringLiteral("close_small")), false,
                               QStringLiteral("ACTION: No Projects"), false);
        popup->AddMenuItem(QStringLiteral("Select All"), QPixmap(), true, QStringLiteral("ACTION: All Projects"),
                           false);
        popup->AddMenuItem(QStringLiteral("Include Archived Projects"), QPixmap(), true,
                           QStringLiteral("ACTION-CHECKBOX: ARCHIVED"), v.ShowArchived());
        // Projects share a few palette colours: one icon drawn per colour.
        QHash<uint32_t, QPixmap> icons;
        const bool onRetina = retina();
        QString only;
        size_t listed = 0;
        std::unordered_set<const Project*> chosenListed;
        const auto addRow = [&](const std::shared_ptr<Project>& p, const QString& name, uint32_t colour,
                                bool dividerFollows) {
            auto icon = icons.constFind(colour);
            if (icon == icons.cend())
                icon = icons.insert(colour, PictureFactory::GetProjectIcon(UIStyles::Colour(colour), onRetina));
            const bool ticked = chosenSet.contains(p);
            popup->AddRecordMenuItem(name, *icon, dividerFollows, p, ticked);
            if (ticked)
                chosenListed.insert(p.get());
            if (++listed == 1)
                only = name;
        };
        if (all) {
            // What the store read of each project when it made the list.
            for (const auto& r : all->rows)
                if (!r.deleted && !r.archived && (!extras || store.IsRegular(*r.project)))
                    addRow(r.project, r.name, r.iconColor, r.dividerFollows);
        } else {
            for (const auto& p : ofClients)
                if (p && !p->Deleted())
                    addRow(p, p->Name(), p->IconColor(), p->dividerFollows());
        }
        // A chosen project the list above leaves out (archived since, or
        // moved to a client the view does not show) keeps its row, ticked,
        // as a chosen category does: without one, the next closing of the
        // list (Escape, or another project ticked beside it) would drop it
        // from the filter unasked. While archived projects are included the
        // view holds them all, and they have no rows of their own.
        for (const auto& p : chosen)
            if (p && !p->Deleted() && !(p->Archived() && v.ShowArchived()) && !chosenListed.count(p.get()))
                addRow(p, p->Name(), p->IconColor(), p->dividerFollows());
        // The last project's row ends the projects with a divider.
        if (listed > 0)
            popup->PopUpValues.last()->DividerFollows = true;
        popup->AddMenuItem(QStringLiteral("New Project..."), grey, false, QStringLiteral("ACTION: New Project"), false);
        popup->AddMenuItem(QStringLiteral("Edit Projects..."), grey, false, QStringLiteral("ACTION: Edit Projects"),
                           false);
        popup->ReleaseSpareRows();
        if (listed == 1)
            popup->SetCurrentSelection(only);
        else
            popup->Update();
    } catch (...) {
        popup->ReleaseSpareRows();
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.SetProject"), 3, std::current_exception());
    }
}

void BottomMenus::SetCategory(ccCustomPopup* popup) {
    popup->ClearMenuValues();
    popup->SetCueText(QStringLiteral("All Categories"));
    popup->MultipleSelection = true;
    try {
        ViewData& v = view();
        std::vector<std::shared_ptr<Category>> listed;
        theApp().CatKeeper->GetAll(listed, std::nullopt);
        const ViewData::CategoryList chosen = v.ShowAllCategories() ? ViewData::CategoryList{} : v.GetCategories();
        // A chosen category archived since keeps its row, ticked: without
        // one, the next closing of the list would drop it from the filter
        // unasked.
        for (const auto& c : chosen)
            if (c && c->Archived() && !contains(listed, c))
                listed.push_back(c);
        const QPixmap icon = picture(QStringLiteral("tasks_dark_grey"));
        if (!chosen.empty())
            popup->AddMenuItem(QStringLiteral("Clear"), picture(QStringLiteral("close_small")), false,
                               QStringLiteral("ACTION: No Categories"), false);
        popup->AddMenuItem(QStringLiteral("Select All"), QPixmap(), true, QStringLiteral("ACTION: All Categories"),
                           false);
        for (size_t i = 0; i < listed.size(); ++i) {
            const auto& c = listed[i];
            if (!c)
                continue;
            popup->AddMenuItem(c->Name(), icon, i + 1 == listed.size() || c->DividerFollows(), QVariant::fromValue(c),
                               contains(chosen, c));
        }
        popup->AddMenuItem(QStringLiteral("New Category..."), icon, false, QStringLiteral("ACTION: New Category"),
                           false);
        popup->AddMenuItem(QStringLiteral("Edit Categories..."), icon, false,
                           QStringLiteral("ACTION: Edit Categories"), false);
        if (chosen.size() == 1 && chosen.front())
            popup->SetCurrentSelection(chosen.front()->Name());
        else
            popup->Update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.SetCategory"), 3, std::current_exception());
    }
}

void BottomMenus::SetEmployee(ccCustomPopup* popup) {
    // Errors reach the caller: the popup is then not shown.
    popup->ClearMenuValues();
    popup->SetCueText(QStringLiteral("All People"));
    popup->MultipleSelection = true;
    ViewData& v = view();
    App& app = theApp();
    if (!app.EmployeeKeeper)
        throw NilObjectException(QStringLiteral("BottomMenus.SetEmployee: no team store"));
    const auto listed = app.EmployeeKeeper->GetAllEmployees();
    const ViewData::EmployeeList chosen = v.ShowAllEmployees() ? ViewData::EmployeeList{} : v.GetEmployees();
    const QPixmap icon = picture(QStringLiteral("person"));
    if (!chosen.empty())
        popup->AddMenuItem(QStringLiteral("Clear"), picture(QStringLiteral("close_small")), false,
                           QStringLiteral("ACTION: No employees"), false);
    popup->AddMenuItem(QStringLiteral("Select All"), QPixmap(), true, QStringLiteral("ACTION: All employees"), false);
    for (size_t i = 0; i < listed.size(); ++i) {
        const auto& e = listed[i];
        if (!e)
            continue;
        popup->AddMenuItem(e->GetName(), icon, i + 1 == listed.size(), QVariant::fromValue(e), contains(chosen, e));
    }
    popup->AddMenuItem(QStringLiteral("Edit Team..."), icon, false, QStringLiteral("ACTION: Edit Employees"), false);
    if (chosen.size() == 1 && chosen.front())
        popup->SetCurrentSelection(chosen.front()->GetName());
    else
        popup->Update();
}

void BottomMenus::SetInclude(ccCustomPopup* popup) {
    popup->ClearMenuValues();
    popup->SetCueText(QStringLiteral("Options"));
    IncludePopup = popup;
    popup->MultipleSelection = true;
    try {
        ViewData& v = view();
        if (!v.ShowExpenses() || !v.ShowSessions() || !v.ShowComplete())
            popup->AddMenuItem(QStringLiteral("Clear"), picture(QStringLiteral("close_small")), true,
                               QStringLiteral("ACTION: Show All"), false);
        popup->AddMenuItem(QStringLiteral("Sessions"), QPixmap(), false, QStringLiteral("ACTION-CHECKBOX: Sessions"),
                           !v.ShowExpenses());
        popup->AddMenuItem(QStringLiteral("Expenses"), QPixmap(), true, QStringLiteral("ACTION-CHECKBOX: Expenses"),
                           !v.ShowSessions());
        popup->AddMenuItem(QStringLiteral("Hide empty"), QPixmap(), false,
                           QStringLiteral("ACTION-CHECKBOX: ShowZeroDurationSubtotals"), !v.ShowZeroDurationSubtotals);
        popup->AddMenuItem(QStringLiteral("Hide 'Done'"), QPixmap(), true, QStringLiteral("ACTION-CHECKBOX: Complete"),
                           !v.ShowComplete());
        popup->AddMenuItem(QStringLiteral("Reverse Sort"), QPixmap(), false, QStringLiteral("ACTION-CHECKBOX: Reverse"),
                           v.ReverseSortDetails);
        if (!includeAtDefaults(v))
            popup->SetCurrentSelection(QStringLiteral("Options..."));
        else
            popup->Update();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("BottomMenus.SetInclude"), 3, std::current_exception());
    }
}

void BottomMenus::SetDate(ccCustomPopup* popup) {
    popup->ClearMenuValues();
    popup->SetCueText(QStringLiteral("Date"));
    // Never seen (the popup lies above the bar): plain rows, no tag, no mark.
    popup->AddMenuItem(QStringLiteral("All Dates"), QPixmap(), true, QVariant(), false);
    popup->AddMenuItem(QStringLiteral("Today"), QPixmap(), true, QVariant(), false);
}
