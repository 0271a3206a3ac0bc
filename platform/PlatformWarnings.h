#pragma once

#include <QString>

#include <exception>
#include <functional>

// Where the platform layer's warnings and information texts go. The
// program's diagnostics (core) install their log here when they are linked;
// until then warnings go to Qt's warning channel and information texts
// nowhere. Any thread.
namespace PlatformWarnings {

// text, level (as the diagnostics count it), the error being handled or null.
using WarningSink = std::function<void(const QString&, int, const std::exception_ptr&)>;
using MessageSink = std::function<void(const QString&)>;

void SetSinks(WarningSink warning, MessageSink message);

void Warning(const QString& text, int level, const std::exception_ptr& error = nullptr);
void Msg(const QString& text);

}  // namespace PlatformWarnings
