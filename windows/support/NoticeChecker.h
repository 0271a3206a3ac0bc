#pragma once

#include <QString>

class NoticeCheckerSocket;

// The remote notice check: after every load the vendor's notice file is
// asked for, and a notice that applies is shown. Main thread.
namespace NoticeChecker {

// Starts one check of the notice file (nothing in safe mode) and returns at
// once. The newest check's connection replaces the one before, whose request
// is given up and whose events never arrive.
void CheckForNoticesToDisplayToUser();
// The connection of the newest check, or null.
NoticeCheckerSocket* Current();
// The notice file's address: the vendor's site and its notice file.
QString NoticeAddress();

}  // namespace NoticeChecker
