// What a row of one line shows of a text that holds more than letters: the
// other characters that end a line (next line, vertical tab, form feed),
// tabs and other control characters, pasted from a terminal, a mail or a
// spreadsheet; and a text too long for its cell, cut where the cell ends.
#include "tests/ui/sessionlist/SessionListPaintFixture.h"

#include "model/category/Category.h"

#include <QPainter>

namespace {

class InvisibleCharactersOnARow : public SessionListPaintFixture {
protected:
    void SetUp() override {
        SessionListPaintFixture::SetUp();
        app->Prefs->ListBoxFontSize_DoesMoreThanOneRowFit = false;
    }
    int kickoffRow() {
        for (int i = 0; i < list->ListCount(); ++i)
            if (list->RowSession(i) == sessions[0])
                return i;
        ADD_FAILURE() << "no kickoff row";
        return -1;
    }
    // One cell of the kickoff session's row, the row not selected, painted
    // as the list paints it into a cell of that width.
    QImage cellOfKickoff(int column, int width) {
        deliver(sessions);
        build({}, true);
        list->clearSelection();
        QImage image = blankCell(width, list->RowHeight());
        QPainter painter(&image);
        list->PaintCell(painter, QRect(0, 0, image.width(), image.height()), kickoffRow(), column);
        painter.end();
        return image;
    }
    QImage notesCellWith(const QString& notes, int width = 240) {
        sessions[0]->SetComment(notes);
        return cellOfKickoff(int(cols().Comment), width);
    }
    QImage categoryCellWith(const QString& name, int width = 240) {
        design->SetName(name);
        return cellOfKickoff(int(cols().Category), width);
    }
    // The first and last pixel columns that hold any ink, anything other
    // than the background the cell's top corner has; -1 for none.
    static std::pair<int, int> inkColumns(const QImage& image) {
        const QRgb background = image.pixel(0, 0);
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (image.pixel(x, y) != background) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return {first, last};
    }
    static QFont rowFont(const QFont& base) {
        QFont f = base;
        f.setPixelSize(UIStyles::GetListBoxFontSize());
        return f;
    }
};

struct Written {
    const char* id;
    QString text;
};

QString around(QChar ch) {
    return QStringLiteral("first") + ch + QStringLiteral("second");
}

// c01 c02 c04: each character that breaks a line, and a tab, shows as the
// space between two words, never as a box, nothing or a jump to a tab stop;
// any other control character is not drawn as a box either, nor does one
// hide what follows it.
TEST_F(InvisibleCharactersOnARow, ControlCharactersShowAsASpace) {
    const QImage spaced = notesCellWith(QStringLiteral("first second"));
    ASSERT_FALSE(spaced == notesCellWith(QStringLiteral("firstsecond"))) << "the cell does not show its text";
    const QImage spacedName = categoryCellWith(QStringLiteral("first second"));
    ASSERT_FALSE(spacedName == categoryCellWith(QStringLiteral("firstsecond")));
    const Written cases[] = {
        {"c01 next line", around(QChar(0x85))},
        {"c01 vertical tab", around(QChar(0x0B))},
        {"c01 form feed", around(QChar(0x0C))},
        {"c02 tab", around(QChar(0x09))},
        {"c04 string terminator", around(QChar(0x9C))},
        {"c04 start of heading", around(QChar(0x01))},
    };
    for (const Written& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(notesCellWith(c.text) == spaced) << "notes";
        EXPECT_EQ(sessions[0]->Comment(), c.text) << "the notes themselves stay as written";
        EXPECT_TRUE(categoryCellWith(c.text) == spacedName) << "a category's name";
    }
}

// c08 c09: whether a cell's text fits, for its help tag, is decided on the
// text as the row shows it: a name whose line break shows as a space is as
// wide as the name with the space, and the tag then holds the whole name.
TEST_F(InvisibleCharactersOnARow, HelpTagsFitTheTextAsShown) {
    const int pictureWidth = PictureFactory::GetPicture(QStringLiteral("tasks_dark_grey"), list.get(), false, true).width();
    const int shown = QFontMetrics(rowFont(list->font())).horizontalAdvance(QStringLiteral("first second")) + pictureWidth;
    // The name stands 20 pixels in, with 5 to spare at the end (and one
    // more for the part of a pixel its whole-pixel width leaves out).
    const int inside = QFontMetrics(rowFont(list->font())).horizontalAdvance(QStringLiteral("first second")) + 26;
    ASSERT_GT(inside, shown + 1);
    const Written cases[] = {
        {"c08 line feed", around(QChar(0x0A))},
        {"c08 CR LF", QStringLiteral("first\r\nsecond")},
        {"c08 next line", around(QChar(0x85))},
        {"c09 string terminator", around(QChar(0x9C))},
    };
    const int category = int(cols().Category);
    for (const Written& c : cases) {
        SCOPED_TRACE(c.id);
        design->SetName(c.text);
        deliver(sessions);
        build({}, true);
        list->clearSelection();
        list->SetColumnWidthActual(category, shown);
        list->show();
        list->viewport()->grab();
        const int row = kickoffRow();
        ASSERT_EQ(list->Cell(row, category), c.text);
        EXPECT_EQ(list->CellHelpTag(row, category), c.text) << "exactly as wide as its cell";
        // Drawn beside the picture and inside the margin, the name is cut
        // until the cell has room for it there; cut, its tag holds it.
        list->SetColumnWidthActual(category, shown + 1);
        list->viewport()->grab();
        EXPECT_EQ(list->CellHelpTag(row, category), c.text) << "one pixel narrower than its cell, still cut";
        list->SetColumnWidthActual(category, inside);
        list->viewport()->grab();
        EXPECT_EQ(list->CellHelpTag(row, category), "") << "room for it beside the picture";
    }
}

// c13: a text longer than its cell is cut with an ellipsis inside the cell's
// margins, never clipped at the cell's edge: clipped on the left, a sum of
// money loses its first digits and reads as a smaller sum; clipped on the
// right, notes end mid-word and look whole.
TEST_F(InvisibleCharactersOnARow, TextsTooLongAreCutInsideTheCell) {
    sessions[0]->SetComment(QStringLiteral("call with the client about the second invoice"));
    const int money = int(cols().Money);
    const int notes = int(cols().Comment);
    deliver(sessions);
    build({}, true);
    const QFontMetrics metrics(rowFont(list->font()));
    const int moneyWidth = metrics.horizontalAdvance(list->Cell(kickoffRow(), money));
    const int notesWidth = metrics.horizontalAdvance(list->Cell(kickoffRow(), notes));
    ASSERT_GT(moneyWidth, 20);
    struct Case {
        const char* id;
        int column;
        int width;
    };
    const Case cases[] = {
        {"c13 money, a little short", money, moneyWidth + 20 - 4},
        {"c13 money, half", money, moneyWidth / 2 + 22},
        {"c13 notes, a little short", notes, notesWidth - 4},
        {"c13 notes, half", notes, notesWidth / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const QImage cell = cellOfKickoff(c.column, c.width);
        const auto [first, last] = inkColumns(cell);
        ASSERT_GE(first, 0) << "nothing drawn";
        EXPECT_GE(first, 1) << "clipped at the cell's left edge";
        EXPECT_LE(last, c.width - 2) << "clipped at the cell's right edge";
    }

    // c12: a name of characters beyond the BMP, cut between them.
    QString far;
    for (int i = 0; i < 30; ++i)
        far += QString::fromUcs4(U"\U0001D400") + QChar(u'x');
    for (const int width : {90, 61}) {
        SCOPED_TRACE(width);
        const auto [first, last] = inkColumns(categoryCellWith(far, width));
        ASSERT_GE(first, 0) << "nothing drawn";
        EXPECT_LE(last, width - 2) << "c12 a name beyond the BMP clipped at the cell's right edge";
    }

    // The category's row of a list grouped by project and category.
    const QString name = QStringLiteral("Design reviews with the client's whole team");
    design->SetName(name);
    deliver(sessions);
    build({11}, false);
    int row = -1;
    for (int i = 0; i < list->ListCount() && row < 0; ++i)
        if (rowAt<RowSubtotal>(i) && list->Cell(i, int(cols().Category)) == name)
            row = i;
    ASSERT_GE(row, 0) << listing(*list).join('\n').toStdString();
    for (const int width : {120, 80}) {
        SCOPED_TRACE(width);
        QImage cell = blankCell(width, list->RowHeight());
        QPainter painter(&cell);
        list->PaintCell(painter, QRect(0, 0, cell.width(), cell.height()), row, int(cols().Category));
        painter.end();
        const auto [first, last] = inkColumns(cell);
        ASSERT_GE(first, 0) << "nothing drawn";
        EXPECT_LE(last, width - 2) << "c13 a category's row clipped at the cell's right edge";
    }
}

}  // namespace
