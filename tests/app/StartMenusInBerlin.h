#pragma once

// The real program in Berlin, for cases of the menu entries that begin work
// where the last work ended ("Start where stopped...", "Add From Last to
// Now..."): the clock set to a local moment, an entry of a menu found by its
// text, and what the entry started delivered to the front window.
#include "tests/app/MainWindowProgramFixture.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedTZ.h"

#include <QMenu>

class StartMenusInBerlin : public MainWindowProgram {
public:
    void at(const char* local) { clock->setNow(localTextMs(QString::fromLatin1(local))); }
    static QAction* entry(QMenu& menu, const QString& text) {
        for (QAction* a : menu.actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    void deliver(MainWindow* w) {
        app->SessionBroadcaster->ProcessQueue(true);
        if (w && w->CurrentSession())
            w->CurrentSession()->Bus()->ProcessQueue(true);
        QCoreApplication::processEvents();
    }

    ScopedTZ berlin{"Europe/Berlin"};
};
