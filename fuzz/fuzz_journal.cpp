// Recovery journals as a start finds them beside a data file: cut by a kill,
// damaged on the disk, or of any bytes at all. Each is read as it stands,
// and read again with every record's check made to hold, so that the
// records' contents are reached beyond their check; the data file text of
// each batch read is then put together. Any bytes are read or left out,
// without a crash, a hang, a leak or undefined behaviour, and never more
// than whole records are taken.
#include "fuzz/FuzzSupport.h"

#include "storage/journal/JournalFormat.h"
#include "storage/journal/JournalRecovery.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>

namespace {

// The bytes with each record's CRC set to what its contents give: a record
// begins at each mark, its length as given (no further than the bytes go).
QByteArray withChecksHolding(QByteArray bytes) {
    static const QByteArray mark("BWJ\x01", 4);
    for (qsizetype at = bytes.indexOf(mark); at >= 0 && bytes.size() - at >= 12; at = bytes.indexOf(mark, at + 1)) {
        quint32 length = 0;
        std::memcpy(&length, bytes.constData() + at + 4, 4);
        length = std::min<quint32>(length, quint32(bytes.size() - at - 12));
        std::memcpy(bytes.data() + at + 4, &length, 4);
        const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData() + at + 12), uInt(length)));
        std::memcpy(bytes.data() + at + 8, &crc, 4);
    }
    return bytes;
}

void readAndAssemble(const QByteArray& bytes) {
    const JournalFormat::Contents c = JournalFormat::Read(bytes);
    if (c.wholeLength > bytes.size() || (c.cutShort && c.wholeLength == bytes.size()))
        __builtin_trap();
    for (const auto& batch : c.batches) {
        if (!batch.frame)
            continue;
        QHash<QString, QStringList> sessions;
        for (const auto& s : batch.sessions)
            sessions[s.projectUID].append(s.text);
        JournalRecovery::Assemble(*batch.frame, sessions);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzSupport::Start(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = FuzzSupport::Bytes(data, size);
    readAndAssemble(bytes);
    readAndAssemble(withChecksHolding(bytes));
    return 0;
}
