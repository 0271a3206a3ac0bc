/*
 * Writes the changes of an edited iCalendar document back into a file's text, so that lines the
 * change does not touch keep their exact bytes. Read splits a text into content lines that still
 * hold their raw form, and items() finds the line range of each event, task or journal entry.
 * Rewrite parses the same texts with libical, compares items by key, and turns the differences
 * into dropped lines and inserted text on the line table. The two views are paired by position, so
 * they must agree on what an item is and in which order items come. The result is parsed again
 * before it is returned.
 */
#include "integrations/calendar/ICalendarText.h"

#include "integrations/calendar/ICalendarDocument.h"

#include <libical/ical.h>

#include <QMutexLocker>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

namespace {

// Must accept the same three kinds as isItemName: Rewrite pairs libical's items with the text's
// items by position and gives up when their counts differ.
bool isItem(icalcomponent* c) {
    const icalcomponent_kind k = icalcomponent_isa(c);
    return k == ICAL_VEVENT_COMPONENT || k == ICAL_VTODO_COMPONENT || k == ICAL_VJOURNAL_COMPONENT;
}

// Compares exactly, so the value has to be trimmed and upper-cased first, as items() does.
bool isItemName(const QByteArray& value) {
    return value == "VEVENT" || value == "VTODO" || value == "VJOURNAL";
}

// Takes over a string from one of libical's "_r" functions, which leave freeing to the caller.
// Null becomes an empty array.
QByteArray owned(char* text) {
    QByteArray bytes(text ? text : "");
    free(text);
    return bytes;
}

// One content line without its folds and its end.
QByteArray unfolded(QByteArray text) {
    // A fold is a line end followed by one blank, and both go. The CRLF forms are replaced first;
    // otherwise the LF forms would match inside them and leave a stray CR in the value. Given a
    // whole component, this joins its folds but keeps the line ends between its properties.
    text.replace("\r\n ", "");
    text.replace("\r\n\t", "");
    text.replace("\n ", "");
    text.replace("\n\t", "");
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

QByteArray propertyText(icalproperty* p) {
    return owned(icalproperty_as_ical_string_r(p));
}

QByteArray componentText(icalcomponent* c) {
    return owned(icalcomponent_as_ical_string_r(c));
}

// The direct children, collected before any is looked at, so that later libical calls on the
// component cannot disturb the walk through its internal cursor. The pointers still belong to the
// component.
std::vector<icalcomponent*> children(icalcomponent* c) {
    std::vector<icalcomponent*> found;
    for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); child;
         child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT))
        found.push_back(child);
    return found;
}

// An item's identity within its file: its UID and which occurrence it
// changes (libical's text of its RECURRENCE-ID), none for the series or a
// single item.
QByteArray keyOf(icalcomponent* c) {
    // The line break separates the two parts: a series with UID "a" gets "a\n", and a changed
    // occurrence of it gets "a\n" followed by its whole RECURRENCE-ID line. An item without UID
    // has an empty first part.
    const char* uid = icalcomponent_get_uid(c);
    QByteArray key(uid ? uid : "");
    key += '\n';
    if (icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY))
        key += unfolded(propertyText(rid));
    return key;
}

// Cuts after the first line break, which gives exactly the key keyOf makes for the item with that
// UID and no RECURRENCE-ID. A series key is returned as it is.
QByteArray seriesKeyOf(const QByteArray& key) {
    return key.left(key.indexOf('\n') + 1);
}

// The items of one calendar. `keys` is in file order and repeats duplicates, so its positions
// match those of ICalendarText::items(). `items` keeps the first component for each key, and its
// pointers are valid only while the document they came from lives.
struct Keyed {
    std::vector<QByteArray> keys;
    std::map<QByteArray, icalcomponent*> items;
    bool unique = true;
};

Keyed itemsOf(icalcomponent* root) {
    Keyed keyed;
    for (icalcomponent* c : children(root)) {
        if (!isItem(c))
            continue;
        const QByteArray key = keyOf(c);
        keyed.keys.push_back(key);
        // emplace leaves an existing entry alone and reports it, which is how a second item with
        // the same UID and occurrence is noticed.
        if (!keyed.items.emplace(key, c).second)
            keyed.unique = false;
    }
    return keyed;
}

// The lines of a component, its parts' included, in sorted order: two
// components with the same lines say the same whatever order they are
// written in.
QList<QByteArray> sortedLines(icalcomponent* c) {
    QList<QByteArray> lines = unfolded(componentText(c)).split('\n');
    // Libical does not read back the blanks that end a value: they do not
    // count here either.
    for (QByteArray& line : lines) {
        // The split at LF leaves a CR on each line, so it is stripped here together with the
        // blanks.
        while (line.endsWith('\r') || line.endsWith(' ') || line.endsWith('\t'))
            line.chop(1);
    }
    lines.removeAll(QByteArray());
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool same(icalcomponent* a, icalcomponent* b) {
    return sortedLines(a) == sortedLines(b);
}

// The component's own properties by name, in their order: each as libical
// writes it (folded, CRLF ends).
std::vector<std::pair<QByteArray, std::vector<QByteArray>>> propertiesByName(icalcomponent* c) {
    std::vector<std::pair<QByteArray, std::vector<QByteArray>>> groups;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_ANY_PROPERTY); p;
         p = icalcomponent_get_next_property(c, ICAL_ANY_PROPERTY)) {
        // Upper case, to match the names Read stores, since propertyLines looks lines up by this
        // name.
        const QByteArray name = owned(icalproperty_get_property_name_r(p)).toUpper();
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == name; });
        if (group == groups.end()) {
            groups.emplace_back(name, std::vector<QByteArray>());
            group = std::prev(groups.end());
        }
        group->second.push_back(propertyText(p));
    }
    return groups;
}

// The nested components in file order. Unlike sortedLines this is sensitive to order, so parts
// that merely swapped places count as different.
QByteArray partsText(icalcomponent* c) {
    QByteArray text;
    for (icalcomponent* child : children(c))
        text += componentText(child);
    return text;
}

// Unfolded and sorted, so that neither folding nor order makes a difference, and so that
// std::includes, which needs sorted ranges, can be used on the result.
std::vector<QByteArray> sortedUnfolded(const std::vector<QByteArray>& lines) {
    std::vector<QByteArray> out;
    for (const QByteArray& line : lines)
        out.push_back(unfolded(line));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Gives a value for any text, even an empty or malformed one; structure is checked later by
// items(). The raw parts of the lines, put together in order, are the input byte for byte.
std::optional<ICalendarText> ICalendarText::Read(const QByteArray& text) {
    ICalendarText t;
    const qsizetype firstEnd = text.indexOf('\n');
    // The first line end decides for the whole text. A text without any line end counts as CRLF.
    t.mCrLf = firstEnd <= 0 || text[firstEnd - 1] == '\r';
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype lf = text.indexOf('\n', at);
        const qsizetype next = lf < 0 ? text.size() : lf + 1;
        const QByteArray physical = text.mid(at, next - at);
        // A physical line starting with a blank continues the line before it, so one entry can
        // span several physical lines and is dropped or kept as a whole. At the very start there
        // is nothing to continue, so it becomes an entry of its own.
        if (!t.mLines.empty() && (physical.startsWith(' ') || physical.startsWith('\t')))
            t.mLines.back().raw += physical;
        else
            t.mLines.push_back({physical, {}, {}});
        at = next;
    }
    for (Line& line : t.mLines) {
        const QByteArray content = unfolded(line.raw);
        qsizetype nameEnd = 0;
        while (nameEnd < content.size() && content[nameEnd] != ';' && content[nameEnd] != ':')
            ++nameEnd;
        line.name = content.left(nameEnd).trimmed().toUpper();
        // A colon inside a quoted parameter does not start the value: in DTSTART;TZID="a:b":X the
        // value is X. A line without an unquoted colon keeps an empty value.
        bool quoted = false;
        for (qsizetype i = nameEnd; i < content.size(); ++i) {
            if (content[i] == '"')
                quoted = !quoted;
            else if (content[i] == ':' && !quoted) {
                line.value = content.mid(i + 1);
                break;
            }
        }
    }
    return t;
}

// Item ranges include their BEGIN and END lines. None is returned when an END does not match the
// innermost open BEGIN, or when the text stops before the calendar is closed.
std::optional<std::vector<ICalendarText::Item>> ICalendarText::items() const {
    std::vector<Item> found;
    std::vector<QByteArray> open;
    bool inCalendar = false;
    for (qsizetype i = 0; i < qsizetype(mLines.size()); ++i) {
        const Line& line = mLines[size_t(i)];
        const QByteArray value = line.value.trimmed().toUpper();
        if (line.name == "BEGIN") {
            if (open.empty()) {
                if (inCalendar || value != "VCALENDAR")
                    return found;  // what follows the first calendar is not read
                inCalendar = true;
            } else if (open.size() == 1 && isItemName(value)) {
                // Only components directly inside the calendar are items. The end stays -1 until
                // the matching END fills it in; by then this is still the last entry, because
                // deeper components are not recorded.
                found.push_back({i, -1});
            }
            open.push_back(value);
        } else if (line.name == "END") {
            if (open.empty() || open.back() != value)
                return std::nullopt;
            open.pop_back();
            if (open.size() == 1 && isItemName(value))
                found.back().end = i;
            if (open.empty())
                return found;
        }
    }
    return std::nullopt;
}

// Finds the item's own lines of that name, given in upper case. The depth count skips nested
// components, so a DESCRIPTION inside an alarm is not taken for the event's.
std::vector<qsizetype> ICalendarText::propertyLines(const Item& item, const QByteArray& name) const {
    std::vector<qsizetype> found;
    int depth = 0;
    for (qsizetype i = item.begin + 1; i < item.end; ++i) {
        const Line& line = mLines[size_t(i)];
        if (line.name == "BEGIN")
            ++depth;
        else if (line.name == "END")
            --depth;
        else if (depth == 0 && line.name == name)
            found.push_back(i);
    }
    return found;
}

// The line that closes the first outermost component, or -1 when nothing closes. Rewrite puts new
// items in front of it.
qsizetype ICalendarText::calendarEnd() const {
    int depth = 0;
    for (qsizetype i = 0; i < qsizetype(mLines.size()); ++i) {
        const Line& line = mLines[size_t(i)];
        if (line.name == "BEGIN")
            ++depth;
        else if (line.name == "END" && --depth == 0)
            return i;
    }
    return -1;
}

QByteArray ICalendarText::itemText(const Item& item) const {
    QByteArray text;
    for (qsizetype i = item.begin; i <= item.end; ++i)
        text += mLines[size_t(i)].raw;
    return text;
}

// Libical writes CRLF, so its text is converted before it goes into a file with LF ends.
QByteArray ICalendarText::ownEnds(QByteArray crlfText) const {
    if (!mCrLf)
        crlfText.replace("\r\n", "\n");
    return crlfText;
}

QByteArray ICalendarText::joined() const {
    QByteArray text;
    for (const Line& line : mLines)
        text += line.raw;
    return text;
}

// Counts the items whose UID differs from the given one. Changed occurrences of another series
// count one by one, and an item without UID is compared as if its UID were empty.
int ICalendarText::OtherItems(const ICalendarDocument& doc, const QString& uid) {
    QMutexLocker hold(&doc.lock());
    int others = 0;
    for (icalcomponent* c : children(doc.root())) {
        const char* own = isItem(c) ? icalcomponent_get_uid(c) : nullptr;
        if (isItem(c) && QString::fromUtf8(own ? own : "") != uid)
            ++others;
    }
    return others;
}

// A three-way merge: `source` is the text the edit started from, `base` the text to write over,
// and `edited` holds the wanted items. Returns the new text, or none with the reason in `error`,
// which may be null. Neither input text is modified.
std::optional<QByteArray> ICalendarText::Rewrite(const QByteArray& base, const QByteArray& source,
                                                 const ICalendarDocument& edited, QString* error) {
    const auto fail = [error](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QString inPlace = QStringLiteral("could not be changed in place (%1)");
    QString why;
    const std::shared_ptr<ICalendarDocument> before = ICalendarDocument::Parse(source, &why);
    if (!before)
        return fail(inPlace.arg(QStringLiteral("as read, ") + why));
    const std::shared_ptr<ICalendarDocument> now = base == source ? before : ICalendarDocument::Parse(base, &why);
    if (!now)
        return fail(QStringLiteral("was changed by another program (") + why + QLatin1Char(')'));
    const auto sourceText = Read(source);
    const auto baseText = Read(base);
    const auto sourceItems = sourceText->items();
    const auto baseItems = baseText->items();

    // The edited document may be shared, and even reading moves libical's cursors, so it stays
    // locked to the end. The two documents parsed here are local and need no lock.
    QMutexLocker holdEdited(&edited.lock());
    const Keyed was = itemsOf(before->root());
    const Keyed is = itemsOf(now->root());
    const Keyed wanted = itemsOf(edited.root());
    // From here on, position n in the keys and position n in the text items mean the same item,
    // which is what lets indexIn's result index both. Unequal counts would make edits land on the
    // wrong lines.
    if (!sourceItems || !baseItems || sourceItems->size() != was.keys.size() || baseItems->size() != is.keys.size())
        return fail(inPlace.arg(QStringLiteral("its text and its items do not pair up")));
    if (!was.unique || !is.unique || !wanted.unique)
        return fail(inPlace.arg(QStringLiteral("it holds the same item twice")));
    const auto indexIn = [](const Keyed& keyed, const QByteArray& key) -> qsizetype {
        const auto it = std::find(keyed.keys.begin(), keyed.keys.end(), key);
        return it == keyed.keys.end() ? -1 : qsizetype(it - keyed.keys.begin());
    };

    // What the change does, item by item.
    std::vector<QByteArray> added, removed, changed;
    for (const QByteArray& key : wanted.keys) {
        const auto old = was.items.find(key);
        if (old == was.items.end())
            added.push_back(key);
        else if (!same(old->second, wanted.items.at(key)))
            changed.push_back(key);
    }
    for (const QByteArray& key : was.keys) {
        if (!wanted.items.count(key))
            removed.push_back(key);
    }
    // With nothing to change, the current text goes back untouched, including whatever another
    // writer put there.
    if (added.empty() && removed.empty() && changed.empty())
        return base;

    // Another writer since the read: the change goes over its text only
    // where every item it rests on reads as it did then.
    if (base != source) {
        // Changed and removed items must still have the same raw text. An added item must not have
        // appeared in the meantime, and the series it belongs to must be as it was: a new changed
        // occurrence of "a" rests on the item "a\n". Other items may differ freely.
        std::set<QByteArray> restsOn(changed.begin(), changed.end());
        restsOn.insert(removed.begin(), removed.end());
        for (const QByteArray& key : added) {
            restsOn.insert(key);
            restsOn.insert(seriesKeyOf(key));
        }
        for (const QByteArray& key : restsOn) {
            const qsizetype s = indexIn(was, key);
            const qsizetype b = indexIn(is, key);
            // A missing item reads as empty text, so absent on both sides passes, while present on
            // one side only is a conflict.
            const QByteArray then = s < 0 ? QByteArray() : sourceText->itemText((*sourceItems)[size_t(s)]);
            const QByteArray there = b < 0 ? QByteArray() : baseText->itemText((*baseItems)[size_t(b)]);
            if (then != there)
                return fail(QStringLiteral("was changed by another program"));
        }
    }

    const ICalendarText& text = *baseText;
    // Edits are only noted here, by line number in the unchanged text, so one edit cannot shift
    // the lines another refers to. Entries noted for the same line come out in the order they were
    // added.
    std::vector<bool> drop(text.mLines.size() + 1, false);
    std::multimap<qsizetype, QByteArray> insertBefore;
    for (const QByteArray& key : changed) {
        // The key is sure to be found: either base is the source, or the check above found the
        // item's text, which is not empty, in both.
        const Item& item = (*baseItems)[size_t(indexIn(is, key))];
        icalcomponent* old = is.items.at(key);
        icalcomponent* fresh = wanted.items.at(key);
        // Only the item's own properties are merged line by line; a difference in nested
        // components ends the attempt.
        if (partsText(old) != partsText(fresh))
            return fail(inPlace.arg(QStringLiteral("its alarms or other parts changed")));
        const auto oldGroups = propertiesByName(old);
        const auto newGroups = propertiesByName(fresh);
        // Old names first, then those only the new version has, so that removed as well as new
        // properties are visited.
        std::vector<QByteArray> names;
        for (const auto& group : oldGroups)
            names.push_back(group.first);
        for (const auto& group : newGroups) {
            if (std::find(names.begin(), names.end(), group.first) == names.end())
                names.push_back(group.first);
        }
        const auto linesOf = [](const auto& groups, const QByteArray& name) {
            const auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == name; });
            return it == groups.end() ? std::vector<QByteArray>() : it->second;
        };
        for (const QByteArray& name : names) {
            const std::vector<QByteArray> oldLines = linesOf(oldGroups, name);
            const std::vector<QByteArray> newLines = linesOf(newGroups, name);
            const std::vector<QByteArray> oldSorted = sortedUnfolded(oldLines);
            const std::vector<QByteArray> newSorted = sortedUnfolded(newLines);
            // A property that says the same keeps its lines as the file wrote them, with their
            // folding and order.
            if (oldSorted == newSorted)
                continue;
            const std::vector<qsizetype> at = text.propertyLines(item, name);
            // Libical and the text must see the same number of lines for this property, or it
            // would be unclear which lines to replace.
            if (at.size() != oldLines.size())
                return fail(inPlace.arg(QStringLiteral("its ") + QString::fromLatin1(name) +
                                        QStringLiteral(" lines read otherwise")));
            if (std::includes(newSorted.begin(), newSorted.end(), oldSorted.begin(), oldSorted.end())) {
                // Only additions (an EXDATE, say): the lines there stay.
                std::vector<QByteArray> left = oldSorted;
                // Each old line cancels one equal new line, so repeats are counted correctly. With
                // EXDATE lines A before and A, B now, only B is left over, and it goes after the
                // last EXDATE line, or before the item's END when there was none.
                QByteArray more;
                for (const QByteArray& line : newLines) {
                    const auto known = std::find(left.begin(), left.end(), unfolded(line));
                    if (known != left.end())
                        left.erase(known);
                    else
                        more += text.ownEnds(line);
                }
                insertBefore.emplace(at.empty() ? item.end : at.back() + 1, more);
                continue;
            }
            // Some old line is gone or altered, so the whole group is replaced: with old lines at
            // 5 and 7, both are dropped and the new ones go in at 5. A property that was removed
            // has no new lines, so its replacement is empty.
            QByteArray replacement;
            for (const QByteArray& line : newLines)
                replacement += text.ownEnds(line);
            for (const qsizetype i : at)
                drop[size_t(i)] = true;
            insertBefore.emplace(at.empty() ? item.end : at.front(), replacement);
        }
    }
    for (const QByteArray& key : removed) {
        const qsizetype b = indexIn(is, key);
        if (b < 0)
            continue;  // gone already: nothing to take away
        const Item& item = (*baseItems)[size_t(b)];
        for (qsizetype i = item.begin; i <= item.end; ++i)
            drop[size_t(i)] = true;
    }
    const qsizetype end = text.calendarEnd();
    for (const QByteArray& key : added) {
        if (end < 0)
            return fail(inPlace.arg(QStringLiteral("its calendar has no end")));
        insertBefore.emplace(end, text.ownEnds(componentText(wanted.items.at(key))));
    }
    QByteArray result;
    // Insertions come out before the line is tested for dropping. A replacement is anchored to a
    // line that is itself dropped, so skipping dropped lines first would lose it.
    for (qsizetype i = 0; i <= qsizetype(text.mLines.size()); ++i) {
        const auto [from, to] = insertBefore.equal_range(i);
        for (auto it = from; it != to; ++it)
            result += it->second;
        if (i < qsizetype(text.mLines.size()) && !drop[size_t(i)])
            result += text.mLines[size_t(i)].raw;
    }

    // The text must read back as the change says, and the other items as
    // they stand in the file.
    const auto back = ICalendarDocument::Parse(result, &why);
    if (!back)
        return fail(QStringLiteral("would not read back: ") + why);
    const Keyed got = itemsOf(back->root());
    // Built from the items now in the file rather than from the source, so items another writer
    // added must survive and those it removed must stay away.
    std::set<QByteArray> expected;
    for (const QByteArray& key : is.keys) {
        if (std::find(removed.begin(), removed.end(), key) == removed.end())
            expected.insert(key);
    }
    expected.insert(added.begin(), added.end());
    if (!got.unique || std::set<QByteArray>(got.keys.begin(), got.keys.end()) != expected)
        return fail(inPlace.arg(QStringLiteral("its items would not read back")));
    for (const QByteArray& key : got.keys) {
        // Items this change added or altered are compared with the edited document, and the others
        // with the current file. That catches an edit that spilled into a neighbouring item.
        const bool mine = wanted.items.count(key) &&
                          (std::find(added.begin(), added.end(), key) != added.end() ||
                           std::find(changed.begin(), changed.end(), key) != changed.end());
        icalcomponent* want = mine ? wanted.items.at(key) : is.items.at(key);
        if (!same(got.items.at(key), want))
            return fail(inPlace.arg(QStringLiteral("an item would not read back as written")));
    }
    return result;
}
