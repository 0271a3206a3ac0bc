#pragma once

// The file at `path` merged into the open one as the user does it: dropped
// on the Merge window, merged, the window closed again. Call under
// ASSERT_NO_FATAL_FAILURE.
#include "platform/files/FolderItem.h"
#include "reports/merge/ListBoxFileDrop.h"
#include "reports/merge/MergeWin.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

inline void mergeThroughTheWindow(const QString& path) {
    MergeWin* merge = MergeWin::ShowShared();
    ASSERT_TRUE(merge);
    merge->DragBox->ReceiveFolder(FolderItem(path));
    ASSERT_EQ(merge->DragBox->Files.size(), 1);
    merge->MergeBut_Action();
    QCoreApplication::processEvents();
    if (MergeWin::Shared())
        MergeWin::Shared()->close();
}
