// Pictures of the chart host and the large window, saved under the test home
// (or BELLWICK_SHOTS_DIR) for looking at; run the binary with
// QT_SCALE_FACTOR=2 for the double-density pictures.
#include "tests/reports/ChartFixture.h"

#include "platform/desktop/ColourScheme.h"
#include "reports/chart/GraphClone.h"
#include "reports/chart/GraphLargeWin.h"
#include "tests/support/TestHome.h"
#include "ui/controls/UIStyles.h"

#include <QDir>

namespace {
class ChartShots : public ChartFixture {
protected:
    QImage shot(QWidget* w, const QString& name) {
        QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
        if (folder.isEmpty())
            folder = TestHome::path() + QStringLiteral("/shots");
        QDir().mkpath(folder);
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const double s = w->devicePixelRatioF();
        EXPECT_TRUE(image.save(folder + QStringLiteral("/%1@%2x.png").arg(name).arg(s)));
        return image;
    }
    void fourProjects() {
        int minutes = 10;
        for (const char* name : {"Design", "Writing", "Meetings", "Support"}) {
            host->list.held.push_back(newSession(newProject(QString::fromLatin1(name)), minutes * 60));
            minutes += 10;
        }
        chart->Reload();
    }
};
}  // namespace

TEST_F(ChartShots, HostWithHighlightTagPlaceholderAndDark) {
    fourProjects();
    host->legend->topLevelItem(1)->setSelected(true);
    chart->Event_MouseMove(120, 40);
    ASSERT_FALSE(chart->HelpText.isEmpty());
    const QImage img = shot(host.get(), QStringLiteral("chart-host"));
    const double s = host->devicePixelRatioF();
    EXPECT_EQ(img.width(), static_cast<int>(420 * s));

    host->list.held.clear();
    chart->SetMode(1, true);
    chart->Reload();
    shot(host.get(), QStringLiteral("chart-placeholder"));

    auto scheme = std::make_shared<ColourScheme::StandInSource>();
    scheme->dark = true;
    ColourScheme::setSource(scheme);
    UIStyles::SetFillColorTrue(QColor(50, 50, 50));
    QPalette dark = host->palette();
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    host->setPalette(dark);
    host->setAutoFillBackground(true);
    fourProjects();
    chart->SetMode(0, true);
    shot(host.get(), QStringLiteral("chart-dark"));
    ColourScheme::setSource(nullptr);
    UIStyles::ResetCapturedColors();
}

TEST_F(ChartShots, LargeWindow) {
    fourProjects();
    GraphLargeWin win;
    win.show();
    chart->SetGraphClone(win.TheGraph());
    host->legend->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(win.TheGraph()->Highlight.contains(true));
    shot(&win, QStringLiteral("chart-large"));
    win.close();
}
