#include "ui/controls/CommentOldVersion1.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/diagnostics/Debug.h"
#include "core/text/EditedText.h"
#include "core/utils/UtilsText.h"
#include "core/utils/UtilsWindows.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/UIStyles.h"
#include "ui/ShellCommands.h"

#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>

namespace {

const QColor kBlack(0x00, 0x00, 0x00);
const QColor kCueGrey(0x7F, 0x7F, 0x7F);

// Logs the error being handled (passing the two ending ones on).
void warn(const char* where, int level) {
    const std::exception_ptr e = std::current_exception();
    rethrowIfEnding(e);
    Debug::WarningFor(QString::fromLatin1(where), level, e);
}

}  // namespace

// Forwards the session's posts to the field while it exists; the bus holds
// this object, not the widget.
class CommentOldVersion1::Listener : public BroadcastListener {
public:
    explicit Listener(CommentOldVersion1* field) : mField(field) {}
    bool ReceiveBC(const QVariant& value) override { return mField ? mField->ReceiveBC(value) : false; }
    void ReceiveBCDelete(const QVariant& value) override {
        if (mField)
            mField->ReceiveBCDelete(value);
    }

private:
    QPointer<CommentOldVersion1> mField;
};

CommentOldVersion1::CommentOldVersion1(QWidget* parent)
    : TextAreaWithSpellCheckingAndCopyPasteMenu(parent), mListener(std::make_shared<Listener>(this)) {
    QFont font = UIStyles::GetTextFontLargeSize();
    font.setPointSize(kTextSize);
    setFont(font);
    setTextColour(UIStyles::GetTextColorMediumGrey());
    connect(this, &QPlainTextEdit::textChanged, this, &CommentOldVersion1::onTextChange);
    Update();
}

CommentOldVersion1::~CommentOldVersion1() {
    Close();
}

void CommentOldVersion1::Close() {
    if (mClosed)
        return;
    mClosed = true;
    try {
        SaveText();
        if (mCurrentSession)
            mCurrentSession->Unsubscribe(mListener.get());
        mCurrentSession.reset();
    } catch (...) {
        warn("CommentOldVersion1.Close", 3);
    }
}

QString CommentOldVersion1::cueText() const {
    App* app = App::instance();
    if (!app || !app->Prefs)
        throw NilObjectException();
    return app->Prefs->SessionNotesText;
}

void CommentOldVersion1::setOwnText(const QString& text) {
    const bool was = mSettingText;
    mSettingText = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{mSettingText, was};
    setPlainText(text);
    mLastCharacters = Utils::CharacterCount(toPlainText());
}

void CommentOldVersion1::setTextColour(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Text, colour);
    setPalette(p);
}

void CommentOldVersion1::onTextChange() {
    try {
        if (mSettingText)
            return;
        // What the cloud cannot hold of typing or a paste is held back here,
        // not lost on the other copies; notes already longer stay whole.
        if (CloudNotesLimitOn() && HoldBackPast(std::max<qsizetype>(kCloudNotesLimit, mLastCharacters)))
            return;  // the removal raises the change that records the edit
        mLastCharacters = Utils::CharacterCount(toPlainText());
        DirtyData = true;
        mDirtyFor = mCurrentSession;
    } catch (...) {
        warn("CommentOldVersion1.TextChange", 3);
    }
}

void CommentOldVersion1::loadNotes(const QString& notes) {
    setOwnText(notes);
    mLoaded = Loaded{notes, toPlainText()};
    mShowsCue = false;
}

void CommentOldVersion1::writeNotes(const QString& text, const Loaded& loaded,
                                    const std::shared_ptr<Session>& session) const {
    if (!session || session->Deleted() || session->Killed)
        return;
    // Only what was typed goes in, and notes changed elsewhere meanwhile
    // are merged with it, never replaced by the text as loaded.
    const EditedText::Outcome out = EditedText::Close(loaded.stored, loaded.shown, text, session->Comment());
    if (out.write)
        session->SetComment(out.text);
}

void CommentOldVersion1::SaveText() {
    if (mCarried) {
        try {
            writeNotes(mCarried->text, mCarried->loaded, mCarried->session.lock());
            mCarried.reset();
        } catch (...) {
            warn("CommentOldVersion1.SaveText", 4);
        }
    }
    if (!DirtyData)
        return;
    try {
        bool showStored = false;
        if (!mShowsCue) {
            const auto session = mDirtyFor.lock();
            const QString text = toPlainText();
            writeNotes(text, mLoaded, session);
            // What is stored now is the ground for the next edit. When it is
            // more than this text makes of the loaded notes (a change made
            // elsewhere was merged in), the field shows it: the next edit
            // then starts from it instead of writing this text back over it.
            if (session && session == mCurrentSession) {
                const QString stored = session->Comment();
                if (stored == EditedText::Apply(mLoaded.stored, mLoaded.shown, text))
                    mLoaded = Loaded{stored, text};
                else
                    showStored = true;
            }
        }
        // Only now are the edits in the session: a failure above keeps them
        // pending for the next save.
        DirtyData = false;
        if (showStored && !mClosed)
            Update();
    } catch (...) {
        warn("CommentOldVersion1.SaveText", 4);
    }
}

void CommentOldVersion1::Update() {
    try {
        if (DirtyData)
            return;
        if (!mCurrentSession) {
            loadNotes(QString());
            setEnabled(false);
            return;
        }
        const QString notes = mCurrentSession->Comment();
        // Already showing these notes (in its own form of them): left alone.
        if (!mShowsCue && !notes.isEmpty() && mLoaded.stored == notes && toPlainText() == mLoaded.shown) {
            DirtyData = false;
            return;
        }
        setEnabled(true);
        setTextColour(kBlack);
        loadNotes(notes);
        DirtyData = false;
        QTextCursor cursor = textCursor();
        cursor.setPosition(toPlainText().size());
        setTextCursor(cursor);
        if (!HasFocus && notes.isEmpty()) {
            setOwnText(cueText());
            mShowsCue = true;
            setTextColour(kCueGrey);
        }
    } catch (...) {
        warn("CommentOldVersion1.Update", 4);
    }
}

void CommentOldVersion1::SetSession(const std::shared_ptr<Session>& session) {
    try {
        if (session == mCurrentSession)
            return;
        if (mCurrentSession)
            mCurrentSession->Unsubscribe(mListener.get());
        SaveText();
        if (DirtyData) {
            // The edits could not be written: keep them for their own session
            // rather than lose them under the next session's notes.
            mCarried = Carried{toPlainText(), mLoaded, mDirtyFor};
            DirtyData = false;
        }
        mCurrentSession = session;
        Update();
        verticalScrollBar()->setValue(0);
        if (mCurrentSession)
            mCurrentSession->Subscribe(mListener);
    } catch (...) {
        warn("CommentOldVersion1.SetSession", 3);
    }
}

bool CommentOldVersion1::ReceiveBC(const QVariant& value) {
    try {
        const auto session = value.value<std::shared_ptr<Session>>();
        if (session && session == mCurrentSession) {
            Update();
            return true;
        }
    } catch (...) {
        warn("CommentOldVersion1.ReceiveBC", 3);
    }
    return false;
}

void CommentOldVersion1::ReceiveBCDelete(const QVariant& value) {
    try {
        Debug::Msg(QStringLiteral("Comment received session delete"));
        const auto session = value.value<std::shared_ptr<Session>>();
        if (!session || session != mCurrentSession)
            return;
        // Drop the pending edits before letting go: nothing is written into
        // a deleted session (it would be posted as changed and could return
        // through sync).
        DirtyData = false;
        if (mCarried && mCarried->session.lock() == session)
            mCarried.reset();
        SetSession(nullptr);
        DirtyData = false;
    } catch (...) {
        warn("CommentOldVersion1.ReceiveBCDelete", 3);
    }
}

bool CommentOldVersion1::EditSelectAll() {
    selectAll();
    return false;
}

void CommentOldVersion1::focusInEvent(QFocusEvent* e) {
    TextAreaWithSpellCheckingAndCopyPasteMenu::focusInEvent(e);
    HasFocus = true;
    Update();
    // The cue is told from notes by state: notes that read like it stay.
    if (mShowsCue) {
        loadNotes(QString());
        setTextColour(kBlack);
        QTextCharFormat plain;
        plain.setFontWeight(QFont::Normal);
        textCursor().mergeCharFormat(plain);
    }
}

void CommentOldVersion1::focusOutEvent(QFocusEvent* e) {
    TextAreaWithSpellCheckingAndCopyPasteMenu::focusOutEvent(e);
    HasFocus = false;
    if (App* app = App::instance())
        app->SetAvoidCPU(false);
    SaveText();
}

bool CommentOldVersion1::Event_KeyDown(QKeyEvent* event) {
    const int code = KeyCodes::of(event);
    Debug::Msg(event->text() + QStringLiteral(" = ") + QString::number(code));
    App* app = App::instance();
    if (app && !app->AvoidCPU())
        ShellCommands::Of().AvoidCPUforX(10);
    if (code == KeyCodes::Enter || code == KeyCodes::Tab) {
        Utils::ClearFocusFixed(window());
        return true;
    }
    return false;
}

bool CommentOldVersion1::event(QEvent* e) {
    // Undo belongs to the window and the application, not to this field.
    if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->matches(QKeySequence::Undo)) {
        e->ignore();
        return false;
    }
    return TextAreaWithSpellCheckingAndCopyPasteMenu::event(e);
}

void CommentOldVersion1::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Undo)) {
        e->ignore();
        return;
    }
    TextAreaWithSpellCheckingAndCopyPasteMenu::keyPressEvent(e);
}
