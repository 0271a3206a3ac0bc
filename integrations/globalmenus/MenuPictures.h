#pragma once

#include "integrations/globalmenus/GlobalMenuLinks.h"

#include <QIcon>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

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

// A recent project as the global menus list it.
struct RecentRow {
    enum class State { Idle, Paused, Timing };
    State state = State::Idle;
    // The project's name; a paused or timing one adds its session's hours.
    QString caption;
    // The project when idle, else its timing session.
    MenuTag tag;
};
// The row of a recent project; none, with a warning under `menu`, for one
// said to be timing that has no timing session. Throws as Hours does.
std::optional<RecentRow> RecentRowOf(const std::shared_ptr<Project>& project, const QString& menu);

// The property of a menu action that names its picture.
inline constexpr const char* kPictureProperty = "bwPictureName";

}  // namespace MenuPictures
