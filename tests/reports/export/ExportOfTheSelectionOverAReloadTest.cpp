// "Export Selected Sessions" while the report's list reloads for a record
// that came in meanwhile (a project or a category, by a sync or another
// window): the rows the user selected are still the ones written.
#include "tests/reports/export/ExportFixture.h"

#include <QPushButton>
#include <QRadioButton>

namespace {

using ExportOfTheSelectionOverAReload = ExportFixture;

QString readText(const QString& path) {
    const QByteArray bytes = TestFiles::readFile(path);
    return bytes.startsWith("\xff\xfe") ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                             (bytes.size() - 2) / 2)
                                        : QString::fromUtf8(bytes);
}

}  // namespace

// Case E1: sketch (Design, 1 h 30 min) and "Smith work" (2 h) selected, in
// both export windows, then a project or a category added.
TEST_F(ExportOfTheSelectionOverAReload, WritesTheSelectedRows) {
    deliver();
    const struct {
        const char* what;
        std::function<void(ExportOfTheSelectionOverAReload&)> change;
    } changes[] = {
        {"nothing", [](auto&) {}},
        {"a project added", [](auto& t) { t.newProject(QStringLiteral("Other")); }},
        {"a category added", [](auto& t) { t.newCategory(QStringLiteral("Review"), Currency::fromUnits(70)); }},
    };
    int n = 0;
    for (const bool presets : {false, true})
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(presets ? "presets window, " : "export window, ") + c.what);
            select({lineOf(sketch->Comment()), lineOf(QStringLiteral("Smith work"))});
            ASSERT_EQ(list->SelectedRowCount(), 2);
            const QString path = saveAs(QStringLiteral("selected-%1.txt").arg(++n));
            if (presets) {
                auto& w = open<ExportReportBonus>();
                w.ExportSelected->setChecked(true);
                c.change(*this);
                deliver();
                w.PushButton1->click();
            } else {
                ExportReport& w = open();
                ASSERT_TRUE(w.ExportSelected->isChecked());
                c.change(*this);
                deliver();
                w.pExport->click();
            }
            const QString written = readText(path);
            EXPECT_TRUE(written.contains(QLatin1String("Smith work"))) << written.toStdString();
            EXPECT_TRUE(written.contains(QLatin1String("then"))) << written.toStdString();
            for (const char* other : {"Café", "Taxi"})
                EXPECT_FALSE(written.contains(QString::fromUtf8(other))) << other << "\n" << written.toStdString();
            EXPECT_EQ(dialogs.asked.filter(QLatin1String("no data")).size(), 0) << dialogs.asked.join('|').toStdString();
            delete win.data();
        }
}
