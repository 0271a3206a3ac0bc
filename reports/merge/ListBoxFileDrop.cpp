/*
 * Checks data files that arrive by drop or from the window and lists the ones that pass, one row
 * per file under its owner's name. A drop passes acceptsDrag, then DropObject hands each URL to
 * ReceiveFolder, which relies on CheckFileAndGetUserName: an empty name means the file was
 * refused. Files and the visible rows run in parallel by index, so both must change together.
 * After a change the list tells its window whether there is anything to import and whether a row
 * is selected. Nothing can be dropped until SetWin has bound the list.
 */
#include "reports/merge/ListBoxFileDrop.h"

#include "reports/merge/MergeWin.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsFiles.h"
#include "model/DataFileValues.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/HeaderReader.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QUrl>

#include <cmath>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");

// The comparison includes the dot, so it relies on GetExtension returning ".csv" rather than
// "csv". Letter case does not matter: ".CSV" counts too.
bool isTextExport(const FolderItem& file) {
    const QString ext = Utils::GetExtension(file);
    return ext.compare(QLatin1String(".csv"), Qt::CaseInsensitive) == 0 ||
           ext.compare(QLatin1String(".txt"), Qt::CaseInsensitive) == 0;
}

void tell(const QString& text) {
    UserDialogs::instance().Message(text);
}

}  // namespace

ListBoxFileDrop::ListBoxFileDrop(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(false);
    setDropIndicatorShown(false);
    // Selection changes go to the window as they happen, except while RemoveSelected is taking
    // rows out; it reports by itself at the end.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (!mRemoving)
            CheckForSelection();
    });
}

QString ListBoxFileDrop::CannotMergeMessage() {
    return QStringLiteral(
        "That file cannot be merged.\n\nYou cannot merge Exported Reports or other non Bellwick data files.\n\n"
        "Please ask the sender to send you the actual save file or backup.  They can use File->Backup Now menu to "
        "make a copy for you.");
}

// Without an App the site falls back to a fixed address, so the text can be built at any time.
QString ListBoxFileDrop::OldVersionMessage() {
    App* app = App::instance();
    const QString site = app ? app->VendorSite.Address : QStringLiteral("https://bellwick.example.org");
    return QStringLiteral("One of your data files is from an old version of Bellwick. Please ask the sender to "
                          "upgrade to the current version from ") +
           site + QStringLiteral(" and send you the file again.");
}

QString ListBoxFileDrop::NewerVersionMessage() {
    App* app = App::instance();
    const QString site = app ? app->VendorSite.Address : QStringLiteral("https://bellwick.example.org");
    return QStringLiteral("One of your data files is from a newer version of Bellwick than this one. Please upgrade "
                          "this version of Bellwick from ") +
           site + QStringLiteral(" to import it.");
}

QString ListBoxFileDrop::NotOursMessage() {
    return QStringLiteral("One of your data files is not an Bellwick file you can import.");
}

QString ListBoxFileDrop::CloudSyncMessage() {
    return QStringLiteral(
        "Cannot import another person while cloud sync is enabled.\n\nYou can't import other people if you are "
        "cloud syncing. To have other's share time with you, make or edit a project and choose the Add Team "
        "Members option.");
}

QString ListBoxFileDrop::NoOwnerMessage(const QString& fileName) {
    return QStringLiteral("\"") + fileName +
           QStringLiteral("\" cannot be merged.\n\nThe file holds no name of the person whose data it is: it may have "
                          "been cut short while it was copied or sent.\n\nPlease ask the sender to send you the file "
                          "again.");
}

QString ListBoxFileDrop::ReadProblemMessage() {
    return QStringLiteral("There was a problem reading one of your data files.");
}

void ListBoxFileDrop::SetWin(MergeWin* window) {
    ParentWin = window;
    Init();
}

void ListBoxFileDrop::Init() {
    // The data-file type and plain text both arrive as file URLs; what is
    // listed is decided by the check, not by the drag's type.
    mBound = true;
    setAcceptDrops(true);
    // In a Qt scroll area the drag events arrive at the viewport, so it has to accept drops as
    // well as the list itself.
    viewport()->setAcceptDrops(true);
}

// Looks only at the kind of data, since the files themselves are checked after the drop. Enter,
// move and drop all ask here, so they give the same answer.
bool ListBoxFileDrop::acceptsDrag(const QMimeData* data) const {
    return mBound && data && data->hasFormat(kUriList);
}

void ListBoxFileDrop::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListBoxFileDrop::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptsDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListBoxFileDrop::dropEvent(QDropEvent* event) {
    if (!acceptsDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    DropObject(event->mimeData());
}

void ListBoxFileDrop::DropObject(const QMimeData* data) {
    Debug::Msg(QStringLiteral("Dropped Something"));
    const QList<QUrl> urls = data ? data->urls() : QList<QUrl>();
    // The first URL decides for the whole drag: if it is not a local file, the drop ends with a
    // beep and later URLs are not looked at. Null data gives an empty list and ends the same way.
    if (urls.isEmpty() || !urls.first().isLocalFile()) {
        UserDialogs::instance().Beep();
        return;
    }
    // A later URL that is not local goes in as a default FolderItem, so one odd entry does not
    // stop the files after it.
    for (const QUrl& url : urls)
        ReceiveFolder(url.isLocalFile() ? FolderItem(url.toLocalFile()) : FolderItem());
    Q_EMIT ReceivedDrop();
}

void ListBoxFileDrop::ReceiveFolder(const FolderItem& file) {
    try {
        const QString name = CheckFileAndGetUserName(file);
        if (name.isEmpty())
            return;
        App* app = App::instance();
        auto prefs = app ? app->Prefs : nullptr;
        // Under cloud sync only the user's own data may be listed. The names are compared without
        // letter case, so "Anna" matches "anna". This comes after the header check, so an
        // unreadable file gets the message about its own problem first.
        if (prefs && prefs->WinPrefSyncCloud.load() &&
            name.compare(prefs->GetUserName(), Qt::CaseInsensitive) != 0) {
            tell(CloudSyncMessage());
            return;
        }
        // The file and its row are appended together, which keeps Files[i] the file of row i;
        // RemoveSelected depends on that. The button state is computed from Files, so it is
        // refreshed after the append.
        Files.append(file);
        addItem(name);
        CheckIfOKToGo();
        Q_EMIT ReceivedDrop();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ListBoxFileDrop.ReceiveFolder"), 3, std::current_exception());
    }
}

// Refuses at the first test that fails, so the user sees one reason per file. The header values
// are read strictly in file order: version, marker, owner. Each next() moves the reader on, so
// these reads can't be reordered.
QString ListBoxFileDrop::CheckFileAndGetUserName(const FolderItem& file) {
    try {
        if (file.isNil()) {
            Debug::Warning(QStringLiteral("File Drop nil file!"), 3);
            return {};
        }
        // Lives on the stack, so each return closes the file. It is declared before the reader
        // built on it and so outlives it.
        QFile in(file.nativePath());
        if (file.isFolder() || !in.open(QIODevice::ReadOnly)) {
            tell(ReadProblemMessage());
            return {};
        }
        // An export or other text ends in ".txt" or ".csv"; the merge reads
        // no such file, so it is refused here, where the user dropped it, and
        // not listed only to fail the whole import later.
        if (isTextExport(file)) {
            tell(CannotMergeMessage());
            return {};
        }
        HeaderReader reader(in);
        const std::optional<QString> version = reader.next();
        bool isNumber = false;
        // A missing version leaves isNumber false and the number 0. Blanks around the value are
        // dropped, so " 13.7 " reads as 13.7, while "abc" fails the conversion.
        const double number = version ? version->trimmed().toDouble(&isNumber) : 0;
        // "nan" and "inf" read as numbers, but no program wrote them as a
        // version: such a file is no data file.
        if (!version || !isNumber || !std::isfinite(number) || number == 0) {
            tell(CannotMergeMessage());
            return {};
        }
        // The oldest format taken is 13.7 itself: 13.7 passes, 13.6 is refused. A negative number
        // ends here as well.
        if (number < 13.7) {
            tell(OldVersionMessage());
            return {};
        }
        // The reader can't take a format newer than its own; listed, the file
        // would fail the import with the reader's words about the user's own
        // data file.
        if (number > DataFileValues::kCurrentFormat) {
            tell(NewerVersionMessage());
            return {};
        }
        const std::optional<QString> marker = reader.next();
        if (!marker) {
            tell(CannotMergeMessage());
            return {};
        }
        // The marker is matched without letter case. A file with another marker gets a different
        // message from one that has no marker at all.
        if (marker->compare(QLatin1String("BellwickDataFile"), Qt::CaseInsensitive) != 0) {
            tell(NotOursMessage());
            return {};
        }
        const std::optional<QString> owner = reader.next();
        if (!owner) {
            tell(CannotMergeMessage());
            return {};
        }
        // A file that ends after its marker, or has only comments or an
        // empty line where the owner's name stands, names no one: it is
        // refused aloud, never listed under the reader's end mark.
        if (reader.PastEnd() || owner->isEmpty()) {
            tell(NoOwnerMessage(file.name()));
            return {};
        }
        return *owner;
    } catch (...) {
        // Runs before the warning because this handler otherwise swallows the exception and
        // reports the file as refused.
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ListBoxFileDrop.CheckFileAndGetUserName"), 3, std::current_exception());
        UserDialogs::instance().Beep();
        return {};
    }
}

void ListBoxFileDrop::RemoveSelected() {
    try {
        // The selected rows are collected first, since taking items out while scanning would shift
        // the indexes still to be visited.
        QList<int> rows;
        for (int i = 0; i < count(); ++i)
            if (item(i)->isSelected())
                rows << i;
        {
            // The rows going away are no selection change of the user's: the
            // reports come once, after the removal.
            const QScopedValueRollback<bool> removing(mRemoving, true);
            // Goes from the last row to the first so the remaining indexes stay valid. With rows 1
            // and 3 selected, 3 goes first and 1 is still right; the other way round, old row 3
            // would have become row 2. takeItem gives up ownership of the item, hence the delete.
            for (qsizetype k = rows.size() - 1; k >= 0; --k) {
                Files.removeAt(rows[k]);
                delete takeItem(rows[k]);
            }
        }
        CheckForSelection();
        CheckIfOKToGo();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ListBoxFileDrop.RemoveSelected"), 3, std::current_exception());
    }
}

void ListBoxFileDrop::CheckForSelection() {
    if (count() == 0 || !ParentWin)
        return;
    // One selected row is enough, so the scan stops at the first and the window gets a single call
    // per pass.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->isSelected()) {
            ParentWin->SetIsSelected(true);
            return;
        }
    }
    ParentWin->SetIsSelected(false);
}

void ListBoxFileDrop::CheckIfOKToGo() {
    if (ParentWin)
        ParentWin->SetOkToGo(!Files.isEmpty());
}

bool ListBoxFileDrop::EditClear_Action() {
    RemoveSelected();
    return false;
}

// Backspace removes the selected rows, and the key then still goes to the base class like any
// other.
void ListBoxFileDrop::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace)
        RemoveSelected();
    QListWidget::keyPressEvent(event);
}

// The base class handles the focus first, so the window is told the selection as it stands
// afterwards.
void ListBoxFileDrop::focusInEvent(QFocusEvent* event) {
    QListWidget::focusInEvent(event);
    CheckForSelection();
}
