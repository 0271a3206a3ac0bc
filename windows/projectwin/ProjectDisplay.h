#pragma once

#include <QLabel>
#include <QPoint>
#include <QPointer>

#include <memory>

class Project;
class ProjectWin;

// The project-name label in the version-1 window's top bar: shows the
// window's project, lights up under the mouse and opens the project popup
// when clicked. Main thread.
class ProjectDisplay : public QLabel {
    Q_OBJECT
public:
    static constexpr QRgb kNameColour = 0xFFFFFF;
    static constexpr QRgb kHoverColour = 0x6EB4E6;

    explicit ProjectDisplay(QWidget* parent = nullptr);

    void setCallBackWin(ProjectWin* window);
    void SetProject(const std::shared_ptr<Project>& project);
    void Update();
    void SetAlignment();
    void MyMouseEnter();
    void MyMouseExit();
    void MyMouseDown();
    // Where the popup opens: below the label, its right part under the
    // name (screen coordinates).
    static QPoint PopupPoint(const QPoint& contentOrigin, const QRect& label);

    std::shared_ptr<Project> CurrentProject;
    QPointer<ProjectWin> myProjectWindow;
    QColor TextColour() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static QString clickHint();
    // The project's name, cut to the label's width where it must be.
    void showName();
    void setColour(QRgb rgb);
    bool inFrontWindow() const;
};
