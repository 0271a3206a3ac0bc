/*
 * Finds the installed shell anew on each call, else an inert one.
 */
#include "ui/ShellCommands.h"

#include "core/Hook.h"

ShellCommands& ShellCommands::Of() {
    static ShellCommands none;
    ShellCommands* shell = Hook<ShellCommands>::Get();
    return shell ? *shell : none;
}
