// The "Bellwick Sync" server-problem window: its captions, buttons that keep
// their distance from the corner when it is resized, Close Window, and the
// support mail.
#include "platform/desktop/DesktopShell.h"
#include "windows/cloud/ServerWranglerWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(ServerWrangler, LayoutResizeCloseAndSupport) {
    RecordingDesktopShell shell;
    // Installed before either window exists, so that the mail link opened in the second block is
    // recorded in this local object.
    DesktopShell::setInstance(&shell);
    {
        ServerWranglerWindow w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "Bellwick Sync");
        EXPECT_EQ(w.size(), QSize(600, 140));
        EXPECT_TRUE(w.Label1->text().startsWith("Cloud syncing is not available right now.\n\n"));
        EXPECT_TRUE(w.btnOk->isDefault());
        // Measured from the window's bottom right corner to the button's top left. Growing from
        // 600x140 to 800x300 must therefore move the button by exactly 200 and 160.
        const QPoint okFromCorner = QPoint(w.width(), w.height()) - w.btnOk->geometry().topLeft();
        w.resize(800, 300);
        QCoreApplication::processEvents();
        EXPECT_EQ(QPoint(w.width(), w.height()) - w.btnOk->geometry().topLeft(), okFromCorner);
        // Checked after the resize: the support button's right edge stays 12 pixels left of OK.
        EXPECT_EQ(w.btnContactSupport->x() + w.btnContactSupport->width() + 12, w.btnOk->x());
        QTest::keySequence(&w, QKeySequence::Close);
        EXPECT_FALSE(w.isVisible());
    }
    {
        ServerWranglerWindow w;
        w.show();
        QTest::mouseClick(w.btnContactSupport, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        // An assertion, because the next line reads element 0, which exists only if a URL was
        // recorded.
        ASSERT_EQ(shell.openedUrls.size(), 1);
        EXPECT_EQ(shell.openedUrls[0].scheme(), "mailto");
    }
    DesktopShell::setInstance(nullptr);
}

}  // namespace
