#pragma once

// A headless session list over the records of CloudRecordsFixture: a 13-column
// SessionBox_o bound to a view state whose current view the tests set, the
// shared formatter, en_US texts, and two helpers every session list test
// uses: the text listing of the lines, and the checker of the row tree's
// invariants, which tests run after every step.

#include "tests/support/LocalTimeText.h"
#include "tests/sync/CloudRecordsFixture.h"

#include "model/money/Number.h"
#include "ui/controls/ModeState.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ViewData.h"
#include "ui/main/BottomMenus.h"
#include "ui/sessionlist/ColumnList.h"
#include "ui/sessionlist/RowData.h"
#include "ui/sessionlist/RowDataEmpty.h"
#include "ui/sessionlist/RowSubtotal.h"

#include <QLocale>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

class SessionListFixture : public CloudRecordsFixture {
public:
    void SetUp() override {
        CloudRecordsFixture::SetUp();
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        app->TimeFormatter = std::make_shared<Number>();
        app->Prefs->ShowDurationAs = 0;
        app->Prefs->ShowRelativeDates = true;
        app->Prefs->WeekStartDay = 1;
        state = std::make_unique<UIState>();
        state->GetCurrentState()->SetSegmentedLabelState(1);
        // The tests choose their own range: the timesheet's "Recent" range
        // would cut weeks and months at its ends.
        view().SetDateByString(QStringLiteral("All Dates"));
        view().SetShowAllEmployees(true);
        view().SetShowComplete(true);
        list = makeList();
    }
    void TearDown() override {
        list.reset();
        state.reset();
        QLocale::setDefault(savedLocale);
        CloudRecordsFixture::TearDown();
    }

    static QStringList headings() {
        QStringList h;
        for (int i = 0; i < 13; ++i)
            h << QStringLiteral("c%1").arg(i);
        return h;
    }
    // A list bound to the view state that admits every session of every
    // project (the view shows all team members and done sessions). With
    // init it is set up as a window does (registered on the session bus and
    // the stores); otherwise only the count its construction took is given
    // back.
    std::unique_ptr<SessionBox_o> makeList(bool init = false) {
        auto l = std::make_unique<SessionBox_o>(headings());
        if (init)
            l->Init(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        else
            l->SetUpdate(true, false, false);
        l->InitUIState(state.get());
        l->CatsHaveAll = true;
        l->ShowAllProjects = true;
        return l;
    }
    ViewData& view() { return *state->GetCurrentState()->ViewData(); }

    // The list's tree built over these sessions with these kinds, session
    // lines shown or not; the list's listing.
    QStringList buildOver(const std::vector<std::shared_ptr<Session>>& sessions, const std::vector<int>& kinds,
                          bool details) {
        list->SubtotalList = kinds;
        list->SubTotalShowDetails = details;
        list->SetSessions(sessions);
        list->CreateMasterSubtotal();
        return listing(*list);
    }
    // The list shows the project's sessions between the two bounds, under a
    // line of their day each, session lines shown.
    void showByDayBetween(const std::shared_ptr<Project>& p, const std::optional<Date>& low,
                          const std::optional<Date>& high) {
        list->ShowAllProjects = false;
        list->myProjects = {nullptr, p};
        list->SubtotalList = {4};
        list->SubTotalShowDetails = true;
        list->SetLowDate(low, false);
        list->SetHighDate(high, false);
        list->UpdateSessions();
    }
    // The main window's filter bar on the view state, in the window, shown.
    BottomMenus* filterBarIn(QWidget& window) {
        window.resize(1100, 120);
        auto* bar = new BottomMenus(&window);
        bar->setGeometry(20, 30, 1036, 40);
        window.show();
        bar->Init(state.get(), nullptr);
        bar->CurrentMode = state->GetCurrentState();
        return bar;
    }
    // The subtotal row shown with this label (indent left out), at any level.
    std::shared_ptr<RowSubtotal> rowLabelled(const QString& label) const {
        const ColumnList& c = *list->ColumnList;
        for (int i = 0; i < list->ListCount(); ++i)
            if (auto row = std::dynamic_pointer_cast<RowSubtotal>(list->RowTag(i));
                row && list->Cell(i, int(c.Project)).trimmed() == label)
                return row;
        return nullptr;
    }

    // A session of the project at the local date and time (at the offset the
    // local clock has then).
    std::shared_ptr<Session> sessionAt(const std::shared_ptr<Project>& p, int y, int mo, int d, int h,
                                       int64_t seconds, const QString& notes,
                                       const std::shared_ptr<Category>& cat = nullptr,
                                       const std::shared_ptr<cEmployee>& member = nullptr) {
        return p->AddSession(wallClockDate(QDate(y, mo, d), QTime(h, 0)), seconds, notes, cat, Currency(), Currency(),
                             QString(), true, false, member, false, QString(), true, false);
    }

    // Delivers what waits on the buses: the sessions' own (of the store's
    // sessions and of `also`, which may hold deleted ones), the session bus
    // and the stores'.
    void deliver(const std::vector<std::shared_ptr<Session>>& also = {}) {
        flush();
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            s->Bus()->ProcessQueue(true);
        for (const auto& s : also)
            s->Bus()->ProcessQueue(true);
        flush();
    }

    // The notes of the visible sessions that the row's back view admits,
    // sorted: the row is drilled into, a list is set up from the back view
    // (as the back view's list applies it, though a live list may have
    // applied it already) and asked about every session of the store; then
    // the back view is left.
    QStringList backViewNotes(const std::shared_ptr<RowSubtotal>& row) {
        state->SetBackMode(row);
        auto back = makeList();
        state->GetCurrentState()->ViewData()->SetSessionReloadNeeded(true);
        back->SetStateFromUI(state->GetCurrentState());
        QStringList notes;
        for (const auto& s : app->SessionKeeper->GetAllSessions())
            if (!s->Invisible() && back->isSessionValid(s))
                notes << s->Comment();
        notes.sort();
        state->LeaveBackMode(false);
        return notes;
    }

    // One text line per list line: "-" for a blank line; "S<level> k<kind>
    // <name> | <duration> | <money>" for a subtotal line; "D<level>
    // <project> | <duration> | <money> | <notes>" for a session line.
    static QStringList listing(SessionBox_o& l) {
        const ColumnList& c = *l.ColumnList;
        QStringList out;
        for (int i = 0; i < l.ListCount(); ++i) {
            const auto tag = l.RowTag(i);
            if (std::dynamic_pointer_cast<RowDataEmpty>(tag)) {
                out << QStringLiteral("-");
            } else if (auto s = std::dynamic_pointer_cast<RowSubtotal>(tag)) {
                out << QStringLiteral("S%1 k%2 %3 | %4 | %5")
                           .arg(s->Level())
                           .arg(s->GetSubtotalKind())
                           .arg(l.Cell(i, int(c.Project)), l.Cell(i, int(c.Duration)), l.Cell(i, int(c.Money)));
            } else if (auto d = std::dynamic_pointer_cast<RowData>(tag)) {
                out << QStringLiteral("D%1 %2 | %3 | %4 | %5")
                           .arg(d->Level())
                           .arg(l.Cell(i, int(c.Project)), l.Cell(i, int(c.Duration)), l.Cell(i, int(c.Money)),
                                l.Cell(i, int(c.Comment)));
            } else {
                out << QStringLiteral("?");
            }
        }
        return out;
    }

    // The whole face of a list, line by line: the line's kind ("-" blank,
    // "S<level> k<kind>" subtotal, "D<level>" session, "?" untagged), "*"
    // when it is selected, the tick of the Ticked column and the text of
    // each of the 13 columns; then the totals of every item and of the
    // selection (time and money).
    static QStringList fullListing(SessionBox_o& l) {
        const ColumnList& c = *l.ColumnList;
        QStringList out;
        for (int i = 0; i < l.ListCount(); ++i) {
            const auto tag = l.RowTag(i);
            QString line;
            if (!tag)
                line = QStringLiteral("?");
            else if (std::dynamic_pointer_cast<RowDataEmpty>(tag))
                line = QStringLiteral("-");
            else if (auto s = std::dynamic_pointer_cast<RowSubtotal>(tag))
                line = QStringLiteral("S%1 k%2").arg(s->Level()).arg(s->GetSubtotalKind());
            else
                line = QStringLiteral("D%1").arg(tag->Level());
            line += l.IsRowSelected(i) ? QStringLiteral(" *") : QStringLiteral("  ");
            line += l.CellCheck(i, int(c.Ticked)) ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
            for (int col = 0; col < 13; ++col)
                line += QStringLiteral(" |") + l.Cell(i, col);
            out << line;
        }
        out << QStringLiteral("total %1 %2, selected %3 %4")
                   .arg(l.GetTotalTime(true, false))
                   .arg(l.GetTotalMoney(true, true, true, false).toString())
                   .arg(l.GetTotalTime(true, true))
                   .arg(l.SelectedRowCount());
        return out;
    }

    // A list built afresh with the live list's project and category sets,
    // kinds and options, bound to the same view state, with the sessions the
    // live list has selected selected again.
    std::unique_ptr<SessionBox_o> freshBuildOf(SessionBox_o& live) {
        auto fresh = makeList();
        fresh->ShowAllProjects = live.ShowAllProjects;
        fresh->myProjects = live.myProjects;
        fresh->CatsHaveAll = live.CatsHaveAll;
        fresh->Cats = live.Cats;
        fresh->SubtotalList = live.SubtotalList;
        fresh->SubTotalShowDetails = live.SubTotalShowDetails;
        fresh->BlankLinesFollowUserDividers = live.BlankLinesFollowUserDividers;
        fresh->HideTicked = live.HideTicked;
        fresh->HideSessions = live.HideSessions;
        fresh->HideExpenses = live.HideExpenses;
        fresh->UpdateSessions();
        std::set<const Session*> selected;
        for (const int row : live.SelectedRows())
            if (const auto s = live.GetSession(row))
                selected.insert(s.get());
        for (int row = 0; row < fresh->ListCount(); ++row)
            if (const auto s = fresh->GetSession(row); s && selected.count(s.get()))
                fresh->SetRowSelected(row, true);
        return fresh;
    }

    // Empty when the two listings agree; else the first line that differs,
    // with its number and both texts.
    static std::string firstDifference(const QStringList& live, const QStringList& fresh) {
        for (qsizetype i = 0; i < std::max(live.size(), fresh.size()); ++i) {
            const QString a = i < live.size() ? live[i] : QStringLiteral("(none)");
            const QString b = i < fresh.size() ? fresh[i] : QStringLiteral("(none)");
            if (a != b)
                return QStringLiteral("line %1 of %2 (fresh build: %3)\n  live:  %4\n  fresh: %5")
                    .arg(i)
                    .arg(live.size())
                    .arg(fresh.size())
                    .arg(a, b)
                    .toStdString();
        }
        return {};
    }

    // The invariants of the row tree and its lines; `universe` holds every
    // session the test made (to count their subscribers).
    static void checkInvariants(SessionBox_o& l, const std::vector<std::shared_ptr<Session>>& universe) {
        const auto master = l.MasterSubTotal;
        if (!master)
            return;
        ASSERT_EQ(master->TheRow, -1);
        ASSERT_EQ(l.RowOf(master.get()), -1) << "the master row is placed";
        ASSERT_EQ(master->Level(), 0);
        ASSERT_EQ(master->GetSubtotalKind(), 2);
        ASSERT_TRUE(master->ParentRow.expired());

        // Every row of the tree, and the subscribers each session should have.
        std::vector<std::shared_ptr<RowSubtotal>> subtotals;
        std::vector<std::shared_ptr<RowData>> sessionRows;
        std::map<const Session*, int> subscribers;
        std::function<void(const std::shared_ptr<RowSubtotal>&)> walk =
            [&](const std::shared_ptr<RowSubtotal>& r) {
                ASSERT_FALSE(r->Killed());
                for (const auto& s : r->GetSessions())
                    ++subscribers[s.get()];
                for (const auto& row : r->SessionRows()) {
                    sessionRows.push_back(row);
                    ASSERT_EQ(row->Level(), r->Level());
                    ++subscribers[row->GetSession().get()];
                }
                for (const auto& child : r->SubTotalsBelowUs.values()) {
                    ASSERT_EQ(child->ParentRow.lock(), r);
                    ASSERT_EQ(child->Level(), r->Level() + 1);
                    for (const auto& s : child->GetSessions())
                        ASSERT_TRUE(r->HaveSession(s)) << "child session missing in its parent";
                    subtotals.push_back(child);
                    walk(child);
                }
            };
        walk(master);
        for (const auto& s : universe)
            ASSERT_EQ(s->Bus()->MemberCount(), subscribers[s.get()])
                << "subscribers of " << s->Comment().toStdString();

        // Each placed row tags exactly one line, and a refresh finds it there.
        std::map<const RowParent*, int> lineCount;
        for (int i = 0; i < l.ListCount(); ++i)
            ++lineCount[l.RowTag(i).get()];
        for (const auto& r : subtotals) {
            ASSERT_EQ(lineCount[r.get()], 1) << r->Name.toStdString();
        }
        for (const auto& r : sessionRows)
            ASSERT_EQ(lineCount[r.get()], 1);

        // Lines in depth-first order: a subtotal line follows the lines of
        // its parent's group; session lines come right below their row.
        std::vector<std::shared_ptr<RowSubtotal>> stack{master};
        for (int i = 0; i < l.ListCount(); ++i) {
            const auto tag = l.RowTag(i);
            ASSERT_EQ(tag->GetRow(), i);
            ASSERT_EQ(tag->TheRow, i);
            if (std::dynamic_pointer_cast<RowDataEmpty>(tag)) {
                ASSERT_EQ(tag->Level(), 0);
                continue;
            }
            if (auto s = std::dynamic_pointer_cast<RowSubtotal>(tag)) {
                ASSERT_LE(size_t(s->Level()), stack.size()) << "line " << i;
                stack.resize(size_t(s->Level()));
                ASSERT_EQ(stack.back(), s->ParentRow.lock()) << "line " << i;
                stack.push_back(s);
            } else {
                auto d = std::dynamic_pointer_cast<RowData>(tag);
                ASSERT_TRUE(d);
                const auto& owner = stack.back();
                ASSERT_EQ(owner->Level(), d->Level()) << "line " << i;
                ASSERT_NE(std::find(owner->SessionRows().begin(), owner->SessionRows().end(), d),
                          owner->SessionRows().end())
                    << "line " << i;
            }
        }
    }

    QLocale savedLocale;
    std::unique_ptr<UIState> state;
    std::unique_ptr<SessionBox_o> list;
};
