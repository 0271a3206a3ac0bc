#pragma once

#include "platform/files/FolderItem.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMessageBox;

// The modal questions the program asks about files: message boxes, message
// dialogs with captioned buttons, and the open and save file dialogs. The
// system implementation shows Qt's dialogs; tests install a scripted stand-in
// that records every question and answers from a queue, so no dialog ever
// waits for a person. Main thread only.
class UserDialogs {
public:
    // None: a plain box without an icon.
    enum class Icon { Note, Caution, Stop, Question, None };
    // YesNoDefaultNo: a question whose careless Return must not do the harm it asks about.
    enum class Buttons { Ok, OkCancel, YesNo, YesNoDefaultNo };
    // What the user pressed. A message dialog answers Action, Alternate or
    // Cancel; a message box Ok, Cancel, Yes or No.
    enum class Answer { Ok, Cancel, Yes, No, Action, Alternate, Other };

    struct MessageDialog {
        Icon icon = Icon::Caution;
        QString title;  // the window's title; empty: the program's name
        QString message;
        QString explanation;
        QString actionCaption = QStringLiteral("OK");
        QString alternateCaption;  // empty: no alternate button
        QString otherCaption;      // a third choice (Other); empty: none
        bool cancelShown = true;
        // Return presses Cancel instead of the action (with Cancel shown): a
        // question whose careless Return must not do the harm it asks about.
        bool cancelIsDefault = false;
        // The message and explanation can be selected and copied (an address
        // or a path the user has to take elsewhere).
        bool selectableText = false;
    };

    struct FileFilter {
        QString name;        // shown name
        QStringList suffixes;  // without the point: "bwd"
    };

    struct OpenFile {
        QString title;
        FolderItem start;  // a file or a folder
        QList<FileFilter> filters;
    };

    struct SaveFile {
        QString title;
        QString prompt;
        FolderItem folder;
        QString name;
        QList<FileFilter> filters;
    };

    virtual ~UserDialogs();

    virtual Answer Box(const QString& text, Icon icon, Buttons buttons) = 0;
    virtual Answer Dialog(const MessageDialog& dialog) = 0;
    // The chosen file, or nil when cancelled.
    virtual FolderItem ChooseOpen(const OpenFile& request) = 0;
    virtual FolderItem ChooseSave(const SaveFile& request) = 0;
    // A folder the user picks, with no prompt and no start folder; nil when
    // cancelled. The system one shows the desktop's folder chooser.
    virtual FolderItem ChooseFolder();
    virtual void Beep() = 0;

    // A plain message with one OK button.
    void Message(const QString& text) { Box(text, Icon::Note, Buttons::Ok); }

    // The message box the system dialogs show for a message dialog (for
    // looking at it without showing it modally). Buttons are in the box's
    // button list in the order action, alternate, other, cancel.
    static std::unique_ptr<QMessageBox> MakeMessageBox(const MessageDialog& dialog);

    static UserDialogs& instance();
    // Installs dialogs (not owned); nullptr goes back to the system ones.
    static void setInstance(UserDialogs* dialogs);
};

// Stand-in for tests: records each question's text (a dialog as its message
// and explanation joined by a line end) and answers from the queues. An
// empty queue answers Cancel (No for Yes/No boxes, Ok for boxes with only
// OK; for a dialog without Cancel its last choice) and nil for file dialogs.
class ScriptedUserDialogs : public UserDialogs {
public:
    Answer Box(const QString& text, Icon icon, Buttons buttons) override;
    Answer Dialog(const MessageDialog& dialog) override;
    FolderItem ChooseOpen(const OpenFile& request) override;
    FolderItem ChooseSave(const SaveFile& request) override;
    // Answers from `folders` (nil when empty) and counts the requests.
    FolderItem ChooseFolder() override;
    void Beep() override { ++beeps; }

    QList<FolderItem> folders;
    int folderRequests = 0;

    QList<Answer> answers;
    QList<FolderItem> files;
    // Called at each question with its text before it is answered (for
    // screenshots and checks of state at that moment).
    std::function<void(const QString&)> onQuestion;

    QStringList asked;
    QList<Buttons> boxButtons;  // the buttons of each box, in order
    QList<OpenFile> openRequests;
    QList<SaveFile> saveRequests;
    QList<MessageDialog> dialogs;
    int beeps = 0;
};

// Installs dialogs for the life of the object.
class ScopedUserDialogs {
public:
    explicit ScopedUserDialogs(UserDialogs* dialogs) { UserDialogs::setInstance(dialogs); }
    ~ScopedUserDialogs() { UserDialogs::setInstance(nullptr); }
    ScopedUserDialogs(const ScopedUserDialogs&) = delete;
    ScopedUserDialogs& operator=(const ScopedUserDialogs&) = delete;
};
