// A paired phone syncs while a category manager is open and the user has
// laid out its lists: the phone renames a category the lists show and brings
// a new one. The manager's rows follow, and OK stores the layout the user
// made with the phone's changes in it: nothing the phone brought is lost and
// no category the user placed moves.
#include "tests/sync/device/DeviceSyncFixture.h"
#include "tests/windows/categories/CategoryFixture.h"

#include "windows/categories/CategoryManager_old.h"
#include "windows/categories/CategoryManager_w.h"
#include "windows/categories/ManagerBoxCat.h"

namespace {

class PhoneSyncBesideTheManagers : public DeviceSyncFixture {
protected:
    void SetUp() override {
        DeviceSyncFixture::SetUp();
        File::FileLoaded = true;
        scoped.emplace(&dialogs);
    }
    void TearDown() override {
        scoped.reset();
        DeviceSyncFixture::TearDown();
    }
    static QByteArray categoryElement(const QString& uid, const QString& name, int menuOrder) {
        return ("<category uid=\"" + uid + "\"><name>" + name + "</name><rate>30</rate><lastModified>" +
                QString::number(nowUnix(60)) + "</lastModified><menuOrder>" + QString::number(menuOrder) +
                "</menuOrder><dividerFollows>false</dividerFollows><color>&amp;h00000000</color></category>")
            .toUtf8();
    }
    // The store's categories of the prefix, active ones then archived ones,
    // each with "/" when a divider follows it, the prefix left out.
    QString layout(const QString& prefix) {
        QStringList active, archived;
        for (const auto& c : app->CatKeeper->GetAll(true))
            if (c->Name().startsWith(prefix))
                (c->Archived() ? archived : active) << c->Name().mid(prefix.size()) + (c->DividerFollows() ? "/" : "");
        return active.join(',') + " | " + archived.join(',');
    }

    ScriptedUserDialogs dialogs;
    std::optional<ScopedUserDialogs> scoped;
};

// B1, B2, B5: Alpha, Beta, Gamma in that order. The user puts
// Gamma first with a divider under it (and, in the full manager, moves Beta
// to the archive). The phone then renames Alpha to "Alpha2", giving it the
// menu place it knew (0), and brings "Phone" at place 1. OK: Gamma still
// leads with its divider, Alpha2 follows it, Beta is where the user put it,
// and Phone is a category of the store, active.
TEST_F(PhoneSyncBesideTheManagers, OkKeepsTheLayoutAndWhatThePhoneBrought) {
    for (const bool simple : {false, true}) {
        SCOPED_TRACE(simple ? "simple manager" : "category manager");
        const QString p = simple ? QStringLiteral("S ") : QStringLiteral("F ");
        auto alpha = newCategory(p + "Alpha", Currency::fromUnits(30));
        auto beta = newCategory(p + "Beta", Currency::fromUnits(30));
        auto gamma = newCategory(p + "Gamma", Currency::fromUnits(30));
        int order = 0;
        for (const auto& c : app->CatKeeper->GetAll(true))
            c->SetMenuOrder(order++);
        app->CatKeeper->ReorderCategoriesByMenuOrder();
        flush();
        const QByteArray phone = doc(categoryElement(alpha->UID(), p + "Alpha2", 0) +
                                     categoryElement("C-phone-" + p.trimmed(), p + "Phone", 1));
        QString want;
        if (!simple) {
            CategoryManager_w w;
            putRowAt(w.CatBox, p + "Gamma", 0);
            putRowAt(w.CatBox, p + "Alpha", 1);
            giveFocus(w.CatBox);
            selectRowNamed(w.CatBox, p + "Gamma");
            w.CatBox->AddDivider(false);
            selectRowNamed(w.CatBox, p + "Beta");
            w.MoveBut->click();
            apply(phone);
            flush();
            EXPECT_EQ(w.CatBox->RowText(0), p + "Gamma");
            EXPECT_EQ(w.CatBox->RowText(2), p + "Alpha2");
            w.OKBut->click();
            want = "Gamma/,Alpha2 | Beta";
        } else {
            CategoryManager_old w;
            putRowAt(w.CatBox, p + "Gamma", 0);
            putRowAt(w.CatBox, p + "Alpha", 1);
            selectRowNamed(w.CatBox, p + "Gamma");
            w.CatBox->AddDivider(false);
            apply(phone);
            flush();
            EXPECT_EQ(w.CatBox->RowText(0), p + "Gamma");
            EXPECT_EQ(w.CatBox->RowText(2), p + "Alpha2");
            w.OKBut->click();
            want = "Gamma/,Alpha2,Beta | ";
        }
        flush();
        EXPECT_EQ(dialogs.asked.join(" | ").toStdString(), "");
        const auto phoneCat = app->CatKeeper->FindCategoryByUID("C-phone-" + p.trimmed());
        ASSERT_TRUE(phoneCat);
        EXPECT_TRUE(CategoryWindows::StoreHolds(phoneCat));
        // Phone's place among the user's rows is the manager's to give; the
        // rows the user placed keep their order and dividers around it.
        const QString all = layout(p);
        QStringList active = all.section(QStringLiteral(" | "), 0, 0).split(QLatin1Char(','));
        EXPECT_EQ(active.removeAll(QStringLiteral("Phone")), 1) << all.toStdString();
        EXPECT_EQ((active.join(',') + " | " + all.section(QStringLiteral(" | "), 1)).toStdString(), want.toStdString())
            << all.toStdString();
        EXPECT_EQ(alpha->Name(), p + "Alpha2");
        EXPECT_FALSE(beta->Deleted());
        EXPECT_FALSE(gamma->Deleted());
    }
}

}  // namespace
