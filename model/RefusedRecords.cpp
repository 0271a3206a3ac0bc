/*
 * Runs a record's reader inside the bounds of its block and, when the reader throws, lets the
 * policy in force decide whether the exception goes on or the record is passed over. Scope sets
 * that policy, Read finds the block, narrows the read limit and catches the failure, and Note logs
 * the refusal and adds it to one list shared by the whole namespace. Take empties that list and
 * Message words it for the user. Policy, scope depth and list are plain globals without a lock, so
 * Take has to come before the next outermost Scope, which clears the list.
 */
#include "model/RefusedRecords.h"

#include "core/diagnostics/Debug.h"
#include "core/text/DiskIO.h"
#include "core/text/ImportStyle.h"
#include "model/DataFileValues.h"

#include <QLocale>

#include <exception>

namespace RefusedRecords {

namespace {

// With no scope open this stays Fail, and Read then passes on what its reader throws.
Policy gPolicy = Policy::Fail;
int gScopes = 0;
std::vector<Refusal> gRefusals;

// The end line "########" begins with the same three signs, so it passes this test too.
bool isComment(const DiskIO& io, qsizetype i) {
    return io.RawLineStartsWith(i, QLatin1String("###"));
}

// The first line at or after `from` that is the block end line; -1 when none
// is before `limit`.
qsizetype endLineFrom(const DiskIO& io, qsizetype from, qsizetype limit) {
    return io.FirstRawLine(from, limit, QLatin1String("########"));
}

// A negative limit, or one at or past the last line, means the whole file: with 100 lines a limit
// of 40 gives 40, while -1 or 250 gives 100.
qsizetype limitOf(const DiskIO& io) {
    const qsizetype limit = io.ReadLimit();
    return limit >= 0 && limit < io.LineCount() ? limit : io.LineCount();
}

// Restores the read limit of the block around this one, whatever way the
// read leaves.
class LimitGuard {
public:
    // The old limit is taken in the initialiser list, before the body replaces it.
    LimitGuard(DiskIO& io, qsizetype limit) : mIo(io), mBefore(io.ReadLimit()) { io.SetReadLimit(limit); }
    ~LimitGuard() { mIo.SetReadLimit(mBefore); }
    LimitGuard(const LimitGuard&) = delete;
    LimitGuard& operator=(const LimitGuard&) = delete;

private:
    DiskIO& mIo;
    qsizetype mBefore;
};

}  // namespace

Policy PolicyFor(double version, const ImportStyle& style) {
    // Tested before the version, so a merged file gets Note even when its format is the current
    // one.
    if (style.IsMerge())
        return Policy::Note;
    return version == DataFileValues::kCurrentFormat ? Policy::Keep : Policy::Fail;
}

Scope::Scope(Policy policy) : mBefore(gPolicy) {
    gPolicy = policy;
    // A new read begins: what an earlier one noted and nobody took is gone.
    if (gScopes++ == 0)
        gRefusals.clear();
}

// Scopes must end in the reverse order of their opening, as each puts back the policy it found.
// The refusals are left alone, so Take still works after the outermost scope has ended.
Scope::~Scope() {
    gPolicy = mBefore;
    --gScopes;
}

Policy Current() {
    return gPolicy;
}

std::optional<Extent> ToEndLine(const DiskIO& io, qsizetype start) {
    const qsizetype end = endLineFrom(io, start, limitOf(io));
    if (end < 0)
        return std::nullopt;
    // With start 10 and the end line at 14 this is {10, 15, 15}: the reader may take the end line,
    // and a refused block keeps it.
    return Extent{start, end + 1, end + 1};
}

std::optional<Extent> ToNextProject(const DiskIO& io, qsizetype start) {
    const qsizetype limit = limitOf(io);
    const qsizetype settingsEnd = endLineFrom(io, start, limit);
    if (settingsEnd < 0)
        return std::nullopt;
    // The search starts after the settings' end line. With start 10, that line at 14 and the next
    // heading at 40, the extent is {10, 15, 40}: the reader stops before 15, but a refusal passes
    // over and keeps everything before 40.
    const qsizetype next = io.FirstRawLine(settingsEnd + 1, limit, QLatin1String("###Number of Menu Items:"),
                                           QLatin1String("###Project "));
    if (next < 0)
        return std::nullopt;
    return Extent{start, settingsEnd + 1, next};
}

std::optional<Kept> Read(DiskIO& io, const FindExtent& extent, const std::function<QString(qsizetype start)>& what,
                         const std::function<void()>& read) {
    qsizetype start = io.ReadPosition();
    const qsizetype limit = limitOf(io);
    // Only the local index steps over leading comments, so they are not among the kept lines. The
    // position of io is unchanged, and read starts from there.
    while (start < limit && isComment(io, start))
        ++start;
    const std::optional<Extent> block = extent(io, start);
    if (!block) {
        // No end to the block: the file is cut inside it, and no rule can
        // tell where the next record would begin.
        read();
        return std::nullopt;
    }
    try {
        // The guard is destroyed while the exception unwinds, so the outer limit is back before
        // the handler moves the position.
        const LimitGuard limited(io, block->readEnd);
        read();
        return std::nullopt;
    } catch (const std::exception& e) {
        // Scopes opened inside read have ended by now, so this is the policy of the caller.
        if (gPolicy == Policy::Fail)
            throw;
        // The reader may have stopped anywhere in the block; without this the next record would be
        // read from the middle of the refused one.
        io.SetReadPosition(block->keptEnd);
        Note({what(start), QString::fromUtf8(e.what()), start + 1});
        // Under Note the caller gets the same empty result as after a successful read; only the
        // list of refusals tells them apart.
        if (gPolicy != Policy::Keep)
            return std::nullopt;
        Kept kept;
        kept.lines.reserve(block->keptEnd - start);
        for (qsizetype i = start; i < block->keptEnd; ++i)
            kept.lines.append(io.RawLine(i));
        return kept;
    }
}

// Does not look at the policy: whatever is passed in is logged and listed.
void Note(const Refusal& refusal) {
    Debug::Warning(QStringLiteral("Refused on read (line ") + QString::number(refusal.line) + QStringLiteral("): ") +
                       refusal.what + QStringLiteral(": ") + refusal.reason,
                   3);
    gRefusals.push_back(refusal);
}

void Write(DiskIO& io, const std::vector<Kept>& kept) {
    for (const Kept& block : kept) {
        for (const QString& line : block.lines)
            io.AppendRaw(line);
    }
}

std::vector<Refusal> Take() {
    std::vector<Refusal> taken;
    // The swap leaves the shared list empty, so a second call in a row returns nothing.
    taken.swap(gRefusals);
    return taken;
}

QString Message(const std::vector<Refusal>& refusals, const QString& fileName, bool kept) {
    if (refusals.empty())
        return {};
    const QLocale locale(QLocale::English);
    const qsizetype n = qsizetype(refusals.size());
    QString text = QStringLiteral("Bellwick could not read ") +
                   (n == 1 ? QStringLiteral("one record") : locale.toString(n) + QStringLiteral(" records")) +
                   QStringLiteral(" of \u201C") + fileName + QStringLiteral("\u201D");
    text += kept ? QStringLiteral(". Everything else is open; what could not be read stays in the file as it is, "
                                  "and Bellwick saves it back unchanged.")
                 : QStringLiteral(". Everything else was merged; what could not be read was left out.");
    text += QStringLiteral("\n\n");
    // The message lists ten at most: of 13 refusals the first 10 get a line and the last line says
    // 3 more.
    constexpr qsizetype kShown = 10;
    for (qsizetype i = 0; i < n && i < kShown; ++i) {
        const Refusal& r = refusals[size_t(i)];
        text += QStringLiteral("\u2022 ") + r.what + QStringLiteral(" (line ") + locale.toString(r.line) +
                QStringLiteral("): ") + r.reason + QLatin1Char('\n');
    }
    if (n > kShown)
        text += QStringLiteral("\u2026 and ") + locale.toString(n - kShown) + QStringLiteral(" more (see the log).\n");
    return text.trimmed();
}

}  // namespace RefusedRecords
