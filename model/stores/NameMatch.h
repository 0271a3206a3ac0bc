#pragma once

#include <QString>
#include <QStringList>

#include <iterator>
#include <memory>
#include <vector>

// Finding a record again by its name, where only a name is at hand (a line
// of an import, an older file, a phone's new record, a calendar event's
// title, a name typed or read back). Records travel by UID wherever they
// can; this is the one rule for the places that cannot, used by every store:
//
//   1. the record whose name is exactly the name given;
//   2. only when no record has it exactly, the record whose name matches with
//      letter case ignored (and, for stores whose names are trimmed, with
//      surrounding blanks ignored; there a name equal to the one given but
//      for its surrounding blanks answers before one that differs in case);
//   3. two or more records answering at the first step that answers at all
//      are a tie: none is taken. The caller refuses or asks; it never picks.
//
// So "design" finds "design", never its case twin "Design", and "DESIGN"
// finds neither while both exist.
template <class T>
struct NameMatch {
    // The record the name picks; null when no record answers or on a tie.
    std::shared_ptr<T> record;
    // On a tie, the records that answer alike (two or more); empty otherwise.
    std::vector<std::shared_ptr<T>> tied;

    bool Tie() const { return !tied.empty(); }
    // Some record has the name (one, or several in a tie): what a check for a
    // name already taken asks.
    bool Any() const { return record != nullptr || Tie(); }
};

enum class NameFold {
    Case,         // letter case ignored
    CaseAndBlanks  // letter case and surrounding blanks ignored
};

// The rule above, by position: the positions in `records` of those that
// answer at the first step that answers at all (one: it is picked; two or
// more: a tie; none: no record has the name). `nameOf` gives a record's name;
// records for which `keep` answers false (deleted ones, the one being
// renamed) take no part. With exactOnly, step 2 is left out.
template <class Range, class NameOf, class Keep>
std::vector<qsizetype> MatchNamePositions(const Range& records, const QString& name, NameOf nameOf, Keep keep,
                                          NameFold fold = NameFold::Case, bool exactOnly = false) {
    std::vector<qsizetype> exact;
    std::vector<qsizetype> trimmed;  // equal but for surrounding blanks
    std::vector<qsizetype> loose;
    const QString wanted = fold == NameFold::CaseAndBlanks ? name.trimmed() : name;
    qsizetype at = -1;
    for (const auto& r : records) {
        ++at;
        if (!keep(r))
            continue;
        const QString own = nameOf(r);
        if (own == name) {
            exact.push_back(at);
        } else if (!exactOnly && exact.empty()) {
            const QString ownFolded = fold == NameFold::CaseAndBlanks ? own.trimmed() : own;
            if (fold == NameFold::CaseAndBlanks && ownFolded == wanted)
                trimmed.push_back(at);
            else if (ownFolded.compare(wanted, Qt::CaseInsensitive) == 0)
                loose.push_back(at);
        }
    }
    if (!exact.empty())
        return exact;
    return trimmed.empty() ? loose : trimmed;
}

// The rule over a range of records (shared pointers to T, with random access;
// null ones take no part), as a NameMatch.
template <class T, class Range, class NameOf, class Keep>
NameMatch<T> MatchName(const Range& records, const QString& name, NameOf nameOf, Keep keep,
                       NameFold fold = NameFold::Case, bool exactOnly = false) {
    const auto positions = MatchNamePositions(
        records, name, [&](const std::shared_ptr<T>& r) { return nameOf(*r); },
        [&](const std::shared_ptr<T>& r) { return r && keep(*r); }, fold, exactOnly);
    const auto first = std::begin(records);
    NameMatch<T> match;
    if (positions.size() == 1)
        match.record = first[positions.front()];
    else
        for (const qsizetype i : positions)
            match.tied.push_back(first[i]);
    return match;
}

// The same over every record, with none left out.
template <class T, class Range, class NameOf>
NameMatch<T> MatchName(const Range& records, const QString& name, NameOf nameOf,
                       NameFold fold = NameFold::Case, bool exactOnly = false) {
    return MatchName<T>(records, name, nameOf, [](const T&) { return true; }, fold, exactOnly);
}

// The rule over a list of names itself: the position of the name picked, -1
// when none is; *tie tells a tie from no name at all.
inline qsizetype MatchNameIn(const QStringList& names, const QString& name, bool* tie = nullptr,
                             NameFold fold = NameFold::Case) {
    const auto positions = MatchNamePositions(
        names, name, [](const QString& n) { return n; }, [](const QString&) { return true; }, fold);
    if (tie)
        *tie = positions.size() > 1;
    return positions.size() == 1 ? positions.front() : -1;
}
