// A week's report in the real program narrowed through its filter and
// subtotal bars: the record ticked (among twins of one name) is the record
// listed, the "Include" boxes choose what the list holds and in which order,
// a typed day bounds the list at that day's midnight and last second also on
// the days the clocks turn, and the subtotal popups hand the view the levels
// they show.
#include "tests/app/FilterBarProgram.h"

#include "model/category/CatKeeper_o.h"
#include "model/category/Category.h"
#include "model/client/Client.h"
#include "model/client/ClientKeeper.h"
#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"
#include "tests/support/LocalTimeText.h"
#include "tests/support/ScopedLocale.h"
#include "tests/support/ScopedTZ.h"
#include "tests/support/WaitUntil.h"
#include "ui/controls/ModeState.h"
#include "ui/controls/PopupMenuItem.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/controls/ccCustomPopup.h"
#include "ui/main/DateTextField.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <map>

namespace {

class FilterBarNarrowsTheWeek : public FilterBarProgram {
protected:
    void SetUp() override {
        FilterBarProgram::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Wednesday 16 December 2026, 10:30; the week runs from Sunday 13.
        clock->setNow(QDateTime(QDate(2026, 12, 16), QTime(10, 30), Qt::LocalTime).toMSecsSinceEpoch());
    }
    void TearDown() override {
        closeWindows();
        FilterBarProgram::TearDown();
    }
    std::shared_ptr<Client> client(const QString& name) {
        auto& c = clients[name];
        if (!c)
            c = app->ClientKeeper->CreateClient(name);
        return c;
    }
    std::shared_ptr<Category> category(const QString& name) {
        auto c = Category::make(name, Currency(), 0x336699, QString());
        app->CatKeeper->AddNewCategory(c, true);
        return c;
    }
    std::shared_ptr<Project> project(const QString& name, const QString& clientName) {
        auto p = std::make_shared<Project>(name, QString());
        app->ProjectKeeper->AddNewProject(p, true, false);
        if (!clientName.isEmpty())
            p->SetClient(client(clientName));
        return p;
    }
    // A session from `at`, a local text with its offset ("2026-10-25
    // 02:30:00 +02:00") or the wall clock alone ("2026-12-15 09:00").
    void add(const std::shared_ptr<Project>& p, const QString& at, int64_t seconds, const QString& notes,
             const std::shared_ptr<Category>& cat = nullptr, bool expense = false,
             const std::shared_ptr<cEmployee>& member = nullptr) {
        const QDateTime wall = QDateTime::fromString(at, QStringLiteral("yyyy-MM-dd HH:mm"));
        const Date start = wall.isValid() ? Date::fromLocalFields(wall.date().year(), wall.date().month(),
                                                                  wall.date().day(), wall.time().hour(),
                                                                  wall.time().minute())
                                          : localDate(at);
        ASSERT_TRUE(p->AddSession(start, seconds, notes, cat, expense ? Currency::fromUnits(12) : Currency(),
                                  Currency(), QString(), true, false, member, false, QString(), true, expense));
    }
    void openWeek(int sessions) {
        ASSERT_NO_FATAL_FAILURE(openWeeksReport());
        ASSERT_TRUE(waitUntil([&] { return subtotals->isVisible(); }, 2000));
        ASSERT_TRUE(waitUntil([&] { return listed().size() == sessions; }, 2000)) << listed().join(", ").toStdString();
    }
    // A project "Time" holding these sessions ("2026-12-15 09:00",
    // seconds, notes), then the week's report listing them all.
    struct Worked {
        const char* at;
        int64_t seconds;
        const char* notes;
    };
    void openWeekOfTime(const std::vector<Worked>& sessions) {
        app->CreateDefaultData();
        auto p = project("Time", QString());
        for (const Worked& w : sessions)
            ASSERT_NO_FATAL_FAILURE(add(p, QString::fromLatin1(w.at), w.seconds, QString::fromLatin1(w.notes)));
        ASSERT_NO_FATAL_FAILURE(openWeek(int(sessions.size())));
    }
    ViewData& view() { return *window->TheUIState()->GetCurrentState()->ViewData(); }
    static QString face(const ccCustomPopup* popup) { return popup->tfEntryField->text(); }
    // The user opens the popup, leaves ticked exactly the rows `ticked`
    // answers true for (command rows aside) and closes it.
    void tick(ccCustomPopup* popup, const std::function<bool(const PopupMenuItem&)>& ticked) {
        filter->PopupIsAboutToOpen(popup);
        for (const auto& r : popup->PopUpValues)
            if (!r->Tag.toString().startsWith(QStringLiteral("ACTION:"), Qt::CaseInsensitive))
                r->Selected = ticked(*r);
        popup->ChangeNotification();
    }
    QString bounds() {
        auto show = [this](const std::optional<Date>& d) {
            return d ? (withOffsets ? localText(*d) : d->SQLDateTime()) : QStringLiteral("none");
        };
        return show(view().LowDate) + " - " + show(view().HighDate);
    }
    std::map<QString, std::shared_ptr<Client>> clients;
    bool withOffsets = false;
};

// One week of sessions, an hour each on Tuesday 15 December from 8:00 on,
// and an expense at 16:00; twin clients, twin projects, twin categories.
class FilterBarRecordChoices : public FilterBarNarrowsTheWeek {
protected:
    void SetUp() override {
        FilterBarNarrowsTheWeek::SetUp();
        app->CreateDefaultData();
        auto loose = project("Loose", QString());
        auto meetingBig = category("Meeting");
        auto meetingSmall = category("meeting");
        const struct {
            const char* client;
            const char* project;
            const char* notes;
        } rows[] = {{"Acme", "Roof", "roof"},   {"acme", "Wall", "wall"},           {"North", "Design", "north"},
                    {"South", "Design", "south"}, {"R&D <b>x</b>", "Lab", "lab"}};
        // Dana Lee worked the two Designs.
        auto dana = app->EmployeeKeeper->CreateNewEmployeeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        ASSERT_TRUE(dana);
        int hour = 8;
        for (const auto& r : rows) {
            auto p = project(QString::fromUtf8(r.project), QString::fromUtf8(r.client));
            const bool design = QByteArray(r.project) == "Design";
            ASSERT_NO_FATAL_FAILURE(add(p, QStringLiteral("2026-12-15 %1:00").arg(hour++, 2, 10, QChar('0')),
                                        3600, QString::fromUtf8(r.notes), nullptr, false,
                                        design ? dana : nullptr));
        }
        ASSERT_NO_FATAL_FAILURE(add(loose, QStringLiteral("2026-12-15 13:00"), 3600, "loose"));
        ASSERT_NO_FATAL_FAILURE(add(loose, QStringLiteral("2026-12-15 14:00"), 3600, "m1", meetingBig));
        ASSERT_NO_FATAL_FAILURE(add(loose, QStringLiteral("2026-12-15 15:00"), 3600, "m2", meetingSmall));
        ASSERT_NO_FATAL_FAILURE(add(loose, QStringLiteral("2026-12-15 16:00"), 0, "taxi", nullptr, true));
        ASSERT_NO_FATAL_FAILURE(openWeek(9));
    }
};

const QStringList kAllNine = {"roof", "wall", "north", "south", "lab", "loose", "m1", "m2", "taxi"};

// A1 to A4, A6 to A8: the rows ticked in one popup are the records listed,
// whichever twin shares their name, and the face says what was chosen.
TEST_F(FilterBarRecordChoices, TheRecordsTickedAreTheRecordsListed) {
    using Pick = std::function<bool(const PopupMenuItem&)>;
    // The data file was saved and opened again: rows are told apart by
    // their text, which letter case keeps apart, or by the client of a
    // project.
    auto named = [](const char* text) {
        return [text](const PopupMenuItem& r) { return r.DisplayText == QString::fromUtf8(text); };
    };
    const struct Row {
        const char* id;
        int popup;  // 1 client, 2 project, 3 category
        Pick ticked;
        QStringList listed;  // sorted
        QString face;        // empty: the popup's cue text
    } table[] = {
        {"A1 the lower-case twin client", 1, named("acme"), {"wall"}, "acme"},
        {"A1 the capital twin client", 1, named("Acme"), {"roof"}, "Acme"},
        {"A2 South's Design", 2,
         [](const PopupMenuItem& r) {
             auto p = r.Tag.value<std::shared_ptr<Project>>();
             return p && p->Client() && p->Client()->Name() == QStringLiteral("South");
         },
         {"south"}, "Design"},
        {"A3 two clients", 1,
         [&](const PopupMenuItem& r) { return named("North")(r) || named("Acme")(r); }, {"north", "roof"},
         "Clients..."},
        {"A4 No Client alone", 1, named("No Client"),
         {"loose", "m1", "m2", "taxi"}, "Clients..."},
        {"A7 a name with markup", 1, named("R&D <b>x</b>"), {"lab"}, "R&D <b>x</b>"},
        {"A8 the lower-case twin category", 3,
         named("meeting"), {"m2"},
         "meeting"},
        {"A6 nothing ticked brings all back", 1, [](const PopupMenuItem&) { return false; },
         kAllNine, QString()},
    };
    ccCustomPopup* popups[] = {nullptr, filter->Popup1, filter->Popup2, filter->Popup3};
    const QString cue = face(filter->Popup1);
    for (const Row& row : table) {
        tick(popups[row.popup], row.ticked);
        QStringList expected = row.listed;
        expected.sort();
        EXPECT_TRUE(waitUntil([&] { return sortedListed() == expected; }, 2000))
            << row.id << ": " << listed().join(", ").toStdString();
        EXPECT_EQ(face(popups[row.popup]).toStdString(), (row.face.isEmpty() ? cue : row.face).toStdString()) << row.id;
        // The next row starts from the whole week again.
        tick(popups[row.popup], [](const PopupMenuItem&) { return false; });
        ASSERT_TRUE(waitUntil([&] { return listed().size() == kAllNine.size(); }, 2000)) << row.id;
    }
}

// E1 to E3: a twin ticked stays the twin chosen when the program quits and
// the next run opens the report again.
TEST_F(FilterBarRecordChoices, TheTwinTickedIsTheTwinTheNextRunShows) {
    const struct Row {
        const char* id;
        int popup;  // 1 client, 2 project, 3 category
        std::function<bool(const PopupMenuItem&)> ticked;
        QStringList listed;  // sorted
        const char* face;
    } table[] = {
        {"E1 the lower-case twin client", 1, [](const PopupMenuItem& r) { return r.DisplayText == "acme"; },
         {"wall"}, "acme"},
        {"E2 South's Design", 2,
         [](const PopupMenuItem& r) {
             auto p = r.Tag.value<std::shared_ptr<Project>>();
             return p && p->Client() && p->Client()->Name() == QStringLiteral("South");
         },
         {"south"}, "Design"},
        {"E3 the lower-case twin category", 3, [](const PopupMenuItem& r) { return r.DisplayText == "meeting"; },
         {"m2"}, "meeting"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        ASSERT_TRUE(choose(QStringLiteral("ReportsQuickReport")));
        ccCustomPopup* popups[] = {nullptr, filter->Popup1, filter->Popup2, filter->Popup3};
        // Each row starts from the whole week.
        for (int i : {1, 2, 3})
            tick(popups[i], [](const PopupMenuItem&) { return false; });
        ASSERT_TRUE(waitUntil([&] { return listed().size() == kAllNine.size(); }, 2000));
        tick(popups[row.popup], row.ticked);
        ASSERT_TRUE(waitUntil([&] { return sortedListed() == row.listed; }, 2000)) << listed().join(", ").toStdString();
        window->close();
        delete window.data();
        app->Prefs->Write();
        File::CloseWithoutSaving(false);
        startAgain();
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(choose(QStringLiteral("ReportsQuickReport")));
        EXPECT_TRUE(waitUntil([&] { return subtotals->isVisible() && sortedListed() == row.listed; }, 2000))
            << listed().join(", ").toStdString();
        ccCustomPopup* reopened[] = {nullptr, filter->Popup1, filter->Popup2, filter->Popup3};
        EXPECT_EQ(face(reopened[row.popup]).toStdString(), row.face);
    }
}

// G1 to G4: a chosen record deleted while the filter holds it. A client's
// projects stay and lose it, a category deleted without a replacement leaves
// its sessions without one, a team member taken off the team leaves the
// sessions: the filter forgets the gone record and lists the
// week again, its face back to its cue. A category's sessions moved to a
// replacement take the filter there.
TEST_F(FilterBarRecordChoices, AChosenRecordDeletedIsNoChoiceAnyMore) {
    QStringList all = kAllNine;
    all.sort();
    const QString clientsCue = face(filter->Popup1);
    const QString categoriesCue = face(filter->Popup3);
    const QString membersCue = face(filter->Popup4);
    const struct Row {
        const char* id;
        int popup;  // 1 client, 3 category, 4 team member
        const char* ticked;
        QStringList before;  // sorted
        std::function<void()> change;
        QStringList after;  // sorted
        QString face;
    } table[] = {
        {"G1 the client deleted", 1, "acme", {"wall"},
         [&] {
             for (const auto& c : app->ClientKeeper->GetAllAlphabetical())
                 if (c && c->Name() == QStringLiteral("acme"))
                     app->ClientKeeper->Delete(c);
         },
         all, clientsCue},
        {"G2 the category deleted into its twin", 3, "meeting", {"m2"},
         [&] {
             ASSERT_TRUE(app->CatKeeper->DeleteCategory(app->CatKeeper->FindCategory(QStringLiteral("meeting"), true),
                                                        app->CatKeeper->FindCategory(QStringLiteral("Meeting"), true)));
         },
         {"m1", "m2"}, "Meeting"},
        {"G3 the category deleted alone", 3, "Meeting", {"m1", "m2"},
         [&] {
             ASSERT_TRUE(
                 app->CatKeeper->DeleteCategory(app->CatKeeper->FindCategory(QStringLiteral("Meeting"), true), nullptr));
         },
         all, categoriesCue},
        {"G4 the team member taken off", 4, "Dana Lee", {"north", "south"},
         [&] {
             for (const auto& m : app->EmployeeKeeper->GetAllEmployees())
                 if (m && m->GetName() == QStringLiteral("Dana Lee"))
                     app->EmployeeKeeper->Remove(m);
         },
         all, membersCue},
    };
    ccCustomPopup* popups[] = {nullptr, filter->Popup1, nullptr, filter->Popup3, filter->Popup4};
    for (const Row& row : table) {
        tick(popups[row.popup], [&](const PopupMenuItem& r) { return r.DisplayText == QLatin1String(row.ticked); });
        ASSERT_TRUE(waitUntil([&] { return sortedListed() == row.before; }, 2000))
            << row.id << ": " << listed().join(", ").toStdString();
        ASSERT_NO_FATAL_FAILURE(row.change()) << row.id;
        QApplication::processEvents();
        window->RefreshAll();
        EXPECT_TRUE(waitUntil([&] { return sortedListed() == row.after; }, 2000))
            << row.id << ": " << listed().join(", ").toStdString();
        EXPECT_EQ(face(popups[row.popup]).toStdString(), row.face.toStdString()) << row.id;
        // The next row starts from the whole week.
        tick(popups[row.popup], [](const PopupMenuItem&) { return false; });
        ASSERT_TRUE(waitUntil([&] { return sortedListed() == all; }, 2000)) << row.id;
    }
}

// B1 to B3: the "Include" boxes choose sessions, expenses and the order.
TEST_F(FilterBarRecordChoices, TheIncludeBoxesChooseWhatIsListedAndItsOrder) {
    // The list shows the newest first; reversed, the oldest.
    const QStringList newestFirst = {"taxi", "m2", "m1", "loose", "lab", "south", "north", "wall", "roof"};
    const QStringList oldestFirst = {"roof", "wall", "north", "south", "lab", "loose", "m1", "m2", "taxi"};
    const struct Row {
        const char* id;
        QStringList ticked;
        QStringList listed;  // in the list's order
        const char* face;
    } table[] = {
        {"B1 expenses only", {"Expenses"}, {"taxi"}, "Options..."},
        {"B2 neither", {}, newestFirst, nullptr},
        {"B3 reversed", {"Sessions", "Expenses", "Reverse Sort"}, oldestFirst, nullptr},
        {"B3 back in order", {"Sessions", "Expenses"}, newestFirst, nullptr},
    };
    ccCustomPopup* include = filter->Popup5;
    for (const Row& row : table) {
        tick(include, [&](const PopupMenuItem& r) { return row.ticked.contains(r.DisplayText); });
        EXPECT_TRUE(waitUntil([&] { return listed() == row.listed; }, 2000))
            << row.id << ": " << listed().join(", ").toStdString();
        if (row.face)
            EXPECT_EQ(face(include).toStdString(), row.face) << row.id;
    }
}

// D1 to D4: the subtotal popups hand the view the levels they show, a level
// taken out moves the later ones up.
TEST_F(FilterBarRecordChoices, TheSubtotalPopupsHandTheViewTheLevelsTheyShow) {
    const struct Row {
        const char* id;
        int popup;
        const char* chosen;
        std::vector<int64_t> levels;
        QStringList faces;  // of the popups shown, from the first
    } table[] = {
        {"D1 client first", 1, "Client", {12}, {"By Client"}},
        {"D2 project then day", 1, "Project", {1}, {"By Project"}},
        {"D2 project then day", 2, "Day", {1, 4}, {"By Project", "By Day"}},
        {"D3 a third level", 3, "Month", {1, 4, 6}, {"By Project", "By Day", "By Month"}},
        {"D3 the middle level out", 2, "None", {1, 6}, {"By Project", "By Month"}},
        {"D4 the first level out", 1, "None", {6}, {"By Month"}},
        {"D4 the last level out", 1, "None", {}, {"Add Subtotal"}},
    };
    ccCustomPopup* popups[] = {subtotals->Popup1, subtotals->Popup2, subtotals->Popup3, subtotals->Popup4};
    for (const Row& row : table) {
        pick(popups[row.popup - 1], QString::fromLatin1(row.chosen));
        QCoreApplication::processEvents();
        EXPECT_EQ(view().ReportSubtotals, row.levels) << row.id;
        QStringList shown;
        for (ccCustomPopup* p : popups)
            if (p->isVisible())
                shown << face(p);
        EXPECT_EQ(shown.join(" | ").toStdString(), row.faces.join(" | ").toStdString()) << row.id;
    }
}

// C1 to C3: a typed first day starts at its midnight, a typed last day ends
// at its last second, and a first day past the last one leaves that one day.
TEST_F(FilterBarNarrowsTheWeek, ATypedDayBoundsTheListAtItsMidnightAndLastSecond) {
    ASSERT_NO_FATAL_FAILURE(openWeekOfTime(
        {{"2026-12-15 23:50", 300, "late 15"}, {"2026-12-16 00:10", 600, "early 16"}, {"2026-12-16 09:00", 3600, "morning 16"}}));
    const struct Row {
        const char* id;
        bool first;  // typed into "from", else "to"
        const char* typed;
        const char* bounds;
        QStringList listed;
    } table[] = {
        {"C1", true, "Dec 16", "2026-12-16 00:00:00 - 2026-12-19 23:59:59", {"early 16", "morning 16"}},
        {"C2", true, "Dec 13", "2026-12-13 00:00:00 - 2026-12-19 23:59:59",
         {"late 15", "early 16", "morning 16"}},
        {"C2", false, "Dec 15", "2026-12-13 00:00:00 - 2026-12-15 23:59:59", {"late 15"}},
        {"C3 first past last", true, "Dec 18", "2026-12-18 00:00:00 - 2026-12-18 23:59:59", {}},
        {"C3 last before first", false, "Dec 15", "2026-12-15 00:00:00 - 2026-12-15 23:59:59",
         {"late 15"}},
    };
    for (const Row& row : table) {
        typeDay(row.first ? filter->fromDate : filter->toDate, QLatin1String(row.typed));
        EXPECT_EQ(bounds().toStdString(), row.bounds) << row.id;
        EXPECT_TRUE(waitUntil([&] { return listed() == row.listed; }, 2000))
            << row.id << ": " << listed().join(", ").toStdString();
    }
}

struct ClockTurnRow {
    const char* id;
    const char* now;
    const char* day;       // typed as both last and first day
    QStringList sessions;  // "notes@local time", 20 minutes each
    int inWeek;            // of those, in the week of `now`
    const char* bounds;
    QStringList listed;
};

// C6: a day typed as people write it in their own locale bounds the list
// at that day.
TEST_F(FilterBarNarrowsTheWeek, ADayTypedInTheUsersLocaleIsThatDay) {
    ASSERT_NO_FATAL_FAILURE(openWeekOfTime(
        {{"2026-12-15 09:00", 3600, "tue"}, {"2026-12-16 09:00", 3600, "wed"}, {"2026-12-17 09:00", 3600, "thu"}}));
    const struct Row {
        const char* locale;
        const char* typed;
    } table[] = {{"de_DE", "16.12.2026"}, {"fr_FR", "16/12/2026"}, {"en_IN", "16/12/2026"},
                 {"en_US", "12/16/2026"}, {"ja_JP", "2026/12/16"}};
    for (const Row& row : table) {
        ScopedLocale locale(QString::fromLatin1(row.locale));
        typeDay(filter->fromDate, QLatin1String(row.typed));
        typeDay(filter->toDate, QLatin1String(row.typed));
        EXPECT_EQ(bounds().toStdString(), "2026-12-16 00:00:00 - 2026-12-16 23:59:59") << row.locale;
        EXPECT_TRUE(waitUntil([&] { return listed() == QStringList{"wed"}; }, 2000))
            << row.locale << ": " << listed().join(", ").toStdString();
        // Back to the whole week for the next row.
        typeDay(filter->toDate, QStringLiteral("Dec 19"));
        typeDay(filter->fromDate, QStringLiteral("Dec 13"));
        ASSERT_EQ(listed().size(), 3) << row.locale;
    }
}

class FilterBarOnTheDaysTheClocksTurn : public FilterBarNarrowsTheWeek,
                                        public ::testing::WithParamInterface<ClockTurnRow> {
protected:
    ScopedTZ berlin{"Europe/Berlin"};
};

// C4, C5: on the days the clocks turn a typed day still runs from its own
// midnight to its own last second, each at that moment's offset.
TEST_P(FilterBarOnTheDaysTheClocksTurn, ATypedDayKeepsItsOwnOffsets) {
    const ClockTurnRow& row = GetParam();
    withOffsets = true;
    clock->setNow(localTextMs(QString::fromLatin1(row.now)));
    app->CreateDefaultData();
    auto p = project("Time", QString());
    for (const QString& s : row.sessions)
        ASSERT_NO_FATAL_FAILURE(add(p, s.section('@', 1), 1200, s.section('@', 0, 0)));
    ASSERT_NO_FATAL_FAILURE(openWeek(row.inWeek));
    typeDay(filter->toDate, QLatin1String(row.day));
    typeDay(filter->fromDate, QLatin1String(row.day));
    EXPECT_EQ(bounds().toStdString(), row.bounds);
    EXPECT_TRUE(waitUntil([&] { return listed() == row.listed; }, 2000)) << listed().join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Berlin, FilterBarOnTheDaysTheClocksTurn,
    ::testing::Values(
        ClockTurnRow{"C4", "2026-10-28 10:30:00 +01:00", "Oct 25",
                     {"dawn@2026-10-25 00:30:00 +02:00", "night@2026-10-25 23:30:00 +01:00",
                      "next@2026-10-26 00:10:00 +01:00"},
                     3, "2026-10-25 00:00:00 +02:00 - 2026-10-25 23:59:59 +01:00", {"dawn", "night"}},
        ClockTurnRow{"C5", "2026-04-01 10:30:00 +02:00", "Mar 29",
                     {"before@2026-03-28 23:50:00 +01:00", "spring@2026-03-29 00:30:00 +01:00",
                      "late@2026-03-29 23:30:00 +02:00"},
                     2, "2026-03-29 00:00:00 +01:00 - 2026-03-29 23:59:59 +02:00", {"spring", "late"}}),
    [](const auto& info) { return std::string(info.param.id); });

}  // namespace
