#include "windows/clients/Delete_ChangeCat.h"

#include "ui/controls/ElidedName.h"

#include "core/App.h"
#include "core/MenuBarItems.h"
#include "core/diagnostics/Debug.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "core/utils/UtilsWindows.h"
#include "model/category/Category.h"
#include "model/stores/LiveRecord.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/main/CatChanger_o.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QVBoxLayout>

#include <typeinfo>

Delete_ChangeCat::Delete_ChangeCat(const std::shared_ptr<Category>& toDelete,
                                   const std::shared_ptr<Category>& suggested, QWidget* parent)
    : QDialog(parent), CategorytoDelete(toDelete), suggestedCategory(suggested) {
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // The application's menu bar above the dialog's own area.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (App* app = App::instance(); app && app->MenuBar) {
        auto* bar = new QMenuBar(this);
        for (QMenu* menu : app->MenuBar->Menus())
            bar->addAction(menu->menuAction());
        layout->setMenuBar(bar);
    }
    auto* body = new QWidget(this);
    body->setFixedSize(528, 182);
    layout->addWidget(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    QFont bold = font();
    bold.setBold(true);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);

    Canvas1 = new QLabel(body);
    Canvas1->setGeometry(20, 13, 74, 68);
    Canvas1->setPixmap(QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(64, 64)
                           : QApplication::windowIcon().pixmap(64, 64));
    Label4 = new QLabel(QStringLiteral("Choose a replacement category"), body);
    Label4->setGeometry(115, 14, 353, 20);
    Label4->setFont(bold);
    Label1 = new QLabel(QStringLiteral("Some sessions or project defaults still use this category"), body);
    Label1->setGeometry(115, 39, 393, 24);
    Label1->setFont(small);
    CurrentCat = new QLabel(QStringLiteral("Sample Category"), body);
    CurrentCat->setTextFormat(Qt::PlainText);  // the category's name as typed
    CurrentCat->setGeometry(9, 83, 243, 20);
    CurrentCat->setFont(bold);
    CurrentCat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3 = new QLabel(QStringLiteral(">>"), body);
    Label3->setGeometry(264, 83, 27, 20);
    QFont boldSmall = small;
    boldSmall.setBold(true);
    Label3->setFont(boldSmall);
    CatMenu = new CatChanger_o(body);
    CatMenu->setGeometry(303, 76, 205, 30);
    CancelBut = new PushButtonAutoAdjust(QStringLiteral("Cancel"), body);
    CancelBut->setGeometry(336, 142, 80, 20);
    CancelBut->setFont(small);
    CancelBut->setAutoDefault(false);
    OkBut = new PushButtonAutoAdjust(QStringLiteral("OK"), body);
    OkBut->setGeometry(428, 142, 80, 20);
    OkBut->setFont(small);
    OkBut->setDefault(true);
    setTabOrder(OkBut, CancelBut);
    setTabOrder(CancelBut, CatMenu);

    if (toDelete) {
        ShowElidedName(CurrentCat, toDelete->Name());
        Utils::SetWindowTitleAsWritten(this, QStringLiteral("Delete Category ") + toDelete->Name());
    } else {
        setWindowTitle(QStringLiteral("Delete Category"));
    }
    connect(OkBut, &QPushButton::clicked, this, [this] { OkBut_Action(); });
    connect(CancelBut, &QPushButton::clicked, this, [this] { CancelBut_Action(); });
    CatMenu_Open();
}

Delete_ChangeCat::~Delete_ChangeCat() = default;

void Delete_ChangeCat::CatMenu_Open() {
    try {
        CatMenu->Init(false);
        if (suggestedCategory) {
            CatMenu->SetCurrent(suggestedCategory);
        } else if (App* app = App::instance(); app && app->Prefs) {
            // Without a suggestion OK takes the preferences' default category
            // ("No Category" when none is set), so the menu shows that one.
            if (auto fallback = app->Prefs->GetDefaultCat())
                CatMenu->SetCurrent(fallback);
        }
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Delete_ChangeCat.CatMenu.Open"), 3, std::current_exception());
    }
}

void Delete_ChangeCat::OkBut_Action() {
    try {
        if (CatMenu->GetCategory() == CategorytoDelete) {
            UserDialogs::instance().Message(QStringLiteral("Please choose a different category to replace this one."));
            return;
        }
        // The row picked went while the dialog waited (a sync, a phone):
        // the menu would hand the hours to the default category instead,
        // which the user did not choose. Once the menu has rebuilt its rows
        // the pick has no row left, and the category it showed tells. One
        // merged away stands for its successor and is taken.
        // One archived meanwhile has no row either, and is asked about the
        // same way.
        for (const auto& picked : {CatMenu->CategoryAt(CatMenu->currentIndex()), CatMenu->Shown()}) {
            const auto live = picked ? LiveRecord::Of(picked) : nullptr;
            if (picked && (!live || live->Archived())) {
                UserDialogs::instance().Message(QStringLiteral("\u201C") + picked->Name() +
                                                (live ? QStringLiteral("\u201D has just been archived. Please choose "
                                                                       "another category to replace this one.")
                                                      : QStringLiteral("\u201D has just been deleted. Please choose "
                                                                       "another category to replace this one.")));
                CatMenu_Open();
                return;
            }
        }
        CategoryDrop = CatMenu->GetCategory();
        accept();
    } catch (const std::exception& e) {
        rethrowIfEnding(std::current_exception());
        Debug::Warning(QStringLiteral("Delete_ChangeCat.OkBut.Action: ") + QString::fromLatin1(typeid(e).name()), 3);
    }
}

void Delete_ChangeCat::CancelBut_Action() {
    CategoryDrop = nullptr;
    reject();
}

bool Delete_ChangeCat::Close_Action() {
    reject();
    return true;
}
