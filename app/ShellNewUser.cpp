// The very first launch: a welcome, and a data file with demonstration
// entries or an empty one.
#include "app/Shell.h"

#include "app/DemoData.h"
#include "app/FileLifeCycle.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"

namespace {

// Where the demonstration copy goes: the preferences' place, unless a file
// is already there. Preferences that were lost or damaged also make a first
// run, and the file they pointed at is somebody's data: the copy then takes
// the first free name beside it.
FolderItem demoDestination(const FolderItem& wanted) {
    if (wanted.isNil() || !wanted.exists())
        return wanted;
    const FolderItem folder = wanted.parent();
    QString base = wanted.name();
    if (base.endsWith(QLatin1String(".bwd"), Qt::CaseInsensitive))
        base.chop(4);
    for (int counter = 1;; ++counter) {
        const FolderItem candidate = folder.child(base + QString::number(counter) + QStringLiteral(".bwd"));
        if (!candidate.exists())
            return candidate;
    }
}

}  // namespace

bool Shell::NewUser() {
    if (IsQuiting())
        return false;
    if (Prefs->WinPrefSyncCloud)
        return false;
    const auto fail = [] {
        UserDialogs::instance().Message(
            QStringLiteral("Could not locate the demonstration data.\n\nPlease start a new file or reinstall Bellwick."));
        File::IsLoadingSampleData = false;
        File::CloseWithoutSaving(true);
        return false;
    };
    try {
        UserDialogs::MessageDialog welcome;
        welcome.icon = UserDialogs::Icon::Question;
        welcome.title = QStringLiteral("Welcome to Bellwick");
        welcome.message = QStringLiteral("Do you want to start with some demonstration entries?");
        welcome.explanation = QStringLiteral("You can delete the entries at any time.");
        welcome.actionCaption = QStringLiteral("Start With Demo Entries");
        welcome.alternateCaption = QStringLiteral("Start Empty File");
        welcome.cancelShown = true;
        const quint64 askedOf = DataLoads;
        const auto answer = UserDialogs::instance().Dialog(welcome);
        // The program goes on while the welcome waits: a data file opened
        // meanwhile (double-clicked in the file manager) is what the user
        // chose to work on, and a quit begun meanwhile has let the records
        // go. The answer then makes, replaces or closes nothing.
        if (DataLoads != askedOf || IsQuiting())
            return File::FileLoaded;
        if (answer == UserDialogs::Answer::Alternate) {
            if (!mFileNew(false)) {
                File::CloseWithoutSaving(true);
                return false;
            }
            Prefs->NewUser = false;
            return true;
        }
        if (answer != UserDialogs::Answer::Action) {
            File::CloseWithoutSaving(true);
            return false;
        }
        const FolderItem demo = Utils::GetDemoFile();
        if (demo.isNil() || !demo.exists())
            return fail();
        const FolderItem destination = demoDestination(Prefs->FilePath);
        if (destination.isNil() || !Utils::CopyFile(demo, destination, false))
            return fail();
        DemoData::RegisterUIDs();
        File::IsLoadingSampleData = true;
        const bool opened = File::OpenThisDocument(destination);
        File::IsLoadingSampleData = false;
        if (!opened)
            return fail();
        Prefs->NewUser = false;
        // A preferences file that could not be written was told already; the
        // demonstration data is on disk and stays open.
        bool dataFileSaved = false;
        if (!File::SaveFileAndPrefs(&dataFileSaved) && !dataFileSaved)
            return fail();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("App.NewUser exception"), 3);
        return fail();
    }
}
