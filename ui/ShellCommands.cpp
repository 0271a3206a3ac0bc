#include "ui/ShellCommands.h"

namespace {

ShellCommands*& filled() {
    static ShellCommands* shell = nullptr;
    return shell;
}

}  // namespace

ShellCommands& ShellCommands::Of() {
    static ShellCommands none;
    ShellCommands* shell = filled();
    return shell ? *shell : none;
}

ShellCommands* ShellCommands::Fill(ShellCommands* shell) {
    ShellCommands* before = filled();
    filled() = shell;
    return before;
}
