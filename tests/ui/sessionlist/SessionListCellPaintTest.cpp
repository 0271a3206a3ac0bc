// The list's side of painting: when cells are painted at all, the slots
// below the last row, the tint of alternate session rows, help tags, and
// noticing a scroll.
#include "tests/ui/sessionlist/SessionListPaintFixture.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

class SessionListCellPaintTest : public SessionListPaintFixture {
public:
    void SetUp() override {
        SessionListPaintFixture::SetUp();
        list->hSelected = QStringLiteral("√");
        list->UpdateHeader(true);
        list->SetRowHeight(24);
    }
    void paint() {
        list->show();
        QApplication::processEvents();
        list->viewport()->grab();
    }
    // The colour at the middle of a cell as the list shows it.
    QColor colourIn(int row, int column, int dx = -1) {
        const QImage shot = list->viewport()->grab().toImage();
        const QRect r = list->visualRect(list->model()->index(row, column));
        const int x = dx < 0 ? r.center().x() : r.left() + dx;
        return shot.pixelColor(x, r.top() + 2);
    }
};

TEST_F(SessionListCellPaintTest, NothingIsPaintedWhileCellPaintingIsOffAndSlotsBelowTheRowsAreOnlyCleared) {
    build({2, 1}, true);
    const int row = rowOf("kickoff");
    const int notes = int(cols().Comment);
    QImage cell = blankCell(80, 24);
    {
        QPainter g(&cell);
        list->AllowCellPaint = false;
        EXPECT_TRUE(list->Event_CellBackgroundPaint(g, row, notes));
        EXPECT_TRUE(list->Event_CellTextPaint(g, row, notes, 2, 17));
        list->AllowCellPaint = true;
    }
    EXPECT_TRUE(isBlank(cell));
    EXPECT_TRUE(takeDraws().isEmpty());

    QPainter g(&cell);
    g.setWindow(0, 0, 80, 24);
    EXPECT_FALSE(list->Event_CellBackgroundPaint(g, list->ListCount() + 2, int(cols().Resume)))
        << "below the last row the list box draws the rest";
    g.end();
    EXPECT_EQ(countNear(cell, list->palette().color(QPalette::Base)), 80 * 24) << "but the slot is cleared";
    EXPECT_TRUE(takeDraws().isEmpty()) << "and no row is asked";

    // Through the view: the space under the rows is cleared too.
    list->resize(900, 600);
    paint();
    const QImage shot = list->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(400, shot.height() - 5), list->palette().color(QPalette::Base));
}

TEST_F(SessionListCellPaintTest, AlternateSessionRowsAreTintedAndTheTintRestartsAfterSubtotalAndBlankRows) {
    build({2, 1}, true);
    const QStringList lines = listing(*list);
    app->Prefs->ColorAlternateRows = true;
    paint();
    const QColor tint = UIStyles::ColorAlternateRows();
    const QColor base = list->palette().color(QPalette::Base);
    bool previousTinted = false;
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].toStdString());
        const bool sessionRow = lines[i].startsWith("D");
        const bool tinted = sessionRow && !previousTinted;
        EXPECT_EQ(list->RowTag(i)->ShowingColoredBackground, tinted);
        EXPECT_EQ(colourIn(i, int(cols().Comment), 150), tinted ? tint : base);
        EXPECT_EQ(colourIn(i, int(cols().Resume), 1), base) << "the resume column is never tinted";
        previousTinted = tinted;
    }
    // Off: no tint at all.
    app->Prefs->ColorAlternateRows = false;
    paint();
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(colourIn(i, int(cols().Comment), 150), base) << i;
}

// A cell's help tag shows a team member's name (from the cloud, or an
// import) as it was written: no markup laid out, no picture it names read.
TEST_F(SessionListCellPaintTest, HelpTagsShowNamesAsWritten) {
    const QString probes[] = {QStringLiteral("<b>x</b>"), QStringLiteral("<img src=\"file:///etc/hostname\">"),
                              QStringLiteral("a & b")};
    std::vector<std::shared_ptr<cEmployee>> members;
    for (const QString& probe : probes) {
        auto member = std::make_shared<cEmployee>();
        member->FullName = probe;
        app->EmployeeKeeper->AddEmployee(member);
        members.push_back(member);
        sessions.push_back(sessionAt(alpha, 2026, 3, 11, 9, 600, probe + QStringLiteral(" notes"), nullptr, member));
    }
    build({2, 1}, true);
    const int who = int(cols().Who);
    list->SetColumnWidthActual(who, 60);
    paint();
    for (const QString& probe : probes) {
        SCOPED_TRACE(probe.toStdString());
        const int row = rowOf(probe + QStringLiteral(" notes"));
        ASSERT_EQ(list->CellHelpTag(row, who), probe);
        const QRect cell = list->visualRect(list->model()->index(row, who));
        QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list->viewport(), &help);
        const QString tip = QToolTip::text();
        ASSERT_FALSE(tip.isEmpty());
        if (Qt::mightBeRichText(tip)) {
            QTextDocument shown;
            shown.setHtml(tip);
            EXPECT_EQ(shown.toPlainText(), probe) << tip.toStdString();
            EXPECT_FALSE(tip.contains(QStringLiteral("<img"))) << tip.toStdString();
        } else {
            EXPECT_EQ(tip, probe);
        }
        QToolTip::hideText();
    }
}

TEST_F(SessionListCellPaintTest, HelpTagsForTextsThatDoNotFit) {
    auto bob = std::make_shared<cEmployee>();
    bob->FullName = QStringLiteral("Bob Jones");
    app->EmployeeKeeper->AddEmployee(bob);
    sessions.push_back(sessionAt(alpha, 2026, 3, 11, 9, 600, QStringLiteral("bob's"), nullptr, bob));
    build({2, 1}, true);
    const int row = rowOf("kickoff");
    const int money = int(cols().Money);
    // The width the text has in the font the row leaves on the graphics.
    QFont f = list->font();
    f.setPixelSize(UIStyles::GetListBoxFontSize());
    const QString text = list->Cell(row, money);
    const int width = QFontMetrics(f).horizontalAdvance(text);
    list->SetColumnWidthActual(money, width);
    paint();
    EXPECT_EQ(list->CellHelpTag(row, money), text) << "exactly as wide as its cell";
    // One pixel narrower than its cell, the text is still cut: it stands
    // inside the margins and the column's offset, and the tag holds it; with
    // room for it there it shows whole and has none.
    list->SetColumnWidthActual(money, width + 1);
    paint();
    EXPECT_EQ(list->CellHelpTag(row, money), text) << "one pixel narrower than its cell, still cut";
    ASSERT_EQ(list->ColumnAlignment(money), 3);
    const int inside = width + 4 - list->ColumnAlignmentOffset(money);
    list->SetColumnWidthActual(money, inside - 1);
    paint();
    EXPECT_EQ(list->CellHelpTag(row, money), text) << "a pixel short of the room inside the margins";
    list->SetColumnWidthActual(money, inside);
    paint();
    EXPECT_EQ(list->CellHelpTag(row, money), "") << "room for it inside the margins";

    // Durations, start and end, and notes never get one.
    list->SetColumnWidthActual(int(cols().Duration), 8);
    list->SetColumnWidthActual(int(cols().StartEndTime), 8);
    list->SetColumnWidthActual(int(cols().Comment), 8);
    paint();
    for (const int64_t c : {cols().Duration, cols().StartEndTime, cols().Comment})
        EXPECT_EQ(list->CellHelpTag(row, int(c)), "") << c;

    // The team member's name, even when the initials fit.
    const int who = int(cols().Who);
    const int bobs = rowOf("bob's");
    list->SetColumnWidthActual(who, 60);
    paint();
    EXPECT_EQ(list->CellHelpTag(bobs, who), bob->GetName());
    EXPECT_FALSE(bob->GetName().isEmpty());

    // A selected row has none.
    list->SetColumnWidthActual(money, 10);
    paint();
    ASSERT_EQ(list->CellHelpTag(row, money), text);
    list->SetRowSelected(row, true);
    paint();
    EXPECT_EQ(list->CellHelpTag(row, money), "");
    EXPECT_EQ(list->CellHelpTag(row, who), "");

    // A subtotal row counts its indent and the picture in the Project cell.
    const int alpha = rowOf("S1 k1 Alpha");
    const int project = int(cols().Project);
    QFont sixteen = UIStyles::GetTextFontMediumSize();
    sixteen.setPixelSize(16);
    const int picture = PictureFactory::GetPicture(QStringLiteral("tasks_dark_grey"), list.get(), false, true).width();
    const int needed = QFontMetrics(sixteen).horizontalAdvance(list->Cell(alpha, project)) + 25 + picture;
    list->SetColumnWidthActual(project, needed);
    paint();
    EXPECT_EQ(list->CellHelpTag(alpha, project), list->Cell(alpha, project));
    list->SetColumnWidthActual(project, needed + 1);
    paint();
    EXPECT_EQ(list->CellHelpTag(alpha, project), "");
}

TEST_F(SessionListCellPaintTest, AScrollIsNoticedOnceAtTheNextPaint) {
    build({2, 1}, true);
    list->resize(900, 24 * 4);
    paint();
    const int before = list->DidScrollCount;
    list->Calls.clear();
    list->SetScrollPosition(1);
    paint();
    EXPECT_EQ(list->DidScrollCount, before + 1);
    EXPECT_EQ(list->Calls.filter("HideHighlight").size(), 1) << "the edit highlight goes";
    paint();
    EXPECT_EQ(list->DidScrollCount, before + 1) << "no scroll, nothing more";
}

TEST_F(SessionListCellPaintTest, TheListDrawsTheTextsRowsLeaveToItRightAlignedWithTheColumnsOffset) {
    build({2, 1}, true);
    const int row = rowOf("kickoff");
    const int money = int(cols().Money);
    ASSERT_EQ(list->ColumnAlignment(money), 3);
    ASSERT_EQ(list->ColumnAlignmentOffset(money), -20);
    list->SetColumnWidthActual(money, 120);
    paint();
    const QImage shot = list->viewport()->grab().toImage();
    const QRect cell = list->visualRect(list->model()->index(row, money));
    const QColor base = list->palette().color(QPalette::Base);
    int left = -1, right = -1;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            if (shot.pixelColor(x, y) != base && shot.pixelColor(x, y) != UIStyles::ColorAlternateRows()) {
                if (left < 0)
                    left = x - cell.left();
                right = x - cell.left();
            }
    // "$90.00" ends 2 pixels plus the offset of 20 short of the cell's edge.
    EXPECT_GT(left, 40) << "right-aligned";
    EXPECT_LE(right, 120 - 20 - 2);
    EXPECT_GE(right, 120 - 20 - 6);
}

// The kept widths of texts belong to their font: fonts that differ in size,
// weight or family, measured in turns and again, each give the width that
// font has, and a font of a point size is measured as it is.
TEST(SessionListTextWidth, EachFontKeepsItsOwnWidths) {
    QFont small = QApplication::font();
    small.setPixelSize(11);
    QFont large = small;
    large.setPixelSize(23);
    QFont bold = large;
    bold.setBold(true);
    QFont mono = small;
    mono.setFamily(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::Monospace);
    QFont points = QApplication::font();
    points.setPointSizeF(13.5);
    const QStringList texts{QStringLiteral("Mon 12 Jan"), QStringLiteral("Project 17"), QStringLiteral("iiii"),
                            QStringLiteral("WWWW"), QStringLiteral("Ünïcödé – ½")};
    for (int round = 0; round < 2; ++round)
        for (const QString& text : texts)
            for (const QFont& font : {small, large, bold, mono, points}) {
                SCOPED_TRACE(testing::Message() << font.toString().toStdString() << " " << text.toStdString());
                EXPECT_EQ(SessionBox_o::TextWidth(font, text), QFontMetrics(font).horizontalAdvance(text));
            }
    EXPECT_EQ(SessionBox_o::TextWidth(small, QString()), 0);
    EXPECT_LT(SessionBox_o::TextWidth(small, QStringLiteral("WWWW")),
              SessionBox_o::TextWidth(large, QStringLiteral("WWWW")))
        << "the sizes are told apart";
}
