#pragma once

#include "platform/desktop/UserDialogs.h"

#include <functional>
#include <utility>

// Scripted dialogs whose save dialog runs `whileSaveDialogOpen` while it
// stands open (a sync, a timer started elsewhere), each time, and
// `atTheFirstSaveDialog` once, at the first (a file opened behind it), then
// answers as the scripted ones do.
class SaveDialogsWithWork : public ScriptedUserDialogs {
public:
    FolderItem ChooseSave(const SaveFile& request) override {
        if (atTheFirstSaveDialog)
            std::exchange(atTheFirstSaveDialog, nullptr)();
        if (whileSaveDialogOpen)
            whileSaveDialogOpen();
        return ScriptedUserDialogs::ChooseSave(request);
    }
    std::function<void()> whileSaveDialogOpen;
    std::function<void()> atTheFirstSaveDialog;
};
