#pragma once

#include <memory>

class QPalette;
class QVariant;

// The desktop's light or dark preference. The desktop portal
// (org.freedesktop.portal.Settings, namespace org.freedesktop.appearance, key
// color-scheme) is read once, asynchronously, and then followed through its
// SettingChanged signal; without a portal answer the palette's lightness
// decides. Asking never waits on D-Bus, so painting code may ask on every
// paint. Main thread.
namespace ColourScheme {

enum class Preference { NoPreference, Dark, Light, Unknown };

// The portal's color-scheme value (a number, possibly wrapped in D-Bus
// variants) as a preference; Unknown for anything else.
Preference preferenceFromValue(const QVariant& value);

// Dark when the portal prefers dark; light when it prefers light; otherwise
// dark when the palette's window colour is dark.
bool isDark(Preference portal, const QPalette& palette);

// Where the answer comes from: the desktop (portal, else palette) or a
// stand-in that tests set.
class Source {
public:
    virtual ~Source();
    virtual bool isDark() const = 0;
};

// A source whose answer the test sets.
class StandInSource : public Source {
public:
    bool dark = false;
    bool isDark() const override { return dark; }
};

// True when the desktop (or the installed stand-in) is in dark mode now,
// from the cached answer. The desktop source is made at the first call.
bool IsDarkMode();

// Installs a source in place of the desktop's; null puts the desktop's back.
void setSource(std::shared_ptr<Source> source);

}  // namespace ColourScheme
