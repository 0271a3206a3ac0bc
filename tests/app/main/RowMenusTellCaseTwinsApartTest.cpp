// The project and category menus of the main window's list on records that
// differ only in letter case: the entry checked is the session's own record,
// and the one chosen is the one that receives the session, read back from
// the saved file by UID. A timing session moved keeps timing.
#include "tests/app/main/HandWorkedList.h"
#include "tests/support/QtPrinters.h"

#include "model/category/CatKeeper_o.h"
#include "model/stores/ProjectKeeper_o.h"

#include <QAction>
#include <QMenu>

namespace {

class RowMenusOnTwins : public HandWorkedList {
protected:
    void SetUp() override {
        HandWorkedList::SetUp();
        ASSERT_NO_FATAL_FAILURE(openHandWorkedFile());
        // A twin of Drafting at another rate.
        app->CatKeeper->AddNewCategory(
            Category::make(QStringLiteral("drafting"), Currency::fromUnits(30), 0x669933, QString()), true);
        ASSERT_NO_FATAL_FAILURE(reopen());
    }

    std::shared_ptr<Category> category(const QString& name) const {
        for (const auto& c : app->CatKeeper->GetCatListByCategory(true))
            if (c && c->Name() == name)
                return c;
        return nullptr;
    }

    // Clicks the cell of the session's row in that column and chooses the
    // entry whose text is exactly `entry`; returns the entries that were
    // checked.
    QStringList clickAndChoose(const std::shared_ptr<Session>& s, int column, const QString& entry) {
        QStringList checked;
        bool opened = false;
        OnNextMenu([&](QMenu* menu) {
            opened = true;
            QAction* pick = nullptr;
            for (QAction* a : menu->actions()) {
                const QString t = a->text().remove(QLatin1Char('&')).trimmed();
                if (a->isChecked())
                    checked << t;
                if (!a->isSeparator() && t == entry && !pick)
                    pick = a;
            }
            if (pick) {
                menu->setActiveAction(pick);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                ADD_FAILURE() << "no entry " << entry.toStdString();
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        EXPECT_TRUE(selectSessions(list, {s}));
        deliver();
        EXPECT_TRUE(waitUntil([&] { return !main->ClickFollowsActivation(); }));
        const int line = rowOf(list, s);
        EXPECT_GE(line, 0);
        list->Event_CellClick(line, column, 40, 5, false);
        EXPECT_TRUE(waitUntil([&] { return opened && !QApplication::activePopupWidget(); })) << "no menu opened";
        deliver();
        return checked;
    }

    // "project / category (rate)" of that UID in the file saved and read again.
    QString inTheFile(const QString& uid) {
        reopen();
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s || s->Deleted() || s->Invisible())
            return QStringLiteral("deleted");
        return (s->myProject() ? s->myProject()->Name() : QStringLiteral("?")) + QStringLiteral(" / ") +
               (s->TheCategory() ? s->TheCategory()->Name() : QStringLiteral("?"));
    }
};

struct TwinRow {
    const char* what;
    const char* session;  // its notes
    bool projectMenu;
    const char* before;   // the category the session is given first ("" keeps it)
    const char* checked;  // the one entry checked
    const char* chosen;
    const char* after;    // in the file read again
};

// C1, P1: twins in both menus, each way round.
const TwinRow kTwinRows[] = {
    {"s3 of design, moved to Design", "s3", true, "", "design", "Design", "Design / Drafting"},
    {"s1 of Design, moved to design", "s1", true, "", "Design", "design", "design / Drafting"},
    {"s1 of Drafting, given drafting", "s1", false, "", "Drafting", "drafting", "Design / drafting"},
    {"s1 of drafting, given Drafting", "s1", false, "drafting", "drafting", "Drafting", "Design / Drafting"},
};

class TwinsInTheRowMenus : public RowMenusOnTwins, public ::testing::WithParamInterface<TwinRow> {};

TEST_P(TwinsInTheRowMenus, CheckAndReceiveTheirOwnRecord) {
    const TwinRow& r = GetParam();
    auto s = noted(QString::fromLatin1(r.session));
    ASSERT_TRUE(s);
    if (*r.before) {
        s->SetTheCategory(category(QString::fromLatin1(r.before)));
        deliver();
    }
    const QString uid = s->GetUID();
    const ColumnList& c = *list->ColumnList;
    const QStringList checked =
        clickAndChoose(s, int(r.projectMenu ? c.Project : c.Category), QString::fromLatin1(r.chosen));
    EXPECT_EQ(checked, QStringList{QString::fromLatin1(r.checked)});
    EXPECT_EQ(inTheFile(uid), QString::fromLatin1(r.after));
}

INSTANTIATE_TEST_SUITE_P(Twins, TwinsInTheRowMenus, ::testing::ValuesIn(kTwinRows));

// P4: a session timing in Design, moved to Web from its row's menu, goes on
// timing there; the saved file holds it in Web.
TEST_F(RowMenusOnTwins, ATimingSessionMovedKeepsTiming) {
    auto s1 = noted(QStringLiteral("s1"));
    ASSERT_TRUE(s1);
    const QString uid = s1->GetUID();
    s1->StartTiming(false);
    deliver();
    ASSERT_TRUE(s1->IsTiming());
    clickAndChoose(s1, int(list->ColumnList->Project), QStringLiteral("Web"));
    EXPECT_EQ(s1->myProject(), named(QStringLiteral("Web")));
    EXPECT_TRUE(s1->IsTiming());
    ASSERT_NO_FATAL_FAILURE(reopen());
    const auto back = app->SessionKeeper->GetSession(uid);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->myProject(), named(QStringLiteral("Web")));
}

}  // namespace
