/*
 * Hands each message to the installed presenter if there is one, and otherwise shows a modal box
 * over the active window.
 */
#include "ui/sessionlist/SessionBoxMessages.h"

#include <QApplication>
#include <QMessageBox>

namespace SessionBoxMessages {

namespace {

// A function-local static is built on the first call and starts empty, which sends Show to
// showDefault.
Presenter& presenter() {
    static Presenter current;
    return current;
}

bool showDefault(const Message& message) {
    QMessageBox box(message.question ? QMessageBox::Question : QMessageBox::Information,
                    message.title.isEmpty() ? QStringLiteral("Bellwick") : message.title, message.text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    if (message.question) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // Escape answers Cancel on a question but OK on a one-button box.
    return box.exec() == QMessageBox::Ok;
}

}  // namespace

bool Show(const Message& message) {
    if (const Presenter& p = presenter())
        return p(message);
    return showDefault(message);
}

void setPresenter(Presenter p) {
    presenter() = std::move(p);
}

}  // namespace SessionBoxMessages
