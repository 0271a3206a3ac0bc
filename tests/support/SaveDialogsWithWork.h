#pragma once

#include "platform/desktop/UserDialogs.h"

#include <functional>

// Scripted dialogs whose save dialog runs `whileSaveDialogOpen` while it
// stands open (a sync, a timer started elsewhere), then answers as the
// scripted ones do.
class SaveDialogsWithWork : public ScriptedUserDialogs {
public:
    FolderItem ChooseSave(const SaveFile& request) override {
        if (whileSaveDialogOpen)
            whileSaveDialogOpen();
        return ScriptedUserDialogs::ChooseSave(request);
    }
    std::function<void()> whileSaveDialogOpen;
};
