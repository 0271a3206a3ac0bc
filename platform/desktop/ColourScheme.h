#pragma once

class QPalette;

// The desktop's light or dark preference. Asked of the desktop portal over
// D-Bus (org.freedesktop.portal.Settings, namespace org.freedesktop.appearance,
// key color-scheme); without a portal the palette's lightness decides.
// Main thread.
namespace ColourScheme {

enum class Preference { NoPreference, Dark, Light, Unknown };

// What the portal says; Unknown without a session bus, portal or answer.
Preference portalPreference();

// Dark when the portal prefers dark; light when it prefers light; otherwise
// dark when the palette's window colour is dark.
bool isDark(Preference portal, const QPalette& palette);

}  // namespace ColourScheme
