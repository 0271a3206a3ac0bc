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

    QString DisplayText;
    bool DividerFollows = false;
    QString Guid;
    QPixmap Icon;
    bool Selected = false;
    QVariant Tag;
};
