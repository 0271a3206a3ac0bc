#pragma once

#include "platform/files/FolderItem.h"

#include <functional>

class Preferences_o;

// Puts the invoice templates into "Invoice Templates" in the application-
// support folder: a template in use that lies where it is easily deleted is
// copied there after asking, the templates that come with the program are
// merged in (a template the user changed later is kept). The template in use
// stays in use (its copy when it was copied); only when none is set, or it is
// gone, the template preference is pointed at that folder, so that the next
// invoice asks for one. Start-up runs it while
// InvoiceTemplatesHaveBeenMoved2 is false; it sets the flag when done, and
// clears it after an unexpected error so the next start tries again.
// Main thread.
namespace Utils {

enum class TemplateMoveAnswer { OK, MoveAndShowTemplatesFolder, Cancel };
using TemplateMoveQuestion = std::function<TemplateMoveAnswer()>;

// With App.Prefs, the modal question and the folder applications are installed in.
void MoveInvoiceTemplates();

// The same with given preferences and question. A template counts as easily
// deleted when it lies directly in a folder of applicationsFolder (nil: no
// such test) or anywhere in the Trash.
void MoveInvoiceTemplates(Preferences_o& prefs, const TemplateMoveQuestion& ask,
                          const FolderItem& applicationsFolder);

// The modal question: "OK", "Move and Show Templates Folder" or Cancel.
TemplateMoveAnswer AskToMoveInvoiceTemplate();

// Where applications are installed: the folder above the program's folder.
FolderItem GetApplicationsFolder();

}  // namespace Utils
