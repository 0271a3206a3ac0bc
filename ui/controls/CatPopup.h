#pragma once

#include "ui/controls/CatMaker.h"
#include "ui/controls/SessionMenuBase.h"

#include <memory>
#include <vector>

class Category;
class Session;

// The menu that changes the category of the sessions selected in the
// session list: the categories that are not archived (the current one
// checked when one session is chosen), then "New Category..." and
// "Edit Menu...". One menu per click: make it with Create, call ShowMenu,
// and let go; the pending open keeps it alive, and the new-category dialog
// keeps it as its chooser. Main thread.
class CatPopup : public SessionMenuBase, public CatMaker, public std::enable_shared_from_this<CatPopup> {
public:
    static std::shared_ptr<CatPopup> Create();

    // Builds the menu for the sessions (at least one) and opens it 150 ms
    // later above the screen point (x, y).
    void ShowMenu(const std::vector<std::shared_ptr<Session>>& sessions, int x, int y);
    // Carries out the entry with this tag: "NEW", "EDIT" or a category.
    void MenuAction(const QVariant& tag);
    // A category handed over by the new-category dialog is applied like a
    // chosen one.
    void SetCurrent(const std::shared_ptr<Category>& category) override;

    std::vector<std::shared_ptr<Session>> mySessions;

protected:
    CatPopup() = default;
    void Chosen(QAction* action) override;
    // Gives one session the category (the seam where a change can fail).
    virtual void ApplyTo(const std::shared_ptr<Session>& session, const std::shared_ptr<Category>& category);
};
