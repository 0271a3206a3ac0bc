#include "reports/invoice/InvoiceGenerator.h"

#include "reports/HeldSelection.h"
#include "reports/invoice/HelpInvoicing.h"
#include "reports/invoice/InvoiceNumber.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/diagnostics/Debug.h"
#include "core/text/EditedText.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsText.h"
#include "core/utils/UtilsNumbers.h"
#include "core/utils/UtilsTyped.h"
#include "model/category/Category.h"
#include "model/session/BilledPart.h"
#include "model/client/Client.h"
#include "model/client/Contact.h"
#include "model/employee/cEmployee.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/LineFigures.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "platform/RuntimeException.h"
#include "platform/contacts/AddressBookContact.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"
#include "settings/xml/xmlUtils.h"
#include "storage/datafile/FileDialogs.h"
#include "ui/controls/HeldFields.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/TypedText.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "windows/projects/AddressBookPopup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTimer>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <tuple>
#include <unordered_set>

namespace {

const QString kVendorURL = QStringLiteral("https://bellwick.example.org");

int timeCode(int choice) {
    return choice == 1 ? 5 : choice == 2 ? 7 : 6;
}

// The fields as plain widgets, in the order given.
std::shared_ptr<Preferences_o> prefs() {
    App* app = App::instance();
    return app ? app->Prefs : nullptr;
}

QString money(Currency c) {
    App* app = App::instance();
    if (app && app->TimeFormatter)
        return app->TimeFormatter->FormatMoney(c, true, true);
    return c.roundedToCents().toString();
}

QString formatTime(int64_t seconds, int code) {
    App* app = App::instance();
    if (app && app->TimeFormatter)
        return app->TimeFormatter->FormatTime(seconds, code);
    return QString::number(seconds);
}

template <class W>
W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

}  // namespace

InvoiceGenerator::InvoiceGenerator(QWidget* parent) : InvoiceWindow(parent), Now([] { return Date::now(); }) {
    setWindowTitle(QStringLiteral("Make an Invoice"));
    setFixedSize(833, 465);
    setAttribute(Qt::WA_DeleteOnClose);
    struct LabelRow {
        const char* name;
        const char* text;
        int x, y, w, h;
    };
    const LabelRow labels[] = {
        {"Label1", "Project", 20, 19, 82, 20},         {"Label16", "Fill from Contacts", 196, 48, 118, 20},
        {"Label8", "Tax Rate", 212, 323, 69, 20},      {"Label13", "%", 341, 323, 12, 20},
        {"Label15", "Second Tax Rate", 171, 353, 110, 20}, {"Label14", "%", 340, 355, 12, 20},
        {"Label9", "When", 377, 24, 100, 20},          {"Label10", "Total", 378, 69, 100, 20},
        {"Label5", "How Detailed", 377, 139, 100, 20}, {"Label2", "What To Show", 377, 171, 100, 20},
        {"TextTime", "Time Format", 350, 204, 127, 20}, {"Label4", "Completed Items", 350, 236, 124, 20},
        {"Label7", "Invoice Number", 358, 296, 118, 20}, {"Label11", "Design", 374, 332, 102, 20},
        {"Label6", "Extras", 374, 364, 100, 20},       {"Label17", "Due in", 276, -103, 110, 24},
        {"Label18", "Days", 438, -103, 39, 24},
    };
    for (const LabelRow& l : labels)
        place(new QLabel(QString::fromUtf8(l.text), this), l.name, l.x, l.y, l.w, l.h);
    auto* info = place(new QLabel(QStringLiteral("Invoice contents are based on the previous window.\n"
                                                 "To change what is included, simply change what's shown."),
                                  this),
                       "Label3", 377, 94, 438, 34);
    QFont small = info->font();
    small.setPointSize(10);
    info->setFont(small);

    ClientPop = place(new QComboBox(this), "ClientPop", 115, 18, 222, 20);
    ContactPerson = place(new QLineEdit(this), "ContactPerson", 116, 76, 222, 22);
    ContactPerson->setToolTip(QStringLiteral("Contact Person"));
    ClientName = place(new QLineEdit(this), "ClientName", 116, 110, 222, 22);
    Address = place(new QPlainTextEdit(this), "Address", 115, 144, 222, 62);
    City = place(new QLineEdit(this), "City", 115, 218, 222, 22);
    City->setToolTip(QStringLiteral("City"));
    State = place(new QLineEdit(this), "State", 116, 252, 222, 22);
    ZipCode = place(new QLineEdit(this), "ZipCode", 115, 286, 222, 22);
    // A contact's text is shown whole: a field's default limit would cut what
    // the invoice bills from it.
    for (QLineEdit* field : {ContactPerson, ClientName, City, State, ZipCode})
        field->setMaxLength(std::numeric_limits<int>::max());
    TaxRate = place(new QLineEdit(this), "TaxRate", 293, 322, 43, 22);
    TaxRate2 = place(new QLineEdit(this), "TaxRate2", 293, 354, 43, 22);
    FillFromAddressBook = place(new AddressBookPopup(this), "FillFromAddressBook", 319, 45, 18, 23);
    FillFromAddressBook->setToolTip(QStringLiteral("Fill from Contacts"));
    connect(FillFromAddressBook, &AddressBookPopup::ContactChosen, this,
            &InvoiceGenerator::FillFromAddressBook_ContactChosen);
    const QString dateTip = QStringLiteral("To change the date, simply change the previous report window");
    WhenFrom = place(new QLabel(QStringLiteral("..."), this), "WhenFrom", 491, 23, 282, 19);
    WhenFrom->setToolTip(dateTip);
    WhenTo = place(new QLabel(QStringLiteral("..."), this), "WhenTo", 491, 42, 282, 20);
    WhenTo->setToolTip(dateTip);
    Total = place(new QLabel(QStringLiteral("..."), this), "Total", 491, 69, 282, 20);
    Total->setToolTip(QStringLiteral("Total before tax"));
    pmDetails = place(new QComboBox(this), "pmDetails", 492, 138, 283, 20);
    pmDetails->addItems({QStringLiteral("Details with notes"), QStringLiteral("Summary"),
                         QStringLiteral("Summary & Details"), QStringLiteral("Total time and cost only")});
    ShowWhat = place(new QComboBox(this), "ShowWhat", 491, 171, 282, 20);
    ShowWhat->addItems({QStringLiteral("All visible items"), QStringLiteral("Only selected items")});
    pmFormat = place(new QComboBox(this), "pmFormat", 491, 203, 283, 20);
    pmFormat->addItems({QStringLiteral("Hour & Minute (e.g. 1h 30m)"), QStringLiteral("Colon (e.g. 1:30)"),
                        QStringLiteral("Decimal (e.g. 1.5)")});
    MarkBilled = place(new QCheckBox(QStringLiteral("Mark invoiced items as \"Done\""), this), "MarkBilled", 486,
                       237, 309, 20);
    DontIncludeComplete = place(new QCheckBox(QStringLiteral("Don't invoice items marked \"Done\""), this),
                                "DontIncludeComplete", 486, 263, 329, 20);
    Invoice = place(new QLineEdit(this), "Invoice", 491, 296, 82, 22);
    for (QCheckBox* box : {MarkBilled, DontIncludeComplete})
        box->setFont(small);
    // The note's caption is longer than the column is wide: it wraps onto a
    // second line in a label beside the box, and a click on it ticks the box
    // as a click on a check box's own caption does.
    const QString makeNotes = QStringLiteral("Make a note in the project that an invoice has been made");
    MakeNotes = place(new QCheckBox(this), "MakeNotes", 490, 365, 20, 20);
    MakeNotes->setAccessibleName(makeNotes);
    MakeNotesCaption = place(new QLabel(makeNotes, this), "MakeNotesCaption", 512, 363, 311, 36);
    MakeNotesCaption->setFont(small);
    MakeNotesCaption->setWordWrap(true);
    MakeNotesCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MakeNotesCaption->installEventFilter(this);
    pbClose = place(new QPushButton(QStringLiteral("Close"), this), "pbClose", 621, 425, 69, 20);
    GenerateBut = place(new QPushButton(QStringLiteral("Make Invoice"), this), "GenerateBut", 703, 425, 111, 20);
    GenerateBut->setDefault(true);
    lDue = place(new QLineEdit(QStringLiteral("7"), this), "lDue", 398, -102, 43, 23);
    BevelButton1 = place(new QPushButton(QStringLiteral("Edit Template"), this), "BevelButton1", 489, 331, 105, 22);
    bChooseTemplate =
        place(new QPushButton(QStringLiteral("Choose Template"), this), "bChooseTemplate", 601, 331, 105, 22);
    ShowTemplates = place(new QPushButton(QStringLiteral("Show Templates"), this), "ShowTemplates", 713, 331, 105, 22);
    for (QPushButton* b : {BevelButton1, bChooseTemplate, ShowTemplates}) {
        QFont f = b->font();
        f.setPointSize(10);
        b->setFont(f);
    }
    LayTemplateButtons();
    Label12 = place(new QLabel(QStringLiteral("<a href=\"#\">Invoicing Tips</a>"), this), "Label12", 59, 425, 101, 26);
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(bChooseTemplate, &QPushButton::clicked, this, [this] { bChooseTemplate_Action(); });
    connect(ShowTemplates, &QPushButton::clicked, this, [this] { ShowTemplates_Action(); });
    connect(Label12, &QLabel::linkActivated, this, [] { HelpInvoicing::Show(); });

    if (auto p = prefs()) {
        Invoice->setText(p->InvoiceNumber);
        MakeNotes->setChecked(p->InvoiceMakeNote.load());
        MarkBilled->setChecked(p->InvoiceMarkBilled.load());
        pmFormat->setCurrentIndex(int(std::clamp<int64_t>(p->InvoiceDefaultDurationFormat.load(), 0, 2)));
    }
    QList<QWidget*> focusWatched = AddressAndTaxFields();
    focusWatched << lDue;
    for (QWidget* f : focusWatched)
        f->installEventFilter(this);
    connect(pmFormat, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (auto p = prefs(); p && !(Held && Held->Showing()))
            p->InvoiceDefaultDurationFormat = i;
    });
    HoldFields(Invoice, false, pmFormat,
               {{QStringLiteral("MakeNotes"), MakeNotes, &Preferences_o::InvoiceMakeNote},
                {QStringLiteral("MarkBilled"), MarkBilled, &Preferences_o::InvoiceMarkBilled}});
    connect(ShowWhat, &QComboBox::currentIndexChanged, this, [this] { SetDatesandTotal(); });
    connect(DontIncludeComplete, &QCheckBox::clicked, this, [this] { DontIncludeComplete_Action(); });
    connect(pmDetails, &QComboBox::currentIndexChanged, this, [this] { pmDetails_Change(); });
    connect(pbClose, &QPushButton::clicked, this, &QWidget::close);
    connect(GenerateBut, &QPushButton::clicked, this, [this] {
        try {
            GenerateInvoice();
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("InvoiceGenerator.GenerateBut.Action"), 3, std::current_exception());
            message(QStringLiteral("There was a problem generating your invoice."));
        }
    });
}

void InvoiceGenerator::LayTemplateButtons() {
    // Each button as wide as its caption needs (never narrower than the
    // design's 105), the row ending at the column's right edge; it starts
    // at the fields' column when it fits there, else further left, but never
    // over the row's "Design" label.
    constexpr int kGap = 7, kRight = 818, kDesignWidth = 105;
    QPushButton* buttons[] = {BevelButton1, bChooseTemplate, ShowTemplates};
    int widths[3];
    int total = 2 * kGap;
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = buttons[i];
        const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
        widths[i] = std::max(kDesignWidth, b->fontMetrics().horizontalAdvance(b->text()) + 2 * margin + 4);
        total += widths[i];
    }
    QLabel* design = findChild<QLabel*>(QStringLiteral("Label11"));
    const int labelEnd = design ? design->x() + design->fontMetrics().horizontalAdvance(design->text()) + 8 : 0;
    int x = std::max(labelEnd, std::min(489, kRight - total));
    for (int i = 0; i < 3; ++i) {
        buttons[i]->setGeometry(x, buttons[i]->y(), widths[i], buttons[i]->height());
        x += widths[i] + kGap;
    }
}

InvoiceGenerator::~InvoiceGenerator() {
    leaveUIState();
}

void InvoiceGenerator::leaveUIState() {
    if (UIState && mListener)
        UIState->Unsubscribe(mListener.get());
    mListener.reset();
}

QColor InvoiceGenerator::HintColour() {
    return QColor::fromHsvF(0, 0, 0.5);
}

QString InvoiceGenerator::hintOf(const QWidget* field) const {
    if (field == ContactPerson)
        return QStringLiteral("Contact Person");
    if (field == ClientName)
        return QStringLiteral("Company");
    if (field == Address)
        return QStringLiteral("Address");
    if (field == City)
        return QStringLiteral("City");
    if (field == State)
        return QStringLiteral("State/Province/Region");
    if (field == ZipCode)
        return QStringLiteral("Zip/Postal Code");
    if (field == TaxRate || field == TaxRate2 || field == lDue)
        return QStringLiteral("0");
    return QString();
}

bool InvoiceGenerator::ShowsHint(const QWidget* field) const {
    const QString hint = hintOf(field);
    return !hint.isEmpty() && FieldText(field).compare(hint, Qt::CaseInsensitive) == 0;
}

void InvoiceGenerator::SetAllToBlack() {
    for (QWidget* f : AddressAndTaxFields())
        SetFieldColour(f, Qt::black);
}

void InvoiceGenerator::SetEditFieldColors() {
    try {
        SetAllToBlack();
        for (QWidget* f : AddressFields())
            if (ShowsHint(f))
                SetFieldColour(f, HintColour());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.SetEditFieldColors"), 3, std::current_exception());
    }
}

void InvoiceGenerator::SetDefaultText() {
    try {
        SetAllToBlack();
        for (QWidget* f : AddressFields())
            if (FieldText(f).isEmpty())
                SetFieldText(f, hintOf(f));
        const auto p = prefs();
        if (TaxRate->text().isEmpty()) {
            TaxRate->setText(TaxFieldText(p ? p->TaxRate1.load() : 0));
            SetFieldColour(TaxRate, Qt::black);
        }
        if (TaxRate2->text().isEmpty()) {
            TaxRate2->setText(TaxFieldText(p ? p->TaxRate2.load() : 0));
            SetFieldColour(TaxRate2, Qt::black);
        }
        SetEditFieldColors();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.SetDefaultText"), 3, std::current_exception());
    }
}

void InvoiceGenerator::SetFieldsFromProject() {
    try {
        if (!CurrentProject)
            throw NilObjectException(QStringLiteral("no current project"));
        const auto contact = CurrentProject->Contact;
        if (!contact)
            throw NilObjectException(QStringLiteral("the project has no contact"));
        auto copy = [](QWidget* f, const QString& value) {
            if (!value.isEmpty())
                SetFieldText(f, value);
        };
        copy(ContactPerson, contact->NameOfPerson);
        copy(ClientName, contact->NameOfCompany);
        copy(Address, contact->Address);
        copy(City, contact->City);
        copy(State, contact->State);
        if (contact->TaxRate != -1)
            TaxRate->setText(TaxFieldText(contact->TaxRate));
        if (contact->TaxRate2 != -1)
            TaxRate2->setText(TaxFieldText(contact->TaxRate2));
        copy(ZipCode, contact->Zip);
        SetEditFieldColors();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.SetFieldsFromProject"), 3, std::current_exception());
    }
}

void InvoiceGenerator::FillFromAddressBook_ContactChosen(const std::shared_ptr<cAddressBookContact>& contact) {
    SetAllToBlack();
    SetFieldsFromContact(contact);
    SetDefaultText();
}

void InvoiceGenerator::FollowCurrentProject() {
    if (!CurrentProject)
        return;
    CurrentProject = LiveRecord::Of(CurrentProject);
    // The popup names the project billed, under its name of now.
    if (CurrentProject && !MultiProjects && ClientPop->currentText() != CurrentProject->Name()) {
        ClientPop->clear();
        ClientPop->addItem(CurrentProject->Name());
    }
}

void InvoiceGenerator::FollowProjectBilled() {
    const bool oneProject = !MultiProjects && CurrentProject;
    FollowCurrentProject();
    // The one project being billed was deleted: its view then falls back to
    // every project, and following that would bill (and note) a project the
    // user never chose.
    if (oneProject && !CurrentProject)
        throw NilObjectException(QStringLiteral("the project of the invoice was deleted"));
}

void InvoiceGenerator::SaveText() {
    try {
        FollowCurrentProject();
        if (!CurrentProject)
            return;
        if (!CurrentProject->Contact)
            throw NilObjectException(QStringLiteral("the project has no contact"));
        if (WriteHeldFields())
            CurrentProject->BillingContactModified(false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.SaveText"), 3, std::current_exception());
    }
}

std::shared_ptr<Project> InvoiceGenerator::HeldProject() {
    FollowCurrentProject();
    return CurrentProject;
}

bool InvoiceGenerator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MakeNotesCaption && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && MakeNotes->isEnabled())
            MakeNotes->toggle();
        return true;
    }
    auto* field = qobject_cast<QWidget*>(watched);
    if (field && event->type() == QEvent::FocusIn) {
        if (ShowsHint(field)) {
            SetFieldText(field, QString());
            SetFieldColour(field, Qt::black);
        }
    } else if (field && event->type() == QEvent::FocusOut) {
        if (field == ContactPerson || field == ClientName || field == Address || field == City || field == State ||
            field == ZipCode)
            SetDefaultText();
    }
    return InvoiceWindow::eventFilter(watched, event);
}

QString InvoiceGenerator::GetText(QLineEdit* field) const {
    if (!field || field->palette().color(QPalette::Text) == HintColour())
        return QString();
    return field->text();
}

QString InvoiceGenerator::GetText(QPlainTextEdit* field) const {
    if (!field || field->palette().color(QPalette::Text) == HintColour())
        return QString();
    return TypedText(*field);
}

void InvoiceGenerator::Constructor(SessionBox_o* list, const std::shared_ptr<Project>& project) {
    SetDefaultText();
    MySessionBox = list;
    // The window goes with the main window's list: its fields are saved and
    // it leaves the view state while both still exist.
    if (list)
        connect(list, &QObject::destroyed, this, &QWidget::close);
    // With "Only selected items", a reload of the main window's list for a
    // record that came in meanwhile would otherwise leave nothing to bill.
    KeepSelectionOverReloads(this, list, [this] { return ShowWhat->currentIndex() == 1; });
    FollowTotals();
    ShowWhat->setCurrentIndex(list && list->SelectedRowCount() > 1 ? 1 : 0);
    UIState = list ? list->TheUIState.data() : nullptr;
    if (!UIState) {
        // No view to follow: the window works on the given project alone.
        MultiProjects = !project;
        SetCurrentProjectWithoutUpdatingSessionBox(project);
        if (!project)
            ClientPop->addItem(QStringLiteral("Multiple Projects..."));
        SetDatesandTotal();
        return;
    }
    Freeze = true;
    UpdateFromUIState();
    Freeze = false;
    mListener = std::make_shared<FunctionListener>([this](const QVariant& v) { return ReceiveBC(v); });
    UIState->Subscribe(mListener);
}

std::shared_ptr<Project> InvoiceGenerator::listsOneProject(const std::vector<std::shared_ptr<Project>>& chosen) {
    std::shared_ptr<Project> only;
    if (MySessionBox) {
        for (const auto& s : MySessionBox->GetActiveSessions()) {
            const auto p = s ? s->myProject() : nullptr;
            if (!p)
                continue;
            if (only && p != only)
                return nullptr;
            only = p;
        }
    }
    if (only)
        return only;
    // An empty list invoices the project the view was narrowed to, if one.
    return chosen.size() == 1 ? chosen.front() : nullptr;
}

void InvoiceGenerator::UpdateFromUIState() {
    try {
        ModeState* state = UIState ? UIState->GetCurrentState() : nullptr;
        ViewData* view = state ? state->ViewData() : nullptr;
        if (!view)
            return;
        // The popup says what the list shows, a drilled-down view too (a
        // client's back view lists its projects' subtotals): the invoice's
        // item lines are those rows.
        const bool details = view->ShowDetails();
        const bool subtotals = view->ShowSubtotals;
        if (details && !subtotals)
            pmDetails->setCurrentIndex(0);
        else if (subtotals && !details)
            pmDetails->setCurrentIndex(1);
        else if (subtotals && details)
            pmDetails->setCurrentIndex(2);
        FollowListedProjects();
        DontIncludeComplete->setChecked(!view->ShowComplete());
        SetDatesandTotal();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.UpdateFromUIState"), 3, std::current_exception());
    }
}

void InvoiceGenerator::FollowListedProjects() {
    ModeState* state = UIState ? UIState->GetCurrentState() : nullptr;
    ViewData* view = state ? state->ViewData() : nullptr;
    if (!view)
        return;
    // The project the invoice is for is the one whose sessions the list
    // holds: a view of all projects can hold one project's sessions.
    const std::shared_ptr<Project> only = listsOneProject(view->GetProjects());
    const QString shown = only ? only->Name() : QStringLiteral("Multiple Projects...");
    MultiProjects = !only;
    if (only)
        SetCurrentProjectWithoutUpdatingSessionBox(only);
    if (ClientPop->count() != 1 || ClientPop->itemText(0) != shown) {
        ClientPop->clear();
        ClientPop->addItem(shown);
    }
}

bool InvoiceGenerator::ReceiveBC(const QVariant& value) {
    if (value.canConvert<::UIState*>() && value.value<::UIState*>())
        UpdateFromUIState();
    else
        Debug::Warning(QStringLiteral("InvoiceGenerator.ReceiveBC wrong data!"), 3);
    return false;
}

void InvoiceGenerator::SetCurrentProject(const std::shared_ptr<Project>& project) {
    try {
        if (project == CurrentProject)
            return;
        SetCurrentProjectWithoutUpdatingSessionBox(project);
        if (!MySessionBox || Freeze || !UIState)
            return;
        if (ModeState* state = UIState->GetCurrentState(); state && state->ViewData())
            state->ViewData()->SetProjects({project}, false, false);
        UIState->Update(true);
        // The view's echo reached this window before the list reloaded, while
        // the list still held the sessions of the project left, and took the
        // window back to that one; the list now holds the chosen project's.
        FollowListedProjects();
        SetDatesandTotal();
        if (ShowWhat->currentIndex() == 1 && MySessionBox && MySessionBox->SelectedRowCount() == 0)
            ShowWhat->setCurrentIndex(0);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.SetCurrentProject"), 3, std::current_exception());
    }
}

void InvoiceGenerator::SetCurrentProjectWithoutUpdatingSessionBox(const std::shared_ptr<Project>& project) {
    if (!project || project == CurrentProject)
        return;
    // The project being left keeps what was typed for it.
    SaveText();
    CurrentProject = project;
    ClientPop->clear();
    ClientPop->addItem(project->Name());
    ClearAddressFields();
    SetAllToBlack();
    SetDefaultText();
    SetFieldsFromProject();
    // What the window shows of the project now is what it holds.
    if (Held)
        Held->Note();
    setFocus();
}

// After a reload this window asked for: the selection is what is left of
// the one the user made; when nothing of it is left, the invoice bills what
// the list shows rather than nothing.
void InvoiceGenerator::ReloadKeepingSelection() {
    const bool selectedOnly = ShowWhat->currentIndex() == 1;
    const HeldSelection held(selectedOnly ? MySessionBox.data() : nullptr);
    UIState->Update(true);
    if (!selectedOnly || !MySessionBox)
        return;
    held.restore(MySessionBox);
    if (MySessionBox->SelectedRowCount() == 0)
        ShowWhat->setCurrentIndex(0);
}

void InvoiceGenerator::pmDetails_Change() {
    ModeState* state = UIState ? UIState->GetCurrentState() : nullptr;
    ViewData* view = state ? state->ViewData() : nullptr;
    if (!view)
        return;
    const bool details = view->ShowDetails();
    const bool subtotals = view->ShowSubtotals;
    switch (pmDetails->currentIndex()) {
    case 0: view->SetShowDetails(true), view->ShowSubtotals = false; break;
    case 1: view->SetShowDetails(false), view->ShowSubtotals = true; break;
    case 2: view->SetShowDetails(true), view->ShowSubtotals = true; break;
    default: break;
    }
    if (!Freeze && (details != view->ShowDetails() || subtotals != view->ShowSubtotals))
        ReloadKeepingSelection();
}

void InvoiceGenerator::DontIncludeComplete_Action() {
    ModeState* state = UIState ? UIState->GetCurrentState() : nullptr;
    ViewData* view = state ? state->ViewData() : nullptr;
    if (view && view->ShowComplete() != !DontIncludeComplete->isChecked()) {
        view->SetShowComplete(!DontIncludeComplete->isChecked());
        ReloadKeepingSelection();
    }
    SetDatesandTotal();
}

namespace {
bool rowSelected(SessionBox_o* list, int row) {
    return list->selectionModel() && list->selectionModel()->isRowSelected(row, QModelIndex());
}
}  // namespace

Currency InvoiceGenerator::GetTotalMoney(bool timeMoney, bool expenses, bool leaveOutTaxIncluded) {
    if (!MySessionBox)
        return Currency();
    if (ShowWhat->currentIndex() == 1)
        return SelectionMoney(MySessionBox, timeMoney, expenses, leaveOutTaxIncluded);
    // The list's own total covers the sessions behind its subtotal rows too,
    // so a summary invoice bills what its lines show.
    return MySessionBox->GetTotalMoney(!DontIncludeComplete->isChecked(), timeMoney, expenses, leaveOutTaxIncluded);
}

int64_t InvoiceGenerator::GetTotalTime() {
    try {
        if (!MySessionBox)
            return 0;
        if (ShowWhat->currentIndex() == 1)
            return SelectionTime(MySessionBox);
        return MySessionBox->GetTotalTime(true, false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.GetTotalTime"), 3, std::current_exception());
        return 0;
    }
}

void InvoiceGenerator::SetDatesandTotal() {
    if (MySessionBox) {
        // The period is the list's date range; only a list without a limit
        // takes its earliest and latest session.
        const auto [low, high] = MySessionBox->GetDateRange(!DontIncludeComplete->isChecked());
        const Date now = Now ? Now() : Date::now();
        LowDate = low.value_or(now);
        HighDate = high.value_or(now);
        WhenFrom->setText(Utils::LongDateWorking(LowDate) + QStringLiteral(" to"));
        WhenTo->setText(Utils::LongDateWorking(HighDate));
    }
    Total->setText(money(GetTotalMoney(true, true, false)));
}

QList<std::shared_ptr<Project>> InvoiceGenerator::GatheredProjects() {
    QList<std::shared_ptr<Project>> out;
    if (!MultiProjects) {
        if (CurrentProject)
            out << CurrentProject;
        return out;
    }
    if (!MySessionBox)
        return out;
    for (int row = 0; row < MySessionBox->RowCount(); ++row) {
        if (ShowWhat->currentIndex() == 1 && !rowSelected(MySessionBox, row))
            continue;
        // A subtotal row bills every session behind it: a group of a
        // category, a month or a client can hold the work of several
        // projects, and the invoice names each of them.
        std::vector<std::shared_ptr<Session>> sessions;
        if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(MySessionBox->RowTag(row)))
            sessions = subtotal->GetSessions();
        else
            sessions = {MySessionBox->GetSession(row)};
        for (const auto& s : sessions)
            if (s && s->myProject() && !out.contains(s->myProject()))
                out << s->myProject();
    }
    return out;
}

QString InvoiceGenerator::DefaultFileName(const QList<std::shared_ptr<Project>>& projects) const {
    QString namePart;
    for (const auto& p : projects)
        namePart += (namePart.isEmpty() ? QString() : QStringLiteral(", ")) + p->Name();
    if (MultiProjects && !projects.isEmpty() && projects.first()->Client()) {
        const auto client = projects.first()->Client();
        bool shared = true;
        for (const auto& p : projects)
            if (p->Client() && p->Client() != client)
                shared = false;
        if (shared)
            namePart = client->Name();
    }
    QString prefix;
    const QString company = ClientName->text();
    if (!company.isEmpty() && !ShowsHint(ClientName))
        prefix = Utils::LeftCharacters(company, 25) + QLatin1Char(' ');
    QString name = prefix + namePart + QStringLiteral(" Invoice #") + Invoice->text();
    // ":" and "/" cannot stand in a file name here.
    name.replace(QLatin1Char(':'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
    // A name beginning with a dot would make a hidden file: the invoice just
    // saved would not show in the folder.
    qsizetype lead = 0;
    while (lead < name.size() && (name[lead] == QLatin1Char('.') || name[lead].isSpace()))
        ++lead;
    name.remove(0, lead);
    return CutFileName(name, 200, Extension);
}

std::vector<InvoiceTemplate::Row> InvoiceGenerator::Rows(int code) {
    std::vector<InvoiceTemplate::Row> rows;
    if (!MySessionBox)
        return rows;
    for (int row = 0; row < MySessionBox->RowCount(); ++row) {
        InvoiceTemplate::Row r;
        r.selected = rowSelected(MySessionBox, row);
        const auto s = MySessionBox->GetSession(row);
        if (MySessionBox->IsRowASubtotal(row)) {
            // The list's own label of the row, and its total time in the
            // invoice's time format and its amount as the session lines
            // below have them. Added up from those sessions, not read from
            // the row's cells: those keep the row's last refresh, and a
            // rounding changed in the preferences window reaches the lists
            // only when that window closes.
            r.kind = InvoiceTemplate::RowKind::Subtotal;
            r.date = SubtotalDate(MySessionBox, row);
            r.hours = MySessionBox->GetSubTotal(row, QStringLiteral("HOURS"), QStringLiteral(","), code);
            r.amount = MySessionBox->GetSubTotal(row, QStringLiteral("AMOUNT"), QString(), -1);
            if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(MySessionBox->RowTag(row));
                subtotal && !subtotal->IsEmpty()) {
                // One walk for both: with every flag set the row's money
                // reads each of its sessions, as its total time does.
                int64_t seconds = 0;
                const Currency amount = subtotal->GetTotalMoney(true, true, false, true, [&](Session& session) {
                    seconds += LineFigures::Seconds(session);
                    return LineFigures::Money(session);
                });
                if (code != -1)
                    r.hours = formatTime(seconds, code).trimmed();
                r.amount = RowData::MoneyText(amount);
            }
        } else if (!s) {
            r.kind = InvoiceTemplate::RowKind::Blank;
        } else {
            r.kind = s->IsExpense() ? InvoiceTemplate::RowKind::Expense : InvoiceTemplate::RowKind::Session;
            r.date = Utils::ShortDateWorking(s->TheDate());
            if (!s->IsExpense()) {
                r.startTime = Utils::ShortTimeWorking(s->TheDate());
                r.endTime = Utils::ShortTimeWorking(s->EndTime());
                r.hours = formatTime(LineFigures::Seconds(*s), code);
            }
            if (const auto who = s->Employee()) {
                r.who = who->GetName();
                r.initials = who->Initials();
            }
            r.amount = money(LineFigures::Money(*s));
            if (const auto cat = s->TheCategory())
                r.category = cat->Name();
            r.notes = s->Comment();
            if (s->Rate() != Currency())
                r.rate = money(s->Rate());
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

void InvoiceGenerator::message(const QString& text) {
    UserDialogs::instance().Message(text);
}

namespace {
// A stored template is usable when it is a file or an RTFD package.
bool isPlainFolder(const FolderItem& item) {
    return item.isFolder() && Utils::GetExtension(item).compare(QStringLiteral(".rtfd"), Qt::CaseInsensitive) != 0;
}
}  // namespace

FolderItem InvoiceGenerator::GetTemplateFile() {
    try {
        auto p = prefs();
        const FolderItem stored = p ? p->FilePathInvoiceTemplate : FolderItem();
        if (!stored.isNil() && stored.exists() && !isPlainFolder(stored))
            return stored;
        return GetTemplateFileFromUser();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.GetTemplateFile"), 3, std::current_exception());
        message(QStringLiteral("Unable to open your template file."));
        return {};
    }
}

FolderItem InvoiceGenerator::GetTemplateFileFromUser() {
    try {
        if (UserDialogs::instance().Box(
                QStringLiteral("Choose a template for your invoices. It's easy to change or customize it later"),
                UserDialogs::Icon::Note, UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok)
            return {};
        auto p = prefs();
        const FolderItem stored = p ? p->FilePathInvoiceTemplate : FolderItem();
        UserDialogs::OpenFile request;
        if (stored.isNil())
            request.start = Utils::GetOrCreateFolder(Utils::GetApplicationSupportFolder(),
                                                     QStringLiteral("Invoice Templates"));
        else if (isPlainFolder(stored))
            request.start = stored;
        else
            request.start = stored.parent();
        request.title = QStringLiteral("Please choose a template for your invoices");
        request.filters = {{QStringLiteral("Invoice templates"),
                            {QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("rtfd")}}};
        const FolderItem chosen = UserDialogs::instance().ChooseOpen(request);
        return !chosen.isNil() && chosen.exists() ? chosen : FolderItem();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.GetTemplateFileFromUser"), 3, std::current_exception());
        return {};
    }
}

void InvoiceGenerator::bChooseTemplate_Action() {
    const FolderItem chosen = GetTemplateFileFromUser();
    if (!chosen.isNil())
        if (auto p = prefs())
            p->FilePathInvoiceTemplate = chosen;
}

void InvoiceGenerator::BevelButton1_Action() {
    try {
        const QString text =
            QStringLiteral("Customizing Invoices for Your Business:\n\nYou can easily customize the look and the "
                           "information in your invoices.  Bellwick makes invoices based on an easy template.  Any "
                           "changes to the text, layout and formatting will be shown in the invoices Bellwick makes.  "
                           "This includes inserting graphics like your company logo.\n\nYou will see placeholders "
                           "such as [total] which will be replaced with the invoice information.  You can remove "
                           "these if you do not want something on your invoice.  If you change your invoice and are "
                           "unhappy with the results, you can get a fresh copy of the invoice template by dowloading "
                           "Bellwick again without charge at ") +
            kVendorURL + QStringLiteral(".\n\nOpen the invoice template now?");
        if (UserDialogs::instance().Box(text, UserDialogs::Icon::Note, UserDialogs::Buttons::OkCancel) !=
            UserDialogs::Answer::Ok)
            return;
        const FolderItem tmpl = GetTemplateFile();
        if (auto p = prefs())
            p->FilePathInvoiceTemplate = tmpl;
        if (!tmpl.isNil())
            DesktopShell::instance().openUrlOrTell(QUrl::fromLocalFile(tmpl.nativePath()));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        message(QStringLiteral("Unable to open your template file for editing."));
    }
}

void InvoiceGenerator::ShowTemplates_Action() {
    try {
        auto p = prefs();
        Utils::ShowinFinder(p ? p->FilePathInvoiceTemplate : FolderItem());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        UserDialogs::instance().Beep();
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.ShowTemplates.Action"), 3, std::current_exception());
    }
}

bool InvoiceGenerator::GenerateInvoice() {
    const Generating generating(*this);
    try {
        // The invoice bills the records as they are now: a field nobody
        // typed in shows what changed elsewhere, and stays so for the run
        // (its dialogs turn the event loop).
        if (Held)
            Held->Follow();
        std::optional<HeldFields::Pause> pause;
        if (Held)
            pause.emplace(*Held);
        return run();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGenerator.GenerateInvoice"), 3, std::current_exception());
        message(QStringLiteral("Could not generate invoice because of an error. Try restoring your template file "
                               "from backup or ") +
                kVendorURL + QStringLiteral("/download"));
        return false;
    }
}

namespace {
InvoiceWindow::Renamer& renamer() {
    static InvoiceWindow::Renamer r;
    return r;
}

bool renamePath(const QString& from, const QString& to) {
    if (renamer())
        return renamer()(from, to);
    return QDir().rename(from, to);
}

// Every file of the package, by its path inside it, with its size.
QMap<QString, qint64> packageFiles(const QString& root) {
    QMap<QString, qint64> out;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        out.insert(QDir(root).relativeFilePath(info.filePath()), info.size());
    }
    return out;
}
}  // namespace

InvoiceWindow::~InvoiceWindow() {
    App* app = App::instance();
    if (app && app->SessionBroadcaster && mSessionsListener)
        app->SessionBroadcaster->DeRegister(mSessionsListener.get());
}

void InvoiceWindow::FollowTotals() {
    App* app = App::instance();
    if (!app || mSessionsListener)
        return;
    QPointer<InvoiceWindow> self(this);
    const auto heard = [self](const QVariant&) {
        if (self)
            self->refreshTotalSoon();
        return false;
    };
    mSessionsListener = std::make_shared<FunctionListener>(heard, [heard](const QVariant& v) { heard(v); });
    if (app->SessionBroadcaster)
        app->SessionBroadcaster->Register(mSessionsListener);
    app->OnFullRefresh(this, [self] {
        if (self)
            self->refreshTotalSoon();
    });
}

void InvoiceWindow::refreshTotalSoon() {
    // A burst of changes is read once, after the list has heard all of them.
    if (mRefreshOwed)
        return;
    mRefreshOwed = true;
    QTimer::singleShot(0, this, [this] {
        mRefreshOwed = false;
        try {
            RefreshTotal();
        } catch (...) {
            rethrowIfEnding(std::current_exception());
            Debug::WarningFor(QStringLiteral("InvoiceWindow.RefreshTotal"), 3, std::current_exception());
        }
    });
}

void InvoiceWindow::changeEvent(QEvent* event) {
    BWWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && mSessionsListener)
        refreshTotalSoon();
}

bool InvoiceWindow::TaxRatesReadable() const {
    for (const QLineEdit* field : {TaxRate, TaxRate2}) {
        QString text = field->text();
        if (const qsizetype p = text.indexOf(QLatin1Char('%')); p >= 0)
            text.remove(p, 1);
        if (!InvoiceTemplate::ParseRate(text, QLocale())) {
            UserDialogs::instance().Message(InvoiceTemplate::RefusedRateMessage(text, QLocale()));
            return false;
        }
    }
    return true;
}

QList<QWidget*> InvoiceWindow::AddressFields() const {
    return {ClientName, ContactPerson, City, State, Address, ZipCode};
}

QList<QWidget*> InvoiceWindow::AddressAndTaxFields() const {
    return AddressFields() << TaxRate << TaxRate2;
}

QString InvoiceWindow::FieldText(const QWidget* field) {
    if (auto* line = qobject_cast<const QLineEdit*>(field))
        return line->text();
    // As typed: no-break spaces and line separators stay themselves, so an
    // address written back keeps those the user typed.
    if (auto* area = qobject_cast<const QPlainTextEdit*>(field))
        return TypedText(*area);
    return QString();
}

void InvoiceWindow::SetFieldText(QWidget* field, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(field))
        line->setText(text);
    else if (auto* area = qobject_cast<QPlainTextEdit*>(field))
        area->setPlainText(text);
}

void InvoiceWindow::SetFieldColour(QWidget* field, const QColor& colour) {
    QPalette pal = field->palette();
    pal.setColor(QPalette::Text, colour);
    field->setPalette(pal);
}

void InvoiceWindow::ClearAddressFields() {
    for (QWidget* f : AddressAndTaxFields())
        SetFieldText(f, QString());
}

QString InvoiceWindow::TaxFieldText(double rate) {
    return InvoiceTemplate::RateText(Currency::fromDouble(rate), QLocale());
}

std::optional<double> InvoiceWindow::TaxFieldValue(const QString& text) {
    QString t = text;
    if (const qsizetype p = t.indexOf(QLatin1Char('%')); p >= 0)
        t.remove(p, 1);
    const std::optional<Currency> rate = InvoiceTemplate::ParseRate(t, QLocale());
    if (!rate)
        return std::nullopt;
    return rate->toDouble();
}

void InvoiceWindow::HoldFields(QLineEdit* number, bool numberWritten, QComboBox* durationFormat,
                               const QList<HeldBox>& boxes) {
    Held = new HeldFields(this);
    const auto contact = [this]() -> std::shared_ptr<Contact> {
        const auto project = HeldProject();
        return project ? project->Contact : nullptr;
    };
    using TextOf = QString Contact::*;
    const std::pair<QWidget*, TextOf> texts[] = {{ContactPerson, &Contact::NameOfPerson},
                                                 {ClientName, &Contact::NameOfCompany},
                                                 {Address, &Contact::Address},
                                                 {City, &Contact::City},
                                                 {State, &Contact::State},
                                                 {ZipCode, &Contact::Zip}};
    for (const auto& pair : texts) {
        QWidget* field = pair.first;
        const TextOf text = pair.second;
        HeldFields::Field f;
        f.name = field->objectName();
        f.stored = [contact, text]() -> QVariant {
            const auto c = contact();
            return c ? QVariant((*c).*text) : QVariant();
        };
        // A field showing its hint shows nothing of the contact.
        f.shown = [this, field]() -> QVariant { return AddressText(field); };
        f.show = [this, field](const QVariant& v) {
            const QString value = v.toString();
            SetFieldText(field, value.isEmpty() ? HintTextOf(field) : value);
            SetEditFieldColors();
        };
        // A field left showing its hint keeps the stored text, unless a card
        // of the address book emptied it: the card is the whole address.
        f.write = [this, field, contact, text](const HeldFields::Edit& e) {
            const auto c = contact();
            if (!c)
                return;
            if (ShowsHintText(field)) {
                if (mEmptiedByCard.contains(field) && !((*c).*text).isEmpty()) {
                    (*c).*text = QString();
                    mContactWritten = true;
                }
                return;
            }
            const QString merged = e.mergedText();
            if ((*c).*text != merged) {
                (*c).*text = merged;
                mContactWritten = true;
            }
        };
        Held->Add(std::move(f));
    }
    using RateOf = double Contact::*;
    using DefaultOf = std::atomic<double> Preferences_o::*;
    const std::tuple<QLineEdit*, RateOf, DefaultOf> rates[] = {{TaxRate, &Contact::TaxRate, &Preferences_o::TaxRate1},
                                                               {TaxRate2, &Contact::TaxRate2, &Preferences_o::TaxRate2}};
    for (const auto& row : rates) {
        QLineEdit* field = std::get<0>(row);
        const RateOf rate = std::get<1>(row);
        const DefaultOf fallback = std::get<2>(row);
        HeldFields::Field f;
        f.name = field->objectName();
        // The project's own rate, or the last one used while it has none.
        f.stored = [contact, rate, fallback]() -> QVariant {
            const auto c = contact();
            if (c && (*c).*rate != -1)
                return (*c).*rate;
            App* app = App::instance();
            return app && app->Prefs ? QVariant(((*app->Prefs).*fallback).load()) : QVariant();
        };
        f.shown = [field]() -> QVariant { return field->text(); };
        f.show = [field](const QVariant& v) { field->setText(TaxFieldText(v.toDouble())); };
        // A text that is no rate stores nothing: the project and the default
        // keep the rate they had.
        f.write = [this, contact, rate, fallback](const HeldFields::Edit& e) {
            const std::optional<double> value = TaxFieldValue(e.edited.toString());
            if (!value) {
                Debug::Warning(QStringLiteral("InvoiceWindow: a tax rate field holds no rate; not saved"), 2);
                return;
            }
            if (const auto c = contact(); c && (*c).*rate != *value) {
                (*c).*rate = *value;
                mContactWritten = true;
            }
            if (App* app = App::instance(); app && app->Prefs)
                (*app->Prefs).*fallback = *value;
        };
        Held->Add(std::move(f));
    }
    const auto prefs = []() -> Preferences_o* {
        App* app = App::instance();
        return app ? app->Prefs.get() : nullptr;
    };
    Held->Add(HeldFields::Line(
        number->objectName(), number,
        [prefs] {
            const Preferences_o* p = prefs();
            return p ? p->InvoiceNumber : QString();
        },
        numberWritten ? std::function<void(const QString&)>([prefs](const QString& text) {
            if (Preferences_o* p = prefs())
                p->InvoiceNumber = text;
        })
                      : nullptr));
    // Stored as it is chosen; followed while nobody chose.
    Held->Add(HeldFields::Choice(
        durationFormat->objectName(), durationFormat,
        [prefs] {
            const Preferences_o* p = prefs();
            return p ? int(std::clamp<int64_t>(p->InvoiceDefaultDurationFormat.load(), 0, 2)) : 0;
        },
        [prefs](int index) {
            if (Preferences_o* p = prefs())
                p->InvoiceDefaultDurationFormat = index;
        }));
    for (const HeldBox& b : boxes)
        Held->Add(HeldFields::Tick(
            b.name, b.box,
            [prefs, preference = b.preference] {
                const Preferences_o* p = prefs();
                return p && ((*p).*preference).load();
            },
            [prefs, preference = b.preference](bool on) {
                if (Preferences_o* p = prefs())
                    (*p).*preference = on;
            }));
    Held->Note();
    Held->FollowWhileOpen(this);
}

bool InvoiceWindow::WriteHeldFields() {
    mContactWritten = false;
    if (Held)
        Held->Write();
    // The card's empty fields have reached the contact; what follows is typed.
    mEmptiedByCard.clear();
    return mContactWritten;
}

void InvoiceWindow::SetFieldsFromContact(const std::shared_ptr<cAddressBookContact>& contact) {
    try {
        if (!contact)
            return;
        ContactPerson->setText(contact->GetFullName());
        ClientName->setText(contact->GetCompany());
        Address->setPlainText(contact->GetStreet());
        City->setText(contact->GetCity());
        State->setText(contact->GetState());
        ZipCode->setText(contact->GetPostal());
        for (QWidget* field : AddressFields()) {
            if (FieldText(field).isEmpty())
                mEmptiedByCard.insert(field);
            else
                mEmptiedByCard.remove(field);
        }
        SetEditFieldColors();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(metaObject()->className()) + QStringLiteral(".SetFieldsFromContact"), 3,
                          std::current_exception());
    }
}

void InvoiceWindow::SetRenamerForTests(Renamer r) {
    renamer() = std::move(r);
}

QString InvoiceWindow::CutFileName(const QString& name, qsizetype characters, const QString& extension) {
    // No more bytes than the file system takes for a name (255) less what the
    // safe writer's temporary beside the invoice adds to it (".", ".tmp-" and
    // up to seven characters), the extension the dialog adds included:
    // letters of other scripts take two to four bytes each. Cut by whole
    // characters, so the name holds no half of an emoji.
    constexpr qsizetype kNameBytes = 255 - 13;
    const qsizetype extensionBytes = extension.toUtf8().size();
    const auto fits = [&](const QString& n) { return n.toUtf8().size() + extensionBytes <= kNameBytes; };
    const QString cut = Utils::LeftCharacters(name, characters);
    if (cut.size() == name.size() && fits(name))
        return name;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, cut);
    qsizetype keep = 0;
    for (qsizetype at = clusters.toNextBoundary(); at >= 0; at = clusters.toNextBoundary()) {
        if (!fits(cut.left(at) + QStringLiteral("...")))
            break;
        keep = at;
    }
    return cut.left(keep) + QStringLiteral("...");
}

QString InvoiceWindow::SubtotalDate(SessionBox_o* list, int row) {
    // A day's row is dated as every other date of the invoice: the list may
    // name it "Today" or "Yesterday", which an invoice read later misstates.
    const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row));
    if (subtotal && subtotal->GetSubtotalKind() == 4)
        if (const auto s = subtotal->GetTopmostSession())
            return Utils::ShortDateWorking(s->TheDate());
    return list->GetSubTotal(row, QStringLiteral("DATE"), QString(), -1);
}

std::vector<std::shared_ptr<Session>> InvoiceWindow::SessionsOfSelectedRows(SessionBox_o* list) {
    std::vector<std::shared_ptr<Session>> out;
    if (!list)
        return out;
    std::unordered_set<const Session*> seen;
    const auto take = [&](const std::shared_ptr<Session>& s) {
        if (s && seen.insert(s.get()).second)
            out.push_back(s);
    };
    for (const int row : list->SelectedRows()) {
        const auto tag = list->RowTag(row);
        if (std::dynamic_pointer_cast<RowDataEmpty>(tag))
            continue;
        if (const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(tag)) {
            for (const auto& s : subtotal->GetSessions())
                take(s);
        } else {
            take(list->GetSession(row));
        }
    }
    return out;
}

Currency InvoiceWindow::SelectionMoney(SessionBox_o* list, bool timeMoney, bool expenses, bool leaveOutTaxIncluded) {
    Currency sum;
    for (const auto& s : SessionsOfSelectedRows(list)) {
        if (!(s->IsExpense() ? expenses : timeMoney) || (leaveOutTaxIncluded && s->ExpenseIncludesTax()))
            continue;
        sum += LineFigures::Money(*s);
    }
    return sum;
}

int64_t InvoiceWindow::SelectionTime(SessionBox_o* list) {
    int64_t sum = 0;
    for (const auto& s : SessionsOfSelectedRows(list))
        sum += LineFigures::Seconds(*s);
    return sum;
}

InvoiceWindow::Generating::Generating(InvoiceWindow& window) : mWindow(window), mOuter(!window.mGenerating) {
    mWindow.mGenerating = true;
}

InvoiceWindow::Generating::~Generating() {
    if (!mOuter)
        return;
    mWindow.mGenerating = false;
    if (mWindow.mDeleteAfterRun) {
        mWindow.mDeleteAfterRun = false;
        mWindow.deleteLater();
    }
}

bool InvoiceWindow::event(QEvent* event) {
    if (event->type() == QEvent::DeferredDelete && mGenerating) {
        mDeleteAfterRun = true;
        return true;
    }
    return BWWindow::event(event);
}

namespace {
// Whether the place chosen for an invoice is its template, or lies inside
// the template's package: writing there would destroy the template.
bool overTemplate(const FolderItem& tmpl, const FolderItem& chosen) {
    const auto real = [](const QString& path) {
        const QFileInfo info(path);
        if (info.exists())
            return info.canonicalFilePath();
        const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
        return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                                : folder + QLatin1Char('/') + info.fileName();
    };
    const QString t = real(tmpl.nativePath());
    const QString c = real(chosen.nativePath());
    return !t.isEmpty() && (c == t || c.startsWith(t + QLatin1Char('/')));
}
}  // namespace

bool InvoiceWindow::WriteInvoice(const FolderItem& tmpl, const FolderItem& chosen, bool rtfd, bool rich,
                                 InvoiceTemplate::TemplateEncoding encoding, const QString& text) {
    if (overTemplate(tmpl, chosen)) {
        UserDialogs::instance().Message(
            QStringLiteral("The invoice can't be saved over its own template.\n\nPlease choose another name or "
                           "place for the invoice."));
        return false;
    }
    if (rtfd)
        return WriteRtfdPackage(tmpl, chosen, encoding, text);
    // White space at the end goes, as the safe writer's files have it. A plain
    // invoice keeps what its first line starts with: spaces and tabs there are
    // the template's layout (a heading centred by hand), not padding.
    QString out = text.trimmed();
    if (!rich && !out.isEmpty()) {
        qsizetype end = text.size();
        while (end > 0 && text[end - 1].isSpace())
            --end;
        out = text.left(end);
    }
    const QByteArray data = InvoiceTemplate::EncodeInvoice(out, rich, encoding);
    if (out.isEmpty() || !SafeFileWriter::Write(chosen.nativePath(), data)) {
        UserDialogs::instance().Message(QStringLiteral("There was a disk related problem saving your invoice."));
        return false;
    }
    return true;
}

bool InvoiceWindow::WriteRtfdPackage(const FolderItem& tmpl, const FolderItem& chosen,
                                     InvoiceTemplate::TemplateEncoding encoding, const QString& text) {
    auto message = [](const QString& m) { UserDialogs::instance().Message(m); };
    // The new package is made beside the target and swapped in only once it
    // is complete, so a failure leaves any old invoice as it was.
    const FolderItem folder = chosen.parent();
    // The packages made and set aside on the way have short names of their
    // own: the chosen name may already be as long as a file name can be.
    const QString mark = QString::number(qHash(chosen.name()), 16);
    const QString tempName = QStringLiteral(".invoice-") + mark + QStringLiteral(".new");
    const FolderItem temp = folder.child(tempName);
    Utils::DeleteFileorFolder(temp, true);
    const FolderItem copy = Utils::CopyFileorFolder(tmpl, folder, tempName, true);
    // A member that failed to copy (a full disk, say) leaves the copy short:
    // it never replaces an old invoice.
    if (copy.isNil() || !copy.exists() || packageFiles(copy.nativePath()) != packageFiles(tmpl.nativePath())) {
        if (!copy.isNil())
            Utils::DeleteFileorFolder(copy, true);
        message(QStringLiteral("The invoice could not be saved with that filename to that location."));
        return false;
    }
    const QString member = copy.child(QStringLiteral("TXT.rtf")).nativePath();
    if (!SafeFileWriter::Write(member, InvoiceTemplate::EncodeInvoice(text.trimmed(), true, encoding))) {
        Utils::DeleteFileorFolder(copy, true);
        message(QStringLiteral("There was a disk related problem saving your invoice."));
        return false;
    }
    if (chosen.exists()) {
        const FolderItem old = folder.child(QStringLiteral(".invoice-") + mark + QStringLiteral(".old"));
        Utils::DeleteFileorFolder(old, true);
        if (!renamePath(chosen.nativePath(), old.nativePath())) {
            const int error = errno;
            Utils::DeleteFileorFolder(copy, true);
            message(QStringLiteral("Invoice already open.\n\nAnother app is using this invoice.  Please close the "
                                   "window showing the invoice in that app and try again."));
            Debug::Warning(QStringLiteral("Could not delete folder to make invoice. Error: ") + QString::number(error),
                           2);
            return false;
        }
        if (!renamePath(copy.nativePath(), chosen.nativePath())) {
            renamePath(old.nativePath(), chosen.nativePath());
            Utils::DeleteFileorFolder(copy, true);
            message(QStringLiteral("There was a disk related problem saving your invoice."));
            return false;
        }
        Utils::DeleteFileorFolder(old, true);
        return true;
    }
    if (!renamePath(copy.nativePath(), chosen.nativePath())) {
        Utils::DeleteFileorFolder(copy, true);
        message(QStringLiteral("The invoice could not be saved with that filename to that location."));
        return false;
    }
    return true;
}

bool InvoiceWindow::NoteInvoice(const std::shared_ptr<Project>& project, const QString& note, QString* refused) {
    const QString noted = note + project->Notes();
    if (TextAreaWithSpellCheckingAndCopyPasteMenu::CloudNotesLimitOn() &&
        Utils::CharacterCount(noted) > TextAreaWithSpellCheckingAndCopyPasteMenu::kCloudNotesLimit) {
        // The notes stay as they are, as the notes window stops typing there.
        if (refused)
            *refused = QStringLiteral("The note \u201C") + note.trimmed() +
                       QStringLiteral("\u201D was not added to the project's notes. Cloud sync can only handle ") +
                       QString::number(TextAreaWithSpellCheckingAndCopyPasteMenu::kCloudNotesLimit) +
                       QStringLiteral(" characters in the notes of a project, and the note would push the end of "
                                      "its notes out of the cloud.");
        return false;
    }
    project->SetNotes(noted);
    return true;
}

void InvoiceWindow::MarkBilledDone(SessionBox_o* list, const std::vector<std::shared_ptr<Session>>& billed) {
    if (!list)
        return;
    std::vector<std::shared_ptr<Session>> finished;
    std::vector<std::shared_ptr<Session>> parts;
    finished.reserve(billed.size());
    for (const auto& s : billed) {
        if (!s)
            continue;
        if (!s->IsTiming() && !s->IsPaused()) {
            finished.push_back(s);
            continue;
        }
        // The whole minutes the invoice took of a session whose timer is on
        // become a session of their own, marked done; the timer goes on from
        // there, so its later minutes reach the next invoice and the billed
        // ones are never billed again.
        const auto part = SplitOffBilledTime(s, s->GetTimeDisplay());
        if (!part)
            continue;
        finished.push_back(part);
        parts.push_back(part);
    }
    list->SetTicked(finished, true);
    // The list shows the billed part at once where it shows done work, so
    // the next invoice from this window counts the same hours.
    for (const auto& part : parts)
        list->SessionChanged(part);
}

bool InvoiceWindow::JudgeListedSessions(SessionBox_o* list, bool selectedOnly) {
    if (!list)
        return false;
    // A sync that has just taken in its rows holds the program's lists for a
    // moment and rebuilds them only when it lets them go: a list judged now
    // would drop a session that left it from its sessions but keep its row,
    // and the invoice would bill (and mark done) work moved to another
    // project or marked done elsewhere. The invoice is made from the lists
    // now, so they catch up now.
    if (App* app = App::instance(); app && app->Freeze.load())
        app->Unfreeze(0);
    // A session the sync repriced or retimed stays listed, but its post may
    // not have reached the list yet: the list's totals, kept until it hears
    // a change, are read afresh from the sessions, as the lines are.
    ++list->TotalsGeneration;
    // A project of the list merged into another since the list last heard:
    // its sessions now belong to the survivor and are still the list's to
    // bill, so the list's projects follow the merge before its sessions are
    // judged against them.
    list->FollowProjects(false);
    bool stale = false;
    for (const auto& s : list->GetActiveSessions())
        if (s && !s->Deleted() && !list->isSessionValid(s))
            stale = true;
    if (!stale)
        return false;
    const HeldSelection held(selectedOnly ? list : nullptr);
    for (const auto& s : list->GetActiveSessions())
        if (s && !s->Deleted() && !list->isSessionValid(s))
            list->SessionChanged(s);
    list->UpdateAllRows();
    held.restore(list);
    return true;
}

namespace {

// The window bills the rows of the window that opened it; once that one is
// closed there is nothing left to bill, and the user is told so rather than
// left with an invoice that never appears.
QString ListClosedText() {
    return QStringLiteral("The invoice could not be made because the window it was opened from has been closed.\n\n"
                          "Open that window again and choose Make Invoice from there.");
}

}  // namespace

void InvoiceGenerator::followWhatIsBilled() {
    JudgeListedSessions(MySessionBox, ShowWhat->currentIndex() == 1);
    FollowProjectBilled();
    FollowListedProjects();
    if (!MultiProjects) {
        FollowCurrentProject();
        if (!CurrentProject)
            throw NilObjectException(QStringLiteral("the project of the invoice was deleted"));
    }
}

bool InvoiceGenerator::run() {
    if (!MySessionBox) {
        message(ListClosedText());
        return false;
    }
    if (!TaxRatesReadable())
        return false;
    // A change of the list's sessions not yet heard by the window (the
    // refresh comes at the next turn of the event loop) still decides whose
    // invoice this is.
    followWhatIsBilled();
    const int code = timeCode(pmFormat->currentIndex());
    const FolderItem tmpl = GetTemplateFile();
    if (tmpl.isNil())
        return false;
    // The kind comes from the file's own name, never from a folder above it.
    const QString fileName = tmpl.name();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    Extension = dot < 0 ? QString() : QLatin1Char('.') + fileName.mid(dot + 1).remove(QLatin1Char(':'));
    if (Extension == QStringLiteral(".")) {
        Debug::Warning(QStringLiteral("Extension was empty in invoice generation"), 3);
        message(QStringLiteral("The extension (e.g. .rtf) on your invoice template was not recognized and your "
                               "invoice could not be generated."));
        return false;
    }
    const QString defaultName = DefaultFileName(GatheredProjects());
    auto p = prefs();
    if (p)
        p->FilePathInvoiceTemplate = tmpl;

    App* app = App::instance();
    FolderItem chosen;
    if (Extension.isEmpty()) {
        // No extension: saved under the chosen name as it stands.
        UserDialogs::SaveFile request;
        request.title = QStringLiteral("Make Invoice");
        request.prompt = QStringLiteral("Select where to save your invoice...");
        request.name = defaultName;
        request.folder = p ? p->FilePathInvoiceSave : FolderItem();
        chosen = UserDialogs::instance().ChooseSave(request);
    } else if (app) {
        chosen = FileDialogs::ShowSaveDialog(p ? p->FilePathInvoiceSave : FolderItem(), defaultName,
                                     QStringLiteral("Make Invoice"),
                                     QStringLiteral("Select where to save your invoice..."), Extension);
    }
    if (chosen.isNil())
        return false;
    // The list went while the dialog waited (its main window closed): there
    // is nothing left to bill.
    if (!MySessionBox) {
        message(ListClosedText());
        return false;
    }
    if (p)
        p->FilePathInvoiceSave = chosen.parent();
    // Records changed while the dialog waited decide what is billed too,
    // and whom it names: a project merged meanwhile is named and noted as
    // the project its work now belongs to, even when no listed session
    // changed.
    followWhatIsBilled();
    const QList<std::shared_ptr<Project>> projects = GatheredProjects();

    const bool rtfd = Extension.compare(QStringLiteral(".rtfd"), Qt::CaseInsensitive) == 0;
    const FolderItem source = rtfd ? tmpl.child(QStringLiteral("TXT.rtf")) : tmpl;
    const QString unreadable = QStringLiteral("Could not generate the invoice.\n\nThe invoice template was not "
                                              "readable.\n\nYou can get a fresh copy of the template by downloading "
                                              "a free copy of Bellwick  at ") +
                               kVendorURL;
    if (rtfd) {
        Extension = QStringLiteral(".rtf");
        if (!source.exists()) {
            message(unreadable);
            Debug::Warning(QStringLiteral(" .rtfd had no TXT.rtf"), 3);
            return false;
        }
    }
    QFile in(source.nativePath());
    if (!in.open(QIODevice::ReadOnly)) {
        message(unreadable);
        if (p)
            p->FilePathInvoiceTemplate = FolderItem();
        return false;
    }
    const QByteArray bytes = in.readAll();
    const bool rich = Extension.compare(QStringLiteral(".rtf"), Qt::CaseInsensitive) == 0;
    InvoiceTemplate::TemplateEncoding encoding = InvoiceTemplate::TemplateEncoding::Utf8;
    const QString text = InvoiceTemplate::DecodeTemplate(bytes, rich, &encoding);

    InvoiceTemplate::Inputs inputs;
    inputs.extension = Extension;
    inputs.details = pmDetails->currentIndex();
    inputs.showWhat = ShowWhat->currentIndex();
    inputs.number = GetText(Invoice);
    inputs.clientName = GetText(ClientName);
    inputs.contactPerson = GetText(ContactPerson);
    inputs.address = GetText(Address);
    inputs.city = GetText(City);
    inputs.state = GetText(State);
    inputs.zip = GetText(ZipCode);
    QStringList names, jobs;
    QString nameList, jobList;
    for (const auto& proj : projects) {
        nameList += (nameList.isEmpty() ? QString() : QStringLiteral(", ")) + proj->Name();
        jobList += (jobList.isEmpty() ? QString() : QStringLiteral(", ")) + proj->JobNumber();
    }
    inputs.projectNames = nameList;
    inputs.jobs = jobList;
    inputs.multiProjects = MultiProjects;
    if (!MultiProjects) {
        if (!CurrentProject)
            throw NilObjectException(QStringLiteral("no current project"));
        inputs.projectNotes = CurrentProject->Notes();
    }
    const Date today = Now();
    // Days to pay: a number a date can hold, a hundred years either way;
    // any other text (NaN and infinity among it) counts as 0. Digits an input
    // method writes (full-width, Arabic-Indic) and the marks a paste brings
    // count as typed, as in the rate fields beside it.
    const Utils::OutsideNumber dueDays =
        Utils::ReadOutsideNumber(Utils::PlainTyped(lDue->text()), {-36525, 36525});
    Date due = today;
    due.SetTotalSeconds(today.TotalSeconds() + (dueDays.usable() ? dueDays.value : 0) * 86400);
    inputs.due = Utils::ShortDateWorking(due);
    inputs.fromDate = Utils::ShortDateWorking(LowDate);
    inputs.toDate = Utils::ShortDateWorking(HighDate);
    inputs.today = Utils::ShortDateWorking(today);
    inputs.taxRate = TaxRate->text();
    inputs.taxRate2 = TaxRate2->text();
    inputs.totalMoney = [this](bool a, bool b, bool c) { return GetTotalMoney(a, b, c); };
    inputs.totalTime = formatTime(GetTotalTime(), code);
    inputs.money = money;
    inputs.vendorURL = kVendorURL;
    inputs.rows = Rows(code);
    // The sessions of the rows billed, taken with the rows: the boxes after
    // the write turn the event loop, and a sync meanwhile can add to the
    // list what this invoice never listed.
    const bool selectedOnly = ShowWhat->currentIndex() == 1;
    const std::vector<std::shared_ptr<Session>> billed =
        MySessionBox ? MySessionBox->SessionsOfRows(selectedOnly) : std::vector<std::shared_ptr<Session>>();

    const InvoiceTemplate::Result filled = InvoiceTemplate::Fill(text, inputs);
    TaxRate->setText(filled.taxRateText);
    TaxRate2->setText(filled.taxRate2Text);
    if (!filled.ok) {
        message(filled.message);
        return false;
    }

    FolderItem opened = chosen;
    if (!WriteInvoice(tmpl, chosen, rtfd, rich, encoding, filled.text))
        return false;

    // The one-time tip is owed no longer: the preferences written below
    // say so.
    const bool tip = p && p->MsgInvoiceShowHowEdit.load();
    if (tip)
        p->MsgInvoiceShowHowEdit = false;
    // The records learn of the invoice as soon as it is on disk, before the
    // boxes below: a quit or a sync can come while they wait, and a quit's
    // save must find the number used, the note made and the hours done, or
    // the next invoice bills them again under the same number.
    // The project may have been merged into another meanwhile (the save
    // dialog waited): the note goes to the one that holds its sessions now,
    // and to none when it went.
    FollowCurrentProject();
    QString noteRefused;
    if (MakeNotes->isChecked() && !MultiProjects && CurrentProject) {
        // The note names what the invoice asks for: the same amount as
        // "[totalplustax]", both taxes in it.
        const QString note = Utils::ShortDateWorking(today) + QStringLiteral(" Invoice #") + Invoice->text() +
                             QStringLiteral(" (") + money(filled.tax + filled.total + filled.tax2) +
                             QStringLiteral(") made. Status: UNPAID\n");
        NoteInvoice(CurrentProject, note, &noteRefused);
    }

    // The next number, in the field and for every invoice window: an older
    // window left untouched shows it too.
    Invoice->setText(InvoiceNumber::Next(Invoice->text()));
    if (p) {
        p->InvoiceNumber = Invoice->text();
        // A number handed out is on disk at once: the note and the done marks
        // of this invoice outlive a crash through the recovery journal, and
        // the next run must not give the same number to another invoice.
        p->Write();
    }
    if (Held)
        Held->Note(Invoice->objectName());

    // Every session of the invoiced rows, those behind subtotal rows
    // included, so a summary invoice cannot bill the same hours twice.
    const bool marked = MarkBilled->isChecked() && MySessionBox;
    if (marked)
        MarkBilledDone(MySessionBox, billed);

    if (!noteRefused.isEmpty())
        message(noteRefused);
    if (tip) {
        message(QStringLiteral("TIP: Saving Your Company Name and Address\n\nYou don't have to enter your company "
                               "name and address onto each invoice. \nSimply press the Edit Template button located "
                               "on the Invoice window.  You can edit your details on the template which is used to "
                               "make invoices. Your details will appear correctly from that point on.\n\n(This is a "
                               "one time message for your convenience.)"));
    }
    DesktopShell::instance().openUrlOrTell(QUrl::fromLocalFile(opened.nativePath()));

    if (marked && selectedOnly)
        close();
    return true;
}

void InvoiceGenerator::closeEvent(QCloseEvent* event) {
    // What was typed goes to the project before anything else of the close.
    PrepareToClose();
    leaveUIState();
    InvoiceWindow::closeEvent(event);
}

bool InvoiceGenerator::Close_Action() {
    close();
    return true;
}

void InvoiceGenerator::PrepareToClose() {
    // The boxes are held fields: SaveText writes those the user changed.
    SaveText();
}
