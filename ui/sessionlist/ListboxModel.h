#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class RowParent;

// The lines of a virtual list box (Listbox): one small record per line, with
// its row tag (the row object the line shows) and, per cell, the text, cell
// tag, check state and cell type, the cells made on the first write. No
// widget or item object exists per line.
//
// Lines are kept in blocks of a few hundred, with a Fenwick tree over the
// block sizes, so that inserting or removing a line at a number, and finding
// the number of a given line, costs O(log n + block size). Each row object
// carries a note of its line (RowParent::LineHeld), which answers "which
// line shows this row" without a scan or a table of every row; a row that
// tags several lines is found on the upper one.
//
// While announcing is off (the list is being built), the model tells the
// view nothing line by line; turning it on again ends with one model reset.
// Outside of that, an insert or a removal is announced as such, and a cell
// write as a change of that cell; lines relocated while a firing of the
// later calls delivers a bulk change are told as one change of layout when
// it ends (relocateLine). Main thread; lines reached through a LineView may
// be read on other threads while nothing changes the model.
class ListboxModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Cell types: the default of the column, a plain cell (no check box), a
    // check box.
    static constexpr int kTypeDefault = 0;
    static constexpr int kTypePlain = 1;
    static constexpr int kTypeCheckBox = 2;
    // A cell's type is kept in six bits; a higher one is refused.
    static constexpr int kMaxType = 63;
    // Lines keep a text's column in a byte: a list has at most this many
    // columns, and a larger count is cut to it.
    static constexpr int kMaxColumns = 255;

    explicit ListboxModel(int columns, QObject* parent = nullptr);
    ~ListboxModel() override;

    // ---- lines; a number out of range throws OutOfBoundsException ----
    int lineCount() const { return int(mCount); }
    // Inserts a line at row (0 .. lineCount()) with the text in column 0.
    void insertLine(int row, const QString& text, int indent);
    void removeLine(int row);
    // Moves the line (all it carries) from one number to another.
    void moveLine(int from, int to);
    // The same, told to views as the line's removal and an insertion at
    // `to` (its number once it stands there): a view lays out no more than
    // for those, where a move of rows changes its whole layout. In a firing
    // of the later calls (CallLater), where a bulk change's posts reach the
    // list, the lines relocated are told instead as one change of layout
    // at the end of the firing: a view's handling of a removal and an
    // insertion costs more than the relocation itself, a thousand times
    // over. Until then views hear no cell written either (the change of
    // layout shows them every line afresh); any other change of the lines,
    // and settleMoves, tell the change first.
    void relocateLine(int from, int to);
    // Tells views the lines relocated quietly so far, if any: before a
    // selection or the view's current line is read by row.
    void settleMoves() const {
        if (mMovesOpen)
            const_cast<ListboxModel*>(this)->closeMoves();
    }
    // Puts the lines in a new order: line i becomes the line that was at
    // order[i] (a permutation of 0 .. lineCount() - 1, else
    // InvalidArgumentException and nothing moves). Views keep their
    // selection and current line on the lines that moved.
    void reorder(const std::vector<int>& order);
    void removeAll();
    int indent(int row) const;

    std::shared_ptr<RowParent> rowTag(int row) const;
    // What tells the line apart from every other line while it lasts (its
    // place in memory, which a later line may take).
    const void* lineKey(int row) const { return lineAt(row); }
    // The same row tag without taking a count: good while the line holds it
    // (a search that reads many lines' tags and keeps none).
    RowParent* rowTagPointer(int row) const;
    void setRowTag(int row, const std::shared_ptr<RowParent>& tag);
    // The first (upper) line whose row tag is this very object; -1 for none.
    int lineOf(const RowParent* tag) const;
    // Whether lineOf(tag) is row, told without counting the lines above it:
    // a row that kept its line's number confirms it cheaply.
    bool isFirstLineOf(int row, const RowParent* tag) const;

private:
    struct Line;

public:
    // A line as a walk reads it in place: its row tag, texts and cell tags.
    // It reads no row number and so does not go through the look-up of the
    // row-numbered accessors and the line they keep: walks on other threads
    // may read lines this way while nothing changes the model.
    class LineView {
    public:
        RowParent* tag() const;
        // The cell's text; empty for a cell never written.
        QStringView text(int column) const;
        QVariant cellTag(int column) const;
        // Asks the processor for the line record, then for its texts, ahead
        // of reading them (the second once the record has arrived).
        void prefetch() const { __builtin_prefetch(mLine); }
        void prefetchTexts() const;

    private:
        friend class ListboxModel;
        explicit LineView(const Line* line) : mLine(line) {}
        const Line* mLine;
    };

    // Calls f(row, line) for the lines first to last in order, walking the
    // blocks straight through (no lookup per line); stops early when f
    // returns false. The writes owed are made first.
    template <class F>
    void forEachLine(int first, int last, F&& f) const {
        settleOwedWrites();
        walkLines(first, last, std::forward<F>(f));
    }
    // The same with the line's row tag (or null) alone. No write owed
    // changes a tag, so none is made for it.
    template <class F>
    void forEachTag(int first, int last, F&& f) const {
        walkLines(first, last, [&f](int row, LineView line) { return f(row, line.tag()); });
    }

    // ---- writes owed ----
    // A row that hears a burst of changes may owe the cells of its line
    // until the burst is over: it leaves its writer here, which is called
    // once, before any cell of the model is read (by the view too) and soon
    // after anyway. A subtotal row hears every change of its sessions, and
    // would otherwise write totals of which only the last is ever read. A
    // writer must not owe again.
    void oweWrite(std::function<void()> write);
    bool owesWrites() const { return !mOwed.empty(); }
    // Makes the writes owed, in the order they were owed.
    void settleOwedWrites() const {
        if (!mOwed.empty())
            makeOwedWrites();
    }

private:
    template <class F>
    void walkLines(int first, int last, F&& f) const {
        if (first < 0)
            first = 0;
        if (last >= int(mCount))
            last = int(mCount) - 1;
        if (first > last)
            return;
        int offset = 0;
        size_t b = findBlock(first, &offset);
        int row = first;
        for (; b < mBlocks.size() && row <= last; ++b, offset = 0) {
            const std::vector<Line*>& lines = mBlocks[b]->lines;
            for (size_t i = size_t(offset); i < lines.size() && row <= last; ++i, ++row)
                if (!f(row, LineView(lines[i])))
                    return;
        }
    }
    void makeOwedWrites() const;
    // Called a little later by CallLater for the writes owed meanwhile.
    void settleSoon() { settleOwedWrites(); }
    mutable std::vector<std::function<void()>> mOwed;

public:

    // Room in the line for that many written texts and cells with a tag,
    // check or type (at most one per column), so that a row that writes
    // all its cells at once takes its room in one step each.
    void reserveCells(int row, int texts, int tags);

    QString text(int row, int column) const;
    // The same text as the line holds it, without a copy (nor the count a
    // copy takes): good until the cell or the lines change.
    QStringView textView(int row, int column) const;
    void setText(int row, int column, const QString& text);
    QVariant cellTag(int row, int column) const;
    void setCellTag(int row, int column, const QVariant& tag);
    // The same for a tag of one type, compared as that type without making
    // a variant first: a row writes its session, its start and its member
    // with every change of its session, mostly the ones it holds already.
    template <class T>
    void setCellTagOf(int row, int column, const T& value) {
        checkColumn(column);
        Line* line = lineAt(row);
        QVariant& kept = line->extras[extraFor(line, column)];
        if (kept.metaType() == QMetaType::fromType<T>() && *static_cast<const T*>(kept.constData()) == value)
            return;
        kept = QVariant::fromValue(value);
    }
    bool cellCheck(int row, int column) const;
    void setCellCheck(int row, int column, bool checked);
    int cellType(int row, int column) const;
    void setCellType(int row, int column, int type);

    // ---- columns ----
    void setHeadings(const QStringList& headings);
    // 0 default, 1 left, 2 centre, 3 right.
    int columnAlignment(int column) const;
    void setColumnAlignment(int column, int alignment);
    int columnType(int column) const;
    void setColumnType(int column, int type);

    // ---- announcing ----
    bool announcing() const { return mAnnouncing; }
    // Off: the view hears nothing until it is on again, which resets it once.
    void setAnnouncing(bool on);
    // While one of these stands, the cells written on its line are announced
    // together when it goes: one change over the columns from the first
    // written to the last. A row writes all its cells at once, and a new
    // line so costs the view one change, not one for each cell. Writes on
    // other lines meanwhile are announced as they come.
    class LineWrites {
    public:
        LineWrites(ListboxModel& model, int row);
        ~LineWrites();
        LineWrites(const LineWrites&) = delete;
        LineWrites& operator=(const LineWrites&) = delete;

    private:
        ListboxModel& mModel;
        int mOuterRow;  // the line of a batch this one interrupted, -1 none
    };

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                  const QModelIndex& destinationParent, int destinationChild) override;

private:
    // A line keeps only the cells written: the texts in one small array (the
    // texts, then their column numbers) and the rarer tags, checks and types
    // in another (the tags, then a word per tag: column, check and type),
    // each grown a little at a time. A session list holds a line per
    // session, and a full row of empty cells cost several times the texts
    // it shows.
    static constexpr int kCheckBits = 16;
    struct Block;
    struct Line {
        Line() = default;
        Line(const Line&) = delete;
        Line& operator=(const Line&) = delete;
        ~Line();
        std::shared_ptr<RowParent> tag;
        Block* block = nullptr;
        QString* texts = nullptr;  // textCapacity texts, then as many columns
        QVariant* extras = nullptr;  // extraCapacity tags, then as many words
        int16_t indent = 0;
        // Where in its block the line was last found: lines shift only a
        // little there as others come and go, and a search for the line's
        // number starts from it.
        mutable uint16_t place = 0;
        uint16_t textCount = 0;
        uint16_t textCapacity = 0;
        uint16_t extraCount = 0;
        uint16_t extraCapacity = 0;
        // The check boxes of the first kCheckBits columns: written, set. The
        // others keep theirs with the extras.
        uint16_t checksWritten = 0;
        uint16_t checksSet = 0;

        QString* findText(int column) const;
        QString& addText(int column);
        uint8_t* textColumns() const { return reinterpret_cast<uint8_t*>(texts + textCapacity); }
        // -1 never written, 0 clear, 1 set.
        int check(int column) const;
        // The extras of a column: its number among them, -1 for none.
        int findExtra(int column) const;
        int addExtra(int column);
        // A word: the column (bits 0-7), the check + 1 (bits 8-9, for columns
        // from kCheckBits on) and the type (bits 10-15).
        uint16_t* extraWords() const { return reinterpret_cast<uint16_t*>(extras + extraCapacity); }
        int extraCheck(int at) const { return int((extraWords()[at] >> 8) & 3) - 1; }
        void setExtraCheck(int at, int check) {
            extraWords()[at] = uint16_t((extraWords()[at] & ~0x300u) | (uint16_t(check + 1) << 8));
        }
        int extraType(int at) const { return extraWords()[at] >> 10; }
        void setExtraType(int at, int type) {
            extraWords()[at] = uint16_t((extraWords()[at] & 0x3FFu) | (uint16_t(type) << 10));
        }
    };
    struct Block {
        std::vector<Line*> lines;
        size_t index = 0;  // place in mBlocks
    };

    Line* lineAt(int row) const;  // throws when out of range
    // The number of the cell's extras in its line, made on the first write.
    int extraFor(Line* line, int column);
    int numberOf(const Line* line) const;
    void checkColumn(int column) const;
    void announceCell(int row, int column);
    // Block bookkeeping.
    void fenwickAdd(size_t block, int delta);
    int prefixBefore(size_t block) const;  // lines in blocks before `block`
    size_t findBlock(int row, int* offset) const;
    void rebuildIndex();
    void insertLineObject(int row, Line* line);
    Line* takeLineObject(int row);
    void indexTag(Line* line);
    void unindexTag(Line* line);

    int mColumns = 0;
    size_t mCount = 0;
    // The line found last: a row writes its cells one by one, each asking
    // for the same line. Forgotten whenever lines move. Its place in its
    // block serves a walk down the rows: a row a little further on in the
    // same block is found there without a search.
    mutable int mCachedRow = -1;
    mutable Line* mCachedLine = nullptr;
    mutable size_t mCachedOffset = 0;
    void forgetCachedLine() const {
        mCachedRow = -1;
        mCachedLine = nullptr;
    }
    std::vector<std::unique_ptr<Block>> mBlocks;
    std::vector<int> mFenwick;  // 1-based over block sizes
    // The line of each row tag is noted in the tag itself; mByTag holds it
    // only for a tag whose note another model holds. The rare further lines
    // of a tag that tags more than one wait in mMoreByTag.
    QHash<const RowParent*, Line*> mByTag;
    QMultiHash<const RowParent*, Line*> mMoreByTag;
    // Lets go of the notes this model left in the tags of its lines.
    void dropTagNotes();
    QStringList mHeadings;
    std::vector<int> mAlignment;
    std::vector<int> mColumnType;
    bool mAnnouncing = true;
    // The line of the LineWrites standing (-1 none), and the columns written
    // on it so far (first > last: none).
    int mBatchRow = -1;
    int mBatchFirst = 0;
    int mBatchLast = -1;
    void flushBatch();
    // The line inserted last, while no view has read it: its first cells
    // are news to no one, and a row writes them right after the insert.
    mutable const Line* mFreshLine = nullptr;
    bool unreadLine(int row) const { return mFreshLine && lineAt(row) == mFreshLine; }
    // A change of layout begun for lines relocated quietly: the views'
    // lasting indexes then, and the line each stood on (none is deleted
    // before the change is told).
    bool mMovesOpen = false;
    QModelIndexList mMovesBefore;
    std::vector<const Line*> mMovesLines;
    void openMoves();
    void closeMoves();
};

inline RowParent* ListboxModel::LineView::tag() const {
    return mLine->tag.get();
}

inline QStringView ListboxModel::LineView::text(int column) const {
    const QString* text = mLine->findText(column);
    return text ? QStringView(*text) : QStringView();
}

inline QVariant ListboxModel::LineView::cellTag(int column) const {
    const int at = mLine->findExtra(column);
    return at < 0 ? QVariant() : mLine->extras[at];
}

inline void ListboxModel::LineView::prefetchTexts() const {
    __builtin_prefetch(mLine->texts);
    __builtin_prefetch(mLine->extras);
}

