#include "windows/categories/EditCategoryDialog.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsText.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/ProjectKeeper_o.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/HeldFields.h"
#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

namespace {

const QString kHiddenTag = QStringLiteral(
    "You do not have permission to view this rate. This category is used in a shared project that has not "
    "assigned you permission to view financial info.");

// A category deleted or merged away since the dialog opened takes no edit: a
// save would keep none of it. Says so; after a merge (a deletion into another
// category, here or on another computer) it names the category that now has
// the hours, since "deleted" would have the user look for hours that are safe.
bool categoryStillHeld(const std::shared_ptr<Category>& category) {
    if (!category || LiveRecord::IsLive(category))
        return true;
    const auto successor = LiveRecord::Of(category);
    if (successor && successor->UID() != category->UID())
        UserDialogs::instance().Message(QStringLiteral("\u201C") + category->Name() +
                                        QStringLiteral("\u201D was merged into \u201C") + successor->Name() +
                                        QStringLiteral("\u201D while you were editing it. Your changes were not saved."));
    else
        UserDialogs::instance().Message(QStringLiteral("This category has been deleted. Your changes were not saved."));
    return false;
}

const Number& formatter() {
    App* app = App::instance();
    return app && app->TimeFormatter ? *app->TimeFormatter : Number::Shared();
}

// The rate as the field shows it: with cents as usual, but every digit of a
// rate finer than a cent (typed so, or from another computer), so that the
// field never shows a rounded rate and retyping what it shows keeps the rate.
QString shownRate(Currency rate) {
    return rate.raw() % 100 == 0 ? formatter().FormatMoney(rate, true, true) : formatter().FormatMoneyPlain(rate, true);
}

QLabel* label(const QString& text, const QRect& frame, Qt::Alignment align, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Names, messages and captions alike are shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}

QFont smallFont(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

// Every session of every project that is not deleted, archived ones included.
template <typename Visit>
void forEachSession(Visit visit) {
    App* app = App::instance();
    if (!app || !app->ProjectKeeper)
        throw NilObjectException();
    for (const std::shared_ptr<Project>& project : app->ProjectKeeper->GetAllProjects()) {
        if (!project)
            continue;
        const auto& sessions = project->Sessions;
        for (size_t i = 1; i < sessions.size(); ++i)
            if (const std::shared_ptr<Session>& s = sessions[i])
                visit(s);
    }
}

}  // namespace

// ---------------------------------------------------------------- shared

EditCategoryDialogBase::EditCategoryDialogBase(int width, int shortHeight, int fullHeight, QWidget* parent)
    : QDialog(parent), mShortHeight(shortHeight), mFullHeight(fullHeight) {
    setWindowTitle(QStringLiteral("Edit A Category"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(true);
    setFixedSize(width, fullHeight);
    label(QStringLiteral("Name"), QRect(31, 25, 44, 18), Qt::AlignRight, this);
    Name_f = new QLineEdit(this);
    // A name from another computer, a phone or an older file may be longer
    // than a line field's usual 32,767 units: shown, it is never cut.
    Name_f->setMaxLength(std::numeric_limits<int>::max());
    Rate_f = new QLineEdit(this);
    ApplyBox = new QGroupBox(this);
    ApplyBox->setFont(smallFont(ApplyBox->font()));
    ApplyBox->hide();
    ApplyAll = new QRadioButton(QStringLiteral("&All Sessions"), ApplyBox);
    ApplyAll->setGeometry(19, 32, 226, 28);
    ApplyAll->setChecked(true);
    ApplySpecific = new QRadioButton(QStringLiteral("Only sessions without a custom rate"), ApplyBox);
    ApplySpecific->setGeometry(19, 66, 252, 28);
    ApplyNew = new QRadioButton(QStringLiteral("&New Sessions Only"), ApplyBox);
    ApplyNew->setGeometry(19, 100, 226, 28);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setAutoDefault(false);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setDefault(true);
    connect(OK, &QPushButton::clicked, this, &EditCategoryDialogBase::OK_Action);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Rate_f, &QLineEdit::textChanged, this, [this] { Rate_f_TextChange(); });
}

void EditCategoryDialogBase::setFormHeight(int height) {
    setFixedSize(width(), height);
}

void EditCategoryDialogBase::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // OK and Cancel keep 20 points to the bottom-right corner.
    OK->setGeometry(width() - 20 - 69, height() - 20 - 20, 69, 20);
    Cancel->setGeometry(width() - 20 - 69 - 12 - 69, height() - 20 - 20, 69, 20);
}

void EditCategoryDialogBase::Reset() {
    DontUpdate = true;
    Name_f->setText(MyCategory->Name());
    Name_f->setSelection(0, Name_f->text().size());
    ApplyBox->hide();
    mColor = MyCategory->theColor();
    QPalette palette = Name_f->palette();
    palette.setColor(QPalette::Text, QColor::fromRgb(QRgb(mColor)));
    Name_f->setPalette(palette);
    if (MyCategory->AllowedToShowRates) {
        Rate_f->setEnabled(true);
        Rate_f->setToolTip(QString());
        Rate_f->setText(shownRate(MyCategory->Rate()));
    } else {
        Rate_f->setEnabled(false);
        Rate_f->setText(QStringLiteral("Hidden"));
        Rate_f->setToolTip(kHiddenTag);
    }
    RateAdjusted = false;
    DontUpdate = false;
    // While the user leaves them alone, the name and the rate show the
    // category as it is (renamed or re-rated elsewhere meanwhile).
    delete mHeld;
    mHeld = new HeldFields(this);
    const auto live = [this] { return MyCategory && !MyCategory->Deleted(); };
    mHeld->Add(HeldFields::Line(
        QStringLiteral("name"), Name_f, [this, live]() -> QVariant { return live() ? QVariant(MyCategory->Name()) : QVariant(); },
        nullptr));
    HeldFields::Field rate;
    rate.name = QStringLiteral("rate");
    rate.stored = [this, live]() -> QVariant {
        return live() && MyCategory->AllowedToShowRates ? QVariant(shownRate(MyCategory->Rate()))
                                                         : QVariant();
    };
    rate.shown = [this]() -> QVariant { return Rate_f->text(); };
    // Shown, the rate is no adjustment of the user's.
    rate.show = [this](const QVariant& v) {
        const bool dontUpdate = DontUpdate;
        DontUpdate = true;
        Rate_f->setText(v.toString());
        DontUpdate = dontUpdate;
    };
    mHeld->Add(std::move(rate));
    mHeld->Note();
    mHeld->FollowWhileOpen(this);
}

void EditCategoryDialogBase::Rate_f_TextChange() {
    if (DontUpdate)
        return;
    RateAdjusted = true;
    setFormHeight(mFullHeight);
    ApplyBox->show();
    ApplyBox->setTitle(QStringLiteral("For this category, change rate to ") +
                       shownRate(formatter().RemoveMoneyFormatting(Rate_f->text())) + QStringLiteral(" for:  "));
}

bool EditCategoryDialogBase::CheckInput() {
    UserDialogs& ask = UserDialogs::instance();
    // Tidied only when edited: the name as stored (from a sync, or another
    // program) stays as it is.
    if (!MyCategory || !mHeld || mHeld->Touched(QStringLiteral("name")))
        Name_f->setText(Utils::UserInputCleanWhitespaceAndGremlins(Name_f->text()));
    if (MyCategory && mHeld) {
        // The name to store, shown: the category's own when the field was
        // left alone, else the edit merged with a rename made elsewhere;
        // against the category's name of now it is still the user's edit.
        Name_f->setText(mHeld->EditOf(QStringLiteral("name")).mergedText());
        mHeld->Note(QStringLiteral("name"), MyCategory->Name());
    }
    const QString name = Name_f->text();
    if (name.isEmpty()) {
        ask.Message(QStringLiteral("Please enter a category name."));
        return false;
    }
    App* app = App::instance();
    if (!app || !app->CatKeeper)
        throw NilObjectException();
    // A category's own name never clashes with itself: one whose twin shares
    // its name keeps it, while a new or changed name may not be another's.
    const bool ownName = MyCategory && name == MyCategory->Name();
    if (!ownName && app->CatKeeper->CategoryNamed(name, MyCategory).Any()) {
        ask.Message(QStringLiteral("You already have a category called ") + name + QStringLiteral("."));
        return false;
    }
    // Likewise a name from outside (another computer, a phone, an older
    // file) that begins so: left as it is, it keeps the rate editable.
    if (!ownName && name.left(3) == QLatin1String("###")) {
        ask.Message(QStringLiteral("Sorry.  You can't have a category that starts with \"###\"."));
        return false;
    }
    // A hidden rate is never stored, so "Hidden" is not checked as money:
    // the name of such a category can still change.
    if (MyCategory->AllowedToShowRates && !formatter().IsValidMoney(Rate_f->text())) {
        ask.Message(QStringLiteral("Please enter a number for your billable rate."));
        return false;
    }
    return true;
}

void EditCategoryDialogBase::OK_Action() {
    if (ChangeCategory())
        accept();
}

// ---------------------------------------------------------------- EditCategoryDialog

EditCategoryDialog::EditCategoryDialog(QWidget* parent) : EditCategoryDialogBase(404, 200, 367, parent) {
    Name_f->setGeometry(87, 24, 281, 22);
    label(QStringLiteral("Rate"), QRect(31, 66, 44, 20), Qt::AlignRight, this);
    Rate_f->setGeometry(87, 66, 79, 22);
    HelpTextInfoIcon = new CanvasRetina(this);
    HelpTextInfoIcon->setGeometry(57, 104, 18, 18);
    HelpTextInfoIcon->setFocusPolicy(Qt::NoFocus);
    HelpTextInfoIcon->Init(QStringLiteral("infoicon_ongrey"));
    lHelp = new QLabel(this);
    lHelp->setGeometry(87, 104, 297, 46);
    lHelp->setWordWrap(true);
    lHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lHelp->setText(QStringLiteral("Team project rates will be used first.\nOtherwise, the category rate will be used."));
    ApplyBox->setGeometry(87, 114, 276, 136);
    HelpProjectRatesIcon = new CanvasRetina(this);
    HelpProjectRatesIcon->setGeometry(57, 272, 18, 18);
    HelpProjectRatesIcon->setFocusPolicy(Qt::NoFocus);
    HelpProjectRatesIcon->Init(QStringLiteral("infoicon_ongrey"));
    HelpProjectRatesIcon->hide();
    lHelpProjectRates = new QLabel(QStringLiteral("Sessions in a project with team rates won't be affected."), this);
    lHelpProjectRates->setGeometry(87, 272, 297, 46);
    lHelpProjectRates->setWordWrap(true);
    lHelpProjectRates->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lHelpProjectRates->hide();
    setTabOrder(Name_f, Rate_f);
    setTabOrder(Rate_f, ApplyAll);
    setTabOrder(ApplyAll, ApplySpecific);
    setTabOrder(ApplySpecific, ApplyNew);
    setTabOrder(ApplyNew, OK);
    setTabOrder(OK, Cancel);
}

void EditCategoryDialog::Init(CategoryManager_w* creator, const std::shared_ptr<Category>& category) {
    if (!category)
        throw NilObjectException();
    setFormHeight(mShortHeight);
    Creator = creator;
    MyCategory = category;
    RateAdjusted = false;
    Reset();
}

void EditCategoryDialog::Rate_f_TextChange() {
    if (DontUpdate)
        return;
    EditCategoryDialogBase::Rate_f_TextChange();
    lHelp->hide();
    HelpTextInfoIcon->hide();
    HelpProjectRatesIcon->show();
    lHelpProjectRates->show();
    if (MyCategory && MyCategory->Archived())
        ApplyNew->hide();
}

bool EditCategoryDialog::ChangeCategory() {
    App* app = App::instance();
    bool frozen = false;
    try {
        if (!categoryStillHeld(MyCategory))
            return false;
        if (!CheckInput())
            return false;
        if (!app)
            throw NilObjectException();
        app->Freeze.store(true);
        frozen = true;
        const Currency oldRate = MyCategory->Rate();
        const QString newName = Name_f->text();
        if (Creator)
            Creator->ChangeCatName(MyCategory->Name(), newName, MyCategory);
        MyCategory->SetName(newName);
        if (RateAdjusted)
            MyCategory->SetRate(formatter().RemoveMoneyFormatting(Rate_f->text()));
        if (RateAdjusted && !ApplyNew->isChecked())
            ReplaceExistingRates(oldRate);
        app->Freeze.store(false);
        app->UpdateAllWindows();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        // The freeze ends here too, so the windows don't wait for the next
        // refresh that happens to come.
        if (frozen && app) {
            app->Freeze.store(false);
            app->UpdateAllWindows();
        }
        Debug::Warning(QStringLiteral("EditCategoryDialog.ChangeCategory"), 3, nullptr, false);
        UserDialogs::instance().Message(QStringLiteral("There was a problem updating your category."));
        return false;
    }
}

void EditCategoryDialog::ReplaceExistingRates(Currency oldRate) {
    const bool all = ApplyAll->isChecked();
    forEachSession([&](const std::shared_ptr<Session>& s) {
        if (s->TheCategory() == MyCategory && (all || s->Rate() == oldRate))
            s->UpdateRate();
    });
}

// ---------------------------------------------------------------- EditCategoryDialog_old

EditCategoryDialog_old::EditCategoryDialog_old(QWidget* parent) : EditCategoryDialogBase(399, 181, 349, parent) {
    Name_f->setGeometry(87, 24, 276, 22);
    ShowinReports = new QCheckBox(QStringLiteral("Show category only in reports"), this);
    ShowinReports->setGeometry(87, 49, 276, 20);
    ShowinReports->setFont(smallFont(ShowinReports->font()));
    ShowinReports->setToolTip(QStringLiteral("Set to hide category on your regular timing menus"));
    label(QStringLiteral("Rate"), QRect(31, 84, 44, 20), Qt::AlignRight, this);
    Rate_f->setGeometry(87, 84, 79, 22);
    ApplyBox->setGeometry(87, 130, 276, 150);
    setTabOrder(Name_f, ShowinReports);
    setTabOrder(ShowinReports, Rate_f);
    setTabOrder(Rate_f, ApplyAll);
    setTabOrder(ApplyAll, ApplySpecific);
    setTabOrder(ApplySpecific, ApplyNew);
    setTabOrder(ApplyNew, OK);
    setTabOrder(OK, Cancel);
}

void EditCategoryDialog_old::Init(CategoryManager_old* creator, const std::shared_ptr<Category>& category) {
    if (!category)
        throw NilObjectException();
    setFormHeight(mShortHeight);
    Creator = creator;
    MyCategory = category;
    RateAdjusted = false;
    Reset();
}

void EditCategoryDialog_old::Reset() {
    EditCategoryDialogBase::Reset();
    // Shown only in reports is what the menus call archived, and the tick
    // shows what the menus do. The older flag alone (an older copy's cloud
    // row sets it) moves no menu: read here, a category on every menu would
    // show ticked, and ticking it would change nothing.
    const auto reportsOnly = [](const Category& c) { return c.Archived(); };
    ShowinReports->setChecked(reportsOnly(*MyCategory));
    // Left as ticked, the box keeps the category's menu choice as it is by
    // OK (changed elsewhere meanwhile, perhaps), and shows it meanwhile.
    mHeld->Add(HeldFields::Tick(
        QStringLiteral("reports"), ShowinReports,
        [this, reportsOnly]() -> QVariant {
            return MyCategory && !MyCategory->Deleted() ? QVariant(reportsOnly(*MyCategory)) : QVariant();
        },
        nullptr));
    mHeld->Note(QStringLiteral("reports"));
}

bool EditCategoryDialog_old::ChangeCategory() {
    try {
        if (!categoryStillHeld(MyCategory))
            return false;
        if (!CheckInput())
            return false;
        if (RateAdjusted && !ApplyNew->isChecked())
            ReplaceExistingRates();
        const QString newName = Name_f->text();
        if (Creator)
            Creator->ChangeCatName(MyCategory->Name(), newName, MyCategory);
        MyCategory->SetName(newName);
        if (RateAdjusted)
            MyCategory->SetRate(formatter().RemoveMoneyFormatting(Rate_f->text()));
        if (mHeld->Touched(QStringLiteral("reports"))) {
            // Through the archived flag, which the menus follow and the data
            // file and the cloud keep: the older flag alone kept the choice
            // nowhere and changed no menu.
            MyCategory->OnRegularMenu = !ShowinReports->isChecked();
            MyCategory->SetArchived(ShowinReports->isChecked());
        }
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("EditCategoryDialog.ChangeCategory"), 3, nullptr, false);
        UserDialogs::instance().Message(QStringLiteral("There was a problem updating your category."));
        return false;
    }
}

void EditCategoryDialog_old::ReplaceExistingRates() {
    const Currency oldRate = MyCategory->Rate();
    const Currency newRate = formatter().RemoveMoneyFormatting(Rate_f->text());
    const bool all = ApplyAll->isChecked();
    forEachSession([&](const std::shared_ptr<Session>& s) {
        if (s->TheCategory() != MyCategory || !(all || s->Rate() == oldRate))
            return;
        // A team member's rate in the project comes before the category's,
        // as for every other rate the program gives a session: a member's
        // session is not billed at the category's rate.
        const Currency memberRate = s->GetEmployeeRate();
        s->SetRate(memberRate >= Currency() ? memberRate : newRate);
    });
}
