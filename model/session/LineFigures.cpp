#include "model/session/LineFigures.h"

#include "model/session/Session.h"

namespace LineFigures {

int64_t Seconds(Session& s) {
    return s.GetTimeDisplay();
}

Currency Money(Session& s) {
    return s.GetMoney(true, true).roundedToCents();
}

}  // namespace LineFigures
