#pragma once

#include "platform/files/FolderItem.h"

#include <atomic>

// The settings object held in App.Prefs. This holds the settings the shared
// helpers and the change keeper read and set; the preferences subsystem adds
// the rest and the reading and writing of the preferences file. Settings are
// atomics: worker threads read them.
class Preferences_o {
public:
    virtual ~Preferences_o();

    // First day of the week for week bounds and labels, 1 = Sunday .. 7 =
    // Saturday (key "WeekStartDay").
    std::atomic<int> WeekStartDay{1};

    // Day labels say "Today" and "Yesterday" (key "ShowRelativeDates").
    std::atomic<bool> ShowRelativeDates{true};

    // Not stored. True from the start of the bulk announcement after a cloud
    // sign-in until it has announced everything; meanwhile the preferences
    // file records cloud sync as off.
    std::atomic<bool> DontSaveUserLoggedIn{false};

    // The text beside the status-bar icon (Utils::GetMenuIconTitle): show the
    // name, cut it to MenuLetNameMaxLength characters, show the elapsed time.
    std::atomic<bool> MenuLetShowName{true};
    std::atomic<bool> MenuLetNameMaxLengthEnabled{true};
    std::atomic<int> MenuLetNameMaxLength{17};
    std::atomic<bool> MenuLetShowTime{true};

    // The invoice template in use, or a folder of templates. Main thread only.
    FolderItem FilePathInvoiceTemplate;
    // True once the invoice templates were put into the application-support
    // folder (Utils::MoveInvoiceTemplates); start-up runs the move while false.
    std::atomic<bool> InvoiceTemplatesHaveBeenMoved2{false};

    // Writes the preferences file. The file writer comes with the preferences
    // subsystem; until then nothing is written.
    virtual void Write();
};
