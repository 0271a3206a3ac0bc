/*
 * Stores a table's lines as pointers in blocks, with a Fenwick tree over the block sizes, so a row
 * number finds its line and a line finds its number without a walk through the whole list. A line
 * holds only the cells written to it, in small arrays. Row tags are indexed back to their lines by
 * a note in the tag itself and by two hash tables. Structural changes forget the cached row
 * lookup, and while announcing is on they are wrapped in Qt's begin and end signals, or in one
 * layout change for moves gathered while CallLater fires.
 */
#include "ui/sessionlist/ListboxModel.h"

#include "core/bus/CallLater.h"
#include "core/utils/UtilsLists.h"
#include "platform/RuntimeException.h"
#include "ui/sessionlist/RowParent.h"

#include <algorithm>

namespace {

// A block splits in two above this many lines. Inserting shifts at most this
// many pointers; the block count stays near n / 256.
constexpr size_t kBlockMax = 512;

// A line's small arrays hold values of T followed by as many words W (the
// columns and the like). They start at `first` entries and grow by two at a
// time: a row writes a handful of cells once, and a doubling array would
// leave a third unused.
template <class T, class W>
void resizeArray(T*& data, uint16_t count, uint16_t& capacity, uint16_t wanted) {
    // One allocation holds room for the values first and the words after them. The words start at
    // the capacity, not at the count, so a new capacity moves them and both parts must be copied
    // together. wanted must not be below count.
    auto* fresh = static_cast<T*>(::operator new((sizeof(T) + sizeof(W)) * size_t(wanted)));
    auto* freshWords = reinterpret_cast<W*>(fresh + wanted);
    const W* words = reinterpret_cast<const W*>(data + capacity);
    for (uint16_t i = 0; i < count; ++i) {
        // The storage is raw: each value is constructed in its new place and destroyed in the old
        // one, since releasing the block runs no destructors.
        new (&fresh[i]) T(std::move(data[i]));
        data[i].~T();
        freshWords[i] = words[i];
    }
    ::operator delete(data);
    data = fresh;
    capacity = wanted;
}

// For a full array: with first = 2 the capacities run 0, 2, 4, 6, and with first = 1 they run 0,
// 1, 3, 5.
template <class T, class W>
void growArray(T*& data, uint16_t count, uint16_t& capacity, int first) {
    resizeArray<T, W>(data, count, capacity, uint16_t(capacity == 0 ? first : int(capacity) + 2));
}

// Only the first count slots hold constructed values. The rest is raw room, and the words need no
// destructor.
template <class T>
void freeArray(T* data, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        data[i].~T();
    ::operator delete(data);
}

}  // namespace

// Frees the cells but doesn't touch the tag index, so the line must be taken out of it before it
// is deleted, or the index would keep a dangling pointer.
ListboxModel::Line::~Line() {
    freeArray(texts, textCount);
    freeArray(extras, extraCount);
}

// Entries stand in the order they were written, not by column, hence the scan. The pointer holds
// until the array next grows.
QString* ListboxModel::Line::findText(int column) const {
    const uint8_t* columns = textColumns();
    for (uint16_t i = 0; i < textCount; ++i)
        if (columns[i] == column)
            return &texts[i];
    return nullptr;
}

// The caller has to know that the column has no text yet: a second entry for it would be stored
// but not found, as findText stops at the first.
QString& ListboxModel::Line::addText(int column) {
    if (textCount == textCapacity)
        growArray<QString, uint8_t>(texts, textCount, textCapacity, 2);
    QString* text = new (&texts[textCount]) QString;
    textColumns()[textCount] = uint8_t(column);
    ++textCount;
    return *text;
}

// Three answers: -1 unwritten, 0 unchecked, 1 checked. Low columns use one bit in each of two
// masks: for column 3, bit 8 set in checksWritten but clear in checksSet means 0. Higher columns
// keep the state in their extra entry.
int ListboxModel::Line::check(int column) const {
    if (column < kCheckBits) {
        const auto bit = uint16_t(1u << column);
        return (checksWritten & bit) ? ((checksSet & bit) ? 1 : 0) : -1;
    }
    const int at = findExtra(column);
    return at < 0 ? -1 : extraCheck(at);
}

int ListboxModel::Line::findExtra(int column) const {
    const uint16_t* words = extraWords();
    // The word also carries the check and the type above its low byte, so only that byte is
    // compared with the column.
    for (uint16_t i = 0; i < extraCount; ++i)
        if ((words[i] & 0xFF) == column)
            return i;
    return -1;
}

// One entry serves a column's tag, type and, for high columns, check. Growing moves the array, so
// pointers into extras taken earlier no longer hold.
int ListboxModel::Line::addExtra(int column) {
    if (extraCount == extraCapacity)  // mostly tags, often an odd number
        growArray<QVariant, uint16_t>(extras, extraCount, extraCapacity, 1);
    new (&extras[extraCount]) QVariant;
    // Never written: check -1 (stored + 1), type default.
    extraWords()[extraCount] = uint16_t(column | (kTypeDefault << 10));
    return extraCount++;
}

// The later initialisers read mColumns, so it must be declared before them. Both vectors have one
// entry per column, which makes an index that passed checkColumn valid for them.
ListboxModel::ListboxModel(int columns, QObject* parent)
    : QAbstractTableModel(parent),
      mColumns(std::clamp(columns, 1, kMaxColumns)),
      mAlignment(size_t(mColumns), 0),
      mColumnType(size_t(mColumns), kTypeDefault) {}

ListboxModel::~ListboxModel() {
    // Tags are shared and may outlive the model, so their notes pointing here are cleared while
    // the lines can still be walked.
    dropTagNotes();
    for (auto& block : mBlocks)
        for (Line* line : block->lines)
            delete line;
}

// ---- block index ----

void ListboxModel::fenwickAdd(size_t block, int delta) {
    for (size_t i = block + 1; i < mFenwick.size(); i += i & (~i + 1))
        mFenwick[i] += delta;
}

// Sums the lines in the blocks before this one by removing the lowest set bit each time: for block
// 6 it adds nodes 6 and 4.
int ListboxModel::prefixBefore(size_t block) const {
    int sum = 0;
    for (size_t i = block; i > 0; i -= i & (~i + 1))
        sum += mFenwick[i];
    return sum;
}

// Needs at least one block. With sizes 256, 300 and 100, row 400 skips the step of 2 (556 is too
// many), takes the step of 1 (256) and ends in block 1 at offset 144. The comparison allows
// equality, so row 256 is offset 0 of block 1, not the end of block 0.
size_t ListboxModel::findBlock(int row, int* offset) const {
    const size_t n = mBlocks.size();
    size_t pos = 0;
    int rest = row;
    size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    for (; step > 0; step /= 2) {
        if (pos + step <= n && mFenwick[pos + step] <= rest) {
            pos += step;
            rest -= mFenwick[pos];
        }
    }
    // A lone empty block ends here too: its sum 0 isn't above row 0, so pos becomes 1 and the
    // offset 0.
    if (pos >= n) {  // one past the last line: the end of the last block
        *offset = int(mBlocks.back()->lines.size());
        return n - 1;
    }
    *offset = rest;
    return pos;
}

// Needed whenever blocks are added or removed, as it also renumbers Block::index, which numberOf
// relies on. Each node hands its finished sum to its parent, node 5 to 6 and 6 to 8, so one pass
// is enough.
void ListboxModel::rebuildIndex() {
    mFenwick.assign(mBlocks.size() + 1, 0);
    for (size_t b = 0; b < mBlocks.size(); ++b) {
        mBlocks[b]->index = b;
        mFenwick[b + 1] += int(mBlocks[b]->lines.size());
        const size_t parent = (b + 1) + ((b + 1) & (~(b + 1) + 1));
        if (parent < mFenwick.size())
            mFenwick[parent] += mFenwick[b + 1];
    }
}

// The line must be in a block. Its place is only a hint, since inserts and removals ahead of it
// shift it without an update. From place 10 of 12 the search tries 9, 11, 8, 7 and so on, then
// stores what it found so the next search is short.
int ListboxModel::numberOf(const Line* line) const {
    const Block* block = line->block;
    const std::vector<Line*>& lines = block->lines;
    const size_t size = lines.size();
    // Outward from the place it had, as far as the block goes either way.
    const size_t from = std::min<size_t>(line->place, size - 1);
    size_t at = from;
    for (size_t step = 1; lines[at] != line; ++step) {
        if (from >= step && lines[from - step] == line)
            at = from - step;
        else if (from + step < size && lines[from + step] == line)
            at = from + step;
        else if (step >= size)
            throw InvalidArgumentException(QStringLiteral("ListboxModel: a line is not in its block"));
    }
    line->place = uint16_t(at);
    return prefixBefore(block->index) + int(at);
}

// Only places the line: signals and the tag index are the callers' part. row may equal the count,
// which appends. The lines behind it keep their old place until numberOf corrects it.
void ListboxModel::insertLineObject(int row, Line* line) {
    forgetCachedLine();
    if (mBlocks.empty()) {
        mBlocks.push_back(std::make_unique<Block>());
        mBlocks.back()->lines.reserve(kBlockMax + 1);
        rebuildIndex();
    }
    int offset = 0;
    const size_t b = findBlock(row, &offset);
    Block* block = mBlocks[b].get();
    block->lines.insert(block->lines.begin() + offset, line);
    line->block = block;
    line->place = uint16_t(offset);
    ++mCount;
    // At 513 lines the first half keeps 256 and the second gets 257. The old Block object stays,
    // so only the lines that move need a new block pointer, and rebuildIndex counts the new line
    // along with the rest.
    if (block->lines.size() > kBlockMax) {
        // Both halves get room for a full block and no more: a vector left
        // to double would hold twice that.
        auto second = std::make_unique<Block>();
        const auto half = block->lines.begin() + std::ptrdiff_t(block->lines.size() / 2);
        std::vector<Line*> first;
        first.reserve(kBlockMax + 1);
        first.assign(block->lines.begin(), half);
        second->lines.reserve(kBlockMax + 1);
        second->lines.assign(half, block->lines.end());
        block->lines.swap(first);
        for (size_t i = 0; i < second->lines.size(); ++i) {
            second->lines[i]->block = second.get();
            second->lines[i]->place = uint16_t(i);
        }
        mBlocks.insert(mBlocks.begin() + std::ptrdiff_t(b + 1), std::move(second));
        rebuildIndex();
    } else {
        fenwickAdd(b, 1);
    }
}

// Unlinks the line and passes its ownership to the caller. The tag index still refers to it, which
// suits a move, but a removal has to unindex it before deleting.
ListboxModel::Line* ListboxModel::takeLineObject(int row) {
    forgetCachedLine();
    int offset = 0;
    const size_t b = findBlock(row, &offset);
    Block* block = mBlocks[b].get();
    Line* line = block->lines[size_t(offset)];
    if (line == mFreshLine)
        mFreshLine = nullptr;
    block->lines.erase(block->lines.begin() + offset);
    line->block = nullptr;
    --mCount;
    // The last block is kept even when empty, so findBlock still has one to return for the next
    // insert.
    if (block->lines.empty() && mBlocks.size() > 1) {
        mBlocks.erase(mBlocks.begin() + std::ptrdiff_t(b));
        rebuildIndex();
    } else {
        fenwickAdd(b, -1);
    }
    return line;
}

// A tag's first line is noted in the tag itself and further ones go to mMoreByTag: set on lines A,
// B and C in turn, the note is A and the table holds B and C. That is the order of tagging, not of
// rows, so lineOf compares them.
void ListboxModel::indexTag(Line* line) {
    RowParent* tag = line->tag.get();
    if (!tag)
        return;
    if (!tag->LinesHolder) {
        tag->LinesHolder = this;
        tag->LineHeld = line;
        return;
    }
    if (tag->LinesHolder == this) {
        mMoreByTag.insert(tag, line);
        return;
    }
    // Another model holds the note: this one keeps its own table.
    Line*& first = mByTag[tag];
    if (first)
        mMoreByTag.insert(tag, line);
    else
        first = line;
}

// Must run while the line still has its old tag. A line that isn't the noted one can be in
// mMoreByTag only, while removing the noted one promotes any other, as lineOf doesn't depend on
// which is noted.
void ListboxModel::unindexTag(Line* line) {
    RowParent* tag = line->tag.get();
    if (!tag)
        return;
    if (tag->LinesHolder == this) {
        if (tag->LineHeld != line) {
            mMoreByTag.remove(tag, line);
            return;
        }
        // One of the tag's further lines, if any, takes its place.
        if (const auto more = mMoreByTag.find(tag); more != mMoreByTag.end()) {
            tag->LineHeld = more.value();
            mMoreByTag.erase(more);
        } else {
            tag->LinesHolder = nullptr;
            tag->LineHeld = nullptr;
        }
        return;
    }
    const auto it = mByTag.find(tag);
    if (it == mByTag.end() || it.value() != line) {
        mMoreByTag.remove(tag, line);
        return;
    }
    if (const auto more = mMoreByTag.find(tag); more != mMoreByTag.end()) {
        it.value() = more.value();
        mMoreByTag.erase(more);
    } else {
        mByTag.erase(it);
    }
}

// Clears only the notes that name this model and leaves its two tables, which the callers clear
// when the model lives on. It reads the tags through the lines, so it has to come before they are
// deleted.
void ListboxModel::dropTagNotes() {
    for (const auto& block : mBlocks)
        for (Line* line : block->lines)
            if (RowParent* tag = line->tag.get(); tag && tag->LinesHolder == this) {
                tag->LinesHolder = nullptr;
                tag->LineHeld = nullptr;
            }
}

// ---- lines ----

ListboxModel::Line* ListboxModel::lineAt(int row) const {
    if (row < 0 || size_t(row) >= mCount)
        throw OutOfBoundsException(QStringLiteral("Listbox row %1 out of bounds").arg(row));
    if (row == mCachedRow)
        return mCachedLine;
    // Reading forward within a block needs no tree search: with row 300 cached at offset 44, row
    // 303 is at offset 47. Going back or past the block's end falls through to findBlock.
    if (mCachedLine && row > mCachedRow) {
        const std::vector<Line*>& lines = mCachedLine->block->lines;
        const size_t at = mCachedOffset + size_t(row - mCachedRow);
        if (at < lines.size()) {
            mCachedLine = lines[at];
            mCachedOffset = at;
            mCachedRow = row;
            return mCachedLine;
        }
    }
    int offset = 0;
    const size_t b = findBlock(row, &offset);
    mCachedLine = mBlocks[b]->lines[size_t(offset)];
    mCachedOffset = size_t(offset);
    mCachedRow = row;
    return mCachedLine;
}

void ListboxModel::checkColumn(int column) const {
    if (column < 0 || column >= mColumns)
        throw OutOfBoundsException(QStringLiteral("Listbox column %1 out of bounds").arg(column));
}

void ListboxModel::insertLine(int row, const QString& text, int indent) {
    if (row < 0 || size_t(row) > mCount)
        throw OutOfBoundsException(QStringLiteral("Listbox row %1 out of bounds").arg(row));
    // Moves gathered in an open layout change are finished first, so that the insert's own signals
    // don't fall inside it.
    settleMoves();
    auto* line = new Line;
    line->indent = int16_t(std::clamp(indent, int(INT16_MIN), int(INT16_MAX)));
    // An empty text takes no storage, as a missing entry already reads as empty.
    if (!text.isEmpty())
        line->addText(0) = text;
    if (mAnnouncing)
        beginInsertRows(QModelIndex(), row, row);
    insertLineObject(row, line);
    if (mAnnouncing) {
        endInsertRows();
        // Views haven't read this line yet, so changes to its cells needn't be announced until
        // data() reads it and clears the mark.
        mFreshLine = line;
    }
}

void ListboxModel::removeLine(int row) {
    lineAt(row);  // range check
    settleMoves();
    if (mAnnouncing)
        beginRemoveRows(QModelIndex(), row, row);
    Line* line = takeLineObject(row);
    // The index is keyed by the tag and points at the line, so both must still exist here.
    unindexTag(line);
    delete line;
    if (mAnnouncing)
        endRemoveRows();
}

void ListboxModel::moveLine(int from, int to) {
    lineAt(from);
    lineAt(to);
    if (from == to)
        return;
    settleMoves();
    // Qt counts the destination before the line is taken out: moving 2 to 5 is announced as 6,
    // moving 5 to 2 as 2. insertLineObject works after the removal and takes the plain target.
    const int destination = to > from ? to + 1 : to;
    if (mAnnouncing)
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination);
    Line* line = takeLineObject(from);
    insertLineObject(to, line);
    if (mAnnouncing)
        endMoveRows();
}

void ListboxModel::relocateLine(int from, int to) {
    lineAt(from);
    lineAt(to);
    if (from == to)
        return;
    // While CallLater fires, moves join one layout change that closes at the end of the firing.
    // Otherwise the move is announced as a removal and an insertion, and views lose the persistent
    // indexes of that row.
    if (mAnnouncing && CallLater::Firing()) {
        openMoves();
        insertLineObject(to, takeLineObject(from));
        return;
    }
    settleMoves();
    if (mAnnouncing)
        beginRemoveRows(QModelIndex(), from, from);
    // The line has to be out before endRemoveRows, because views may ask for the row count between
    // the two pairs of signals.
    Line* line = takeLineObject(from);
    if (mAnnouncing) {
        endRemoveRows();
        beginInsertRows(QModelIndex(), to, to);
    }
    insertLineObject(to, line);
    if (mAnnouncing) {
        endInsertRows();
        // Inserted as far as a view knows: it reads the line afresh.
        mFreshLine = line;
    }
}

void ListboxModel::openMoves() {
    if (mMovesOpen)
        return;
    // Lines change places, columns don't: told so, a selection model keeps
    // a selected range by its rows instead of by every cell in it.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken after the signal, since views may create persistent indexes in answer to it. Rows will
    // shift while moves are open, so each index is tied to its line. Those raw pointers hold
    // because removeLine and removeAll settle the moves before they delete.
    mMovesBefore = persistentIndexList();
    mMovesLines.clear();
    mMovesLines.reserve(size_t(mMovesBefore.size()));
    for (const QModelIndex& index : mMovesBefore)
        mMovesLines.push_back(index.isValid() && size_t(index.row()) < mCount ? lineAt(index.row()) : nullptr);
    mMovesOpen = true;
    CallLater::AtEndOfFiring(CallLater::MethodToCall::of(this, &ListboxModel::closeMoves));
}

void ListboxModel::closeMoves() {
    if (!mMovesOpen)
        return;
    // Cleared first, so a second call, such as the one still due at the end of the firing, does
    // nothing.
    mMovesOpen = false;
    QModelIndexList after;
    after.reserve(mMovesBefore.size());
    // Each remembered line is asked for its number now: an index that was at row 5 follows its
    // line to row 2 if it was moved there. The new indexes must be in place before layoutChanged
    // lets views use them.
    for (qsizetype i = 0; i < mMovesBefore.size(); ++i)
        after << (mMovesLines[size_t(i)] ? createIndex(numberOf(mMovesLines[size_t(i)]), mMovesBefore[i].column())
                                         : QModelIndex());
    changePersistentIndexList(mMovesBefore, after);
    mMovesBefore.clear();
    mMovesLines.clear();
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// order[i] is the old row that goes to row i, so {2, 0, 1} puts the old row 2 first. The list is
// checked completely before anything changes: a repeated number would place one line twice and
// lose another.
void ListboxModel::reorder(const std::vector<int>& order) {
    const int count = int(mCount);
    if (int(order.size()) != count)
        throw InvalidArgumentException(QStringLiteral("ListboxModel.reorder: wrong count"));
    std::vector<char> seen(size_t(count), 0);
    for (const int from : order) {
        if (from < 0 || from >= count || seen[size_t(from)])
            throw InvalidArgumentException(QStringLiteral("ListboxModel.reorder: not a permutation"));
        seen[size_t(from)] = 1;
    }
    settleMoves();
    std::vector<Line*> old;
    old.reserve(size_t(count));
    for (const auto& block : mBlocks)
        old.insert(old.end(), block->lines.begin(), block->lines.end());
    if (mAnnouncing)
        Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Blocks half full, as inserts leave them.
    mBlocks.clear();
    forgetCachedLine();
    // 600 lines become blocks of 256, 256 and 88.
    const size_t per = kBlockMax / 2;
    for (size_t i = 0; i < old.size(); i += per) {
        auto block = std::make_unique<Block>();
        block->lines.reserve(kBlockMax + 1);
        for (size_t j = i; j < std::min(old.size(), i + per); ++j) {
            Line* line = old[size_t(order[j])];
            line->block = block.get();
            line->place = uint16_t(block->lines.size());
            block->lines.push_back(line);
        }
        mBlocks.push_back(std::move(block));
    }
    rebuildIndex();
    // Indexing again from the top starts from clean notes and tables, so a line left over from the
    // old order can't be promoted twice.
    dropTagNotes();
    mByTag.clear();
    mMoreByTag.clear();
    for (const auto& block : mBlocks)
        for (Line* line : block->lines)
            indexTag(line);
    if (mAnnouncing) {
        // The inverse of order, from old row to new: {2, 0, 1} gives {1, 2, 0}, so a persistent
        // index on old row 2 moves to row 0.
        std::vector<int> where(static_cast<size_t>(count), 0);
        for (int i = 0; i < count; ++i)
            where[size_t(order[size_t(i)])] = i;
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& index : before)
            after << (index.isValid() && index.row() < count ? createIndex(where[size_t(index.row())], index.column())
                                                              : QModelIndex());
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
}

void ListboxModel::removeAll() {
    settleMoves();
    mFreshLine = nullptr;
    if (mAnnouncing)
        beginResetModel();
    // Reads the tags through the lines, so it precedes the deletes. The blocks hold plain pointers
    // and free no lines themselves, hence the loop before they are cleared.
    dropTagNotes();
    for (auto& block : mBlocks)
        for (Line* line : block->lines)
            delete line;
    mBlocks.clear();
    forgetCachedLine();
    mFenwick.clear();
    mByTag.clear();
    mMoreByTag.clear();
    mCount = 0;
    if (mAnnouncing)
        endResetModel();
}

int ListboxModel::indent(int row) const {
    return lineAt(row)->indent;
}

std::shared_ptr<RowParent> ListboxModel::rowTag(int row) const {
    return lineAt(row)->tag;
}

// Shares no ownership: the pointer is good only while this line or another owner keeps the tag.
RowParent* ListboxModel::rowTagPointer(int row) const {
    return lineAt(row)->tag.get();
}

void ListboxModel::setRowTag(int row, const std::shared_ptr<RowParent>& tag) {
    Line* line = lineAt(row);
    if (line->tag == tag)
        return;
    // The order matters: assigning may destroy the old tag, so its note and table entries are
    // removed first, and the new tag can be indexed only once the line has it.
    unindexTag(line);
    line->tag = tag;
    indexTag(line);
}

int ListboxModel::lineOf(const RowParent* tag) const {
    if (!tag)
        return -1;
    const Line* first = nullptr;
    if (tag->LinesHolder == this) {
        first = static_cast<const Line*>(tag->LineHeld);
    } else {
        const auto it = mByTag.constFind(tag);
        if (it == mByTag.constEnd())
            return -1;
        first = it.value();
    }
    // The noted line is the one tagged first, not the upper one: noted at row 40 with a further
    // line at row 12, the answer is 12.
    int best = numberOf(first);
    for (auto more = mMoreByTag.constFind(tag); more != mMoreByTag.constEnd() && more.key() == tag; ++more)
        best = std::min(best, numberOf(more.value()));
    return best;
}

// A quick yes without a search for line numbers. False also comes back for a tag on several lines
// or one noted by another model, where lineOf gives the full answer.
bool ListboxModel::isFirstLineOf(int row, const RowParent* tag) const {
    // The line the tag notes is compared by address with the one at row:
    // the line record itself, far away in memory, is not read.
    if (!tag || tag->LinesHolder != this || row < 0 || size_t(row) >= mCount)
        return false;
    int offset = 0;
    const std::vector<Line*>& lines = mBlocks[findBlock(row, &offset)]->lines;
    if (size_t(offset) >= lines.size() || lines[size_t(offset)] != tag->LineHeld)
        return false;
    // A tag on no other line has that one for its first.
    return mMoreByTag.isEmpty() || !mMoreByTag.contains(tag);
}

// Only makes arrays larger, so written cells are kept. Requests are held to the column count,
// since a line needs at most one entry of each kind per column.
void ListboxModel::reserveCells(int row, int texts, int tags) {
    Line* line = lineAt(row);
    const auto wantedTexts = uint16_t(std::clamp(texts, 0, mColumns));
    if (wantedTexts > line->textCapacity)
        resizeArray<QString, uint8_t>(line->texts, line->textCount, line->textCapacity, wantedTexts);
    const auto wantedTags = uint16_t(std::clamp(tags, 0, mColumns));
    if (wantedTags > line->extraCapacity)
        resizeArray<QVariant, uint16_t>(line->extras, line->extraCount, line->extraCapacity, wantedTags);
}

int ListboxModel::extraFor(Line* line, int column) {
    const int at = line->findExtra(column);
    return at >= 0 ? at : line->addExtra(column);
}

void ListboxModel::announceCell(int row, int column) {
    // Nothing is sent where views will read the cell anyway: after a reset, when the open layout
    // change closes, or on a line not yet read.
    if (!mAnnouncing || mMovesOpen || unreadLine(row))
        return;
    // Inside a LineWrites for this row the columns are only collected: writes to 3, 1 and 6 end as
    // one dataChanged from 1 to 6.
    if (row == mBatchRow) {
        mBatchFirst = std::min(mBatchFirst, column);
        mBatchLast = std::max(mBatchLast, column);
        return;
    }
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i);
}

void ListboxModel::flushBatch() {
    const int row = mBatchRow;
    const int first = mBatchFirst;
    const int last = mBatchLast;
    // The range is emptied before the signal, so a write made by a slot starts a new one. first
    // above last marks an empty range. The row is checked again because lines may have gone since
    // the writes.
    mBatchFirst = mColumns;
    mBatchLast = -1;
    if (row < 0 || first > last || !mAnnouncing || mMovesOpen || size_t(row) >= mCount || unreadLine(row))
        return;
    Q_EMIT dataChanged(index(row, first), index(row, last));
}

// Scopes nest: the outer row's range is sent before the inner row takes over, and the destructor
// gives the outer row back with an empty range to go on with.
ListboxModel::LineWrites::LineWrites(ListboxModel& model, int row) : mModel(model), mOuterRow(model.mBatchRow) {
    if (mOuterRow >= 0)
        mModel.flushBatch();
    mModel.mBatchRow = row;
    mModel.mBatchFirst = mModel.mColumns;
    mModel.mBatchLast = -1;
}

ListboxModel::LineWrites::~LineWrites() {
    mModel.flushBatch();
    mModel.mBatchRow = mOuterRow;
}

void ListboxModel::oweWrite(std::function<void()> write) {
    if (!write)
        return;
    // Only the first owed write schedules settleSoon, and later ones wait for that same call. A
    // read through text, data and the like makes them sooner.
    if (mOwed.empty())
        CallLater::CallMe(CallLater::MethodToCall::of(this, &ListboxModel::settleSoon).markEssential());
    mOwed.push_back(std::move(write));
}

void ListboxModel::makeOwedWrites() const {
    // A writer may read cells, which must not call it again.
    auto owed = std::move(mOwed);
    mOwed.clear();
    for (size_t i = 0; i < owed.size(); ++i) {
        try {
            // If the second of three writers throws, the first is done, the second is dropped and
            // the third is owed again.
            owed[i]();
        } catch (...) {
            // The writes not yet made stay owed, ahead of any owed since.
            mOwed.insert(mOwed.begin(), std::make_move_iterator(owed.begin() + std::ptrdiff_t(i + 1)),
                         std::make_move_iterator(owed.end()));
            throw;
        }
    }
}

QString ListboxModel::text(int row, int column) const {
    // Comes before the line is looked up, because a writer may change cells or lines and so
    // invalidate a pointer taken earlier.
    settleOwedWrites();
    checkColumn(column);
    const QString* text = lineAt(row)->findText(column);
    return text ? *text : QString();
}

// The view looks into the cell's own text without copying it, so it holds only until the cell is
// written or the line goes.
QStringView ListboxModel::textView(int row, int column) const {
    settleOwedWrites();
    checkColumn(column);
    const QString* text = lineAt(row)->findText(column);
    return text ? QStringView(*text) : QStringView();
}

void ListboxModel::setText(int row, int column, const QString& text) {
    checkColumn(column);
    Line* line = lineAt(row);
    // Clearing a written cell keeps its entry with an empty text, and a later write uses it again.
    if (QString* cell = line->findText(column)) {
        if (*cell == text)
            return;
        *cell = text;
    } else {
        // An unwritten cell reads as empty already.
        if (text.isEmpty())
            return;
        line->addText(column) = text;
    }
    announceCell(row, column);
}

QVariant ListboxModel::cellTag(int row, int column) const {
    settleOwedWrites();
    checkColumn(column);
    const Line* line = lineAt(row);
    const int at = line->findExtra(column);
    return at < 0 ? QVariant() : line->extras[at];
}

void ListboxModel::setCellTag(int row, int column, const QVariant& tag) {
    checkColumn(column);
    Line* line = lineAt(row);
    // Only the value is emptied. The entry stays, as it may also hold the cell's type and check.
    // Tag writes send no signal in either case.
    if (!tag.isValid()) {
        if (const int at = line->findExtra(column); at >= 0)
            line->extras[at] = QVariant();
        return;
    }
    const int at = extraFor(line, column);  // may move the extras
    // A row rewrites its tags with every change of its session, mostly the
    // same ones: comparing costs less than the assignment. The types are
    // compared first, as a variant compares numbers of different types by
    // value and the tag's own type must follow the write.
    QVariant& kept = line->extras[at];
    if (kept.metaType() == tag.metaType() && kept == tag)
        return;
    kept = tag;
}

bool ListboxModel::cellCheck(int row, int column) const {
    settleOwedWrites();
    checkColumn(column);
    return lineAt(row)->check(column) > 0;
}

void ListboxModel::setCellCheck(int row, int column, bool checked) {
    checkColumn(column);
    Line* line = lineAt(row);
    const int value = checked ? 1 : 0;
    // An unwritten check is -1, so writing false to it still counts as a change: it is recorded,
    // and a cell of default type then shows an empty box.
    if (line->check(column) == value)
        return;
    if (column < kCheckBits) {
        const auto bit = uint16_t(1u << column);
        line->checksWritten |= bit;
        line->checksSet = checked ? uint16_t(line->checksSet | bit) : uint16_t(line->checksSet & ~bit);
    } else {
        line->setExtraCheck(extraFor(line, column), value);
    }
    announceCell(row, column);
}

int ListboxModel::cellType(int row, int column) const {
    settleOwedWrites();
    checkColumn(column);
    const Line* line = lineAt(row);
    const int at = line->findExtra(column);
    return at < 0 ? kTypeDefault : line->extraType(at);
}

void ListboxModel::setCellType(int row, int column, int type) {
    checkColumn(column);
    if (type < 0 || type > kMaxType)
        throw OutOfBoundsException(QStringLiteral("Listbox cell type %1 out of bounds").arg(type));
    Line* line = lineAt(row);
    int at = line->findExtra(column);
    const int before = at < 0 ? kTypeDefault : line->extraType(at);
    // Setting the default on a cell without an entry ends here, before one would be added.
    if (before == type)
        return;
    if (at < 0)
        at = line->addExtra(column);
    line->setExtraType(at, type);
    announceCell(row, column);
}

// ---- columns ----

void ListboxModel::setHeadings(const QStringList& headings) {
    mHeadings = headings;
    if (mAnnouncing && mColumns > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, mColumns - 1);
}

int ListboxModel::columnAlignment(int column) const {
    checkColumn(column);
    return mAlignment[size_t(column)];
}

// Stores the value without a signal, so views show it when they next paint.
void ListboxModel::setColumnAlignment(int column, int alignment) {
    checkColumn(column);
    mAlignment[size_t(column)] = alignment;
}

int ListboxModel::columnType(int column) const {
    checkColumn(column);
    return mColumnType[size_t(column)];
}

void ListboxModel::setColumnType(int column, int type) {
    checkColumn(column);
    mColumnType[size_t(column)] = type;
}

// Switching off opens a model reset and switching on closes it, so views see a whole build as one
// reset. Calls don't nest: repeating the current state does nothing.
void ListboxModel::setAnnouncing(bool on) {
    if (on == mAnnouncing)
        return;
    settleMoves();
    mFreshLine = nullptr;
    if (!on) {
        beginResetModel();
        mAnnouncing = false;
    } else {
        mAnnouncing = true;
        endResetModel();
    }
}

// ---- QAbstractTableModel ----

int ListboxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(mCount);
}

int ListboxModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : mColumns;
}

QVariant ListboxModel::data(const QModelIndex& index, int role) const {
    settleOwedWrites();
    if (!index.isValid() || index.row() >= int(mCount) || index.column() >= mColumns)
        return {};
    const Line* line = lineAt(index.row());
    // Reading any role counts as having seen the line, and from then on its cell changes are
    // announced.
    if (line == mFreshLine)
        mFreshLine = nullptr;
    const int extra = line->findExtra(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const QString* text = line->findText(index.column());
        return text ? *text : QString();
    }
    case Qt::CheckStateRole: {
        // The cell's own type overrides the column's. Plain gives no box and a check box type
        // always gives one, while with the default a box appears only once a check was written. An
        // invalid variant means no box.
        const int own = extra < 0 ? kTypeDefault : line->extraType(extra);
        const int type = own != kTypeDefault ? own : mColumnType[size_t(index.column())];
        if (type == kTypePlain)
            return {};
        const int check = line->check(index.column());
        if (type != kTypeCheckBox && check < 0)
            return {};
        return check > 0 ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        switch (mAlignment[size_t(index.column())]) {
        case 2:
            return int(Qt::AlignCenter);
        case 3:
            return int(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
        }
    case Utils::kCellTagRole:
        return extra < 0 ? QVariant() : line->extras[extra];
    default:
        return {};
    }
}

// Goes through the setters, so unchanged values stay silent and signals are batched as usual. True
// means the role is supported, not that the cell changed. A partial check state counts as
// unchecked.
bool ListboxModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= int(mCount) || index.column() >= mColumns)
        return false;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        setText(index.row(), index.column(), value.toString());
        return true;
    case Qt::CheckStateRole:
        setCellCheck(index.row(), index.column(), value.toInt() == Qt::Checked);
        return true;
    case Utils::kCellTagRole:
        setCellTag(index.row(), index.column(), value);
        return true;
    default:
        return false;
    }
}

Qt::ItemFlags ListboxModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Asks data() itself, so a cell is checkable exactly where a box is shown.
    if (data(index, Qt::CheckStateRole).isValid())
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < mHeadings.size())
        return mHeadings.at(section);
    // Sections without a heading get the base class's answer, which for display is the section
    // number counted from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ListboxModel::moveRows(const QModelIndex& sourceParent, int sourceRow, int count,
                            const QModelIndex& destinationParent, int destinationChild) {
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceRow < 0 ||
        size_t(sourceRow) >= mCount || destinationChild < 0 || size_t(destinationChild) > mCount)
        return false;
    // destinationChild counts places before the move, as Qt's models do.
    const int to = destinationChild > sourceRow ? destinationChild - 1 : destinationChild;
    if (to == sourceRow)
        return false;
    moveLine(sourceRow, to);
    return true;
}
