// A name typed or pasted into the new category dialog, with line ends,
// no-break spaces, tabs and stray control characters, is stored as the user
// meant it and reads back so from the data file; the duplicate check looks
// at the cleaned name. Categories saved from the category manager's New...
// stay when the dialog and the manager are then cancelled.
#include "tests/app/clients/ClientWindowsFixture.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "tests/support/ModalScript.h"
#include "windows/clients/Delete_ChangeCat.h"
#include "core/diagnostics/PushButtonAutoAdjust.h"
#include "ui/main/CatChanger_o.h"
#include "tests/support/QtPrinters.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"
#include "windows/categories/NewCategoryDialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {

class NewCategoryNamesAsTyped : public ClientWindowsFixture {
protected:
    // A file holds at least one project before it is saved.
    void SetUp() override {
        ClientWindowsFixture::SetUp();
        addSession(add("Web"), 600);
    }
    std::vector<std::shared_ptr<Category>> named(const QString& name) const {
        std::vector<std::shared_ptr<Category>> out;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name() == name)
                out.push_back(c);
        return out;
    }
    static void press(QWidget* w, const QString& caption) {
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->text() == caption) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    }
    static int rowNamed(const CategoryListBox* list, const QString& text) {
        for (int i = 0; i < list->RowCount(); ++i)
            if (list->RowText(i) == text)
                return i;
        return -1;
    }
};

// N4: line ends become one space each, no-break spaces plain spaces, control
// characters go without a trace, tabs inside stay; read back from the file.
TEST_F(NewCategoryNamesAsTyped, CleanedNamesReadBackFromTheFile) {
    struct Case {
        const char* row;
        QString typed, stored;
    };
    const QString nbsp(QChar(0x00A0));
    const Case cases[] = {
        {"CR LF", QStringLiteral("Ops\r\nTeam A"), QStringLiteral("Ops Team A")},
        {"a lone CR", QStringLiteral("Ops\rTeam B"), QStringLiteral("Ops Team B")},
        {"two line feeds", QStringLiteral("Ops\n\nTeam C"), QStringLiteral("Ops  Team C")},
        {"no-break spaces inside and around", nbsp + QStringLiteral("Ops") + nbsp + QStringLiteral("Team D") + nbsp,
         QStringLiteral("Ops Team D")},
        {"a tab inside", QStringLiteral("Ops\tTeam E"), QStringLiteral("Ops\tTeam E")},
        {"bell and escape", QStringLiteral("Op\asTe\x1B" "am F"), QStringLiteral("OpsTeam F")},
        {"vertical tab and form feed at the ends", QStringLiteral("\vOps Team G\f"), QStringLiteral("Ops Team G")},
        {"accents and a character outside the BMP", QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x8E\xA8 H"),
         QString::fromUtf8("Caf\xC3\xA9 \xF0\x9F\x8E\xA8 H")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        NewCategoryDialog d;
        d.Init(nullptr);
        d.show();
        d.Name_f->setText(k.typed);
        d.Rate_f->setText(QStringLiteral("$15"));
        dialogs.asked.clear();
        EXPECT_TRUE(d.CreateCategory());
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join('|').toStdString();
        ASSERT_NE(d.TheCategory, nullptr);
        EXPECT_EQ(d.TheCategory->Name(), k.stored);
    }
    flush();
    saveAndReopen();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.row);
        const auto back = named(k.stored);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->Rate(), Currency::fromUnits(15));
    }
}

// N4: a name that only line ends or no-break spaces tell from an existing
// one is that name: refused, and quoted as cleaned.
TEST_F(NewCategoryNamesAsTyped, ACleanedNameIsCheckedAgainstTheOthers) {
    const auto existing = Category::make(QStringLiteral("Ops Team"), Currency::fromUnits(40), 0x112233, QString());
    app->CatKeeper->AddNewCategory(existing, true);
    const QString nbsp(QChar(0x00A0));
    for (const QString& typed : {QStringLiteral("ops\r\nteam"), QStringLiteral("OPS") + nbsp + QStringLiteral("TEAM "),
                                 QStringLiteral(" Ops\rTeam")}) {
        SCOPED_TRACE(typed.toStdString());
        const int before = app->CatKeeper->CountCats();
        NewCategoryDialog d;
        d.Init(nullptr);
        d.show();
        d.Name_f->setText(typed);
        dialogs.asked.clear();
        EXPECT_FALSE(d.CreateCategory());
        const QString cleaned = d.Name_f->text();
        EXPECT_EQ(cleaned.compare(QStringLiteral("ops team"), Qt::CaseInsensitive), 0) << cleaned.toStdString();
        EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("You already have a category called ") + cleaned + "."});
        EXPECT_EQ(app->CatKeeper->CountCats(), before);
    }
    EXPECT_EQ(existing->Name(), QStringLiteral("Ops Team"));
}

// N2: two categories saved with "Save, Add Another" from the manager's New...
// stand above the selected row at once, and stay in the file after the
// dialog's Cancel and the manager's Cancel.
TEST_F(NewCategoryNamesAsTyped, SavedFromTheManagerTheyOutliveBothCancels) {
    for (const char* name : {"Alpha", "Omega"}) {
        auto c = Category::make(QString::fromLatin1(name), Currency::fromUnits(10), 0x112233, QString());
        app->CatKeeper->AddNewCategory(c, true);
    }
    {
        CategoryManager_w w;
        const int omega = rowNamed(w.CatBox, "Omega");
        ASSERT_GE(omega, 0);
        QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
        QApplication::sendEvent(w.CatBox, &in);
        w.CatBox->clearSelection();
        w.CatBox->topLevelItem(omega)->setSelected(true);
        w.CatBox->setCurrentItem(w.CatBox->topLevelItem(omega));
        w.AddCatBut->click();
        NewCategoryDialog* d = NewCategoryDialog::Current();
        ASSERT_NE(d, nullptr);
        QPointer<NewCategoryDialog> guard(d);
        for (const char* made : {"Beta", "Gamma"}) {
            d->Name_f->setText(QString::fromLatin1(made));
            d->Rate_f->setText(QStringLiteral("$12.50"));
            press(d, QStringLiteral("Save, Add Another"));
        }
        const int beta = rowNamed(w.CatBox, "Beta"), gamma = rowNamed(w.CatBox, "Gamma");
        EXPECT_GE(beta, 0);
        EXPECT_GE(gamma, 0);
        EXPECT_LT(gamma, rowNamed(w.CatBox, "Omega"));
        EXPECT_LT(beta, rowNamed(w.CatBox, "Omega"));
        press(d, QStringLiteral("Cancel"));
        if (guard)
            EXPECT_FALSE(guard->isVisible());
        w.Cancel->click();
    }
    flush();
    saveAndReopen();
    for (const char* name : {"Beta", "Gamma"}) {
        SCOPED_TRACE(name);
        const auto back = named(QString::fromLatin1(name));
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0]->Rate(), Currency::fromRaw(125'000));
        EXPECT_FALSE(back[0]->Archived());
    }
}

// What the manager's OK changes reaches the change keeper, which saving and
// cloud sync follow: the category archived, the one deleted and the session
// it handed to its replacement; Cancel hands on none of them. The records
// are matched by their whole UIDs.
TEST_F(NewCategoryNamesAsTyped, TheManagersChangesReachTheChangeKeeperOnOkOnly) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        const QString tag = ok ? QStringLiteral(" ok") : QStringLiteral(" cancel");
        auto make = [](const QString& name, int rate) {
            auto c = Category::make(name, Currency::fromUnits(rate), 0x112233, QString());
            App::instance()->CatKeeper->AddNewCategory(c, true);
            return c;
        };
        auto travel = make("Travel" + tag, 20);
        auto old = make("Old" + tag, 30);
        auto admin = make("Admin" + tag, 40);
        auto p = add("Site" + tag);
        auto s = p->AddSession(Date::now(), 7200, "moved" + tag, old, Currency(), Currency(), QString(), true, false,
                               nullptr, false, QString(), true, false);
        flush();
        recorded.clear();
        ModalScript script;
        script.then([admin](QWidget* w) {
            auto* d = qobject_cast<Delete_ChangeCat*>(w);
            ASSERT_NE(d, nullptr) << w->windowTitle().toStdString();
            d->CatMenu->SetCurrent(admin);
            d->OkBut->click();
        });
        {
            CategoryManager_w w;
            auto pickRow = [&w](const QString& text) {
                const int row = rowNamed(w.CatBox, text);
                ASSERT_GE(row, 0) << text.toStdString();
                QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
                QApplication::sendEvent(w.CatBox, &in);
                w.CatBox->clearSelection();
                w.CatBox->topLevelItem(row)->setSelected(true);
                w.CatBox->setCurrentItem(w.CatBox->topLevelItem(row));
            };
            pickRow("Travel" + tag);
            w.MoveBut->click();
            pickRow("Old" + tag);
            w.DeleteBut->click();
            EXPECT_EQ(script.pending(), 0u);
            (ok ? w.OKBut : w.Cancel)->click();
        }
        flush();
        EXPECT_EQ(recorded.contains(travel->UID()), ok) << recorded.join('|').toStdString();
        EXPECT_EQ(recorded.contains(old->UID()), ok);
        EXPECT_EQ(recorded.contains(s->UID), ok);
        EXPECT_EQ(travel->Archived(), ok);
        EXPECT_EQ(s->TheCategory(), ok ? admin : old);
        EXPECT_EQ(s->Rate(), Currency::fromUnits(ok ? 40 : 30));
    }
}

}  // namespace
