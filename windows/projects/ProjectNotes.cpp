#include "windows/projects/ProjectNotes.h"

#include "core/App.h"
#include "platform/RuntimeException.h"
#include "core/bus/RuntimeExceptionPlus.h"
#include "core/diagnostics/Debug.h"
#include "core/text/EditedText.h"
#include "core/utils/UtilsText.h"
#include "core/utils/UtilsWindows.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/EscapeCloses.h"
#include "ui/controls/HeldFields.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>

#include <algorithm>

QPointer<ProjectNotes> ProjectNotes::s_instance;

ProjectNotes::ProjectNotes(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Untitled"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::CustomizeWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(600, 400);
    setMinimumSize(212, 92);
    setMaximumSize(32000, 32000);
    taNotes = new TextAreaWithSpellCheckingAndCopyPasteMenu(this);
    taNotes->setObjectName(QStringLiteral("taNotes"));
    taNotes->setTabChangesFocus(true);
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    setTabOrder(taNotes, pbOK);
    setTabOrder(pbOK, pbCancel);
    connect(taNotes, &TextAreaWithSpellCheckingAndCopyPasteMenu::TextChangeEvent, this,
            [this] { holdAtTheCloudLimit(); });
    connect(pbOK, &QPushButton::clicked, this, [this] { pbOK_Action(); });
    connect(pbCancel, &QPushButton::clicked, this, [this] { pbCancel_Action(); });
    layoutControls();
    s_instance = this;
    CloseOnEscape(this);
}

ProjectNotes::~ProjectNotes() = default;

QString ProjectNotes::OverwroteNotice() {
    return QStringLiteral("These notes were changed elsewhere while you were editing them. Your edit has replaced "
                          "that change.");
}

QString ProjectNotes::MergedNotice(const QString& gone, const QString& kept) {
    return QStringLiteral("\u201C") + gone + QStringLiteral("\u201D was merged into \u201C") + kept +
           QStringLiteral("\u201D while you were editing its notes. Your notes were added to the notes of \u201C") +
           kept + QStringLiteral("\u201D.");
}

QString ProjectNotes::CloudLimitNotice() {
    return QStringLiteral("Cloud sync can only handle ") +
           QString::number(TextAreaWithSpellCheckingAndCopyPasteMenu::kCloudNotesLimit) +
           QStringLiteral(" characters in the notes of a project.");
}

// The cloud keeps the first 15,000 characters of a project's notes: typed
// past them, the rest would be missing on every other copy, and an edit
// made there would come back as the whole notes. Typing stops there, as in
// the other notes fields.
void ProjectNotes::holdAtTheCloudLimit() {
    if (m_showingStored || m_holding)
        return;
    if (TextAreaWithSpellCheckingAndCopyPasteMenu::CloudNotesLimitOn()) {
        m_holding = true;
        const qsizetype allowed =
            std::max<qsizetype>(TextAreaWithSpellCheckingAndCopyPasteMenu::kCloudNotesLimit, m_lastLength);
        taNotes->HoldBackPast(allowed, CloudLimitNotice());
        m_holding = false;
    }
    m_lastLength = Utils::CharacterCount(taNotes->toPlainText());
}

QString ProjectNotes::DeletedNotice(const QString& gone) {
    return QStringLiteral("\u201C") + gone +
           QStringLiteral("\u201D was deleted while you were editing its notes, so they can't be kept with it. "
                          "Your notes are on the clipboard.");
}

// A merge moves the sessions and adds the project's notes after the receiving
// project's own, where what was typed here goes; a deleted project has nowhere to keep
// it, and the text goes to the clipboard rather than away.
QString ProjectNotes::KeepNotesOfAGoneProject(const std::shared_ptr<Project>& project, const QString& text) {
    const QString gone = project->GetName();
    const std::shared_ptr<Project> successor = LiveRecord::Of(project);
    if (!successor) {
        Debug::Warning(QStringLiteral("ProjectNotes: its project was deleted; the notes went to the clipboard"), 3);
        if (QClipboard* clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
        return DeletedNotice(gone);
    }
    // Notes the merge brought as a paragraph of their own give their place to
    // what was typed here; notes the receiver held already stay its own. The
    // same text closed from a second window is not added again.
    if (project->NotesCarriedByMerge)
        successor->ReplaceNotesParagraph(project->Notes(), text);
    else
        successor->AddNotesParagraph(text);
    return MergedNotice(gone, successor->GetName());
}

// Anchored: the area to all four sides, the buttons to right and bottom.
void ProjectNotes::layoutControls() {
    taNotes->setGeometry(0, 0, width(), height() - 52);
    pbOK->setGeometry(width() - 100, height() - 40, 80, 20);
    pbCancel->setGeometry(width() - 192, height() - 40, 80, 20);
}

void ProjectNotes::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

ProjectNotes* ProjectNotes::Instance() {
    if (!s_instance)
        s_instance = new ProjectNotes;
    return s_instance;
}

void ProjectNotes::Init(const std::shared_ptr<Project>& project) {
    NormallySized = true;
    App* app = App::instance();
    auto prefs = app ? app->Prefs : nullptr;
    if (prefs && prefs->ProjectNotesWindowWidth != 0) {
        move(int(prefs->ProjectNotesWindowLeft), int(prefs->ProjectNotesWindowTop));
        resize(int(prefs->ProjectNotesWindowWidth), int(prefs->ProjectNotesWindowHeight));
    }
    Utils::KeepWindowOnScreen(this, true);
    TheProject = project;
    Utils::SetWindowTitleAsWritten(this, (project ? project->GetName() : QString()) + QStringLiteral(" Notes"));
    delete m_held;
    m_held = new HeldFields(this);
    HeldFields::Field notes;
    notes.name = QStringLiteral("notes");
    notes.stored = [this]() -> QVariant {
        return TheProject && LiveRecord::IsLive(TheProject) ? QVariant(TheProject->Notes()) : QVariant();
    };
    notes.shown = [this]() -> QVariant { return taNotes->toPlainText(); };
    // Notes changed elsewhere replace an untouched area's text; the caret
    // keeps its place among the text.
    notes.show = [this](const QVariant& v) {
        const QString before = taNotes->toPlainText();
        const int caret = taNotes->textCursor().position();
        // The notes as they are stored are never cut.
        m_showingStored = true;
        taNotes->setPlainText(v.toString());
        m_showingStored = false;
        m_lastLength = Utils::CharacterCount(taNotes->toPlainText());
        QTextCursor cursor = taNotes->textCursor();
        cursor.setPosition(int(qBound<qsizetype>(0, EditedText::Follow(before, taNotes->toPlainText(), caret),
                                                 taNotes->toPlainText().size())));
        taNotes->setTextCursor(cursor);
    };
    // Only what was typed goes in, merged with notes changed elsewhere
    // since; a project deleted or merged away since the window opened is no
    // place for them: they would be announced for saving and sync on a
    // record no save keeps.
    notes.write = [this](const HeldFields::Edit& e) {
        const EditedText::Outcome out =
            EditedText::Close(e.loaded.toString(), e.shown.toString(), e.edited.toString(), TheProject->Notes());
        if (!out.write)
            return;
        if (!LiveRecord::IsLive(TheProject)) {
            UserDialogs::instance().Message(KeepNotesOfAGoneProject(TheProject, out.text));
            return;
        }
        TheProject->SetNotes(out.text);
        if (out.overwroteNewer)
            UserDialogs::instance().Message(OverwroteNotice());
    };
    m_held->Add(std::move(notes));
    // The title names the project as it is called now (renamed in another
    // window, a sync or on a phone while this one is open).
    HeldFields::Field title;
    title.name = QStringLiteral("title");
    title.stored = [this]() -> QVariant {
        return TheProject && LiveRecord::IsLive(TheProject) ? QVariant(TheProject->GetName() + QStringLiteral(" Notes"))
                                                            : QVariant();
    };
    title.shown = [this]() -> QVariant { return Utils::WindowTitleAsWritten(this); };
    title.show = [this](const QVariant& v) { Utils::SetWindowTitleAsWritten(this, v.toString()); };
    m_held->Add(std::move(title));
    m_held->Load();
    m_held->FollowWhileOpen(this);
    taNotes->setFont(font());
    taNotes->update();
}

void ProjectNotes::pbOK_Action() {
    close();
}

void ProjectNotes::pbCancel_Action() {
    DontSave = true;
    close();
}

bool ProjectNotes::Event_CancelClose(bool) {
    try {
        if (DontSave || !TheProject)
            return false;
        App* app = App::instance();
        auto prefs = app ? app->Prefs : nullptr;
        if (NormallySized && prefs) {
            // The frame's place, as Init places the window again (move), and
            // the client area's size, as Init sizes it (resize).
            const QRect frame(pos(), size());
            QScreen* screen = Utils::Screen(this);
            if (screen && frame.top() >= screen->availableGeometry().top()) {
                prefs->ProjectNotesWindowTop = frame.top();
                prefs->ProjectNotesWindowLeft = frame.left();
                prefs->ProjectNotesWindowWidth = frame.width();
                prefs->ProjectNotesWindowHeight = frame.height();
            }
        }
        // Untouched, the window writes nothing.
        if (m_held) {
            m_held->Write();
            m_held->StopFollowing();
        }
        TheProject.reset();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("ProjectNotes.CancelClose"), 3, std::current_exception());
    }
    return false;
}

void ProjectNotes::PrepareToClose() {
    // A quit ends the program without closing its windows: written only at a
    // close, the typing would miss the save that the quit makes.
    Event_CancelClose(true);
    DontSave = true;
    close();
}

void ProjectNotes::WriteTyped() {
    if (!DontSave && TheProject && m_held)
        m_held->Write();
}

void ProjectNotes::closeEvent(QCloseEvent* event) {
    Event_CancelClose(false);
    event->accept();
}

void ProjectNotes::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A close has written already and let go of the project; a window the
    // system hides (minimized, another desktop) comes back by itself.
    if (event->spontaneous() || !TheProject)
        return;
    Event_CancelClose(false);
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void ProjectNotes::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const Qt::WindowStates s = windowState();
        if (s & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            NormallySized = false;
        else
            NormallySized = true;
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        taNotes->update();
    }
    QWidget::changeEvent(event);
}
