#pragma once

#include <QList>
#include <QRect>
#include <QString>

// The content of the tips window's 51 pages (0-6 the guided tour, 7-50 the
// tips of the day), one row per control, in the order the controls are
// built. Rectangles are in points in the window's content area; a height of
// -1 means "as high as the text needs". Texts keep their "\r" line breaks and
// "&&" (shown as one "&"); a picture row names its picture and its file.
struct TipsControl {
    enum class Kind { Title, Label, BoldLabel, Picture, Button, CheckBox, Link };
    int page;
    QString name;
    Kind kind;
    QRect rect;
    QString text;  // text or caption; for a picture its name
    QString file;  // picture file in the resources; empty for other kinds
};

namespace TipsPages {
constexpr int kPageCount = 51;
// The page panel's rectangle in the content area.
inline QRect PanelRect() {
    return {-15, -4, 378, 310};
}
const QList<TipsControl>& Table();
// "title", "label", "bold label", "picture", "button", "check box", "link".
QString KindName(TipsControl::Kind kind);
// A text as a label shows it: "\r" breaks the line, "&&" is one "&".
QString Shown(const QString& text);
// One line per control (page, name, kind, rectangle, text with "\r" written
// as "\\r"), the form of the golden file.
QString Dump();
}  // namespace TipsPages
