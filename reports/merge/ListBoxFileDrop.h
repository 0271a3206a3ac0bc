#pragma once

#include "platform/files/FolderItem.h"
#include "storage/datafile/HeaderReader.h"

#include <QListWidget>
#include <QPointer>

class MergeWin;
class QMimeData;

// The list of data files to merge: each accepted file is one row under the
// name of the person who owns its data. Files are checked when they arrive,
// one by one, and a refused file (a ".txt" or ".csv" export among them, which
// the merge cannot read) says why in its own message. Main thread only.
class ListBoxFileDrop : public QListWidget {
    Q_OBJECT
public:
    explicit ListBoxFileDrop(QWidget* parent = nullptr);

    // The accepted files, one per row, in row order.
    QList<FolderItem> Files;
    QPointer<MergeWin> ParentWin;

    // Binds the list to its window; drops are accepted from then on.
    void SetWin(MergeWin* window);
    void Init();
    // Checks one file and lists it when it passes.
    void ReceiveFolder(const FolderItem& file);
    void RemoveSelected();
    // The name to show for the file, or "" when it is refused (after its
    // message). Reads no further than the first three values of the file,
    // and never more than kHeaderReadLimit bytes.
    QString CheckFileAndGetUserName(const FolderItem& file);
    void CheckForSelection();
    void CheckIfOKToGo();
    void ProcessTextFile() {}

    // The drop itself: every item of the drag in order, then ReceivedDrop
    // once. A drag that carries no file beeps and raises nothing.
    void DropObject(const QMimeData* data);

    // Edit > Clear while the list has the focus; the command counts as not
    // handled, as the list's own key handling does.
    Q_INVOKABLE bool EditClear_Action();

    static constexpr qint64 kHeaderReadLimit = HeaderReader::kReadLimit;

    // The messages of the check.
    static QString CannotMergeMessage();
    static QString OldVersionMessage();
    static QString NewerVersionMessage();
    static QString NotOursMessage();
    static QString CloudSyncMessage();
    // A data file that ends, or holds only comments or an empty line, where
    // its owner's name should stand; it names the file.
    static QString NoOwnerMessage(const QString& fileName);
    static QString ReadProblemMessage();

Q_SIGNALS:
    void ReceivedDrop();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool acceptsDrag(const QMimeData* data) const;
    bool mBound = false;
    bool mRemoving = false;
};
