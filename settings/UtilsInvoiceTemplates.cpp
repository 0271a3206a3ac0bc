#include "settings/UtilsInvoiceTemplates.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString kTemplatesFolder = QStringLiteral("Invoice Templates");

bool isInside(const FolderItem& item, const FolderItem& folder) {
    return !folder.isNil() && item.nativePath().startsWith(folder.nativePath() + '/');
}

bool isInsideOrEqual(const FolderItem& item, const FolderItem& folder) {
    return item.nativePath() == folder.nativePath() || isInside(item, folder);
}

bool isAtRisk(const FolderItem& tmpl, const FolderItem& applicationsFolder) {
    if (tmpl.isNil() || !tmpl.exists())
        return false;
    if (!applicationsFolder.isNil() && Utils::Equals(tmpl.parent().parent(), applicationsFolder))
        return true;
    return isInside(tmpl, Utils::GetTrashFolder());
}

// Moves an item out of the way under "Old " and its name; when that name is
// taken too, a number is added, so nothing the user has is ever replaced.
FolderItem setAside(const FolderItem& item) {
    const FolderItem folder = item.parent();
    FolderItem aside = folder.child("Old " + item.name());
    for (int n = 2; aside.exists() || aside.isSymLink(); ++n)
        aside = folder.child(QStringLiteral("Old %1 ").arg(n) + item.name());
    if (!QDir().rename(item.nativePath(), aside.nativePath()))
        throw IOException("could not set aside " + item.nativePath());
    return aside;
}

bool sameContents(const QString& a, const QString& b) {
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    return fa.size() == fb.size() && fa.readAll() == fb.readAll();
}

// Whether the merge would replace a file of the user's copy with another
// text: the user's file is there, not changed after the shipped one, and
// holds something else.
bool wouldReplaceAnEdit(const QString& source, const FolderItem& target) {
    return target.exists() && !target.isFolder() &&
           !(target.modificationDate() > FolderItem(source).modificationDate()) &&
           !sameContents(source, target.nativePath());
}

// A folder with an extension (an RTFD template: its text and its pictures)
// is one template, not a folder of templates.
bool isPackage(const FolderItem& folder) {
    return folder.isFolder() && !Utils::GetExtension(folder).isEmpty();
}

// Whether the merge would replace any file inside the user's package with
// another text.
bool packageHasEdits(const FolderItem& shipped, const FolderItem& mine) {
    const QDir shippedDir(shipped.nativePath());
    QDirIterator it(shipped.nativePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        if (wouldReplaceAnEdit(source, FolderItem(mine.nativePath() + '/' + shippedDir.relativeFilePath(source))))
            return true;
    }
    return false;
}

// The path of `path` once `from` (it or a folder above it) is renamed `to`.
FolderItem followed(const FolderItem& path, const FolderItem& from, const FolderItem& to) {
    if (path.nativePath() == from.nativePath())
        return to;
    return FolderItem(to.nativePath() + path.nativePath().mid(from.nativePath().size()));
}

// The merge of the shipped templates replaces a file of the user's folder
// that was not changed after the shipped one. It runs again whenever the
// preferences lose their flag (a damaged or a new preferences file), and by
// then the user may have edited that file before a newer program came with
// its own: every such file whose text is not the shipped one is put aside
// first, so the user's edits are never overwritten. A package is put aside
// whole, so that its text and its pictures stay together under one name.
// When the template in use is put aside, it is followed there.
void setAsideEditedCopies(const FolderItem& shipped, const FolderItem& mine, FolderItem& inUse) {
    if (shipped.isNil() || !shipped.isFolder() || mine.isNil() || !mine.isFolder())
        return;
    const QStringList names =
        QDir(shipped.nativePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        const FolderItem source = shipped.child(name);
        const FolderItem target = mine.child(name);
        if (source.isFolder()) {
            if (!target.isFolder())
                continue;
            if (!isPackage(source)) {
                setAsideEditedCopies(source, target, inUse);
                continue;
            }
            if (!packageHasEdits(source, target))
                continue;
        } else if (!wouldReplaceAnEdit(source.nativePath(), target)) {
            continue;
        }
        const FolderItem aside = setAside(target);
        if (!inUse.isNil() && isInsideOrEqual(inUse, target))
            inUse = followed(inUse, target, aside);
    }
}

}  // namespace

namespace Utils {

FolderItem GetApplicationsFolder() {
    return GetAppFolder().parent();
}

TemplateMoveAnswer AskToMoveInvoiceTemplate() {
    QMessageBox box(QMessageBox::Information, "Bellwick",
                    "Move your invoice template to the templates folder?");
    box.setInformativeText(
        "Your invoice template is currently in the applications folder which is easy to accidentally delete.");
    QPushButton* ok = box.addButton("OK", QMessageBox::AcceptRole);
    QPushButton* show = box.addButton("Move and Show Templates Folder", QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.exec();
    if (box.clickedButton() == ok)
        return TemplateMoveAnswer::OK;
    if (box.clickedButton() == show)
        return TemplateMoveAnswer::MoveAndShowTemplatesFolder;
    return TemplateMoveAnswer::Cancel;
}

void MoveInvoiceTemplates() {
    App* app = App::instance();
    if (!app || !app->Prefs) {
        Debug::Warning("Utils.MoveInvoiceTemplates", 3);
        return;
    }
    MoveInvoiceTemplates(*app->Prefs, AskToMoveInvoiceTemplate, GetApplicationsFolder());
}

void MoveInvoiceTemplates(Preferences_o& prefs, const TemplateMoveQuestion& ask,
                          const FolderItem& applicationsFolder) {
    try {
        const FolderItem support = GetApplicationSupportFolder();
        const FolderItem templates = GetOrCreateFolder(support, kTemplatesFolder);
        if (templates.isNil())
            throw NilObjectException("no templates folder in the application-support folder");
        const FolderItem resources = GetAppResourcesFolder();
        const FolderItem current = prefs.FilePathInvoiceTemplate;
        // The template the user chose stays the one invoices use: the copy
        // when an endangered one was copied, the original otherwise.
        FolderItem inUse = current;

        if (isAtRisk(current, applicationsFolder)) {
            const FolderItem destination = templates.child(current.name());
            if (destination.exists() || destination.isSymLink())
                setAside(destination);
            const TemplateMoveAnswer answer = ask ? ask() : TemplateMoveAnswer::Cancel;
            if (answer != TemplateMoveAnswer::Cancel) {
                // Copied, not moved: the template also stays where it was.
                const FolderItem copy = CopyFileorFolder(current, templates, current.name(), true);
                if (copy.isNil()) {
                    Debug::Warning("Failed to move invoice template", 2);
                } else {
                    inUse = copy;
                    if (answer == TemplateMoveAnswer::MoveAndShowTemplatesFolder)
                        ShowinFinder(copy);
                }
            }
        }

        setAsideEditedCopies(resources.child(kTemplatesFolder), templates, inUse);
        CopyFileorFolder(resources.child(kTemplatesFolder), support, QString(), false);

        // With no template set, or the one set gone, the next invoice asks
        // the user to choose one in the folder.
        const FolderItem folder = support.child(kTemplatesFolder);
        prefs.FilePathInvoiceTemplate = inUse.isNil() || !inUse.exists() ? folder : inUse;
        if (folder.isNil())
            Debug::Warning("Utils.MoveInvoiceTemplates failed to copy invoice templates", 3);
        else
            prefs.InvoiceTemplatesHaveBeenMoved2 = true;
    } catch (const std::exception& e) {
        Debug::Warning("Utils.MoveInvoiceTemplates", 3, &e);
        prefs.InvoiceTemplatesHaveBeenMoved2 = false;
    }
}

}  // namespace Utils
