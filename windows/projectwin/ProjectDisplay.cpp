/*
 * Shows the current project's name in a label, recolours it under the mouse and opens the project
 * popup on a press. SetProject stores the project and runs the text and alignment steps, which a
 * later Update repeats with the name as it is then. The owning window is set separately through
 * setCallBackWin; until then a press opens nothing and the hover colour stays off.
 */
#include "windows/projectwin/ProjectDisplay.h"

#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsDrawing.h"
#include "core/utils/UtilsWindows.h"
#include "model/project/Project.h"
#include "ui/controls/ElidedName.h"
#include "ui/controls/ProjectPopup.h"
#include "windows/projectwin/ProjectWin.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>

ProjectDisplay::ProjectDisplay(QWidget* parent) : QLabel(parent) {
    // A project's name as typed, never laid out as markup.
    setTextFormat(Qt::PlainText);
    setText(QStringLiteral("Untitled"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = font();
    f.setPointSize(14);
    setFont(f);
    setColour(kNameColour);
    setToolTip(clickHint());
}

QString ProjectDisplay::clickHint() {
    return QStringLiteral("Click to Change Current Project");
}

void ProjectDisplay::showName() {
    // A name longer than the bar's room ends in an ellipsis; the tooltip
    // then gives it whole before the click hint.
    if (CurrentProject)
        ShowElidedName(this, CurrentProject->GetName(), clickHint());
    else
        setText(QString());
}

void ProjectDisplay::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // The cut depends on the width, so it is made anew here. Without a project showName would
    // empty the label, and the constructor's text would be lost at the first resize.
    if (CurrentProject)
        showName();
}

void ProjectDisplay::setColour(QRgb rgb) {
    QPalette pal = palette();
    // fromRgb ignores the alpha byte, so constants written without one, such as 0xFFFFFF, still
    // give an opaque colour.
    pal.setColor(QPalette::WindowText, QColor::fromRgb(rgb));
    setPalette(pal);
}

QColor ProjectDisplay::TextColour() const {
    return palette().color(QPalette::WindowText);
}

void ProjectDisplay::setCallBackWin(ProjectWin* window) {
    myProjectWindow = window;
}

void ProjectDisplay::SetProject(const std::shared_ptr<Project>& project) {
    CurrentProject = project;
    showName();
    Update();
    SetAlignment();
}

void ProjectDisplay::Update() {
    if (!CurrentProject) {
        Debug::Warning(QStringLiteral("ProjectPopup_o had nil project"), 3);
        return;
    }
    try {
        showName();
        SetAlignment();
        repaint();
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectDisplay.Update"), 3, &e);
    }
}

void ProjectDisplay::SetAlignment() {
    try {
        const QFont f = font();
        // Measured on the whole name: one cut to fit still shows its start.
        const QString name = CurrentProject ? CurrentProject->GetName() : text();
        // On a label 200 pixels wide, a name measuring 260 is aligned left and one measuring 150
        // is centred.
        const int w = Utils::GetStringWidth(name, f.family(), int(f.pointSizeF()), false, f.bold(), f.italic());
        // A long name shows its start; a short one stands in the middle.
        setAlignment((w > width() ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
        if (myProjectWindow && myProjectWindow->TopBackground())
            Utils::AlignVertically(this, myProjectWindow->TopBackground());
    } catch (const std::exception& e) {
        Debug::Warning(QStringLiteral("ProjectDisplay.SetAlignment"), 3, &e);
    }
}

void ProjectDisplay::MyMouseEnter() {
    setColour(kHoverColour);
}

void ProjectDisplay::MyMouseExit() {
    setColour(kNameColour);
}

QPoint ProjectDisplay::PopupPoint(const QPoint& contentOrigin, const QRect& label) {
    // With the content at (100, 50) and a label at (300, 10) sized 200 by 20, the popup opens at
    // (480, 85).
    return {contentOrigin.x() + label.left() + label.width() - 120,
            contentOrigin.y() + label.top() + label.height() + 5};
}

void ProjectDisplay::MyMouseDown() {
    if (!myProjectWindow)
        return;
    const QWidget* content = myProjectWindow->centralWidget();
    const QPoint origin = content ? content->mapToGlobal(QPoint(0, 0)) : myProjectWindow->pos();
    // mapTo needs the label to be inside the central widget. Origin and rectangle must share one
    // base, so without that widget both fall back to plain positions.
    const QRect inContent(content ? mapTo(content, QPoint(0, 0)) : pos(), size());
    const QPoint at = PopupPoint(origin, inContent);
    ProjectPopup::Create(std::nullopt, CurrentProject, myProjectWindow, at.x(), at.y());
}

bool ProjectDisplay::inFrontWindow() const {
    return myProjectWindow && Utils::GetFrontWindow(true) == myProjectWindow;
}

void ProjectDisplay::mousePressEvent(QMouseEvent* event) {
    MyMouseDown();
    QLabel::mousePressEvent(event);
}

void ProjectDisplay::enterEvent(QEnterEvent* event) {
    if (inFrontWindow()) {
        setCursor(Qt::ArrowCursor);
        MyMouseEnter();
    }
    QLabel::enterEvent(event);
}

void ProjectDisplay::leaveEvent(QEvent* event) {
    if (inFrontWindow())
        MyMouseExit();
    QLabel::leaveEvent(event);
}

void ProjectDisplay::keyPressEvent(QKeyEvent* event) {
    Debug::Msg(QStringLiteral("ProjectDisplay.KeyDown"));
    // Ignored, the key goes on to the parent widget.
    event->ignore();
}
