// The General page of the preferences window: each control loads its
// preference when the window opens and stores a change at once; the name and
// the initials wait for the window's close.

#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "reports/ReportWin.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "sync/cloud/DravikBase.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/HeldFields.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/Hello.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"
#include "windows/preferences/PrefNumbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QUrl>

namespace {

App* app() {
    return App::instance();
}

Preferences_o& prefs() {
    App* a = app();
    if (!a || !a->Prefs)
        throw NilObjectException(QStringLiteral("Pref_win: no preferences"));
    return *a->Prefs;
}

}  // namespace

void Pref_win::wireGeneral() {
    connect(NameField, &QLineEdit::textChanged, this, [this] { NameField_TextChange(); });
    connect(InitalsField, &QLineEdit::textChanged, this, [this] { InitalsField_TextChange(); });
    connect(pbChangeName, &QPushButton::clicked, this, &Pref_win::pbChangeName_Action);
    connect(WeeksPop, &QComboBox::currentIndexChanged, this, [this](int row) { WeeksPop_Change(row); });
    connect(pmDurationType, &QComboBox::currentIndexChanged, this, [this](int row) { pmDurationType_Change(row); });
    connect(PopupMenu2, &QComboBox::currentIndexChanged, this, [this](int row) { PopupMenu2_Change(row); });
    // These boxes store their tick at once: the stored tick is then what the
    // box shows, so the box goes on following a change made elsewhere (the
    // tips window's own box) and the close doesn't write its older tick back.
    const auto storedAtOnce = [this](QCheckBox* box, void (*store)(bool)) {
        connect(box, &QCheckBox::toggled, this, [this, box, store](bool on) {
            store(on);
            if (mHeld && !mHeld->Showing())
                mHeld->Note(box->objectName());
        });
    };
    storedAtOnce(ToTheFront, [](bool on) { prefs().BringAppToFront = on; });
    storedAtOnce(CheckBox1, [](bool on) { prefs().Mute = on; });
    storedAtOnce(CheckBox3, [](bool on) { prefs().ShowTips = on; });
    connect(cbHideDone, &QCheckBox::toggled, this, [this] { cbHideDone_Action(); });
    connect(cbHideOtherTeamMembers, &QCheckBox::toggled, this, [this] { cbHideOtherTeamMembers_Action(); });
    limitCharacters(EditField2, kMoneySymbolLength);
    connect(EditField2, &QLineEdit::textChanged, this, [this] { EditField2_TextChange(); });
    connect(cbChattiness, &QCheckBox::toggled, this, [this] { cbChattiness_Action(); });
    sFontSize->setRange(11, 38);
    sFontSize->setSingleStep(1);
    sFontSize->setPageStep(20);
    sFontSize->setTickPosition(QSlider::NoTicks);
    sFontSize->setValue(22);
    connect(sFontSize, &QSlider::valueChanged, this, [this](int v) { sFontSize_ValueChanged(v); });
    connect(cbRelativeDates, &QCheckBox::toggled, this, [this] { cbRelativeDates_Action(); });
    connect(cbOutlook1, &QCheckBox::toggled, this, [](bool on) { prefs().OutlookSync = on; });
}

// ---- name and initials ----

// The user the name fields stand for: with cloud sync on the member of the
// account signed in, otherwise the local user.
QString Pref_win::nameOwnerNow() const {
    App* a = app();
    if (!a || !a->Prefs || !a->Prefs->WinPrefSyncCloud)
        return QStringLiteral("local");
    return QStringLiteral("cloud ") + QString::number(a->Dravik ? a->Dravik->SignedInUserID() : 0);
}

// The member the fields were loaded for is still the current one of the data
// file open. A name typed for the owner of one file and applied after that
// file was closed, or another opened (the same user's too: its records are
// others), would rename the preferences' user alone, and the user's own file
// would then open as somebody else's.
// (Under cloud sync the account signed in tells, nameOwnerNow.)
bool Pref_win::nameMemberStillCurrent() const {
    App* a = app();
    if (NameOwner != QStringLiteral("local"))
        return true;
    const auto loaded = NameMember.lock();
    if (!File::FileLoaded || !a || !a->EmployeeKeeper || !loaded)
        return false;
    return a->EmployeeKeeper->GetCurrentEmployee() == loaded;
}

void Pref_win::NameField_Open() {
    if (!File::FileLoaded) {
        NameField->setEnabled(false);
        return;
    }
    NameOwner = nameOwnerNow();
    Preferences_o& p = prefs();
    p.FixUserNameandInitials();
    if (App* a = app(); a && a->EmployeeKeeper && !p.WinPrefSyncCloud)
        NameMember = a->EmployeeKeeper->GetCurrentEmployee();
    NameField->setText(p.GetUserName());
    NameEdited = false;
    if (p.WinPrefSyncCloud) {
        NameField->setEnabled(false);
        const QString mail = app() ? app()->VendorSite.SupportMail : App::WebSite().SupportMail;
        NameField->setToolTip(QStringLiteral("To change your name, please contact ") + mail);
    }
}

void Pref_win::InitalsField_Open() {
    if (!File::FileLoaded) {
        InitalsField->setEnabled(false);
        return;
    }
    Preferences_o& p = prefs();
    p.FixUserNameandInitials();
    InitalsField->setText(p.GetUserInitials());
    NameEdited = false;
}

void Pref_win::NameField_TextChange() {
    InitalsField->setText(cEmployeeKeeper::CreateInitials(NameField->text()));
    NameEdited = true;
}

void Pref_win::InitalsField_TextChange() {
    NameEdited = true;
}

void Pref_win::pbChangeName_Action() {
    const auto answer = UserDialogs::instance().Box(
        QStringLiteral("You can change your name in your online Bellwick account."), UserDialogs::Icon::Note,
        UserDialogs::Buttons::OkCancel);
    if (answer != UserDialogs::Answer::Ok)
        return;
    App* a = app();
    if (a && a->Dravik)
        DesktopShell::instance().openUrlOrTell(QUrl(a->Dravik->GetHost(DravikBase::CloudAPIType::LoginPage)));
}

// ---- default project ----

void Pref_win::DefaultProjPop_Open() {
    if (!File::FileLoaded) {
        DefaultProjPop->setEnabled(false);
        return;
    }
    try {
        DefaultProjPop->Init(this, false, QString());
        // No project at all gives no default: nothing is selected, and that
        // is no fault.
        if (auto project = prefs().GetDefaultProject())
            DefaultProjPop->SetCurrent(project);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.DefaultProjPop.Open"), 3, std::current_exception());
    }
}

void Pref_win::SetCurrentProject(const std::shared_ptr<Project>& project) {
    if (!project)
        throw NilObjectException(QStringLiteral("Pref_win.SetCurrentProject"));
    Debug::Msg(QStringLiteral("Current project set to ") + project->Name());
    DefaultProjPop->Update();
    DefaultProjPop->SetCurrent(project);
    prefs().SetDefaultProject(project);
}

// ---- popups ----

void Pref_win::WeeksPop_Open() {
    WeeksPop->setCurrentIndex(prefs().WeekStartDay - 1);
}

void Pref_win::WeeksPop_Change(int row) {
    // A stored day outside the week shows no row and stores nothing.
    if (row < 0)
        return;
    Label11->setText(QStringLiteral("weekly reporting is 7 days starting ") + WeeksPop->itemText(row));
    const bool changed = prefs().WeekStartDay != row + 1;
    prefs().WeekStartDay = row + 1;
    if (app() && app()->SessionKeeper)
        app()->SessionKeeper->ClearCache();
    // Week rows are grouped by the day weeks start on: lists built on the
    // old day would keep its weeks, and a session changed later would leave
    // them for a week of the new day beside its old one.
    if (changed && app()) {
        // A view named "This Week" or "Last Week" holds the days worked out
        // from the old first day; it is worked out again, or the list (and
        // an invoice made from it) keeps a day of another week. So is a
        // report window's named range.
        for (QWidget* w : app()->WindowList())
            if (auto* main = qobject_cast<MainWindow*>(w); main && main->TheUIState())
                main->TheUIState()->NewDay();
            else if (auto* report = qobject_cast<ReportWin*>(w))
                report->NewDay();
        app()->UpdateAllWindows();
    }
}

void Pref_win::pmDurationType_Open() {
    pmDurationType->setCurrentIndex(int(prefs().ShowDurationAs));
}

void Pref_win::pmDurationType_Change(int row) {
    if (row < 0 || row == prefs().ShowDurationAs)
        return;
    prefs().ShowDurationAs = row;
    if (app())
        app()->UpdateAllWindows();
}

void Pref_win::PopupMenu2_Open() {
    PopupMenu2->setCurrentIndex(int(prefs().StopOthers));
}

void Pref_win::PopupMenu2_Change(int row) {
    if (row < 0)
        return;
    prefs().StopOthers = row;
}

// ---- plain boxes ----

void Pref_win::ToTheFront_Open() {
    ToTheFront->setChecked(prefs().BringAppToFront);
}

void Pref_win::CheckBox1_Open() {
    CheckBox1->setChecked(prefs().Mute);
}

void Pref_win::CheckBox3_Open() {
    CheckBox3->setChecked(prefs().ShowTips);
}

void Pref_win::lOutlook1_Open() {
    lOutlook1->hide();
}

void Pref_win::cbOutlook1_Open() {
    // Outlook is a Windows program: the row never shows here.
    cbOutlook1->hide();
    cbOutlook1->setChecked(prefs().OutlookSync);
}

// ---- hiding ----

void Pref_win::cbHideDone_Open() {
    cbHideDone->setChecked(prefs().ProjectWinHideInvoicedSessions);
}

void Pref_win::cbHideDone_Action() {
    Preferences_o& p = prefs();
    if (cbHideDone->isChecked() == p.ProjectWinHideInvoicedSessions)
        return;
    p.ProjectWinHideInvoicedSessions = cbHideDone->isChecked();
    try {
        for (MainWindow* w : openMainWindows())
            if (UIState* state = w->TheUIState())
                state->ResetShowComplete();
        UIState::FollowPreferencesInSavedViews(true, false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.cbHideDone.Action"), 3, std::current_exception());
    }
}

void Pref_win::cbHideOtherTeamMembers_Open() {
    cbHideOtherTeamMembers->setChecked(!prefs().ShowAllEmployeesInProjectWindow);
}

void Pref_win::cbHideOtherTeamMembers_Action() {
    Preferences_o& p = prefs();
    const bool showAll = !cbHideOtherTeamMembers->isChecked();
    if (p.ShowAllEmployeesInProjectWindow == showAll)
        return;
    p.ShowAllEmployeesInProjectWindow = showAll;
    try {
        for (MainWindow* w : openMainWindows())
            if (UIState* state = w->TheUIState())
                state->ResetShowShowAllEmployees();
        UIState::FollowPreferencesInSavedViews(false, true);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.cbHideOtherTeamMembers.Action"), 3, std::current_exception());
    }
}

// ---- currency ----

void Pref_win::EditField2_Open() {
    showWhole(EditField2, prefs().MoneySymbol, kMoneySymbolLength);
}

void Pref_win::EditField2_TextChange() {
    // The lists show amounts with the symbol they were built with: an open
    // main window would go on showing the old one until something else
    // rebuilt it. Every window is refreshed once, when this one closes.
    if (prefs().MoneySymbol != EditField2->text())
        UpdateWindowsWhenDone();
    prefs().MoneySymbol = EditField2->text();
    const Number& formatter = app() && app()->TimeFormatter ? *app()->TimeFormatter : Number::Shared();
    Label13->setText(QStringLiteral("Example: ") + formatter.FormatMoney(Currency::fromUnits(32), true, true));
}

// ---- chatter ----

void Pref_win::cbChattiness_Open() {
    cbChattiness->setChecked(!prefs().ShowChatter);
}

void Pref_win::cbChattiness_Action() {
    prefs().ShowChatter = !cbChattiness->isChecked();
    for (MainWindow* w : openMainWindows())
        if (MainAreaNothingTiming* idle = w->IdlePanel(); idle && idle->lHello)
            idle->lHello->Update();
}

// ---- text size ----

void Pref_win::sFontSize_Open() {
    // Rounded, not truncated, and a stored size beyond the slider shows its
    // end without being stored: opening never changes the setting.
    Freeze = true;
    sFontSize->setValue(
        PrefNumbers::SliderPosition(prefs().ListBoxFontSize(), 2, sFontSize->minimum(), sFontSize->maximum()));
    Freeze = false;
    lFontSizeVariable->clear();
}

void Pref_win::sFontSize_ValueChanged(int value) {
    Preferences_o& p = prefs();
    const double size = value / 2.0;
    if (Freeze || p.ListBoxFontSize() == size)
        return;
    p.SetListBoxFontSize(size);
    QPalette pal = lFontSizeVariable->palette();
    pal.setColor(QPalette::WindowText, UIStyles::GetListBoxFontColor());
    lFontSizeVariable->setPalette(pal);
    lFontSizeVariable->setText(QStringLiteral("Sample"));
    QFont f = lFontSizeVariable->font();
    f.setPointSizeF(size);
    lFontSizeVariable->setFont(f);
    for (MainWindow* w : openMainWindows())
        if (SessionBox_o* list = w->SessionBox()) {
            list->TextSize = size;
            list->RowTextSize = int(size);
            list->update();
        }
}

// ---- relative dates ----

void Pref_win::cbRelativeDates_Open() {
    cbRelativeDates->setChecked(prefs().ShowRelativeDates);
}

void Pref_win::cbRelativeDates_Action() {
    if (cbRelativeDates->isChecked() == prefs().ShowRelativeDates)
        return;
    prefs().ShowRelativeDates = cbRelativeDates->isChecked();
    if (app())
        app()->UpdateAllWindows();
}
