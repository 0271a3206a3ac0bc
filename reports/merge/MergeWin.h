#pragma once

#include "platform/files/FolderItem.h"
#include "ui/controls/BWWindow.h"

#include <QPointer>

#include <functional>

struct ImportStyle;
class ListBoxFileDrop;
class QCheckBox;
class QGroupBox;
class CanvasRetina;
class QLabel;
class QPushButton;
class QToolButton;

// "Import": merges other data files into the open one. The user lists files
// in the drop list, sets two options and presses Import; every listed file is
// read in list order. One shared window, made on demand and deleted when it
// closes; it keeps nothing in the preferences. Main thread only.
class MergeWin : public BWWindow {
    Q_OBJECT
public:
    explicit MergeWin(QWidget* parent = nullptr);

    // The shared window: made when none is open, raised when one is.
    static MergeWin* ShowShared();
    static MergeWin* Shared();

    void HelpNoSessions();
    void HelpReassign();
    bool ImportText(const FolderItem& file, const ImportStyle& style);
    bool LoadProjects(const FolderItem& file);
    bool Merge();
    void SetHelpText(const QString& text);
    void SetIsSelected(bool selected);
    void SetOkToGo(bool ok);

    // The style each file is read with, from the two options.
    ImportStyle StyleForOptions() const;
    // The default help text for the cloud-sync state now.
    static QString DefaultHelpText();
    static QString ReassignHelpText();
    static QString NoSessionsHelpText();
    static QString HowImportTeamText();

    // Import pressed.
    void MergeBut_Action();
    void bAdd_Action();
    void lHowImportTeam_MouseDown();
    Q_INVOKABLE bool Close_Action();

    // Reads one file into the loaded data (tests replace it).
    using Reader = std::function<bool(const QString& path, const ImportStyle& style, bool keepUser)>;
    static void SetReaderForTests(Reader reader);

    QLabel* Label2 = nullptr;
    QLabel* HelpText = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* Reassign = nullptr;
    QCheckBox* NoSessions = nullptr;
    QLabel* Label1 = nullptr;
    ListBoxFileDrop* DragBox = nullptr;
    QLabel* DragHereText = nullptr;
    QToolButton* bAdd = nullptr;
    QToolButton* RemoveBut = nullptr;
    CanvasRetina* Canvas3 = nullptr;
    QLabel* lHowImportTeam = nullptr;
    QPushButton* Cancel = nullptr;
    QPushButton* MergeBut = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutControls();
    // The files read so far in the running merge, and the one that failed.
    QStringList mMerged;
    QString mFailed;
};
