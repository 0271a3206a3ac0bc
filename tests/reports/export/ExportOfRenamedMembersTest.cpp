// The export of a list grouped by team member, read back by a spreadsheet's
// reader, after a member was renamed while the list stood open: every line
// and the member's subtotal line carry the new name exactly as typed
// (markup, an ampersand, right-to-left letters; a leading "=" behind the
// export's apostrophe, so a spreadsheet takes it as text), and a member whose name differs from another's only in letter
// case keeps its own lines.
#include "tests/reports/export/ExportFixture.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ReadBack.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QComboBox>
#include <QJsonArray>
#include <QPushButton>

namespace {

class ExportOfRenamedMembers : public ExportFixture {
protected:
    void SetUp() override {
        ExportFixture::SetUp();
        app->Prefs->ExportCombineDateAndTime = true;
        app->Prefs->ExportIncludeUID = false;
        app->Prefs->Rounding = QStringLiteral("none");
        dana = cEmployee::makeLocal(QStringLiteral("Dana Lee"), QStringLiteral("DL"));
        twin = cEmployee::makeLocal(QStringLiteral("dana lee"), QStringLiteral("dl"));
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(dana));
        ASSERT_TRUE(app->EmployeeKeeper->AddEmployee(twin));
        // Dana: sketch (1 h 30 min at $40) and the taxi ($12.34); her twin:
        // big (2 h at $617.25), call (1 h) and brief (45 s).
        for (const auto& s : {sketch, taxi})
            s->SetEmployee(dana);
        for (const auto& s : {big, call, brief})
            s->SetEmployee(twin);
        // Grouped by team member, session lines shown, as the view lays it
        // whenever the list reloads.
        view().ShowSubtotals = true;
        view().SetShowDetails(true);
        view().ReportSubtotals = {7};
        view().SessionBoxReloadNeeded = true;
        list->SubtotalList = {7};
        list->UpdateSessions();
        flush();
    }
    void TearDown() override {
        dana.reset();
        twin.reset();
        ExportFixture::TearDown();
    }
    // The list copied by the export window in decimal hours, as the reader
    // reads it: each line of nine cells as "member: hours / amount" (a
    // session line by its member's cell, a subtotal line by its label).
    QStringList copied() {
        ExportReport& w = open();
        w.pmFormat->setCurrentIndex(2);
        w.PushButton3->click();
        delete win.data();
        QStringList out;
        for (const QJsonValue& line : ReadBack::TabText(QApplication::clipboard()->text())) {
            QStringList cells;
            for (const QJsonValue& cell : line.toArray())
                cells << cell.toString();
            if (cells.size() != 9)
                continue;
            const bool session = !cells[2].isEmpty();
            out << (session ? QStringLiteral("line ") + cells[2] : cells[0].trimmed()) + QStringLiteral(": ") +
                       cells[5] + QStringLiteral(" / ") + cells[6];
        }
        out.sort();
        return out;
    }
    std::shared_ptr<cEmployee> dana, twin;
};

// D1, D5, and what round 6 left: an export after a member rename, markup and
// right-to-left text in a member's row. Sums by hand: Dana 1.5 h, $60.00 +
// $12.34 = $72.34; her twin 2 h + 1 h + 45 s = 3 h and
// $1,234.50 (the 45 s show as no minute: 0 h).
TEST_F(ExportOfRenamedMembers, LinesAndSubtotalsCarryTheNewNameAsTyped) {
    const struct {
        const char* name;  // the twin's new name
    } rows[] = {
        {"Dana Lee-Park"},
        {"<b>Dana</b> & Co"},
        {"\u05D3\u05E0\u05D4 \u05DC\u05D9"},  // Hebrew letters, right to left
        {"=Dana+1"},
        {"DANA LEE"},  // another letter case of the other member's name
    };
    for (const auto& r : rows) {
        const QString name = QString::fromUtf8(r.name);
        const QString cell = name.startsWith(u'=') ? u'\'' + name : name;
        SCOPED_TRACE(name.toStdString());
        app->EmployeeKeeper->Rename(name, QStringLiteral("X"), twin);
        flush();
        ASSERT_EQ(twin->GetName(), name);
        QStringList want{QStringLiteral("Dana Lee: 1.5 / 72.34"),
                         QStringLiteral("line Dana Lee: 0 / 12.34"),
                         QStringLiteral("line Dana Lee: 1.5 / 60.00"),
                         cell + QStringLiteral(": 3 / 1,234.50"),
                         QStringLiteral("line ") + cell + QStringLiteral(": 0 / 0"),
                         QStringLiteral("line ") + cell + QStringLiteral(": 1 / 0"),
                         QStringLiteral("line ") + cell + QStringLiteral(": 2 / 1,234.50"),
                         QStringLiteral("Grand Total: 4.5 / 1,306.84")};
        want.sort();
        EXPECT_EQ(copied().join(u'\n').toStdString(), want.join(u'\n').toStdString());
    }
}

}  // namespace
