#pragma once

#include <QIcon>
#include <QString>

#include <cstdint>

class Project;

// Pictures and texts the global menus share. Main thread.
namespace MenuPictures {

// A named picture of the resources (both resolutions), null when missing.
QIcon Named(const QString& name);
// The picture tinted with the palette's window-text colour: what a
// template image means in a panel.
QIcon Template(const QIcon& icon);
// The project's colour icon at standard resolution.
QIcon ProjectIcon(const Project& project);
// Whole hours, ":" and two-digit minutes. Throws NilObjectException without
// the application's time formatter.
QString Hours(int64_t seconds);

// The property of a menu action that names its picture.
inline constexpr const char* kPictureProperty = "bwPictureName";

}  // namespace MenuPictures
