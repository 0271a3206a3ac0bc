#pragma once

#include <QApplication>
#include <QList>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

// The program's top-level windows as a test of menus and keys sees them:
// which are shown, one of a kind, closing all but the main windows, and a
// question left up over them.
namespace TopLevelWindows {

// The visible top-level windows by class, menus left out, sorted.
inline QStringList Open() {
    QStringList out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w))
            out << QString::fromLatin1(w->metaObject()->className());
    out.sort();
    return out;
}

// The shown window of that class, or null.
template <typename W>
W* Shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* x = qobject_cast<W*>(w); x && x->isVisible())
            return x;
    return nullptr;
}

// Every visible window but those of class Keep (the main windows), closed
// and gone.
template <typename Keep>
void CloseAllBut() {
    QList<QPointer<QWidget>> others;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!qobject_cast<Keep*>(w) && !qobject_cast<QMenu*>(w) && w->isVisible())
            others << w;
    for (const auto& w : others)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The window brought to the front and made the active one, as a click on it
// does. Call under ASSERT_NO_FATAL_FAILURE.
inline void Front(QWidget* window) {
    window->show();
    window->raise();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// A question of the program's kind, opened over `parent` (modal to the
// whole application) and left up; it deletes itself once answered.
inline QMessageBox* OpenQuestion(QWidget* parent, const QString& text) {
    auto* box = new QMessageBox(QMessageBox::Question, QStringLiteral("Bellwick"), text,
                                QMessageBox::Ok | QMessageBox::Cancel, parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

}  // namespace TopLevelWindows
