// How session rows and subtotal rows paint their cells: pictures by state
// (watched through the picture recorder: name and x of each draw), the edit
// highlight, icons by level and kind, placeholders, wrapped notes, the
// selected duration, budget bars and resume buttons, by pixels where the
// place or colour matters.
#include "tests/ui/sessionlist/SessionListPaintFixture.h"

#include "model/project/Project.h"
#include "model/session/Expense.h"
#include "ui/main/BudgetBar.h"

// Paints single cells of a row into small transparent images and checks three results: the
// pictures the recorder saw, the pixels left in the image, and the returned bool. In these tests a
// true result from CellTextPaint means the row has dealt with the cell itself, and false leaves
// the text to the list. Session rows are created directly for a session and killed after use,
// while subtotal rows are looked up in a list built for the test. The recorder collects until
// takeDraws empties it, so a test has to take the draws of one paint before it checks the next.
class SessionListRowPaintTest : public SessionListPaintFixture {
public:
    // The level matters to the tests of the indent; the others take level 1. The caller kills the
    // row when it is done with it.
    std::shared_ptr<RowData> rowFor(const std::shared_ptr<Session>& s, int64_t level = 1) {
        return RowData::Create(list.get(), level, list->ColumnList, s);
    }
    // Paints as row 5, which is the row the highlight test gives the focus to. The result holds
    // whatever was recorded since the last takeDraws, so pictures left over from an earlier text()
    // call would show up here too.
    QStringList background(RowData& row, int column, bool selected, bool resumeRow, bool overResume,
                           QImage* out = nullptr) {
        QImage cell = blankCell(120, 29);
        QPainter g(&cell);
        row.CellBackgroundPaint(g, 5, column, selected, resumeRow, overResume, false);
        // Painting is finished before the image is copied out, so the caller gets a plain image
        // with no painter still active on it.
        g.end();
        if (out)
            *out = cell;
        return takeDraws();
    }
    // Hands over 60 and 19 as the place the list would give the text. Unlike background(), it
    // leaves the recorder alone, so a caller that cares about pictures calls takeDraws itself.
    bool text(RowData& row, int column, bool selected, const QString& text, QImage* out, int width = 200,
              int height = 29) {
        QImage cell = blankCell(width, height);
        QPainter g(&cell);
        const bool drawn = row.CellTextPaint(text, g, 5, column, false, selected, 60, 19);
        g.end();
        *out = cell;
        return drawn;
    }
    // Goes down the list from the top and returns the first match. The cast in rowAt gives null
    // for rows of another type, which is why s is tested before its level is read. With no match
    // the test is marked as failed and the result is null.
    std::shared_ptr<RowSubtotal> firstSubtotal(int level) {
        for (int i = 0; i < list->ListCount(); ++i)
            if (auto s = rowAt<RowSubtotal>(i); s && s->Level() == level)
                return s;
        ADD_FAILURE() << "no subtotal row at level " << level;
        return nullptr;
    }
};

TEST_F(SessionListRowPaintTest, SessionRowPicturesFollowTheSessionAndTheMouse) {
    auto plain = sessionAt(alpha, 2026, 4, 1, 9, 600, QStringLiteral("plain"));
    auto expense = alpha->AddExpense(Date::fromLocalFields(2026, 4, 1, 10), 0, QStringLiteral("taxi"), nullptr,
                                     Currency::fromUnits(12), Currency(), QString(), true, false, nullptr, false,
                                     QString(), true);
    struct Row {
        const char* name;
        bool expense, ticked, timing, paused, selected, resumeRow, overResume;
        const char* project;  // picture in the Project cell, "" none
        const char* resume;   // picture in the Resume cell
    };
    // Read as rules: a ticked row has the grey checkbox wherever the mouse is, an unticked one has
    // the inactive checkbox on the resume row and none elsewhere. Timing shows the coloured stop
    // picture in every case. Paused shows pause until the mouse is over Resume, then the coloured
    // play. An expense keeps its own picture, with a checkbox variant once ticked.
    const Row rows[] = {
        {"stopped, elsewhere", false, false, false, false, false, false, false, "", ""},
        {"stopped, resume row", false, false, false, false, false, true, false, "checkbox_inactive@4", "list_play@1"},
        {"stopped, over Resume", false, false, false, false, false, true, true, "checkbox_inactive@4",
         "list_play_colour@1"},
        {"ticked, elsewhere", false, true, false, false, false, false, false, "checkbox_grey@4", ""},
        {"ticked and selected, over Resume", false, true, false, false, true, true, true, "checkbox_grey@4",
         "list_play_colour@1"},
        {"timing, elsewhere", false, false, true, false, false, false, false, "", "list_stop_colour@1"},
        {"timing, resume row", false, false, true, false, false, true, false, "checkbox_inactive@4",
         "list_stop_colour@1"},
        {"timing, over Resume", false, false, true, false, false, true, true, "checkbox_inactive@4",
         "list_stop_colour@1"},
        {"paused, elsewhere", false, false, false, true, false, false, false, "", "list_pause@1"},
        {"paused, resume row", false, false, false, true, false, true, false, "checkbox_inactive@4", "list_pause@1"},
        {"paused, over Resume", false, false, false, true, false, true, true, "checkbox_inactive@4",
         "list_play_colour@1"},
        {"expense", true, false, false, false, false, false, false, "", "expense@1"},
        {"expense over Resume", true, false, false, false, false, true, true, "checkbox_inactive@4", "expense@1"},
        {"ticked expense", true, true, false, false, true, false, false, "checkbox_grey@4", "checkbox_expense@1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::shared_ptr<Session> s = r.expense ? std::static_pointer_cast<Session>(expense) : plain;
        // All three states are written in every pass because the cases share the two sessions;
        // otherwise a case would inherit the state of the one before it.
        s->SetTicked(r.ticked);
        s->Timing = r.timing;
        s->Paused = r.paused;
        auto row = rowFor(s);
        // Each background() call empties the recorder, so the Project and Resume pictures are told
        // apart although both go through the same one.
        const QStringList project = background(*row, int(cols().Project), r.selected, r.resumeRow, r.overResume);
        EXPECT_EQ(project.join(','), QString::fromLatin1(r.project));
        const QStringList resume = background(*row, int(cols().Resume), r.selected, r.resumeRow, r.overResume);
        EXPECT_EQ(resume.join(','), QString::fromLatin1(r.resume));
        // A cell with no picture of its own stays without one in every state, including selected
        // and under the mouse.
        EXPECT_TRUE(background(*row, int(cols().Money), r.selected, r.resumeRow, r.overResume).isEmpty());
        row->Kill();
    }
    // The last case that used this session left it paused, which would give the Resume cell the
    // pause picture instead of the small play picture.
    plain->Timing = plain->Paused = false;
    // Every picture of a cell stands at the same top, from the small play
    // picture's height.
    auto row = rowFor(plain);
    background(*row, int(cols().Resume), false, true, false);
    // Worked out for a 29 pixel cell and a 16 pixel picture: 14.5 - 8 + 1 = 7.5, cut down to 7.
    EXPECT_EQ(RowData::PictureTop(29), int(29 / 2.0 - 16 / 2.0 + 1));
    row->Kill();
}

TEST_F(SessionListRowPaintTest, TheEditHighlightTakesTheCellAndItsPicture) {
    auto s = sessionAt(alpha, 2026, 4, 1, 9, 600, QStringLiteral("work"));
    // Timing and ticked together give both tested cells a picture of their own. Without them an
    // empty list of draws would not show that the highlight had replaced anything.
    s->Timing = true;
    s->SetTicked(true);
    auto row = rowFor(s);
    Highlight_o& h = *list->Highlight;
    // Has to be the row number that background() paints as, or the highlight would belong to
    // another row.
    h.FocusRow = 5;
    h.x = 2;
    h.y = 3;
    h.Width = 30;
    h.Height = 20;
    const QColor primary = UIStyles::GetPrimaryColor();
    for (const int column : {int(cols().Resume), int(cols().Project)}) {
        SCOPED_TRACE(column);
        h.FocusColumn = column;
        h.Visible = true;
        QImage cell;
        EXPECT_TRUE(background(*row, column, false, true, true, &cell).isEmpty()) << "no picture under it";
        const int left = column == cols().Project ? 22 : 2;  // 20 further right in the Project cell
        // The sample area is 20 by 10, so 200 pixels, and lies well inside the 30 by 20 highlight.
        // In the Resume cell it covers x 7 to 26 of a highlight starting at 2, in the Project cell
        // x 27 to 46 of one starting at 22. Asking for more than 150 leaves room for something
        // drawn on top.
        EXPECT_GT(countNear(cell, primary, QRect(left + 5, 8, 20, 10)), 150);
        // Columns 0 to left - 1 must be free of the colour, which pins the left edge: a Project
        // highlight without the shift of 20 would start at 2 and fail here.
        EXPECT_EQ(countNear(cell, primary, QRect(0, 0, left, 29)), 0);
        h.Visible = false;
        EXPECT_FALSE(background(*row, column, false, true, true).isEmpty()) << "hidden: the picture is back";
    }
    row->Kill();
}

TEST_F(SessionListRowPaintTest, TheProjectIconIndentsByLevelFromTheSecondLevelOn) {
    auto s = sessionAt(alpha, 2026, 4, 1, 9, 600, QStringLiteral("work"));
    // The place is 25 pixels per level, with level 0 treated as level 1: 25, 25, 50, 75.
    for (const auto& [level, x] : std::vector<std::pair<int, int>>{{0, 25}, {1, 25}, {2, 50}, {3, 75}}) {
        auto row = rowFor(s, level);
        QImage cell;
        EXPECT_TRUE(text(*row, int(cols().Project), false, QStringLiteral("Alpha"), &cell));
        EXPECT_EQ(takeDraws(), QStringList{QStringLiteral("project icon@%1").arg(x)}) << "level " << level;
        EXPECT_TRUE(text(*row, int(cols().Project), true, QStringLiteral("Alpha"), &cell));
        const QStringList selected = takeDraws();
        // An ASSERT rather than an EXPECT, because the next line reads the second entry and must
        // not run on a shorter list. The order counts as well: the project icon comes first, the
        // arrow after it.
        ASSERT_EQ(selected.size(), 2);
        EXPECT_TRUE(selected[1].startsWith("ArrowBlack@")) << "the selected row shows its pop-up arrow";
        row->Kill();
    }
}

TEST_F(SessionListRowPaintTest, PlaceholdersNotesAndTheDurationOfTheSelectedRow) {
    auto empty = sessionAt(beta, 2026, 4, 1, 9, 5400, QString());
    auto row = rowFor(empty);
    const QColor grey = UIStyles::GetTextColorMediumGrey();
    QImage cell;
    // "Notes…" only on a selected row with empty notes.
    EXPECT_TRUE(text(*row, int(cols().Comment), true, QString(), &cell));
    // The threshold is low on purpose: smoothed text has few pixels that reach the full colour,
    // and countNear accepts a difference of at most 8 per channel.
    EXPECT_GT(countNear(cell, grey, QRect(0, 0, 60, 29)), 5);
    EXPECT_FALSE(text(*row, int(cols().Comment), false, QString(), &cell));
    EXPECT_TRUE(isBlank(cell));
    // The money symbol and 0, 9 pixels left of the list's place (60), and
    // the list still draws the cell.
    EXPECT_FALSE(text(*row, int(cols().Money), true, QStringLiteral(""), &cell));
    // The area starts at 60 - 9 = 51. The next check wants columns 0 to 49 free of grey, so a
    // placeholder drawn further left is noticed.
    EXPECT_GT(countNear(cell, grey, QRect(51, 0, 30, 29)), 5);
    EXPECT_EQ(countNear(cell, grey, QRect(0, 0, 50, 29)), 0);
    EXPECT_FALSE(text(*row, int(cols().Money), false, QStringLiteral(""), &cell));
    EXPECT_TRUE(isBlank(cell));

    // The selected duration, right-aligned 10 pixels from the edge, in each
    // display style; outside 0-2 only the fill.
    const QColor fill = UIStyles::GetTextHighlightColor();
    // 3 and -1 lie just outside the valid range on either side. For them the row still returns
    // true, so the cell counts as drawn although it holds no text.
    for (const int style : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(style);
        app->Prefs->ShowDurationAs = style;
        EXPECT_TRUE(text(*row, int(cols().Duration), true, QStringLiteral("1:30"), &cell, 90));
        const int filled = countNear(cell, fill);
        if (style >= 0 && style <= 2) {
            EXPECT_LT(filled, 90 * 29);
            // In a cell 90 wide, columns 81 to 89 are the margin. All 9 * 29 = 261 pixels must
            // have the fill colour, so no part of the text reaches into it. The check above, fewer
            // than 90 * 29 = 2610 filled pixels, shows that there is text at all.
            EXPECT_EQ(countNear(cell, fill, QRect(81, 0, 9, 29)), 9 * 29) << "the right margin stays clear";
        } else {
            EXPECT_EQ(filled, 90 * 29);
        }
    }
    // The loop leaves the style at -1, so a valid one is put back before the unselected row is
    // tried.
    app->Prefs->ShowDurationAs = 0;
    EXPECT_FALSE(text(*row, int(cols().Duration), false, QStringLiteral("1:30"), &cell, 90));
    row->Kill();
    auto expense = gamma->AddExpense(Date::fromLocalFields(2026, 4, 1, 10), 0, QStringLiteral("taxi"), nullptr,
                                     Currency::fromUnits(12), Currency(), QString(), true, false, nullptr, false,
                                     QString(), true);
    auto expenseRow = rowFor(expense);
    // Selected, like the session row above, so it is the kind of row that makes the difference
    // here and not the selection.
    EXPECT_FALSE(text(*expenseRow, int(cols().Duration), true, QString(), &cell, 90))
        << "an expense's duration is the list's";
    expenseRow->Kill();
}

TEST_F(SessionListRowPaintTest, LongNotesWrapFromFourTenthsOfTheCellDown) {
    auto s = sessionAt(gamma, 2026, 4, 1, 9, 600, QStringLiteral("x"));
    auto row = rowFor(s);
    const QString longNotes =
        QStringLiteral("a long note about the meeting that went on and on well past its time and more");
    QImage cell;
    // The preference is tried first in its off state with the very text and cell size that wrap
    // later, so the false result can come from nothing but the preference.
    app->Prefs->ListBoxFontSize_DoesMoreThanOneRowFit = false;
    EXPECT_FALSE(text(*row, int(cols().Comment), false, longNotes, &cell, 120, 60)) << "the preference is off";
    app->Prefs->ListBoxFontSize_DoesMoreThanOneRowFit = true;
    EXPECT_FALSE(text(*row, int(cols().Comment), false, QStringLiteral("short"), &cell, 120, 60))
        << "one short line is the list's";
    // The leading spaces do not stop the note from being wrapped and drawn by the row.
    EXPECT_TRUE(text(*row, int(cols().Comment), false, QStringLiteral("  ") + longNotes, &cell, 120, 60));
    // Nothing above the first line, whose baseline is at 24; several lines
    // below it, the rest cut off at the bottom.
    QFont f = QPainter(&cell).font();
    // The ascent has to come from the same pixel size as the list's text, since the limit below is
    // worked out from it: the baseline is 60 * 0.4 = 24, and ink may start one ascent above that,
    // with one pixel to spare.
    f.setPixelSize(UIStyles::GetListBoxFontSize());
    const int ascent = QFontMetrics(f).ascent();
    // Rows are scanned from the top, so firstInk keeps the first hit and lastInk ends at the
    // lowest inked row. If nothing is drawn both stay at -1, and the check on lastInk fails.
    int firstInk = -1, lastInk = -1;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (qAlpha(cell.pixel(x, y))) {
                if (firstInk < 0)
                    firstInk = y;
                lastInk = y;
            }
    EXPECT_GE(firstInk, 24 - ascent - 1);
    EXPECT_LE(firstInk, 24);
    EXPECT_GE(lastInk, 45) << "a second line";
    EXPECT_TRUE(text(*row, int(cols().Comment), false, QStringLiteral("one\ntwo"), &cell, 120, 60))
        << "a line end in a cell taller than two lines";
    // The same text as in the call before, so the height of 20 instead of 60 is what turns the
    // result to false.
    EXPECT_FALSE(text(*row, int(cols().Comment), false, QStringLiteral("one\ntwo"), &cell, 120, 20))
        << "not in a cell of one line";
    app->Prefs->ListBoxFontSize_DoesMoreThanOneRowFit = false;
    row->Kill();
}

// Each column is painted as selected and with the mouse over it, the state in which other rows
// draw the most. Text and background go to one image, so a single check covers both.
TEST_F(SessionListRowPaintTest, ABlankRowDrawsNothing) {
    auto blank = RowDataEmpty::Create(list.get(), 0, list->ColumnList);
    for (int column = 0; column < 13; ++column) {
        QImage cell = blankCell(80, 29);
        QPainter g(&cell);
        // A copy of the pen, taken before the call, because a row could change the painter without
        // leaving any ink.
        const QPen before = g.pen();
        EXPECT_FALSE(blank->CellTextPaint(QStringLiteral("x"), g, 2, column, false, true, 2, 19));
        EXPECT_EQ(g.pen(), before) << "the graphics are left as they were";
        blank->CellBackgroundPaint(g, 2, column, false, true, true, false);
        g.end();
        EXPECT_TRUE(isBlank(cell)) << column;
    }
    EXPECT_TRUE(takeDraws().isEmpty());
    blank->Kill();
}

TEST_F(SessionListRowPaintTest, SubtotalRowsDrawTheirIconAndNameByKind) {
    struct Row {
        const char* name;
        std::vector<int> kinds;
        int level;
        bool dark;
        bool drawn;          // CellTextPaint of the Project cell
        const char* picture;  // what it draws
    };
    // Every list starts with 2, and the kind after it makes the rows of level 1, the next one
    // those of level 2. The picture stands at level * 25 - 25, so 0 for level 1 and 25 for level
    // 2.
    const Row rows[] = {
        {"project", {2, 1}, 1, false, true, "project icon@0"},
        {"client", {2, 12}, 1, false, true, "client icon@0"},
        {"category", {2, 3}, 1, false, true, "tasks_dark_grey@0"},
        {"day", {2, 4}, 1, false, true, "calendar_black@0"},
        {"day in dark mode", {2, 4}, 1, true, true, "calendar_dark_grey@0"},
        {"week", {2, 5}, 1, false, true, "calendar_black@0"},
        {"month", {2, 6}, 1, false, true, "calendar_black@0"},
        {"team member", {2, 7}, 1, false, true, "person@0"},
        {"timer on one line", {2, 11}, 1, false, true, "project icon@0"},
        {"year: the list's", {2, 8}, 1, false, false, ""},
        {"a day under a project", {2, 1, 4}, 2, false, true, "calendar_black@25"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Set before the list is built, so that building and painting both see the same setting,
        // and written in every pass so that dark mode does not carry over.
        scheme->dark = r.dark;
        build(r.kinds, false);
        auto row = firstSubtotal(r.level);
        ASSERT_TRUE(row);
        QImage cell = blankCell(250, 30);
        QPainter g(&cell);
        // Drops anything recorded while the list was built or looked through, so only this cell's
        // picture is compared.
        takeDraws();
        EXPECT_EQ(row->CellTextPaint(row->Name, g, int(cols().Project), -1, false), r.drawn);
        g.end();
        EXPECT_EQ(takeDraws().join(','), QString::fromLatin1(r.picture));
        if (r.drawn) {
            // The name starts at the indent: no ink between the icon's end
            // (icon at indent - 25, 16 wide at most) and the indent - 5.
            const int indent = r.level * 25;
            // For level 1 this is columns 21 to 23, between an icon that ends by 15 and a name
            // that starts at 25. The next check needs ink from the indent on; at level 2 its area
            // runs from 50 to 249, which just fits the 250 pixel cell.
            EXPECT_EQ(countNear(cell, UIStyles::GetListBoxFontColor(), QRect(indent - 4, 0, 3, 30)), 0);
            EXPECT_GT(countNear(cell, UIStyles::GetListBoxFontColor(), QRect(indent, 0, 200, 30)), 10);
        }
    }
    scheme->dark = false;
    // The timer-one-line row's Category cell: its picture and the text at 20,
    // four pixels smaller, in dark grey.
    build({2, 11}, false);
    auto timer = firstSubtotal(1);
    QImage cell = blankCell(150, 30);
    QPainter g(&cell);
    takeDraws();
    EXPECT_TRUE(timer->CellTextPaint(QStringLiteral("Design"), g, int(cols().Category), -1, false));
    // Font and pen are read while the painter is still active, since they are the painter's state
    // and not part of the image.
    EXPECT_EQ(g.font().pixelSize(), 12);
    EXPECT_EQ(g.pen().color(), UIStyles::GetTextColorDarkGrey());
    g.end();
    EXPECT_EQ(takeDraws(), QStringList{"tasks_dark_grey@0"});
    // The master row (the total) is the list's to draw.
    QImage other = blankCell(150, 30);
    QPainter h(&other);
    EXPECT_FALSE(list->MasterSubTotal->CellTextPaint(QStringLiteral("Total"), h, int(cols().Project), -1, false));
}

// For these cells the row sets only the font and pen on the painter and returns false; the list
// then draws the text with what it finds there.
TEST_F(SessionListRowPaintTest, TheOtherCellsOfASubtotalRowAreStyledByLevel) {
    build({2, 1, 4}, false);
    for (const auto& [level, size, colour] :
         std::vector<std::tuple<int, int, QColor>>{{1, 16, UIStyles::GetPrimaryColor()},
                                                   {2, 14, UIStyles::GetListBoxFontColor()}}) {
        SCOPED_TRACE(level);
        auto row = firstSubtotal(level);
        QImage cell = blankCell(100, 30);
        QPainter g(&cell);
        // Bold is switched on beforehand so that both outcomes can be seen: it survives at level 1
        // and is turned off at level 2. With a plain font, a level 1 row that leaves the setting
        // alone could not be told from one that clears it.
        QFont bold = g.font();
        bold.setBold(true);
        g.setFont(bold);
        EXPECT_FALSE(row->CellTextPaint(QStringLiteral("4:30"), g, int(cols().Duration), -1, false));
        EXPECT_EQ(g.font().pixelSize(), size);
        EXPECT_EQ(g.pen().color(), colour);
        EXPECT_EQ(g.font().bold(), level == 1) << "level 1 keeps the bold setting, others turn it off";
        EXPECT_TRUE(isBlank(cell)) << "the list draws the text";
    }
}

TEST_F(SessionListRowPaintTest, TheResumeButtonOfASubtotalRow) {
    struct Row {
        const char* name;
        bool details, timing, paused, child;
        bool overRow, overResume;
        const char* picture;
    };
    // Without details, timing or paused shows even with the mouse elsewhere; with details, the
    // button appears only while the mouse is over the row. A row above the timing one behaves like
    // an idle row, even though its own timing flag is set.
    const Row rows[] = {
        {"idle, elsewhere", false, false, false, false, false, false, ""},
        {"idle, over the row", false, false, false, false, true, false, "list_play@1"},
        {"idle, over Resume", true, false, false, false, true, true, "list_play_colour@1"},
        {"timing, no details", false, true, false, false, false, false, "list_stop_colour@1"},
        {"timing, details, elsewhere", true, true, false, false, false, false, ""},
        {"timing, details, over the row", true, true, false, false, true, false, "list_stop@1"},
        {"timing, over Resume", true, true, false, false, true, true, "list_stop_colour@1"},
        {"paused, no details", false, false, true, false, false, false, "list_pause@1"},
        {"paused, details, over the row", true, false, true, false, true, false, "list_play@1"},
        {"paused, over Resume", false, false, true, false, true, true, "list_play_colour@1"},
        {"above the timing row, elsewhere", false, true, false, true, false, false, ""},
        {"above the timing row, over the row", false, true, false, true, true, false, "list_play@1"},
        {"above the timing row, over Resume", false, true, false, true, true, true, "list_play_colour@1"},
    };
    build({2, 1}, false);
    auto row = firstSubtotal(1);
    const int line = int(row->GetRow());
    const int resume = int(cols().Resume);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // One row serves all cases, so the details setting and all three flags are written in each
        // pass.
        view().SetShowDetails(r.details);
        row->setIsTiming(r.timing);
        row->setIsPaused(r.paused);
        row->ChildIsTimingOrPaused = r.child;
        QImage cell = blankCell(19, 30);
        QPainter g(&cell);
        // 7 and 5 mean elsewhere, which holds as long as they differ from the row's own line and
        // from the Resume column.
        row->CellBackgroundPaint(g, line, resume, false, r.overRow ? line : 7, r.overResume ? resume : 5, false);
        g.end();
        EXPECT_EQ(takeDraws().join(','), QString::fromLatin1(r.picture));
    }
    // Day, week, month, year and team-member rows have no button; client,
    // category and project rows do.
    for (const int kind : {4, 5, 6, 7, 8, 3, 12}) {
        build({2, kind}, false);
        auto sub = firstSubtotal(1);
        QImage cell = blankCell(19, 30);
        QPainter g(&cell);
        const int l = int(sub->GetRow());
        // The row's own line and the Resume column are given as the mouse place, the case in which
        // a row with a button shows the coloured play picture. An empty result therefore means
        // that the kind has no button.
        sub->CellBackgroundPaint(g, l, resume, false, l, resume, false);
        g.end();
        EXPECT_EQ(takeDraws().join(','), (kind == 3 || kind == 12) ? "list_play_colour@1" : "") << kind;
    }
}

// The bar shows how much of the project's budget is used: every session of
// the project counts, whatever a search or the levels above keep off its row.
TEST_F(SessionListRowPaintTest, TheBudgetBarCountsEveryOneOfTheProjectsSessions) {
    struct Row {
        const char* what;
        std::vector<int> kinds;
        QStringList listed;  // the notes of the sessions the list holds
        int level;           // of Alpha's row
        int64_t rowSeconds;  // what the row itself totals
    };
    // The three totals differ, 4:30, 2:00 and 2:30, while the budget use expected below is the
    // same each time. In these lists there is no leading 2, and the first kind makes the rows of
    // level 1.
    const Row rows[] = {
        {"every session listed", {1}, {}, 1, 16200},
        {"narrowed by a search to one", {1}, {"fix"}, 1, 7200},
        {"under a category level", {3, 1}, {}, 2, 9000},
    };
    alpha->SetBudgetedHours(5);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::shared_ptr<Session>> listed;
        for (const auto& session : sessions)
            if (r.listed.isEmpty() || r.listed.contains(session->Comment()))
                listed.push_back(session);
        // Kinds, details and sessions are all in place before the master subtotal is created, and
        // the row is looked up after that.
        list->SubtotalList = r.kinds;
        list->SubTotalShowDetails = false;
        list->SetSessions(listed);
        list->CreateMasterSubtotal();
        std::shared_ptr<RowSubtotal> row;
        for (int i = 0; i < list->ListCount() && !row; ++i)
            if (auto s = rowAt<RowSubtotal>(i); s && s->Level() == r.level && s->Name == "Alpha")
                row = s;
        ASSERT_TRUE(row);
        EXPECT_EQ(row->GetTotalTime(true), r.rowSeconds);
        // Needed in every pass, since the money half below sets the hours to 0. 5 hours are 5 *
        // 3600 = 18000 seconds.
        alpha->SetBudgetedHours(5);
        const RowSubtotal::BudgetUse hours = row->GetBudgetUse(*alpha);
        EXPECT_FALSE(hours.money);
        EXPECT_EQ(hours.used, 16200) << "4:30 of Alpha's";
        EXPECT_EQ(hours.budget, 18000);
        // Hours take precedence over money when both are set, so they have to go before the money
        // budget can be seen. The money is cleared again at the end of the pass.
        alpha->SetBudgetedHours(0);
        alpha->SetBudgetedMoney(Currency::fromUnits(500));
        const RowSubtotal::BudgetUse money = row->GetBudgetUse(*alpha);
        EXPECT_TRUE(money.money);
        EXPECT_EQ(money.used, 21000) << "$210 of Alpha's, in cents";
        EXPECT_EQ(money.budget, 50000);
        alpha->SetBudgetedMoney(Currency());
    }
}

TEST_F(SessionListRowPaintTest, TheBudgetBarOfAProjectRow) {
    build({2, 1}, false);
    auto row = firstSubtotal(1);  // Alpha: 4:30, $210
    ASSERT_EQ(row->Name, "Alpha");
    const int line = int(row->GetRow());
    const int budget = int(cols().Budget);
    const int duration = int(cols().Duration);
    // Hover values of -1 match no row and no column. The row is painted afresh on each call, so
    // changes to the project between calls take effect.
    const auto paint = [&](int hoverRow, int hoverColumn, bool selected = false) {
        QImage cell = blankCell(120, 30);
        QPainter g(&cell);
        row->CellBackgroundPaint(g, line, budget, selected, hoverRow, hoverColumn, false);
        g.end();
        return cell;
    };
    // Draws the expected bar on the same kind of blank cell that paint uses. Comparing two images
    // with == needs equal size and format as well as equal pixels, so the bar is not compared
    // directly.
    const auto bar = [](int64_t used, int64_t limit, bool hover, bool money) {
        QImage image = blankCell(120, 30);
        QPainter g(&image);
        g.drawImage(QPoint(0, 0), BudgetBar::CreateBudgetBar(used, limit, hover, 120, 30, money));
        g.end();
        return image;
    };
    EXPECT_TRUE(isBlank(paint(-1, -1))) << "no budget, the mouse elsewhere";
    // A limit of 0 stands for no budget; the used time is passed all the same. Over the Duration
    // cell the bar is drawn without its hover look, over the Budget cell with it.
    EXPECT_EQ(paint(line, duration), bar(16200, 0, false, false)) << "SET BUDGET over the Duration cell";
    EXPECT_EQ(paint(line, budget), bar(16200, 0, true, false)) << "and over the Budget cell";
    EXPECT_TRUE(isBlank(paint(line + 1, budget))) << "not for another row";
    alpha->SetBudgetedHours(1.5);
    EXPECT_EQ(paint(-1, -1), bar(16200, 5400, false, false)) << "1.5 hours are 5,400 seconds";
    EXPECT_EQ(paint(line, budget), bar(16200, 5400, true, false));
    alpha->SetBudgetedMoney(Currency::fromUnits(500));
    EXPECT_EQ(paint(-1, -1), bar(16200, 5400, false, false)) << "hours win over money";
    alpha->SetBudgetedHours(0);
    // The bar gets 210 and 500, whereas GetBudgetUse reports the same sums in cents, 21000 and
    // 50000.
    EXPECT_EQ(paint(-1, -1), bar(210, 500, false, true)) << "then money, in whole units";
    alpha->AllowedToSeeMoney = false;
    // The mouse is over the Budget cell, the place that showed a bar in the cases above, so it is
    // the missing right that keeps the cell empty.
    EXPECT_TRUE(isBlank(paint(line, budget))) << "never without the right to see money";
    alpha->AllowedToSeeMoney = true;
    const QImage selected = paint(-1, -1, true);
    // The top 8 pixel rows lie above the bar, so all 120 * 8 = 960 pixels there must have the
    // selection colour.
    EXPECT_EQ(countNear(selected, UIStyles::GetTextHighlightColor(), QRect(0, 0, 120, 8)), 120 * 8)
        << "the selection fill lies under the bar";

    // Only project rows: a day row's Budget cell stays empty.
    build({2, 4}, false);
    auto day = firstSubtotal(1);
    QImage cell = blankCell(120, 30);
    QPainter g(&cell);
    day->CellBackgroundPaint(g, int(day->GetRow()), budget, false, int(day->GetRow()), budget, false);
    g.end();
    EXPECT_TRUE(isBlank(cell));
}

TEST_F(SessionListRowPaintTest, AKilledSubtotalRowPaintsNothing) {
    build({2, 1}, false);
    auto row = firstSubtotal(1);
    // Row number and shared pointer are taken while the list still has the row; the pointer keeps
    // the object alive after the list has dropped it.
    const int line = int(row->GetRow());
    list->DeleteAllRowsSafely();
    ASSERT_TRUE(row->Killed());
    for (int column = 0; column < 13; ++column) {
        QImage cell = blankCell(120, 30);
        QPainter g(&cell);
        // Selected and with the mouse on the very cell being painted, so that a live row would
        // have the most reason to draw.
        row->CellBackgroundPaint(g, line, column, true, line, column, false);
        EXPECT_FALSE(row->CellTextPaint(QStringLiteral("Alpha"), g, column, column, false));
        g.end();
        EXPECT_TRUE(isBlank(cell)) << column;
    }
    // The recorder was not emptied after building, so this also requires that building and
    // deleting the rows drew no pictures.
    EXPECT_TRUE(takeDraws().isEmpty());
}
