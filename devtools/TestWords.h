#pragma once

#include "devtools/StressRandom.h"

#include <QString>

// The made-up words the stress threads give the records they create or
// change: 591 fixed entries (299 different words), read-only, shared by any
// number of threads.
namespace TestWords {

int Count();
QString At(int index);
// An entry drawn with InRange(0, 590), then a number drawn with
// LessThan(999) appended in decimal: "Skippad7", "id0", "Realbuzz998".
// Exactly these two draws, in this order.
QString GetRandomWord(StressRandom& r);

}  // namespace TestWords
