#pragma once

#include <QString>

#include <functional>
#include <optional>

// The few raw file-system calls whose failures the program reports by code.
// Codes are the system's errno values; 0 means success. Tests may replace
// removal to make one entry fail. Safe to call from any thread, but the hook
// must be installed while no other thread removes files.
namespace FileSystem {

// Removes one file, symbolic link (never what it points to) or empty folder.
int removeEntry(const QString& path);

// Lets a test make removals fail: the hook sees every path first and either
// answers a code itself or std::nullopt to let the real removal run. An empty
// function removes the hook.
void setRemoveHook(std::function<std::optional<int>(const QString& path)> hook);

}  // namespace FileSystem
