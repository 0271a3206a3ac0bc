/*
 * Checks the text measuring, list row and drawing helpers in Utils against real Qt widgets and
 * images. Expected text sizes come mostly from comparing one measurement with another, so the
 * tests hold whichever default font the machine has. The list tests build their rows with one
 * shared builder and read the order back through row tags, which show where each row went. Refused
 * moves are counted through a recording desktop shell, and refused lookups through the text added
 * to the warning history.
 */
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDrawing.h"
#include "core/utils/UtilsLists.h"
#include "platform/desktop/DesktopShell.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTreeWidget>

TEST(TextMeasure, LinesAreJoinedAndCompressionTakesPointNineACharacter) {
    const QString font = QFont().family();
    const int oneLine = Utils::GetStringHeight("abcd", font, 12);
    EXPECT_GT(oneLine, 2);
    // Both kinds of line break are dropped before measuring, so "ab\ncd" is exactly as high as
    // "abcd" and not two lines high.
    EXPECT_EQ(Utils::GetStringHeight("ab\ncd", font, 12), oneLine);
    EXPECT_EQ(Utils::GetStringHeight("ab\r\ncd", font, 12), oneLine);
    EXPECT_GT(Utils::GetStringHeight("abcd", font, 24), oneLine);

    const int plain = Utils::GetStringWidth("Client two", font, 12, false, false, false);
    // "Client two" has 10 characters with its space, and compression takes 0.9 for each: 10 * 0.9
    // = 9.
    EXPECT_EQ(Utils::GetStringWidth("Client two", font, 12, true, false, false), plain - 9);
    EXPECT_EQ(Utils::GetStringWidth("Client\ntwo", font, 12, false, false, false),
              Utils::GetStringWidth("Clienttwo", font, 12, false, false, false));
    EXPECT_GE(Utils::GetStringWidth("Client two", font, 12, false, true, false), plain) << "bold is not narrower";

    // The widest of several texts is the widest measured, not the longest.
    for (const bool bold : {false, true}) {
        const int wide = Utils::GetStringWidth("MMMMMMMMMM", font, 12, false, bold, false);
        const QStringList texts{"iiiiiiiiiiii", "MMMMMMMMMM", "ab\r\ncd"};
        EXPECT_EQ(Utils::GetWidestStringWidth(texts, font, 12, bold), wide) << bold;
        EXPECT_EQ(Utils::GetWidestStringWidth({"ab\r\ncd"}, font, 12, bold),
                  Utils::GetStringWidth("abcd", font, 12, false, bold, false)) << bold;
        // The last argument is a width that is enough. With 1, the twelve narrow letters at the
        // front of the list already reach it, so their width comes back although the second text
        // is wider.
        EXPECT_EQ(Utils::GetWidestStringWidth(texts, font, 12, bold, 1),
                  Utils::GetStringWidth("iiiiiiiiiiii", font, 12, false, bold, false))
            << "measuring stops at the first text wide enough";
    }
    EXPECT_EQ(Utils::GetWidestStringWidth({}, font, 12, false), 0);
}

TEST(TextMeasure, LabelIsCentredOnTheRectangle) {
    QWidget window;
    QWidget box(&window);
    box.setGeometry(20, 100, 200, 40);
    QLabel label("Total", &window);
    label.setGeometry(30, 0, 80, 50);
    Utils::AlignVertically(&label, &box);
    // The point size is cut to a whole number here, so the expected height is measured at the same
    // size as the label's.
    const int height = Utils::GetStringHeight("Total", label.font().family(), int(label.font().pointSizeF()));
    EXPECT_EQ(label.height(), height);
    // The box's middle lies at 100 + 40 / 2 = 120, and half the text height is taken off that. The
    // label's own top of 0 and height of 50 play no part; only its left edge and width survive.
    EXPECT_EQ(label.y(), int(100 + 20 - height / 2.0));
    EXPECT_EQ(label.x(), 30);
    EXPECT_EQ(label.width(), 80);
}

namespace {

// Builds rows whose values can be worked out from their number: row 3 has the tag "row 3", the
// cell tag 30, a checked box and the text "note 3". A moved row can thus be recognised cell by
// cell. The parent widget owns the list, so callers don't delete it.
QTreeWidget* makeList(QWidget* parent, int rows) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(3);
    // Several rows must be selectable at once, or the refusal of a two-row selection could not be
    // set up.
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int r = 0; r < rows; ++r) {
        auto* item = new QTreeWidgetItem(list);
        item->setData(0, Utils::kRowTagRole, QString("row %1").arg(r));
        item->setText(0, QString("Project %1").arg(r));
        item->setData(0, Utils::kCellTagRole, r * 10);
        item->setCheckState(1, r % 2 ? Qt::Checked : Qt::Unchecked);
        item->setText(2, QString("note %1").arg(r));
        // Items are not editable by default, so the flag shows later whether a move keeps a row's
        // flags.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    return list;
}

QStringList rowTags(const QTreeWidget* list) {
    QStringList tags;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        tags << list->topLevelItem(r)->data(0, Utils::kRowTagRole).toString();
    return tags;
}

}  // namespace

TEST(ListHelpers, ColumnsLeftEdgesAndCompression) {
    QWidget window;
    QTreeWidget* list = makeList(&window, 2);
    // A tree's last column normally stretches to fill the header; switching that off keeps the
    // column widths fixed.
    list->header()->setStretchLastSection(false);
    list->setColumnWidth(0, 85);
    list->setColumnWidth(1, 80);
    EXPECT_EQ(Utils::ColumnLeft(list, 0), 0);
    EXPECT_EQ(Utils::ColumnLeft(list, -1), 0);
    // The left edge is the sum of the widths before the column: 85 + 80 = 165. Column 0 and the
    // invalid column -1 both give 0.
    EXPECT_EQ(Utils::ColumnLeft(list, 2), 165);

    EXPECT_TRUE(Utils::isColumnCompressed(list, "85,*,30%", 12, 1, 0)) << "a \"*\" column holds 0 points";
    // The answer depends on the width written in the column list, not on the width set above: 2000
    // leaves room for "Project 0", while 3% in the next check is too narrow for "note 0".
    EXPECT_FALSE(Utils::isColumnCompressed(list, "2000,*,30%", 12, 0, 0));
    EXPECT_TRUE(Utils::isColumnCompressed(list, "85,*,3%", 12, 2, 0));
    // The warning history is shared by the whole program, so only the text added after this point
    // is searched.
    const qsizetype before = Debug::WarningHistory().size();
    // The list has rows 0 and 1. Asking about row 7 gives false and leaves a warning.
    EXPECT_FALSE(Utils::isColumnCompressed(list, "85,*,30%", 12, 0, 7));
    EXPECT_TRUE(Debug::WarningHistory().mid(before).contains("Utils.isColumnCompressed"));
}

TEST(ListHelpers, MovingTheSelectedRowCarriesItsTagsAndValues) {
    RecordingDesktopShell shell;
    DesktopShell::setInstance(&shell);
    QWidget window;
    QTreeWidget* list = makeList(&window, 5);

    // What else a row may carry: child rows (expanded), an icon, a font, a tooltip, other data.
    QTreeWidgetItem* row3 = list->topLevelItem(3);
    auto* child = new QTreeWidgetItem(row3, QStringList{"Task 3a"});
    row3->setToolTip(0, "tip 3");
    QPixmap red(8, 8);
    red.fill(Qt::red);
    row3->setIcon(0, QIcon(red));
    QFont bold = row3->font(0);
    bold.setBold(true);
    row3->setFont(2, bold);
    row3->setData(2, Qt::UserRole + 7, "extra");
    // Expansion and selection are kept by the view rather than in the item, so a row taken out and
    // put back loses them unless they are restored.
    row3->setExpanded(true);

    row3->setSelected(true);
    // The flag true moves the row all the way, here from place 3 to place 0; false moves it by one
    // place.
    Utils::MoveSelectionUp(list, true);
    EXPECT_EQ(rowTags(list), (QStringList{"row 3", "row 0", "row 1", "row 2", "row 4"}));
    QTreeWidgetItem* moved = list->topLevelItem(0);
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{moved});
    EXPECT_EQ(moved->text(0), "Project 3");
    EXPECT_EQ(moved->data(0, Utils::kCellTagRole).toInt(), 30);
    EXPECT_EQ(moved->checkState(1), Qt::Checked);
    EXPECT_EQ(moved->text(2), "note 3");
    EXPECT_TRUE(moved->flags() & Qt::ItemIsEditable);
    ASSERT_EQ(moved->childCount(), 1) << "child rows travel with the row";
    // Compares pointers: the child must be the same object, not an equal copy.
    EXPECT_EQ(moved->child(0), child);
    EXPECT_TRUE(moved->isExpanded());
    EXPECT_EQ(moved->toolTip(0), "tip 3");
    EXPECT_FALSE(moved->icon(0).isNull());
    EXPECT_TRUE(moved->font(2).bold());
    EXPECT_EQ(moved->data(2, Qt::UserRole + 7).toString(), "extra");

    Utils::MoveSelectionDown(list, false);
    EXPECT_EQ(rowTags(list), (QStringList{"row 0", "row 3", "row 1", "row 2", "row 4"}));
    Utils::MoveSelectionDown(list, true);
    EXPECT_EQ(rowTags(list), (QStringList{"row 0", "row 1", "row 2", "row 4", "row 3"}));
    // One step up from the last place puts row 3 back at its starting position, so the refusals
    // below begin with the original order.
    Utils::MoveSelectionUp(list, false);
    EXPECT_EQ(rowTags(list), (QStringList{"row 0", "row 1", "row 2", "row 3", "row 4"}));
    EXPECT_EQ(shell.beeps, 0);

    // Refused: the last row down, two rows, none.
    list->clearSelection();
    list->topLevelItem(4)->setSelected(true);
    Utils::MoveSelectionDown(list, false);
    // Row 4 is still selected, so this makes two selected rows.
    list->topLevelItem(0)->setSelected(true);
    Utils::MoveSelectionUp(list, false);
    list->clearSelection();
    Utils::MoveSelectionDown(list, true);
    // One beep for each of the three refused moves, and the order of the rows is unchanged.
    EXPECT_EQ(shell.beeps, 3);
    EXPECT_EQ(rowTags(list), (QStringList{"row 0", "row 1", "row 2", "row 3", "row 4"}));
    // The shell lives on this test's stack, so the global pointer to it is cleared before it goes
    // away.
    DesktopShell::setInstance(nullptr);
}

TEST(Drawing, GradientRunsFromTheFirstColourToTheSecond) {
    const QColor first(0, 100, 200);
    const QColor second(200, 0, 100);
    QImage image(10, 101, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        Utils::PaintGradient(painter, QSize(10, 100), first, second, false);
    }
    EXPECT_EQ(image.pixelColor(5, 0), first);
    EXPECT_EQ(image.pixelColor(5, 100), second);
    // Halfway, each channel is the mean of the two: (0 + 200) / 2 = 100, (100 + 0) / 2 = 50, (200
    // + 100) / 2 = 150.
    EXPECT_EQ(image.pixelColor(5, 50), QColor(100, 50, 150));

    QImage across(101, 3, QImage::Format_RGB32);
    across.fill(Qt::black);
    {
        QPainter painter(&across);
        // With true the gradient runs from left to right, so the width of 100 sets the number of
        // steps.
        Utils::PaintGradient(painter, QSize(100, 3), first, second, true);
    }
    EXPECT_EQ(across.pixelColor(0, 1), first);
    EXPECT_EQ(across.pixelColor(100, 1), second);

    // An area without height: one line of the first colour, no division by zero.
    QImage flat(4, 2, QImage::Format_RGB32);
    flat.fill(Qt::black);
    {
        QPainter painter(&flat);
        Utils::PaintGradient(painter, QSize(4, 0), first, second, false);
    }
    EXPECT_EQ(flat.pixelColor(1, 0), first);
}

TEST(Drawing, LightenShadesAndStaysInRange) {
    EXPECT_EQ(Utils::Lighten(QColor(59, 78, 132), -20), QColor(39, 58, 112));
    // The amount is added to each channel and held between 0 and 255: 250 + 20 stops at 255, while
    // 10 and 128 become 30 and 148.
    EXPECT_EQ(Utils::Lighten(QColor(250, 10, 128), 20), QColor(255, 30, 148));
    EXPECT_EQ(Utils::Lighten(QColor(5, 10, 15), -20), QColor(0, 0, 0));
}
