/*
 * Asks the user questions and for files through one replaceable set of dialogs: Qt's own, or a
 * scripted set that records what was asked and answers from queues. instance() picks the set on
 * each call, so a set installed later takes effect at the next question. In the system set a
 * MessageDialog becomes a QMessageBox whose button roles carry the choice back as an Answer. The
 * scripted set falls back to a fixed answer when its queue is empty, so it doesn't block.
 */
#include "platform/desktop/UserDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon qtIcon(UserDialogs::Icon icon) {
    switch (icon) {
    case UserDialogs::Icon::Note:
        return QMessageBox::Information;
    case UserDialogs::Icon::Caution:
        return QMessageBox::Warning;
    case UserDialogs::Icon::Stop:
        return QMessageBox::Critical;
    case UserDialogs::Icon::Question:
        return QMessageBox::Question;
    case UserDialogs::Icon::None:
        return QMessageBox::NoIcon;
    }
    return QMessageBox::NoIcon;
}

// Builds Qt's filter string from suffixes given without a dot: "Pictures" with png and jpg becomes
// "Pictures (*.png *.jpg)", and ";;" separates one filter from the next. No filters give an empty
// string.
QString filterText(const QList<UserDialogs::FileFilter>& filters) {
    QStringList parts;
    for (const auto& f : filters) {
        QStringList patterns;
        for (const QString& s : f.suffixes)
            patterns << QStringLiteral("*.") + s;
        parts << f.name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return parts.join(QStringLiteral(";;"));
}

class SystemUserDialogs : public UserDialogs {
public:
    Answer Box(const QString& text, Icon icon, Buttons buttons) override {
        QMessageBox box(qtIcon(icon), QStringLiteral("Bellwick"), text);
        // Messages carry names, notes and server texts as typed: "<b>" or
        // "<table>" in them is shown, not laid out.
        box.setTextFormat(Qt::PlainText);
        switch (buttons) {
        case Buttons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case Buttons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case Buttons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        // Same buttons as YesNo, but Enter answers No.
        case Buttons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok:
            return Answer::Ok;
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::No:
            return Answer::No;
        default:
            return Answer::Cancel;
        }
    }

    Answer Dialog(const MessageDialog& d) override {
        auto box = MakeMessageBox(d);
        box->exec();
        QAbstractButton* clicked = box->clickedButton();
        // Captioned buttons have no standard button value to compare, so the answer is read from
        // the role MakeMessageBox gave each one. A box closed with no button clicked counts as
        // rejected and ends as Cancel.
        switch (clicked ? box->buttonRole(clicked) : QMessageBox::RejectRole) {
        case QMessageBox::AcceptRole:
            return Answer::Action;
        case QMessageBox::ActionRole:
            return Answer::Alternate;
        case QMessageBox::DestructiveRole:
            return Answer::Other;
        default:
            return Answer::Cancel;
        }
    }

    FolderItem ChooseOpen(const OpenFile& r) override {
        // When the user cancels, path is empty and is handed to FolderItem as it is.
        const QString path = QFileDialog::getOpenFileName(nullptr, r.title, r.start.nativePath(), filterText(r.filters));
        return FolderItem(path);
    }

    FolderItem ChooseSave(const SaveFile& r) override {
        // Built step by step, since the static getSaveFileName call has no way to set the labels.
        QFileDialog dialog(nullptr, r.title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Save"));
        if (!r.prompt.isEmpty())
            dialog.setLabelText(QFileDialog::LookIn, r.prompt);
        dialog.setDirectory(r.folder.nativePath());
        // Comes after setDirectory, because a bare name is looked up in the folder the dialog
        // shows.
        dialog.selectFile(r.name);
        if (!r.filters.isEmpty())
            dialog.setNameFilter(filterText(r.filters));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return FolderItem(dialog.selectedFiles().first());
    }

    void Beep() override { QApplication::beep(); }
};

UserDialogs* g_installed = nullptr;

}  // namespace

UserDialogs::~UserDialogs() = default;

// Builds the box without showing it. The roles given to the buttons must stay in step with the
// switch in SystemUserDialogs::Dialog: Accept is Action, Action is Alternate, Destructive is
// Other.
std::unique_ptr<QMessageBox> UserDialogs::MakeMessageBox(const MessageDialog& d) {
    auto box = std::make_unique<QMessageBox>(qtIcon(d.icon), d.title.isEmpty() ? QStringLiteral("Bellwick") : d.title,
                                             d.message);
    // Names, notes and server texts in the message show as typed.
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(d.explanation);
    constexpr Qt::TextInteractionFlags selectable = Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    if (d.selectableText)
        box->setTextInteractionFlags(selectable);
    // Qt makes this label only once setInformativeText has received some text, so the search must
    // follow that call, and an empty explanation finds nothing. It is a widget of its own, found
    // by Qt's internal object name, and needs the text format and selection flags set on it
    // separately.
    if (auto* explanation = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"))) {
        explanation->setTextFormat(Qt::PlainText);
        if (d.selectableText)
            explanation->setTextInteractionFlags(selectable);
    }
    QPushButton* action = box->addButton(d.actionCaption, QMessageBox::AcceptRole);
    if (!d.alternateCaption.isEmpty())
        box->addButton(d.alternateCaption, QMessageBox::ActionRole);
    if (!d.otherCaption.isEmpty())
        box->addButton(d.otherCaption, QMessageBox::DestructiveRole);
    // The standard Cancel button has the reject role, which Dialog reports as Answer::Cancel.
    QPushButton* cancel = d.cancelShown ? box->addButton(QMessageBox::Cancel) : nullptr;
    if (cancel)
        box->setEscapeButton(cancel);
    // With cancelIsDefault set but no Cancel shown, the action button is still the default.
    box->setDefaultButton(cancel && d.cancelIsDefault ? cancel : action);
    return box;
}

UserDialogs& UserDialogs::instance() {
    static SystemUserDialogs system;
    return g_installed ? *g_installed : system;
}

void UserDialogs::setInstance(UserDialogs* dialogs) {
    // Only the pointer is kept: the caller owns the object and must keep it alive while installed.
    // Null goes back to the system dialogs.
    g_installed = dialogs;
}

UserDialogs::Answer ScriptedUserDialogs::Box(const QString& text, Icon, Buttons buttons) {
    asked << text;
    boxButtons << buttons;
    // Runs before the queue is read, so the callback can still add the answer to this very
    // question.
    if (onQuestion)
        onQuestion(text);
    // Box and Dialog draw from the same queue in the order asked, and an answer is not checked
    // against the buttons offered.
    if (!answers.isEmpty())
        return answers.takeFirst();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    // Unscripted questions get the declining answer: No for both yes/no kinds, Cancel for
    // OkCancel.
    return buttons == Buttons::YesNo || buttons == Buttons::YesNoDefaultNo ? Answer::No : Answer::Cancel;
}

UserDialogs::Answer ScriptedUserDialogs::Dialog(const MessageDialog& dialog) {
    dialogs << dialog;
    // Recorded as one text: "Delete it?" with "It can't be restored." becomes two lines. An empty
    // explanation still leaves the line break at the end.
    const QString text = dialog.message + QLatin1Char('\n') + dialog.explanation;
    asked << text;
    if (onQuestion)
        onQuestion(text);
    if (!answers.isEmpty())
        return answers.takeFirst();
    // Without a Cancel button the last choice of the dialog is taken, so an
    // unscripted question can't keep a test asking forever.
    if (dialog.cancelShown)
        return Answer::Cancel;
    if (!dialog.otherCaption.isEmpty())
        return Answer::Other;
    return dialog.alternateCaption.isEmpty() ? Answer::Action : Answer::Alternate;
}

FolderItem UserDialogs::ChooseFolder() {
    const QString path = QFileDialog::getExistingDirectory(nullptr);
    // A cancelled dialog gives an empty path, returned as a default FolderItem. SystemUserDialogs
    // has no override, so it uses this one.
    return path.isEmpty() ? FolderItem() : FolderItem(path);
}

FolderItem ScriptedUserDialogs::ChooseFolder() {
    ++folderRequests;
    return folders.isEmpty() ? FolderItem() : folders.takeFirst();
}

FolderItem ScriptedUserDialogs::ChooseOpen(const OpenFile& request) {
    openRequests << request;
    // Open and save requests share the files queue, so a test lists its files in the order both
    // kinds are asked. An empty queue acts as a cancelled dialog.
    return files.isEmpty() ? FolderItem() : files.takeFirst();
}

FolderItem ScriptedUserDialogs::ChooseSave(const SaveFile& request) {
    saveRequests << request;
    return files.isEmpty() ? FolderItem() : files.takeFirst();
}
