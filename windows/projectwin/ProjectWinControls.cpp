// The version-1 project window's design: its control table, the making of
// the controls from it, their Open handlers and the edges kept on resizing.
#include "windows/projectwin/ProjectWin.h"

#include "core/App.h"
#include "core/utils/UtilsDrawing.h"
#include "core/utils/UtilsFiles.h"
#include "ui/controls/Button.h"
#include "ui/controls/CanvasGradient.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/ChangeArrows.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/controls/DurationField.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/main/DisplayTotalV2.h"
#include "ui/main/StartBut_o.h"
#include "windows/projectwin/ProjectDisplay.h"
#include "windows/projectwin/ProjectNotes_o.h"
#include "ui/ShellCommands.h"

#include <QBitmap>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace {

// A filled rectangle without border (the top bar and the rule).
class FilledRect : public QWidget {
public:
    explicit FilledRect(QWidget* parent, const QColor& fill, int radius = 0)
        : QWidget(parent), mFill(fill), mRadius(radius) {}
    // Both values are read in paintEvent, so the update() is what brings a change to the screen;
    // without it the old colour would stay until something else caused a repaint.
    void setFill(const QColor& fill, int radius) {
        mFill = fill;
        mRadius = radius;
        update();
    }
    QColor fill() const { return mFill; }

protected:
    // The pen is switched off because a painter on a widget starts with one in the foreground
    // colour, which would outline the shape. Smoothing is needed just for rounded corners; a
    // square rectangle fills its pixels exactly.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, mRadius > 0);
        p.setPen(Qt::NoPen);
        p.setBrush(mFill);
        if (mRadius > 0)
            p.drawRoundedRect(rect(), mRadius / 2.0, mRadius / 2.0);
        else
            p.drawRect(rect());
    }

private:
    QColor mFill;
    // Twice the corner radius that is drawn, since paintEvent halves it: 16 gives corners of 8
    // pixels. 0 means square corners.
    int mRadius = 0;
};

// Maps the class name of a table row to a widget. The control's name matters for "Rectangle"
// alone, where it separates the dark top bar from the grey rule. A new class name in the table
// needs a branch here: otherwise the control becomes a plain QWidget, and ControlAs with its real
// type returns null.
QWidget* makeWidget(const QString& name, const QString& cls, QWidget* parent) {
    if (cls == QLatin1String("Rectangle")) {
        if (name == QLatin1String("TopBackground"))
            return new FilledRect(parent, QColor(59, 78, 132));
        return new FilledRect(parent, QColor(127, 127, 127));
    }
    if (cls == QLatin1String("RoundRectangle"))
        return new FilledRect(parent, QColor(110, 180, 230), 16);
    if (cls == QLatin1String("ProjectDisplay"))
        return new ProjectDisplay(parent);
    if (cls == QLatin1String("CanvasRetina"))
        return new CanvasRetina(parent);
    if (cls == QLatin1String("Button"))
        return new Button(parent);
    if (cls == QLatin1String("StartBut_o"))
        return new StartBut_o(parent);
    if (cls == QLatin1String("Number"))
        return new DurationField::Number(parent);
    if (cls == QLatin1String("SessionBox_o"))
        return new SessionBox_o(QStringList(13, QStringLiteral(" ")), parent);  // one per ColumnList column
    if (cls == QLatin1String("TextField"))
        return new QLineEdit(parent);
    if (cls == QLatin1String("ProjectNotes_o"))
        return new ProjectNotes_o(parent);
    if (cls == QLatin1String("ChangeArrows"))
        return new ChangeArrows(parent);
    // A "Canvas" row becomes a QLabel, so OpenControls fetches the dot with ControlAs<QLabel> and
    // gives it a pixmap.
    if (cls == QLatin1String("Canvas"))
        return new QLabel(parent);
    if (cls == QLatin1String("CommentOldVersion1"))
        return new CommentOldVersion1(parent);
    if (cls == QLatin1String("CanvasGradient"))
        return new CanvasGradient(parent);
    if (cls == QLatin1String("DisplayTotalV2"))
        return new DisplayTotalV2(parent);
    return new QWidget(parent);
}

}  // namespace

const QList<ProjectWin::ControlRow>& ProjectWin::ControlTable() {
    // Row order matters twice. A parent must stand above its children, because CreateControls
    // looks the parent up while making the child; and among siblings a later row is stacked above
    // an earlier one. The edges name the sides that keep their distance when the window is
    // resized: "LT" stays put, "TR" moves with the right side, "LTR" widens, "LTRB" grows both
    // ways. Names must be unique, as they are the keys of the control and edge maps.
    static const QList<ControlRow> table = {
        {"TopBackground", "Rectangle", "", {0, 0, 771, 56}, "LTR", true},
        {"lProjectDisplay", "ProjectDisplay", "TopBackground", {570, 0, 178, 56}, "TR", true},
        {"ProjectPopupArrows", "CanvasRetina", "TopBackground", {751, 28, 6, 4}, "TR", true},
        {"ButtonReport", "Button", "TopBackground", {334, 11, 29, 32}, "LT", true},
        {"ButtonNotes", "Button", "TopBackground", {297, 11, 29, 32}, "LT", true},
        {"ButtonNewSession", "Button", "TopBackground", {221, 11, 32, 32}, "LT", true},
        {"ButtonNewExpense", "Button", "TopBackground", {259, 11, 32, 32}, "LT", true},
        {"StartBut", "StartBut_o", "TopBackground", {13, 8, 42, 44}, "LT", true},
        {"Highlight", "RoundRectangle", "TopBackground", {84, 17, 26, 22}, "LT", false},
        {"SessionTotal", "Number", "TopBackground", {58, 18, 49, 21}, "LT", true},
        {"SessionBox", "SessionBox_o", "", {0, 56, 771, 335}, "LTRB", true},
        {"ProjectNotesHeader", "TextField", "SessionBox", {0, 56, 771, 19}, "LTR", false},
        {"Rectangle1", "Rectangle", "ProjectNotesHeader", {0, 56, 771, 1}, "LTR", true},
        {"ProjectNotes", "ProjectNotes_o", "", {-3, 589, 771, 368}, "LTRB", false},
        {"LittleArrows1", "ChangeArrows", "", {-113, -30, 13, 23}, "LT", false},
        {"Dot", "Canvas", "", {205, 393, 20, 7}, "LB", true},
        {"Comment_f", "CommentOldVersion1", "", {0, 396, 771, 33}, "LRB", true},
        {"BottomBar", "CanvasGradient", "", {0, 428, 771, 28}, "LRB", true},
        {"DisplayTotal", "DisplayTotalV2", "BottomBar", {7, 428, 758, 28}, "LRB", true},
    };
    return table;
}

void ProjectWin::Layout() {
    setWindowTitle(QStringLiteral("..."));
    if (App* app = App::instance())
        ShellCommands::Of().AddMenuBarTo(this);
    // Must exist before CreateControls runs: it is the parent of the rows that name none, and the
    // origin of the coordinates in the table.
    mContent = new QWidget(this);
    mContent->setObjectName(QStringLiteral("Content"));
    setCentralWidget(mContent);
    // The body's press, drag and move handlers give cursor feedback.
    mContent->setMouseTracking(true);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    setMaximumSize(16000, 32000);
    resize(kDesignWidth, kDesignHeight + (menuWidget() && menuWidget()->isVisible() ? menuWidget()->sizeHint().height() : 0));
    // The main window's layout would size the central widget later, so it gets its design size
    // here, the one the table's frames are drawn for.
    mContent->resize(kDesignWidth, kDesignHeight);
    // Matches the size the controls are laid out for, so a difference taken against it is the true
    // change since the design.
    mLastContentSize = QSize(kDesignWidth, kDesignHeight);
}

void ProjectWin::CreateControls() {
    for (const ControlRow& row : ControlTable()) {
        const QString name = QString::fromLatin1(row.name);
        QWidget* parent = mContent;
        QPoint origin;
        if (*row.parent) {
            parent = widget(row.parent);
            // Table frames are in content coordinates but setGeometry wants the parent's, so the
            // parent's offset is subtracted. DisplayTotal at (7, 428) inside BottomBar at (0, 428)
            // ends up at (7, 0). mapTo adds up the whole parent chain, which also covers
            // Rectangle1, two levels down.
            origin = parent->mapTo(mContent, QPoint(0, 0));
        }
        QWidget* w = makeWidget(name, QString::fromLatin1(row.className), parent);
        // AnchorControls finds a parent's edges through its object name, so this must stay equal
        // to the key used in the two maps.
        w->setObjectName(name);
        w->setGeometry(row.frame.translated(-origin));
        // Set explicitly in both cases: a child that was hidden by a call stays hidden when the
        // window is shown, while the others appear together with it.
        w->setHidden(!row.visible);
        mControls.insert(name, w);
        mEdges.insert(name, QString::fromLatin1(row.edges));
    }
}

// Gives null for a name that is not in the table or not created yet. The callers that use the
// result at once therefore depend on CreateControls having run and on the name matching a row.
QWidget* ProjectWin::widget(const char* name) const {
    return qobject_cast<QWidget*>(mControls.value(QString::fromLatin1(name)));
}

// Measures the control where it is now, not where the table put it, through however many parents
// lie between. An unknown name gives a null rectangle.
QRect ProjectWin::FrameOf(const QString& name) const {
    auto* w = qobject_cast<QWidget*>(mControls.value(name));
    if (!w)
        return {};
    return QRect(w->mapTo(mContent, QPoint(0, 0)), w->size());
}

// The Open handlers, in creation order; they run before Init1of2.
void ProjectWin::OpenControls() {
    auto* arrow = ControlAs<CanvasRetina>(QStringLiteral("ProjectPopupArrows"));
    arrow->Init(QStringLiteral("ArrowWhite"));
    const QWidget* top = TopBackground();
    // Centres on the arrow's actual height, then lowers it by 2. With the table's heights this is
    // 56 / 2 - 4 / 2 + 2 = 28, the y in its row; a picture of another height would still be
    // centred.
    arrow->move(arrow->x(), int(top->height() / 2.0 - arrow->height() / 2.0) + 2);
    arrow->setToolTip(QStringLiteral("Click to Change Current Project"));

    const QString twoEnds = QStringLiteral("\n\n");
    struct PictureButton {
        const char* name;
        const char* picture;
        QString tag;
        // Handed on to Button::Init. True just for the notes button, whose push switches the notes
        // on and off; the other three start an action.
        bool sticky;
    };
    const PictureButton buttons[] = {
        {"ButtonReport", "ButtonPie", QStringLiteral("Quick Report"), false},
        {"ButtonNotes", "ButtonPencil", QStringLiteral("Show/Hide Project Notes"), true},
        {"ButtonNewSession", "ButtonClock",
         QStringLiteral("New Session (without starting timer)") + twoEnds +
             QStringLiteral("(Select an existing session first to start from where that session stopped.)"),
         false},
        {"ButtonNewExpense", "ButtonExpense",
         QStringLiteral("New Expense") + twoEnds +
             QStringLiteral("(Select an existing item first to create an expense on the same date.)"),
         false},
    };
    for (const PictureButton& b : buttons) {
        const QString pic = QString::fromLatin1(b.picture);
        auto* button = ControlAs<Button>(QString::fromLatin1(b.name));
        // The pressed and hover pictures are named after the base one: "ButtonPie" leads to
        // "ButtonPieDown" and "ButtonPieOver". A new entry needs names that follow this pattern.
        button->Init(pic, pic + QStringLiteral("Down"), pic + QStringLiteral("Over"), b.tag, b.sticky, false, false,
                     QString());
        button->setToolTip(b.tag);
        // A click on a top bar button must not take the keyboard focus away from the control that
        // has it, such as the list or a notes field.
        button->setFocusPolicy(Qt::NoFocus);
    }
    widget("StartBut")->setFocusPolicy(Qt::NoFocus);

    // FilledRect has no Q_OBJECT, so qobject_cast cannot be used; the static_cast holds because
    // makeWidget builds a "RoundRectangle" as a FilledRect. The base colour is the top bar's, (59,
    // 78, 132) in hex, so the two should change together. The 10 replaces the 16 from construction
    // and gives corners of 5 pixels.
    static_cast<FilledRect*>(widget("Highlight"))->setFill(Utils::Lighten(QColor(0x3B, 0x4E, 0x84), -20), 10);

    auto* total = SessionTotal();
    total->setText(QStringLiteral("00:00"));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // palette() gives read access only, so a copy is changed and set back; roles other than the
    // text colour keep their values.
    QPalette totalPal = total->palette();
    totalPal.setColor(QPalette::WindowText, QColor(254, 254, 254));
    total->setPalette(totalPal);
    total->setToolTip(QStringLiteral("Time in minutes.  Click to adjust."));

    // The header and the totals label leave their layout parents, so that
    // they stay visible while those are hidden.
    for (const char* name : {"ProjectNotesHeader", "DisplayTotal"}) {
        QWidget* w = widget(name);
        // Has to be read before setParent. Afterwards the label's old position inside its parent
        // would count as a content position, and DisplayTotal at (7, 0) in the bar would land at
        // the top of the window instead of at y 428.
        const QRect frame = FrameOf(QString::fromLatin1(name));
        w->setParent(mContent);
        w->setGeometry(frame);
        // setParent hides a widget, so visibility is set again: the totals label shows, the header
        // waits for the notes. Being added last to the content, both also lie above their former
        // parents. From here on AnchorControls treats them as direct children of the content,
        // using their own edges.
        w->setHidden(QLatin1String(name) == QLatin1String("ProjectNotesHeader"));
    }
    auto* header = ProjectNotesHeader();
    header->setReadOnly(true);
    header->setText(QStringLiteral("Project Notes"));
    header->setAlignment(Qt::AlignCenter);
    QPalette headerPal = header->palette();
    headerPal.setColor(QPalette::Text, QColor(25, 25, 25));
    headerPal.setColor(QPalette::Base, QColor(241, 241, 241));
    header->setPalette(headerPal);

    auto* notes = ProjectNotes();
    notes->setPlainText(QStringLiteral("   Project notes..."));

    auto* comment = Comment_f();
    comment->setPlainText(QStringLiteral("Session Notes..."));
    comment->setEnabled(false);
    comment->setFrameShape(QFrame::NoFrame);

    // The dot: the left square of its picture, the right one its mask.
    QImage strip(Utils::GetAppResourcesFolder()
                     .child(QStringLiteral("Normal"))
                     .child(QStringLiteral("PicSeparatorDotsmall.png"))
                     .nativePath());
    // If the picture cannot be loaded, the label keeps its table frame and stays blank.
    if (!strip.isNull()) {
        auto* dot = ControlAs<QLabel>(QStringLiteral("Dot"));
        // The height is the side of one square: a strip of 14 by 7 gives a dot of 7 by 7. Width
        // and side agree as long as the strip is twice as wide as high.
        const int s = strip.height();
        dot->resize(strip.width() / 2, s);
        QPixmap pic = QPixmap::fromImage(strip.copy(0, 0, s, s));
        // The heuristic mask takes a corner's colour as background and removes it inwards from the
        // edges; what remains of the right square decides which pixels of the left one are drawn.
        pic.setMask(QBitmap::fromImage(strip.copy(s, 0, s, s).createHeuristicMask()));
        dot->setPixmap(pic);
    }

    ControlAs<CanvasGradient>(QStringLiteral("BottomBar"))
        ->Init(QColor(0xE7, 0xE7, 0xE7), QColor(0xB8, 0xB8, 0xB8), false, true, false);

    auto* display = DisplayTotal();
    display->setText(QStringLiteral("Selection Total: 0:00"));
    display->setAlignment(Qt::AlignCenter);
    display->setToolTip(QStringLiteral("Click to switch between time and money"));
    display->Init(SessionBox(), nullptr, nullptr, false);
    display->SetWrap(false);
    display->SetShowTotalPrefix(true);
    display->SetShowTotalSuffix(true);

    // The handlers of the picture buttons and of the arrow by the name.
    connect(ControlAs<Button>(QStringLiteral("ButtonReport")), &Button::ButtonPushed, this, [this] { mQuickReport(); });
    // Passing the window as context object ends the connection when the window is destroyed, so
    // the lambda cannot run on a dead window.
    connect(ButtonNotes(), &Button::ButtonPushed, this, [this] { ShowHideNotes(); });
    connect(ControlAs<Button>(QStringLiteral("ButtonNewSession")), &Button::ButtonPushed, this,
            [this] { ButtonNewSession_ButtonPushed(); });
    connect(ControlAs<Button>(QStringLiteral("ButtonNewExpense")), &Button::ButtonPushed, this,
            [this] { ButtonNewExpense_ButtonPushed(); });
    arrow->installEventFilter(this);
    // A press that a child ignores travels up to its parent with its position converted, so the
    // filter also sees presses on passive areas such as the top bar, in content coordinates.
    mContent->installEventFilter(this);
}

bool ProjectWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget("ProjectPopupArrows")) {
        // The arrow colours the name without the front-window test.
        if (event->type() == QEvent::Enter)
            lProjectDisplay()->MyMouseEnter();
        else if (event->type() == QEvent::Leave)
            lProjectDisplay()->MyMouseExit();
        else if (event->type() == QEvent::MouseButtonPress)
            lProjectDisplay()->MyMouseDown();
    }
    if (watched == mContent) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            // A press that MouseDown takes stops here. The result is returned directly, so the
            // base class filter does not see presses on the content; moves and the arrow's events
            // do go on to it.
            return MouseDown(at.x(), at.y());
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            const QPoint at = move->position().toPoint();
            // In a move event button() is empty; the buttons being held are in buttons(). Moves
            // with none held arrive because mouse tracking is on.
            if (move->buttons() & Qt::LeftButton)
                MouseDrag(at.x(), at.y());
            else
                MouseMove(at.x(), at.y());
        }
    }
    return ProjectDisplayWin::eventFilter(watched, event);
}

// Applies the change in size to the controls' present geometry instead of recomputing from the
// table, so positions set by other code are kept. The calls must therefore join up: a step left
// out or applied twice would shift the controls for good. From 771 by 456 to 871 by 506,
// SessionBox grows to 871 by 385 and BottomBar widens by 100 and moves down to y 478.
void ProjectWin::AnchorControls(const QSize& from, const QSize& to) {
    const int dx = to.width() - from.width();
    const int dy = to.height() - from.height();
    if (dx == 0 && dy == 0)
        return;
    // The hash has no fixed order, which does no harm: a result depends on the control's own
    // geometry and the differences, not on whether its parent was already handled. Hidden controls
    // are adjusted too, so they fit when they are shown.
    for (auto it = mEdges.cbegin(); it != mEdges.cend(); ++it) {
        auto* w = qobject_cast<QWidget*>(mControls.value(it.key()));
        if (!w || it.value().isEmpty())
            continue;
        // A control inside another moves with that one's own edges.
        if (w->parentWidget() != mContent && w->parentWidget() &&
            !mEdges.value(w->parentWidget()->objectName()).isEmpty()) {
            const QString& pe = mEdges.value(w->parentWidget()->objectName());
            const QString& a = it.value();
            QRect r = w->geometry();
            // A parent changes size along an axis when it is tied to both sides there; if it
            // merely moves, its children travel with it and need no correction. TopBackground is
            // "LTR", so for a window 100 wider lProjectDisplay goes from x 570 to 670, while a
            // change in height leaves it alone.
            const bool parentWidens = pe.contains(QLatin1Char('L')) && pe.contains(QLatin1Char('R'));
            const bool parentTaller = pe.contains(QLatin1Char('T')) && pe.contains(QLatin1Char('B'));
            const int pdx = parentWidens ? dx : 0;
            const int pdy = parentTaller ? dy : 0;
            if (a.contains(QLatin1Char('L')) && a.contains(QLatin1Char('R')))
                r.setWidth(r.width() + pdx);
            else if (a.contains(QLatin1Char('R')))
                r.translate(pdx, 0);
            if (a.contains(QLatin1Char('T')) && a.contains(QLatin1Char('B')))
                r.setHeight(r.height() + pdy);
            else if (a.contains(QLatin1Char('B')))
                r.translate(0, pdy);
            w->setGeometry(r);
            continue;
        }
        const QString& a = it.value();
        QRect r = w->geometry();
        const bool l = a.contains(QLatin1Char('L')), rt = a.contains(QLatin1Char('R'));
        const bool t = a.contains(QLatin1Char('T')), b = a.contains(QLatin1Char('B'));
        // Tied to both sides means stretch, to the far side alone means move. With the near side
        // alone, or neither, the control keeps its place and size on that axis.
        if (l && rt)
            r.setWidth(r.width() + dx);
        else if (rt)
            r.translate(dx, 0);
        if (t && b)
            r.setHeight(r.height() + dy);
        else if (b)
            r.translate(0, dy);
        w->setGeometry(r);
    }
}
