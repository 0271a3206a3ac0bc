#pragma once

#include "model/money/Currency.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class CanvasRetina;
class Category;
class HeldFields;
class CategoryManager_old;
class CategoryManager_w;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the two "Edit A Category" dialogs share: the name and rate fields,
// the group that asks which sessions take a changed rate, the checks of OK
// and the growth from the short form to the full form at the first change
// of the rate. Modal; main thread.
class EditCategoryDialogBase : public QDialog {
    Q_OBJECT
public:
    std::shared_ptr<Category> MyCategory;
    bool DontUpdate = false;
    bool RateAdjusted = false;

    QLineEdit* Name_f = nullptr;
    QLineEdit* Rate_f = nullptr;
    QGroupBox* ApplyBox = nullptr;
    QRadioButton* ApplyAll = nullptr;
    QRadioButton* ApplySpecific = nullptr;
    QRadioButton* ApplyNew = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

    // Checks the input and applies it; true when the dialog may close.
    virtual bool ChangeCategory() = 0;

protected:
    EditCategoryDialogBase(int width, int shortHeight, int fullHeight, QWidget* parent);
    // Fills the fields from MyCategory (the rate "Hidden" when not shown).
    virtual void Reset();
    // Every change of the rate text (from code too).
    virtual void Rate_f_TextChange();
    // Steps shared by both dialogs: the cleaned name, then the refusals.
    // False (with its message shown) when the input is refused.
    bool CheckInput();
    void setFormHeight(int height);
    void resizeEvent(QResizeEvent* event) override;
    void OK_Action();

    int mShortHeight;
    int mFullHeight;
    // The category's colour as Reset loaded it, shown on the name; the
    // dialogs have no colour control, so OK leaves the colour as it is by then.
    uint32_t mColor = 0;
    // The name, the rate (and the menu box) as the dialog holds them
    // (HeldFields): a field left as it was shows and keeps the category as
    // it is by then (renamed elsewhere meanwhile, perhaps); an edited name
    // is merged with such a rename.
    HeldFields* mHeld = nullptr;
};

// The dialog the category manager's list opens for one category. OK stores
// the name and, once the rate text changed, the rate; then the chosen
// sessions are re-rated by their own rate rule (a team rate of the session's
// project comes first), with window refreshes held back until one refresh at
// the end.
class EditCategoryDialog : public EditCategoryDialogBase {
    Q_OBJECT
public:
    explicit EditCategoryDialog(QWidget* parent = nullptr);
    // Short form; the manager (may be null) is told of a rename.
    void Init(CategoryManager_w* creator, const std::shared_ptr<Category>& category);
    bool ChangeCategory() override;
    // Re-rates the chosen sessions of the category (all, or those still at
    // the old rate).
    virtual void ReplaceExistingRates(Currency oldRate);

    QPointer<CategoryManager_w> Creator;
    QLabel* lHelp = nullptr;
    CanvasRetina* HelpTextInfoIcon = nullptr;
    QLabel* lHelpProjectRates = nullptr;
    CanvasRetina* HelpProjectRatesIcon = nullptr;

protected:
    void Rate_f_TextChange() override;
};

// The simple manager's dialog: as above plus "Show category only in
// reports"; sessions are re-rated before the category changes, each taking
// the new rate itself; no freeze and no refresh of all windows.
class EditCategoryDialog_old : public EditCategoryDialogBase {
    Q_OBJECT
public:
    explicit EditCategoryDialog_old(QWidget* parent = nullptr);
    void Init(CategoryManager_old* creator, const std::shared_ptr<Category>& category);
    bool ChangeCategory() override;
    virtual void ReplaceExistingRates();

    QPointer<CategoryManager_old> Creator;
    QCheckBox* ShowinReports = nullptr;

protected:
    void Reset() override;
};
