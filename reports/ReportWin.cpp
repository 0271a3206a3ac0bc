#include "reports/ReportWin.h"

#include "core/App.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerWin.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/export/ExportReport.h"
#include "reports/invoice/InvoiceGeneratorV1.h"
#include "core/text/Globals.h"
#include "settings/Preferences_o.h"
#include "ui/controls/Button.h"
#include "ui/controls/CalendarBev.h"
#include "ui/controls/CanvasGradient.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/DateFieldHigh.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Datefield.h"
#include "ui/controls/SessionBox_o.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/EmployeeChanger.h"
#include "ui/main/Updater.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

// A plain filled rectangle, with a border when asked.
class FilledRect : public QWidget {
public:
    FilledRect(QWidget* parent) : QWidget(parent) {}
    QColor Fill;
    QColor Border;
    int BorderWidth = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Fill);
        if (BorderWidth > 0) {
            p.setPen(QPen(Border, BorderWidth));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }
};

// The window's drawable area: its background colour with the backdrop
// picture over its top.
class ReportContent : public QWidget {
public:
    ReportContent(ReportWin* window) : QWidget(window), mWindow(window) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), QColor(0xE8, 0xEE, 0xFC));
        if (!mWindow->Backdrop.isNull())
            p.drawPixmap(0, 0, mWindow->Backdrop);
    }

private:
    ReportWin* mWindow;
};

QFont systemFont(int size = 0) {
    QFont f = QApplication::font();
    if (size > 0)
        f.setPointSize(size);
    return f;
}

QFont smallSystemFont(int size = 0) {
    QFont f = QApplication::font();
    f.setPointSizeF(size > 0 ? size : std::max(8.0, f.pointSizeF() - 2));
    return f;
}

void setTextColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

void logIfNotEnding(const QString& context, const std::exception& e) {
    Debug::Warning(context, 3, &e);
}

}  // namespace

const QList<ReportWin::ControlRow>& ReportWin::ControlTable() {
    // Creation order is stacking order: a later control lies above.
    static const QList<ControlRow> table = {
        {"Rectangle1", "rectangle", "", {0, 0, 600, 105}, "LTR", 85},
        {"HighDate", "CalendarBev", "Rectangle1", {265, 45, 20, 18}, "LT", 0},
        {"lowDate", "CalendarBev", "Rectangle1", {139, 45, 20, 18}, "LT", 1},
        {"Date2_f", "DateFieldHigh", "Rectangle1", {182, 43, 80, 22}, "LT", 2},
        {"Label3", "label", "Rectangle1", {166, 41, 16, 20}, "LT", 3},
        {"Date_f", "Datefield", "Rectangle1", {57, 43, 80, 22}, "LT", 4},
        {"pbShowEmployee", "Button", "Rectangle1", {556, 71, 26, 24}, "TR", 5},
        {"BottomGradient", "CanvasGradient", "", {-512, 708, 649, 114}, "LRB", 50},
        {"SessionBox", "SessionBox_o", "", {0, 101, 600, 159}, "LTRB", 9},
        {"NotShownRect", "rectangle", "SessionBox", {116, 134, 295, 104}, "LT", 0},
        {"NotShownTitle", "label", "NotShownRect", {124, 140, 284, 20}, "LT", 0},
        {"NotShowDescription", "label", "NotShownRect", {139, 198, 255, 34}, "LT", 1},
        {"NotShownButton", "bevel button", "NotShownRect", {203, 169, 128, 22}, "LT", 35},
        {"Comment_f", "CommentOldVersion1", "", {0, 257, 600, 41}, "LRB", 10},
        {"Label1", "label", "", {9, 13, 37, 20}, "LT", 12},
        {"DatePop", "DatePop_o", "", {57, 13, 228, 20}, "LT", 15},
        {"CatPop", "CatChanger_Report", "", {395, 43, 154, 20}, "TR", 29},
        {"ProjectPop", "ProjectsMenuRep_o", "", {395, 13, 154, 20}, "TR", 28},
        {"DisplayTotal", "DisplayTotalV2", "", {57, 73, 252, 20}, "LTR", 17},
        {"LittleArrows1", "ChangeArrows", "", {-25, 183, 32, 32}, "LT", 8},
        {"Label5", "label", "", {312, 13, 71, 20}, "TR", 25},
        {"Label6", "label", "", {303, 43, 81, 19}, "TR", 26},
        {"pbShowProjectDrawer", "Button", "", {556, 11, 26, 24}, "TR", 33},
        {"pbShowCatDrawer", "Button", "", {556, 41, 26, 24}, "TR", 34},
        {"EmployeePop", "EmployeeChanger", "", {395, 72, 154, 20}, "TR", 31},
        {"Label7", "label", "", {303, 73, 80, 19}, "TR", 27},
        {"Label8", "label", "", {9, 73, 37, 20}, "LT", 13},
        {"ShowHideChart_Arrow", "disclosure triangle", "", {568, 299, 18, 18}, "RB", 36},
        {"ShowHideChart_t", "label", "", {465, 302, 100, 15}, "RB", 32},
        {"GrandTotal", "checkbox", "", {-39, 735, 80, 20}, "LB", 0},
    };
    return table;
}

ReportWin::ReportWin(bool suspendRefresh, bool ignoreReportPrefs, QWidget* parent) : ProjectDisplayWin(parent) {
    // The frame.
    if (App* app = App::instance())
        app->AddMenuBarTo(this);
    setWindowTitle(QStringLiteral("Quick Report..."));
    mContent = new ReportContent(this);
    mContent->setObjectName(QStringLiteral("Content"));
    setCentralWidget(mContent);
    mContent->setMinimumSize(555, 650);
    mContent->setMaximumSize(32000, 32000);
    resize(kDesignWidth, kDesignHeight + (height() - mContent->height() > 0 ? height() - mContent->height() : 0));
    mContent->resize(kDesignWidth, kDesignHeight);
    mContent->installEventFilter(this);

    CreateControls();
    SetTabOrder();
    ApplyLayout();

    // The constructor's own steps.
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    if (suspendRefresh)
        list->SetUpdate(false, false, false);
    mIgnorereportprefs = ignoreReportPrefs;
    BCClicks = std::make_shared<::Broadcaster>();
    list->Init(ControlAs<ChangeArrows>(QStringLiteral("LittleArrows1")),
               ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal")),
               ControlAs<CommentOldVersion1>(QStringLiteral("Comment_f")), this, BCClicks, nullptr, nullptr);
    // A report covers archived projects too, and starts with every project
    // (the project popup says so without posting).
    list->ShowArchived = true;
    list->AddAllProjects();
    App* app = App::instance();
    if (app && app->Prefs) {
        const Preferences_o& prefs = *app->Prefs;
        QRect frame = geometry();
        if (prefs.ReportWinLeft.load() != -1)
            frame.moveLeft(int(prefs.ReportWinLeft.load()));
        if (prefs.ReportWinTop.load() != -1)
            frame.moveTop(int(prefs.ReportWinTop.load()));
        setGeometry(frame);
        if (prefs.ReportWinWidth.load() != -1 || prefs.ReportWinHeight.load() != -1)
            ResizeContent(prefs.ReportWinWidth.load() != -1 ? int(prefs.ReportWinWidth.load()) : mContent->width(),
                          prefs.ReportWinHeight.load() != -1 ? int(prefs.ReportWinHeight.load()) : mContent->height());
    }
    Broadcaster = std::make_shared<::Broadcaster>();
    // The list hears the popups' and drawers' selections itself.
    mListListener = list->Listener();
    Broadcaster->Register(mListListener);

    auto* projects = ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
    projects->Init(nullptr, true, QString());
    projects->SetBroadcaster(Broadcaster);
    // The list starts with every project, and the popup says so.
    projects->SetShowAll(false);
    auto* categories = ControlAs<CatChanger_Report>(QStringLiteral("CatPop"));
    categories->SetBroadcaster(Broadcaster);
    categories->SetShowAll(true);
    categories->Init(true);
    categories->ShowMessage();
    auto* members = ControlAs<EmployeeChanger>(QStringLiteral("EmployeePop"));
    members->SetBroadcaster(Broadcaster);
    members->Update();
    members->SetShowAll(true);

    connect(projects, &ProjectsMenuRep_o::SetMultiple, this, &ReportWin::PushProjectDrawerButton);
    connect(categories, &CatChanger_o::SetMultiple, this, &ReportWin::PushCatWinButton);
    connect(members, &EmployeeChanger::SetMultiple, this, &ReportWin::PushEmployeeDrawerButton);

    OpenControls();
    ReloadSessions();
    Event_Open();
    ConstructionInProgress = false;
}

ReportWin::~ReportWin() {
    // The controls go with the window; the layout must not run over them.
    mContent->removeEventFilter(this);
    if (Broadcaster)
        Broadcaster->DeRegister(mListListener.get());
    for (ReportDrawerWin* drawer :
         {static_cast<ReportDrawerWin*>(myCatPopupWin.data()), static_cast<ReportDrawerWin*>(myEmployeeWin.data()),
          static_cast<ReportDrawerWin*>(MyProjectDrawer.data())})
        if (drawer)
            drawer->deleteLater();
    BCClicks.reset();
    Broadcaster.reset();
}

QWidget* ReportWin::Control(const QString& name) const {
    return mControls.value(name);
}

QString ReportWin::LaidOutParent(const QString& name) const {
    return mLaidOutParents.value(name);
}

void ReportWin::ResizeContent(int width, int height) {
    width = std::clamp(width, 555, 32000);
    height = std::clamp(height, 650, 32000);
    const QSize extra = size() - mContent->size();
    resize(width + extra.width(), height + extra.height());
    mContent->resize(width, height);
    ApplyLayout();
}

void ReportWin::CreateControls() {
    for (const ControlRow& row : ControlTable()) {
        const QString name = QString::fromLatin1(row.name);
        const QString cls = QString::fromLatin1(row.className);
        const QString parentName = QString::fromLatin1(row.parent);
        QWidget* parent = parentName.isEmpty() ? mContent : mControls.value(parentName);
        if (!parent)
            throw NilObjectException(QStringLiteral("ReportWin: no parent ") + parentName + QStringLiteral(" for ") + name);
        QWidget* w = nullptr;
        if (cls == QLatin1String("rectangle"))
            w = new FilledRect(parent);
        else if (cls == QLatin1String("CalendarBev"))
            w = new CalendarBev(parent);
        else if (cls == QLatin1String("DateFieldHigh"))
            w = new DateFieldHigh(parent);
        else if (cls == QLatin1String("Datefield"))
            w = new Datefield(parent);
        else if (cls == QLatin1String("label"))
            w = new QLabel(parent);
        else if (cls == QLatin1String("Button"))
            w = new Button(parent);
        else if (cls == QLatin1String("CanvasGradient"))
            w = new CanvasGradient(parent);
        else if (cls == QLatin1String("SessionBox_o"))
            w = new SessionBox_o(QStringList(), parent);
        else if (cls == QLatin1String("bevel button"))
            w = new QPushButton(parent);
        else if (cls == QLatin1String("CommentOldVersion1"))
            w = new CommentOldVersion1(parent);
        else if (cls == QLatin1String("DatePop_o"))
            w = new DatePop_o(parent);
        else if (cls == QLatin1String("CatChanger_Report"))
            w = new CatChanger_Report(parent);
        else if (cls == QLatin1String("ProjectsMenuRep_o"))
            w = new ProjectsMenuRep_o(parent);
        else if (cls == QLatin1String("DisplayTotalV2"))
            w = new DisplayTotalV2(parent);
        else if (cls == QLatin1String("ChangeArrows"))
            w = new ChangeArrows(parent);
        else if (cls == QLatin1String("EmployeeChanger"))
            w = new EmployeeChanger(parent);
        else if (cls == QLatin1String("disclosure triangle"))
            w = new QToolButton(parent);
        else if (cls == QLatin1String("checkbox"))
            w = new QCheckBox(parent);
        else
            throw UnsupportedFormatException(QStringLiteral("ReportWin: unknown control class ") + cls);
        w->setObjectName(name);
        mControls.insert(name, w);
        mOrder << name;
        mBase.insert(name, row.frame);
        mAnchors.insert(name, QString::fromLatin1(row.anchors));
        mParents.insert(name, parentName);
        mLaidOutParents.insert(name, parentName);
        w->show();
    }

    // Settings of each control.
    auto label = [this](const char* name, const QString& text, Qt::Alignment align, const QColor& colour,
                        const QFont& font) {
        auto* l = ControlAs<QLabel>(QString::fromLatin1(name));
        l->setText(text);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setFont(font);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        l->setAutoFillBackground(false);
        setTextColour(l, colour);
    };
    auto* band = static_cast<FilledRect*>(Control(QStringLiteral("Rectangle1")));
    band->Fill = QColor(0x3B, 0x4E, 0x84);
    for (const char* cal : {"HighDate", "lowDate"}) {
        QWidget* c = Control(QString::fromLatin1(cal));
        c->setToolTip(QStringLiteral("Show Calendar"));
        c->setFocusPolicy(Qt::NoFocus);
    }
    for (const char* field : {"Date2_f", "Date_f"}) {
        auto* f = ControlAs<QLineEdit>(QString::fromLatin1(field));
        f->setFont(smallSystemFont());
        f->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        f->setFrame(true);
    }
    label("Label3", QStringLiteral("to"), Qt::AlignLeft, Qt::white, smallSystemFont());
    for (const char* button : {"pbShowEmployee", "pbShowProjectDrawer", "pbShowCatDrawer"})
        Control(QString::fromLatin1(button))->setFocusPolicy(Qt::NoFocus);
    Control(QStringLiteral("BottomGradient"))->setFocusPolicy(Qt::NoFocus);
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    list->setFont(systemFont(11));
    list->setFocusPolicy(Qt::ClickFocus);  // not in the Tab order
    auto* hiddenPanel = static_cast<FilledRect*>(Control(QStringLiteral("NotShownRect")));
    hiddenPanel->Fill = Qt::white;
    hiddenPanel->Border = Qt::black;
    hiddenPanel->BorderWidth = 1;
    hiddenPanel->hide();
    label("NotShownTitle", QStringLiteral("No Sessions Shown"), Qt::AlignHCenter, Qt::black, systemFont());
    label("NotShowDescription",
          QStringLiteral("All sessions in this report are ") + QChar('\r') +
              QStringLiteral("invoiced/reported and are not shown."),
          Qt::AlignHCenter, Qt::black, smallSystemFont());
    ControlAs<QLabel>(QStringLiteral("NotShowDescription"))->setWordWrap(true);
    auto* showButton = ControlAs<QPushButton>(QStringLiteral("NotShownButton"));
    showButton->setText(QStringLiteral("Show Sessions"));
    showButton->setFont(systemFont());
    showButton->setFocusPolicy(Qt::NoFocus);
    connect(showButton, &QPushButton::clicked, this, &ReportWin::NotShownButton_Action);
    auto* notes = ControlAs<CommentOldVersion1>(QStringLiteral("Comment_f"));
    notes->setFont(smallSystemFont());
    notes->setEnabled(false);
    notes->setTabChangesFocus(true);
    notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    label("Label1", QStringLiteral("Date"), Qt::AlignRight, Qt::white, smallSystemFont());
    auto* datePop = ControlAs<QComboBox>(QStringLiteral("DatePop"));
    datePop->setFont(smallSystemFont());
    datePop->setToolTip(QStringLiteral("Show only sessions in these dates"));
    datePop->addItem(QStringLiteral("QuickDate"));
    auto* catPop = ControlAs<QComboBox>(QStringLiteral("CatPop"));
    catPop->setFont(smallSystemFont());
    catPop->setToolTip(QStringLiteral("Show only this category"));
    catPop->addItem(CatChanger_Report::kAll);
    auto* projectPop = ControlAs<QComboBox>(QStringLiteral("ProjectPop"));
    projectPop->setFont(smallSystemFont());
    projectPop->setToolTip(QStringLiteral("Show only this project"));
    auto* total = ControlAs<QLabel>(QStringLiteral("DisplayTotal"));
    total->setFont(smallSystemFont());
    total->setText(QStringLiteral("Selection Total: 0:00"));
    total->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    total->setAutoFillBackground(false);
    setTextColour(total, Qt::white);
    // The arrows take the table's frame; the list moves them to the edited row.
    QWidget* arrows = Control(QStringLiteral("LittleArrows1"));
    arrows->setFocusPolicy(Qt::NoFocus);
    arrows->setMinimumSize(0, 0);
    arrows->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    label("Label5", QStringLiteral("Project"), Qt::AlignRight, Qt::white, smallSystemFont());
    label("Label6", QStringLiteral("Category"), Qt::AlignRight, Qt::white, smallSystemFont());
    auto* memberPop = ControlAs<QComboBox>(QStringLiteral("EmployeePop"));
    memberPop->setFont(smallSystemFont());
    memberPop->setToolTip(QStringLiteral("Show only this employee"));
    label("Label7", QStringLiteral("Employee"), Qt::AlignRight, Qt::white, smallSystemFont());
    label("Label8", QStringLiteral("Total"), Qt::AlignRight, Qt::white, smallSystemFont());
    auto* arrow = ControlAs<QToolButton>(QStringLiteral("ShowHideChart_Arrow"));
    arrow->setCheckable(true);
    arrow->setChecked(true);
    arrow->setArrowType(Qt::DownArrow);
    arrow->setAutoRaise(true);
    arrow->setFocusPolicy(Qt::NoFocus);
    connect(arrow, &QToolButton::clicked, this, [this](bool open) { ShowHideChart_Arrow_Action(open); });
    label("ShowHideChart_t", QStringLiteral("Hide Chart"), Qt::AlignRight, Qt::black, smallSystemFont());
    Control(QStringLiteral("ShowHideChart_t"))->installEventFilter(this);
    auto* grand = ControlAs<QCheckBox>(QStringLiteral("GrandTotal"));
    grand->setText(QStringLiteral("Grand Total"));
    grand->setFont(systemFont(11));
    grand->setChecked(true);
    grand->setEnabled(false);
    grand->setFocusPolicy(Qt::NoFocus);
    connect(grand, &QCheckBox::toggled, this, [this](bool) { GrandTotal_Action(); });

    auto pushed = [this](const char* name, void (ReportWin::*handler)()) {
        connect(ControlAs<Button>(QString::fromLatin1(name)), &Button::ButtonPushed, this, handler);
    };
    pushed("pbShowEmployee", &ReportWin::PushEmployeeDrawerButton);
    pushed("pbShowProjectDrawer", &ReportWin::PushProjectDrawerButton);
    pushed("pbShowCatDrawer", &ReportWin::PushCatWinButton);
    connect(ControlAs<Datefield>(QStringLiteral("Date_f")), &Datefield::DateChanged, this,
            &ReportWin::Date_f_DateChanged);
    connect(ControlAs<Datefield>(QStringLiteral("Date2_f")), &Datefield::DateChanged, this,
            &ReportWin::Date2_f_DateChanged);
}

// Keyboard order: by the Tab column within each parent; a parent's
// children take the parent's place among its own siblings.
void ReportWin::SetTabOrder() {
    std::function<QList<QWidget*>(const QString&)> ordered = [&](const QString& parent) {
        QList<QPair<int, QString>> children;
        for (const ControlRow& row : ControlTable())
            if (QString::fromLatin1(row.parent) == parent)
                children.append({row.tab, QString::fromLatin1(row.name)});
        std::stable_sort(children.begin(), children.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QWidget*> out;
        for (const auto& child : children) {
            QWidget* w = mControls.value(child.second);
            if (w->focusPolicy() & Qt::TabFocus)
                out << w;
            out += ordered(child.second);
        }
        return out;
    };
    const QList<QWidget*> chain = ordered(QString());
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void ReportWin::ApplyLayout() {
    const int dw = mContent->width() - kDesignWidth;
    const int dh = mContent->height() - kDesignHeight;
    QHash<QString, QRect> frames;
    for (const QString& name : std::as_const(mOrder)) {
        QRect r = mBase.value(name);
        const QString a = mAnchors.value(name);
        const bool l = a.contains('L'), rr = a.contains('R'), t = a.contains('T'), b = a.contains('B');
        if (l && rr)
            r.setWidth(r.width() + dw);
        else if (rr)
            r.translate(dw, 0);
        if (t && b)
            r.setHeight(r.height() + dh);
        else if (b)
            r.translate(0, dh);
        frames.insert(name, r);
    }
    for (const QString& name : std::as_const(mOrder)) {
        const QString parent = mParents.value(name);
        const QPoint origin = parent.isEmpty() ? QPoint() : frames.value(parent).topLeft();
        mControls.value(name)->setGeometry(frames.value(name).translated(-origin));
    }
    // The panel of hidden sessions stays centred over the list.
    QWidget* panel = Control(QStringLiteral("NotShownRect"));
    if (panel->isVisible())
        SetNothingShown(true);
}

void ReportWin::moveBase(const QString& name, int dy, int dheight) {
    QRect r = mBase.value(name);
    r.translate(0, dy);
    r.setHeight(r.height() + dheight);
    mBase.insert(name, r);
}

// The controls' Open handlers, in creation order.
void ReportWin::OpenControls() {
    auto* low = ControlAs<Datefield>(QStringLiteral("Date_f"));
    auto* high = ControlAs<DateFieldHigh>(QStringLiteral("Date2_f"));
    auto* datePop = ControlAs<DatePop_o>(QStringLiteral("DatePop"));
    ControlAs<CalendarBev>(QStringLiteral("HighDate"))->Init(high);
    ControlAs<CalendarBev>(QStringLiteral("lowDate"))->Init(low);
    high->Init(this, datePop);
    low->Init(this, datePop);
    ControlAs<Button>(QStringLiteral("pbShowEmployee"))
        ->Init(QStringLiteral("ReportsShowPopOut"), QStringLiteral("ReportsShowPopOutDown"), QString(),
               QStringLiteral("Pick multiple employees..."), false, false, false, QString());
    ControlAs<CanvasGradient>(QStringLiteral("BottomGradient"))
        ->Init(QColor(0xE7, 0xED, 0xF6), QColor(0xBC, 0xCF, 0xF3), false, false, false);
    // The panel of hidden sessions moves from the list onto the window,
    // keeping its place.
    QWidget* panel = Control(QStringLiteral("NotShownRect"));
    const QPoint at = panel->mapTo(mContent, QPoint(0, 0));
    panel->setParent(mContent);
    panel->move(at);
    mParents.insert(QStringLiteral("NotShownRect"), QString());
    ControlAs<QLabel>(QStringLiteral("NotShowDescription"))->setFont(smallSystemFont(10));
    datePop->setFont(smallSystemFont(11));
    datePop->Init(low, high);
    auto* total = ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal"));
    total->Init(ControlAs<SessionBox_o>(QStringLiteral("SessionBox")), nullptr, nullptr, false);
    total->SetShowTotalPrefix(false);
    total->SetShowTotalSuffix(true);
    ControlAs<Button>(QStringLiteral("pbShowProjectDrawer"))
        ->Init(QStringLiteral("ReportsShowPopOut"), QStringLiteral("ReportsShowPopOutDown"), QString(),
               QStringLiteral("Pick multiple projects..."), false, false, false, QString());
    ControlAs<Button>(QStringLiteral("pbShowCatDrawer"))
        ->Init(QStringLiteral("ReportsShowPopOut"), QStringLiteral("ReportsShowPopOutDown"), QString(),
               QStringLiteral("Pick multiple categories..."), false, false, false, QString());
    ControlAs<QCheckBox>(QStringLiteral("GrandTotal"))->setChecked(true);
    ApplyLayout();
}

void ReportWin::Event_Open() {
    ShowingGraph = true;
    App* app = App::instance();
    ShowHideChart(app && app->Prefs ? app->Prefs->ReportWinShowGraph.load() : true);
    MakeBackDrop();
    show();
}

void ReportWin::showEvent(QShowEvent* event) {
    ProjectDisplayWin::showEvent(event);
    mOpened = true;
}

void ReportWin::closeEvent(QCloseEvent* event) {
    PrepareToClose();
    event->accept();
}

void ReportWin::PrepareToClose() {
    if (isClosing)
        return;
    isClosing = true;
    for (ReportDrawerWin* drawer :
         {static_cast<ReportDrawerWin*>(myCatPopupWin.data()), static_cast<ReportDrawerWin*>(myEmployeeWin.data()),
          static_cast<ReportDrawerWin*>(MyProjectDrawer.data())})
        if (drawer)
            drawer->close();  // the drawer hides itself
}

bool ReportWin::ReceiveBC(const QVariant&) {
    return false;
}

void ReportWin::keyPressEvent(QKeyEvent* event) {
    Debug::Msg(QStringLiteral("Window Key down: ") + event->text());
    if (BCClicks && !event->text().isEmpty())
        BCClicks->Broadcast(QVariant(event->text()), nullptr, QString());
    ProjectDisplayWin::keyPressEvent(event);
}

bool ReportWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mContent && event->type() == QEvent::Resize) {
        ApplyLayout();
        MakeBackDrop();
    } else if (watched == Control(QStringLiteral("ShowHideChart_t")) && event->type() == QEvent::MouseButtonPress) {
        return ShowHideChart_t_MouseDown();
    }
    return ProjectDisplayWin::eventFilter(watched, event);
}

template <class Drawer, class Holder>
void ReportWin::pushDrawer(Holder& holder) {
    if (!holder)
        holder = new Drawer(Broadcaster);
    ShowHidePopupWindow(holder.data());
}

void ReportWin::PushCatWinButton() {
    pushDrawer<CatPopupWin>(myCatPopupWin);
}

void ReportWin::PushEmployeeDrawerButton() {
    pushDrawer<EmployeeDrawerWin>(myEmployeeWin);
}

void ReportWin::PushProjectDrawerButton() {
    pushDrawer<ProjectDrawerWin>(MyProjectDrawer);
}

void ReportWin::ShowHidePopupWindow(ReportDrawerWin* drawer) {
    try {
        if (!drawer)
            throw NilObjectException(QStringLiteral("no drawer"));
        if (drawer->isVisible()) {
            drawer->close();
            return;
        }
        drawer->resize(209, height());
        const QRect frame = frameGeometry();
        int left = frame.left() + frame.width();
        const QScreen* screen = this->screen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        if (screen && left + drawer->frameGeometry().width() > available.left() + available.width())
            left = frame.left() + frame.width() - drawer->width() - 60;
        drawer->move(left, frame.top());
        drawer->Show();
        Debug::Msg(QStringLiteral("lastpopupWin SET"));
    } catch (const std::exception& e) {
        logIfNotEnding(QStringLiteral("ReportWin.ShowHidePopupWindow"), e);
    }
}

void ReportWin::SetCurrentProject(const std::shared_ptr<Project>& project) {
    std::shared_ptr<Project> chosen = project;
    App* app = App::instance();
    if (!chosen && app && app->Prefs)
        chosen = app->Prefs->GetDefaultProject();
    auto message = std::make_shared<UpdaterProjects>();
    message->AddData(chosen);
    Broadcaster->BroadcastNow(QVariant::fromValue(std::shared_ptr<Updater>(message)), nullptr);
}

void ReportWin::UpdateCats() {
    try {
        auto message = std::make_shared<UpdaterCategories>();
        message->Action = Updater::kRefresh;
        Broadcaster->Broadcast(QVariant::fromValue(std::shared_ptr<Updater>(message)), nullptr, QString());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ReportWin.UpdateCats: ") + RuntimeExceptionPlus::type(e), 3);
    }
}

void ReportWin::UpdateEmployees() {
    try {
        auto message = std::make_shared<UpdaterEmployees>();
        message->Action = Updater::kRefresh;
        Broadcaster->Broadcast(QVariant::fromValue(std::shared_ptr<Updater>(message)), nullptr, QString());
        UpdateCats();
        UpdateRefreshProjects();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ReportWin.UpdateEmployees: ") + RuntimeExceptionPlus::type(e), 3);
    }
}

void ReportWin::UpdateRefreshProjects() {
    try {
        auto message = std::make_shared<UpdaterProjects>();
        message->Action = Updater::kRefresh;
        Broadcaster->Broadcast(QVariant::fromValue(std::shared_ptr<Updater>(message)), nullptr, QString());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ReportWin.UpdateRefreshProjects"), 3, &e);
    }
}

void ReportWin::SetNothingShown(bool nothingShown) {
    QWidget* panel = Control(QStringLiteral("NotShownRect"));
    QWidget* list = Control(QStringLiteral("SessionBox"));
    if (nothingShown) {
        const QRect l = list->geometry();
        panel->move(l.left() + l.width() / 2 - panel->width() / 2, panel->y());
        panel->show();
        panel->raise();
    } else {
        panel->hide();
    }
    update();
}

void ReportWin::ShowHideChart(bool show) {
    if (show == ShowingGraph)
        return;
    try {
        if (App* app = App::instance(); app && app->Prefs)
            app->Prefs->ReportWinShowGraph = show;
        ShowingGraph = show;
        ControlAs<QToolButton>(QStringLiteral("ShowHideChart_Arrow"))->setChecked(show);
        ControlAs<QToolButton>(QStringLiteral("ShowHideChart_Arrow"))->setArrowType(show ? Qt::DownArrow : Qt::RightArrow);
        // The chart area itself comes with the window's later controls.
        const int dy = show ? -kChartShift : kChartShift;
        for (const char* name : {"ShowHideChart_Arrow", "ShowHideChart_t", "Comment_f"})
            moveBase(QString::fromLatin1(name), dy, 0);
        moveBase(QStringLiteral("SessionBox"), 0, dy);
        ControlAs<QLabel>(QStringLiteral("ShowHideChart_t"))
            ->setText(show ? QStringLiteral("Hide Chart") : QStringLiteral("Show Chart"));
        ApplyLayout();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ReportWin.ShowHideChart"), 3, &e);
    }
}

void ReportWin::MakeBackDrop() {
    QPixmap picture(std::max(1, width() + 150), 110);
    QPainter p(&picture);
    QLinearGradient gradient(0, 0, 0, 110);
    gradient.setColorAt(0, c1);
    gradient.setColorAt(1, c2);
    p.fillRect(picture.rect(), gradient);
    p.end();
    Backdrop = picture;
    mContent->update();
}

void ReportWin::SetSubTotal(bool, const QString&) {
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    if (ConstructionInProgress)
        list->SetUpdate(true, false, false);
    else
        list->SetUpdate(true, true, false);
}

void ReportWin::ChangeSubTotal(const QString& key) {
    if (key.compare(QStringLiteral("GrandTotal"), Qt::CaseInsensitive) == 0) {
        auto* grand = ControlAs<QCheckBox>(QStringLiteral("GrandTotal"));
        grand->setChecked(!grand->isChecked());
    }
}

void ReportWin::SetLowDate(const std::optional<Date>& date, bool refresh) {
    mLowDate = date;
    if (refresh)
        ReloadSessions();
}

void ReportWin::SetHighDate(const std::optional<Date>& date, bool refresh) {
    mHighDate = date;
    if (refresh)
        ReloadSessions();
}

void ReportWin::Date_f_DateChanged() {
    try {
        auto* low = ControlAs<Datefield>(QStringLiteral("Date_f"));
        auto* high = ControlAs<Datefield>(QStringLiteral("Date2_f"));
        const auto start = low->myDate;
        const auto end = high->myDate;
        if (start && end && *start > *end) {
            high->SetDate(*start);
            Debug::Msg(QStringLiteral("LOWDATE SET"));
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ReportWin.Date_f.DateChanged"), 3, &e);
    }
}

void ReportWin::Date2_f_DateChanged() {
    try {
        auto* low = ControlAs<Datefield>(QStringLiteral("Date_f"));
        auto* high = ControlAs<Datefield>(QStringLiteral("Date2_f"));
        const auto start = low->myDate;
        const auto end = high->myDate;
        if (start && end && *end < *start) {
            low->SetDate(*end);
            Debug::Msg(QStringLiteral("HIGHDATE SET"));
        }
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ReportWin.Date2_f.DateChanged"), 3, &e);
    }
}

void ReportWin::NotShownButton_Action() {
    // Ticks "Invoiced / Reported", which comes with the later controls.
    if (auto* hidden = ControlAs<QCheckBox>(QStringLiteral("ShowHidden")))
        hidden->setChecked(true);
}

void ReportWin::GrandTotal_Action() {
    const bool on = ControlAs<QCheckBox>(QStringLiteral("GrandTotal"))->isChecked();
    if (App* app = App::instance(); app && app->Prefs)
        app->Prefs->ReportWinShowGrandTotal = on;
}

void ReportWin::ShowHideChart_Arrow_Action(bool open) {
    ShowHideChart(open);
}

bool ReportWin::ShowHideChart_t_MouseDown() {
    ShowHideChart(!ShowingGraph);
    return false;
}

bool ReportWin::editByFocus(const char* listHandler, const char* notesAction) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* list = Control(QStringLiteral("SessionBox"));
    auto* notes = ControlAs<CommentOldVersion1>(QStringLiteral("Comment_f"));
    if (listHandler && focus && (focus == list || list->isAncestorOf(focus))) {
        // The list's own handler of the item, by name.
        bool handled = false;
        if (list->metaObject()->indexOfMethod(QByteArray(listHandler) + "()") >= 0)
            QMetaObject::invokeMethod(list, listHandler, Qt::DirectConnection, Q_RETURN_ARG(bool, handled));
        return handled;
    }
    if (notesAction && focus && (focus == notes || notes->isAncestorOf(focus))) {
        if (qstrcmp(notesAction, "selectAll") == 0)
            notes->selectAll();
        else
            notes->undo();
        return true;
    }
    return false;
}

bool ReportWin::EditSelectAll_Action() {
    return editByFocus("_EditSelectAll_Action", "selectAll");
}
bool ReportWin::EditUndo_Action() {
    return editByFocus(nullptr, "undo");
}
bool ReportWin::EditCopy_Action() {
    return editByFocus("_EditCopy_Action", nullptr);
}
bool ReportWin::EditCut_Action() {
    return editByFocus("_EditCut_Action", nullptr);
}
bool ReportWin::EditDelete_Action() {
    return editByFocus("_EditDelete_Action", nullptr);
}
bool ReportWin::EditDuplicateSession_Action() {
    return editByFocus("_EditDuplicateSession_Action", nullptr);
}
bool ReportWin::EditPaste_Action() {
    return editByFocus("_EditPaste_Action", nullptr);
}
bool ReportWin::EditReapplyRounding_Action() {
    return editByFocus("_EditReapplyRounding_Action", nullptr);
}
bool ReportWin::EditTickSelected_Action() {
    return editByFocus("_EditTickSelected_Action", nullptr);
}

void ReportWin::ReloadSessions() {
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    if (!list)
        return;
    list->SetLowDate(mLowDate, false);
    list->SetHighDate(mHighDate, false);
    list->UpdateSessions();
}

QWidget* ReportWin::mExportReport() {
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    ExportReport* w = Globals::gShowBonusFeatures.load() ? new ExportReportBonus : new ExportReport;
    w->Constructor(list);
    w->show();
    return w;
}

QWidget* ReportWin::mInvoice() {
    try {
        auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
        const int selected = list ? list->SelectedRowCount() : 0;
        // The two boxes come with the window's second group of controls;
        // without them the report shows sessions and hides nothing.
        auto* showSessions = ControlAs<QCheckBox>(QStringLiteral("ShowSessions"));
        auto* showHidden = ControlAs<QCheckBox>(QStringLiteral("ShowHidden"));
        auto* projectPop = ControlAs<QComboBox>(QStringLiteral("ProjectPop"));
        auto* w = new InvoiceGeneratorV1;
        w->Constructor(selected > 1, showSessions ? showSessions->isChecked() : true,
                       showHidden ? showHidden->isChecked() : true, list,
                       projectPop ? projectPop->currentText() : QString(), this);
        w->show();
        w->raise();
        return w;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ReportWin.mInvoice"), 3, std::current_exception());
        return nullptr;
    }
}
