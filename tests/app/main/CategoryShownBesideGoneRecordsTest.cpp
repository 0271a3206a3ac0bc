// The category a menu shows against the category the work is then billed
// under, while records go under the menu: a typed entry whose project was
// deleted (it waits for the user to choose a project) with a category picked
// before or after that choice; the expense window whose chosen category is
// deleted with nothing in its place, here, on the other computer or by the
// paired phone. What the menu names just before Done or OK is what the work
// is billed under, in memory and in the saved file.
#include "tests/app/main/EntryFieldsFixture.h"
#include "tests/app/main/PhonePass.h"
#include "tests/support/QtPrinters.h"

#include "core/changes/DataToFromSync.h"
#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/Stores.h"
#include "sync/cloud/DravikBase.h"
#include "ui/controls/Expense_Win.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/CatChanger_o.h"

#include <QPushButton>

namespace {

enum class Goes { Here, ByPhone, There };

const char* nameOf(Goes how) {
    return how == Goes::Here ? "here" : how == Goes::ByPhone ? "by the phone" : "on the other computer";
}

class CategoryShownBesideGoneRecords : public EntryFields {
protected:
    bool closesAtEnd(QWidget* widget) const override {
        return EntryFields::closesAtEnd(widget) || qobject_cast<Expense_Win*>(widget) != nullptr;
    }
    void deliver() {
        for (int pass = 0; pass < 3; ++pass) {
            if (app->Dravik)
                app->Dravik->MyBroadcaster->ProcessQueue(true);
            app->SessionBroadcaster->ProcessQueue(true);
            if (w && w->CurrentSession())
                w->CurrentSession()->Bus()->ProcessQueue(true);
            for (const auto& bus : Stores::Buses(*app))
                bus->ProcessQueue(true);
            QCoreApplication::processEvents();
        }
    }
    // Design (default General) and Gamma (default Ops), Dev beside them.
    void freshFile() {
        closeWindows();
        w = nullptr;
        File::CloseWithoutSaving(false);
        ASSERT_NO_FATAL_FAILURE(openFileWithDesign());
        app->Prefs->MoneySymbol = QStringLiteral("$");
        general = addCategory("General", 40);
        dev = addCategory("Dev", 80);
        ops = addCategory("Ops", 50);
        design->SetDefaultCategory(general);
        gamma = std::make_shared<Project>(QStringLiteral("Gamma"), QString());
        app->ProjectKeeper->AddNewProject(gamma, true, false);
        gamma->SetDefaultCategory(ops);
        deliver();
    }
    std::shared_ptr<Category> addCategory(const char* name, int rate) {
        auto c = Category::make(QString::fromLatin1(name), Currency::fromUnits(rate), 0, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    CatChanger_o* categoryMenu() { return w->ControlAs<CatChanger_o>(QStringLiteral("MainCategoryMenu")); }
    // The user picks the category's row in the menu, as a click does.
    static void pickIn(CatChanger_o* menu, const std::shared_ptr<Category>& cat) {
        ASSERT_TRUE(menu);
        int row = -1;
        for (int i = 0; i < menu->count(); ++i)
            if (menu->CategoryAt(i) == cat)
                row = i;
        ASSERT_GE(row, 0) << "the menu offers " << cat->Name().toStdString();
        ASSERT_TRUE(menu->Choose(row));
    }
    // A project or category with this UID goes in the way given, with
    // nothing in its place.
    void goes(const char* kind, const QString& uid, Goes how) {
        switch (how) {
        case Goes::Here:
            if (QString::fromLatin1(kind) == QLatin1String("Project"))
                app->ProjectKeeper->Delete(design, std::nullopt, true, nullptr);
            else
                ASSERT_TRUE(app->CatKeeper->DeleteCategory(dev, nullptr));
            break;
        case Goes::ByPhone: {
            app->Prefs->WinPrefsSyncWifi = true;
            const QByteArray when = PhoneMoment(60);
            ASSERT_NO_FATAL_FAILURE(
                PhonePass(*app, when, QByteArray(), "<o uid=\"" + uid.toUtf8() + "\" date=\"" + when + "\"/>"));
            break;
        }
        case Goes::There: {
            auto row = std::make_shared<DataToFromSync>(QString::fromLatin1(kind), true);
            row->AddDataPublic("guid", uid);
            app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
            break;
        }
        }
        deliver();
    }
    std::vector<std::shared_ptr<Session>> added() {
        std::vector<std::shared_ptr<Session>> found;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (s && !s->Deleted() && !s->Invisible())
                found.push_back(s);
        return found;
    }
    // "project|category|seconds|amount" of that UID in the next reading of
    // the saved file; "gone" when the file lacks it.
    QString inTheSavedFile(const QString& uid) {
        EXPECT_TRUE(File::SaveFile());
        File::CloseWithoutSaving(false);
        app->Event_OpenDocument(FolderItem(dataPath()));
        EXPECT_TRUE(File::FileLoaded);
        const auto s = app->SessionKeeper->GetSession(uid);
        if (!s || s->Deleted() || s->Invisible())
            return QStringLiteral("gone");
        return (s->myProject() ? s->myProject()->Name() : QStringLiteral("(none)")) + QLatin1Char('|') +
               (s->TheCategory() ? s->TheCategory()->Name() : QStringLiteral("(none)")) + QLatin1Char('|') +
               QString::number(s->GetTimeUnrounded()) + QLatin1Char('|') + s->ExpenseAmount().toString();
    }

    std::shared_ptr<Category> general, dev, ops;
    std::shared_ptr<Project> gamma;
};

// C1: ten minutes and notes typed on Design; Design goes with nothing in
// its place, so the entry waits for a project. The user picks Dev and Gamma
// in either order. A project chosen gives the entry that project's default,
// as for any entry moved to another project; a category chosen after it
// stands. Just before Done the category menu names the category Done bills,
// and the saved file holds the same.
TEST_F(CategoryShownBesideGoneRecords, ChoicesMadeWhileTheEntryWaitsForAProject) {
    const struct {
        Goes how;
        bool categoryFirst;
        const char* billed;  // the entry's category after Done
    } rows[] = {
        {Goes::Here, false, "Dev"},    {Goes::There, false, "Dev"},  {Goes::ByPhone, false, "Dev"},
        {Goes::Here, true, "Ops"},     {Goes::There, true, "Ops"},   {Goes::ByPhone, true, "Ops"},
    };
    const QString typedNotes = QStringLiteral("plans for the hall");
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(nameOf(r.how)) + (r.categoryFirst ? ", Dev then Gamma" : ", Gamma then Dev"));
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        entry->SetComment(typedNotes);
        entry->Update(false, false, std::nullopt, false);
        deliver();
        ASSERT_NO_FATAL_FAILURE(goes("Project", design->UID(), r.how));
        ASSERT_FALSE(LiveRecord::IsLive(design));
        dialogs.asked.clear();
        w->bDone_ButtonPushed();
        deliver();
        ASSERT_TRUE(added().empty()) << "nothing is added before a project is chosen";
        ASSERT_EQ(dialogs.asked.size(), 1);

        if (r.categoryFirst) {
            ASSERT_NO_FATAL_FAILURE(pickIn(categoryMenu(), dev));
            deliver();
        }
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Gamma")));
        deliver();
        if (!r.categoryFirst) {
            ASSERT_NO_FATAL_FAILURE(pickIn(categoryMenu(), dev));
            deliver();
        }
        const QString shown = categoryMenu()->currentText();
        EXPECT_EQ(shown, QString::fromLatin1(r.billed)) << "the menu before Done";

        dialogs.asked.clear();
        w->bDone_ButtonPushed();
        deliver();
        EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(QLatin1Char('/')).toStdString();
        const auto now = added();
        ASSERT_EQ(now.size(), 1u);
        const auto kept = now.front();
        EXPECT_EQ(kept->Comment(), typedNotes);
        ASSERT_TRUE(kept->TheCategory());
        EXPECT_EQ(kept->TheCategory()->Name(), shown) << "Done bills the category the menu named";
        EXPECT_EQ(inTheSavedFile(kept->UID), QStringLiteral("Gamma|") + QString::fromLatin1(r.billed) +
                                                 QStringLiteral("|600|") + Currency().toString());
    }
}

// C3: the expense window open on Design with Dev chosen; Dev goes with
// nothing in its place before OK. The window names a category that is there,
// and OK files the expense under the very category it named; the saved file
// holds the same.
TEST_F(CategoryShownBesideGoneRecords, TheExpenseWindowsCategoryGoesBeforeOK) {
    for (Goes how : {Goes::Here, Goes::There, Goes::ByPhone}) {
        SCOPED_TRACE(nameOf(how));
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
        Expense_Win* win = Expense_Win::Open(design, std::nullopt);
        ASSERT_NE(win, nullptr);
        ASSERT_NO_FATAL_FAILURE(pickIn(win->CatPop, dev));
        ASSERT_EQ(win->CatPop->currentText(), QStringLiteral("Dev"));
        ASSERT_NO_FATAL_FAILURE(goes("Category", dev->UID(), how));
        ASSERT_FALSE(LiveRecord::IsLive(dev));
        const QString shown = win->CatPop->currentText();
        EXPECT_NE(shown, QStringLiteral("Dev")) << "the window names a deleted category";
        RetypeText(win->Amount_f, QStringLiteral("12.50"));
        win->OKBut->click();
        deliver();
        const auto now = added();
        ASSERT_EQ(now.size(), 1u);
        const auto kept = now.front();
        EXPECT_EQ(kept->ExpenseAmount(), Currency::fromCents(1250));
        ASSERT_TRUE(kept->TheCategory());
        EXPECT_TRUE(LiveRecord::IsLive(kept->TheCategory())) << kept->TheCategory()->Name().toStdString();
        EXPECT_EQ(kept->TheCategory()->Name(), shown) << "OK files the expense under the category the window named";
        const QString saved = inTheSavedFile(kept->UID);
        EXPECT_TRUE(saved.startsWith(QStringLiteral("Design|") + shown + QLatin1Char('|'))) << saved.toStdString();
        closeWindows();
    }
}

// C19: ten minutes typed on Design under Dev, or Design's timer running under
// Dev; the other computer renames Dev (to another name, or only in letter
// case). The window's category menu names Dev by its new name before Done or
// Stop, and the work is billed under Dev, in memory and in the saved file.
TEST_F(CategoryShownBesideGoneRecords, ACategoryRenamedOnTheOtherComputerUnderTheMenu) {
    const struct {
        bool timer;
        const char* category;  // Dev's new name
    } rows[] = {
        {false, "Development"},
        {false, "dev"},
        {true, "Development"},
        {true, "DEV"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.timer ? "timer, " : "entry, ") + r.category);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        std::shared_ptr<Session> work;
        if (r.timer) {
            ASSERT_NO_FATAL_FAILURE(timerFrom("2026-06-10 10:00:00 +02:00", "2026-06-10 10:10:00 +02:00", work));
        } else {
            ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
            work = entry;
        }
        deliver();
        ASSERT_NO_FATAL_FAILURE(pickIn(categoryMenu(), dev));
        deliver();
        ASSERT_EQ(work->TheCategory(), dev);
        auto row = std::make_shared<DataToFromSync>(QStringLiteral("Category"), false);
        row->AddDataPublic("guid", dev->UID());
        row->AddDataPublic("name", QString::fromLatin1(r.category));
        // Later than any change made here, whatever the clock said when the
        // category was made.
        row->AddDataPublic("last_modified", QStringLiteral("2556144000"));
        app->Dravik->MyBroadcaster->AddToQueue(QVariant::fromValue(row), nullptr, QString());
        deliver();
        ASSERT_EQ(dev->Name(), QString::fromLatin1(r.category));
        EXPECT_EQ(categoryMenu()->currentText(), QString::fromLatin1(r.category));

        if (r.timer) {
            clock->setNow(localTextMs(QStringLiteral("2026-06-10 10:20:00 +02:00")));
            w->StopTiming(std::shared_ptr<Session>());
        } else {
            w->bDone_ButtonPushed();
        }
        deliver();
        const auto now = added();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_EQ(now.front(), work);
        EXPECT_EQ(work->TheCategory(), dev);
        EXPECT_EQ(inTheSavedFile(work->UID), QStringLiteral("Design|") + QString::fromLatin1(r.category) +
                                                 QLatin1Char('|') + QString::number(r.timer ? 1200 : 600) +
                                                 QLatin1Char('|') + Currency().toString());
    }
}

// C20: the list narrowed to Dev alone in the filter bar; ten minutes typed on
// Design, the user picks Ops for the entry. Then something refreshes the
// window without the user narrowing anything again: every window refreshed
// (as after a sync or a phone pass), a session arriving from the phone, the
// new day. The entry stays under Ops, as the menu named it when the user
// picked it, and Done bills it there.
TEST_F(CategoryShownBesideGoneRecords, APickOutlastsARefreshOfANarrowedList) {
    enum class Then { AllWindows, PhoneSession, NewDay };
    const struct {
        const char* name;
        Then then;
    } rows[] = {
        {"every window refreshed", Then::AllWindows},
        {"a session from the phone", Then::PhoneSession},
        {"the new day", Then::NewDay},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(freshFile());
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
        ViewData* view = w->TheUIState()->GetCurrentState()->ViewData();
        ASSERT_TRUE(view);
        view->SetCategories({dev});
        w->TheUIState()->Update(true);
        deliver();
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        deliver();
        ASSERT_NO_FATAL_FAILURE(pickIn(categoryMenu(), ops));
        deliver();
        ASSERT_EQ(entry->TheCategory(), ops);
        ASSERT_EQ(categoryMenu()->currentText(), QStringLiteral("Ops"));

        switch (r.then) {
        case Then::AllWindows: app->UpdateAllWindows(); break;
        case Then::PhoneSession: {
            app->Prefs->WinPrefsSyncWifi = true;
            const QByteArray when = PhoneMoment(60);
            const QByteArray start = QByteArray::number(qint64(Utils::GetUnixTimeFromDate(Date::now())) - 7200);
            ASSERT_NO_FATAL_FAILURE(PhonePass(
                *app, when,
                "<s uid=\"phone-s1\"><notes>from the phone</notes><projectUID>" + design->UID().toUtf8() +
                    "</projectUID><categoryUID>" + dev->UID().toUtf8() + "</categoryUID><date>" + start +
                    "</date><duration>900</duration><rate>0</rate><lastRound>0</lastRound><lastModified>" + when +
                    "</lastModified></s>"));
            break;
        }
        case Then::NewDay:
            clock->setNow(localTextMs(QStringLiteral("2026-06-11 00:00:05 +02:00")));
            w->NewDay();
            break;
        }
        deliver();
        EXPECT_EQ(entry->TheCategory(), ops) << entry->TheCategory()->Name().toStdString();
        EXPECT_EQ(categoryMenu()->currentText(), QStringLiteral("Ops"));

        w->bDone_ButtonPushed();
        deliver();
        ASSERT_FALSE(entry->Invisible());
        ASSERT_TRUE(entry->TheCategory());
        EXPECT_EQ(entry->TheCategory()->Name(), QStringLiteral("Ops"));
        EXPECT_EQ(inTheSavedFile(entry->UID), QStringLiteral("Design|Ops|600|") + Currency().toString());
    }
}

// C21: the list narrowed to the client Acme, whose one project is Design; ten
// minutes typed on Design, the user moves the entry to Gamma (no client) in
// the project menu and picks Dev. Every window is then refreshed, as after a
// sync, or the new day comes. The entry stays in Gamma under Dev, and Done
// adds it there.
TEST_F(CategoryShownBesideGoneRecords, AProjectPickOutlastsARefreshOfAClientsList) {
    for (bool newDay : {false, true}) {
        SCOPED_TRACE(newDay ? "the new day" : "every window refreshed");
        ASSERT_NO_FATAL_FAILURE(freshFile());
        auto acme = std::make_shared<Client>(QStringLiteral("Acme"));
        app->ClientKeeper->AddClient(acme);
        design->SetClient(acme);
        deliver();
        ASSERT_NO_FATAL_FAILURE(windowAt("2026-06-10 12:00:00 +02:00"));
        ViewData* view = w->TheUIState()->GetCurrentState()->ViewData();
        ASSERT_TRUE(view);
        view->SetClients({acme});
        w->TheUIState()->Update(true);
        deliver();
        ASSERT_EQ(view->GetProjects().size(), 1u);
        ASSERT_NO_FATAL_FAILURE(entryAt("2026-06-10 12:00:00 +02:00", "2026-06-10 10:00:00 +02:00", 600));
        deliver();
        ASSERT_TRUE(w->MainProjectsMenu()->Choose(QStringLiteral("Gamma")));
        deliver();
        const auto typed = w->CurrentSession();
        ASSERT_TRUE(typed);
        ASSERT_EQ(typed->myProject(), gamma);
        ASSERT_NO_FATAL_FAILURE(pickIn(categoryMenu(), dev));
        deliver();

        if (newDay) {
            clock->setNow(localTextMs(QStringLiteral("2026-06-11 00:00:05 +02:00")));
            w->NewDay();
        } else {
            app->UpdateAllWindows();
        }
        deliver();
        EXPECT_EQ(w->CurrentSession(), typed);
        EXPECT_EQ(typed->myProject(), gamma);
        EXPECT_EQ(typed->TheCategory(), dev);
        EXPECT_EQ(w->MainProjectsMenu()->Text(), QStringLiteral("Gamma"));
        EXPECT_EQ(categoryMenu()->currentText(), QStringLiteral("Dev"));

        w->bDone_ButtonPushed();
        deliver();
        ASSERT_FALSE(typed->Invisible());
        EXPECT_EQ(inTheSavedFile(typed->UID), QStringLiteral("Gamma|Dev|600|") + Currency().toString());
    }
}

}  // namespace
