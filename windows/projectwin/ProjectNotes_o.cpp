#include "windows/projectwin/ProjectNotes_o.h"

#include "core/text/EditedText.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/HeldFields.h"
#include "windows/projects/ProjectNotes.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTimer>

const QString& ProjectNotes_o::Placeholder() {
    static const QString text = QStringLiteral("Notes for the whole project...");
    return text;
}

ProjectNotes_o::ProjectNotes_o(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The area writes the notes itself (Update): the held field only tells
    // an untouched area from a typed one and shows what changed elsewhere.
    mHeld = new HeldFields(this);
    HeldFields::Field notes;
    notes.name = QStringLiteral("notes");
    notes.stored = [this]() -> QVariant {
        return MyProject && LiveRecord::IsLive(MyProject) ? QVariant(MyProject->Notes()) : QVariant();
    };
    notes.shown = [this]() -> QVariant { return mShowsPlaceholder ? QString() : toPlainText(); };
    notes.show = [this](const QVariant& v) {
        const QString before = toPlainText();
        const int caret = textCursor().position();
        showNotes(v.toString());
        // Emptied elsewhere while the user is in the area: what is typed
        // next goes into the notes, not into the grey placeholder.
        if (hasFocus())
            clearPlaceholder();
        if (mShowsPlaceholder)
            return;
        QTextCursor cursor = textCursor();
        cursor.setPosition(
            int(qBound<qsizetype>(0, EditedText::Follow(before, toPlainText(), caret), toPlainText().size())));
        setTextCursor(cursor);
    };
    mHeld->Add(std::move(notes));
    mHeld->FollowWhileOpen(this);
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
    if (MyProject && MyProject != project) {
        mSwitching = true;
        Update();
        mSwitching = false;
    }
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

void ProjectNotes_o::WriteBack() {
    Update();
    // Emptied by the user, the area stays ready for typing rather than
    // taking the next keys into the grey placeholder.
    if (hasFocus())
        clearPlaceholder();
}

void ProjectNotes_o::GetTextFromProject() {
    if (!MyProject)
        return;
    showNotes(MyProject->Notes());
    mHeld->Note();
}

void ProjectNotes_o::showNotes(const QString& notes) {
    setPlainText(notes);
    mLoadedNotes = notes;
    mShownNotes = toPlainText();
    mShowsPlaceholder = false;
    if (notes.isEmpty())
        showPlaceholder();
    else
        setColour(Qt::black);
}

void ProjectNotes_o::Update() {
    if (!MyProject || mShowsPlaceholder)
        return;
    // Only what was typed goes in (a change of letter case too); notes
    // changed elsewhere meanwhile are merged with it, and an untouched
    // area writes nothing over them.
    const QString text = toPlainText();
    if (!LiveRecord::IsLive(MyProject)) {
        // Deleted or merged away since the notes were shown: written into
        // the record they would be posted for saving and sync on a record no
        // save keeps. What was typed goes where the notes window puts it (a
        // merge's receiver, else the clipboard), once, and the user is told.
        const EditedText::Outcome out = EditedText::Close(mLoadedNotes, mShownNotes, text, MyProject->Notes());
        if (out.write) {
            const QString notice = ProjectNotes::KeepNotesOfAGoneProject(MyProject, out.text);
            // Switched from a store broadcast, the window is between two
            // steps of following the merge: the message waits for the next
            // turn rather than running its own event loop in there.
            if (mSwitching)
                QTimer::singleShot(0, QCoreApplication::instance(),
                                   [notice] { UserDialogs::instance().Message(notice); });
            else
                UserDialogs::instance().Message(notice);
        }
        mShownNotes = text;
        return;
    }
    const EditedText::Outcome out = EditedText::Close(mLoadedNotes, mShownNotes, text, MyProject->Notes());
    if (out.write) {
        const bool merged = out.text != EditedText::Apply(mLoadedNotes, mShownNotes, text);
        MyProject->SetNotes(out.text);
        mLoadedNotes = out.text;
        mShownNotes = text;
        if (merged) {
            GetTextFromProject();
            return;
        }
        mHeld->Note();
    }
    if (text.isEmpty())
        showPlaceholder();
    else
        setColour(Qt::black);
}

void ProjectNotes_o::mousePressEvent(QMouseEvent* event) {
    clearPlaceholder();
    QPlainTextEdit::mousePressEvent(event);
}

void ProjectNotes_o::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (!MyProject)
        return;
    // Notes changed elsewhere since they were shown replace an untouched
    // area's text.
    const QString notes = MyProject->Notes();
    const bool changedElsewhere = notes != mLoadedNotes;
    const bool typedMeanwhile = !mShowsPlaceholder && toPlainText() != mShownNotes;
    if (changedElsewhere && !typedMeanwhile) {
        GetTextFromProject();
        QTextCursor caret = textCursor();
        caret.setPosition(qBound(0, int(Cursor), int(toPlainText().size())));
        setTextCursor(caret);
    }
    // However the focus came (a click, Tab, the window), what is typed next
    // goes into the notes, never into the grey placeholder.
    clearPlaceholder();
}

void ProjectNotes_o::clearPlaceholder() {
    if (!mShowsPlaceholder)
        return;
    mShowsPlaceholder = false;
    clear();
    setColour(Qt::black);
}

void ProjectNotes_o::focusOutEvent(QFocusEvent* event) {
    Cursor = textCursor().position();
    Update();
    QPlainTextEdit::focusOutEvent(event);
}
