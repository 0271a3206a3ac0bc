#pragma once

#include <cstdint>

// The palette of project icon colours (0xRRGGBB). Each new project takes the
// colour after the one given out last; the place is kept in the preferences.
namespace ProjectColors {
uint32_t GetNextProjectColor();
}
