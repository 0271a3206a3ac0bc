#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

class ICalendarDocument;

// A calendar file's text as content lines, each kept as the bytes it was
// written with (its folds, its line ends, its quoting). A change of an item
// is carried into the text property by property, so that every line the
// change does not touch stays byte for byte what another program wrote:
// libical would write the whole file its own way (TZIDs kept but values
// refolded, parameters unquoted, CATEGORIES split, other programs' order
// lost).
//
// Items (VEVENT, VTODO, VJOURNAL of the file's VCALENDAR) are told apart by
// UID and RECURRENCE-ID, so an occurrence changed on its own is one item and
// the series another. Plain functions of their arguments; any thread.
class ICalendarText {
public:
    // The text for `edited`, a changed copy of the document read from
    // `source`, written over `base`: the file's text now. `base` may differ
    // from `source` (another program, or another object of this program,
    // wrote the file since): the change is carried over as long as every
    // item it touches (and the series a new occurrence is made from) reads
    // as it did. None, with the reason, when the change cannot be carried
    // into the text without touching lines it does not own, when the file
    // changed where the change goes, or when the result would not read back
    // as `edited` says.
    static std::optional<QByteArray> Rewrite(const QByteArray& base, const QByteArray& source,
                                             const ICalendarDocument& edited, QString* error);

    // The number of items whose UID is not `uid` (the events and tasks of
    // other programs sharing the file).
    static int OtherItems(const ICalendarDocument& doc, const QString& uid);

private:
    struct Line {
        QByteArray raw;   // as in the file: folded lines and their ends
        QByteArray name;  // the property name, upper case ("" for a blank line)
        QByteArray value; // unfolded, after the first ':' outside quotes
    };
    // The lines of one item: [begin, end] are its BEGIN and END lines.
    struct Item {
        qsizetype begin = 0, end = 0;
    };

    static std::optional<ICalendarText> Read(const QByteArray& text);
    // The items of the first VCALENDAR, in file order; none when BEGIN and
    // END lines do not pair up.
    std::optional<std::vector<Item>> items() const;
    // The item's own lines (not those of its alarms) with that name.
    std::vector<qsizetype> propertyLines(const Item& item, const QByteArray& name) const;
    qsizetype calendarEnd() const;
    QByteArray itemText(const Item& item) const;
    // Libical's text in this file's line ends.
    QByteArray ownEnds(QByteArray crlfText) const;
    QByteArray joined() const;

    std::vector<Line> mLines;
    bool mCrLf = true;
};
