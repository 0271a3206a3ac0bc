// The link label: where a release counts, what it opens and its colours.
#include "platform/desktop/DesktopShell.h"
#include "ui/controls/StaticURL.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Presses and releases the mouse on a link label, then compares what reached a recording desktop
// shell with what each row expects. HostLink plays the host: Open hands the label the row's
// address, and the result of Action decides whether the label still opens it. ShellGuard puts the
// recorder in place before a label is used and removes it at the end of the scope.
class HostLink : public StaticURL {
public:
    using StaticURL::StaticURL;
    bool handled = false;
    int actions = 0;
    QString urlAtOpen;

protected:
    void Open() override { URL = urlAtOpen; }
    bool Action() override {
        ++actions;
        return handled;
    }
};

struct ShellGuard {
    RecordingDesktopShell shell;
    ShellGuard() { DesktopShell::setInstance(&shell); }
    // The instance is cleared before the member recorder is destroyed, so the shell pointer never
    // refers to a dead object.
    ~ShellGuard() { DesktopShell::setInstance(nullptr); }
};

TEST(StaticURL, AReleaseStrictlyInsideOpensTheAddressOrTheText) {
    const QColor blue(0, 0, 255);
    struct Row {
        const char* name;
        QString url;
        QPoint release;
        bool hostHandles;
        QString opened;  // "" nothing
    };
    // The label is 200 by 20, so (20, 8) is inside and x 400 is past the right edge; x 0 and y 0
    // touch the label but must open nothing.
    const Row rows[] = {
        {"inside, with an address", "https://example.org/a", {20, 8}, false, "https://example.org/a"},
        {"inside, no address: the text", "", {20, 8}, false, "https://example.org/text"},
        {"outside", "https://example.org/a", {400, 8}, false, ""},
        {"the first column", "https://example.org/a", {0, 8}, false, ""},
        {"the first row", "https://example.org/a", {20, 0}, false, ""},
        {"the host handles the click", "https://example.org/a", {20, 8}, true, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ShellGuard guard;
        HostLink link(QStringLiteral("https://example.org/text"));
        link.resize(200, 20);
        QPalette p = link.palette();
        // Set before Setup, which must take this colour as BaseColor; blue also differs from the
        // pressed red, so the return to it shows.
        p.setColor(QPalette::WindowText, blue);
        link.setPalette(p);
        link.urlAtOpen = r.url;
        link.handled = r.hostHandles;
        link.Setup();
        EXPECT_TRUE(link.font().underline());
        EXPECT_EQ(link.BaseColor, blue);
        link.show();
        QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(20, 8));
        EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(255, 0, 0)) << "pure red while pressed";
        QTest::mouseRelease(&link, Qt::LeftButton, {}, r.release);
        if (r.opened.isEmpty())
            EXPECT_TRUE(guard.shell.openedUrls.isEmpty());
        else
            EXPECT_EQ(guard.shell.openedUrls, QList<QUrl>{QUrl(r.opened)});
        EXPECT_EQ(link.palette().color(QPalette::WindowText), blue) << "back to the base colour";
    }
}

TEST(StaticURL, HoverChangesOnlyTheCursor) {
    ShellGuard guard;
    StaticURL link(QStringLiteral("Find out more"));
    link.Setup();
    link.show();
    const QColor before = link.palette().color(QPalette::WindowText);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(link.palette().color(QPalette::WindowText), before);
    EXPECT_TRUE(guard.shell.openedUrls.isEmpty());
}

}  // namespace
