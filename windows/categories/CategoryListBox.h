#pragma once

#include "ui/controls/CatMaker.h"

#include <QPointer>
#include <QTreeWidget>

#include <memory>
#include <vector>

class Category;
class QPushButton;

// What the two category lists of the managers have in common: one column
// headed "Name", several rows selectable, rows reordered by the list's
// internal move, no cell editing. A category row shows its text and carries
// its Category as the row tag; a divider row shows "---" and carries none.
// The list keeps its window's buttons in step with the selection, sorts by
// name (heading clicks, Sort and Sort Selected) and receives the categories
// the new category dialog makes (CatMaker). Main thread.
class CategoryListBox : public QTreeWidget, public CatMaker {
    Q_OBJECT
public:
    // The window's buttons the list keeps up to date (any may be null).
    struct Buttons {
        QPointer<QPushButton> DeleteBut, MoveBut, EditBut, MoveUp, MoveDown, MoveTop, MoveBottom, pbAlphabetize;
    };

    explicit CategoryListBox(const QString& className, QWidget* parent = nullptr);

    // The row's category (null for a divider or no row) and text.
    std::shared_ptr<Category> CategoryAt(int row) const;
    // A divider is a row that carries no category: a category may be
    // called "---" too (a phone, the cloud or an old file can bring one).
    bool IsDividerRow(int row) const;
    QString RowText(int row) const;
    int RowCount() const { return topLevelItemCount(); }
    bool RowSelected(int row) const;
    void RemoveRow(int row);
    // The first selected row, -1 with none.
    int SelectedRow() const;
    int SelectedCount() const;

    // A category row at the end, or at the selected row's index (the end
    // when no row is selected).
    void InsertCurrent(const std::shared_ptr<Category>& cat, bool atEnd);
    // A divider at the end, or just below the selected row (the top when
    // none is selected).
    void AddDivider(bool atEnd);
    // A category row (a divider row for none) at that index, clamped to the
    // list.
    void InsertRowAt(int index, const std::shared_ptr<Category>& cat);
    // CatMaker: a category the new category dialog made goes in at the
    // selected row.
    void SetCurrent(const std::shared_ptr<Category>& cat) override;
    // Opens the application's new category dialog for this list within the
    // list's window, without waiting.
    void MakeCat();
    // Fewer than two rows selected: the whole list as a heading click sorts
    // it; else the selected rows as one sorted block where the first stood.
    void AlphabetizeSelected();
    // Every row whose text equals the old name (letter case ignored) takes
    // the new name; with a category, only that category's own rows.
    void ChangeCatName(const QString& oldName, const QString& newName,
                       const std::shared_ptr<Category>& only = nullptr);
    // At least two rows that are no dividers.
    bool hasMoreThanOne() const;
    // At least one row that is no divider and not selected.
    bool hasOneUnselected() const;
    // Sorts every row by name, as a click on the heading does (each click
    // turns the direction).
    void SortByHeading();

    // The rows as they stand now are the ones the window made (NoteShown,
    // after it filled the list); EditedSinceShown tells whether the user
    // changed their order or dividers since.
    void NoteShown() { mShown = shownRows(); }
    bool EditedSinceShown() const { return shownRows() != mShown; }
    // Each category row shows its category's name as it is now; the rows of
    // categories deleted meanwhile go.
    void RefreshRows();
    bool HoldsCategory(const std::shared_ptr<Category>& cat) const;
    std::vector<std::shared_ptr<Category>> SelectedCategories() const;
    void SelectCategories(const std::vector<std::shared_ptr<Category>>& cats);

    QPointer<QWidget> ParentWin;
    Buttons WindowButtons;

Q_SIGNALS:
    // The mouse entered the list / the list got the keyboard focus.
    void entered();
    void focused();
    // Backspace or Delete was pressed (once per press).
    void deleteKeyPressed();

protected:
    // The selection changed: buttons and the Sort caption.
    virtual void Event_Change();
    // A double click presses the window's Edit button.
    virtual void Event_DoubleClick();
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void insertRow(int index, const QString& text, const std::shared_ptr<Category>& cat, bool select = false);

    QString mClass;
    Qt::SortOrder mHeadingOrder = Qt::DescendingOrder;

private:
    // Each row's category, none for a divider.
    std::vector<const Category*> shownRows() const;
    std::vector<const Category*> mShown;
};
