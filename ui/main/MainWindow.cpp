#include "ui/main/MainWindow.h"

#include "ui/controls/UIStyles.h"

#include <QEvent>
#include <QLabel>

namespace {
constexpr int kChooserTop = 8;
constexpr int kChooserHeight = 30;
constexpr int kMargin = 24;
}  // namespace

MainWindow::MainWindow(const QString& text, QWidget* parent)
    : ProjectDisplayWin(parent),
      m_content(new QWidget(this)),
      m_text(new QLabel(text, m_content)),
      m_segmentedChooser(new QWidget(m_content)) {
    setCentralWidget(m_content);
    m_content->installEventFilter(this);
    m_text->setWordWrap(true);
    m_segmentedChooser->setObjectName(QStringLiteral("SegmentedChooser"));
}

QString MainWindow::Text() const {
    return m_text->text();
}

void MainWindow::SetText(const QString& text) {
    m_text->setText(text);
}

void MainWindow::PrepareToClose() {
    if (isClosing)
        return;
    isClosing = true;
}

void MainWindow::paintEvent(QPaintEvent* event) {
    UIStyles::CaptureSystemColors(palette());
    ProjectDisplayWin::paintEvent(event);
}

// The content sits under the menu bar, so it is laid out when its own size
// changes, not the window's.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize)
        layoutContent();
    return ProjectDisplayWin::eventFilter(watched, event);
}

void MainWindow::layoutContent() {
    const int w = m_content->width();
    const int h = m_content->height();
    m_segmentedChooser->setGeometry(kMargin, kChooserTop, w - 2 * kMargin, kChooserHeight);
    const int textTop = kChooserTop + kChooserHeight;
    m_text->setGeometry(kMargin, textTop, w - 2 * kMargin, h - textTop - kMargin / 2);
}
