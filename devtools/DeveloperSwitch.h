#pragma once

#include <optional>

// Whether this is a developer build (the BELLWICK_DEVELOPER option): only
// then do the developer test windows exist for --open-window. Tests may
// override it.
namespace DeveloperSwitch {

bool Enabled();
// none: back to the build's own setting.
void SetForTests(std::optional<bool> enabled);

}  // namespace DeveloperSwitch
