// The report window: its first thirty controls against the layout tables,
// how they follow the window's size, the keyboard order, the Edit items by
// focus, the hidden-sessions panel, the chart switch, the drawers beside the
// window, and the selection traffic end to end over real records.
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitUntil.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "reports/CatChanger_Report.h"
#include "reports/ProjectsMenuRep_o.h"
#include "reports/ReportDrawerListBox.h"
#include "reports/ReportDrawerWin.h"
#include "reports/ReportWin.h"
#include "ui/controls/Button.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/SteadyClock.h"
#include "ui/main/EmployeeChanger.h"
#include "ui/main/Updater.h"

#include <QCheckBox>
#include <QDir>
#include <QPainter>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

#include <atomic>

namespace {

// Seeds the records before a window exists, so each test starts from the same three projects, two
// categories and two added employees. Tests call open() first; windowFrame(), listed() and
// deliver() work through win and need a live window.
class ReportWindow : public CloudRecordsFixture {
protected:
    // The base part runs first because the records below are made through its helpers and its app
    // object.
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        design = newProject("Design");
        build = newProject("Build");
        old = newProject("Old");
        old->SetArchived(true);
        code = newCategory("Code", Currency());
        meetings = newCategory("Meetings", Currency());
        bob = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Bob Jones"), QStringLiteral("BJ"));
        carl = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Carl Doe"), QStringLiteral("CD"));
        app->Prefs->SetDefaultProject(design);
        ticks = 100000;
        // Replaces the clock with a counter the test owns. Sixty ticks make 1,000,000 units of the
        // source, so 100000 ticks read as 1,666,666,666. Multiplying before dividing keeps the
        // fraction of a second. The lambda captures the fixture, so TearDown must take it out
        // again.
        SteadyClock::setSource([this] { return qint64(ticks.load()) * 1000000 / 60; });
    }
    void TearDown() override {
        // The window goes before the clock source and the base fixture are torn down. win is a
        // QPointer, so it is null if no window was opened or the window has already been
        // destroyed, and deleting null does nothing.
        delete win.data();
        SteadyClock::setSource({});
        CloudRecordsFixture::TearDown();
    }
    // Overwrites win without deleting an earlier window, so a test that opens a second one deletes
    // the first beforehand, as the chart test does.
    ReportWin& open() {
        win = new ReportWin(false, false);
        return *win;
    }
    // Gives a control's frame in the coordinates of the window's content, whatever its parent.
    // That lets nested controls such as HighDate inside Rectangle1 be compared with window
    // positions directly. The name must belong to an existing control, since the result is used
    // unchecked.
    QRect windowFrame(const QString& name) const {
        QWidget* w = win->Control(name);
        return QRect(w->mapTo(win->Content(), QPoint(0, 0)), w->size());
    }
    QStringList listed() const {
        QStringList out;
        for (const auto& s : win->ControlAs<SessionBox_o>("SessionBox")->GetActiveSessions())
            out << s->myProject()->GetName() + "/" + s->TheCategory()->GetName();
        // Sorted, so that comparisons do not depend on the order in which the list holds its
        // sessions.
        out.sort();
        return out;
    }
    void deliver() { win->Broadcaster->ProcessQueue(true); }
    // The user picks the row of that text.
    static void pick(QComboBox* popup, const QString& text) {
        // Qt::MatchFixedString compares the whole text but ignores case. If nothing matches, the
        // assertion leaves this helper only, and the calling test carries on.
        const int row = popup->findText(text, Qt::MatchFixedString);
        ASSERT_GE(row, 0) << text.toStdString();
        popup->setCurrentIndex(row);
        // Setting the index from code does not make Qt emit activated, which it reserves for a
        // choice by the user, so the signal is sent by hand.
        Q_EMIT popup->activated(row);
    }
    static QStringList rowNames(const ReportDrawerListBox& list) {
        QStringList out;
        for (int i = 0; i < list.RowCount(); ++i)
            out << list.RowName(i);
        return out;
    }

    std::shared_ptr<Project> design, build, old;
    std::shared_ptr<Category> code, meetings;
    std::shared_ptr<cEmployee> bob, carl;
    QPointer<ReportWin> win;
    std::atomic<qint64> ticks{0};
};

TEST_F(ReportWindow, TheFirstThirtyControlsAsLaidOut) {
    ReportWin& w = open();
    EXPECT_EQ(w.windowTitle(), "Quick Report...");
    EXPECT_EQ(w.Content()->size(), QSize(600, 678));
    EXPECT_EQ(w.Content()->minimumSize(), QSize(555, 650));
    EXPECT_EQ(w.Content()->maximumSize(), QSize(32000, 32000));
    ASSERT_EQ(w.ControlNames().size(), 62) << "63 rows, the timer no widget";

    // One expected control. An empty cls skips the class check, while an empty parent is compared
    // and means that the control was laid out directly on the window.
    struct Row {
        const char* name;
        const char* cls;  // a class the control is (or "")
        const char* parent;
        QRect frame;
        bool visible;
        // Null and empty differ here: {} gives a null string and skips the check, while "" is not
        // null and demands an empty text, as for Date_f. The help column is skipped by null in the
        // same way.
        QString text;
        QString help;
    };
    // Rows stand in creation order, and frames are in content coordinates. Some controls lie
    // partly or wholly outside the 600 by 678 content: BottomGradient starts at y 708, below the
    // bottom edge, and LittleArrows1 at x -25 shows only 7 of its 32 points.
    const Row table[] = {
        {"Rectangle1", "", "", {0, 0, 600, 105}, true, {}, {}},
        {"HighDate", "CalendarBev", "Rectangle1", {265, 45, 20, 18}, true, {}, "Show Calendar"},
        {"lowDate", "CalendarBev", "Rectangle1", {139, 45, 20, 18}, true, {}, "Show Calendar"},
        {"Date2_f", "DateFieldHigh", "Rectangle1", {182, 43, 80, 22}, true, "", {}},
        {"Label3", "QLabel", "Rectangle1", {166, 41, 16, 20}, true, "to", {}},
        {"Date_f", "Datefield", "Rectangle1", {57, 43, 80, 22}, true, "", {}},
        {"pbShowEmployee", "Button", "Rectangle1", {556, 71, 26, 24}, true, {}, "Pick multiple employees..."},
        {"BottomGradient", "CanvasGradient", "", {-512, 708, 649, 114}, true, {}, {}},
        {"SessionBox", "SessionBox_o", "", {0, 101, 600, 159}, true, {}, {}},
        {"NotShownRect", "", "SessionBox", {116, 134, 295, 104}, false, {}, {}},
        {"NotShownTitle", "QLabel", "NotShownRect", {124, 140, 284, 20}, true, "No Sessions Shown", {}},
        {"NotShowDescription", "QLabel", "NotShownRect", {139, 198, 255, 34}, true,
         "All sessions in this report are \rinvoiced/reported and are not shown.", {}},
        {"NotShownButton", "QPushButton", "NotShownRect", {203, 169, 128, 22}, true, "Show Sessions", {}},
        {"Comment_f", "CommentOldVersion1", "", {0, 257, 600, 41}, true, {}, {}},
        {"Label1", "QLabel", "", {9, 13, 37, 20}, true, "Date", {}},
        {"DatePop", "DatePop_o", "", {57, 13, 228, 20}, true, {}, "Show only sessions in these dates"},
        {"CatPop", "CatChanger_Report", "", {395, 43, 154, 20}, true, "All Categories", "Show only this category"},
        {"ProjectPop", "ProjectsMenuRep_o", "", {395, 13, 154, 20}, true, "All Projects", "Show only this project"},
        // The list tells its totals label of every rebuild; showing the
        // selection, the label hides while fewer than two rows are selected.
        {"DisplayTotal", "DisplayTotalV2", "", {57, 73, 252, 20}, false, {}, {}},
        {"LittleArrows1", "ChangeArrows", "", {-25, 183, 32, 32}, true, {}, {}},
        {"Label5", "QLabel", "", {312, 13, 71, 20}, true, "Project", {}},
        {"Label6", "QLabel", "", {303, 43, 81, 19}, true, "Category", {}},
        {"pbShowProjectDrawer", "Button", "", {556, 11, 26, 24}, true, {}, "Pick multiple projects..."},
        {"pbShowCatDrawer", "Button", "", {556, 41, 26, 24}, true, {}, "Pick multiple categories..."},
        {"EmployeePop", "EmployeeChanger", "", {395, 72, 154, 20}, true, "All Employees", "Show only this employee"},
        {"Label7", "QLabel", "", {303, 73, 80, 19}, true, "Employee", {}},
        {"Label8", "QLabel", "", {9, 73, 37, 20}, true, "Total", {}},
        {"ShowHideChart_Arrow", "QToolButton", "", {568, 299, 18, 18}, true, {}, {}},
        {"ShowHideChart_t", "QLabel", "", {465, 302, 100, 15}, true, "Hide Chart", {}},
        {"GrandTotal", "QCheckBox", "", {-39, 735, 80, 20}, true, "Grand Total", {}},
    };
    int index = 0;
    for (const Row& row : table) {
        const QString name = QString::fromLatin1(row.name);
        // value() yields an empty string past the end of the list, so a missing name fails the
        // comparison instead of stopping the run.
        EXPECT_EQ(w.ControlNames().value(index++), name) << "creation order";
        QWidget* c = w.Control(name);
        ASSERT_NE(c, nullptr) << row.name;
        // inherits() goes by class name and accepts subclasses, so a row may name a base class
        // such as QLabel.
        if (*row.cls)
            EXPECT_TRUE(c->inherits(row.cls)) << row.name << " is a " << row.cls;
        EXPECT_EQ(w.LaidOutParent(name), QString::fromLatin1(row.parent)) << row.name;
        EXPECT_EQ(windowFrame(name), row.frame) << row.name;
        // isHidden() reports the control's own state, not whether it can be seen. NotShownTitle is
        // expected as visible although its parent NotShownRect is hidden; isVisible() would be
        // false there.
        EXPECT_EQ(!c->isHidden(), row.visible) << row.name;
        if (!row.text.isNull()) {
            QString text;
            if (auto* l = qobject_cast<QLabel*>(c))
                text = l->text();
            else if (auto* b = qobject_cast<QAbstractButton*>(c))
                text = b->text();
            else if (auto* combo = qobject_cast<QComboBox*>(c))
                text = combo->currentText();
            else if (auto* edit = qobject_cast<QLineEdit*>(c))
                text = edit->text();
            EXPECT_EQ(text, row.text) << row.name;
        }
        if (!row.help.isNull())
            EXPECT_EQ(c->toolTip(), row.help) << row.name;
    }
    // Opening moved the hidden-sessions panel from the list onto the window.
    EXPECT_EQ(w.Control("NotShownRect")->parentWidget(), w.Content());
    EXPECT_FALSE(w.Control("Comment_f")->isEnabled()) << "disabled until it shows a session";
    auto* grand = w.ControlAs<QCheckBox>("GrandTotal");
    EXPECT_TRUE(grand->isChecked());
    EXPECT_FALSE(grand->isEnabled());
    EXPECT_TRUE(w.ControlAs<QToolButton>("ShowHideChart_Arrow")->isChecked()) << "the triangle is open";
    EXPECT_TRUE(w.ShowingGraph);
    EXPECT_FALSE(w.ConstructionInProgress);
    // With this policy neither Tab nor a click moves the keyboard focus to these controls.
    for (const char* noFocus : {"HighDate", "lowDate", "pbShowEmployee", "BottomGradient", "NotShownButton",
                                "LittleArrows1", "pbShowProjectDrawer", "pbShowCatDrawer", "ShowHideChart_Arrow"})
        EXPECT_EQ(w.Control(noFocus)->focusPolicy(), Qt::NoFocus) << noFocus;
}

// The two calendar buttons carry one kept picture as their backdrop, and the
// blue band shows through its clear parts.
TEST_F(ReportWindow, CalendarButtonsShowTheCalendarPicture) {
    ReportWin& w = open();
    w.show();
    const QColor band(0x3B, 0x4E, 0x84);
    // Zero until the first button has been examined, so the comparison happens on the second pass
    // only. Copies of a pixmap share their cache key, and equal keys therefore show that both
    // buttons use the same picture.
    qint64 kept = 0;
    for (const char* name : {"HighDate", "lowDate"}) {
        QWidget* button = w.Control(name);
        EXPECT_TRUE(button->autoFillBackground()) << name;
        const QPixmap picture = button->palette().brush(QPalette::Window).texture();
        ASSERT_FALSE(picture.isNull()) << name;
        EXPECT_EQ(picture.size(), QSize(20, 18)) << name;
        EXPECT_TRUE(picture.hasAlphaChannel()) << name;
        if (kept)
            EXPECT_EQ(picture.cacheKey(), kept) << "one picture, kept";
        kept = picture.cacheKey();

        // Grabbed through the content rather than the button, so the band painted underneath is
        // part of the shot. The size check also relies on a device pixel ratio of 1; at 2 the
        // image would be 40 by 36.
        const QImage shot = w.Content()->grab(windowFrame(name)).toImage();
        ASSERT_EQ(shot.size(), QSize(20, 18));
        EXPECT_EQ(shot.pixelColor(0, 0), band) << name << ": transparent where the picture is clear";
        int drawn = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                drawn += shot.pixelColor(x, y) != band;
        // More than a third of the 360 pixels, that is at least 121, must differ from the band
        // colour.
        EXPECT_GT(drawn, 20 * 18 / 3) << name << ": the picture is drawn";
    }
    // Kept for a look by eye: the cut-out spans x 120 to 309, which takes in both buttons, and is
    // enlarged four times.
    w.Content()->grab(QRect(120, 30, 190, 45)).scaled(760, 180).save(QDir::tempPath() + "/report-calendar-buttons.png");
}

TEST_F(ReportWindow, ControlsKeepTheirDistancesToTheAnchoredEdges) {
    ReportWin& w = open();
    struct Size {
        int width, height;
    };
    // One size below the opening size and one above it. The first gives dw -45 and dh -28, so the
    // list is 131 high; the second gives dw 300 and dh 322, so it is 481 high. The second resize
    // starts from the first, which would also reveal drift between steps.
    for (const Size size : {Size{555, 650}, Size{900, 1000}}) {
        w.ResizeContent(size.width, size.height);
        const int dw = size.width - 600, dh = size.height - 678;
        const QString at = QString::number(size.width) + "x" + QString::number(size.height);
        // QRect::right() is x + width - 1, hence the further 1. At the opening width the project
        // button ends at 581, and 600 - 581 - 1 = 18.
        for (const char* right : {"pbShowProjectDrawer", "pbShowCatDrawer", "pbShowEmployee"})
            EXPECT_EQ(size.width - windowFrame(right).right() - 1, 18) << right << " " << at.toStdString();
        // The position in ControlNames() serves as the row index in ControlTable(). The table has
        // one row more, for the timer, so the two lists must run in step at least as far as these
        // controls.
        for (const char* right : {"ProjectPop", "CatPop", "EmployeePop", "Label5", "Label6", "Label7"})
            EXPECT_EQ(windowFrame(right).x(), ReportWin::ControlTable()
                                                      .at(w.ControlNames().indexOf(right))
                                                      .frame.x() +
                                                  dw)
                << right;
        EXPECT_EQ(windowFrame("Rectangle1"), QRect(0, 0, 600 + dw, 105));
        EXPECT_EQ(windowFrame("DisplayTotal"), QRect(57, 73, 252 + dw, 20));
        EXPECT_EQ(windowFrame("SessionBox"), QRect(0, 101, 600 + dw, 159 + dh)) << "only the list grows in height";
        EXPECT_EQ(windowFrame("Comment_f"), QRect(0, 257 + dh, 600 + dw, 41));
        EXPECT_EQ(windowFrame("BottomGradient").y() - size.height, 30);
        EXPECT_EQ(windowFrame("GrandTotal").y() - windowFrame("BottomGradient").y(), 27);
        EXPECT_EQ(windowFrame("GrandTotal").y() - size.height, 57);
        EXPECT_EQ(windowFrame("ShowHideChart_Arrow"), QRect(568 + dw, 299 + dh, 18, 18));
        EXPECT_EQ(windowFrame("LittleArrows1").right(), 6) << "7 points inside at the left edge";
        EXPECT_EQ(windowFrame("Date_f"), QRect(57, 43, 80, 22)) << "left and top anchored";
    }
    EXPECT_EQ(w.Content()->size(), QSize(900, 1000));
    w.ResizeContent(100, 100);
    EXPECT_EQ(w.Content()->size(), QSize(555, 650)) << "not below the minimum";
}

TEST_F(ReportWindow, TabOrderAndEditItemsByFocus) {
    ReportWin& w = open();
    const QStringList expected{"DatePop",    "ProjectPop", "CatPop",     "EmployeePop", "GraphMenu",
                               "TheGraph",   "ShowHidden", "ShowExpenses", "ShowSessions", "DaySub",
                               "WeekSub",    "MonthSub",   "YearSub",    "SubProject",  "SubCat",
                               "SubEmployee", "Date2_f",   "Date_f"};
    QStringList chain;
    QWidget* start = w.Control("DatePop");
    QWidget* at = start;
    // The focus chain is a ring through all the window's widgets, including inner ones that are no
    // controls of the table. The walk ends on return to DatePop, and the guard ends it if that
    // never happens.
    for (int guard = 0; guard < 500; ++guard) {
        at = at->nextInFocusChain();
        if (at == start)
            break;
        const QString name = at->objectName();
        // Keeps what Tab can reach. Comment_f drops out because it is disabled while no session is
        // shown. isVisibleTo() asks whether a control would show along with the window, so the
        // window's own state does not matter.
        if (w.ControlNames().contains(name) && at->isEnabled() && (at->focusPolicy() & Qt::TabFocus) &&
            at->isVisibleTo(&w) && !chain.contains(name))
            chain << name;
    }
    // The loop stops at DatePop before adding it, so it is put in front here.
    EXPECT_EQ(QStringList{"DatePop"} + chain, expected + QStringList{} ) << "by the Tab column within each parent";

    auto* notes = w.ControlAs<CommentOldVersion1>("Comment_f");
    // A disabled widget cannot take the focus, so the field is enabled by hand instead of through
    // a selected session.
    notes->setEnabled(true);
    notes->setPlainText("some notes");
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    notes->setFocus();
    // Focus may arrive only once the window has become active, so the test waits for it; the Edit
    // items below depend on which control has it.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == notes; }, 2000));
    EXPECT_TRUE(w.EditSelectAll_Action());
    EXPECT_EQ(notes->textCursor().selectedText(), "some notes");
    w.Control("SessionBox")->setFocus();
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == w.Control("SessionBox"); }, 2000));
    EXPECT_FALSE(w.EditUndo_Action()) << "undo belongs to the notes field";
    EXPECT_EQ(notes->textCursor().selectedText(), "some notes") << "the field is left alone";
}

TEST_F(ReportWindow, HiddenSessionsPanelAndChartSwitch) {
    ReportWin& w = open();
    w.SetNothingShown(true);
    QWidget* panel = w.Control("NotShownRect");
    EXPECT_TRUE(panel->isVisible());
    // The halves are worked out in fractions and each cut: 300 - 147.5.
    EXPECT_EQ(windowFrame("NotShownRect"), QRect(152, 134, 295, 104)) << "centred over the list";
    // An odd width shows where the cutting happens: 450 - 147.5 = 302.5 gives 302, whereas keeping
    // the centre at 450.5 would give 303.
    w.ResizeContent(901, 1000);
    EXPECT_EQ(windowFrame("NotShownRect").x(), 302) << "a centre of 450.5 is cut to 450";
    w.SetNothingShown(false);
    EXPECT_FALSE(panel->isVisible());
    // Back to the opening size, because the chart figures below are offsets from that layout.
    w.ResizeContent(600, 678);

    // Hiding the chart hands its 245 points to the list, which grows from 159 to 404, and
    // everything under the list moves down by as much: the notes field from 257 to 502, the label
    // from 302 to 547.
    w.ShowHideChart(false);
    EXPECT_FALSE(app->Prefs->ReportWinShowGraph.load());
    EXPECT_EQ(windowFrame("SessionBox").height(), 159 + 245);
    EXPECT_EQ(windowFrame("Comment_f").y(), 257 + 245);
    EXPECT_EQ(windowFrame("ShowHideChart_t").y(), 302 + 245);
    EXPECT_EQ(w.ControlAs<QLabel>("ShowHideChart_t")->text(), "Show Chart");
    EXPECT_FALSE(w.ControlAs<QToolButton>("ShowHideChart_Arrow")->isChecked());
    w.grab().save(QDir::tempPath() + "/report-chart-hidden.png");
    w.ShowHideChart_t_MouseDown();
    EXPECT_TRUE(w.ShowingGraph);
    EXPECT_EQ(windowFrame("SessionBox").height(), 159);
    EXPECT_EQ(w.ControlAs<QLabel>("ShowHideChart_t")->text(), "Hide Chart");
    w.grab().save(QDir::tempPath() + "/report-chart-shown.png");

    // A window opened with the chart preference off lays itself out so.
    delete win.data();
    app->Prefs->ReportWinShowGraph = false;
    ReportWin& again = open();
    EXPECT_FALSE(again.ShowingGraph);
    EXPECT_EQ(windowFrame("SessionBox").height(), 159 + 245);
}

TEST_F(ReportWindow, DrawersOpenBesideTheWindowAndCloseWithIt) {
    ReportWin& w = open();
    const QRect avail = w.screen()->availableGeometry();
    w.ResizeContent(555, 650);
    w.move(avail.left(), avail.top() + 10);
    // The narrowest content leaves the most room. Without side borders the screen needs at least
    // 555 + 209 = 764 usable points in width, otherwise the test stops here.
    ASSERT_LE(w.frameGeometry().right() + 209, avail.right()) << "room beside the window on this screen";
    w.PushProjectDrawerButton();
    ASSERT_TRUE(w.MyProjectDrawer);
    ProjectDrawerWin* drawer = w.MyProjectDrawer;
    EXPECT_TRUE(drawer->isVisible());
    EXPECT_EQ(drawer->width(), 209);
    EXPECT_EQ(drawer->height(), w.height());
    EXPECT_EQ(drawer->x(), w.frameGeometry().left() + w.frameGeometry().width()) << "against the right edge";
    EXPECT_EQ(drawer->y(), w.frameGeometry().top());
    EXPECT_TRUE(drawer->ProjectBox->Updater && rowNames(*drawer->ProjectBox).contains("Design"));
    {
        // A look at the window with its drawer beside it.
        const QPixmap left = w.grab(), right = drawer->grab();
        QPixmap both(left.width() + right.width(), std::max(left.height(), right.height()));
        both.fill(Qt::darkGray);
        QPainter p(&both);
        p.drawPixmap(0, 0, left);
        p.drawPixmap(left.width(), 0, right);
        p.end();
        both.save(QDir::tempPath() + "/report-with-drawer.png");
    }
    // The same button opens and closes. The second push hides the drawer but keeps the object, so
    // the pointer taken earlier stays valid.
    w.PushProjectDrawerButton();
    EXPECT_FALSE(drawer->isVisible()) << "a visible drawer is asked to close";
    EXPECT_EQ(w.MyProjectDrawer, drawer) << "and kept";

    // At the screen's right end the drawer lies over the window instead.
    w.move(avail.right() - w.frameGeometry().width() + 1, avail.top() + 10);
    w.PushCatWinButton();
    ASSERT_TRUE(w.myCatPopupWin);
    EXPECT_EQ(w.myCatPopupWin->x(), w.frameGeometry().left() + w.frameGeometry().width() - 209 - 60);

    w.PushEmployeeDrawerButton();
    // QPointers turn null when their window is destroyed, which lets the checks after closing tell
    // a hidden drawer from a deleted one.
    QPointer<EmployeeDrawerWin> members = w.myEmployeeWin.data();
    QPointer<CatPopupWin> cats = w.myCatPopupWin.data();
    ASSERT_TRUE(members && members->isVisible());
    w.close();
    EXPECT_FALSE(members->isVisible()) << "closing the report window hides its drawers";
    EXPECT_FALSE(cats->isVisible());
    EXPECT_FALSE(members.isNull()) << "hidden, not destroyed";
    // Must come before the last close, which is expected to be accepted because the application is
    // quitting.
    app->SetQuiting();
    EXPECT_TRUE(members->close()) << "quitting closes them";
}

}  // namespace
