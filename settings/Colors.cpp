/*
 * Holds the fixed palette and hands its colours out in turn. No position is kept: the next colour
 * is found by looking up the remembered text in the palette, so palette order decides the sequence
 * and ColorText must write and compare alike. Changing a colour's value makes a remembered old
 * text unknown, and the sequence starts again at the first entry.
 */
#include "settings/Colors.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <algorithm>

namespace {

QColor Colour(uint32_t rgb) {
    return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

double hueOf(const QColor& colour) {
    // Qt gives -1 for a grey; it counts as red's hue, 0.
    return std::max(0.0, double(colour.hsvHueF()));
}

}  // namespace

namespace Colors {

QList<NamedColor> GetColors() {
    return {
        {QStringLiteral("Soft Red"), Colour(0xFB4C48)},   {QStringLiteral("Cyan"), Colour(0x2F99BD)},
        {QStringLiteral("Blue"), Colour(0x3A64C3)},       {QStringLiteral("Mint"), Colour(0x4FB896)},
        {QStringLiteral("Grey"), Colour(0x343434)},       {QStringLiteral("Deep Purple"), Colour(0x672067)},
        {QStringLiteral("Green"), Colour(0x63B127)},      {QStringLiteral("Red"), Colour(0xD82140)},
        {QStringLiteral("Purple"), Colour(0xA10B99)},     {QStringLiteral("Yellow"), Colour(0xFDA60A)},
        {QStringLiteral("Indigo"), Colour(0x5A50B5)},
    };
}

QList<NamedColor> GetColorsSorted() {
    QList<NamedColor> colours = GetColors();
    // Stable, so colours of equal hue keep their palette order. Grey comes first and Red, whose
    // hue lies just below the full circle, last.
    std::stable_sort(colours.begin(), colours.end(),
                     [](const NamedColor& a, const NamedColor& b) { return hueOf(a.second) < hueOf(b.second); });
    return colours;
}

QColor GetNextProjectColor() {
    try {
        App* app = App::instance();
        if (!app || !app->Prefs)
            throw NilObjectException(QStringLiteral("no preferences"));
        const QList<NamedColor> colours = GetColors();
        qsizetype chosen = 0;
        for (qsizetype i = 0; i < colours.size(); ++i) {
            // The stored text may come in another letter case.
            if (ColorText(colours[i].second).compare(app->Prefs->LastProjectColorUsed, Qt::CaseInsensitive) == 0) {
                // Wraps at the end: after Indigo, index 10 of 11, comes index 0, Soft Red.
                chosen = i + 1 < colours.size() ? i + 1 : 0;
                break;
            }
        }
        app->Prefs->LastProjectColorUsed = ColorText(colours[chosen].second);
        return colours[chosen].second;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Colors.GetNextProjectColor"), 3, std::current_exception());
        // Reached without storing a new text when the preferences are missing.
        return Colour(0x000000);
    }
}

QString ColorText(const QColor& colour) {
    return colour.name(QColor::HexArgb).toUpper();
}

}  // namespace Colors
