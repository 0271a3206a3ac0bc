/*
 * Runs the open and save dialogs and decides whether the place the user picked may be used,
 * handing back a nil FolderItem whenever it may not. Both dialogs first make sure the file types
 * exist, then fill a request, pass it to UserDialogs and check the answer. Opening judges a file
 * by its name or its first line; saving judges the folder, then completes the extension and asks
 * again if that leads to another existing file. Naming and start folder rules come from
 * FileDialogRules, and nothing is written here.
 */
#include "storage/datafile/FileDialogs.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/ByteOrderMark.h"
#include "core/utils/UtilsFiles.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "storage/datafile/FileChecks.h"
#include "storage/datafile/FileDialogRules.h"

#include <QFile>
#include <QStringDecoder>

namespace FileDialogs {

// Callers put the result into their filter list unchecked, so a null type leaves an empty filter
// in the list, not a shorter list.
UserDialogs::FileFilter FilterOf(const FileTypes::FileTypePtr& type) {
    if (!type)
        return {};
    return {type->Name, type->suffixes()};
}

// BellwickData stands for the whole set: once it exists, further calls do nothing. Must run before
// FilterOf is given a type, or the pointers it gets may still be null.
void EnsureFileTypes() {
    if (!FileTypes::BellwickData())
        FileTypes::Initialize();
}

FolderItem ShowOpenDialog() {
    try {
        EnsureFileTypes();
        UserDialogs::OpenFile request;
        const App* app = App::instance();
        const Preferences_o* prefs = app ? app->Prefs.get() : nullptr;
        // Caught by this function's own handler: the failure is logged and nil returned, with no
        // dialog shown.
        if (!prefs)
            throw NilObjectException(QStringLiteral("no preferences"));
        request.start = prefs->FilePath.isNil() ? prefs->GetDefaultSaveFolder() : prefs->FilePath;
        request.title = QStringLiteral("Select your Bellwick data file");
        request.filters = {FilterOf(FileTypes::BellwickData()), FilterOf(FileTypes::TextPlain()),
                           FilterOf(FileTypes::Database())};
        const FolderItem chosen = UserDialogs::instance().ChooseOpen(request);
        if (chosen.isNil()) {
            Debug::Msg(QStringLiteral("Open as Text failed"));
            return {};
        }
        if (!chosen.exists())
            return {};
        // A database is accepted by name alone; the first line test below would turn it away.
        if (FileDialogRules::IsDatabaseName(chosen.name()))
            return chosen;
        QFile file(chosen.nativePath());
        if (!file.open(QIODevice::ReadOnly)) {
            UserDialogs::instance().Message(QStringLiteral("Unable to open that file. Error ") +
                                            QString::number(int(file.error())));
            return {};
        }
        // The limit keeps a big file without line breaks from being read whole.
        const QByteArray firstBytes = file.readLine(4096);
        QString first = QString::fromUtf8(firstBytes);
        // A file saved as "Unicode" text: its first line read in UTF-16.
        if (const auto utf16 = Utf16Marked(firstBytes); utf16 && file.seek(0)) {
            // readLine stops at the byte 0A, which in little-endian UTF-16 is only half of the
            // line break (0A 00). So the text is read again from the start, up to 4096 code units,
            // decoded, and only then cut at the line break.
            QStringDecoder decoder(*utf16);
            first = QString(decoder.decode(file.read(8192))).section(QLatin1Char('\n'), 0, 0);
        }
        // Tested before the content, since a failed read would otherwise be reported as an invalid
        // file.
        if (file.error() != QFileDevice::NoError) {
            UserDialogs::instance().Message(QStringLiteral("Unable to open that file. Error ") +
                                            QString::number(int(file.error())));
            return {};
        }
        if (!FileDialogRules::IsDataFileFirstLine(first)) {
            UserDialogs::instance().Message(QStringLiteral("That is not a valid Bellwick file."));
            return {};
        }
        return chosen;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("app.ShowOpenDialog failed with an exception"), 3);
        return {};
    }
}

FolderItem CompletedWithExtension(const FolderItem& chosen, const QString& extension) {
    // "Work" with ".bwd" becomes "Work.bwd", a path the dialog never asked about; "Work.bwd" comes
    // back unchanged, so the user isn't asked twice.
    const FolderItem completed = FileDialogRules::WithExtension(chosen, extension);
    // The dialog asked before replacing the name as typed; the name the
    // extension completes is another file, and one already there (another
    // data file, an earlier backup or report) is replaced only when the user
    // says so.
    if (completed.nativePath() != chosen.nativePath() && completed.exists() &&
        UserDialogs::instance().Box(QStringLiteral("\u201C") + completed.name() +
                                        QStringLiteral("\u201D already exists in that folder. Do you want to "
                                                       "replace it?"),
                                    UserDialogs::Icon::Caution,
                                    UserDialogs::Buttons::YesNoDefaultNo) != UserDialogs::Answer::Yes)
        return {};
    return completed;
}

FolderItem ShowSaveDialog(const FolderItem& start, const QString& suggestedName, const QString& title,
                          const QString& prompt, const QString& extension, bool* refused) {
    // Cleared first, so a cancel, an exception or a No to replacing a file all leave it false;
    // only the two refusals below set it.
    if (refused)
        *refused = false;
    try {
        EnsureFileTypes();
        // Resolved once, so that "" counts as ".bwd" for the filter and for the Trash test too.
        const QString ext = FileDialogRules::EffectiveExtension(extension);
        UserDialogs::SaveFile request;
        request.name = FileDialogRules::SuggestedName(start, suggestedName, ext);
        request.folder = FileDialogRules::StartFolder(start, GetDefaultFolder(), Utils::GetAppFolder(),
                                                      Utils::GetTrashFolder(), FolderItem(UserFolders::documents()));
        request.title = title;
        request.prompt = prompt;
        // Any other extension leaves the filter list empty.
        if (ext.compare(QStringLiteral(".bwd"), Qt::CaseInsensitive) == 0)
            request.filters = {FilterOf(FileTypes::BellwickData())};
        else if (ext.compare(QStringLiteral(".rtf"), Qt::CaseInsensitive) == 0)
            request.filters = {FilterOf(FileTypes::RichText())};
        else if (ext.compare(QStringLiteral(".rtfd"), Qt::CaseInsensitive) == 0)
            request.filters = {FilterOf(FileTypes::RTFD())};
        const FolderItem chosen = UserDialogs::instance().ChooseSave(request);
        if (chosen.isNil())
            return {};
        // The user may have left the suggested folder, so the one actually chosen is tested again.
        const FolderItem folder = chosen.parent();
        if (folder.isNil() || !folder.isFolder() || !File::FolderIsWritable(folder)) {
            UserDialogs::instance().Message(QStringLiteral("That location cannot be written to."));
            if (refused)
                *refused = true;
            return {};
        }
        // A data file in the Trash is refused when it is opened (at the next
        // start too), and emptying the Trash deletes it: no data file, copy
        // of one or backup goes there.
        const FolderItem trash = Utils::GetTrashFolder();
        // Applies to ".bwd" only: an ".rtf" export may still go to the Trash.
        if (ext.compare(QStringLiteral(".bwd"), Qt::CaseInsensitive) == 0 &&
            (Utils::Equals(folder, trash) || File::IsInTrash(folder, trash))) {
            UserDialogs::instance().Message(QStringLiteral(
                "That location is in the Trash/Recycle Bin.\n\nPlease choose a different location."));
            if (refused)
                *refused = true;
            return {};
        }
        // Comes last, so that nobody is asked about replacing a file in a place that is then
        // refused.
        return CompletedWithExtension(chosen, ext);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("App.ShowSaveDialog"), 3, std::current_exception());
        return {};
    }
}

// Creates nothing: while "Bellwick" is missing, or is a plain file, the answer is Documents.
FolderItem GetDefaultFolder() {
    const FolderItem documents(UserFolders::documents());
    const FolderItem ours = documents.child(QStringLiteral("Bellwick"));
    return ours.isFolder() ? ours : documents;
}

}  // namespace FileDialogs
