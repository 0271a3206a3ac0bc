#pragma once

#include <QPixmap>
#include <QString>
#include <QVariant>

// One row of a searchable popup: its text, picture, divider, tick and the
// host's tag. The control hands the very objects it holds back to its host.
class PopupMenuItem {
public:
    virtual ~PopupMenuItem() = default;

    // True when the tag is a text whose first seven characters, upper-cased,
    // are "ACTION:". A number or a record tag is never a command.
    virtual bool IsCommandObject() const;
    // The list's own commands: a command row whose text is "Select All" or
    // "Select None", letter case ignored. A record of that name is a record.
    bool IsSelectAll() const;
    bool IsSelectNone() const;
    // A row that "Select All" ticks and "Select None" clears: neither a
    // command row nor an option row (a text tag beginning "ACTION", such as
    // "ACTION-CHECKBOX: ARCHIVED", which changes only when it is ticked).
    bool IsValueRow() const;
    // Whether this row stands for what a row of that tag and text stood for
    // before the rows were built again: a record's tag names it whatever its
    // text now is; a plain tag (none, a number, a text) may name a place, so
    // the text must agree too.
    bool StandsForSameAs(const QVariant& tag, const QString& text) const;

    QString DisplayText;
    bool DividerFollows = false;
    QString Guid;
    QPixmap Icon;
    bool Selected = false;
    QVariant Tag;
};
