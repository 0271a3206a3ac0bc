// Numbers in the rows a sync cycle brings, through the local sync database:
// every numeric column the records read, of every kind of row, with values
// no other device writes. A value in range is taken; a value that is no
// number or lies outside its field's range refuses its row whole (logged,
// the record as it was) while the rest of the cycle arrives; a blank value
// means what the column says of "not given". Client and team-member rows
// carry no number the records read (their zuser_id and zgroup_id are the
// server's): rows of theirs change in every case and must arrive.
#include "tests/sync/cloud/CloudFixture.h"

#include "core/changes/DataToFromSync.h"
#include "core/utils/UtilsDates.h"
#include "model/client/Contact.h"
#include "model/session/AwayAnsweredElsewhere.h"

#include <functional>
#include <optional>

namespace {

// What one value does to its row.
struct Outcome {
    enum Kind { Taken, Refused } kind;
    QString field;  // Taken: the field as the case reads it
};
Outcome taken(const QString& field) {
    return {Outcome::Taken, field};
}
const Outcome kRefused{Outcome::Refused, {}};

// The values no device writes, as SQL literals, with what they give: the
// database's own affinity turns some into other texts ("1e300" in an
// integer column reads back as "1.0e+300").
struct Value {
    const char* name;
    const char* sql;
};
const Value kValues[] = {
    {"1e300", "'1e300'"}, {"-1e300", "'-1e300'"}, {"9.3e18", "'9.3e18'"}, {"NaN", "'NaN'"},  {"inf", "'inf'"},
    {"empty", "''"},      {"NULL", "NULL"},       {"0x10", "'0x10'"},     {" 12 ", "' 12 '"},
};

// One numeric column of one kind of row: where it lives, how its field reads,
// and what a blank value and " 12 " give (the other values are refused).
struct Column {
    const char* kind;    // "session", "expense", "project", "category", "team", "preferences"
    const char* column;  // as the row names it
    bool isPrivate;      // a private value (table private_data)
    Outcome blank;
    Outcome twelve;
    // What a value of NULL gives, where it differs from an empty text's.
    std::optional<Outcome> null = std::nullopt;
};

class IncomingNumbers : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        // The signed-in member's row, as the first download brings it.
        peek->exec("INSERT INTO employee (guid, first, last, initials, email, zuser_id, zgroup_id) "
                   "VALUES (77, 'Ann', 'Cloud', 'AC', 'ann@example.org', 77, 0)");
        // A colleague's sessions: their timers only follow the rows.
        auto bo = std::make_shared<cEmployee>();
        bo->UID = "78";
        bo->FullName = "Bo Lund";
        bo->Email = "bo@example.org";
        app->EmployeeKeeper->AddEmployee(bo);
        dravik->MyBroadcaster->Register(app->EmployeeKeeper);
        dravik->MyBroadcaster->Register(app->Prefs);
        AwayAnsweredElsewhere() = [this](const std::shared_ptr<Session>& s, const Date& at) {
            awayClosed.insert(s->UID, QString::number(unix(at)));
        };
    }
    void TearDown() override {
        AwayAnsweredElsewhere() = nullptr;
        dravik->MyBroadcaster->DeRegister(app->EmployeeKeeper.get());
        dravik->MyBroadcaster->DeRegister(app->Prefs.get());
        CloudFixture::TearDown();
    }

    static qint64 unix(const Date& d) { return qint64(Utils::GetUnixTimeFromDate(d)); }
    static QString unixText(const std::optional<Date>& d) { return d ? QString::number(unix(*d)) : "none"; }

    // The inbound half of a cycle: what changed in the database since the
    // last snapshot reaches the records.
    void arrive() {
        const std::optional<ChangeSet> set = dravik->GatherChanges();
        ASSERT_TRUE(set.has_value());
        ASSERT_TRUE(dravik->NotifyObservers(1, QString(), set));
        flush();
    }
    void exec(const QString& sql) { peek->exec(sql); }

    // Rows of case n: the one whose column is tested ("t") and others of
    // every kind that change in the same cycle ("o").
    void insertRows(const Column& c, int n) {
        const QString t = QString::number(n);
        if (QLatin1String(c.kind) == QLatin1String("session") || QLatin1String(c.kind) == QLatin1String("expense")) {
            const char* expense = QLatin1String(c.kind) == QLatin1String("expense") ? "1250" : "NULL";
            exec(QString("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, "
                         "expense, rate, notes, billed, paused, disable_rounding, expense_includes_tax, timer_start, "
                         "last_modified) VALUES ('S-t%1', '', '', '78', 1773000000, 1800, %2, 6000, 'before', 0, 0, "
                         "0, 0, 1772990000, 1773000000)")
                     .arg(t, expense));
            exec(QString("INSERT INTO private_data VALUES ('S-t%1', 'Away_Dialog_Last_Closed', '1772900000', 77)").arg(t));
        } else if (QLatin1String(c.kind) == QLatin1String("project") || QLatin1String(c.kind) == QLatin1String("team")) {
            exec(QString("INSERT INTO project (guid, name, notes, zuser_id, created, last_modified, budget_hours, "
                         "budget_money, billing_taxrate, billing_taxrate2, zgroup_id) VALUES ('P-t%1', 'Before %1', "
                         "'', 77, 1772000000, 1773000000, 1000, 50000, 80000, 20000, 5)")
                     .arg(t));
            exec(QString("INSERT INTO private_data VALUES ('P-t%1', 'view_order', '5', 77), "
                         "('P-t%1', 'cal_last_read', '1772900000', 77)")
                     .arg(t));
            exec(QString("INSERT INTO proj2emp (project_guid, email, zgroup_id, allowed_to_see_others, "
                         "allowed_to_see_rates, rate) VALUES ('P-t%1', 'bo@example.org', 5, '1', '1', '4000')")
                     .arg(t));
        } else if (QLatin1String(c.kind) == QLatin1String("category")) {
            exec(QString("INSERT INTO category (guid, name, color, rate, last_modified, zuser_id) VALUES ('C-t%1', "
                         "'Before %1', '&h00FF0000', 6000, 1773000000, 77)")
                     .arg(t));
            exec(QString("INSERT INTO private_data VALUES ('C-t%1', 'view_order', '5', 77)").arg(t));
        }
        exec(QString("INSERT INTO session (guid, project_guid, category_guid, employee_guid, date, duration, notes, "
                     "last_modified) VALUES ('S-o%1', '', '', '78', 1773000000, 60, 'before', 1773000000)")
                 .arg(t));
        exec(QString("INSERT INTO project (guid, name, zuser_id, last_modified) VALUES ('P-o%1', 'Other %1', 77, "
                     "1773000000)")
                 .arg(t));
        exec(QString("INSERT INTO category (guid, name, rate, last_modified, zuser_id) VALUES ('C-o%1', 'Other %1', "
                     "100, 1773000000, 77)")
                 .arg(t));
        exec(QString("INSERT INTO client (guid, name, zuser_id) VALUES ('L-o%1', 'Client %1', 77)").arg(t));
        exec(QString("INSERT INTO employee (guid, first, last, email, zuser_id) VALUES (%1, 'Member', '%1', "
                     "'m%1@example.org', %1)")
                 .arg(1000 + n));
    }

    // The tested row with the value and a change of its text, and a change
    // of every other row, all newer than the records.
    void changeRows(const Column& c, int n, const QString& value) {
        const QString t = QString::number(n);
        const QString kind = QLatin1String(c.kind);
        const QString col = QLatin1String(c.column);
        const auto set = [&](const QString& table, const QString& guid, const QString& text) {
            QString assignments = text + QString(", last_modified = 1773200000");
            if (!c.isPrivate && kind != "team" && kind != "preferences")
                assignments = col == "last_modified" ? text + ", last_modified = " + value
                                                     : text + ", last_modified = 1773200000, " + col + " = " + value;
            exec(QString("UPDATE %1 SET %2 WHERE guid = '%3'").arg(table, assignments, guid));
        };
        if (kind == "session" || kind == "expense")
            set("session", "S-t" + t, "notes = 'after'");
        else if (kind == "project" || kind == "team")
            set("project", "P-t" + t, QString("name = 'After %1'").arg(t));
        else if (kind == "category")
            set("category", "C-t" + t, QString("name = 'After %1'").arg(t));
        if (c.isPrivate) {
            const QString guid = kind == "project" ? "P-t" + t : kind == "category" ? "C-t" + t : kind == "preferences" ? "PREFERENCES" : "S-t" + t;
            exec(QString("DELETE FROM private_data WHERE guid = '%1' AND prop_name = '%2'").arg(guid, col));
            exec(QString("INSERT INTO private_data VALUES ('%1', '%2', %3, 77)").arg(guid, col, value));
        }
        if (kind == "team")
            exec(QString("UPDATE proj2emp SET rate = %1 WHERE project_guid = 'P-t%2'").arg(value, t));
        exec(QString("UPDATE session SET notes = 'other after', last_modified = 1773200000 WHERE guid = 'S-o%1'").arg(t));
        exec(QString("UPDATE project SET name = 'Other after %1', last_modified = 1773200000 WHERE guid = 'P-o%1'").arg(t));
        exec(QString("UPDATE category SET name = 'Other after %1', last_modified = 1773200000 WHERE guid = 'C-o%1'")
                 .arg(t));
        exec(QString("UPDATE client SET name = 'Client after %1' WHERE guid = 'L-o%1'").arg(t));
        exec(QString("UPDATE employee SET first = 'Changed' WHERE guid = %1").arg(1000 + n));
    }

    // Whether the tested row carries a text beside the number (a team row
    // and the preferences carry none).
    static bool hasText(const Column& c) {
        const QString kind = QLatin1String(c.kind);
        return kind != "team" && kind != "preferences";
    }
    // Whether the tested row's text change arrived (for a team row: the
    // project row it came with).
    bool textArrived(const Column& c, int n) {
        const QString t = QString::number(n);
        const QString kind = QLatin1String(c.kind);
        if (kind == "session" || kind == "expense")
            return app->SessionKeeper->GetSession("S-t" + t)->Comment() == "after";
        if (kind == "project" || kind == "team")
            return app->ProjectKeeper->FindProjectByUID("P-t" + t)->Name() == "After " + t;
        if (kind == "category")
            return app->CatKeeper->FindCategoryByUID("C-t" + t)->Name() == "After " + t;
        return true;
    }

    // The tested record whole, as its row and its fields show it.
    QString record(const Column& c, int n) {
        const QString t = QString::number(n);
        const QString kind = QLatin1String(c.kind);
        QStringList parts;
        const auto rowOf = [&](const std::shared_ptr<DataToFromSync>& row) {
            for (const SyncTablePtr& table : {row->GetPublicData(), row->GetPrivateData()}) {
                QStringList keys = table->keys();
                keys.sort();
                for (const QString& k : keys)
                    parts << k + "=" + table->value(k).toString();
            }
        };
        if (kind == "session" || kind == "expense") {
            auto s = app->SessionKeeper->GetSession("S-t" + t);
            rowOf(s->SyncExport());
            parts << "away=" + awayClosed.value(s->UID);
        } else if (kind == "project") {
            auto p = app->ProjectKeeper->FindProjectByUID("P-t" + t);
            rowOf(p->SyncExport());
            parts << "calLastRead=" + unixText(p->CalLastRead);
        } else if (kind == "team") {
            parts << field(c, n);
        } else if (kind == "category") {
            rowOf(app->CatKeeper->FindCategoryByUID("C-t" + t)->SyncExport());
        } else {
            parts << QString::number(app->Prefs->RoundIncr.load()) << QString::number(app->Prefs->RoundIncrMinimum.load());
        }
        return parts.join('|');
    }

    // The tested field as text.
    QString field(const Column& c, int n) {
        const QString t = QString::number(n);
        const QString kind = QLatin1String(c.kind);
        const QString col = QLatin1String(c.column);
        if (kind == "session" || kind == "expense") {
            auto s = app->SessionKeeper->GetSession("S-t" + t);
            if (col == "date")
                return QString::number(unix(s->TheDate()));
            if (col == "duration")
                return QString::number(s->DurationNotIncludingRunningTimer());
            if (col == "expense")
                return s->ExpenseAmount().toString();
            if (col == "rate")
                return s->Rate().toString();
            if (col == "last_modified")
                return QString::number(unix(s->GetLastModified()));
            if (col == "timer_start")
                return unixText(s->ActiveTimerStartTime);
            if (col == "Away_Dialog_Last_Closed")
                return awayClosed.value(s->UID, "none");
        } else if (kind == "project" || kind == "team") {
            auto p = app->ProjectKeeper->FindProjectByUID("P-t" + t);
            if (col == "zgroup_id")
                return QString::number(p->Group_id());
            if (col == "last_modified")
                return QString::number(unix(p->LastModified));
            if (col == "created")
                return QString::number(unix(p->Created));
            if (col == "budget_hours")
                return QString::number(p->BudgetedHours());
            if (col == "budget_money")
                return p->BudgetedMoney().toString();
            if (col == "billing_taxrate")
                return QString::number(p->Contact->TaxRate);
            if (col == "billing_taxrate2")
                return QString::number(p->Contact->TaxRate2);
            if (col == "view_order")
                return QString::number(p->MenuOrder());
            if (col == "cal_last_read")
                return unixText(p->CalLastRead);
            if (col == "rate")
                return p->EmployeeRates && p->EmployeeRates->contains("bo@example.org")
                           ? p->EmployeeRates->value("bo@example.org").toString()
                           : "none";
        } else if (kind == "category") {
            auto cat = app->CatKeeper->FindCategoryByUID("C-t" + t);
            if (col == "rate")
                return cat->Rate().toString();
            if (col == "last_modified")
                return QString::number(unix(cat->LastModified()));
            if (col == "view_order")
                return QString::number(cat->MenuOrder());
        } else if (col == "RoundIncr") {
            return QString::number(app->Prefs->RoundIncr.load());
        } else if (col == "RoundIncrMinimum") {
            return QString::number(app->Prefs->RoundIncrMinimum.load());
        }
        ADD_FAILURE() << "no field " << c.kind << "." << c.column;
        return {};
    }

    // The other rows of the cycle that did not arrive (none when all did).
    QStringList othersMissing(int n) {
        const QString t = QString::number(n);
        QStringList missing;
        auto s = app->SessionKeeper->GetSession("S-o" + t);
        if (!s || s->Comment() != "other after")
            missing << "session";
        auto p = app->ProjectKeeper->FindProjectByUID("P-o" + t);
        if (!p || p->Name() != "Other after " + t)
            missing << "project";
        auto cat = app->CatKeeper->FindCategoryByUID("C-o" + t);
        if (!cat || cat->Name() != "Other after " + t)
            missing << "category";
        auto client = app->ClientKeeper->Get("L-o" + t);
        if (!client || client->Name() != "Client after " + t)
            missing << "client";
        auto member = app->EmployeeKeeper->GetEmployeeByUID(QString::number(1000 + n));
        if (!member || member->FirstName != "Changed")
            missing << "member";
        return missing;
    }

    QHash<QString, QString> awayClosed;
};

TEST_F(IncomingNumbers, EveryNumericColumnOfEveryRowKind) {
    const Column columns[] = {
        // Moments: blank is "not given", 12 seconds after 1970 is a moment.
        {"session", "date", false, taken("1773000000"), taken("12")},
        // An older last-modified is a moment too: no change of this copy
        // waits, so the row, the newest change the cycle brings, applies.
        {"session", "last_modified", false, taken("1773000000"), taken("12")},
        {"session", "timer_start", false, taken("none"), taken("12")},
        {"session", "Away_Dialog_Last_Closed", true, taken("none"), taken("12")},
        {"session", "duration", false, taken("0"), taken("12")},
        {"session", "rate", false, taken("0"), taken("0.12")},
        // A session row's expense holding no value at all says nothing of
        // it: the expense keeps its 12.50 (an empty text is 0).
        {"expense", "expense", false, taken("0"), taken("0.12"), taken("12.5")},
        {"project", "zgroup_id", false, taken("0"), taken("12")},
        {"project", "last_modified", false, taken("1773000000"), taken("12")},
        {"project", "created", false, taken("1772000000"), taken("12")},
        // A blank budget says nothing of the budget: the project keeps its
        // 10 hours and 500 (read as 0 the budget set here would be gone).
        {"project", "budget_hours", false, taken("10"), taken("0.12")},
        {"project", "budget_money", false, taken("500"), taken("0.12")},
        // A blank tax rate says nothing of the tax: the project keeps its
        // 8 % and 2 % (read as 0 it would be an explicit 0 % on invoices).
        {"project", "billing_taxrate", false, taken("8"), taken("0.0012")},
        {"project", "billing_taxrate2", false, taken("2"), taken("0.0012")},
        {"project", "view_order", true, taken("0"), taken("12")},
        {"project", "cal_last_read", true, taken("none"), taken("12")},
        // A team row's rate: blank is no rate of the member's own.
        {"team", "rate", false, taken("none"), taken("0.12")},
        // A blank category rate says nothing of the rate: the category
        // keeps its 60 (read as 0 its sessions would bill nothing).
        {"category", "rate", false, taken("60"), taken("0.12")},
        {"category", "last_modified", false, taken("1773000000"), taken("12")},
        // A blank order is no order: the category keeps its own.
        {"category", "view_order", true, taken("5"), taken("12")},
        // Increments are whole minutes: blank is none.
        {"preferences", "RoundIncr", true, kRefused, taken("12")},
        {"preferences", "RoundIncrMinimum", true, kRefused, taken("12")},
    };
    int n = 0;
    for (const Column& c : columns) {
        for (const Value& v : kValues) {
            ++n;
            SCOPED_TRACE(QString("%1.%2 = %3 (case %4)").arg(c.kind, c.column, v.name).arg(n).toStdString());
            ASSERT_TRUE(dravik->CreateDBSnapShot());
            insertRows(c, n);
            arrive();
            awayClosed.clear();
            if (QLatin1String(c.kind) == QLatin1String("preferences")) {
                app->Prefs->RoundIncr = 6;
                app->Prefs->RoundIncrMinimum = 3;
            }
            const QString before = record(c, n);
            const QString name = QString::fromLatin1(v.name);
            const bool outOfRange = name == "1e300" || name == "-1e300" || name == "9.3e18";
            const bool noNumber = name == "NaN" || name == "inf" || name == "0x10";
            const Outcome expected = outOfRange || noNumber         ? kRefused
                                     : name == " 12 "                ? c.twelve
                                     : name == "NULL" && c.null      ? *c.null
                                                                     : c.blank;

            ASSERT_TRUE(dravik->CreateDBSnapShot());
            changeRows(c, n, QString::fromLatin1(v.sql));
            const QString warningsBefore = Debug::WarningHistory();
            arrive();
            const QString warnings = Debug::WarningHistory().mid(warningsBefore.size());

            EXPECT_EQ(othersMissing(n).join(",").toStdString(), "") << "the rest of the cycle arrives";
            const QString col = QString::fromLatin1(c.column);
            switch (expected.kind) {
            case Outcome::Refused:
                EXPECT_EQ(record(c, n).toStdString(), before.toStdString()) << "the record as it was";
                if (hasText(c))
                    EXPECT_FALSE(textArrived(c, n)) << "nothing of the row is applied";
                EXPECT_TRUE(warnings.contains(col + (outOfRange ? " is out of range: " : " is no")))
                    << warnings.toStdString();
                break;
            case Outcome::Taken:
                EXPECT_TRUE(textArrived(c, n)) << "the whole row is applied";
                EXPECT_EQ(field(c, n).toStdString(), expected.field.toStdString());
                EXPECT_FALSE(warnings.contains(col + " is out of range") || warnings.contains(col + " is no"))
                    << warnings.toStdString();
                break;
            }
        }
    }
    // The windows' freeze of the last broadcast ends as it does after a cycle.
    EXPECT_TRUE(waitUntil([&] { return !app->Freeze; }));
}

}  // namespace
