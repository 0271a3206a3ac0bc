/*
 * Builds and runs the report window: a session list narrowed by popups, drawers and date fields,
 * with subtotal switches and a chart below. A static table describes the controls; CreateControls
 * makes them, SetUpSecondGroup and OpenControls set them up, and ApplyLayout places them from
 * design frames and anchors. Popups, drawers and the list share one bus, Broadcaster, so a choice
 * made in one reaches the others as a post, and refreshes travel there too. Dates do not use the
 * bus: they are kept here and handed to the list by ReloadSessions. The constructor's order of
 * steps matters, as later ones look up controls by name.
 */
#include "reports/ReportWin.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/changes/DataToFromSync.h"
#include "core/diagnostics/Debug.h"
#include "core/text/Globals.h"
#include "core/utils/PictureFactory.h"
#include "core/utils/UtilsLists.h"
#include "model/category/Category.h"
#include "model/employee/cEmployee.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/chart/Graph.h"
#include "reports/chart/GraphLargeWin.h"
#include "reports/chart/GraphLegend.h"
#include "settings/Preferences_o.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/Button.h"
#include "ui/controls/CalendarBev.h"
#include "ui/controls/CanvasGradient.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/DateFieldHigh.h"
#include "ui/controls/DatePop_o.h"
#include "ui/controls/Datefield.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UpDownArrows.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/EmployeeChanger.h"
#include "ui/main/Updater.h"
#include "ui/ShellCommands.h"

#include <QTimer>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <utility>

namespace {

// A plain filled rectangle, with a border when asked.
class FilledRect : public QWidget {
public:
    FilledRect(QWidget* parent) : QWidget(parent) {}
    QColor Fill;
    QColor Border;
    int BorderWidth = 0;
    int Radius = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // A one-pixel pen is centred on its path, so the path is moved in by half a pixel. Without
        // that the outer half of the border would fall outside the widget and be cut off. A
        // rectangle 568 wide gets a path from 0.5 to 567.5.
        if (Radius > 0) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(BorderWidth > 0 ? QPen(Border, BorderWidth) : QPen(Qt::NoPen));
            p.setBrush(Fill);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius, Radius);
            return;
        }
        p.fillRect(rect(), Fill);
        if (BorderWidth > 0) {
            p.setPen(QPen(Border, BorderWidth));
            // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
            // height. Taking 1 off each keeps the right and bottom edges inside: a widget 295 wide
            // has its border on columns 0 and 294.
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
        // The picture is drawn unscaled from the top left corner and read afresh at each paint.
        // While Backdrop is null the plain colour is all that shows.
        if (!mWindow->Backdrop.isNull())
            p.drawImage(0, 0, mWindow->Backdrop);
    }

private:
    // Not owned. The window is also this widget's parent, so the pointer holds for as long as the
    // widget lives.
    ReportWin* mWindow;
};

QFont systemFont(int size = 0) {
    QFont f = QApplication::font();
    if (size > 0)
        f.setPointSize(size);
    return f;
}

// Without a size the font is two points below the application's, but at least 8: 13 gives 11, and
// 9 gives 8. A font sized in pixels reports -1 and so also ends at 8.
QFont smallSystemFont(int size = 0) {
    QFont f = QApplication::font();
    f.setPointSizeF(size > 0 ? size : std::max(8.0, f.pointSizeF() - 2));
    return f;
}

// Two roles are set because labels draw their text with WindowText and text entry widgets with
// Text. The palette is copied, changed and put back, so the widget's other colours stay.
void setTextColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

void logIfNotEnding(const QString& context, const std::exception& e) {
    Debug::Warning(context, 3, &e);
}

// The calendar buttons' backdrop, the resources' "calendar.gif". The
// resources are PNG files (Qt reads GIF but can't write it), so the picture
// is drawn as "calendar" (calendar.png, calendar@2x.png). Read at its first
// use and kept.
const QPixmap& calendar1() {
    // A pixmap needs the running QApplication, so it is a static inside the function, made at the
    // first call and not at program start. If the picture could not be read it stays null, and the
    // next call tries again.
    static QPixmap picture;
    if (picture.isNull())
        picture = PictureFactory::GetPictureByRetina(QStringLiteral("calendar"), false);
    return picture;
}

// Owned by a report window: the rows of team members a sync brings (a
// colleague's member row, a name changed or a member removed on another
// copy) reach the member store through the sync controller's bus, in steps
// that may end after the cycle does. The window hears the same rows on that
// bus, after the store has taken them up, and its team-member popup and
// drawer rebuild once per burst, so that they offer the members as the
// records now are. A change made here is told by the window that made it
// (the team manager, the preferences, the merge of another person's file).
class MembersFromTheCloud : public QObject {
public:
    // When the application, the sync controller or its bus is absent the object stays idle: mBus
    // remains null, nothing is registered, and the destructor has nothing to undo.
    explicit MembersFromTheCloud(ReportWin* window) : QObject(window) {
        App* app = App::instance();
        if (!app || !app->Dravik || !app->Dravik->MyBroadcaster)
            return;
        mBus = app->Dravik->MyBroadcaster;
        // The listener holds the window weakly, so a row delivered after the window has gone finds
        // a null pointer and does nothing. Values of other types and rows of other kinds are
        // passed over; the kind is compared without regard to case, so "employee" counts as well.
        mListener = std::make_shared<FunctionListener>([w = QPointer<ReportWin>(window)](const QVariant& value) {
            if (!w || !w->Broadcaster || !value.canConvert<std::shared_ptr<DataToFromSync>>())
                return false;
            const auto row = value.value<std::shared_ptr<DataToFromSync>>();
            if (!row || row->Kind.compare(QLatin1String("Employee"), Qt::CaseInsensitive) != 0)
                return false;
            // Queued under one key: the rebuild comes after the step that
            // delivers the burst, once.
            auto message = std::make_shared<UpdaterEmployees>();
            message->Action = Updater::kRefresh;
            // The pointer is turned into the base type before it goes into the variant. QVariant
            // tells shared_ptr<UpdaterEmployees> from shared_ptr<Updater>, and the posts made in
            // this file carry the latter, so a listener asking for that type would not find the
            // derived one.
            w->Broadcaster->Broadcast(QVariant::fromValue(std::shared_ptr<Updater>(message)), nullptr,
                                      QStringLiteral("members from the cloud"));
            return false;
        });
        mBus->Register(mListener);
    }
    // Runs when the window deletes its children, after the body of ~ReportWin. The sync
    // controller's bus may live on beyond the window, so the listener has to be taken off it here.
    ~MembersFromTheCloud() override {
        if (mBus)
            mBus->DeRegister(mListener.get());
    }

private:
    // Holding a share of the bus keeps it alive for the DeRegister call, even if the controller
    // has let go of it by then.
    std::shared_ptr<Broadcaster> mBus;
    std::shared_ptr<FunctionListener> mListener;
};

}  // namespace

// A row gives name, class, parent, frame, anchors, Tab position, caption and help. Frames are in
// the content area's coordinates, for children too; ApplyLayout takes off the parent's corner. A
// parent has to stand above its children, or CreateControls throws. The letters L, T, R and B name
// the edges a control keeps its distance to. The names are the keys of all later lookups, so
// renaming a row means changing those as well. Caption and help are dereferenced without a null
// check, so an absent one must be an empty string.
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
        // The switch panel, the buttons and the chart area. Those at a
        // negative left, or below the bottom edge while anchored to it, are
        // out of sight for good.
        {"DateBackward", "bevel button", "", {-59, 13, 16, 16}, "LT", 40, "", "Go Back in Date"},
        {"DateForward", "bevel button", "", {-44, 13, 16, 16}, "LT", 41, "", "Advance Date"},
        {"UpDownArrows1", "UpDownArrows", "", {-44, 413, 13, 23}, "LT", 42},
        {"UpDownArrows2", "UpDownArrows", "", {-44, 484, 13, 23}, "LT", 43},
        {"bSummary", "bevel button", "", {-176, 572, 70, 20}, "LB", 44, "Summary"},
        {"bDetailed", "bevel button", "", {-107, 572, 70, 20}, "LB", 45, "Details"},
        {"AfterOpeningTimer", "timer", "", {}, "", 0},
        {"BevelButton3", "bevel button", "", {-87, 40, 60, 22}, "LT", 46, "Top Color"},
        {"BevelButton4", "bevel button", "", {-87, 70, 60, 22}, "LT", 47, "Bottom"},
        {"ShowHidden", "checkbox", "", {23, 604, 184, 20}, "LB", 51, "Invoiced / Reported ( \"\u221A\" ) ",
         "Show/hide reported or invoiced sessions.\r\r"
         "Use this box to control the inclusion of  old sessions.\r\r"
         "You can mark a session as reported or invoiced by ticking the box to the left of each session.\r\r"},
        {"MonthSub", "checkbox", "", {215, 626, 80, 20}, "LB", 56, "Month"},
        {"WeekSub", "checkbox", "", {215, 604, 80, 20}, "LB", 55, "Week"},
        {"ShowExpenses", "checkbox", "", {23, 626, 168, 20}, "LB", 52, "Expenses", "Include Expenses in Report"},
        {"SubCat", "checkbox", "", {311, 604, 104, 20}, "LB", 59, "Category"},
        {"SubEmployee", "checkbox", "", {311, 626, 104, 20}, "LB", 60, "Employee"},
        {"ShowSessions", "checkbox", "", {23, 648, 168, 20}, "LB", 53, "Sessions", "Uncheck to Show Totals Only"},
        {"DaySub", "checkbox", "", {215, 582, 80, 20}, "LB", 54, "Day"},
        {"SubProject", "checkbox", "", {311, 582, 104, 20}, "LB", 58, "Project"},
        {"Show_t", "label", "", {16, 556, 100, 20}, "LB", 48, "Show"},
        {"SubTotals", "label", "", {200, 556, 100, 20}, "LB", 49, "SubTotals"},
        {"Label9", "label", "", {424, 628, 87, 20}, "LB", 61, "Invoice"},
        {"ExportButtonCaption", "label", "", {496, 628, 69, 20}, "LB", 62, "Export"},
        {"pbInvoice", "Button", "", {450, 592, 34, 34}, "LB", 63},
        {"ExportButton", "Button", "", {509, 593, 41, 34}, "LB", 64},
        {"RoundRectangle1", "round rectangle", "", {16, 322, 568, 223}, "LRB", 37},
        {"TheLegend", "GraphLegend", "RoundRectangle1", {30, 370, 296, 154}, "LRB", 1},
        {"TheGraph", "Graph", "RoundRectangle1", {343, 339, 204, 194}, "RB", 2},
        {"PieMagnifyButton", "Button", "RoundRectangle1", {554, 508, 26, 25}, "RT", 3, "",
         "Open Large Graph In a New Window"},
        {"GraphMenu", "popup menu", "RoundRectangle1", {32, 335, 151, 20}, "LB", 0},
        {"PushButton1", "push button", "", {-234, 411, 80, 20}, "LT", 65, "Button"},
        {"PushButton2", "push button", "", {-311, 411, 80, 20}, "LT", 66, "Button"},
        {"YearSub", "checkbox", "", {215, 649, 80, 20}, "LB", 57, "Year"},
        {"scSummaryDetails", "segmented control", "", {20, 576, 152, 24}, "LB", 50},
    };
    return table;
}

// holdUpdates turns the list's updating off before it is initialised. ignorePrefs leaves the
// switches as laid out in place of the saved ones, except ShowHidden, which OpenSwitches takes
// from the preferences in either case.
ReportWin::ReportWin(bool holdUpdates, bool ignorePrefs, QWidget* parent) : ProjectDisplayWin(parent) {
    // The frame.
    if (App* app = App::instance())
        ShellCommands::Of().AddMenuBarTo(this);
    setWindowTitle(QStringLiteral("Quick Report..."));
    mContent = new ReportContent(this);
    mContent->setObjectName(QStringLiteral("Content"));
    setCentralWidget(mContent);
    mContent->setMinimumSize(555, 650);
    mContent->setMaximumSize(32000, 32000);
    // The window is made taller than the design by the height its own parts, such as the menu bar,
    // take beyond the content at this moment. A negative difference counts as 0, so the window is
    // never made shorter than the design.
    resize(kDesignWidth, kDesignHeight + (height() - mContent->height() > 0 ? height() - mContent->height() : 0));
    mContent->resize(kDesignWidth, kDesignHeight);
    // From here a resize of the content area goes through eventFilter to ApplyLayout, which needs
    // the controls. The destructor therefore takes this filter off before anything else.
    mContent->installEventFilter(this);

    CreateControls();
    SetUpSecondGroup();
    SetTabOrder();
    ApplyLayout();
    // eventFilter restarts this timer at each step of a resize, so it fires once, 150 ms after the
    // last one: steps at 0, 100 and 200 ms give a single timeout at 350.
    ResizedTimer = new QTimer(this);
    ResizedTimer->setSingleShot(true);
    ResizedTimer->setInterval(150);
    connect(ResizedTimer, &QTimer::timeout, this, [this] {
        // The end of a live resize.
        MakeBackDrop();
        if (AfterOpeningTimer)
            AfterOpeningTimer->start();
    });
    // The timer was made by CreateControls from its row in the table, so these lines need that
    // call to have run. AfterOpen comes 100 ms after the start here, and again 100 ms after the
    // end of a resize.
    AfterOpeningTimer->setSingleShot(true);
    AfterOpeningTimer->setInterval(100);
    connect(AfterOpeningTimer, &QTimer::timeout, this, &ReportWin::AfterOpen);
    AfterOpeningTimer->start();

    // The constructor's own steps.
    ConstructionInProgress = true;
    auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox"));
    if (holdUpdates)
        list->SetUpdate(false, false, false);
    // Has to be set before OpenControls further down, because OpenSwitches reads it to decide
    // whether the saved switches apply.
    mIgnorereportprefs = ignorePrefs;
    // A second bus, apart from Broadcaster: this one is handed to the list in Init, while
    // selections and refreshes travel on the other.
    BCClicks = std::make_shared<::Broadcaster>();
    list->Init(ControlAs<ChangeArrows>(QStringLiteral("LittleArrows1")),
               ControlAs<DisplayTotalV2>(QStringLiteral("DisplayTotal")),
               ControlAs<CommentOldVersion1>(QStringLiteral("Comment_f")), this, BCClicks, nullptr, nullptr);
    // A report covers archived projects too, and starts with every project
    // (the project popup says so without posting).
    list->ShowArchived = true;
    list->AddAllProjects();
    list->setFocus();
    Placement();
    auto* projects = ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
    projects->Init(nullptr, true, QString());
    list->SetSubtotal(true, QStringLiteral("GrandTotal"));
    App* app = App::instance();
    if (app && app->Prefs)
        Utils::ApplyColumnWidths(list, app->Prefs->ReportWinColumnWidths);
    list->FitStartEndTimeColumn();
    list->setFocus();
    // Must exist before the popups below receive it and before a refresh from the cloud or from
    // this window is posted on it. The drawers, made later at their first use, get the same bus.
    Broadcaster = std::make_shared<::Broadcaster>();
    // The list hears the popups' and drawers' selections itself.
    mListListener = list->Listener();
    // The listener is kept in a member because the destructor has to name the same one to take it
    // off the bus.
    Broadcaster->Register(mListListener);
    // The project store's posts become project refreshes. The listener goes
    // with the window, so a post can never reach a destroyed window.
    mStoreListener = std::make_shared<FunctionListener>([self = QPointer<ReportWin>(this)](const QVariant& value) {
        return self ? self->ReceiveBC(value) : false;
    });
    if (app && app->ProjectKeeper && app->ProjectKeeper->myBroadcaster) {
        mStoreBus = app->ProjectKeeper->myBroadcaster;
        mStoreBus->Register(mStoreListener);
    }
    if (app)
        app->OnFullRefresh(this, [self = QPointer<ReportWin>(this)] {
            // A full refresh may come when the window has already gone; the weak pointer then
            // makes this call do nothing.
            if (self)
                self->RefreshAll();
        });
    // No pointer is kept: the window is the object's parent and deletes it, which also ends its
    // registration.
    new MembersFromTheCloud(this);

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

    // A popup's SetMultiple signal and the button beside that popup end in the same method, so
    // both open the same drawer, or close it when it is showing.
    connect(projects, &ProjectsMenuRep_o::SetMultiple, this, &ReportWin::PushProjectDrawerButton);
    connect(categories, &CatChanger_o::SetMultiple, this, &ReportWin::PushCatWinButton);
    connect(members, &EmployeeChanger::SetMultiple, this, &ReportWin::PushEmployeeDrawerButton);

    ControlAs<Graph>(QStringLiteral("TheGraph"))->SetPopup(ControlAs<QComboBox>(QStringLiteral("GraphMenu")));
    CheckOutofBoundsButtons();
    SetShowDetailed(true);

    // The window opens: every control's opening handler, then Open.
    OpenControls();
    // Comes after OpenControls so that the list is read with the switches and the pop-up settings
    // already in place.
    ReloadSessions();
    Event_Open();
    CheckOutofBoundsButtons();
    ConstructionInProgress = false;
}

// The filter and the two listeners are taken off first, so that neither a resize nor a post
// reaches a window that is being torn down. The buses are let go of last.
ReportWin::~ReportWin() {
    // The controls go with the window; the layout must not run over them.
    mContent->removeEventFilter(this);
    if (Broadcaster)
        Broadcaster->DeRegister(mListListener.get());
    if (mStoreBus && mStoreListener)
        mStoreBus->DeRegister(mStoreListener.get());
    // The drawers have no parent widget, so nothing else would delete them. A holder is null when
    // its drawer was never opened. deleteLater puts the deletion off to the event loop, so a
    // drawer whose event is still being handled is not destroyed under it.
    for (ReportDrawerWin* drawer :
         {static_cast<ReportDrawerWin*>(myCatPopupWin.data()), static_cast<ReportDrawerWin*>(myEmployeeWin.data()),
          static_cast<ReportDrawerWin*>(MyProjectDrawer.data())})
        if (drawer)
            drawer->deleteLater();
    BCClicks.reset();
    // This gives up the window's share alone. A drawer waiting for deletion has a share of its own
    // in its list, so the bus can outlive this line.
    Broadcaster.reset();
}

// Gives null for a name the table does not have, and also for AfterOpeningTimer, which is no
// widget and is not put in the map.
QWidget* ReportWin::Control(const QString& name) const {
    return mControls.value(name);
}

// Answers with the parent in the table, also after a control was moved. For NotShownRect it stays
// "SessionBox", although OpenControls puts that panel on the content area and changes mParents.
QString ReportWin::LaidOutParent(const QString& name) const {
    return mLaidOutParents.value(name);
}

// The sizes asked for are those of the content area and are brought into the range 555 to 32000 by
// 650 to 32000. What the window has beyond its content is added back: with 28 of extra height, a
// request for 900 makes the window 928 high. ApplyLayout is called directly because a hidden
// widget gets its resize event only once it is shown.
void ReportWin::ResizeContent(int width, int height) {
    width = std::clamp(width, 555, 32000);
    height = std::clamp(height, 650, 32000);
    const QSize extra = size() - mContent->size();
    resize(width + extra.width(), height + extra.height());
    mContent->resize(width, height);
    ApplyLayout();
}

// Walks the table from top to bottom and makes one control per row, so a parent is already in
// mControls when its children look it up: pbShowEmployee finds Rectangle1 made earlier. An unknown
// parent or class throws and ends the construction of the window. A new class in the table needs
// its own branch here.
void ReportWin::CreateControls() {
    for (const ControlRow& row : ControlTable()) {
        const QString name = QString::fromLatin1(row.name);
        const QString cls = QString::fromLatin1(row.className);
        const QString parentName = QString::fromLatin1(row.parent);
        QWidget* parent = parentName.isEmpty() ? mContent : mControls.value(parentName);
        if (!parent)
            throw NilObjectException(QStringLiteral("ReportWin: no parent ") + parentName + QStringLiteral(" for ") + name);
        // The timer goes to its own member and skips the maps and mOrder. ApplyLayout thus does
        // not meet it, while SetTabOrder, which reads the table itself, has to step over it.
        if (cls == QLatin1String("timer")) {
            AfterOpeningTimer = new QTimer(this);
            AfterOpeningTimer->setObjectName(name);
            continue;
        }
        QWidget* w = nullptr;
        if (cls == QLatin1String("rectangle"))
            w = new FilledRect(parent);
        else if (cls == QLatin1String("round rectangle"))
            w = new FilledRect(parent);
        else if (cls == QLatin1String("UpDownArrows"))
            w = new UpDownArrows(parent);
        else if (cls == QLatin1String("GraphLegend"))
            w = new GraphLegend(parent);
        else if (cls == QLatin1String("Graph"))
            w = new Graph(parent);
        else if (cls == QLatin1String("popup menu"))
            w = new QComboBox(parent);
        else if (cls == QLatin1String("push button"))
            w = new QPushButton(parent);
        else if (cls == QLatin1String("segmented control"))
            w = new ReportSegments(parent);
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
            w = new SessionBox_o(QStringList(13, QStringLiteral(" ")), parent);  // one per ColumnList column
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
        // mBase holds the design frame that each layout starts from. mParents follows a control
        // that is moved to another parent, while mLaidOutParents keeps the parent of the table.
        mControls.insert(name, w);
        mOrder << name;
        mBase.insert(name, row.frame);
        mAnchors.insert(name, QString::fromLatin1(row.anchors));
        mParents.insert(name, parentName);
        mLaidOutParents.insert(name, parentName);
        if (*row.help)
            w->setToolTip(QString::fromUtf8(row.help));
        w->show();
    }

    // Settings of each control.
    auto label = [this](const char* name, const QString& text, Qt::Alignment align, const QColor& colour,
                        const QFont& font) {
        // Callers pass just the horizontal alignment; the vertical centring is added here for all
        // of them.
        auto* l = ControlAs<QLabel>(QString::fromLatin1(name));
        l->setText(text);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setFont(font);
        l->setTextInteractionFlags(Qt::NoTextInteraction);
        l->setAutoFillBackground(false);
        setTextColour(l, colour);
    };
    // FilledRect declares no Q_OBJECT, so qobject_cast cannot check this cast. It is right only as
    // long as the row of Rectangle1 has a class that CreateControls turns into a FilledRect; the
    // same goes for NotShownRect and RoundRectangle1.
    auto* band = static_cast<FilledRect*>(Control(QStringLiteral("Rectangle1")));
    band->Fill = QColor(0x3B, 0x4E, 0x84);
    for (const char* cal : {"HighDate", "lowDate"}) {
        QWidget* c = Control(QString::fromLatin1(cal));
        c->setToolTip(QStringLiteral("Show Calendar"));
        c->setFocusPolicy(Qt::NoFocus);
        // Transparent: the band shows through the picture's clear parts.
        QPalette backdrop = c->palette();
        // A pixmap brush in the Window role together with autoFillBackground makes Qt paint the
        // picture behind the control. Without the fill the palette entry would have no effect on a
        // child widget.
        backdrop.setBrush(QPalette::Window, QBrush(calendar1()));
        c->setPalette(backdrop);
        c->setAutoFillBackground(true);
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
    // Lifts any size limits the control has set for itself. Otherwise setGeometry in ApplyLayout
    // would be held to them and could not give it the table's 32 by 32.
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
    // clicked is sent for a user's click and not for setChecked, so code can turn the arrow
    // without running the action. toggled would run it in both cases.
    connect(arrow, &QToolButton::clicked, this, [this](bool open) { ShowHideChart_Arrow_Action(open); });
    label("ShowHideChart_t", QStringLiteral("Hide Chart"), Qt::AlignRight, Qt::black, smallSystemFont());
    // A QLabel has no clicked signal, so the press on this caption is caught in eventFilter and
    // passed to ShowHideChart_t_MouseDown.
    Control(QStringLiteral("ShowHideChart_t"))->installEventFilter(this);
    auto* grand = ControlAs<QCheckBox>(QStringLiteral("GrandTotal"));
    grand->setText(QStringLiteral("Grand Total"));
    grand->setFont(systemFont(11));
    grand->setChecked(true);
    grand->setEnabled(false);
    grand->setFocusPolicy(Qt::NoFocus);
    // Connected after the box was ticked above, so that tick does not run the action. The
    // setChecked(true) in OpenControls does not run it either while the box is still ticked, since
    // toggled is sent on a change only.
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

// The second group's settings and handlers.
void ReportWin::SetUpSecondGroup() {
    QFont bold14 = systemFont(14);
    bold14.setBold(true);
    for (const char* name : {"DateBackward", "DateForward"}) {
        auto* b = ControlAs<QPushButton>(QString::fromLatin1(name));
        b->setFont(bold14);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(ControlAs<QPushButton>(QStringLiteral("DateBackward")), &QPushButton::clicked, this,
            &ReportWin::DateBackward_Action);
    connect(ControlAs<QPushButton>(QStringLiteral("DateForward")), &QPushButton::clicked, this,
            &ReportWin::DateForward_Action);
    auto* arrows1 = ControlAs<UpDownArrows>(QStringLiteral("UpDownArrows1"));
    auto* arrows2 = ControlAs<UpDownArrows>(QStringLiteral("UpDownArrows2"));
    connect(arrows1, &UpDownArrows::Up, this, &ReportWin::UpDownArrows1_Up);
    connect(arrows1, &UpDownArrows::Down, this, &ReportWin::UpDownArrows1_Down);
    connect(arrows2, &UpDownArrows::Up, this, &ReportWin::UpDownArrows2_Up);
    connect(arrows2, &UpDownArrows::Down, this, &ReportWin::UpDownArrows2_Down);
    // An invalid colour leaves the button's palette alone. The last argument makes the button
    // checkable and presses it down at once; with false it is a plain push button. So bDetailed
    // starts pressed and bSummary does not, in line with the SetShowDetailed(true) in the
    // constructor.
    auto bevel = [this](const char* name, const QColor& background, bool pressed) {
        auto* b = ControlAs<QPushButton>(QString::fromLatin1(name));
        b->setFont(smallSystemFont());
        b->setFocusPolicy(Qt::NoFocus);
        if (background.isValid()) {
            QPalette pal = b->palette();
            pal.setColor(QPalette::Button, background);
            b->setPalette(pal);
        }
        b->setCheckable(pressed);
        b->setChecked(pressed);
        return b;
    };
    connect(bevel("bSummary", QColor(255, 255, 255), false), &QPushButton::clicked, this,
            &ReportWin::bSummary_Action);
    connect(bevel("bDetailed", QColor(232, 237, 252), true), &QPushButton::clicked, this,
            &ReportWin::bDetailed_Action);
    connect(bevel("BevelButton3", QColor(), false), &QPushButton::clicked, this, &ReportWin::BevelButton3_Action);
    connect(bevel("BevelButton4", QColor(), false), &QPushButton::clicked, this, &ReportWin::BevelButton4_Action);
    // Captions and texts from the table.
    for (const ControlRow& row : ControlTable()) {
        // Rows without a caption are skipped, which keeps the texts that CreateControls has set on
        // its labels. Check boxes and bevel buttons are both QAbstractButtons and share one
        // branch. The text is read as UTF-8 because the caption of ShowHidden has a character
        // outside Latin-1.
        if (!*row.caption)
            continue;
        QWidget* w = Control(QString::fromLatin1(row.name));
        if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(QString::fromUtf8(row.caption));
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(QString::fromUtf8(row.caption));
    }
    // The check boxes: ticked or not as laid out; their actions run on real
    // changes, by code too.
    for (const char* name : {"ShowHidden", "MonthSub", "WeekSub", "ShowExpenses", "SubCat", "SubEmployee",
                             "ShowSessions", "DaySub", "SubProject", "YearSub"}) {
        const QString n = QString::fromLatin1(name);
        auto* b = ControlAs<QCheckBox>(n);
        b->setFont(smallSystemFont());
        const bool ticked = n == QLatin1String("ShowHidden") || n == QLatin1String("ShowExpenses") ||
                            n == QLatin1String("ShowSessions");
        // Set before the connection below, so the starting ticks do not run CheckBox_Action. A
        // later setChecked, as in OpenSwitches, does run it when it changes the box.
        b->setChecked(ticked);
        connect(b, &QCheckBox::toggled, this, [this, n](bool) { CheckBox_Action(n); });
    }
    QFont headingFont = smallSystemFont();
    headingFont.setBold(true);
    for (const char* name : {"Show_t", "SubTotals"}) {
        auto* l = ControlAs<QLabel>(QString::fromLatin1(name));
        l->setFont(headingFont);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (const char* name : {"Label9", "ExportButtonCaption"}) {
        auto* l = ControlAs<QLabel>(QString::fromLatin1(name));
        l->setFont(smallSystemFont());
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    }
    Control(QStringLiteral("ExportButtonCaption"))->hide();
    for (const char* name : {"pbInvoice", "ExportButton", "PieMagnifyButton"})
        Control(QString::fromLatin1(name))->setFocusPolicy(Qt::NoFocus);
    connect(ControlAs<Button>(QStringLiteral("pbInvoice")), &Button::ButtonPushed, this, [this] { mInvoice(); });
    connect(ControlAs<Button>(QStringLiteral("ExportButton")), &Button::ButtonPushed, this,
            [this] { mExportReport(); });
    connect(ControlAs<Button>(QStringLiteral("PieMagnifyButton")), &Button::ButtonPushed, this,
            &ReportWin::PieMagnifyButton_ButtonPushed);
    auto* area = static_cast<FilledRect*>(Control(QStringLiteral("RoundRectangle1")));
    area->Fill = QColor(255, 255, 255);
    area->Border = QColor(231, 236, 250);
    area->BorderWidth = 1;
    area->Radius = 3;
    auto* legend = ControlAs<GraphLegend>(QStringLiteral("TheLegend"));
    legend->setFont(systemFont(11));
    auto* graph = ControlAs<Graph>(QStringLiteral("TheGraph"));
    graph->InsetLeft = 10;
    graph->InsetTop = 0;
    auto* graphMenu = ControlAs<QComboBox>(QStringLiteral("GraphMenu"));
    graphMenu->setFont(smallSystemFont());
    graphMenu->addItems({QStringLiteral("Projects"), QStringLiteral("Categories"), QStringLiteral("Employees")});
    graphMenu->setCurrentIndex(0);
    // Connected last on purpose of order: adding the first entry to an empty combo box already
    // changes its current index, and with an earlier connection GraphMenu_Change would run while
    // the window is still being set up.
    connect(graphMenu, &QComboBox::currentIndexChanged, this, [this](int) { GraphMenu_Change(); });
    for (const char* name : {"PushButton1", "PushButton2"}) {
        // Out of sight: Tab never lands on them.
        ControlAs<QPushButton>(QString::fromLatin1(name))->setFont(systemFont());
        Control(QString::fromLatin1(name))->setFocusPolicy(Qt::NoFocus);
    }
    auto* segments = ControlAs<ReportSegments>(QStringLiteral("scSummaryDetails"));
    // "One" and "Two" are replaced by "Summary" and "Details" in OpenSwitches. The two widths of
    // 76 add up to 152, the width of the control in the table, so a change of one needs the other.
    segments->AddSegment(QStringLiteral("One"), 76);
    segments->AddSegment(QStringLiteral("Two"), 76);
    connect(segments, &ReportSegments::Clicked, this, &ReportWin::scSummaryDetails_Action);
}

// The opening handlers of the second group, in creation order.
void ReportWin::OpenSwitches() {
    // Without an App or its preferences the boxes keep the ticks given in SetUpSecondGroup. With
    // ignoreprefs set the same holds for all but ShowHidden. The boxes are connected by now, so a
    // value that differs from the laid-out one also runs CheckBox_Action.
    Preferences_o* prefs = App::instance() ? App::instance()->Prefs.get() : nullptr;
    const bool usePrefs = prefs && !mIgnorereportprefs;
    auto fromPref = [&](const char* name, std::atomic<bool> Preferences_o::*pref) {
        if (usePrefs)
            box(name)->setChecked((prefs->*pref).load());
    };
    if (prefs)
        box("ShowHidden")->setChecked(prefs->ReportWinShowHidden.load());
    fromPref("MonthSub", &Preferences_o::ReportWinShowByMonth);
    fromPref("WeekSub", &Preferences_o::ReportWinShowByWeek);
    fromPref("ShowExpenses", &Preferences_o::ReportWinShowExpenses);
    fromPref("SubCat", &Preferences_o::ReportWinShowByCat);
    fromPref("SubEmployee", &Preferences_o::ReportWinShowByEmployee);
    if (usePrefs) {
        // Taken before ShowSessions is set, because a change of that box runs CheckBox_Action. Box
        // and preference of ShowHidden are then put back to this value, so that whatever the
        // action did to them does not last.
        const bool hidden = prefs->ReportWinShowHidden.load();
        box("ShowSessions")->setChecked(prefs->ReportWinShowSessions.load());
        box("ShowHidden")->setChecked(hidden);
        prefs->ReportWinShowHidden = hidden;
    }
    fromPref("DaySub", &Preferences_o::ReportWinShowByDay);
    fromPref("SubProject", &Preferences_o::ReportWinShowByProject);
    // The box may open as laid out, without a change that tells the list.
    ControlAs<SessionBox_o>(QStringLiteral("SessionBox"))->ShowCompleteWithoutView = box("ShowHidden")->isChecked();
    ControlAs<Button>(QStringLiteral("pbInvoice"))
        ->Init(QStringLiteral("ReportsMakeInvoice"), QStringLiteral("ReportsMakeInvoiceOver"),
               QStringLiteral("ReportsMakeInvoiceDown"), QStringLiteral("Prepare an Invoice"), false, false, false,
               QString());
    ControlAs<Button>(QStringLiteral("ExportButton"))
        ->Init(QStringLiteral("ReportsExport"), QStringLiteral("ReportsExportDown"), QStringLiteral("ReportsExportOver"),
               QStringLiteral("Export to Excel or a File"), false, false, false, QString());
    // The chart takes its legend and the report's list.
    auto* graph = ControlAs<Graph>(QStringLiteral("TheGraph"));
    graph->SetLegend(ControlAs<GraphLegend>(QStringLiteral("TheLegend")));
    graph->SetSessionBox(ControlAs<SessionBox_o>(QStringLiteral("SessionBox")), true);
    ControlAs<Button>(QStringLiteral("PieMagnifyButton"))
        ->Init(QStringLiteral("piemagnify"), QStringLiteral("piemagnifydown"), QStringLiteral("piemagnifyglow"),
               QStringLiteral("Show larger graph"), false, false, false, QString());
    ControlAs<QComboBox>(QStringLiteral("GraphMenu"))->setFont(smallSystemFont(11));
    fromPref("YearSub", &Preferences_o::ReportWinShowByYear);
    auto* segments = ControlAs<ReportSegments>(QStringLiteral("scSummaryDetails"));
    segments->SetTitle(0, QStringLiteral("Summary"));
    segments->SetTitle(1, QStringLiteral("Details"));
}

// Callers use the result without a check, so the name has to be that of a check box in the table.
QCheckBox* ReportWin::box(const char* name) const {
    return ControlAs<QCheckBox>(QString::fromLatin1(name));
}

// Keyboard order: by the Tab column within each parent; a parent's
// children take the parent's place among its own siblings.
void ReportWin::SetTabOrder() {
    // Sorts the children of one parent by their Tab number and calls itself for each child, so a
    // child's own children follow straight after it. Rectangle1 has 85, the highest number at the
    // top level, so the date fields inside it come at the end of the chain although they lie at
    // the top of the window.
    std::function<QList<QWidget*>(const QString&)> ordered = [&](const QString& parent) {
        QList<QPair<int, QString>> children;
        for (const ControlRow& row : ControlTable())
            if (QString::fromLatin1(row.parent) == parent)
                children.append({row.tab, QString::fromLatin1(row.name)});
        // A stable sort keeps equal numbers in table order: BottomGradient and scSummaryDetails
        // both have 50, and the gradient stays first.
        std::stable_sort(children.begin(), children.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QWidget*> out;
        for (const auto& child : children) {
            QWidget* w = mControls.value(child.second);
            if (!w)
                continue;  // the timer
            // A control that does not take Tab is left out, but its children are still visited;
            // otherwise the fields on a plain rectangle would be lost. The focus policies must be
            // final by now, which is why the constructor calls this after both set-up methods.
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
    // The change is measured from the design size, and the frames start from mBase, not from where
    // the controls are now, so repeated resizes do not add up errors. With the content 100 wider
    // and 50 taller than designed, SessionBox, tied to all four edges, grows from 600 by 159 to
    // 700 by 209; ProjectPop, tied to the top right, moves from 395 to 495 and keeps its size.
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
    // A second pass, because a child needs the finished frame of its parent. setGeometry counts
    // from the parent's corner, so that corner is taken off: at design size TheGraph at 343, 339
    // inside RoundRectangle1 at 16, 322 is placed at 327, 17.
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

// Changes the design frame alone: the control itself moves at the next ApplyLayout. dy shifts the
// top and dheight is added to the height, so a positive dheight lowers the bottom edge further.
void ReportWin::moveBase(const QString& name, int dy, int dheight) {
    QRect r = mBase.value(name);
    r.translate(0, dy);
    r.setHeight(r.height() + dheight);
    mBase.insert(name, r);
}

// The controls' Open handlers, in creation order.
void ReportWin::OpenControls() {
    // The fields and the date popup refer to each other, so they are looked up first and then
    // passed to one another's Init.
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
    // Worked out before setParent, which moves a widget to 0, 0 of its new parent and hides it.
    // The old place could not be read afterwards.
    const QPoint at = panel->mapTo(mContent, QPoint(0, 0));
    panel->setParent(mContent);
    panel->move(at);
    // ApplyLayout takes off the corner of the parent named here. With SessionBox still named, the
    // panel at 134 would lose the list's 101 and land at 33 from the top of the content area.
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
    // The second group, in its order.
    OpenSwitches();
    // Needed once more because the panel now has another parent and the frames have to be placed
    // from the new one.
    ApplyLayout();
}

void ReportWin::showEvent(QShowEvent* event) {
    ProjectDisplayWin::showEvent(event);
    mOpened = true;
}

// Watches two objects: the content area for its size and the chart caption for a mouse press. The
// resize branch goes on to the base class, so the content still gets its event.
bool ReportWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mContent && event->type() == QEvent::Resize) {
        ApplyLayout();
        // Every step of a live resize; the end of it comes when the steps
        // stop.
        CheckOutofBoundsButtons();
        if (auto* list = ControlAs<SessionBox_o>(QStringLiteral("SessionBox")); list && list->CommentEditingTextArea)
            list->CloseCommentEditing();
        if (ResizedTimer)
            ResizedTimer->start();
    } else if (watched == Control(QStringLiteral("ShowHideChart_t")) && event->type() == QEvent::MouseButtonPress) {
        // The handler's answer goes back to Qt as it is: true stops the press here, false lets the
        // label have it.
        return ShowHideChart_t_MouseDown();
    }
    return ProjectDisplayWin::eventFilter(watched, event);
}

namespace {

// The records a popup's choice holds as they stand now (one merged since
// named by the record that took its sessions, one deleted left out), in a
// message of the popup's kind; none when it holds no records.
template <class Message, class Record>
std::shared_ptr<Updater> choiceNow(const std::shared_ptr<Updater>& chosen,
                                   std::vector<std::shared_ptr<Record>> (Updater::*live)() const) {
    // A message that asks for all records or for a refresh names none, so it gives no choice. The
    // result is a new message, so what the drawer does with it cannot change the one the popup
    // holds.
    if (!chosen || chosen->Action != Updater::kItems || chosen->Count() == 0)
        return nullptr;
    auto now = std::make_shared<Message>();
    for (const auto& record : (*chosen.*live)())
        now->AddData(record);
    // When all chosen records have been deleted since, the result is null and not an empty
    // message; pushDrawer then leaves the new drawer's rows unticked.
    return now->Count() > 0 ? now : nullptr;
}

// The one record a popup shows on its face, as it stands now, in a message
// of the popup's kind; none when its face shows a command row.
template <class Message, class Record>
std::shared_ptr<Updater> shownNow(const std::shared_ptr<Record>& shown) {
    // A record merged into another is replaced by the one that took its sessions. If the record
    // shown has been deleted the result is null, and the caller goes on to choiceNow.
    const auto now = LiveRecord::Of(shown);
    if (!now)
        return nullptr;
    auto message = std::make_shared<Message>();
    message->AddData(now);
    return message;
}

}  // namespace

template <class Drawer, class Holder>
void ReportWin::pushDrawer(Holder& holder, const std::shared_ptr<::Updater>& chosen) {
    // The drawer is made at the first push and then kept, since closing it only hides it. From
    // then on it hears the posts on the bus itself, so the choice is handed over this once. The
    // call goes straight to the list's ReceiveBC and not over the bus, so no other listener is
    // told.
    if (!holder) {
        holder = new Drawer(Broadcaster);
        // A drawer made after the report was narrowed in its popup heard no
        // post of that choice: it starts from it, ticking the records the
        // report holds, so that a tick added there adds to them rather than
        // dropping them unasked. Nothing is posted: the report holds them
        // already. A report showing every record leaves the rows unticked,
        // for the user to tick the ones to include.
        if (chosen && holder->ProjectBox)
            holder->ProjectBox->ReceiveBC(QVariant::fromValue(chosen));
    }
    ShowHidePopupWindow(holder.data());
}

// For categories the popup's own message is the choice. The two methods below look at the record
// on the popup's face first.
void ReportWin::PushCatWinButton() {
    auto* popup = ControlAs<CatChanger_Report>(QStringLiteral("CatPop"));
    pushDrawer<CatPopupWin>(myCatPopupWin, popup ? choiceNow<UpdaterCategories>(popup->Updater, &Updater::LiveCategories)
                                                 : nullptr);
}

// The team-member and project popups take a refresh post as their message,
// so the record shown on their face is the choice when there is one.
void ReportWin::PushEmployeeDrawerButton() {
    auto* popup = ControlAs<EmployeeChanger>(QStringLiteral("EmployeePop"));
    std::shared_ptr<::Updater> chosen;
    if (popup) {
        // The face goes first because the popup's message may by now be a refresh, which names no
        // record. Only when the face shows a command row, or its record is gone, are the records
        // of the message taken.
        chosen = shownNow<UpdaterEmployees>(popup->MemberAt(popup->currentIndex()));
        if (!chosen)
            chosen = choiceNow<UpdaterEmployees>(popup->Updater, &Updater::LiveMembers);
    }
    pushDrawer<EmployeeDrawerWin>(myEmployeeWin, chosen);
}

// Same order as for team members: first the project on the popup's face, then the projects in its
// message, and null if neither gives one.
void ReportWin::PushProjectDrawerButton() {
    auto* popup = ControlAs<ProjectsMenuRep_o>(QStringLiteral("ProjectPop"));
    std::shared_ptr<::Updater> chosen;
    if (popup) {
        chosen = shownNow<UpdaterProjects>(popup->SelectedProject());
        if (!chosen)
            chosen = choiceNow<UpdaterProjects>(popup->Updater, &Updater::LiveProjects);
    }
    pushDrawer<ProjectDrawerWin>(MyProjectDrawer, chosen);
}

void ReportWin::ShowHidePopupWindow(ReportDrawerWin* drawer) {
    try {
        // Thrown inside the try, so a null drawer ends as a line in the log. Letting an exception
        // out of a slot into Qt's event loop is not supported.
        if (!drawer)
            throw NilObjectException(QStringLiteral("no drawer"));
        // A second push closes the drawer. close() ends in the drawer's closeEvent, which hides it
        // and keeps it for the next push.
        if (drawer->isVisible()) {
            drawer->close();
            return;
        }
        drawer->resize(209, height());
        const QRect frame = frameGeometry();
        // left + width is the first column beyond the frame; QRect::right() would be one less.
        int left = frame.left() + frame.width();
        const QScreen* screen = this->screen();
        const QRect available = screen ? screen->availableGeometry() : QRect();
        // If the drawer would pass the right edge of the screen it is laid over the report, ending
        // 60 short of the report's right edge. With the screen ending at 1440, a report from 900
        // that is 600 wide puts the drawer at 1500; 1500 + 209 is too far, so it goes to 1500 -
        // 209 - 60 = 1231. Without a screen the place beside the report is kept.
        if (screen && left + drawer->frameGeometry().width() > available.left() + available.width())
            left = frame.left() + frame.width() - drawer->width() - 60;
        drawer->move(left, frame.top());
        // Show and not show(): it may refuse if the drawer has just hidden itself, in which case
        // the new size and place simply stay for the next push.
        drawer->Show();
        Debug::Msg(QStringLiteral("lastpopupWin SET"));
    } catch (const std::exception& e) {
        logIfNotEnding(QStringLiteral("ReportWin.ShowHidePopupWindow"), e);
    }
}

void ReportWin::SetCurrentProject(const std::shared_ptr<Project>& project) {
    // The window opening the report may hold a project the store merged or
    // deleted meanwhile: a merged one stands for the project that took its
    // sessions; a deleted one is no project, or the report would list
    // nothing under a popup naming none of its rows.
    std::shared_ptr<Project> chosen = project ? LiveRecord::Of(project) : nullptr;
    App* app = App::instance();
    if (!chosen && app && app->Prefs)
        chosen = app->Prefs->GetDefaultProject();
    // The choice goes out as a post, so the popup, the list and any drawer already made are told
    // in the same way as for a choice by the user. It uses BroadcastNow, where the refreshes below
    // use the queued Broadcast. The bus has to exist, so this can be called only after the
    // constructor has made it.
    auto message = std::make_shared<UpdaterProjects>();
    message->AddData(chosen);
    Broadcaster->BroadcastNow(QVariant::fromValue(std::shared_ptr<Updater>(message)), nullptr);
}

// Posts a refresh that carries no records: listeners are to read the categories again, not to
// change the selection. An exception is logged and goes no further.
void ReportWin::UpdateCats() {
    try {
        auto message = std::make_shared<UpdaterCategories>();
        message->Action = Updater::kRefresh;
        Broadcaster->Broadcast(QVariant::fromValue(std::shared_ptr<Updater>(message)), nullptr, QString());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ReportWin.UpdateCats: ") + RuntimeExceptionPlus::type(e), 3);
    }
}

// Sends three refreshes, in the order members, categories, projects. The two calls catch their own
// exceptions, so a failure with the categories does not keep the projects from being refreshed; a
// failure of the first post skips both.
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

// With refresh false the date is stored and the list is left as it is. A caller changing both ends
// can pass false here and true to SetHighDate, and the sessions are read once and not twice.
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

// Sends an Edit menu item to the part that has the keyboard focus: the list or the notes field. A
// null name means the item does not apply to that part. False says nothing was done, which is also
// the answer when the focus is elsewhere or nowhere.
bool ReportWin::editByFocus(const char* listHandler, const char* notesAction) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* list = Control(QStringLiteral("SessionBox"));
    auto* notes = ControlAs<CommentOldVersion1>(QStringLiteral("Comment_f"));
    // isAncestorOf lets a child widget count as the list, so the item still works while the focus
    // is in an editor opened inside it.
    if (listHandler && focus && (focus == list || list->isAncestorOf(focus))) {
        // The list's own handler of the item, by name.
        bool handled = false;
        // The name is looked up first because it is plain text that the compiler cannot check: a
        // list without an invokable method of that name, taking no arguments, gives false. The
        // direct connection makes the call finish before the next line, which the return value
        // needs.
        if (list->metaObject()->indexOfMethod(QByteArray(listHandler) + "()") >= 0)
            QMetaObject::invokeMethod(list, listHandler, Qt::DirectConnection, Q_RETURN_ARG(bool, handled));
        return handled;
    }
    if (notesAction && focus && (focus == notes || notes->isAncestorOf(focus))) {
        // Only "selectAll" is compared; any other name given for the notes means undo.
        if (qstrcmp(notesAction, "selectAll") == 0)
            notes->selectAll();
        else
            notes->undo();
        return true;
    }
    return false;
}

// The one item here that serves both the list and the notes field.
bool ReportWin::EditSelectAll_Action() {
    return editByFocus("_EditSelectAll_Action", "selectAll");
}
// Has no handler in the list, so with the focus there it returns false and changes nothing.
bool ReportWin::EditUndo_Action() {
    return editByFocus(nullptr, "undo");
}
// This and the items below go to the list alone; with the focus in the notes field they return
// false.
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
    // Both dates are passed with false so that the list does not read its sessions after each of
    // them; UpdateSessions then does it once, with both ends in place.
    list->SetLowDate(mLowDate, false);
    list->SetHighDate(mHighDate, false);
    list->UpdateSessions();
}

