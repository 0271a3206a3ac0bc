#include "storage/preferences/Preferences_o.h"

Preferences_o::~Preferences_o() = default;

void Preferences_o::Write() {}
