#pragma once

// A fixture of a lower layer whose application object is the shell, headless
// and not started (no Init): the test reaches the shell's commands and
// windows as the program's menus do.

#include "app/Shell.h"

#include <memory>

template <class Fixture>
class WithShell : public Fixture {
public:
    std::unique_ptr<App> makeApp() override { return std::make_unique<Shell>(); }
    Shell& shellApp() { return static_cast<Shell&>(*this->app); }
};
