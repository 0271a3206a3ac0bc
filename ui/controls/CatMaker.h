#pragma once

#include <memory>

class Category;

// A category chooser: it is handed a category that was chosen or created
// for it (the new-category dialog calls it with each category it saves).
// Main thread.
class CatMaker {
public:
    virtual ~CatMaker() = default;
    virtual void SetCurrent(const std::shared_ptr<Category>& category) = 0;
    // The user brought an archived category back to the menus instead of
    // making a new one of its name. A chooser that lists archived and
    // active categories apart moves it; others need do nothing.
    virtual void Unarchived(const std::shared_ptr<Category>& category) { (void)category; }
};
