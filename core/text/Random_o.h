#pragma once

#include <QMutex>
#include <QRandomGenerator>

// The program's one random-number generator (App.GetRandom), seeded from the
// system's entropy source. Get may be called from any thread; the generator's
// own operations are those of QRandomGenerator, which is not thread-safe.
class Random_o : public QRandomGenerator {
public:
    Random_o();

    // A random integer from low to high, both included. Arguments given the
    // wrong way round are swapped.
    qint64 Get(qint64 low, qint64 high);

private:
    QMutex mLock;
};
