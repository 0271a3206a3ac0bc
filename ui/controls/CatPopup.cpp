#include "ui/controls/CatPopup.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/session/Session.h"
#include "model/stores/LiveRecord.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/MenuCommands.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

std::shared_ptr<CatPopup> CatPopup::Create() {
    return std::shared_ptr<CatPopup>(new CatPopup());
}

void CatPopup::ShowMenu(const std::vector<std::shared_ptr<Session>>& sessions, int x, int y) {
    try {
        mySessions = sessions;
        App* app = App::instance();
        if (!app || !app->CatKeeper)
            throw NilObjectException();
        const auto categories = app->CatKeeper->GetCatListByCategory(false);
        std::shared_ptr<Category> current;
        if (!mySessions.empty() && mySessions.front())
            current = mySessions.front()->TheCategory();
        int rows = 0;
        int dividers = 0;
        bool met = false;
        for (const auto& category : categories) {
            if (!category)
                continue;
            QAction* item = AddItem(category->Name(), QVariant::fromValue(category));
            if (!met) {
                ++rows;
                if (category == current) {
                    met = true;
                    if (mySessions.size() == 1) {
                        item->setCheckable(true);
                        item->setChecked(true);
                    }
                }
            }
            if (category->DividerFollows()) {
                AddSeparator();
                if (!met)
                    ++dividers;
            }
        }
        AddSeparator();
        AddItem(QStringLiteral("New Category..."), QStringLiteral("NEW"));
        AddItem(QStringLiteral("Edit Menu..."), QStringLiteral("EDIT"));
        popAtX = x;
        popAtY = y - Rise(rows, dividers, y);
        ScheduleOpen(shared_from_this());
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("CatPopup.ShowMenu"), 3, std::current_exception());
    }
}

void CatPopup::Chosen(QAction* action) {
    MenuAction(action->data());
}

void CatPopup::ApplyTo(const std::shared_ptr<Session>& session, const std::shared_ptr<Category>& category) {
    // A session of the chosen category is left as it is: setting its own
    // category again would give it the category's rate in place of the one
    // it bills at (set by hand, or kept when the category's rate was edited
    // for new sessions only).
    if (session->TheCategory() == category)
        return;
    session->SetTheCategory(category);
}

void CatPopup::MenuAction(const QVariant& tag) {
    try {
        if (tag.typeId() == QMetaType::QString) {
            const QString command = tag.toString();
            if (command.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0) {
                MenuCommands::ShowNewCategoryDialog(shared_from_this());
                return;
            }
            if (command.compare(QLatin1String("EDIT"), Qt::CaseInsensitive) == 0) {
                MenuCommands::EditCategoriesMenu();
                return;
            }
        }
        const auto held = tag.value<std::shared_ptr<Category>>();
        if (!held) {
            Debug::Warning(QStringLiteral("Unknown Menu in Category Popup"), 3);
            return;
        }
        // An entry of a category replaced since the menu was built acts on
        // its successor, one of a deleted category on nothing.
        const auto category = LiveRecord::Of(held);
        if (!category) {
            Debug::Warning(QStringLiteral("CatPopup: the chosen category was deleted"), 3);
            UserDialogs::instance().Beep();
            return;
        }
        InBatch(static_cast<int>(mySessions.size()), [&] {
            // A session deleted while the menu was open stays deleted, and
            // one of a file closed meanwhile is left alone.
            for (const auto& session : mySessions)
                if (StillChangeable(session))
                    ApplyTo(session, category);
        });
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        QApplication::beep();
        Debug::WarningFor(QStringLiteral("CatPopup.MenuAction"), 3, std::current_exception());
    }
}

void CatPopup::SetCurrent(const std::shared_ptr<Category>& category) {
    if (category)
        MenuAction(QVariant::fromValue(category));
}
