#include "reports/invoice_v1/InvoiceGeneratorV1.h"

#include "reports/HeldSelection.h"
#include "reports/ReportWin.h"
#include "reports/invoice/HelpInvoicing.h"
#include "reports/invoice/InvoiceNumber.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDates.h"
#include "core/utils/UtilsFiles.h"
#include "core/utils/UtilsText.h"
#include "model/category/Category.h"
#include "model/client/Contact.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/LineFigures.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/files/SafeFileWriter.h"
#include "settings/Preferences_o.h"
#include "settings/xml/xmlUtils.h"
#include "storage/datafile/FileDialogs.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/TypedText.h"
#include "ui/controls/HeldFields.h"
#include "ui/sessionlist/RowSubtotal.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/ProjectsMenu_o.h"
#include "windows/projects/AddressBookPopup.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

std::shared_ptr<Preferences_o> prefs() {
    App* app = App::instance();
    return app ? app->Prefs : nullptr;
}

QString vendorURL() {
    App* app = App::instance();
    return app ? app->VendorSite.Address : QStringLiteral("https://bellwick.example.org");
}

QString money(Currency c) {
    App* app = App::instance();
    if (app && app->TimeFormatter)
        return app->TimeFormatter->FormatMoney(c, true, true);
    return c.roundedToCents().toString();
}

QString formatTime(int64_t seconds, int mode) {
    App* app = App::instance();
    if (app && app->TimeFormatter)
        return app->TimeFormatter->FormatTime(seconds, mode);
    return QString::number(seconds);
}

// Duration modes of the format popup's rows.
int durationMode(int row) {
    return row == 1 ? 5 : row == 2 ? 7 : 6;
}

void message(const QString& text) {
    UserDialogs::instance().Message(text);
}

// The report window's "invoiced and reported sessions shown" box, set when
// it differs; a failure is the report's own and is logged under its name.
void setReportShowHidden(ReportWin* report, bool value) {
    try {
        if (!report)
            return;
        if (auto* box = report->findChild<QCheckBox*>(QStringLiteral("ShowHidden")); box && box->isChecked() != value)
            box->setChecked(value);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.SetShowHidden"), 3, std::current_exception());
    }
}

// A stored template is usable when it is a file or an RTFD package.
bool isPlainFolder(const FolderItem& item) {
    return item.isFolder() && Utils::GetExtension(item).compare(QStringLiteral(".rtfd"), Qt::CaseInsensitive) != 0;
}

const QString kDefaultTexts[][2] = {
    {QStringLiteral("ContactPerson"), QStringLiteral("Contact Person")},
    {QStringLiteral("ClientName"), QStringLiteral("Company")},
    {QStringLiteral("Address"), QStringLiteral("Address")},
    {QStringLiteral("City"), QStringLiteral("City")},
    {QStringLiteral("State"), QStringLiteral("State/Province/Region")},
    {QStringLiteral("ZipCode"), QStringLiteral("Zip/Postal Code")},
};

template <class W>
W* place(W* w, const char* name, int x, int y, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

}  // namespace

InvoiceGeneratorV1::InvoiceGeneratorV1(QWidget* parent) : InvoiceWindow(parent), Now([] { return Date::now(); }) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setWindowTitle(QStringLiteral("Quick Invoice Generator"));
    setFixedSize(833, 497);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    buildControls();
}

InvoiceGeneratorV1::~InvoiceGeneratorV1() = default;

void InvoiceGeneratorV1::buildControls() {
    struct LabelRow {
        const char* name;
        const char* text;
        int x, y, w, h;
    };
    const LabelRow labels[] = {
        {"Label1", "Invoice To", 20, 19, 90, 20},       {"Label8", "Tax Rate", 180, 356, 100, 20},
        {"Label13", "%", 341, 356, 12, 20},             {"Label15", "Second Tax Rate", 150, 388, 130, 20},
        {"Label14", "%", 341, 388, 12, 20},             {"Label9", "When:", 377, 19, 100, 20},
        {"Label10", "Total:", 377, 64, 100, 20},        {"Label2", "What To Show:", 377, 134, 105, 20},
        {"TextTime", "Format:", 377, 166, 105, 20},     {"Label5", "How Detailed:", 377, 198, 105, 20},
        {"Label4", "What to Skip:", 377, 278, 105, 20}, {"Label7", "Invoice Number:", 360, 310, 122, 20},
        {"Label11", "Design:", 377, 344, 105, 20},      {"Label6", "Extras:", 377, 376, 105, 20},
    };
    for (const LabelRow& l : labels)
        place(new QLabel(QString::fromUtf8(l.text), this), l.name, l.x, l.y, l.w, l.h);
    place(new QLabel(QStringLiteral("Invoice contents are based on your previous report window.\nTo change what is "
                                    "included, simply change your report."),
                     this),
          "Label3", 491, 86, 330, 40);
    if (auto* info = findChild<QLabel*>(QStringLiteral("Label3"))) {
        info->setWordWrap(true);
        QFont f = info->font();
        f.setPointSize(std::max(8, f.pointSize() - 2));
        info->setFont(f);
    }

    ClientPop = place(new ProjectsMenu_o(this), "ClientPop", 115, 18, 222, 22);
    struct FieldRow {
        const char* name;
        int y, h;
        const char* tip;
    };
    const FieldRow fields[] = {{"ContactPerson", 60, 22, "Contact Person"}, {"ClientName", 92, 22, ""},
                               {"Address", 124, 70, ""},                     {"City", 202, 22, "City"},
                               {"State", 234, 22, ""},                       {"ZipCode", 266, 22, ""}};
    for (const FieldRow& f : fields) {
        QWidget* w = nullptr;
        if (qstrcmp(f.name, "Address") == 0) {
            auto* area = new QPlainTextEdit(this);
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            area->setTabChangesFocus(true);
            Address = area;
            w = area;
        } else {
            w = new QLineEdit(this);
        }
        place(w, f.name, 115, f.y, 222, f.h);
        if (*f.tip)
            w->setToolTip(QString::fromUtf8(f.tip));
        // Made empty, in the grey of the layout.
        SetFieldColour(w, QColor(126, 126, 126));
        w->installEventFilter(this);
    }
    ContactPerson = findChild<QLineEdit*>(QStringLiteral("ContactPerson"));
    ClientName = findChild<QLineEdit*>(QStringLiteral("ClientName"));
    City = findChild<QLineEdit*>(QStringLiteral("City"));
    State = findChild<QLineEdit*>(QStringLiteral("State"));
    ZipCode = findChild<QLineEdit*>(QStringLiteral("ZipCode"));
    // A contact's text is shown whole: a field's default limit would cut what
    // the invoice bills from it.
    for (QLineEdit* field : {ContactPerson, ClientName, City, State, ZipCode})
        if (field)
            field->setMaxLength(std::numeric_limits<int>::max());
    auto* book = new QLabel(this);
    place(book, "AddressBookIcon", 115, 300, 24, 24);
    FillFromAddressBook = place(new AddressBookPopup(this), "FillFromAddressBook", 145, 300, 192, 22);
    // Its caption until the rows are built at the first click.
    FillFromAddressBook->setPlaceholderText(QStringLiteral("Copy From Contacts"));
    FillFromAddressBook->setCurrentIndex(-1);
    TaxRate = place(new QLineEdit(this), "TaxRate", 290, 354, 46, 22);
    TaxRate2 = place(new QLineEdit(this), "TaxRate2", 290, 386, 46, 22);
    for (QLineEdit* f : {TaxRate, TaxRate2}) {
        SetFieldColour(f, QColor(128, 128, 128));
        f->installEventFilter(this);
    }

    const QString dateTip = QStringLiteral("To change the date, simply change the previous report window");
    WhenFrom = place(new QLabel(QStringLiteral("..."), this), "WhenFrom", 491, 19, 320, 20);
    WhenTo = place(new QLabel(QStringLiteral("..."), this), "WhenTo", 491, 39, 320, 20);
    for (QLabel* l : {WhenFrom, WhenTo})
        l->setToolTip(dateTip);
    Total = place(new QLabel(QStringLiteral("..."), this), "Total", 491, 64, 320, 20);
    Total->setToolTip(QStringLiteral("Total before tax"));
    ShowWhat = place(new QComboBox(this), "ShowWhat", 491, 132, 320, 22);
    ShowWhat->addItems({QStringLiteral("All visible sessions and expenses"),
                        QStringLiteral("Only selected sessions and expenses")});
    pmFormat = place(new QComboBox(this), "pmFormat", 491, 164, 320, 22);
    pmFormat->addItems({QStringLiteral("Hour & Minute (e.g. 1h 30m)"), QStringLiteral("Colon (e.g. 1:30)"),
                        QStringLiteral("Decimal (e.g. 1.5)")});
    ShowDetail = place(new QCheckBox(QStringLiteral("Show session && expense detail"), this), "ShowDetail", 491, 198,
                       320, 20);
    IncludingCat =
        place(new QCheckBox(QStringLiteral("Including Categories"), this), "IncludingCat", 511, 220, 300, 20);
    IncludingNotes =
        place(new QCheckBox(QStringLiteral("Including Notes"), this), "IncludingNotes", 511, 242, 300, 20);
    HideHidden = place(new QCheckBox(QStringLiteral("Don't include previously billed (\"x\") items "), this),
                       "HideHidden", 491, 278, 330, 20);
    Invoice = place(new QLineEdit(this), "Invoice", 491, 308, 90, 24);
    QFont twelve = Invoice->font();
    twelve.setPointSize(12);
    Invoice->setFont(twelve);
    BevelButton1 = place(new QPushButton(QStringLiteral("Edit Template"), this), "BevelButton1", 491, 342, 104, 22);
    bChooseTemplate =
        place(new QPushButton(QStringLiteral("Choose Template"), this), "bChooseTemplate", 599, 342, 114, 22);
    ShowTemplates = place(new QPushButton(QStringLiteral("Show Templates"), this), "ShowTemplates", 717, 342, 108, 22);
    for (QPushButton* b : {BevelButton1, bChooseTemplate, ShowTemplates}) {
        QFont f = b->font();
        f.setPointSize(10);
        b->setFont(f);
    }
    QFont optionFont = font();
    optionFont.setPointSize(std::max(8, optionFont.pointSize() - 2));
    MarkBilled = place(new QCheckBox(QStringLiteral("Mark invoiced items as \"Done\""), this), "MarkBilled", 491,
                       376, 330, 20);
    MarkBilled->setFont(optionFont);
    // The note's caption is wider than the column: it wraps onto a second
    // line in a label beside the box, and a click on it ticks the box as a
    // click on a check box's own caption does.
    const QString makeNotes = QStringLiteral("Make a note in the project that an invoice has been made");
    MakeNotes = place(new QCheckBox(this), "MakeNotes", 491, 398, 20, 20);
    MakeNotes->setAccessibleName(makeNotes);
    MakeNotesCaption = place(new QLabel(makeNotes, this), "MakeNotesCaption", 513, 400, 314, 36);
    MakeNotesCaption->setFont(optionFont);
    MakeNotesCaption->setWordWrap(true);
    MakeNotesCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MakeNotesCaption->installEventFilter(this);
    Canvas3 = place(new CanvasRetina(this), "Canvas3", 20, 458, 16, 16);
    Canvas3->Init(QStringLiteral("infoicon_ongrey"));
    Canvas3->installEventFilter(this);
    Label12 = place(new QLabel(QStringLiteral("<a href=\"#\">Invoicing Tips</a>"), this), "Label12", 42, 456, 120, 20);
    QFont small = Label12->font();
    small.setPointSize(std::max(8, small.pointSize() - 2));
    Label12->setFont(small);
    PushButton2 = place(new QPushButton(QStringLiteral("Close"), this), "PushButton2", 612, 454, 90, 26);
    GenerateBut = place(new QPushButton(QStringLiteral("Make Invoice"), this), "GenerateBut", 712, 454, 110, 26);
    GenerateBut->setDefault(true);
    GenerateBut->setAutoDefault(true);
    // Escape is the Close button's.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, PushButton2, &QPushButton::click);
    auto* closeKey = new QShortcut(QKeySequence::Close, this);
    connect(closeKey, &QShortcut::activated, this, [this] { Close_Action(); });

    // The six check boxes are checked in the layout; their opening state
    // comes from the constructor and the preferences.
    for (QCheckBox* box : {ShowDetail, IncludingCat, IncludingNotes, HideHidden, MarkBilled, MakeNotes})
        box->setChecked(true);

    // Open handlers of the controls.
    if (auto p = prefs()) {
        Invoice->setText(p->InvoiceNumber);
        pmFormat->setCurrentIndex(int(std::clamp<int64_t>(p->InvoiceDefaultDurationFormat.load(), 0, 2)));
        MakeNotes->setChecked(p->InvoiceMakeNote.load());
        MarkBilled->setChecked(p->InvoiceMarkBilled.load());
        IncludingCat->setChecked(p->InvoiceShowCats.load());
        IncludingNotes->setChecked(p->InvoiceShowNotes.load());
    }
    ClientPop->Init(this, true, QString());

    connect(pmFormat, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (auto p = prefs(); p && !(Held && Held->Showing()))
            p->InvoiceDefaultDurationFormat = i;
    });
    HoldFields(Invoice, true, pmFormat,
               {{QStringLiteral("MakeNotes"), MakeNotes, &Preferences_o::InvoiceMakeNote},
                {QStringLiteral("MarkBilled"), MarkBilled, &Preferences_o::InvoiceMarkBilled},
                {QStringLiteral("IncludingCat"), IncludingCat, &Preferences_o::InvoiceShowCats},
                {QStringLiteral("IncludingNotes"), IncludingNotes, &Preferences_o::InvoiceShowNotes}});
    connect(ShowWhat, &QComboBox::currentIndexChanged, this, [this] { SetDatesandTotal(); });
    connect(ShowDetail, &QCheckBox::toggled, this, [this](bool on) {
        IncludingCat->setEnabled(on);
        IncludingNotes->setEnabled(on);
    });
    connect(HideHidden, &QCheckBox::toggled, this, [this] { HideHidden_Action(); });
    connect(BevelButton1, &QPushButton::clicked, this, [this] { BevelButton1_Action(); });
    connect(bChooseTemplate, &QPushButton::clicked, this, [this] { bChooseTemplate_Action(); });
    connect(ShowTemplates, &QPushButton::clicked, this, [this] { ShowTemplates_Action(); });
    connect(Label12, &QLabel::linkActivated, this, [] { HelpInvoicing::Show(); });
    connect(PushButton2, &QPushButton::clicked, this, &QWidget::close);
    connect(GenerateBut, &QPushButton::clicked, this, [this] { GenerateInvoice(); });
    connect(FillFromAddressBook, &AddressBookPopup::ContactChosen, this,
            [this](const std::shared_ptr<cAddressBookContact>& contact) {
                SetFieldsFromContact(contact);
                SetDefaultText();
            });
}

// ---------------------------------------------------------------- opening

void InvoiceGeneratorV1::Constructor(bool onlySelected, bool showDetails, bool showDone, SessionBox_o* list,
                                     const std::shared_ptr<Project>& chosen, ReportWin* report) {
    MyReportWin = report;
    ShowDetail->setChecked(showDetails);
    MySessionBox = list;
    // When the report window goes, this window closes first: its fields are
    // saved and nothing reads the list afterwards.
    if (list) {
        connect(list, &QObject::destroyed, this, &QWidget::close);
        // The report reloads its rows when the user changes what it shows
        // (its project, dates or filters), as this window tells the user to
        // do: the total shown, and the project billed, follow.
        if (QAbstractItemModel* rows = list->model()) {
            // A reload of the report's list (a project or category added,
            // by a sync or another window) drops its selection: "Only
            // selected sessions and expenses" would then bill nothing. The
            // rows the user selected are selected again when still listed.
            KeepSelectionOverReloads(this, list, [this] { return ShowWhat->currentIndex() == 1; });
            const auto heard = [this] { refreshTotalSoon(); };
            connect(rows, &QAbstractItemModel::modelReset, this, heard);
            connect(rows, &QAbstractItemModel::layoutChanged, this, heard);
            connect(rows, &QAbstractItemModel::rowsInserted, this, heard);
            connect(rows, &QAbstractItemModel::rowsRemoved, this, heard);
        }
    }
    if (report) {
        connect(report, &QObject::destroyed, this, &QWidget::close);
        // The report's "Invoiced / Reported" box and this window's
        // "previously billed" box are one setting: ticked in the report, the
        // list shows billed rows, and the totals must count the rows the
        // invoice lists.
        if (auto* box = report->findChild<QCheckBox*>(QStringLiteral("ShowHidden")))
            connect(box, &QCheckBox::toggled, this, [this](bool shown) {
                if (HideHidden->isChecked() == shown)
                    HideHidden->setChecked(!shown);
            });
    }
    FollowTotals();
    MultiProjects = list && list->myProjects.size() - 1 > 1;
    ShowWhat->setCurrentIndex(onlySelected && showDetails ? 1 : 0);
    std::shared_ptr<Project> project = chosen && !chosen->Deleted() ? chosen : nullptr;
    if (!project) {
        Debug::Msg(QStringLiteral("Invoice was not set with a project. Tried to set with ") +
                   (chosen ? chosen->Name() : QString()));
        if (!list || list->myProjects.size() < 2 || !list->myProjects[1]) {
            deleteLater();
            throw OutOfBoundsException(QStringLiteral("The report names no project to invoice"));
        }
        project = list->myProjects[1];
        Debug::Msg(QStringLiteral("Reset project to  ") + project->Name());
    }
    SetCurrentProject(project);
    mReportProject = list && list->myProjects.size() == 2 ? list->myProjects[1] : nullptr;
    HideHidden->setChecked(!showDone);
    SetDatesandTotal();
}

void InvoiceGeneratorV1::FollowReportProject() {
    if (!MySessionBox)
        return;
    const auto& listed = MySessionBox->myProjects;
    const std::shared_ptr<Project> only = listed.size() == 2 ? listed[1] : nullptr;
    if (!only || only->Deleted() || only == mReportProject)
        return;
    // The report's project merged into another is no new choice of the
    // report's: a project the user picked here stays picked.
    const bool merged = mReportProject && LiveRecord::Of(mReportProject) == only;
    mReportProject = only;
    if (merged)
        return;
    if (only != CurrentProject)
        SetCurrentProject(only);
}

void InvoiceGeneratorV1::RefreshTotal() {
    // Not while a run waits in its dialogs: the run bills the project it
    // took at its start.
    if (!IsGenerating())
        FollowReportProject();
    SetDatesandTotal();
}

bool InvoiceGeneratorV1::Close_Action() {
    close();
    return true;
}

void InvoiceGeneratorV1::closeEvent(QCloseEvent* event) {
    if (!mClosed) {
        mClosed = true;
        PrepareToClose();
    }
    event->accept();
    InvoiceWindow::closeEvent(event);
}

void InvoiceGeneratorV1::PrepareToClose() {
    // The option boxes are held fields: SaveText writes those the user
    // changed.
    SaveText();
}

bool InvoiceGeneratorV1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MakeNotesCaption && event->type() == QEvent::MouseButtonRelease) {
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && MakeNotes->isEnabled())
            MakeNotes->toggle();
        return true;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && event->type() == QEvent::FocusIn) {
        if (w == TaxRate || w == TaxRate2) {
            if (FieldText(w) == QStringLiteral("0")) {
                SetFieldColour(w, Black());
                SetFieldText(w, QString());
            }
        } else if (AddressFields().contains(w) && ShowsDefaultText(w)) {
            SetFieldColour(w, Black());
            SetFieldText(w, QString());
        }
    } else if (w && event->type() == QEvent::FocusOut && AddressFields().contains(w)) {
        SetDefaultText();
    } else if (w == Canvas3 && event->type() == QEvent::MouseButtonPress) {
        HelpInvoicing::Show();
    }
    return InvoiceWindow::eventFilter(watched, event);
}

void InvoiceGeneratorV1::HideHidden_Action() {
    // The report reloads its list to follow the box, which drops the rows
    // the user selected: "Only selected sessions and expenses" would then
    // bill nothing. The rows still listed are selected again.
    const HeldSelection held(MySessionBox);
    setReportShowHidden(MyReportWin, !HideHidden->isChecked());
    if (MySessionBox && MySessionBox->SelectedRowCount() == 0)
        held.restore(MySessionBox);
    SetDatesandTotal();
}

// ---------------------------------------------------------------- fields

QColor InvoiceGeneratorV1::Black() {
    return QColor::fromHsvF(0, 0, 0);
}

QColor InvoiceGeneratorV1::Grey() {
    return QColor::fromHsvF(0, 0, 0.5);
}

QColor InvoiceGeneratorV1::TextColour(QWidget* field) {
    return field ? field->palette().color(QPalette::Text) : QColor();
}

QString InvoiceGeneratorV1::DefaultTextOf(const QString& fieldName) {
    for (const auto& row : kDefaultTexts)
        if (row[0] == fieldName)
            return row[1];
    return {};
}

bool InvoiceGeneratorV1::ShowsDefaultText(QWidget* field) const {
    const QString def = field ? DefaultTextOf(field->objectName()) : QString();
    return !def.isEmpty() && FieldText(field).compare(def, Qt::CaseInsensitive) == 0;
}

void InvoiceGeneratorV1::SetAllToBlack() {
    for (QWidget* w : AddressAndTaxFields())
        SetFieldColour(w, Black());
}

void InvoiceGeneratorV1::SetDefaultText() {
    try {
        SetAllToBlack();
        for (QWidget* w : AddressFields())
            if (FieldText(w).isEmpty())
                SetFieldText(w, DefaultTextOf(w->objectName()));
        auto p = prefs();
        if (TaxRate->text().isEmpty()) {
            TaxRate->setText(TaxFieldText(p ? p->TaxRate1.load() : 0));
            SetFieldColour(TaxRate, Black());
        }
        if (TaxRate2->text().isEmpty()) {
            TaxRate2->setText(TaxFieldText(p ? p->TaxRate2.load() : 0));
            SetFieldColour(TaxRate2, Black());
        }
        SetEditFieldColors();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGeneratorV1.SetDefaultText"), 3, std::current_exception());
    }
}

void InvoiceGeneratorV1::SetEditFieldColors() {
    try {
        SetAllToBlack();
        for (QWidget* w : AddressFields())
            if (ShowsDefaultText(w))
                SetFieldColour(w, Grey());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGeneratorV1.SetEditFieldColors"), 3, std::current_exception());
    }
}

void InvoiceGeneratorV1::SetFieldsFromProject() {
    try {
        if (!CurrentProject)
            throw NilObjectException(QStringLiteral("no current project"));
        if (!CurrentProject->Contact)
            CurrentProject->Contact = std::make_shared<Contact>();
        const Contact& c = *CurrentProject->Contact;
        const std::pair<const QString*, QWidget*> texts[] = {{&c.NameOfPerson, ContactPerson},
                                                             {&c.NameOfCompany, ClientName},
                                                             {&c.Address, Address},
                                                             {&c.City, City},
                                                             {&c.State, State}};
        for (const auto& [value, field] : texts)
            if (!value->isEmpty())
                SetFieldText(field, *value);
        if (c.TaxRate != -1)
            TaxRate->setText(TaxFieldText(c.TaxRate));
        if (c.TaxRate2 != -1)
            TaxRate2->setText(TaxFieldText(c.TaxRate2));
        if (!c.Zip.isEmpty())
            ZipCode->setText(c.Zip);
        SetEditFieldColors();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGeneratorV1.SetFieldsFromProject"), 3, std::current_exception());
    }
}

void InvoiceGeneratorV1::SetCurrentProject(const std::shared_ptr<Project>& project) {
    if (project == CurrentProject)
        return;
    SaveText();
    CurrentProject = project;
    if (project)
        ClientPop->SetCurrent(project);
    else
        ClientPop->SetCurrent(QString(), false);
    ClearAddressFields();
    SetAllToBlack();
    SetDefaultText();
    SetFieldsFromProject();
    // What the window shows of the project now is what it holds.
    if (Held)
        Held->Note();
    setFocus(Qt::OtherFocusReason);
    if (MySessionBox) {
        SetDatesandTotal();
        if (ShowWhat->currentIndex() == 1 && MySessionBox->SelectedRowCount() == 0)
            ShowWhat->setCurrentIndex(0);
    }
}

void InvoiceGeneratorV1::FollowCurrentProject() {
    if (!CurrentProject)
        return;
    const auto live = LiveRecord::Of(CurrentProject);
    if (live == CurrentProject)
        return;
    CurrentProject = live;
    if (live)
        ClientPop->SetCurrent(live);
}

void InvoiceGeneratorV1::SaveText() {
    try {
        FollowCurrentProject();
        if (!CurrentProject)
            return;
        if (!CurrentProject->Contact)
            CurrentProject->Contact = std::make_shared<Contact>();
        // A changed billing address or rate is the project's change: it is
        // saved and reaches the user's other devices.
        if (WriteHeldFields())
            CurrentProject->BillingContactModified(false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGeneratorV1.SaveText"), 3, std::current_exception());
    }
}

std::shared_ptr<Project> InvoiceGeneratorV1::HeldProject() {
    FollowCurrentProject();
    return CurrentProject;
}

bool InvoiceGeneratorV1::ShowsHintText(const QWidget* field) const {
    return ShowsDefaultText(const_cast<QWidget*>(field));
}

QString InvoiceGeneratorV1::HintTextOf(const QWidget* field) const {
    return field ? DefaultTextOf(field->objectName()) : QString();
}

// ---------------------------------------------------------------- totals

Currency InvoiceGeneratorV1::GetTotalMoney(bool timeFees, bool expenses, bool leaveOutTaxIncluded) {
    if (!MySessionBox)
        return Currency();
    if (ShowWhat->currentIndex() == 0)
        return MySessionBox->GetTotalMoney(!HideHidden->isChecked(), timeFees, expenses, leaveOutTaxIncluded);
    return SelectionMoney(MySessionBox, timeFees, expenses, leaveOutTaxIncluded);
}

int64_t InvoiceGeneratorV1::GetTotalTime() {
    try {
        if (!MySessionBox)
            return 0;
        if (ShowWhat->currentIndex() != 0)
            return SelectionTime(MySessionBox);
        // The hours of the rows the money total counts.
        return MySessionBox->GetTotalTime(!HideHidden->isChecked(), false);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGeneratorV1.GetTotalTime"), 3, std::current_exception());
        return 0;
    }
}

void InvoiceGeneratorV1::SetDatesandTotal() {
    const Date now = Now ? Now() : Date::now();
    const bool billed = !HideHidden->isChecked();
    LowDate = now;
    HighDate = now;
    if (MySessionBox) {
        LowDate = MySessionBox->GetLowDate(billed).value_or(now);
        HighDate = MySessionBox->GetHighDate(billed).value_or(now);
    }
    WhenFrom->setText(Utils::LongDateWorking(LowDate) + QStringLiteral(" to"));
    WhenTo->setText(Utils::LongDateWorking(HighDate));
    Total->setText(money(GetTotalMoney(true, true, false)));
}

// ---------------------------------------------------------------- templates

FolderItem InvoiceGeneratorV1::GetTemplateFile() {
    try {
        auto p = prefs();
        const FolderItem stored = p ? p->FilePathInvoiceTemplate : FolderItem();
        if (stored.isNil() || !stored.exists() || isPlainFolder(stored))
            return GetTemplateFileFromUser();
        return stored;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGeneratorV1.GetTemplateFile"), 3, std::current_exception());
        message(QStringLiteral("Unable to open your template file."));
        return {};
    }
}

FolderItem InvoiceGeneratorV1::GetTemplateFileFromUser() {
    if (UserDialogs::instance().Box(
            QStringLiteral("Choose a template for your invoices. It's easy to change or customize it later"),
            UserDialogs::Icon::Note, UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok)
        return {};
    auto p = prefs();
    const FolderItem stored = p ? p->FilePathInvoiceTemplate : FolderItem();
    UserDialogs::OpenFile request;
    if (stored.isNil()) {
        const FolderItem support = Utils::GetApplicationSupportFolder();
        if (support.isNil())
            throw NilObjectException(QStringLiteral("no application support folder"));
        request.start = Utils::GetOrCreateFolder(support, QStringLiteral("Invoice Templates"));
    } else if (stored.isFolder()) {
        request.start = stored;
    } else {
        request.start = stored.parent();
    }
    request.title = QStringLiteral("Please choose a template for your invoices");
    request.filters = {{QStringLiteral("Rich text, RTFD and plain text"),
                        {QStringLiteral("rtf"), QStringLiteral("rtfd"), QStringLiteral("txt")}}};
    const FolderItem chosen = UserDialogs::instance().ChooseOpen(request);
    return !chosen.isNil() && chosen.exists() ? chosen : FolderItem();
}

QString InvoiceGeneratorV1::EditTemplateText() {
    return QStringLiteral(
               "Customizing Invoices for Your Business:\n\nYou can easily customize the look and the information in "
               "your invoices.  Bellwick makes invoices based on an easy template.  Any changes to the text, layout "
               "and formatting will be shown in the invoices Bellwick makes.  This includes inserting graphics like "
               "your company logo.\n\nYou will see placeholders such as [total] which will be replaced with the "
               "invoice information.  You can remove these if you do not want something on your invoice.  If you "
               "change your template and are unhappy with the result, a fresh copy of the template comes at no "
               "charge with Bellwick downloaded again from ") +
           vendorURL() + QStringLiteral(".\n\nOpen the invoice template now?");
}

void InvoiceGeneratorV1::BevelButton1_Action() {
    try {
        if (UserDialogs::instance().Box(EditTemplateText(), UserDialogs::Icon::Note,
                                        UserDialogs::Buttons::OkCancel) != UserDialogs::Answer::Ok)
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

void InvoiceGeneratorV1::bChooseTemplate_Action() {
    const FolderItem chosen = GetTemplateFileFromUser();
    if (!chosen.isNil())
        if (auto p = prefs())
            p->FilePathInvoiceTemplate = chosen;
}

void InvoiceGeneratorV1::ShowTemplates_Action() {
    try {
        auto p = prefs();
        Utils::ShowinFinder(p ? p->FilePathInvoiceTemplate : FolderItem());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        UserDialogs::instance().Beep();
        Debug::WarningFor(QStringLiteral("InvoiceGeneratorV1.ShowTemplates.Action"), 3, std::current_exception());
    }
}

// ---------------------------------------------------------------- generation

QString InvoiceGeneratorV1::UnreadableTemplateText() {
    return QStringLiteral("Could not generate the invoice.\n\nThe invoice template was not readable.\n\nYou can get a "
                          "fresh copy of the template by downloading Bellwick again from ") +
           vendorURL() + QStringLiteral(".");
}

QString InvoiceGeneratorV1::TipText() {
    return QStringLiteral(
        "TIP: Saving Your Company Name and Address\n\nYou don't have to enter your company name and address onto "
        "each invoice. \nSimply press the Edit Template button located on the Invoice window.  You can edit your "
        "details on the template which is used to make invoices. Your details will appear correctly from that point "
        "on.\n\n(This is a one time message for your convenience.)");
}

QString InvoiceGeneratorV1::UnexpectedErrorText() {
    return QStringLiteral("Could not generate invoice because of an error. Try restoring your template file from a "
                          "backup, or download it again with Bellwick from ") +
           vendorURL() + QStringLiteral(".");
}

QString InvoiceGeneratorV1::Encode(const QString& text) const {
    try {
        return InvoiceTemplate::Encode(text, Extension);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("InvoiceGeneratorV1.Encode"), 4, std::current_exception());
        return text;
    }
}

void InvoiceGeneratorV1::FixParagraphReturns(QString& text) {
    InvoiceTemplate::FixParagraphReturns(text);
}

QString InvoiceGeneratorV1::DefaultFileName() const {
    QString name = QStringLiteral("Invoice #") + Invoice->text();
    const QString company = AddressText(ClientName);
    if (!company.isEmpty())
        name += QLatin1Char(' ') + Utils::LeftCharacters(company, 25);
    // ":" and "/" cannot stand in a file name here.
    name.replace(QLatin1Char(':'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('-'));
    // A long invoice number: no more than a file name holds.
    return CutFileName(name, name.size(), Extension);
}

std::vector<InvoiceTemplate::Row> InvoiceGeneratorV1::rows(int mode) {
    std::vector<InvoiceTemplate::Row> out;
    SessionBox_o* list = MySessionBox;
    if (!list)
        return out;
    // Rows billed before are left out of the total while "Don't include
    // previously billed" is ticked; a list that still shows one (it has not
    // reloaded since the row was marked done) must not put it on the
    // invoice either, or the lines add up to more than the total.
    const bool leaveOutBilled = ShowWhat->currentIndex() == 0 && HideHidden->isChecked();
    for (int row = 0; row < list->RowCount() - (list->HasGrandTotal() ? 1 : 0); ++row) {
        InvoiceTemplate::Row r;
        r.selected = list->IsRowSelected(row);
        const auto s = list->GetSession(row);
        if (s && leaveOutBilled && s->Ticked())
            continue;
        if (!s) {
            // Subtotal rows and blank divider rows alike: the list's texts.
            r.kind = list->IsRowASubtotal(row) ? InvoiceTemplate::RowKind::Subtotal : InvoiceTemplate::RowKind::Blank;
            if (r.kind == InvoiceTemplate::RowKind::Subtotal) {
                r.date = SubtotalDate(list, row);
                r.hours = list->GetSubTotal(row, QStringLiteral("HOURS"), QStringLiteral(","), mode);
                r.amount = list->GetSubTotal(row, QStringLiteral("AMOUNT"), QString(), -1);
                // The invoice's line counts what the invoice bills under it,
                // from the sessions as they are now: the list's own texts
                // may still count billed rows it shows, or a rate or
                // duration changed by a sync it has not redrawn since; a
                // group billed whole has no line at all.
                const auto subtotal = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(row));
                const auto sessions = subtotal ? subtotal->GetSessions() : std::vector<std::shared_ptr<Session>>();
                if (!sessions.empty()) {
                    const auto billed = [](const std::shared_ptr<Session>& x) { return x && x->Ticked(); };
                    if (leaveOutBilled && std::all_of(sessions.begin(), sessions.end(), billed))
                        continue;
                    r.hours = formatTime(subtotal->GetTotalTime(!leaveOutBilled), mode).trimmed();
                    r.amount = money(subtotal->GetTotalMoney(true, true, false, !leaveOutBilled));
                }
            }
        } else {
            r.kind = s->IsExpense() ? InvoiceTemplate::RowKind::Expense : InvoiceTemplate::RowKind::Session;
            r.date = Utils::ShortDateWorking(s->TheDate());
            // The hours and amount the list's line shows, which [totaltime]
            // and the totals add; an expense shows no hours there.
            if (!s->IsExpense()) {
                r.startTime = Utils::ShortTimeWorking(s->TheDate());
                r.endTime = Utils::ShortTimeWorking(s->EndTime());
                r.hours = formatTime(LineFigures::Seconds(*s), mode);
            }
            r.amount = money(LineFigures::Money(*s));
            if (IncludingCat->isChecked())
                if (const auto cat = s->TheCategory())
                    r.category = cat->Name();
            if (IncludingNotes->isChecked()) {
                r.notes = s->Comment();
                if (s->Rate() != Currency())
                    r.rate = money(s->Rate());
            }
        }
        out.push_back(std::move(r));
    }
    return out;
}

bool InvoiceGeneratorV1::GenerateInvoice() {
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
        Debug::WarningFor(QStringLiteral("InvoiceGeneratorV1.GenerateInvoice"), 3, std::current_exception());
        message(UnexpectedErrorText());
        return false;
    }
}

namespace {

// The window bills the rows of the report that opened it; once that report
// is closed there is nothing left to bill, and the user is told so rather
// than asked where to save an invoice that is never written.
QString ReportClosedText() {
    return QStringLiteral("The invoice could not be made because the report window it was opened from has been "
                          "closed.\n\nOpen the report again and choose Make Invoice from there.");
}

}  // namespace

bool InvoiceGeneratorV1::run() {
    if (!MySessionBox) {
        message(ReportClosedText());
        return false;
    }
    if (!TaxRatesReadable())
        return false;
    // Sessions changed since the list last heard of them are billed as the
    // records hold them, at the press and again after the save dialog.
    if (JudgeListedSessions(MySessionBox, ShowWhat->currentIndex() == 1))
        SetDatesandTotal();
    FollowCurrentProject();
    FollowReportProject();
    const int mode = durationMode(pmFormat->currentIndex());
    const FolderItem tmpl = GetTemplateFile();
    if (tmpl.isNil())
        return false;
    // The kind comes from the template's own name, never from a folder
    // above it.
    const QString fileName = tmpl.name();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A name without a kind makes no invoice, and the user who pressed the
    // button is told why rather than left with nothing happening.
    const QString unknownKind = QStringLiteral(
        "The extension (e.g. .rtf) on your invoice template was not recognized and your invoice could not be "
        "generated.");
    if (dot < 0) {
        Debug::Warning(QStringLiteral("Array trying to find extension in invoice generation was less than 1"), 3);
        message(unknownKind);
        return false;
    }
    Extension = QLatin1Char('.') + fileName.mid(dot + 1).remove(QLatin1Char(':'));
    if (Extension == QStringLiteral(".")) {
        Debug::Warning(QStringLiteral("Extension was empty in invoice generation"), 3);
        message(unknownKind);
        return false;
    }
    const QString numberText = Invoice->text();
    const QString defaultName = DefaultFileName();
    auto p = prefs();
    if (p)
        p->FilePathInvoiceTemplate = tmpl;

    App* app = App::instance();
    const FolderItem chosen =
        app ? FileDialogs::ShowSaveDialog(p ? p->FilePathInvoiceSave : FolderItem(), defaultName,
                                  QStringLiteral("Make Invoice"), QStringLiteral("Select where to save your invoice..."),
                                  Extension)
            : FolderItem();
    if (chosen.isNil())
        return false;
    // The report went while the dialog waited: there is nothing left to
    // bill.
    if (!MySessionBox) {
        message(ReportClosedText());
        return false;
    }
    if (p)
        p->FilePathInvoiceSave = chosen.parent();
    if (JudgeListedSessions(MySessionBox, ShowWhat->currentIndex() == 1))
        SetDatesandTotal();
    // The project may have been merged into another while the dialog
    // waited: the invoice names the one that holds its sessions now, as its
    // note does.
    FollowCurrentProject();

    const bool rtfd = Extension.compare(QStringLiteral(".rtfd"), Qt::CaseInsensitive) == 0;
    const FolderItem source = rtfd ? tmpl.child(QStringLiteral("TXT.rtf")) : tmpl;
    if (rtfd) {
        Extension = QStringLiteral(".rtf");
        if (!source.exists()) {
            message(UnreadableTemplateText());
            Debug::Warning(QStringLiteral(" .rtfd had no TXT.rtf"), 3);
            return false;
        }
    }
    QFile in(source.nativePath());
    if (source.isFolder() || !in.open(QIODevice::ReadOnly)) {
        message(UnreadableTemplateText());
        if (p)
            p->FilePathInvoiceTemplate = FolderItem();
        return false;
    }
    const QByteArray bytes = in.readAll();
    const bool rich = Extension.compare(QStringLiteral(".rtf"), Qt::CaseInsensitive) == 0;
    InvoiceTemplate::TemplateEncoding encoding = InvoiceTemplate::TemplateEncoding::Utf8;
    const QString text = InvoiceTemplate::DecodeTemplate(bytes, rich, &encoding);

    const Date today = Now ? Now() : Date::now();
    InvoiceTemplate::Inputs inputs;
    inputs.olderWindow = true;
    inputs.extension = Extension;
    inputs.details = ShowDetail->isChecked() ? 0 : 3;
    inputs.showWhat = ShowWhat->currentIndex();
    inputs.number = Invoice->text();
    inputs.clientName = AddressText(ClientName);
    inputs.contactPerson = AddressText(ContactPerson);
    inputs.address = AddressText(Address);
    inputs.city = AddressText(City);
    inputs.state = AddressText(State);
    inputs.zip = AddressText(ZipCode);
    // The report's project choice may have changed since the window opened:
    // the invoice names the projects of the rows it bills.
    if (MySessionBox)
        MultiProjects = MySessionBox->myProjects.size() > 2;
    // The sessions of the rows billed, taken with the rows: the boxes after
    // the write turn the event loop, and a sync meanwhile can add to the
    // list what this invoice never listed.
    const bool selectedOnly = ShowWhat->currentIndex() == 1;
    const std::vector<std::shared_ptr<Session>> billed =
        MySessionBox ? MySessionBox->SessionsOfRows(selectedOnly) : std::vector<std::shared_ptr<Session>>();
    if (MultiProjects && MySessionBox) {
        // Billing the selected rows, the invoice names their projects only:
        // a project the report lists but none of whose rows are billed is
        // not the client's to pay for.
        std::unordered_set<const Project*> ofBilled;
        for (const auto& s : billed)
            if (s)
                if (const auto proj = s->myProject())
                    ofBilled.insert(proj.get());
        QString names, jobs;
        for (const auto& proj : MySessionBox->ProjectsVisible) {
            if (!proj || (selectedOnly && !ofBilled.contains(proj.get())))
                continue;
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + proj->Name();
            jobs += (jobs.isEmpty() ? QString() : QStringLiteral(", ")) + proj->JobNumber();
        }
        inputs.projectNames = names;
        inputs.jobs = jobs;
    } else {
        if (!CurrentProject)
            throw NilObjectException(QStringLiteral("no current project"));
        inputs.projectNames = CurrentProject->Name();
        inputs.jobs = CurrentProject->JobNumber();
    }
    if (!CurrentProject)
        throw NilObjectException(QStringLiteral("no current project"));
    inputs.projectNotes = CurrentProject->Notes();
    inputs.multiProjects = MultiProjects;
    inputs.fromDate = Utils::ShortDateWorking(LowDate);
    inputs.toDate = Utils::ShortDateWorking(HighDate);
    inputs.today = Utils::ShortDateWorking(today);
    inputs.taxRate = TaxRate->text();
    inputs.taxRate2 = TaxRate2->text();
    inputs.totalMoney = [this](bool a, bool b, bool c) { return GetTotalMoney(a, b, c); };
    inputs.totalTime = formatTime(GetTotalTime(), mode);
    inputs.money = money;
    inputs.locale = QLocale();
    inputs.vendorURL = vendorURL();
    if (ShowDetail->isChecked())
        inputs.rows = rows(mode);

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
    if (MakeNotes->isChecked() && CurrentProject && !CurrentProject->Deleted()) {
        const QString note = Utils::ShortDateWorking(today) + QStringLiteral(" Invoice #") + Invoice->text() +
                             QStringLiteral(" (") + money(filled.tax + filled.total + filled.tax2) +
                             QStringLiteral(") made. Status: UNPAID\n");
        NoteInvoice(CurrentProject, note, &noteRefused);
    }

    // The next number, in the field and for every invoice window: the other
    // window, left untouched, shows it too.
    const QString next = InvoiceNumber::Next(numberText);
    if (p) {
        p->InvoiceNumber = next;
        // On disk at once, so a crash never hands this number out again.
        p->Write();
    }
    Invoice->setText(next);
    if (Held)
        Held->Note(Invoice->objectName());

    // The sessions of the rows: a subtotal row gives all of its own, blank
    // rows none; invisible sessions are never marked.
    const bool marked = MarkBilled->isChecked() && MySessionBox;
    if (marked)
        MarkBilledDone(MySessionBox, billed);

    if (!noteRefused.isEmpty())
        message(noteRefused);
    if (tip) {
        message(TipText());
    }
    DesktopShell::instance().openUrlOrTell(QUrl::fromLocalFile(opened.nativePath()));

    if (marked && selectedOnly)
        close();
    return true;
}
