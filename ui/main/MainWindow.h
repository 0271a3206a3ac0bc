#pragma once

#include "ui/controls/MainWindowParts.h"
#include "ui/main/ProjectDisplayWin.h"

class QLabel;

// The main window in its least form until the real one arrives: a document
// window with a line of text. Like the real one it captures the system's
// fill and frame colours into UIStyles each time it paints, answers what
// controls ask of a main window (its segment bar, an empty strip under the
// title here) and takes part in the data file's closing (PrepareToClose
// marks it closing, once).
class MainWindow : public ProjectDisplayWin, public MainWindowParts {
    Q_OBJECT
public:
    explicit MainWindow(const QString& text, QWidget* parent = nullptr);

    QWidget* SegmentedChooser() const override { return m_segmentedChooser; }
    // The text shown in the window.
    QString Text() const;
    void SetText(const QString& text);

    void PrepareToClose() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutContent();

    QWidget* m_content;
    QLabel* m_text;
    QWidget* m_segmentedChooser;
};
