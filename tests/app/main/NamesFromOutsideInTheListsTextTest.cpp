// Added after reading: records whose names came from outside (a phone, the
// cloud, an older file) and hold what the typed fields never let in: a tab,
// a line break, a lone carriage return. The list's text for the clipboard
// and the export, in the tab form and the comma form, read back as a
// spreadsheet reads it (Python's csv): every name comes back whole, in its
// own field, and every line keeps its number of fields.
#include "tests/app/main/SessionListEditFixture.h"

#include "tests/support/ReadBack.h"

#include "model/employee/cEmployee.h"
#include "model/stores/cEmployeeKeeper.h"

#include <QJsonArray>

namespace {

class NamesFromOutsideInTheListsText : public SessionListEditFixture {};

TEST_F(NamesFromOutsideInTheListsText, EachNameReadsBackWholeInItsOwnField) {
    const struct {
        const char* what;
        QString project, category, member;
    } rows[] = {
        {"tabs", QStringLiteral("Acme\tWest"), QStringLiteral("Site\tvisit"), QStringLiteral("Dana\tLee")},
        {"line breaks", QStringLiteral("Acme\nWest"), QStringLiteral("Site\r\nvisit"), QStringLiteral("Dana\rLee")},
    };
    int k = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const auto p = newProject(r.project);
        p->SetMenuOrder(3 + k);
        const auto c = newCategory(r.category, Currency::fromUnits(60));
        const auto m = app->EmployeeKeeper->CreateNewEmployeeLocal(r.member, QStringLiteral("DL%1").arg(k));
        ASSERT_TRUE(m);
        const QString notes = QStringLiteral("outside %1").arg(k++);
        sessionAt(p, 2026, 3, 12, 9, 1800, notes, c, m);
        deliver();
        list->myProjects = {nullptr, p};
        list->SubtotalList = {1};
        list->UpdateSessions();
        list->mSelectAll();
        for (const char* sep : {"", ","}) {
            SCOPED_TRACE(*sep ? "comma form" : "tab form");
            const QString text =
                list->GetSelectedAsText(false, true, false, 4, QString::fromLatin1(sep), 0, false, false);
            const QJsonArray records = *sep ? ReadBack::CommaText(text) : ReadBack::TabText(text);
            // An empty line, the project's line, the session's, the Grand Total.
            QStringList got;
            for (const QJsonValue& record : records) {
                QStringList fields;
                for (const QJsonValue& f : record.toArray())
                    fields << f.toString();
                if (!fields.isEmpty())
                    got << fields.join(QStringLiteral(" | "));
            }
            ASSERT_EQ(got.size(), 3) << text.toStdString();
            EXPECT_EQ(got[0].toStdString(),
                      (r.project + QStringLiteral(" |  |  |  |  |  | 0:30 | 30.00 |  | ")).toStdString());
            EXPECT_EQ(got[1].toStdString(),
                      (QStringLiteral(" | ") + r.project + QStringLiteral(" | ") + r.member +
                       QStringLiteral(" | 2026-03-12 | 9:00 AM | 9:30 AM | 0:30 | 30.00 | ") + r.category +
                       QStringLiteral(" | ") + notes)
                          .toStdString());
            EXPECT_EQ(got[2].toStdString(), "Grand Total |  |  |  |  |  | 0:30 | 30.00 |  | ");
        }
    }
}

}  // namespace
