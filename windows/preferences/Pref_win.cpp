#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "core/utils/UtilsText.h"
#include "core/utils/UtilsWindows.h"
#include "reports/ReportWin.h"
#include "reports/chart/Graph.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "ui/controls/Button.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/EscapeCloses.h"
#include "ui/controls/HeldFields.h"
#include "ui/controls/StaticURL.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProjectsMenu_o.h"
#include "windows/preferences/Toolbar1.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace {

App* app() {
    return App::instance();
}

// The design's point sizes are those of a desktop whose system font is 13
// points; here they scale with the application's font.
double designPoints(double points) {
    const double system = QApplication::font().pointSizeF();
    return system > 0 ? points * system / 13.0 : points;
}

// A white panel with a grey border of one point and corners of 16 points
// that looks the same whether the window is active or not.
class PrefRoundRectangle : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

struct PaneInfo {
    const char* name;
    int page;  // -1: the Sync page, whose panel the sync modes choose
    const char* title;
    int height;
};
// The toolbar items in the order PressButton compares them.
const PaneInfo kPanes[] = {
    {"tbGeneral", 0, "General", 673},        {"tbRounding", 1, "Rounding", 493}, {"tbBackups", 2, "Backups", 613},
    {"tbMenuBar", 4, "Tray", 468},           {"tbUpdate", 5, "Update", 268},     {"tbSync", -1, "Sync", 613},
    {"tbNotifications", 10, "Notifications", 398},
};

}  // namespace

Pref_win* Pref_win::Instance() {
    App* a = app();
    QPointer<Pref_win> fallback;
    QPointer<Pref_win>& held = a ? a->PreferencesWindow : fallback;
    // A closed window waits for its deletion; the next one is made anew.
    if (!held || held->WindowHasBeenClosed) {
        auto* w = new Pref_win;
        held = w;
        w->show();
        w->Event_Open();
        return w;
    }
    return held;
}

Pref_win* Pref_win::Current() {
    App* a = app();
    return a ? a->PreferencesWindow.data() : nullptr;
}

Pref_win::Pref_win(QWidget* parent) : ProjectDisplayWin(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Pref_win"));
    setWindowTitle(QStringLiteral("Bellwick Preferences"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    CloseOnEscape(this);
    PrefToolbar = new Toolbar1(this);
    addToolBar(Qt::TopToolBarArea, PrefToolbar);
    mToolbarHeight = PrefToolbar->sizeHint().height();
    Content = new QWidget(this);
    setCentralWidget(Content);
    setMinimumSize(kWidth, 64 + mToolbarHeight);
    setMaximumSize(kWidth, 32000);
    resizePage(kHeight);

    CreateControls();

    UpdateLastSynced = new QTimer(this);
    UpdateLastSynced->setObjectName(QStringLiteral("UpdateLastSynced"));
    UpdateLastSynced->setInterval(1000);
    connect(UpdateLastSynced, &QTimer::timeout, this, &Pref_win::UpdateLastSyncedText);
    UpdateLastSynced->start();
}

QWidget* Pref_win::page(int index) const {
    return TabPanel1->widget(index);
}

int Pref_win::Page() const {
    return TabPanel1->currentIndex();
}

int Pref_win::ContentHeight() const {
    return height() - mToolbarHeight;
}

namespace {
// The characters a field limited by limitCharacters takes; none on others.
constexpr char kCharacterLimit[] = "bwCharacterLimit";
}  // namespace

void Pref_win::showWhole(QLineEdit* field, const QString& text, int typedLength) {
    if (field->property(kCharacterLimit).isValid()) {
        const int limit = std::max(typedLength, int(Utils::CharacterCount(text)));
        field->setProperty(kCharacterLimit, limit);
        field->setMaxLength(std::max<int>(2 * limit, int(text.size())));
    } else {
        field->setMaxLength(std::max<int>(typedLength, int(text.size())));
    }
    field->setText(text);
}

void Pref_win::limitCharacters(QLineEdit* field, int characters) {
    field->setProperty(kCharacterLimit, characters);
    // Room for every character to lie beyond the basic plane; the count of
    // characters is kept below.
    field->setMaxLength(2 * characters);
    QObject::connect(field, &QLineEdit::textChanged, field, [field](const QString& typed) {
        const int limit = field->property(kCharacterLimit).toInt();
        qsizetype over = Utils::CharacterCount(typed) - limit;
        if (over <= 0)
            return;
        // Take back the characters just typed: those before the cursor.
        QString kept = typed;
        qsizetype at = std::clamp<qsizetype>(field->cursorPosition(), 0, kept.size());
        if (at == 0)
            at = kept.size();
        while (over > 0 && at > 0) {
            const qsizetype n = at >= 2 && kept.at(at - 1).isLowSurrogate() && kept.at(at - 2).isHighSurrogate() ? 2 : 1;
            kept.remove(at - n, n);
            at -= n;
            --over;
        }
        field->setText(kept);
        field->setCursorPosition(int(at));
    });
}

// The content takes the height; the window keeps the toolbar above it. The
// width never changes.
void Pref_win::resizePage(int contentHeight) {
    Utils::SmoothResize(this, 0, mToolbarHeight + contentHeight, 0);
    Content->resize(kWidth, contentHeight);
    if (OKBut)
        OKBut->move(OKBut->x(), contentHeight - 40);
}

QWidget* Pref_win::makeControl(const ControlRow& row) {
    const QString text = row.text ? QString::fromUtf16(row.text) : QString();
    QWidget* parent = nullptr;
    QPoint origin(0, 0);
    if (row.parent) {
        parent = Control(QString::fromLatin1(row.parent));
        for (QWidget* w = parent; w && w != Content; w = w->parentWidget())
            origin += w->pos();
    } else if (row.page >= 0) {
        parent = page(row.page);
        origin = QPoint(20, 20);
    } else {
        parent = Content;
    }
    if (!parent)
        throw NilObjectException(QStringLiteral("Pref_win.CreateControls: no parent for ") +
                                 QString::fromLatin1(row.name));
    QWidget* w = nullptr;
    switch (row.kind) {
    case Kind::PagePanel: {
        auto* panel = new QStackedWidget(parent);
        for (int i = 0; i < 12; ++i) {
            auto* p = new QWidget;
            p->setObjectName(QStringLiteral("TabPanel1.%1").arg(i));
            panel->addWidget(p);
        }
        w = panel;
        break;
    }
    case Kind::Label: {
        auto* l = new QLabel(text, parent);
        l->setTextFormat(Qt::PlainText);
        w = l;
        break;
    }
    case Kind::CheckBox:
        w = new QCheckBox(text, parent);
        break;
    case Kind::RadioButton: {
        auto* r = new QRadioButton(text, parent);
        // One group per parent: radios of other parents never interfere.
        auto* group = parent->findChild<QButtonGroup*>(QString(), Qt::FindDirectChildrenOnly);
        if (!group)
            group = new QButtonGroup(parent);
        group->addButton(r);
        w = r;
        break;
    }
    case Kind::PushButton:
        w = new QPushButton(text, parent);
        break;
    case Kind::AutoButton:
        w = new PushButtonAutoAdjust(text, parent);
        break;
    case Kind::TextField: {
        auto* e = new QLineEdit(parent);
        if (row.extra > 0) {
            e->setMaxLength(row.extra);
            // The field counts UTF-16 units: a character outside the BMP at
            // its limit would be kept as its first half, which the
            // preferences file can't hold. The half goes; the handlers read
            // the field's text.
            QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& typed) {
                if (typed.size() >= e->maxLength() && !typed.isEmpty() && typed.back().isHighSurrogate())
                    e->setText(typed.chopped(1));
            });
        }
        w = e;
        break;
    }
    case Kind::PopupMenu: {
        auto* c = new QComboBox(parent);
        if (!text.isEmpty())
            c->addItems(text.split(QLatin1Char('\n')));
        // No row until the control's Open picks one, so that picking the
        // first row is a change too.
        c->setCurrentIndex(-1);
        w = c;
        break;
    }
    case Kind::GroupBox:
        w = new QGroupBox(text, parent);
        break;
    case Kind::Slider: {
        auto* s = new QSlider(Qt::Horizontal, parent);
        s->setTracking(true);
        w = s;
        break;
    }
    case Kind::ScrollBar:
        w = new QScrollBar(Qt::Horizontal, parent);
        break;
    case Kind::Separator:
    case Kind::Line: {
        auto* f = new QFrame(parent);
        f->setFrameShape(row.kind == Kind::Line ? QFrame::VLine : QFrame::HLine);
        f->setFrameShadow(QFrame::Plain);
        w = f;
        break;
    }
    case Kind::Canvas:
        w = new CanvasRetina(parent);
        break;
    case Kind::ImageButton:
        w = new Button(parent);
        break;
    case Kind::Link: {
        auto* l = new StaticURL(text, parent);
        w = l;
        break;
    }
    case Kind::ProgressWheel:
        w = new QLabel(QStringLiteral("\u25CC"), parent);
        break;
    case Kind::ProjectsMenu:
        w = new ProjectsMenu_o(parent);
        break;
    case Kind::RoundRectangle:
        w = new PrefRoundRectangle(parent);
        break;
    case Kind::Chart:
        w = new Graph(parent);
        break;
    }
    w->setObjectName(QString::fromLatin1(row.name));
    w->setGeometry(row.left - origin.x(), row.top - origin.y(), row.width, row.height);
    if (row.help)
        w->setToolTip(QString::fromUtf16(row.help));
    if (row.flags & Disabled)
        w->setEnabled(false);
    if (auto* l = qobject_cast<QLabel*>(w)) {
        Qt::Alignment a = Qt::AlignLeft;
        if (row.flags & AlignRight)
            a = Qt::AlignRight;
        if (row.flags & AlignCenter)
            a = Qt::AlignHCenter;
        l->setAlignment(a | ((row.flags & MultiLine) ? Qt::AlignTop : Qt::AlignVCenter));
        l->setWordWrap(row.flags & MultiLine);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && (row.flags & Checked))
        b->setChecked(true);
    if (auto* p = qobject_cast<QPushButton*>(w))
        p->setDefault(row.flags & DefaultButton);
    if (row.flags & (SmallFont | Bold | Italic)) {
        QFont f = w->font();
        if (row.flags & SmallFont)
            f.setPointSizeF(designPoints(11));
        f.setBold(row.flags & Bold);
        f.setItalic(row.flags & Italic);
        w->setFont(f);
    }
    if (row.flags & Hidden)
        w->hide();
    return w;
}

void Pref_win::CreateControls() {
    // Every control first, in the table's order; then each control's Open
    // handler in the same order, so a handler may fill a control made after
    // its own (the week popup's note, the name field's initials).
    for (const ControlRow& row : ControlTable()) {
        QWidget* w = makeControl(row);
        if (row.kind == Kind::PagePanel)
            TabPanel1 = static_cast<QStackedWidget*>(w);
        mControls.insert(w->objectName(), w);
        mOrder << w->objectName();
    }
    bindMembers();
    wireFrame();
    wireGeneral();
    wireRounding();
    wireSync();
    wireNotifications();
    wireBackups();
    wireMenuBar();
    wireGraphColors();
    for (const ControlRow& row : ControlTable()) {
        if (!row.open)
            continue;
        mOpening = &row;
        (this->*row.open)();
    }
    mOpening = nullptr;
    holdFields();
}

void Pref_win::bindMembers() {
    BottomSeperator = Control<QFrame>(QStringLiteral("BottomSeperator"));
    OKBut = Control<PushButtonAutoAdjust>(QStringLiteral("OKBut"));
    pwCloudLogin = Control<QLabel>(QStringLiteral("pwCloudLogin"));
    Animate = Control<QCheckBox>(QStringLiteral("Animate"));

    NameField = Control<QLineEdit>(QStringLiteral("NameField"));
    InitalsField = Control<QLineEdit>(QStringLiteral("InitalsField"));
    pbChangeName = Control<QPushButton>(QStringLiteral("pbChangeName"));
    DefaultProjPop = Control<ProjectsMenu_o>(QStringLiteral("DefaultProjPop"));
    WeeksPop = Control<QComboBox>(QStringLiteral("WeeksPop"));
    Label11 = Control<QLabel>(QStringLiteral("Label11"));
    pmDurationType = Control<QComboBox>(QStringLiteral("pmDurationType"));
    PopupMenu2 = Control<QComboBox>(QStringLiteral("PopupMenu2"));
    ToTheFront = Control<QCheckBox>(QStringLiteral("ToTheFront"));
    CheckBox1 = Control<QCheckBox>(QStringLiteral("CheckBox1"));
    CheckBox3 = Control<QCheckBox>(QStringLiteral("CheckBox3"));
    cbHideDone = Control<QCheckBox>(QStringLiteral("cbHideDone"));
    cbHideOtherTeamMembers = Control<QCheckBox>(QStringLiteral("cbHideOtherTeamMembers"));
    EditField2 = Control<QLineEdit>(QStringLiteral("EditField2"));
    Label13 = Control<QLabel>(QStringLiteral("Label13"));
    cbChattiness = Control<QCheckBox>(QStringLiteral("cbChattiness"));
    sFontSize = Control<QSlider>(QStringLiteral("sFontSize"));
    lFontSizeVariable = Control<QLabel>(QStringLiteral("lFontSizeVariable"));
    cbRelativeDates = Control<QCheckBox>(QStringLiteral("cbRelativeDates"));
    cbOutlook1 = Control<QCheckBox>(QStringLiteral("cbOutlook1"));
    lOutlook1 = Control<QLabel>(QStringLiteral("lOutlook1"));

    RoundBox = Control<QGroupBox>(QStringLiteral("RoundBox"));
    UpRadio = Control<QRadioButton>(QStringLiteral("UpRadio"));
    DownRadio = Control<QRadioButton>(QStringLiteral("DownRadio"));
    NearestRadio = Control<QRadioButton>(QStringLiteral("NearestRadio"));
    DontRadio = Control<QRadioButton>(QStringLiteral("DontRadio"));
    Increment_f = Control<QLineEdit>(QStringLiteral("Increment_f"));
    Increment_Min = Control<QLineEdit>(QStringLiteral("Increment_Min"));
    MinRounding = Control<QGroupBox>(QStringLiteral("MinRounding"));
    ReapplyNote = Control<QLabel>(QStringLiteral("ReapplyNote"));
    ReapplyIcon = Control<CanvasRetina>(QStringLiteral("ReapplyIcon"));

    rbAll = Control<QRadioButton>(QStringLiteral("rbAll"));
    rbQuickStart = Control<QRadioButton>(QStringLiteral("rbQuickStart"));
    cbInvoiced = Control<QCheckBox>(QStringLiteral("cbInvoiced"));
    cbShowXMLSync = Control<QCheckBox>(QStringLiteral("cbShowXMLSync"));
    pbResync = Control<QPushButton>(QStringLiteral("pbResync"));
    lLastSync = Control<QLabel>(QStringLiteral("lLastSync"));
    lViewSyncLog = Control<StaticURL>(QStringLiteral("lViewSyncLog"));
    canvasSyncNotAvailable = Control<CanvasRetina>(QStringLiteral("canvasSyncNotAvailable"));
    Label1211 = Control<StaticURL>(QStringLiteral("Label1211"));
    lblWiFi1 = Control<QLabel>(QStringLiteral("lblWiFi1"));
    lblSyncProsCons = Control<QLabel>(QStringLiteral("lblSyncProsCons"));
    btnStartWifi = Control<QPushButton>(QStringLiteral("btnStartWifi"));
    lHelpDesktopSync = Control<StaticURL>(QStringLiteral("lHelpDesktopSync"));
    lblCloudSyncProsCons = Control<QLabel>(QStringLiteral("lblCloudSyncProsCons"));
    btnContinueCloud = Control<QPushButton>(QStringLiteral("btnContinueCloud"));
    cWhatAboutICloud = Control<CanvasRetina>(QStringLiteral("cWhatAboutICloud"));
    lblWhatAboutiCloud = Control<StaticURL>(QStringLiteral("lblWhatAboutiCloud"));
    lCloudSignedInHeader = Control<QLabel>(QStringLiteral("lCloudSignedInHeader"));
    pbGetiOSVersion = Control<QPushButton>(QStringLiteral("pbGetiOSVersion"));
    btnSyncNow = Control<QPushButton>(QStringLiteral("btnSyncNow"));
    lLastCloudSync = Control<QLabel>(QStringLiteral("lLastCloudSync"));
    btnCloudLogout = Control<QPushButton>(QStringLiteral("btnCloudLogout"));
    lblCloud3 = Control<QLabel>(QStringLiteral("lblCloud3"));
    MobilePromo = Control<CanvasRetina>(QStringLiteral("MobilePromo"));
    lUsingBellwickOnIPhone = Control<QLabel>(QStringLiteral("lUsingBellwickOnIPhone"));
    bShowMobileURL = Control<QPushButton>(QStringLiteral("bShowMobileURL"));
}

void Pref_win::wireFrame() {
    connect(TabPanel1, &QStackedWidget::currentChanged, this, [this] { TabPanel1_Change(); });
    connect(PrefToolbar, &Toolbar1::Action, this, [this](const QString& name) { PressButton(name, false); });
    connect(OKBut, &QPushButton::clicked, this, [this] { close(); });
    connect(Animate, &QCheckBox::toggled, this, [](bool on) {
        if (app() && app()->Prefs)
            app()->Prefs->Animate = on;
    });
    // The window's own "Close" command closes it (nothing else is applied).
    auto* closeAction = new QAction(QStringLiteral("&Close Window"), this);
    closeAction->setObjectName(QStringLiteral("Close"));
    // Every key of Close, Ctrl+W among them (setShortcut would keep only the
    // first, Ctrl+F4 on Linux).
    closeAction->setShortcuts(QKeySequence::Close);
    closeAction->setShortcutContext(Qt::WindowShortcut);
    connect(closeAction, &QAction::triggered, this, [this] { close(); });
    addAction(closeAction);
    // Label51 and Label52 carry their point size and grey in the table.
    for (const char* name : {"Label51", "Label52"}) {
        QLabel* l = Control<QLabel>(QString::fromLatin1(name));
        const bool big = qstrcmp(name, "Label52") == 0;
        QFont f = l->font();
        f.setPointSizeF(designPoints(big ? 16 : 10));
        l->setFont(f);
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, big ? QColor(63, 63, 63) : QColor(48, 48, 48));
        l->setPalette(pal);
    }
    QFrame* line = Control<QFrame>(QStringLiteral("lTextSize"));
    QPalette pal = line->palette();
    pal.setColor(QPalette::WindowText, QColor(108, 108, 108));
    line->setPalette(pal);
    auto* sb = Control<QScrollBar>(QStringLiteral("sbFontSize"));
    sb->setRange(6, 20);
    sb->setValue(11);
    sb->setSingleStep(1);
    sb->setPageStep(20);
}

void Pref_win::TopSeparator_Open() {
    Control(QStringLiteral("TopSeparator"))->hide();
}

void Pref_win::Animate_Open() {
    if (app() && app()->Prefs)
        Animate->setChecked(app()->Prefs->Animate);
}

void Pref_win::PictureOpen() {
    if (!mOpening || !mOpening->text)
        return;
    const QString picture = QString::fromUtf16(mOpening->text);
    QWidget* w = Control(QString::fromLatin1(mOpening->name));
    if (auto* b = qobject_cast<Button*>(w))
        b->Init(picture, QString(), QString(), QString(), false, false, false, QString());
    else if (auto* c = qobject_cast<CanvasRetina*>(w))
        c->Init(picture);
}

void Pref_win::Event_Open() {
    Init();
}

void Pref_win::Init() {
    OKtoChangeRounding = true;
    const QString pane = app() && app()->Prefs ? app()->Prefs->WinPrefsCurrentPrefPane : QString();
    PressButton(pane, true);
    SyncableSettingsChanged = false;
    OKBut->setFocus();
    TabPanel1->move(TabPanel1->x(), 20);
}

void Pref_win::PressButton(const QString& name, bool push) {
    if (name.isEmpty())
        return;
    try {
        OKBut->hide();
        BottomSeperator->hide();
        TabPanel1->hide();
        repaint();
        if (PressButtonFault)
            PressButtonFault();
        const PaneInfo* pane = nullptr;
        for (const PaneInfo& p : kPanes)
            if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
                pane = &p;
                break;
            }
        Preferences_o* prefs = app() ? app()->Prefs.get() : nullptr;
        const QString canonical = pane ? QString::fromLatin1(pane->name) : QString();
        if (!pane) {
            resizePage(kUnknownPageHeight);
            Debug::Warning(QStringLiteral("Wrong tab panel selected."), 2);
        } else if (pane->page >= 0) {
            resizePage(pane->height);
            showPage(pane->page);
            setWindowTitle(QString::fromLatin1(pane->title));
            if (prefs)
                prefs->WinPrefsCurrentPrefPane = canonical;
            if (push)
                PrefToolbar->Push(canonical);
            if (pane->page == 0) {
                const bool cloud = prefs && prefs->WinPrefSyncCloud;
                NameField->setVisible(!cloud);
                pbChangeName->setVisible(cloud);
            }
        } else {
            resizePage(pane->height);
            setWindowTitle(QString::fromLatin1(pane->title));
            if (prefs)
                prefs->WinPrefsCurrentPrefPane = canonical;
            if (push)
                PrefToolbar->Push(canonical);
            applySyncPageChoice();
            // The page the stored mode gives is what the Sync page showed.
            if (mHeld)
                mHeld->Note(QStringLiteral("SyncMode"));
        }
        BottomSeperator->move(BottomSeperator->x(), ContentHeight() - 59);
        OKBut->show();
        BottomSeperator->show();
        TabPanel1->show();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.PressButton"), 3, std::current_exception());
    }
}

void Pref_win::showPage(int index) {
    TabPanel1->setCurrentIndex(index);
}

void Pref_win::TabPanel1_Change() {
    AskUserAboutRounding();
    initSyncPrefs();
}

void Pref_win::TabPanel1_Close() {
    AskUserAboutRounding();
}

QList<MainWindow*> Pref_win::openMainWindows() {
    // A copy of the window list: a handler may open or close windows.
    QList<MainWindow*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<MainWindow*>(w))
            windows << m;
    return windows;
}

bool Pref_win::Event_CancelClose() {
    UpdateLastSynced->stop();
    // What the user changed goes in again where it was changed elsewhere
    // since; what the user left alone keeps what it is now.
    if (mHeld) {
        mHeld->Write();
        mHeld->StopFollowing();
    }
    App* a = app();
    // A name or initials typed for one user are not another's: signing in to
    // the cloud (or out of it) while the window was open makes the member of
    // the account the current one, whose name is the team's and is changed
    // online only, and typing for the local user must not rename it. Nor is
    // the owner of the data file open then the owner of the next one.
    if (NameEdited && (nameOwnerNow() != NameOwner || !nameMemberStillCurrent())) {
        Debug::Warning(QStringLiteral("Pref_win: the name and initials typed were for another user; not applied"), 3);
        NameEdited = false;
    }
    if (NameEdited && a && a->Prefs) {
        const QString ownerBefore = File::CurrentEmployeeName();
        a->Prefs->FixUserNameandInitials();
        if (a->EmployeeKeeper) {
            QString name = NameField->text();
            // An emptied name would detach the user from every session of
            // theirs (the next start makes a new member of the system user's
            // name); the member keeps its name, new initials still apply.
            if (Utils::UserInputCleanWhitespaceAndGremlins(name).isEmpty()) {
                auto member = a->EmployeeKeeper->GetCurrentEmployee();
                name = member ? member->FullName : a->Prefs->GetUserNameLocal();
            }
            a->EmployeeKeeper->Rename(name, InitalsField->text());
            // An open report window offers the team members by name in a
            // popup and a drawer: they show the user's new name.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* report = qobject_cast<ReportWin*>(w))
                    report->UpdateEmployees();
        }
        // The preferences name the user, the data file's header its owner:
        // a rename that reached the owner is saved with the preferences, or
        // a program ending before the next save would find the user's own
        // file belonging to the old name at the next start.
        if (File::FileLoaded && !a->Prefs->WinPrefSyncCloud && !a->Prefs->FilePath.isNil() &&
            File::CurrentEmployeeName() != ownerBefore)
            File::SaveFile();
        UpdateWindows = true;
    }
    if (a && a->Prefs)
        a->Prefs->WriteForUser();
    if (UpdateWindows && a)
        a->UpdateAllWindows();
    return false;
}

void Pref_win::Event_Close() {
    WindowHasBeenClosed = true;
}

void Pref_win::closeEvent(QCloseEvent* event) {
    if (WindowHasBeenClosed) {
        event->accept();
        return;
    }
    Event_CancelClose();
    TabPanel1_Close();
    Event_Close();
    ProjectDisplayWin::closeEvent(event);
}

bool Pref_win::eventFilter(QObject* watched, QEvent* event) {
    // The links answer their clicks here, so none opens an address.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label1211)
            return Label1211_Action();
        if (watched == lViewSyncLog)
            return lViewSyncLog_Action();
        if (watched == lblWhatAboutiCloud)
            return lblWhatAboutiCloud_Action();
        if (watched == Control(QStringLiteral("Label121"))) {
            HelpHowToSync();
            return true;
        }
    }
    if (event->type() == QEvent::FocusOut && watched == Control(QStringLiteral("tfIdleMinutes")))
        tfIdleMinutes_LostFocus();
    if (event->type() == QEvent::MouseButtonPress && watched == Control(QStringLiteral("Canvas1")))
        HelpHowToSync();
    if (watched == lLastCloudSync) {
        QFont font = lLastCloudSync->font();
        switch (event->type()) {
        case QEvent::Enter:
            font.setUnderline(true);
            lLastCloudSync->setFont(font);
            lLastCloudSync->setCursor(Qt::PointingHandCursor);
            break;
        case QEvent::Leave:
            font.setUnderline(false);
            lLastCloudSync->setFont(font);
            lLastCloudSync->setCursor(Qt::ArrowCursor);
            break;
        case QEvent::MouseButtonPress:
            return lLastCloudSync_MouseDown();
        default:
            break;
        }
    }
    return ProjectDisplayWin::eventFilter(watched, event);
}
