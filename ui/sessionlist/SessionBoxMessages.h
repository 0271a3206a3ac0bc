#pragma once

#include <QString>

#include <functional>

// The session list's confirmations and messages ("Delete the selected
// session?  ", "Session(s) added but not shown.", the permission texts of the
// pop-up editors) all pass through one presenter, so that tests answer them
// and read their exact texts. The default shows a modal QMessageBox with the
// title and text. Main thread only.
namespace SessionBoxMessages {

struct Message {
    QString title;
    QString text;
    bool question = false;   // a question icon and the buttons OK and Cancel
};

// Shows the message; true when the user pressed OK (a plain message always
// answers true once closed).
bool Show(const Message& message);
// A plain message with an OK button and no title of its own.
inline void Tell(const QString& text) { Show(Message{QString(), text, false}); }

using Presenter = std::function<bool(const Message& message)>;
// Installs a presenter; an empty one puts the default back.
void setPresenter(Presenter presenter);

}  // namespace SessionBoxMessages
