#pragma once

#include <QPoint>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class Session;

// What the category and project menus of the session list share: the menu
// entries with their tags, the rise of the menu above the clicked point so
// that the current entry sits near it, opening 150 ms later, and the batch
// freeze around changes of many sessions. Main thread.
class SessionMenuBase {
public:
    virtual ~SessionMenuBase();

    // The entries; the menu opens at (popAtX, popAtY).
    QMenu* Menu() const { return mMenu.get(); }
    int popAtX = 0;
    int popAtY = 0;

    // How far above y the menu opens: H × k + T + D × d + H for k rows and
    // d dividers down to the current entry (H row height, D divider height,
    // T top offset); H + T - 3 when that would reach above the screen's top.
    static int Rise(int rows, int dividers, int y);

    // More sessions than this are changed inside a batch freeze.
    static constexpr int kSessionsWithoutFreeze = 11;
    static constexpr int kOpenDelayMs = 150;

    // Whether a menu was asked for and has not closed yet: waiting out its
    // delay or open. A key typed meanwhile is no reason for another one.
    static bool AnyOpenOrWaiting() { return sOpenOrWaiting > 0; }

protected:
    SessionMenuBase();

    // An entry showing the text as written (an "&" stays an "&").
    QAction* AddItem(const QString& text, const QVariant& tag);
    void AddSeparator();
    // Opens the menu after the delay; the pending call keeps the menu alive.
    void ScheduleOpen(const std::shared_ptr<SessionMenuBase>& self);
    // Opens the menu and waits for a choice (nothing when dismissed).
    void ShowMenuLater();
    virtual void Chosen(QAction* action) = 0;

    // Whether a chosen session may still be changed: not deleted, and held
    // by the session store of the data file loaded now (one of a file closed
    // since the menu was built belongs to no file; changing it would put it
    // into the records of the file opened since).
    static bool StillChangeable(const std::shared_ptr<Session>& session);
    // Runs change over `count` sessions; with more than 11 it sets
    // App::Freeze first (unless someone else already had) and always lifts
    // the freeze it set, also when change fails part-way.
    static void InBatch(int count, const std::function<void()>& change);

    std::unique_ptr<QMenu> mMenu;

private:
    static inline int sOpenOrWaiting = 0;
};
