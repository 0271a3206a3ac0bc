#include "windows/projectwin/ProjectNotes_o.h"

#include "model/project/Project.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QTextCursor>

const QString& ProjectNotes_o::Placeholder() {
    static const QString text = QStringLiteral("Notes for the whole project...");
    return text;
}

ProjectNotes_o::ProjectNotes_o(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void ProjectNotes_o::setColour(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, colour);
    setPalette(pal);
}

void ProjectNotes_o::showPlaceholder() {
    setPlainText(Placeholder());
    setColour(QColor(0x7F, 0x7F, 0x7F));
    mShowsPlaceholder = true;
}

void ProjectNotes_o::SetProject(const std::shared_ptr<Project>& project) {
    // Text typed for the previous project belongs to it, not to the next.
    if (MyProject && MyProject != project)
        Update();
    MyProject = project;
    GetTextFromProject();
}

void ProjectNotes_o::Show() {
    GetTextFromProject();
    setVisible(true);
}

void ProjectNotes_o::Hide() {
    setVisible(false);
    Update();
}

void ProjectNotes_o::GetTextFromProject() {
    if (!MyProject)
        return;
    setPlainText(MyProject->Notes());
    mShowsPlaceholder = false;
    Update();
}

void ProjectNotes_o::Update() {
    if (!MyProject)
        return;
    const QString text = toPlainText();
    if (mShowsPlaceholder)
        return;
    if (text.isEmpty()) {
        // Emptied by the user (or nothing to show): the project's notes
        // follow, and the placeholder stands in.
        if (!MyProject->Notes().isEmpty())
            MyProject->SetNotes(QString());
        showPlaceholder();
        return;
    }
    if (text.compare(MyProject->Notes(), Qt::CaseInsensitive) != 0)
        MyProject->SetNotes(text);
    setColour(Qt::black);
}

void ProjectNotes_o::mousePressEvent(QMouseEvent* event) {
    if (mShowsPlaceholder) {
        mShowsPlaceholder = false;
        clear();
        setColour(Qt::black);
    }
    QPlainTextEdit::mousePressEvent(event);
}

void ProjectNotes_o::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (!MyProject)
        return;
    const bool differs = mShowsPlaceholder || toPlainText().compare(MyProject->Notes(), Qt::CaseInsensitive) != 0;
    if (!differs || (mShowsPlaceholder && MyProject->Notes().isEmpty()))
        return;
    GetTextFromProject();
    QTextCursor caret = textCursor();
    caret.setPosition(qBound(0, int(Cursor), int(toPlainText().size())));
    setTextCursor(caret);
}

void ProjectNotes_o::focusOutEvent(QFocusEvent* event) {
    Cursor = textCursor().position();
    Update();
    QPlainTextEdit::focusOutEvent(event);
}
