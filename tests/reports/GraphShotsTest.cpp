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
// The tests drive the fixture's host, with its session list, chart and legend, and save what is
// painted; assertions cover only a few facts about each picture.
class ChartShots : public ChartFixture {
protected:
    QImage shot(QWidget* w, const QString& name) {
        QString folder = qEnvironmentVariable("BELLWICK_SHOTS_DIR");
        if (folder.isEmpty())
            folder = TestHome::path() + QStringLiteral("/shots");
        // QImage::save makes no folders, so the path has to exist first.
        QDir().mkpath(folder);
        const QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const double s = w->devicePixelRatioF();
        EXPECT_TRUE(image.save(folder + QStringLiteral("/%1@%2x.png").arg(name).arg(s)));
        return image;
    }
    // Appends sessions of 10, 20, 30 and 40 minutes, 100 in all, so the shares are 10% to 40%. It
    // does not empty the list first; a caller wanting just these four must clear it.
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
    // With the pie's centre at (78.5, 68.5) and radius 68.5, this point is about 50 points out, so
    // it falls on a slice and fills the tag.
    chart->Event_MouseMove(120, 40);
    ASSERT_FALSE(chart->HelpText.isEmpty());
    const QImage img = shot(host.get(), QStringLiteral("chart-host"));
    const double s = host->devicePixelRatioF();
    EXPECT_EQ(img.width(), static_cast<int>(420 * s));

    host->list.held.clear();
    chart->SetMode(1, true);
    chart->Reload();
    shot(host.get(), QStringLiteral("chart-placeholder"));

    // The colour scheme source and the fill colour are shared beyond this test, so both are put
    // back at the end; no fatal assertion stands between that could return early.
    auto scheme = std::make_shared<ColourScheme::StandInSource>();
    scheme->dark = true;
    ColourScheme::setSource(scheme);
    UIStyles::SetFillColorTrue(QColor(50, 50, 50));
    QPalette dark = host->palette();
    dark.setColor(QPalette::Window, QColor(50, 50, 50));
    host->setPalette(dark);
    // A child widget paints its palette's Window colour itself only with this set.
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
    // The clone is attached before the row is selected, so the check below sees the highlight
    // passed on to it.
    chart->SetGraphClone(win.TheGraph());
    host->legend->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(win.TheGraph()->Highlight.contains(true));
    shot(&win, QStringLiteral("chart-large"));
    win.close();
}

TEST_F(ChartShots, OneProjectAtAHundredPercentIsAWholeDiscInsideTheChart) {
    // Each row: the sessions the list holds (minutes, of one project or
    // none) and what the legend and the chart show.
    struct Row {
        const char* name;
        QList<int> minutes;
        const char* share;  // the legend's one line, or null for no line
        bool disc;          // a whole disc in the project's colour, else the faint placeholder
    };
    const Row rows[] = {
        {"one session", {150}, "100.0%", true},
        {"three sessions of the one project", {30, 60, 60}, "100.0%", true},
        {"no session", {}, nullptr, false},
    };
    auto design = newProject(QStringLiteral("Design"));
    // Set once, before any row runs; the pixel checks below expect this exact colour, split into
    // 0x20, 0x60 and 0xC0.
    design->SetIconColor(0x2060C0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        host->list.held.clear();
        for (int m : r.minutes)
            host->list.held.push_back(newSession(design, m * 60));
        chart->SetMode(0, true);
        chart->LockShowWhat = true;
        chart->Reload();
        // Fatal, because topLevelItem(0) is null when the legend is empty.
        ASSERT_EQ(host->legend->topLevelItemCount(), r.share ? 1 : 0);
        if (r.share) {
            EXPECT_EQ(host->legend->topLevelItem(0)->text(0), QStringLiteral("Design"));
            EXPECT_EQ(host->legend->topLevelItem(0)->text(1), QString::fromLatin1(r.share));
        }
        const QImage img = shot(chart, r.disc ? QStringLiteral("chart-one-slice") : QStringLiteral("chart-no-slice"));
        shot(host.get(), r.disc ? QStringLiteral("chart-host-one-slice") : QStringLiteral("chart-host-no-slice"));
        const double s = chart->devicePixelRatioF();
        // The pie: 137 points wide, 10 in from the chart's left edge.
        const double radius = 137 * s / 2;
        // At a ratio of 1 the radius is 68.5 and the centre (78.5, 68.5); at 2 they are 137 and
        // (157, 137).
        const QPointF centre(10 * s + radius, radius);
        // A whole disc starts and ends at 3 o'clock, so a gap would show there; hence the angles
        // just either side of 0.
        for (double angle : {0.0, 0.001, -0.001, M_PI / 2, M_PI, 3 * M_PI / 2}) {
            SCOPED_TRACE(angle);
            // Eight points in from the rim keeps clear of its smoothed edge.
            const QColor inside(img.pixel(static_cast<int>(centre.x() + (radius - 8 * s) * std::cos(angle)),
                                          static_cast<int>(centre.y() + (radius - 8 * s) * std::sin(angle))));
            if (r.disc)
                EXPECT_EQ(inside, QColor(0x20, 0x60, 0xC0));
            else
                EXPECT_NE(inside, QColor(0x20, 0x60, 0xC0));
        }
        // Nothing of the pie or the placeholder reaches the chart's right edge.
        const QColor edge(img.pixel(img.width() - 1, static_cast<int>(centre.y())));
        const QColor background(img.pixel(img.width() - 1, 1));
        EXPECT_EQ(edge, background);
    }
}
