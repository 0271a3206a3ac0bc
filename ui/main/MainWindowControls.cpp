// The main window's design: its control table, the making of the controls
// from it, their Open handlers and the anchors kept on resizing.
#include "ui/main/MainWindow.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "platform/desktop/ColourScheme.h"
#include "ui/controls/Button.h"
#include "ui/controls/CanvasGradient.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/LineStraight.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/controls/RetroactiveTimeEdit.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/CatChanger_o.h"
#include "ui/main/MainAreaNothingTiming.h"
#include "ui/main/MainDuration.h"
#include "ui/main/FavoritesContainer.h"
#include "ui/main/DateTextField.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "ui/main/DurationAdjustmentArrows.h"
#include "ui/main/MainDurationEditing.h"
#include "ui/main/StartEndTimeTextField.h"
#include "ui/main/NewTimerContainer.h"
#include "ui/main/ProjectsMenu_o.h"
#include "ui/main/GraphAndLegend.h"
#include "ui/main/ListBoxScrollbar.h"
#include "ui/main/ReportsContainer.h"
#include "ui/main/SegmentedLabel.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "ui/main/NavBar.h"
#include "ui/main/StartBut_o.h"
#include "ui/main/SyncSpinner.h"
#include "ui/main/RetroactiveEditMenu.h"
#include "ui/ShellCommands.h"

#include <QBitmap>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

namespace {

// The colour probe: draws nothing; each paint stores the platform's fill
// and frame colours.
class ColorProbe : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { UIStyles::CaptureSystemColors(palette()); }
};

// Maps a class name from the control table to a new widget owned by the given parent. The match is
// exact and an unknown name raises no error: it falls through to a plain QWidget, so a new control
// class needs a branch here as well as a row in the table. QTimer has no branch because
// CreateControls handles it before calling this.
QWidget* makeWidget(const QString& cls, QWidget* parent) {
    if (cls == QLatin1String("StartEndTimeTextField"))
        return new StartEndTimeTextField(parent);
    if (cls == QLatin1String("ProjectsMenu_o"))
        return new ProjectsMenu_o(parent);
    if (cls == QLatin1String("CatChanger_o"))
        return new CatChanger_o(parent);
    if (cls == QLatin1String("CanvasRetina"))
        return new CanvasRetina(parent);
    if (cls == QLatin1String("DateTextField"))
        return new DateTextField(parent);
    if (cls == QLatin1String("MainDuration"))
        return new MainDuration(parent);
    if (cls == QLatin1String("ButtonRetroactiveEditMenu"))
        return new ButtonRetroactiveEditMenu(parent);
    if (cls == QLatin1String("MainComment"))
        return new MainComment(parent);
    if (cls == QLatin1String("Button"))
        return new Button(parent);
    if (cls == QLatin1String("StartBut_o"))
        return new StartBut_o(parent);
    if (cls == QLatin1String("ReportsContainer"))
        return new ReportsContainer(parent);
    if (cls == QLatin1String("GraphAndLegend"))
        return new GraphAndLegend(parent);
    if (cls == QLatin1String("SessionBox_o"))
        return new SessionBox_o(QStringList(13, QStringLiteral(" ")), parent);  // one per ColumnList column
    if (cls == QLatin1String("ChangeArrows"))
        return new ChangeArrows(parent);
    if (cls == QLatin1String("ProjectNotes_o"))
        return new ProjectNotes_o(parent);
    if (cls == QLatin1String("CommentOldVersion1"))
        return new CommentOldVersion1(parent);
    if (cls == QLatin1String("CanvasGradient"))
        return new CanvasGradient(parent);
    if (cls == QLatin1String("NavBar"))
        return new NavBar(parent);
    if (cls == QLatin1String("DurationAdjustmentArrows"))
        return new DurationAdjustmentArrows(parent);
    if (cls == QLatin1String("MainCommentEditing"))
        return new MainCommentEditing(parent);
    if (cls == QLatin1String("MainAreaNothingTiming"))
        return new MainAreaNothingTiming(parent);
    if (cls == QLatin1String("FavoritesContainer"))
        return new FavoritesContainer(parent);
    if (cls == QLatin1String("ListBoxScrollbar"))
        return new ListBoxScrollbar(parent);
    if (cls == QLatin1String("NewTimerButtonContainer"))
        return new NewTimerButtonContainer(parent);
    if (cls == QLatin1String("RetroactiveTimeEdit"))
        return new RetroactiveTimeEdit(parent);
    if (cls == QLatin1String("MainDurationEditing"))
        return new MainDurationEditing(parent);
    if (cls == QLatin1String("DisplayTotalV2"))
        return new DisplayTotalV2(parent);
    if (cls == QLatin1String("NewTimerContainer"))
        return new NewTimerContainer(parent);
    if (cls == QLatin1String("ListboxHeader"))
        return new ListboxHeader(parent);
    if (cls == QLatin1String("SegmentedLabel"))
        return new SegmentedLabel(parent);
    if (cls == QLatin1String("SyncSpinner"))
        return new SyncSpinner(parent);
    if (cls == QLatin1String("LineStraight"))
        return new LineStraight(parent);
    if (cls == QLatin1String("QLabel"))
        return new QLabel(parent);
    if (cls == QLatin1String("QLineEdit"))
        return new QLineEdit(parent);
    if (cls == QLatin1String("QPushButton"))
        return new QPushButton(parent);
    if (cls == QLatin1String("QTextEdit"))
        return new QTextEdit(parent);
    if (cls == QLatin1String("ColorProbe"))
        return new ColorProbe(parent);
    return new QWidget(parent);  // rectangles and plain canvases
}

}  // namespace

// Each row gives name, class, parent, frame, anchors, visible and enabled. Frames are in the
// coordinates of the content widget even for controls with a parent, and CreateControls converts
// them. A parent's row must come before its children's, because the parent is looked up by name
// while the table is being walked. Many frames have negative positions, which keeps those controls
// outside the visible area until something moves them.
const QList<MainWindow::ControlRow>& MainWindow::ControlTable() {
    // Creation order is stacking order: a later control lies above.
    static const QList<ControlRow> table = {
        {"MouseDetectionArea", "QWidget", "", {0, -1, 1035, 113}, "LTR", false, true},
        {"tStartEndTime", "StartEndTimeTextField", "MouseDetectionArea", {521, 71, 145, 24}, "LT", true, true},
        {"MainProjectsMenu", "ProjectsMenu_o", "MouseDetectionArea", {57, 71, 172, 20}, "LT", true, true},
        {"MainCategoryMenu", "CatChanger_o", "MouseDetectionArea", {286, 71, 172, 20}, "LT", true, true},
        {"cStartEndTime", "CanvasRetina", "MouseDetectionArea", {493, 74, 22, 22}, "LT", true, true},
        {"cProjectIcon", "CanvasRetina", "MouseDetectionArea", {32, 74, 22, 22}, "LT", true, true},
        {"cCategoryIcon", "CanvasRetina", "MouseDetectionArea", {262, 74, 22, 22}, "LT", true, true},
        {"tDate", "DateTextField", "MouseDetectionArea", {711, 71, 144, 24}, "LT", true, true},
        {"cDate", "CanvasRetina", "MouseDetectionArea", {686, 76, 22, 22}, "LT", true, true},
        {"SessionTotal", "MainDuration", "MouseDetectionArea", {102, 20, 139, 34}, "LT", true, true},
        {"ButtonRetroactiveTimerEdit", "ButtonRetroactiveEditMenu", "MouseDetectionArea", {62, 22, 28, 32}, "LT",
         true, true},
        {"taMainComment", "MainComment", "MouseDetectionArea", {262, 23, 593, 23}, "LTR", true, true},
        {"bDone", "Button", "MouseDetectionArea", {884, 19, 30, 30}, "TR", true, true},
        {"bDoneAddMore", "Button", "MouseDetectionArea", {933, 19, 30, 30}, "TR", true, true},
        {"bCancel", "Button", "MouseDetectionArea", {985, 21, 30, 30}, "TR", true, true},
        {"StartBut", "StartBut_o", "MouseDetectionArea", {30, 22, 32, 32}, "LT", true, true},
        {"TheReportsContainer", "ReportsContainer", "", {32, 150, 986, 72}, "LTR", false, true},
        {"TheGraphAndLegend", "GraphAndLegend", "", {798, 206, 217, 301}, "TRB", true, true},
        {"SessionBox", "SessionBox_o", "", {7, 278, 770, 191}, "LTRB", true, true},
        {"LittleArrows1", "ChangeArrows", "SessionBox", {86, 344, 13, 23}, "LT", false, true},
        {"Highlight", "QWidget", "", {99, -29, 26, 22}, "LT", false, true},
        {"ProjectNotes", "ProjectNotes_o", "", {-3, 691, 1035, 344}, "LTRB", false, true},
        {"CatChanger", "CatChanger_o", "", {-37, 442, 19, 20}, "LT", false, true},
        {"WindowMoveTimer", "QTimer", "", {}, "", true, true},
        {"Dot", "QLabel", "", {205, 584, 20, 7}, "LB", true, true},
        {"BevelButton1", "QPushButton", "", {-75, 816, 60, 22}, "LB", true, true},
        {"Seperator1", "QWidget", "", {780, 624, 1037, 1}, "LRB", true, true},
        {"Comment_f", "CommentOldVersion1", "", {-512, 587, 494, 65}, "LRB", false, false},
        {"BottomBar", "CanvasGradient", "", {-512, 651, 497, 28}, "LRB", true, true},
        {"Shadow", "QLabel", "", {-57, -134, 45, 21}, "LT", true, true},
        {"StartButShadow", "QWidget", "", {-57, -101, 42, 49}, "LT", true, true},
        {"LeftNavBar", "NavBar", "", {-157, 5, 70, 534}, "LTB", true, true},
        {"ProjectNotesHeader", "QLineEdit", "", {-512, 553, 486, 19}, "LTR", false, true},
        {"DurationAdjustment", "DurationAdjustmentArrows", "", {45, -53, 13, 23}, "LT", true, true},
        {"tfMainComment", "MainCommentEditing", "", {253, -243, 688, 35}, "LT", false, true},
        {"MainAreaNothingTimingContainer", "MainAreaNothingTiming", "", {47, -175, 968, 110}, "LTR", true, true},
        {"TheFavoritesContainer", "FavoritesContainer", "", {1070, -512, 988, 399}, "LT", false, true},
        {"theListBoxScrollbar", "ListBoxScrollbar", "", {1018, 165, 16, 368}, "TRB", false, true},
        {"NewTimerButtonContainer1", "NewTimerButtonContainer", "", {-512, 161, 404, 50}, "LT", false, true},
        {"ccRetroactiveTimeEdit", "RetroactiveTimeEdit", "", {45, -365, 968, 110}, "LTR", false, true},
        {"taMainCommentEditing", "MainCommentEditing", "", {433, -48, 287, 25}, "LTR", false, true},
        {"tfDurationEditing", "MainDurationEditing", "", {219, -51, 99, 22}, "LT", false, true},
        {"DisplayTotal", "DisplayTotalV2", "", {32, 506, 747, 28}, "LRB", false, true},
        {"NewTimerContainer1", "NewTimerContainer", "", {-446, -243, 660, 42}, "LT", false, false},
        {"ColorDetection", "ColorProbe", "", {-67, -53, 11, 10}, "LT", true, true},
        {"taRTFStyledTextConverter", "QTextEdit", "", {-326, -133, 104, 32}, "LT", true, true},
        {"lbheader", "ListboxHeader", "", {82, 258, 650, 22}, "LTR", true, true},
        {"SegmentedChooser", "SegmentedLabel", "", {34, 116, 981, 33}, "LTR", true, true},
        {"Sync_Spinner", "SyncSpinner", "", {7, 118, 20, 20}, "LT", false, true},
        {"lHintNotes1", "QLabel", "", {547, 48, 35, 20}, "TR", false, true},
        {"lHintNotes", "QLabel", "", {586, 48, 69, 20}, "TR", false, true},
        {"lHintNotes2", "QLabel", "", {650, 48, 83, 20}, "TR", false, true},
        {"lHintNotes3", "QLabel", "", {737, 48, 100, 20}, "TR", false, true},
        {"LineDisplayTotal", "LineStraight", "", {0, 506, 1018, 1}, "LRB", false, true},
    };
    return table;
}

// Must run before CreateControls, which uses mContent as the parent of every control without a
// parent of its own.
void MainWindow::Layout() {
    setWindowTitle(QStringLiteral("Bellwick"));
    // Window managers and session tools tell the main windows from the
    // program's other windows by their role.
    setWindowRole(QStringLiteral("MainWindow"));
    if (App* app = App::instance())
        ShellCommands::Of().AddMenuBarTo(this);
    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("Content"));
    setCentralWidget(mContent);
    // The limits are set on the content widget, not on the window, so they measure the area the
    // controls are laid out in and leave out the menu bar.
    mContent->setMinimumSize(kMinimumWidth, kMinimumHeight);
    mContent->setMaximumSize(kMaximumWidth, kMaximumHeight);
    QPalette pal = mContent->palette();
    pal.setColor(QPalette::Window, Qt::white);
    mContent->setPalette(pal);
    // A child widget does not paint its palette's Window colour by itself; without this call the
    // white set above would not be drawn.
    mContent->setAutoFillBackground(true);
    // From here on the window sees the content widget's events, resizes among them, before the
    // content widget does.
    mContent->installEventFilter(this);
    setContentGeometry(x(), y(), kDesignWidth, kDesignHeight);
    mContent->resize(kDesignWidth, kDesignHeight);
    // The table's frames are drawn for the design size, so that is the starting point against
    // which later size changes have to be measured.
    mLastContentSize = QSize(kDesignWidth, kDesignHeight);
}

// Walks the table once, makes each control, and files it by name in mControls and its anchors in
// mAnchors. The later lookups by widget and AnchorControls depend on both.
void MainWindow::CreateControls() {
    for (const ControlRow& row : ControlTable()) {
        const QString name = QString::fromLatin1(row.name);
        const QString cls = QString::fromLatin1(row.className);
        // A timer is not a widget: it has no frame, visibility or stacking, so it is owned by the
        // window and gets no entry in mAnchors.
        if (cls == QLatin1String("QTimer")) {
            auto* timer = new QTimer(this);
            timer->setObjectName(name);
            // Single shot with 30 ms means that starting the timer again while it is pending
            // restarts the wait, so a burst of starts gives one timeout, 30 ms after the last.
            timer->setSingleShot(true);
            timer->setInterval(30);
            mControls.insert(name, timer);
            continue;
        }
        QWidget* parent = mContent;
        QPoint origin;
        // An empty parent string stands for the content widget, whose origin is (0, 0), so those
        // frames are used unchanged.
        if (*row.parent) {
            parent = widget(row.parent);
            // This is the parent's position inside its own parent. It equals the position in the
            // content widget only because the parents in the table, MouseDetectionArea and
            // SessionBox, lie directly in it; a deeper nesting would need the offsets added up.
            origin = parent->geometry().topLeft();
        }
        QWidget* w = makeWidget(cls, parent);
        w->setObjectName(name);
        // Qt places a child relative to its parent, so the parent's origin is taken off.
        // LittleArrows1 at (86, 344) inside SessionBox at (7, 278) ends up at (79, 66), and
        // StartBut at (30, 22) inside MouseDetectionArea at (0, -1) ends up at (30, 23).
        w->setGeometry(row.frame.translated(-origin));
        // Hiding explicitly matters: Qt shows the children along with their window except those
        // that were hidden by a call.
        w->setHidden(!row.visible);
        w->setEnabled(row.enabled);
        mControls.insert(name, w);
        mAnchors.insert(name, QString::fromLatin1(row.anchors));
    }
}

// Gives null for an unknown name and also for WindowMoveTimer, which is in mControls but is not a
// widget. Callers that use the result directly rely on the name being in the table.
QWidget* MainWindow::widget(const char* name) const {
    return qobject_cast<QWidget*>(mControls.value(QString::fromLatin1(name)));
}

// The Open handlers, in creation order; they run before any constructor
// binds the controls.
void MainWindow::OpenControls() {
    // The editing area holds its children and draws nothing itself.
    widget("MouseDetectionArea")->setAutoFillBackground(false);

    // From here each control is fetched by its table name, so CreateControls must have finished,
    // and renaming a row means changing the name here too.
    ControlAs<SyncSpinner>("Sync_Spinner")->Open();
    ControlAs<CanvasRetina>("cProjectIcon")->Init(QStringLiteral("projects_dark_grey"));
    ControlAs<CanvasRetina>("cCategoryIcon")->Init(QStringLiteral("tasks_dark_grey"));
    ControlAs<CanvasRetina>("cStartEndTime")->Init(QStringLiteral("duration"));
    ControlAs<CanvasRetina>("cDate")->Init(QStringLiteral("calendar_dark_grey"));
    // A click on one of these icons must not pull the keyboard focus away from the field being
    // edited.
    for (const char* icon : {"cProjectIcon", "cCategoryIcon", "cStartEndTime", "cDate"})
        widget(icon)->setFocusPolicy(Qt::NoFocus);

    ControlAs<CatChanger_o>("MainCategoryMenu")->setToolTip(QStringLiteral("Set an hourly rate and categorize your time"));
    auto* total = ControlAs<MainDuration>("SessionTotal");
    total->setText(QStringLiteral("1h 10m 22s"));
    total->setFrame(false);
    auto* notes = ControlAs<MainComment>("taMainComment");
    notes->setPlainText(QStringLiteral("Notes"));
    notes->setFrameShape(QFrame::NoFrame);

    const QString nl = QStringLiteral("\n");
    // Groups what differs between the three round-trip actions of the editing area, so that the
    // loop below can give them identical Init flags and their own tooltips.
    struct PictureButton {
        const char* name;
        const char* picture;
        QString tag;
    };
    const PictureButton buttons[] = {
        {"bDone", "done_hover", QStringLiteral("Done.") + nl + QStringLiteral("Shortcut: Enter")},
        {"bDoneAddMore", "done_again",
         QStringLiteral("Add Another.") + nl + QStringLiteral("Shortcut: Shift Enter or Control Enter")},
        {"bCancel", "close", QStringLiteral("Cancel. ") + nl + QStringLiteral("Shortcut: ESC")},
    };
    for (const PictureButton& b : buttons) {
        auto* button = ControlAs<Button>(QString::fromLatin1(b.name));
        button->Init(QString::fromLatin1(b.picture), QString(), QString(), QString(), false, false, false, QString());
        button->setToolTip(b.tag);
    }
    auto* start = ControlAs<StartBut_o>("StartBut");
    start->setToolTip(QStringLiteral("Shortcut: Space"));
    for (const char* noFocus : {"StartBut", "ButtonRetroactiveTimerEdit", "bDone", "bDoneAddMore", "bCancel"})
        widget(noFocus)->setFocusPolicy(Qt::NoFocus);
    // The controls that stay hidden or outside the window take no keyboard
    // focus: Tab would otherwise reach a button below the bottom edge and a
    // scratch text area that keeps every Tab, and the keys would go nowhere
    // a person can see.
    for (const char* outside : {"Highlight", "CatChanger", "BevelButton1", "Shadow", "StartButShadow",
                                "tfMainComment", "TheFavoritesContainer", "taRTFStyledTextConverter"}) {
        QWidget* control = widget(outside);
        // Unlike the other lookups in this method, this one tolerates a name that is not in the
        // table.
        if (!control)
            continue;
        control->setFocusPolicy(Qt::NoFocus);
        // A focus policy is not inherited, so each nested widget has to be set as well. Only
        // children that exist at this moment are reached; any added later keep their own policy.
        for (QWidget* inside : control->findChildren<QWidget*>())
            inside->setFocusPolicy(Qt::NoFocus);
    }

    QImage dotImage(Utils::GetAppResourcesFolder().child(QStringLiteral("Normal"))
                        .child(QStringLiteral("PicSeparatorDotsmall.gif"))
                        .nativePath());
    // QImage is null when the file is missing or cannot be read. The label then keeps its table
    // frame and shows no picture.
    if (!dotImage.isNull())
        Dot_Open(dotImage);

    ControlAs<CanvasGradient>("BottomBar")
        ->Init(QColor(0xE9, 0xEF, 0xFA), QColor(0xE6, 0xE9, 0xF1), false, false, false);

    auto* display = ControlAs<DisplayTotalV2>("DisplayTotal");
    display->SetWrap(false);
    display->SetShowTotalPrefix(true);
    display->SetShowTotalSuffix(false);
    display->setText(QStringLiteral("Selected"));
    // The palette is copied, changed in one role and set back, so the label's other colours stay
    // as they were.
    QPalette pal = display->palette();
    pal.setColor(QPalette::WindowText, UIStyles::GetTextColorMediumGrey());
    display->setPalette(pal);

    ControlAs<ProjectNotes_o>("ProjectNotes")->setPlainText(QStringLiteral("   Project notes..."));

    auto* header = ControlAs<QLineEdit>("ProjectNotesHeader");
    // The header is a line edit used as a caption: read-only stops typing, while its text can
    // still be selected.
    header->setReadOnly(true);
    header->setText(QStringLiteral("Project Notes"));
    header->setAlignment(Qt::AlignCenter);

    // Two pairs, each a bold key name followed by a plain explanation. The bold labels are aligned
    // right so that they sit against their explanation: lHintNotes1 ends at 547 + 35 = 582 and
    // lHintNotes starts at 586, and lHintNotes2 ends at 650 + 83 = 733 with lHintNotes3 at 737, a
    // gap of 4 both times.
    const struct {
        const char* name;
        const char* text;
        bool bold;
    } hints[] = {{"lHintNotes1", "Tab", true},
                 {"lHintNotes", "to exit notes", false},
                 {"lHintNotes2", "Shift + Return", true},
                 {"lHintNotes3", "to add session", false}};
    for (const auto& h : hints) {
        auto* label = ControlAs<QLabel>(QString::fromLatin1(h.name));
        label->setText(QString::fromLatin1(h.text));
        QFont f = label->font();
        f.setPointSize(10);
        f.setBold(h.bold);
        label->setFont(f);
        // The style sheet names only the colour, so the size and weight set through the font stay
        // in force.
        label->setStyleSheet(QStringLiteral("color: #6C6C6C;"));
        if (h.bold)
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    ControlAs<QLabel>("Shadow")->setText(QStringLiteral("00:00"));
    ControlAs<QPushButton>("BevelButton1")->setText(QStringLiteral("Text +"));

    auto* list = SessionBox();
    list->setFrameShape(QFrame::NoFrame);
    // The list's own header is hidden because lbheader, a separate control, takes its place above
    // the list.
    list->setHeaderHidden(true);
    // Extended selection allows several rows at once, which is why EnableMenuItems has singular
    // and plural captions for deleting and duplicating.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // This hides the bars but does not stop scrolling: the list can still be moved by the wheel,
    // the keyboard or code.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* lb = ControlAs<ListboxHeader>("lbheader");
    lb->SetListbox1(list);
    // Repeats the frame from the table, so a change to the header's position has to be made in
    // both places.
    lb->setGeometry(82, 258, 650, 22);
    lb->update();

    auto* retro = ControlAs<RetroactiveTimeEdit>("ccRetroactiveTimeEdit");
    // Also repeats its table frame. With its top at -365 and a height of 110, the control ends at
    // -255, fully above the visible area.
    retro->setGeometry(45, -365, 968, 110);
}

// Expects two squares side by side, the picture on the left and its mask on the right, so the
// width should be twice the height. An image of 14 by 7 gives a label of 7 by 7 and two squares of
// 7 by 7.
void MainWindow::Dot_Open(const QImage& image) {
    auto* dot = ControlAs<QLabel>("Dot");
    dot->resize(static_cast<int>(image.width() / 2.0), image.height());
    const int s = image.height();
    QPixmap picture(s, s);
    // A new QPixmap has undefined contents, so it is cleared before anything is drawn on it.
    picture.fill(Qt::transparent);
    {
        // The inner block ends the painter before setMask below, because a pixmap's mask must not
        // be changed while it is being painted on.
        QPainter p(&picture);
        p.drawImage(QRect(0, 0, s, s), image, QRect(0, 0, s, s));
    }
    // The right square is the mask: black opaque, white transparent.
    const QImage maskSquare = image.copy(s, 0, s, s).convertToFormat(QImage::Format_Mono);
    picture.setMask(QBitmap::fromImage(maskSquare.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskOutColor)));
    dot->setPixmap(picture);
}

// Shifts and stretches the controls by the difference between two content sizes. Each step builds
// on the present geometry, so every size change must be applied exactly once, with from being the
// size last laid out; a skipped or repeated step would leave the controls displaced.
void MainWindow::AnchorControls(const QSize& from, const QSize& to) {
    const int dx = to.width() - from.width();
    const int dy = to.height() - from.height();
    if (dx == 0 && dy == 0)
        return;
    for (auto it = mAnchors.cbegin(); it != mAnchors.cend(); ++it) {
        auto* w = qobject_cast<QWidget*>(mControls.value(it.key()));
        // Controls with an empty anchor string are left alone.
        if (!w || it.value().isEmpty())
            continue;
        const QString& a = it.value();
        // The present geometry is used, not the table's frame, so positions that other code has
        // given a control are kept and only adjusted. It is relative to the parent: bDone moves
        // right by dx inside MouseDetectionArea, which itself widens by dx, and so keeps its
        // distance from the right edge.
        QRect r = w->geometry();
        const bool l = a.contains(QLatin1Char('L')), rt = a.contains(QLatin1Char('R'));
        const bool t = a.contains(QLatin1Char('T')), b = a.contains(QLatin1Char('B'));
        // Anchored on both sides a control stretches, on the right alone it moves, and on the left
        // alone it stays. When the content grows from 1035 to 1135 wide, taMainComment (LTR) goes
        // from 593 to 693 wide, bCancel (TR) moves 100 to the right, and tDate (LT) does not
        // change.
        if (l && rt)
            r.setWidth(r.width() + dx);
        else if (rt)
            r.translate(dx, 0);
        // The same rule for height: SessionBox (LTRB) grows by dy, while DisplayTotal (LRB) keeps
        // its height and moves down by dy, so it stays below the list.
        if (t && b)
            r.setHeight(r.height() + dy);
        else if (b)
            r.translate(0, dy);
        w->setGeometry(r);
    }
}
