#pragma once

#include <QMetaType>
#include <QTypeInfo>

#include <memory>

// A record a line's cell keeps as its tag (a session, a team member), held
// in the tag's own room: a bare shared pointer is kept apart by the variant,
// an allocation for each tag of each line of a long list. A tag read as the
// shared pointer itself gives the record (Register makes the conversion).
template <class T>
struct HeldRecord {
    std::shared_ptr<T> record;

    bool operator==(const HeldRecord& other) const { return record == other.record; }

    // Once, before the first such tag is read.
    static void Register() {
        static const bool registered = QMetaType::registerConverter<HeldRecord, std::shared_ptr<T>>(
            [](const HeldRecord& held) { return held.record; });
        (void)registered;
    }
};

// Two pointers, moved as they are: no pointer into itself.
template <class T>
class QTypeInfo<HeldRecord<T>> {
public:
    enum {
        isPointer = false,
        isIntegral = false,
        isComplex = true,
        isRelocatable = true,
    };
};
