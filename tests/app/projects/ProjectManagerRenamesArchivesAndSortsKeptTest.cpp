// What the project manager keeps through OK and a save and a reopen: a name
// typed through its Edit button at the name's limit of 100 characters (with
// a letter outside the BMP, two UTF-16 units) and in other letter case; a
// project sent to the archive and brought back in one visit, which keeps its
// calendar; and rows sorted with "Sort Selected", which keep their ticks
// and their projects.
#include "tests/app/projects/ProjectManagerFixture.h"

#include "tests/support/QtPrinters.h"

#include <QTimer>

namespace {

using Answer = UserDialogs::Answer;

class ProjectManagerRenamesArchivesAndSortsKept : public ProjectManagerFixture {
protected:
    // Projects in this menu order, one hour each, none a favourite but the
    // ticked ones, saved.
    void lay(const QStringList& names, const QStringList& ticked = {}) {
        make(names);
        for (const QString& n : names)
            app->ProjectKeeper->FindProject(n, true)->SetMenuFavorite(ticked.contains(n));
        app->ProjectKeeper->ReorderMenuByMenuOrder();
        ASSERT_TRUE(File::SaveFile());
        flush();
    }
    // The project dialog the manager's Edit opens: the name typed into its
    // field as a user types it, then OK. The texts of the messages it showed,
    // and the name field's text as the user saw it before OK.
    QStringList typeNameThroughEdit(ProjectManager_w* w, const QString& from, const QString& typed,
                                    QString* fieldShowed) {
        select(w->ActiveBox, {from});
        dialogs.asked.clear();
        QTimer::singleShot(0, [w, typed, fieldShowed] {
            auto* d = w->findChild<NewProjectDialog*>();
            ASSERT_NE(d, nullptr);
            d->Name_f->selectAll();
            d->Name_f->insert(typed);  // as typing it does, within the field's limit
            *fieldShowed = d->Name_f->text();
            d->OK->click();
            if (d->isVisible())
                d->Cancel->click();  // a refused name: the user gives up
        });
        w->pbEditBut_Action();
        return dialogs.asked;
    }
};

// D1, D2, D3: a name typed through the manager's Edit, then OK or Cancel on
// the manager: the row, the menus, and the data file opened again hold the
// name as typed, whole; typing stops at the 100th character, so a letter
// typed past it never arrives.
TEST_F(ProjectManagerRenamesArchivesAndSortsKept, NamesTypedThroughEditAtTheLimitAndInLetterCase) {
    const QString nonBmp = QString::fromUtf8("\xF0\x9D\x92\x9C");  // U+1D49C, two UTF-16 units
    const QString hundred = QString(99, 'a') + nonBmp;              // 100 characters
    ASSERT_EQ(hundred.toUcs4().size(), 100);
    struct Case {
        const char* id;
        QString typed;
        bool okOnManager;
        QString expected;  // the field's text, then the project's name everywhere;
                           // none: past the limit, whatever the field kept
    };
    const std::vector<Case> cases = {
        {"D1 letter case only, OK", "Alpha", true, "Alpha"},
        {"D2 100 characters ending outside the BMP, OK", hundred, true, hundred},
        {"D2 a 101st character outside the BMP", QString(100, 'a') + nonBmp, true, QString()},
        {"D2 the 100th character outside the BMP, then more", hundred + "bb", true, QString()},
        {"D3 renamed, then Cancel on the manager", "Omega", false, "Omega"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        lay({"Keep", "alpha", "Zulu"}, {"alpha"});
        const QString uid = named("alpha")->UID();
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        QString fieldShowed;
        const QStringList messages = typeNameThroughEdit(w, "alpha", c.typed, &fieldShowed);
        const QString expected = c.expected.isNull() ? fieldShowed : c.expected;
        if (c.expected.isNull()) {
            // Past the limit the field keeps at most 100 whole characters:
            // never half of one, never the 101st.
            EXPECT_LE(fieldShowed.toUcs4().size(), 100);
            EXPECT_FALSE(fieldShowed.back().isHighSurrogate()) << "half a character kept";
            EXPECT_TRUE(fieldShowed == "alpha" || c.typed.startsWith(fieldShowed)) << fieldShowed.toStdString();
        } else {
            EXPECT_EQ(fieldShowed, c.expected);
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join(" / ").toStdString();
        EXPECT_EQ(rows(w->ActiveBox), (QStringList{"Keep", expected, "Zulu"}));
        if (c.okOnManager)
            w->OKBut->click();
        else
            w->PushButton2->click();
        flush();
        EXPECT_EQ(byUID(uid)->Name(), expected);
        EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), (QStringList{"Keep", expected, "Zulu"}));
        EXPECT_TRUE(menu(ProjectKeeper_o::MenuKind::Favorites).contains(expected))
            << menu(ProjectKeeper_o::MenuKind::Favorites).join(", ").toStdString();
        closeAndReopen(w);
        ASSERT_TRUE(byUID(uid));
        EXPECT_EQ(byUID(uid)->Name(), expected) << "after a save and a reopen";
        EXPECT_EQ(shownByAFreshWindow(), QStringLiteral("Keep *%1 Zulu |").arg(expected));
    }
}

// B3, B4: a project sent to the archive and brought back before OK ends in
// the active list, so it is active and keeps its calendar binding; one sent
// and left there loses it; Cancel after both keeps everything.
TEST_F(ProjectManagerRenamesArchivesAndSortsKept, ToTheArchiveAndBackKeepsTheCalendar) {
    putCalendar("w", "Work");
    struct Case {
        const char* id;
        bool back;
        bool ok;
        QString shown;  // a window opened again after a save and a reopen
        bool bound;
    };
    const std::vector<Case> cases = {
        {"B3 there and back, OK", true, true, "A *Bound C |", true},
        {"B1 there, OK", false, true, "A C | Bound", false},
        {"B4 there and back, Cancel", true, false, "A Bound C |", true},
        {"B4 there, Cancel", false, false, "A Bound C |", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        app->ProjectKeeper->EraseAll();
        lay({"A", "Bound", "C"});
        named("Bound")->SetCalendar("Work", "w", true, true, false, std::nullopt);
        ASSERT_TRUE(named("Bound")->iCalRead() && named("Bound")->iCalWrite());
        ASSERT_TRUE(File::SaveFile());
        flush();
        ProjectManager_w* w = manager();
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, {"Bound"});
        w->MoveBut_Action();
        if (c.back) {
            w->ActiveBoxFocus = false;
            select(w->ArchiveBox, {"Bound"});
            w->MoveBut_Action();
            // Brought back with nothing selected in the active list: last.
            EXPECT_EQ(rows(w->ActiveBox), (QStringList{"A", "C", "Bound"}));
            // The user puts it back where it was.
            w->ActiveBoxFocus = true;
            select(w->ActiveBox, {"Bound"});
            w->MoveUp_Action();
        }
        if (c.ok)
            w->OKBut->click();
        else
            w->PushButton2->click();
        flush();
        EXPECT_EQ(named("Bound")->Archived(), !c.bound) << "before the save";
        closeAndReopen(w);
        const auto bound = named("Bound");
        ASSERT_TRUE(bound);
        EXPECT_EQ(shownByAFreshWindow(), c.shown);
        EXPECT_EQ(bound->Archived(), !c.bound);
        EXPECT_EQ(bound->iCalName(), c.bound ? "Work" : "");
        EXPECT_EQ(bound->iCalRead(), c.bound);
        EXPECT_EQ(bound->iCalWrite(), c.bound);
        const QStringList afterwards = c.bound ? QStringList{"A 1h", "Bound 1h", "C 1h"} : QStringList{"A 1h", "C 1h", "~Bound 1h"};
        EXPECT_EQ(stored(), afterwards);
    }
}

// A1, A5: "Sort Selected" over spread rows with ticks and a divider; OK;
// the rows, ticks and dividers come back as sorted after a save and a
// reopen, and the sorted rows still carry their projects: moved to the
// archive, the projects they show are the ones archived.
TEST_F(ProjectManagerRenamesArchivesAndSortsKept, SortSelectedKeepsTicksAndProjects) {
    make({{"X", 1}, {"Pear", 2}, {"Q", 1}, {"R", 1}, {"apple", 3}, {"S", 1}, {"Fig", 4}});
    for (const char* n : {"X", "Pear", "Q", "R", "apple", "S", "Fig"})
        named(n)->SetMenuFavorite(QByteArray("Pear Fig").contains(n));
    named("R")->SetdividerFollows(true);
    app->ProjectKeeper->ReorderMenuByMenuOrder();
    ASSERT_TRUE(File::SaveFile());
    flush();
    {
        ProjectManager_w* w = manager();
        EXPECT_EQ(shown(w), "X *Pear Q R --- apple S *Fig |");
        w->ActiveBoxFocus = true;
        select(w->ActiveBox, {"Pear", "apple", "Fig"});
        w->Alphabetize_Action();
        EXPECT_EQ(shown(w), "X apple *Fig *Pear Q R --- S |");
        w->OKBut->click();
        closeAndReopen(w);
    }
    EXPECT_EQ(shownByAFreshWindow(), "X apple *Fig *Pear Q R --- S |") << "after a save and a reopen";
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Regular), (QStringList{"X", "apple", "Fig", "Pear", "Q", "R", "---", "S"}));
    EXPECT_EQ(menu(ProjectKeeper_o::MenuKind::Favorites), (QStringList{"Fig", "Pear"}));

    // The block again, with the divider, sorted, then sent to the archive.
    ProjectManager_w* w = manager();
    w->ActiveBoxFocus = true;
    select(w->ActiveBox, {"R", "---", "Q"});
    w->Alphabetize_Action();
    EXPECT_EQ(shown(w), "X apple *Fig *Pear --- Q R S |");
    select(w->ActiveBox, {"---", "Q", "R"});
    w->MoveBut_Action();
    EXPECT_EQ(shown(w), "X apple *Fig *Pear S | --- Q R");
    // Every project row of the active list picked: Delete refuses.
    select(w->ActiveBox, {"X", "apple", "Fig", "Pear", "S"});
    dialogs.asked.clear();
    w->DeleteButton_Action();
    EXPECT_EQ(dialogs.asked, QStringList{"You must have a least one project."});
    w->OKBut->click();
    closeAndReopen(w);
    EXPECT_EQ(stored(), (QStringList{"Fig 4h", "Pear 2h", "S 1h", "X 1h", "apple 3h", "~Q 1h", "~R 1h"}));
    EXPECT_EQ(shownByAFreshWindow(), "X apple *Fig *Pear S | Q R");
}

}  // namespace
