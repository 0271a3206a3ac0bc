#pragma once

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

// The palette of project colours: eleven named, opaque colours. New projects
// (and projects read without a colour) take them in turn; the colour handed
// out last is remembered in the preferences (LastProjectColorUsed) in the
// text form of ColorText. Main thread.
namespace Colors {

using NamedColor = QPair<QString, QColor>;

// A new list of the eleven (name, colour) pairs in palette order.
QList<NamedColor> GetColors();
// The same pairs by hue, ascending (grey counts as hue 0).
QList<NamedColor> GetColorsSorted();
// The colour after the one handed out last (the first after none, the last
// or an unknown text), stored in LastProjectColorUsed. On a failure (no
// preferences) a warning and opaque black, which leaves a project without a
// colour.
QColor GetNextProjectColor();

// The one text form in which a colour is written and compared: "#AARRGGBB"
// in upper case, alpha included.
QString ColorText(const QColor& colour);

}  // namespace Colors
