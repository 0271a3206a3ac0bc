#include "windows/categories/NewCategoryDialog.h"

#include "core/App.h"
#include "core/utils/UtilsText.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/money/Number.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/CatMaker.h"
#include "ui/controls/CharacterLimitValidator.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QPointer<NewCategoryDialog>& sharedInstance() {
    static QPointer<NewCategoryDialog> instance;
    return instance;
}

const Number& formatter() {
    App* app = App::instance();
    return app && app->TimeFormatter ? *app->TimeFormatter : Number::Shared();
}

std::shared_ptr<CatKeeper_o> store() {
    App* app = App::instance();
    if (!app || !app->CatKeeper)
        throw NilObjectException();
    return app->CatKeeper;
}

QLabel* label(const QString& text, const QRect& frame, Qt::Alignment align, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Names, messages and captions alike are shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

}  // namespace

NewCategoryDialog::NewCategoryDialog(QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Create New Category"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(423, 191);
    setAttribute(Qt::WA_DeleteOnClose);
    // The colour row sits above the visible area: the user can't reach it.
    auto* frame = new QLabel(this);
    frame->setGeometry(354, -66, 30, 30);
    frame->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    ColorPic = new QLabel(this);
    ColorPic->setGeometry(356, -64, 26, 26);
    ColorPic->setStyleSheet(QStringLiteral("background: black;"));
    Name_f = new QLineEdit(this);
    Name_f->setGeometry(87, 20, 316, 22);
    // Typing stops at the limit; a name set by code is not cut, so the
    // length check of OK still sees it.
    Name_f->setValidator(new CharacterLimitValidator(kMaxNameLength, Name_f));
    label(QStringLiteral("Name"), QRect(20, 20, 60, 22), Qt::AlignRight, this);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setGeometry(334, 151, 69, 22);
    OK->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setGeometry(255, 151, 69, 22);
    Cancel->setAutoDefault(false);
    Rate_f = new QLineEdit(this);
    Rate_f->setGeometry(87, 54, 79, 22);
    label(QStringLiteral("Rate"), QRect(20, 54, 60, 22), Qt::AlignRight, this);
    label(QStringLiteral("Text Color"), QRect(270, -64, 80, 24), Qt::AlignRight, this);
    AddAnotherBut = new QPushButton(QStringLiteral("Save, Add Another"), this);
    AddAnotherBut->setGeometry(20, 151, 140, 22);
    AddAnotherBut->setAutoDefault(false);
    label(QStringLiteral("/hour"), QRect(172, 54, 60, 22), Qt::AlignLeft, this);
    auto* icon = new CanvasRetina(this);
    icon->setGeometry(62, 92, 18, 18);
    icon->setFocusPolicy(Qt::NoFocus);
    icon->Init(QStringLiteral("infoicon_ongrey"));
    lHelp = new QLabel(this);
    lHelp->setGeometry(87, 90, 316, 40);
    lHelp->setWordWrap(true);
    lHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lHelp->setText(QStringLiteral("Team project rates will be used first.\nOtherwise, the category rate will be used."));
    setTabOrder(Name_f, Rate_f);
    setTabOrder(Rate_f, OK);

    connect(OK, &QPushButton::clicked, this, &NewCategoryDialog::OK_Action);
    connect(AddAnotherBut, &QPushButton::clicked, this, &NewCategoryDialog::AddAnotherBut_Action);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

NewCategoryDialog::~NewCategoryDialog() = default;

NewCategoryDialog* NewCategoryDialog::Shared(QWidget* parent) {
    QPointer<NewCategoryDialog>& instance = sharedInstance();
    if (!instance)
        instance = new NewCategoryDialog(parent);
    return instance;
}

NewCategoryDialog* NewCategoryDialog::Current() {
    return sharedInstance();
}

void NewCategoryDialog::Init(const std::shared_ptr<CatMaker>& creator) {
    mCreatorShared = creator;
    mCreatorObject.clear();
    mCreatorIsObject = false;
    mCreatorRaw = nullptr;
    Reset();
}

void NewCategoryDialog::Init(CatMaker* creator) {
    mCreatorShared.reset();
    mCreatorRaw = creator;
    // A chooser that is a widget goes with its window: it is then skipped.
    mCreatorObject = dynamic_cast<QObject*>(creator);
    mCreatorIsObject = mCreatorObject != nullptr;
    Reset();
}

void NewCategoryDialog::DropCreator() {
    mCreatorShared.reset();
    mCreatorObject.clear();
    mCreatorIsObject = false;
    mCreatorRaw = nullptr;
}

CatMaker* NewCategoryDialog::Creator() const {
    if (mCreatorShared)
        return mCreatorShared.get();
    if (mCreatorRaw && (!mCreatorIsObject || mCreatorObject))
        return mCreatorRaw;
    return nullptr;
}

void NewCategoryDialog::Reset() {
    Name_f->setText(QStringLiteral("Untitled Category"));
    Name_f->setSelection(0, Name_f->text().size());
    Rate_f->setText(formatter().FormatMoney(Currency(), true, true));
    Name_f->setFocus();
}

void NewCategoryDialog::Event_Open() {
    Name_f->setFocus();
}

void NewCategoryDialog::ShowWithin(QWidget* window) {
    if (window && parentWidget() != window)
        setParent(window, windowFlags());
    if (window) {
        open();  // window-modal
    } else {
        setWindowModality(Qt::NonModal);
        show();
    }
    raise();
    activateWindow();
}

std::shared_ptr<Category> NewCategoryDialog::WaitForCategory(NewCategoryDialog* dialog) {
    if (!dialog)
        return nullptr;
    QPointer<NewCategoryDialog> guard(dialog);
    // exec() would delete a dialog that deletes itself on closing before its
    // result could be read: it goes once the result is taken.
    const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // An open dialog becomes modal only when it is shown again.
    if (dialog->isVisible())
        dialog->hide();
    // A dialog already open may have saved categories for another caller
    // (the session list's menu): only one made while this caller waits is
    // this caller's.
    const std::shared_ptr<Category> before = dialog->TheCategory;
    dialog->exec();
    if (!guard)
        return nullptr;
    std::shared_ptr<Category> made = guard->TheCategory == before ? nullptr : guard->TheCategory;
    if (deleteOnClose)
        delete guard.data();
    return made;
}

bool NewCategoryDialog::CreateCategory() {
    UserDialogs& ask = UserDialogs::instance();
    Name_f->setText(Utils::UserInputCleanWhitespaceAndGremlins(Name_f->text()));
    const QString name = Name_f->text();
    if (name.isEmpty()) {
        ask.Message(QStringLiteral("Please enter a category name."));
        return false;
    }
    const std::shared_ptr<CatKeeper_o> cats = store();
    if (const auto named = cats->CategoryNamed(name); named.Any()) {
        // Only a category the name picks is offered back; a name several
        // answer alike is simply taken.
        if (const auto existing = named.record; existing && existing->Archived()) {
            const auto answer = ask.Box(QStringLiteral("You already have a category called ") + name +
                                            QStringLiteral(". However it is archived. Do you want it to be shown on "
                                                           "all menus?"),
                                        UserDialogs::Icon::Question, UserDialogs::Buttons::OkCancel);
            if (answer != UserDialogs::Answer::Ok)
                return false;
            existing->SetArchived(false);
            if (CatMaker* chooser = Creator())
                chooser->Unarchived(existing);
            return true;
        }
        ask.Message(QStringLiteral("You already have a category called ") + name + QStringLiteral("."));
        return false;
    }
    if (name.left(3) == QLatin1String("###")) {
        ask.Message(QStringLiteral("Sorry.  You can't have a category that starts with \"###\"."));
        return false;
    }
    if (name.contains(QLatin1Char('&'))) {
        ask.Message(QStringLiteral("Sorry.  You can't use '&' in your category name. Try 'and' instead."));
        return false;
    }
    if (Utils::CharacterCount(name) > kMaxNameLength) {
        ask.Message(QStringLiteral("That's a very descriptive category. Please make the name a bit shorter."));
        return false;
    }
    if (!formatter().IsValidMoney(Rate_f->text())) {
        ask.Message(QStringLiteral("Please enter a number for your billable rate."));
        return false;
    }
    const Currency rate = formatter().RemoveMoneyFormatting(Rate_f->text());
    const std::shared_ptr<Category> made = Category::make(name, rate, mColor, QString());
    cats->AddNewCategory(made, true);
    cats->ReorderCategoriesByMenuOrder();
    if (CatMaker* chooser = Creator())
        chooser->SetCurrent(made);
    TheCategory = made;
    return true;
}

void NewCategoryDialog::OK_Action() {
    if (CreateCategory())
        accept();
}

void NewCategoryDialog::AddAnotherBut_Action() {
    if (CreateCategory())
        Reset();
}
