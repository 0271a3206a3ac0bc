#include "app/MainWindowStandIn.h"

#include "ui/controls/UIStyles.h"

#include <QLabel>

namespace {
constexpr int kChooserTop = 8;
constexpr int kChooserHeight = 30;
constexpr int kMargin = 24;
}  // namespace

MainWindowStandIn::MainWindowStandIn(const QString& text, QWidget* parent)
    : QWidget(parent), m_text(new QLabel(text, this)), m_segmentedChooser(new QWidget(this)) {
    m_text->setWordWrap(true);
    m_segmentedChooser->setObjectName(QStringLiteral("SegmentedChooser"));
}

void MainWindowStandIn::paintEvent(QPaintEvent* event) {
    UIStyles::CaptureSystemColors(palette());
    QWidget::paintEvent(event);
}

void MainWindowStandIn::resizeEvent(QResizeEvent* event) {
    m_segmentedChooser->setGeometry(kMargin, kChooserTop, width() - 2 * kMargin, kChooserHeight);
    const int textTop = kChooserTop + kChooserHeight;
    m_text->setGeometry(kMargin, textTop, width() - 2 * kMargin, height() - textTop - kMargin / 2);
    QWidget::resizeEvent(event);
}
