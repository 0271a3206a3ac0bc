// The project dialog: its control table, construction and opening, the reset
// between two new projects, OK and "Save, Add Another", the Close item, and
// the help area with the help text of every control.
#include "windows/projects/NewProjectDialog.h"

#include "core/App.h"
#include "core/MenuBarItems.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsWindows.h"
#include "integrations/calendar/ciCalPopup.h"
#include "model/calendar/Cal.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "platform/RuntimeException.h"
#include "settings/Colors.h"
#include "settings/Preferences_o.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/CharacterLimitValidator.h"
#include "ui/controls/ColorPicker.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/ProjectMenuResponder.h"
#include "windows/projects/AddressBookPopup.h"
#include "windows/projects/ClientPopup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QLocale>
#include <QShortcut>

#include <limits>

const QString NewProjectDialog::kCalendarAppName = QStringLiteral("Calendar");

namespace {
const QString kEOL = QStringLiteral("\n");
}

const std::vector<NewProjectDialog::ControlRow>& NewProjectDialog::Controls() {
    static const std::vector<ControlRow> table{
        {"Label2", "label", "Project Name", {63, 18, 109, 20}},
        {"Name_f", "field", "", {184, 17, 266, 22}},
        {"CopyAddress", "AddressBookPopup", "", {456, 14, 18, 23}, true, true, false, true},
        {"lClient", "label", "Client", {59, 51, 109, 20}},
        {"ClientPop", "ClientPopup", "None", {184, 52, 266, 20}},
        {"Label5", "label", "Default Category", {59, 88, 109, 20}},
        {"CatPop", "CatChanger_o", "", {184, 89, 266, 20}},
        {"Label12", "label", "Sharing", {59, 121, 109, 20}},
        {"btnAddEditTeam", "button", "Add Team Members", {184, 122, 141, 20}},
        {"Label9", "label", "Color", {60, 155, 109, 20}},
        {"theColorPicker", "ColorPicker", "", {184, 158, 30, 30}},
        {"lJobNumber", "label", "Job Number", {59, 196, 109, 20}},
        {"JobNumberField", "field", "", {184, 197, 81, 22}},
        {"LastJobLabel", "leftlabel", "Last job number was", {272, 199, 240, 20}, true, false, false, true},
        {"JobAddToName", "check", "Add to Project Name", {184, 223, 197, 20}, true, true, true, true},
        {"JobAddToEnd", "check", "Add to end", {204, 243, 197, 20}, true, true, false, true},
        {"lBudget", "label", "Budget", {59, 273, 109, 20}},
        {"tfBudget", "field", "", {190, 272, 81, 22}},
        {"lHours", "leftlabel", "/", {273, 274, 8, 20}, true, true, false, true},
        {"pmKind", "popup", "Hours", {287, 272, 67, 20}},
        {"Label4", "label", "Calendar Sync", {20, 305, 148, 20}},
        {"IntegrateCheckBox", "check", "Sync with Calendar App", {180, 296, 240, 39}},
        {"iCalPop", "ciCalPopup", "Select Calendar", {227, 337, 223, 20}, false},
        {"WriteBox", "check", "Send my events to this calendar", {227, 378, 277, 20}, false, true, false, true},
        {"ReadBox", "check", "Copy events from this calendar", {227, 404, 277, 28}, false, true, false, true},
        {"ReadOnlybut", "radio", "Copy only events containing", {243, 433, 256, 31}, false, true, true, true},
        {"ReadOnlyButLine2", "leftlabel", " \"Your Project Name\" in the name.", {263, 460, 246, 20}, false, true,
         false, true},
        {"ReadAllBut", "radio", "Copy all events in this calendar.", {243, 485, 269, 23}, false, true, false, true},
        {"HelpTextInfoIcon", "CanvasRetina", "", {160, 528, 18, 18}, true, false},
        {"HelpText", "helplabel", "", {190, 528, 284, 84}, true, true, false, true},
        {"AddAnotherBut", "button", "Save, Add Another", {160, 629, 141, 20}},
        {"Cancel", "button", "Cancel", {341, 629, 69, 20}},
        {"OK", "button", "OK", {424, 629, 69, 20}},
    };
    return table;
}

NewProjectDialog::NewProjectDialog(ProjectMenuResponder* creator, const std::shared_ptr<Project>& project,
                                   QWidget* parent)
    : BWWindow(parent), Creator(creator) {
    if (auto* object = dynamic_cast<QObject*>(creator)) {
        m_creatorObject = object;
        m_creatorIsObject = true;
    }
    try {
        theProject = project;
        setWindowTitle(QStringLiteral("Create New Project"));
        setFixedSize(511, 669);
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        setAttribute(Qt::WA_DeleteOnClose);
        buildControls();
        ClientPop->NameOfProjectBeingCreated = Name_f;
        ClientPop->ProjectBeingCreated = [this] { return theProject; };
        connectHandlers();
        openControls();
        Event_OpenDialog();
        if (project && project->Group_id() != 0)
            btnAddEditTeam->setText(QStringLiteral("Edit Team..."));
        auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
        connect(close, &QShortcut::activated, this, [this] { _Close_Action(); });
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewProjectDialog.Constructor"), 3, std::current_exception());
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

NewProjectDialog::~NewProjectDialog() = default;

ProjectMenuResponder* NewProjectDialog::LiveCreator() const {
    if (m_creatorIsObject && !m_creatorObject)
        return nullptr;
    return Creator;
}

void NewProjectDialog::buildControls() {
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    for (const ControlRow& control : Controls()) {
        QWidget* w = nullptr;
        if (control.kind == QLatin1String("label") || control.kind == QLatin1String("leftlabel") ||
            control.kind == QLatin1String("helplabel")) {
            auto* label = new QLabel(control.text, this);
            // Job numbers, calendar names and help about them are data, shown as written.
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(control.kind == QLatin1String("label") ? (Qt::AlignRight | Qt::AlignVCenter)
                                                                     : (Qt::AlignLeft | Qt::AlignTop));
            label->setWordWrap(control.kind == QLatin1String("helplabel"));
            w = label;
        } else if (control.kind == QLatin1String("field")) {
            w = new QLineEdit(this);
        } else if (control.kind == QLatin1String("popup")) {
            auto* box = new QComboBox(this);
            box->addItems({QStringLiteral("Hours"), QStringLiteral("Cost")});
            w = box;
        } else if (control.kind == QLatin1String("check")) {
            auto* box = new QCheckBox(control.text, this);
            box->setChecked(control.checked);
            w = box;
        } else if (control.kind == QLatin1String("radio")) {
            auto* radio = new QRadioButton(control.text, this);
            radio->setChecked(control.checked);
            w = radio;
        } else if (control.kind == QLatin1String("button")) {
            w = new QPushButton(control.text, this);
        } else if (control.kind == QLatin1String("AddressBookPopup")) {
            w = new AddressBookPopup(this);
        } else if (control.kind == QLatin1String("ClientPopup")) {
            w = new ClientPopup(this);
        } else if (control.kind == QLatin1String("CatChanger_o")) {
            w = new CatChanger_o(this);
        } else if (control.kind == QLatin1String("ColorPicker")) {
            w = new ColorPicker(this);
        } else if (control.kind == QLatin1String("ciCalPopup")) {
            auto* pop = new ciCalPopup(this);
            pop->addItem(control.text);
            w = pop;
        } else if (control.kind == QLatin1String("CanvasRetina")) {
            w = new CanvasRetina(this);
        }
        if (!w)
            throw RuntimeException(QStringLiteral("unknown control kind ") + control.kind);
        w->setObjectName(control.name);
        w->setGeometry(control.frame);
        if (control.small)
            w->setFont(small);
        w->setEnabled(control.enabled);
        if (!control.visible)
            w->setVisible(false);
        w->installEventFilter(this);
        m_controls.insert(control.name, w);
    }
    auto get = [this](const char* name) { return m_controls.value(QString::fromLatin1(name)); };
    Name_f = qobject_cast<QLineEdit*>(get("Name_f"));
    // Typing stops at 100 characters; text written by the dialog itself
    // (a job number added to a long name) may be longer.
    Name_f->setValidator(new CharacterLimitValidator(100, Name_f));
    CopyAddress = qobject_cast<AddressBookPopup*>(get("CopyAddress"));
    lClient = qobject_cast<QLabel*>(get("lClient"));
    ClientPop = qobject_cast<ClientPopup*>(get("ClientPop"));
    Label5 = qobject_cast<QLabel*>(get("Label5"));
    CatPop = qobject_cast<CatChanger_o*>(get("CatPop"));
    Label12 = qobject_cast<QLabel*>(get("Label12"));
    btnAddEditTeam = qobject_cast<QPushButton*>(get("btnAddEditTeam"));
    Label9 = qobject_cast<QLabel*>(get("Label9"));
    theColorPicker = qobject_cast<ColorPicker*>(get("theColorPicker"));
    lJobNumber = qobject_cast<QLabel*>(get("lJobNumber"));
    JobNumberField = qobject_cast<QLineEdit*>(get("JobNumberField"));
    // A name or job number from another computer, a phone or an older file
    // may be longer than a line field's usual 32,767 units: shown, it is
    // never cut, so that a project left as it was can still be confirmed.
    Name_f->setMaxLength(std::numeric_limits<int>::max());
    JobNumberField->setMaxLength(std::numeric_limits<int>::max());
    LastJobLabel = qobject_cast<QLabel*>(get("LastJobLabel"));
    JobAddToName = qobject_cast<QCheckBox*>(get("JobAddToName"));
    JobAddToEnd = qobject_cast<QCheckBox*>(get("JobAddToEnd"));
    lBudget = qobject_cast<QLabel*>(get("lBudget"));
    tfBudget = qobject_cast<QLineEdit*>(get("tfBudget"));
    lHours = qobject_cast<QLabel*>(get("lHours"));
    pmKind = qobject_cast<QComboBox*>(get("pmKind"));
    Label4 = qobject_cast<QLabel*>(get("Label4"));
    IntegrateCheckBox = qobject_cast<QCheckBox*>(get("IntegrateCheckBox"));
    IntegrateCheckBox->setFocusPolicy(Qt::ClickFocus);
    iCalPop = qobject_cast<ciCalPopup*>(get("iCalPop"));
    WriteBox = qobject_cast<QCheckBox*>(get("WriteBox"));
    ReadBox = qobject_cast<QCheckBox*>(get("ReadBox"));
    ReadOnlybut = qobject_cast<QRadioButton*>(get("ReadOnlybut"));
    ReadOnlyButLine2 = qobject_cast<QLabel*>(get("ReadOnlyButLine2"));
    ReadAllBut = qobject_cast<QRadioButton*>(get("ReadAllBut"));
    HelpTextInfoIcon = qobject_cast<CanvasRetina*>(get("HelpTextInfoIcon"));
    HelpText = qobject_cast<QLabel*>(get("HelpText"));
    AddAnotherBut = qobject_cast<QPushButton*>(get("AddAnotherBut"));
    Cancel = qobject_cast<QPushButton*>(get("Cancel"));
    OK = qobject_cast<QPushButton*>(get("OK"));
    OK->setDefault(true);
    OK->setAutoDefault(true);
    Cancel->setAutoDefault(false);
    AddAnotherBut->setAutoDefault(false);
    btnAddEditTeam->setAutoDefault(false);
}

void NewProjectDialog::connectHandlers() {
    connect(Name_f, &QLineEdit::textChanged, this, [this] { Name_f_TextChange(); });
    connect(JobNumberField, &QLineEdit::textChanged, this, [this] { JobNumberField_TextChange(); });
    connect(JobAddToName, &QCheckBox::toggled, this, [this] { JobAddToName_Action(); });
    connect(JobAddToEnd, &QCheckBox::toggled, this, [this] { JobAddToEnd_Action(); });
    connect(IntegrateCheckBox, &QCheckBox::toggled, this, [this] { IntegrateCheckBox_Action(); });
    connect(ReadBox, &QCheckBox::toggled, this, [this] { ReadBox_Action(); });
    connect(WriteBox, &QCheckBox::toggled, this, [this] { WriteBox_Action(); });
    connect(iCalPop, &QComboBox::currentIndexChanged, this, [this] { iCalPop_Change(); });
    connect(OK, &QPushButton::clicked, this, [this] { OK_Action(); });
    connect(AddAnotherBut, &QPushButton::clicked, this, [this] { AddAnotherBut_Action(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Action(); });
    connect(btnAddEditTeam, &QPushButton::clicked, this, [this] { btnAddEditTeam_Action(); });
    connect(CopyAddress, &AddressBookPopup::ContactChosen, this,
            [this](const std::shared_ptr<cAddressBookContact>& c) { CopyAddress_ContactChosen(c); });

    // The help area: which control shows which help on pointer enter and
    // on focus. Labels show the help of the control in their row; "Color"
    // shows nothing, having no help of its own to borrow.
    auto both = [this](QWidget* w, std::function<void()> help) {
        m_enterHelp.insert(w, help);
        m_focusHelp.insert(w, std::move(help));
    };
    auto enter = [this](QWidget* w, std::function<void()> help) { m_enterHelp.insert(w, std::move(help)); };
    both(CopyAddress, [this] { HelpAddressBook(); });
    enter(lClient, [this] { HelpClient(); });
    enter(ClientPop, [this] { HelpClient(); });
    enter(Label5, [this] { HelpDefaultCat(); });
    enter(CatPop, [this] { HelpDefaultCat(); });
    enter(Label12, [this] { HelpTeam(); });
    enter(btnAddEditTeam, [this] { HelpTeam(); });
    enter(lJobNumber, [this] { HelpJobNumbers(); });
    enter(JobNumberField, [this] { HelpJobNumbers(); });
    both(JobAddToName, [this] { HelpAddtoName(); });
    enter(lBudget, [this] { HelpBudget(); });
    both(tfBudget, [this] { HelpBudget(); });
    enter(pmKind, [this] { HelpBudget(); });
    enter(Label4, [this] { HelpICalGeneral(); });
    both(IntegrateCheckBox, [this] { HelpICalGeneral(); });
    both(WriteBox, [this] { HelpCopytoiCal(); });
    both(ReadBox, [this] {
        if (integrateOn())
            HelpCopyfromiCal();
    });
    both(ReadOnlybut, [this] {
        if (integrateOn())
            HelpCopytoHereName();
    });
    both(ReadAllBut, [this] {
        if (integrateOn())
            HelpCopytoHereAll();
    });
    both(iCalPop, [this] {
        if (integrateOn())
            HelpCalendar();
    });
    for (QWidget* b : {static_cast<QWidget*>(AddAnotherBut), static_cast<QWidget*>(Cancel), static_cast<QWidget*>(OK)})
        both(b, [this] { HelpiCalShowNothing(); });
}

bool NewProjectDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        if (auto help = m_enterHelp.value(watched))
            help();
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == JobNumberField)
            JobNumberField_GotFocus();
        else if (auto help = m_focusHelp.value(watched))
            help();
    } else if (event->type() == QEvent::FocusOut && watched == JobNumberField) {
        JobNumberField_LostFocus();
    }
    return BWWindow::eventFilter(watched, event);
}

// The opening handlers of the controls, in the order they were created.
void NewProjectDialog::openControls() {
    // JobAddToName_Open, JobAddToEnd_Open: a value that differs from the
    // state the box was created in counts as a change.
    const auto prefs = App::instance() ? App::instance()->Prefs : nullptr;
    bool toName = true;
    bool toEnd = false;
    if (!theProject) {
        toName = prefs ? prefs->NewProjectWinAddJobNumberToName.load() : true;
        toEnd = prefs ? prefs->NewProjectWinAddJobNumberToEnd.load() : false;
    } else {
        const QString job = theProject->JobNumber();
        const QString name = theProject->Name();
        // The name shows the job number as its tag: a job number holding
        // brackets of its own ("A[1]") is shown without them ("[A1]"), and
        // the box is still the one that put it there.
        toName = !job.isEmpty() && name.contains(JobNumberTag(job), Qt::CaseInsensitive);
        toEnd = toName && name.endsWith(QLatin1Char(']'));
    }
    // Their change handling stores the user's choice for new projects; the
    // boxes set here show the project opened, which is no such choice, so
    // the stored one is put back.
    const bool chosenToName = prefs ? prefs->NewProjectWinAddJobNumberToName.load() : true;
    const bool chosenToEnd = prefs ? prefs->NewProjectWinAddJobNumberToEnd.load() : false;
    JobAddToName->setChecked(toName);
    JobAddToEnd->setChecked(toEnd);
    if (prefs) {
        prefs->NewProjectWinAddJobNumberToName = chosenToName;
        prefs->NewProjectWinAddJobNumberToEnd = chosenToEnd;
    }
    // IntegrateCheckBox_Open.
    IntegrateCheckBox->setText(QStringLiteral("Sync with ") + kCalendarAppName);
    // ReadBox_Open, ReadOnlyButLine2_Open.
    ReadOnlybut->setEnabled(ReadBox->isChecked());
    ReadOnlyButLine2->setEnabled(ReadBox->isChecked());
    ReadAllBut->setEnabled(ReadBox->isChecked());
    setLine2Grey(!ReadBox->isChecked());
    // HelpTextInfoIcon_Open.
    HelpTextInfoIcon->Init(QStringLiteral("infoicon_ongrey"));
}

void NewProjectDialog::Event_OpenDialog() {
    try {
        if (!theProject) {
            Reset();
        } else {
            const std::shared_ptr<Project> p = theProject;
            Utils::SetWindowTitleAsWritten(this, QStringLiteral("Edit Project ") + p->GetName());
            theColorPicker->MyColor = QColor::fromRgb(p->IconColor());
            if (p->AllowedToSeeMoney) {
                if (p->Client())
                    ClientPop->SetPopupToThis(p->Client());
                else
                    ClientPop->setCurrentIndex(0);
            } else {
                const QString tip =
                    QStringLiteral("The team owner has not given you permission to see this project's client.");
                ClientPop->setEnabled(false);
                ClientPop->setToolTip(tip);
                lClient->setToolTip(tip);
            }
            FreezeUpdateJobNumber = true;
            Name_f->setText(p->GetName());
            FreezeUpdateJobNumber = false;
            Name_f->selectAll();
            // Shown, the job number does not rewrite the name: with the tag
            // put in anew, a name holding more than its tag ("[J-17] Site
            // [draft]") would show as "[J-17]", and a word typed into it
            // would save the cut name. The line under "Copy only events
            // containing" still takes the job number.
            FreezeUpdateJobNumber = true;
            JobNumberField->setText(p->JobNumber());
            FreezeUpdateJobNumber = false;
            HelpCopyOnly();
            if (p->AllowedToSeeMoney) {
                if (p->BudgetedMoney() != Currency()) {
                    // In the form the save reads back, so that OK alone
                    // changes no budget in any locale.
                    tfBudget->setText(Number::Shared().FormatMoneyPlain(p->BudgetedMoney(), true));
                    pmKind->setCurrentIndex(1);
                }
                if (p->BudgetedHours() != 0) {
                    tfBudget->setText(Number::FormatNumberPlain(p->BudgetedHours()));
                    pmKind->setCurrentIndex(0);
                }
            } else {
                const QString tip =
                    QStringLiteral("The team owner has not given you permission to modify the project budget.");
                tfBudget->setEnabled(false);
                pmKind->setEnabled(false);
                tfBudget->setToolTip(tip);
                lBudget->setToolTip(tip);
                pmKind->setToolTip(tip);
            }
            if (auto cat = p->DefaultCategory())
                CatPop->SetCurrent(cat);
            AddAnotherBut->setVisible(false);
            if (p->iCalWrite() || p->iCalRead()) {
                IntegrateCheckBox->setChecked(true);
                iCalPop->UpdateMenu();
                if (!p->iCalName().isEmpty()) {
                    // The calendar the project is bound to, by its key: another
                    // may share its title, or differ from it in letter case only.
                    iCalPop->CurrentCalendar = p->iCalName();
                    iCalPop->CurrentCalendarKey = p->GetCalendar() ? p->GetCalendar()->GetCalKey(false) : QString();
                    iCalPop->SetSelectiontoCurrent();
                }
                WriteBox->setChecked(p->iCalWrite());
                ReadBox->setChecked(p->iCalRead());
                if (p->iCalReadAll())
                    ReadAllBut->setChecked(true);
                else
                    ReadOnlybut->setChecked(true);
            }
        }
        commonEnd();
        if (theProject)
            holdProject();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("NewProjectDialog.Open"), 3, std::current_exception());
    }
}

void NewProjectDialog::commonEnd() {
    CatPop->Init(true);
    Name_f->setFocus();
    Name_f->selectAll();
}

void NewProjectDialog::Reset() {
    try {
        Name_f->setText(QStringLiteral("Untitled Project"));
        Name_f->selectAll();
        theProject.reset();
        m_madeHere = false;
        tfBudget->setText(QString());
        theColorPicker->MyColor = Colors::GetNextProjectColor();
        theColorPicker->update();
        ClientPop->setCurrentIndex(0);
        // The contact chosen for the project just saved is its billing
        // address, not the next project's.
        CopyAddress->ClearChoice();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Msg(QStringLiteral("NewProjectDialog.Reset"));
    }
}

void NewProjectDialog::OK_Action() {
    if (CreateOrModifyProject())
        close();
}

void NewProjectDialog::AddAnotherBut_Action() {
    if (!CreateOrModifyProject())
        return;
    raise();
    activateWindow();
    Reset();
    // The next name is typed at once: the keyboard leaves the button, whose
    // space key would otherwise save another "Untitled Project".
    Name_f->setFocus(Qt::OtherFocusReason);
    Name_f->selectAll();
}

void NewProjectDialog::_Close_Action() {
    close();
}

bool NewProjectDialog::Close_Action() {
    _Close_Action();
    return true;
}

void NewProjectDialog::EnableMenuItems() {
    App* app = App::instance();
    if (!app || !app->MenuBar)
        return;
    if (QAction* quit = app->MenuBar->Lookup(QStringLiteral("FileQuit")))
        quit->setEnabled(true);
    if (QAction* item = app->MenuBar->Lookup(QStringLiteral("Close")))
        item->setEnabled(true);
}

void NewProjectDialog::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        Cancel_Action();
        return;
    }
    BWWindow::keyPressEvent(event);
}

void NewProjectDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        EnableMenuItems();
    BWWindow::changeEvent(event);
}

// ---------------------------------------------------------------- help area

void NewProjectDialog::setHelp(const QString& text) {
    HelpText->setText(text);
    HelpTextInfoIcon->setVisible(true);
}

void NewProjectDialog::HelpAddressBook() {
    setHelp(QStringLiteral("Optional:") + kEOL + QStringLiteral("Choose a contact to automatically fill in the name."));
}

void NewProjectDialog::HelpAddtoName() {
    setHelp(QStringLiteral("Showing the job number in the project name is for your reference only. It does not "
                           "affect how Bellwick behaves."));
}

void NewProjectDialog::HelpBudget() {
    setHelp(QStringLiteral("Optional:") + kEOL +
            QStringLiteral("On the Projects tab, you can visually see how close this project is to budget."));
}

void NewProjectDialog::HelpClient() {
    setHelp(QStringLiteral("Optional:") + kEOL +
            QStringLiteral("Group projects by client for ease of access and reporting."));
}

void NewProjectDialog::HelpDefaultCat() {
    setHelp(QStringLiteral("This category and the category's hourly rate will be applied to any new session.  You "
                           "can always change it."));
}

void NewProjectDialog::HelpJobNumbers() {
    setHelp(QStringLiteral("Optional: ") + kEOL + QStringLiteral("Job numbers can be numbers or letters."));
}

void NewProjectDialog::HelpTeam() {
    setHelp(QStringLiteral("Optional.") + kEOL +
            QStringLiteral("Share with others to send this project to them and get instant feedback on hours being "
                           "worked."));
}

void NewProjectDialog::HelpiCalShowNothing() {
    HelpText->setText(QString());
    HelpTextInfoIcon->setVisible(false);
}

void NewProjectDialog::HelpICalGeneral() {
    setHelp(QStringLiteral("Calendar integration is an easy way to see your time in ") + kCalendarAppName +
            QStringLiteral(" or copy events from ") + kCalendarAppName +
            QStringLiteral(" to here. It works automatically in the background."));
}

void NewProjectDialog::HelpCopytoiCal() {
    setHelp(QStringLiteral("Every session you record will appear in your favorite calendar. ") + kEOL +
            QStringLiteral("This allows you to easily see gaps in your day in the calendar and where you have been "
                           "spending your time."));
}

void NewProjectDialog::HelpCopyfromiCal() {
    setHelp(QStringLiteral("Create events in ") + kCalendarAppName +
            QStringLiteral(" and they will be automatically copied to this project. ") + kEOL +
            QStringLiteral("A handy way to enter your missed time."));
}

void NewProjectDialog::HelpCopytoHereName() {
    setHelp(QStringLiteral("Bellwick will smartly copy only events that belong to this project.  ") + kEOL +
            QStringLiteral("You can create other projects that copy other events from this calendar."));
}

void NewProjectDialog::HelpCopytoHereAll() {
    setHelp(QStringLiteral("Bellwick will copy everything from this calendar.") + kEOL +
            QStringLiteral("Only this project will be able to copy from this calendar."));
}
