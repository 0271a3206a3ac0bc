#pragma once

#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <typeinfo>
#include <utility>
#include <vector>

// How a row object is read, told by its type: a session row (a RowData
// with its session), a blank line (a RowDataEmpty), a subtotal row, or any
// other row, asked for its session. A list holds rows of a few types, each
// told apart once by casting; then a row's type is found by the identity of
// its type alone, without a cast (which compares type names) for each row.
class RowKinds {
public:
    enum Kind { SessionRow, Blank, Subtotal, Other };
    Kind of(RowParent* tag) {
        const std::type_info* type = &typeid(*tag);
        for (const auto& [seen, kind] : mSeen)
            if (seen == type)
                return kind;
        Kind kind = Other;
        if (dynamic_cast<RowDataEmpty*>(tag))
            kind = Blank;
        else if (dynamic_cast<RowData*>(tag))
            kind = SessionRow;
        else if (dynamic_cast<RowSubtotal*>(tag))
            kind = Subtotal;
        mSeen.emplace_back(type, kind);
        return kind;
    }
    // The same through one table kept for the thread: for code that tells a
    // row or two at a time and keeps no table of its own.
    static Kind Of(RowParent* tag) {
        thread_local RowKinds kinds;
        return kinds.of(tag);
    }

private:
    std::vector<std::pair<const std::type_info*, Kind>> mSeen;
};
