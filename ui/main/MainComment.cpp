/*
 * Shows a session's notes and keeps display, editor and session in step. SetSession binds the
 * session to both widgets and subscribes a listener, through which later posts reach ReceiveBC or
 * ReceiveBCDelete. Update turns the notes into text and colour, and the other paths call it when
 * the text shown differs. DisplayTextField readies the editor for a handover and TakeTextBack ends
 * it. Init must run before a session is set, since SetSession throws without an editor.
 */
#include "ui/main/MainComment.h"

#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "ui/controls/UIState.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/MainCommentEditing.h"

#include <QMouseEvent>

namespace {
// Tells whether body ran to its end; an early return inside it counts as that. An exception is
// logged under context and becomes false, unless rethrowIfEnding throws it on.
template <typename F>
bool guarded(const char* context, F&& body) {
    try {
        body();
        return true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(context), 3, std::current_exception());
        return false;
    }
}
}  // namespace

MainComment::MainComment(QWidget* parent) : TextAreaDisplay(parent) {
    connect(this, &TextAreaDisplay::DisplayingChildField, this, [this] { DisplayTextField(false); });
}

MainComment::~MainComment() {
    if (CurrentSession && mListener)
        CurrentSession->Unsubscribe(mListener.get());
    if (TheUIState && mListener)
        TheUIState->Unsubscribe(mListener.get());
}

void MainComment::setTextColour(const QColor& colour, bool selectionToo) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, colour);
    // Without selectionToo selected text keeps its colour: the cue turns medium grey while the
    // selection stays the dark grey set by Init.
    if (selectionToo)
        pal.setColor(QPalette::HighlightedText, colour);
    setPalette(pal);
}

void MainComment::Init(MainCommentEditing* editor, UIState* state) {
    MyTextArea = editor;
    SetTextField(editor);
    // The design's 16 points are 16 device-independent pixels, so that the
    // line height is the 19.2 the editor's growth counts with.
    QFont f = font();
    f.setPixelSize(int(kFontSize));
    setFont(f);
    document()->setDocumentMargin(2);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextColour(UIStyles::GetTextColorDarkGrey(), true);
    TheUIState = state;
}

void MainComment::SetSession(const std::shared_ptr<Session>& session) {
    guarded("MainComment.SetSession", [&] {
        // Comes before the test for the same session, so that a first call with null, equal to the
        // initial null, still hides the display.
        setVisible(session != nullptr);
        if (session == CurrentSession)
            return;
        if (CurrentSession && mListener)
            CurrentSession->Unsubscribe(mListener.get());
        CurrentSession = session;
        if (!MyTextArea)
            throw NilObjectException(QStringLiteral("no notes editor"));
        MyTextArea->SetSession(session);
        Update();
        if (session) {
            if (!mListener) {
                // The callbacks hold a QPointer, so a post that arrives after the widget is gone
                // finds null and does nothing. The one listener is reused for later sessions.
                QPointer<MainComment> self(this);
                mListener = std::make_shared<FunctionListener>(
                    [self](const QVariant& v) { return self ? self->ReceiveBC(v) : false; },
                    [self](const QVariant& v) {
                        if (self)
                            self->ReceiveBCDelete(v);
                    });
            }
            session->Subscribe(mListener);
        }
    });
}

void MainComment::Update() {
    if (!CurrentSession) {
        setPlainText(QString());
        return;
    }
    setPlainText(CurrentSession->Comment());
    // The cue is real text in the display. With empty notes toPlainText returns the cue, so the
    // comparison in ReceiveBC finds a difference and runs Update again, with the same result.
    if (!toPlainText().isEmpty()) {
        setTextColour(UIStyles::GetTextColorDarkGrey(), true);
    } else {
        setPlainText(MainCommentEditing::kPlaceholder);
        setTextColour(UIStyles::GetTextColorMediumGrey(), false);
    }
}

void MainComment::TakeTextBack(const QString& text) {
    TextAreaDisplay::TakeTextBack(text);
    if (CurrentSession && CurrentSession->Comment() != toPlainText())
        Update();
}

void MainComment::AppearanceChanged() {
    if (isVisible())
        Update();
}

void MainComment::DisplayTextField(bool focusEditor) {
    guarded("MainComment.DisplayTextField", [&] {
        if (!MyTextArea) {
            Debug::Warning(QStringLiteral("MainComment.DisplayTextField nil textarea"), 3);
            return;
        }
        // The measures are set before the session because binding it runs Update, which sizes a
        // focused editor by them: three lines need int(3 * 19.2) = 57 pixels. The editor drops its
        // session when it loses the focus, so it is bound anew here.
        MyTextArea->LineHeight = kLineHeight;
        MyTextArea->LineSpacing = 1.0;
        MyTextArea->SetSession(CurrentSession);
        if (TheUIState)
            TheUIState->MainAreaIsEditing = true;
        if (focusEditor)
            MyTextArea->setFocus();
    });
}

void MainComment::GetFocus() {
    guarded("MainComment.GetFocus", [&] {
        if (!MyTextArea) {
            Debug::Warning(QStringLiteral("MainComment.GetFocus nil TextArea"), 3);
            return;
        }
        if (CurrentSession && TheUIState)
            TheUIState->MainAreaIsEditing = true;
    });
}

void MainComment::mousePressEvent(QMouseEvent* event) {
    GetFocus();
    event->accept();
}

bool MainComment::ReceiveBC(const QVariant& value) {
    bool refreshed = false;
    if (!guarded("MainComment.ReceiveBC", [&] {
            const auto session = value.value<std::shared_ptr<Session>>();
            if (session && session == CurrentSession && session->Comment() != toPlainText()) {
                Update();
                refreshed = true;
            }
        }))
        return false;
    return refreshed;
}

void MainComment::ReceiveBCDelete(const QVariant& value) {
    // This copy keeps the session alive while SetSession unsubscribes from it and lets go of
    // CurrentSession.
    const auto session = value.value<std::shared_ptr<Session>>();
    if (session && session == CurrentSession)
        SetSession(nullptr);
}
