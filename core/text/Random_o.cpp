#include "core/text/Random_o.h"

#include <QMutexLocker>

Random_o::Random_o() : QRandomGenerator(QRandomGenerator::system()->generate()) {}

qint64 Random_o::Get(qint64 low, qint64 high) {
    if (low > high)
        std::swap(low, high);
    QMutexLocker locker(&mLock);
    // The range may span all of qint64, so draw the offset as an unsigned value.
    const quint64 span = quint64(high) - quint64(low);
    quint64 offset;
    if (span == std::numeric_limits<quint64>::max())
        offset = generate64();
    else
        offset = QRandomGenerator::bounded(quint64(span + 1));
    return qint64(quint64(low) + offset);
}
