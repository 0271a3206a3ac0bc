// The virtual list box: its line index against a plain vector under random
// inserts, removals and moves, row tags found on their upper line, what the
// view hears while a list is built and after, cells, and repainting one cell.
#include "tests/support/WaitUntil.h"
#include "platform/RuntimeException.h"
#include "core/bus/CallLater.h"
#include "core/utils/UtilsLists.h"
#include "ui/sessionlist/Listbox.h"
#include "ui/sessionlist/ListboxModel.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowParent.h"

#include <QApplication>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

struct TagRow : RowParent {
    explicit TagRow(int id) : id(id) {}
    int id;
};

}  // namespace

TEST(ListboxTest, LineIndexFollowsRandomInsertsRemovalsAndMoves) {
    Listbox list(3);
    std::vector<std::shared_ptr<TagRow>> expected;
    std::mt19937 random(36);
    int nextId = 0;
    const auto check = [&](bool everyLine) {
        ASSERT_EQ(list.ListCount(), int(expected.size()));
        if (expected.empty())
            return;
        if (everyLine) {
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(list.RowTag(int(i)), expected[i]) << i;
                ASSERT_EQ(list.Cell(int(i), 0), QString::number(expected[i]->id));
                ASSERT_EQ(list.RowOf(expected[i].get()), int(i));
            }
            // Read on with gaps, within blocks and across them.
            for (size_t i = 0; i < expected.size(); i += 7)
                ASSERT_EQ(list.Model()->textView(int(i), 0), QString::number(expected[i]->id)) << i;
        } else {
            const size_t i = random() % expected.size();
            ASSERT_EQ(list.RowOf(expected[i].get()), int(i));
            ASSERT_EQ(list.RowTag(int(i)), expected[i]);
        }
    };
    // Grow past several block splits, then shrink to nothing again.
    for (int step = 0; step < 6000; ++step) {
        const int action = int(random() % 10);
        const bool growing = step < 4000;
        if (expected.empty() || (growing ? action < 7 : action < 2)) {
            const int at = int(random() % (expected.size() + 1));
            auto row = std::make_shared<TagRow>(nextId++);
            list.InsertRow(at, QString::number(row->id));
            ASSERT_EQ(list.LastIndex(), at);
            list.SetRowTag(at, row);
            expected.insert(expected.begin() + at, row);
        } else if (action < 9) {
            const int at = int(random() % expected.size());
            list.RemoveRow(at);
            expected.erase(expected.begin() + at);
        } else {
            const int from = int(random() % expected.size());
            const int to = int(random() % expected.size());
            list.Model()->moveLine(from, to);
            auto row = expected[size_t(from)];
            expected.erase(expected.begin() + from);
            expected.insert(expected.begin() + to, row);
        }
        check(step % 500 == 0);
    }
    while (!expected.empty()) {
        list.RemoveRow(0);
        expected.erase(expected.begin());
    }
    check(true);
    EXPECT_EQ(list.RowOf(nullptr), -1);
}

TEST(ListboxTest, RowTaggingTwoLinesIsFoundOnTheUpperOneAndAbsentRowsAreNot) {
    Listbox list(2);
    auto twice = std::make_shared<TagRow>(1);
    auto other = std::make_shared<TagRow>(2);
    for (int i = 0; i < 5; ++i)
        list.AddRow(QString::number(i));
    list.SetRowTag(3, twice);
    list.SetRowTag(1, twice);
    list.SetRowTag(2, other);
    EXPECT_EQ(list.RowOf(twice.get()), 1);
    list.RemoveRow(1);
    EXPECT_EQ(list.RowOf(twice.get()), 2);  // the other line, moved up
    list.SetRowTag(2, other);               // retagged: `twice` tags no line now
    EXPECT_EQ(list.RowOf(twice.get()), -1);
    EXPECT_EQ(list.RowOf(other.get()), 1);

    // Three lines of one tag: each time the upper one goes, the next is found.
    for (int line : {3, 0, 2})
        list.SetRowTag(line, twice);
    for (int upper : {0, 1, 1}) {
        ASSERT_EQ(list.RowOf(twice.get()), upper);
        list.RemoveRow(upper);
    }
    EXPECT_EQ(list.RowOf(twice.get()), -1);

    list.DeleteAllRows();
    EXPECT_EQ(list.RowOf(other.get()), -1);
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.LastIndex(), -1);
}

// A row may tag lines of two lists at once: each list finds its own line,
// through removals, a reorder, a clearing and the end of the other list.
TEST(ListboxTest, ARowTaggingLinesOfTwoListsIsFoundInEach) {
    auto shared = std::make_shared<TagRow>(1);
    auto second = std::make_unique<Listbox>(2);
    Listbox first(2);
    for (int i = 0; i < 4; ++i) {
        first.AddRow(QString::number(i));
        second->AddRow(QString::number(i));
    }
    first.SetRowTag(2, shared);
    second->SetRowTag(1, shared);
    second->SetRowTag(3, shared);
    EXPECT_EQ(first.RowOf(shared.get()), 2);
    EXPECT_EQ(second->RowOf(shared.get()), 1);
    first.RemoveRow(0);
    second->RemoveRow(1);
    EXPECT_EQ(first.RowOf(shared.get()), 1);
    EXPECT_EQ(second->RowOf(shared.get()), 2) << "its further line, moved up";
    second->Model()->reorder({2, 1, 0});
    EXPECT_EQ(second->RowOf(shared.get()), 0);
    EXPECT_EQ(first.RowOf(shared.get()), 1);

    // The list that noted it first lets go; the other still finds it, and
    // the row joins the first list again later.
    first.DeleteAllRows();
    EXPECT_EQ(first.RowOf(shared.get()), -1);
    EXPECT_EQ(second->RowOf(shared.get()), 0);
    first.AddRow(QStringLiteral("again"));
    first.AddRow(QStringLiteral("again"));
    first.SetRowTag(1, shared);
    EXPECT_EQ(first.RowOf(shared.get()), 1);
    second.reset();
    EXPECT_EQ(first.RowOf(shared.get()), 1);
    first.SetRowTag(1, nullptr);
    EXPECT_EQ(first.RowOf(shared.get()), -1);
    Listbox third(2);
    third.AddRow(QString());
    third.SetRowTag(0, shared);
    EXPECT_EQ(third.RowOf(shared.get()), 0) << "a row the other lists let go of is found in a new one";
}

TEST(ListboxTest, BuildingAnnouncesOneResetAndSingleChangesAnnounceThemselves) {
    Listbox list(2);
    QSignalSpy inserted(list.Model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list.Model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(list.Model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(list.Model(), &QAbstractItemModel::dataChanged);

    list.BeginBuild();
    for (int i = 0; i < 300; ++i) {
        list.InsertRow(i / 2, QString());
        list.SetCell(i / 2, 1, QStringLiteral("x"));
    }
    list.RemoveRow(0);
    EXPECT_EQ(reset.count(), 0);
    list.EndBuild();
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(list.model()->rowCount(), 299);

    list.InsertRow(5, QStringLiteral("one"));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 5);
    list.RemoveRow(7);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(1).toInt(), 7);
    list.SetCell(2, 1, QStringLiteral("y"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), list.model()->index(2, 1));
    EXPECT_EQ(reset.count(), 1);
}

// Writes on one line while a LineWrites stands reach the view as one change
// over the columns written, when it goes; nothing written, nothing heard;
// other lines' writes meanwhile, and writes after it, come one by one.
TEST(ListboxTest, CellsWrittenTogetherOnALineAreAnnouncedOnce) {
    Listbox list(6);
    for (int i = 0; i < 3; ++i)
        list.AddRow(QString());
    QSignalSpy changed(list.Model(), &QAbstractItemModel::dataChanged);
    const auto heard = [&](int at) {
        const QList<QVariant> args = changed.at(at);
        const QModelIndex from = args.at(0).toModelIndex();
        const QModelIndex to = args.at(1).toModelIndex();
        return QStringLiteral("%1:%2-%3:%4").arg(from.row()).arg(from.column()).arg(to.row()).arg(to.column());
    };
    {
        const ListboxModel::LineWrites writes(*list.Model(), 1);
        list.SetCell(1, 4, QStringLiteral("four"));
        list.SetCellCheck(1, 2, true);
        list.SetCell(1, 3, QStringLiteral("three"));
        list.SetCell(0, 5, QStringLiteral("other line"));
        EXPECT_EQ(changed.count(), 1);
    }
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(heard(0), QStringLiteral("0:5-0:5"));
    EXPECT_EQ(heard(1), QStringLiteral("1:2-1:4"));
    {
        const ListboxModel::LineWrites writes(*list.Model(), 1);
        list.SetCell(1, 4, QStringLiteral("four"));  // the text it holds
    }
    EXPECT_EQ(changed.count(), 2);
    list.SetCell(1, 0, QStringLiteral("zero"));
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(heard(2), QStringLiteral("1:0-1:0"));
    EXPECT_EQ(list.Cell(1, 3), QStringLiteral("three"));
    EXPECT_TRUE(list.CellCheck(1, 2));
}

// The cells written on a line just inserted are no news to a view that has
// not read the line yet; once it has read it, or another line came, they are.
TEST(ListboxTest, ALineNoViewHasReadIsWrittenWithoutAnnouncing) {
    Listbox list(3);
    list.AddRow(QString());
    ListboxModel& model = *list.Model();
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.insertLine(1, QString(), 0);
    list.SetCell(1, 1, QStringLiteral("new"));
    {
        const ListboxModel::LineWrites writes(model, 1);
        list.SetCell(1, 2, QStringLiteral("also new"));
    }
    EXPECT_EQ(changed.count(), 0);
    list.SetCell(0, 1, QStringLiteral("old line"));
    EXPECT_EQ(changed.count(), 1);
    (void)model.data(model.index(1, 0), Qt::DisplayRole);
    list.SetCell(1, 1, QStringLiteral("read"));
    EXPECT_EQ(changed.count(), 2);
    model.insertLine(2, QString(), 0);
    model.insertLine(0, QString(), 0);
    list.SetCell(3, 1, QStringLiteral("no longer the newest"));
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(list.Cell(2, 2), QStringLiteral("also new"));
}

// Writes owed to a model are made once each, in the order owed, before any
// cell is read, however it is read; a walk over the row tags alone leaves
// them owed; a writer that reads cells is not called again; and with no
// read they are made a moment later.
TEST(ListboxTest, WritesOwedAreMadeBeforeAnyCellIsRead) {
    Listbox list(3);
    list.AddRow(QString());
    list.AddRow(QString());
    ListboxModel& model = *list.Model();
    std::vector<int> made;
    const auto owe = [&] {
        made.clear();
        model.oweWrite([&] {
            made.push_back(1);
            list.SetCell(0, 1, QStringLiteral("one"));
        });
        model.oweWrite([&] {
            made.push_back(2);
            // Reads what the first wrote, and what it owes itself.
            list.SetCell(1, 2, list.Cell(0, 1) + QStringLiteral(" two"));
        });
        EXPECT_TRUE(made.empty());
    };
    const struct {
        const char* name;
        std::function<void()> read;
    } reads[] = {
        {"text", [&] { (void)list.Cell(1, 0); }},
        {"text in place", [&] { (void)model.textView(1, 0); }},
        {"cell tag", [&] { (void)list.CellTag(1, 0); }},
        {"check", [&] { (void)list.CellCheck(1, 0); }},
        {"cell type", [&] { (void)list.CellType(1, 0); }},
        {"the view's read", [&] { (void)model.data(model.index(1, 0), Qt::DisplayRole); }},
        {"a walk over the lines", [&] { model.forEachLine(0, 1, [](int, ListboxModel::LineView) { return true; }); }},
    };
    for (const auto& r : reads) {
        SCOPED_TRACE(r.name);
        list.SetCell(0, 1, QString());
        list.SetCell(1, 2, QString());
        owe();
        model.forEachTag(0, 1, [](int, RowParent*) { return true; });
        EXPECT_TRUE(made.empty()) << "a tag walk reads no cell";
        r.read();
        EXPECT_EQ(made, (std::vector<int>{1, 2}));
        EXPECT_FALSE(model.owesWrites());
        EXPECT_EQ(list.Cell(1, 2), QStringLiteral("one two"));
        EXPECT_EQ(made.size(), 2u) << "made once";
    }
    owe();
    EXPECT_TRUE(waitUntil([&] { return made.size() == 2; }, 5000));
    EXPECT_FALSE(model.owesWrites());
}

TEST(ListboxTest, CellsKeepTextTagCheckAndTypeAndRefuseNumbersOutOfRange) {
    Listbox list(4);
    list.AddRow(QStringLiteral("first"));
    list.AddRow(QString());
    EXPECT_EQ(list.Cell(0, 0), QStringLiteral("first"));
    EXPECT_EQ(list.Cell(1, 3), QString());  // never written
    list.SetCell(1, 3, QStringLiteral("notes"));
    list.SetCellTag(1, 2, 42);
    list.SetCellCheck(1, 1, true);
    EXPECT_EQ(list.Cell(1, 3), QStringLiteral("notes"));
    EXPECT_EQ(list.CellTag(1, 2).toInt(), 42);
    EXPECT_FALSE(list.CellTag(0, 2).isValid());
    EXPECT_TRUE(list.CellCheck(1, 1));
    const QModelIndex checkCell = list.model()->index(1, 1);
    EXPECT_EQ(list.model()->data(checkCell, Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(list.model()->flags(checkCell) & Qt::ItemIsUserCheckable);
    // A plain cell shows no check box, whatever its check state.
    list.SetCellType(1, 1, 1);
    EXPECT_FALSE(list.model()->data(checkCell, Qt::CheckStateRole).isValid());
    EXPECT_EQ(list.CellType(1, 1), 1);
    // A check-box column shows a box in a cell never checked.
    list.SetColumnType(2, 2);
    EXPECT_EQ(list.model()->data(list.model()->index(0, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    list.SetColumnAlignment(3, 3);
    EXPECT_EQ(list.model()->data(list.model()->index(0, 3), Qt::TextAlignmentRole).toInt(),
              int(Qt::AlignRight | Qt::AlignVCenter));

    EXPECT_THROW(list.Cell(2, 0), OutOfBoundsException);
    EXPECT_THROW(list.SetCell(0, 4, QString()), OutOfBoundsException);
    EXPECT_THROW(list.InsertRow(3, QString()), OutOfBoundsException);
    EXPECT_THROW(list.RemoveRow(-1), OutOfBoundsException);
    EXPECT_EQ(list.ListCount(), 2);
}

// Rewriting a cell's tag: a write equal to the tag held leaves it, any other
// write takes its place, including one equal by value in another type (a
// number) and another object of the same type.
TEST(ListboxTest, ARewrittenTagTakesTheNewValueAndTypeUnlessItIsTheSame) {
    const auto first = std::make_shared<TagRow>(1);
    const auto second = std::make_shared<TagRow>(1);
    struct Case {
        const char* name;
        QVariant before;
        QVariant after;
    };
    const Case cases[] = {
        {"same int", 42, 42},
        {"int then equal double", 42, 42.0},
        {"double then equal int", 7.0, 7},
        {"int then string of it", 5, QStringLiteral("5")},
        {"same object", QVariant::fromValue(first), QVariant::fromValue(first)},
        {"another equal-looking object", QVariant::fromValue(first), QVariant::fromValue(second)},
        {"object then nothing", QVariant::fromValue(first), QVariant()},
    };
    // Each case through the variant writer and through the writer of the
    // value's own type.
    const auto writeTyped = [](Listbox& list, const QVariant& tag) {
        if (tag.metaType() == QMetaType::fromType<int>())
            list.SetCellTagOf(0, 1, tag.toInt());
        else if (tag.metaType() == QMetaType::fromType<double>())
            list.SetCellTagOf(0, 1, tag.toDouble());
        else if (tag.metaType() == QMetaType::fromType<QString>())
            list.SetCellTagOf(0, 1, tag.toString());
        else if (tag.metaType() == QMetaType::fromType<std::shared_ptr<TagRow>>())
            list.SetCellTagOf(0, 1, tag.value<std::shared_ptr<TagRow>>());
        else
            list.SetCellTag(0, 1, tag);
    };
    for (const bool typed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(typed ? "typed" : "variant");
            Listbox list(3);
            list.AddRow(QString());
            list.SetCellTag(0, 1, c.before);
            if (typed)
                writeTyped(list, c.after);
            else
                list.SetCellTag(0, 1, c.after);
            const QVariant held = list.CellTag(0, 1);
            if (!c.after.isValid()) {
                EXPECT_FALSE(held.isValid()) << c.name;
                continue;
            }
            EXPECT_EQ(held.metaType(), c.after.metaType()) << c.name;
            EXPECT_EQ(held, c.after) << c.name;
            if (c.after.metaType() == QMetaType::fromType<std::shared_ptr<TagRow>>())
                EXPECT_EQ(held.value<std::shared_ptr<TagRow>>(), c.after.value<std::shared_ptr<TagRow>>()) << c.name;
        }
    }
}

// A line keeps only the cells written, in small arrays that grow as cells
// come, and the check boxes of its first columns as bits: every kind of cell
// on both sides of that boundary, written in a scattered order, reads back
// after overwrites, clears and a move.
TEST(ListboxTest, EveryCellOfAWideLineReadsBackAfterGrowthOverwritesAndAMove) {
    constexpr int kColumns = 20;
    Listbox list(kColumns);
    list.AddRow(QString());
    list.AddRow(QStringLiteral("other"));
    const auto text = [](int c) { return QStringLiteral("cell %1").arg(c); };
    for (int step = 0; step < kColumns; ++step) {
        const int c = (step * 7) % kColumns;  // every column once, out of order
        list.SetCell(0, c, text(c));
        if (c % 2 == 0)
            list.SetCellTag(0, c, c * 10);
        if (c % 3 == 0)
            list.SetCellCheck(0, c, c % 2 == 0);
        if (c % 5 == 0)
            list.SetCellType(0, c, 2);
    }
    list.SetCell(0, 4, QStringLiteral("again"));
    list.SetCellCheck(0, 18, false);   // was set
    list.SetCellCheck(0, 3, true);     // was clear
    list.SetCellTag(0, 6, QVariant());
    list.SetCell(0, 8, QString());
    list.Model()->moveLine(0, 1);

    const QAbstractItemModel* model = list.model();
    for (int c = 0; c < kColumns; ++c) {
        SCOPED_TRACE(c);
        const QString wantText = c == 4 ? QStringLiteral("again") : c == 8 ? QString() : text(c);
        EXPECT_EQ(list.Cell(1, c), wantText);
        const QVariant tag = list.CellTag(1, c);
        if (c % 2 == 0 && c != 6)
            EXPECT_EQ(tag.toInt(), c * 10);
        else
            EXPECT_FALSE(tag.isValid());
        const bool checked = c == 3 || (c % 3 == 0 && c % 2 == 0 && c != 18);
        EXPECT_EQ(list.CellCheck(1, c), checked);
        EXPECT_EQ(list.CellType(1, c), c % 5 == 0 ? 2 : 0);
        const QVariant state = model->data(model->index(1, c), Qt::CheckStateRole);
        if (c % 3 == 0 || c % 5 == 0)
            EXPECT_EQ(state.toInt(), checked ? Qt::Checked : Qt::Unchecked);
        else
            EXPECT_FALSE(state.isValid()) << "no box where no check was written";
        EXPECT_EQ(list.Cell(0, c), c == 0 ? QStringLiteral("other") : QString());
        EXPECT_FALSE(list.CellCheck(0, c));
    }
    // A type beyond the cell's six bits is refused and changes nothing; a
    // list keeps at most 255 columns, the last of them whole.
    EXPECT_THROW(list.SetCellType(1, 0, ListboxModel::kMaxType + 1), OutOfBoundsException);
    EXPECT_EQ(list.CellType(1, 0), 2);
    Listbox wide(300);
    EXPECT_EQ(wide.model()->columnCount(), ListboxModel::kMaxColumns);
    wide.AddRow(QString());
    wide.SetCell(0, 254, QStringLiteral("last"));
    wide.SetCellCheck(0, 254, true);
    EXPECT_EQ(wide.Cell(0, 254), QStringLiteral("last"));
    EXPECT_TRUE(wide.CellCheck(0, 254));
    EXPECT_EQ(wide.Cell(0, 0), QString());
    EXPECT_THROW(wide.SetCell(0, 255, QStringLiteral("x")), OutOfBoundsException);
}

// Room taken ahead for a line's cells (more than it holds, less, or before
// any is written) changes none of them, and the line still grows past it.
TEST(ListboxTest, RoomTakenAheadForCellsKeepsEveryCell) {
    struct Case {
        int writtenBefore;
        int texts;
        int tags;
    };
    constexpr int kColumns = 12;
    for (const Case& c : {Case{0, 4, 2}, Case{3, 8, 3}, Case{6, 2, 1}, Case{5, kColumns + 5, kColumns + 5}}) {
        SCOPED_TRACE(testing::Message() << c.writtenBefore << " written, room for " << c.texts << "/" << c.tags);
        Listbox list(kColumns);
        list.AddRow(QString());
        const auto text = [](int col) { return QStringLiteral("cell %1").arg(col); };
        const auto write = [&](int col) {
            list.SetCell(0, col, text(col));
            list.SetCellTag(0, col, col * 3);
            list.SetCellType(0, col, col % 2 ? ListboxModel::kTypePlain : ListboxModel::kTypeCheckBox);
        };
        for (int col = 0; col < c.writtenBefore; ++col)
            write(col);
        list.ReserveCells(0, c.texts, c.tags);
        for (int col = c.writtenBefore; col < kColumns; ++col)
            write(col);
        for (int col = 0; col < kColumns; ++col) {
            EXPECT_EQ(list.Cell(0, col), text(col)) << col;
            EXPECT_EQ(list.CellTag(0, col).toInt(), col * 3) << col;
            EXPECT_EQ(list.CellType(0, col), col % 2 ? ListboxModel::kTypePlain : ListboxModel::kTypeCheckBox)
                << col;
        }
    }
}

namespace {

class PaintRecorder : public QObject {
public:
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

}  // namespace

TEST(ListboxTest, InvalidateCellRepaintsThatCellOnly) {
    Listbox list(QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    list.resize(400, 300);
    for (int i = 0; i < 8; ++i)
        list.AddRow(QString::number(i));
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QApplication::processEvents();
    PaintRecorder recorder;
    list.viewport()->installEventFilter(&recorder);
    list.InvalidateCell(3, 1);
    ASSERT_TRUE(waitUntil([&] { return !recorder.painted.isEmpty(); }));
    EXPECT_EQ(recorder.painted.boundingRect(), list.visualRect(list.model()->index(3, 1)));
    // A cell out of range repaints nothing and raises nothing.
    recorder.painted = QRegion();
    list.InvalidateCell(99, 1);
    QApplication::processEvents();
    EXPECT_TRUE(recorder.painted.isEmpty());
    // Scrolled, and after lines were inserted above it, the cell is still
    // found where the view draws it.
    for (int i = 0; i < 40; ++i)
        list.InsertRow(0, QStringLiteral("new %1").arg(i));
    list.SetScrollPosition(5);
    list.visualRect(list.model()->index(0, 0));  // the view lays its lines out now
    // The repaint the scroll and the layout asked for comes first.
    ASSERT_TRUE(waitUntil([&] {
        recorder.painted = QRegion();
        QApplication::processEvents();
        return recorder.painted.isEmpty();
    }));
    list.InvalidateCell(9, 2);
    ASSERT_TRUE(waitUntil([&] { return !recorder.painted.isEmpty(); }));
    EXPECT_EQ(recorder.painted.boundingRect(), list.visualRect(list.model()->index(9, 2)));
}

TEST(ColumnListTest, IndexesAndDefaultWidths) {
    const ColumnList c;
    const std::vector<std::pair<int64_t, int64_t>> indexes = {
        {c.Selected, 0},    {c.EndTime, 0}, {c.SessionNo, 1}, {c.Ticked, 2},     {c.Resume, 3},
        {c.Project, 4},     {c.Date, 5},    {c.Budget, 6},    {c.Duration, 7},   {c.StartEndTime, 8},
        {c.Money, 9},       {c.Category, 10}, {c.Who, 11},    {c.Comment, 12}};
    for (const auto& [got, want] : indexes)
        EXPECT_EQ(got, want);

    Listbox list(13);
    list.resize(800, 200);
    list.SetColumnWidthActual(5, 77);
    list.SetColumnAlignment(10, 2);
    ColumnList().SetDefaultColumnWidths(&list);
    for (int hidden : {0, 1, 2, 11})
        EXPECT_EQ(list.ColumnWidthActual(hidden), 0) << hidden;
    EXPECT_EQ(list.ColumnWidthActual(3), 19);
    EXPECT_EQ(list.ColumnWidthActual(4), 120);
    EXPECT_EQ(list.ColumnWidthActual(5), 77);  // Date keeps its width
    EXPECT_EQ(list.ColumnAlignment(7), 3);
    EXPECT_EQ(list.ColumnAlignmentOffset(7), -5);
    EXPECT_EQ(list.ColumnAlignment(9), 3);
    EXPECT_EQ(list.ColumnAlignmentOffset(9), -20);
    EXPECT_EQ(list.ColumnAlignment(10), 2);  // its alignment as it was
    EXPECT_EQ(list.ColumnAlignmentOffset(10), 50);
    EXPECT_EQ(list.ColumnWidthExpression(12), QStringLiteral("*"));

    // Ten columns: the step of Who (11) fails; the steps before took effect.
    Listbox small(10);
    EXPECT_THROW(ColumnList().SetDefaultColumnWidths(&small), OutOfBoundsException);
    EXPECT_EQ(small.ColumnWidthActual(4), 120);
    EXPECT_EQ(small.ColumnAlignment(7), 3);
    EXPECT_EQ(small.ColumnAlignment(9), 0);
}

TEST(ListboxTest, ListHelpersMoveTheSelectedLineWithItsTag) {
    Listbox list(2);
    std::vector<std::shared_ptr<TagRow>> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(std::make_shared<TagRow>(i));
        list.AddRow(QString::number(i));
        list.SetRowTag(i, rows.back());
    }
    list.SetCellTag(1, 1, QStringLiteral("carried"));
    list.setCurrentIndex(list.model()->index(1, 0));
    Utils::MoveSelectionDown(&list, true);
    EXPECT_EQ(list.RowOf(rows[1].get()), 3);
    EXPECT_EQ(list.Cell(3, 0), QStringLiteral("1"));
    EXPECT_EQ(list.CellTag(3, 1).toString(), QStringLiteral("carried"));
    EXPECT_EQ(list.currentIndex().row(), 3);
    Utils::MoveSelectionUp(&list, false);
    EXPECT_EQ(list.RowOf(rows[1].get()), 2);
    EXPECT_EQ(list.RowOf(rows[3].get()), 3);
    Utils::MoveSelectionUp(&list, true);
    EXPECT_EQ(list.RowOf(rows[1].get()), 0);
    EXPECT_EQ(list.Cell(1, 0), QStringLiteral("0"));
}

namespace {

// Runs f as one call of a firing of the later calls, as the buses' posts
// reach a list.
void inAFiring(std::function<void()> f) {
    struct Runner : QObject {
        std::function<void()> f;
        void Run() { f(); }
    } runner;
    runner.f = std::move(f);
    CallLater::CallMe(CallLater::MethodToCall::of(&runner, &Runner::Run));
    CallLater::ProcessQueue();
}

}  // namespace

// Lines relocated in a firing reach the view as one change of layout when
// the firing ends, with no cell written meanwhile announced; the selection
// and the current line follow their lines. Any other change of the lines,
// or settleMoves, tells the change first; outside a firing a relocation is
// a removal and an insertion as before.
TEST(ListboxTest, LinesRelocatedInAFiringAreToldAsOneChangeOfLayoutAtItsEnd) {
    Listbox list(2);
    for (int i = 0; i < 10; ++i)
        list.AddRow(QString::number(i));
    ListboxModel& model = *list.Model();
    QItemSelectionModel& selection = *list.selectionModel();
    selection.select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection.setCurrentIndex(model.index(5, 1), QItemSelectionModel::NoUpdate);
    QStringList heard;
    const auto hear = [&](const char* what) { return [&heard, what] { heard << QString::fromLatin1(what); }; };
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, hear("removed"));
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, hear("inserted"));
    QObject::connect(&model, &QAbstractItemModel::dataChanged, hear("cell"));
    QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged, hear("layout begins"));
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, hear("layout changed"));
    const auto texts = [&] {
        QStringList t;
        for (int i = 0; i < model.lineCount(); ++i)
            t << model.text(i, 0);
        return t.join(' ');
    };
    const auto selectedRows = [&] {
        QList<int> rows;
        for (const QModelIndex& index : selection.selectedRows())
            rows << index.row();
        return rows;
    };

    inAFiring([&] {
        model.relocateLine(2, 8);
        model.relocateLine(0, 4);
        list.SetCell(4, 1, QStringLiteral("written"));
        EXPECT_EQ(heard, QStringList{"layout begins"});
        EXPECT_EQ(texts(), QStringLiteral("1 3 4 5 0 6 7 8 2 9"));
    });
    EXPECT_EQ(heard, (QStringList{"layout begins", "layout changed"}));
    EXPECT_EQ(selectedRows(), QList<int>{8});
    EXPECT_EQ(selection.currentIndex(), model.index(3, 1));
    EXPECT_EQ(model.text(4, 1), QStringLiteral("written"));

    heard.clear();
    inAFiring([&] {
        model.relocateLine(9, 0);
        list.InsertRow(1, QStringLiteral("new"));
        model.relocateLine(0, 10);
        model.settleMoves();
        EXPECT_EQ(selectedRows(), QList<int>{9}) << "settled before the firing ends";
    });
    EXPECT_EQ(heard, (QStringList{"layout begins", "layout changed", "inserted", "layout begins", "layout changed"}));
    EXPECT_EQ(texts(), QStringLiteral("new 1 3 4 5 0 6 7 8 2 9"));
    EXPECT_EQ(selectedRows(), QList<int>{9});

    heard.clear();
    model.relocateLine(0, 3);
    EXPECT_EQ(heard, (QStringList{"removed", "inserted"}));
    EXPECT_EQ(texts(), QStringLiteral("1 3 4 new 5 0 6 7 8 2 9"));
}
