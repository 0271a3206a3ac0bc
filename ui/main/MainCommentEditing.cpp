#include "ui/main/MainCommentEditing.h"

#include "core/App.h"
#include "core/bus/BroadcastListener.h"
#include "core/bus/Broadcaster.h"
#include "core/changes/ChangeKeeper.h"
#include "core/diagnostics/Debug.h"
#include "core/text/EditedText.h"
#include "core/utils/UtilsText.h"
#include "model/session/FreezeGuard.h"
#include "model/session/Session.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/File.h"
#include "ui/controls/KeyCodes.h"
#include "ui/controls/KeyState.h"
#include "ui/sessionlist/ListboxHeader.h"
#include "ui/controls/TextAreaDisplay.h"
#include "ui/controls/UIStyles.h"
#include "ui/main/MainWindow.h"
#include "ui/ShellCommands.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

const QString MainCommentEditing::kPlaceholder = QStringLiteral("Notes\u2026");

namespace {

template <typename F>
void guarded(const char* context, int level, F&& body) {
    try {
        body();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(context), level, std::current_exception());
    }
}

}  // namespace

MainCommentEditing::MainCommentEditing(QWidget* parent) : TextAreaEditing(parent) {
    // It grows with its lines instead of scrolling.
    document()->setDocumentMargin(2);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &TextAreaWithSpellCheckingAndCopyPasteMenu::TextChangeEvent, this,
            &MainCommentEditing::Event_TextChangeEvent);
}

MainCommentEditing::~MainCommentEditing() {
    if (CurrentSession && mListener)
        CurrentSession->Unsubscribe(mListener.get());
}

QWidget* MainCommentEditing::windowControl(const char* name) const {
    auto* main = qobject_cast<MainWindow*>(window());
    return main ? qobject_cast<QWidget*>(main->Control(QString::fromLatin1(name))) : nullptr;
}

void MainCommentEditing::setColours(const QColor& colour) {
    QPalette pal = palette();
    pal.setColor(QPalette::Text, colour);
    pal.setColor(QPalette::HighlightedText, colour);
    setPalette(pal);
}

void MainCommentEditing::showHints(bool visible) {
    for (const char* name : {"lHintNotes1", "lHintNotes", "lHintNotes2", "lHintNotes3"})
        if (QWidget* w = windowControl(name))
            w->setVisible(visible);
    if (auto* main = qobject_cast<MainWindow*>(window()); main && visible)
        main->LayOutNotesHints();
}

QString MainCommentEditing::LimitNotice() {
    return CloudNotesLimitNotice();
}

void MainCommentEditing::setOwnText(const QString& text) {
    const bool was = mLoading;
    mLoading = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{mLoading, was};
    setPlainText(text);
}

void MainCommentEditing::loadNotes(const QString& notes) {
    setOwnText(notes);
    mStoredNotes = notes;
    mShownNotes = toPlainText();
    mEarlierNotes.clear();
    mLastCharacters = int(Utils::CharacterCount(mShownNotes));
    mShowsPlaceholder = false;
    mNeedsLoad = false;
}

void MainCommentEditing::reloadNotes(const QString& notes) {
    const QString before = toPlainText();
    const int caret = textCursor().position();
    loadNotes(notes);
    QTextCursor cursor = textCursor();
    cursor.setPosition(int(EditedText::Follow(before, toPlainText(), caret)));
    setTextCursor(cursor);
}

void MainCommentEditing::showPlaceholder() {
    if (mShowsPlaceholder)
        return;
    setOwnText(kPlaceholder);
    mShowsPlaceholder = true;
}

int MainCommentEditing::LineCount() const {
    int lines = 0;
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);  // lays the block out when it is not yet
        const int inBlock = block.layout() ? block.layout()->lineCount() : 0;
        lines += inBlock > 0 ? inBlock : 1;
    }
    return std::max(lines, 1);
}

void MainCommentEditing::SetSession(const std::shared_ptr<Session>& session) {
    guarded("MainCommentEditing.SetSession", 3, [&] {
        if (session == CurrentSession)
            return;
        if (CurrentSession && mListener)
            CurrentSession->Unsubscribe(mListener.get());
        if (session) {
            if (!mListener) {
                QPointer<MainCommentEditing> self(this);
                mListener = std::make_shared<FunctionListener>(
                    [self](const QVariant& v) { return self ? self->ReceiveBC(v) : false; });
            }
            session->Subscribe(mListener);
        }
        CurrentSession = session;
        mNeedsLoad = true;
        Update();
    });
}

void MainCommentEditing::Update() {
    guarded("MainCommentEditing.Update", 4, [&] {
        const App* app = App::instance();
        if (app && (app->IsQuiting() || app->BuginProgress.load()))
            return;
        if (CurrentSession) {
            // The editor's text is reloaded only when the notes changed
            // elsewhere or it holds something else than it loaded (the
            // display's text handed over): comparing with its own form of
            // the notes, not the notes, so that loading never counts as an
            // edit.
            const QString notes = CurrentSession->Comment();
            const QString own = mShowsPlaceholder ? kPlaceholder : mShownNotes;
            if (mNeedsLoad || notes != mStoredNotes || toPlainText() != own)
                reloadNotes(notes);
            if (notes.isEmpty() && !HasFocus) {
                showPlaceholder();
                setColours(UIStyles::GetTextColorMediumGrey());
            } else {
                if (mShowsPlaceholder)
                    loadNotes(notes);
                setColours(UIStyles::GetTextColorDarkGrey());
            }
            SetWindowHeight();
        } else {
            loadNotes(QString());
        }
        QPalette pal = palette();
        pal.setColor(QPalette::Base, UIStyles::IsDarkMode() ? QColor(23, 23, 23, 0) : QColor(Qt::white));
        setPalette(pal);
    });
}

void MainCommentEditing::Event_TextChangeEvent() {
    guarded("MainCommentEditing.TextChangeEvent", 3, [&] {
        if (mLoading || TakingDisplayText())
            return;
        const QString text = toPlainText();
        // The limit holds back what is typed past it; notes already longer
        // (made before cloud sync, or on another device) stay whole.
        if (CloudNotesLimitOn() && !mShowsPlaceholder &&
            HoldBackPast(std::max(kCloudLimit, mLastCharacters))) {
            LimitNoticeShown = true;
            return;  // the removal runs this handler again
        }
        mLastCharacters = int(Utils::CharacterCount(text));
        SetWindowHeight();
        SaveText();
    });
}

void MainCommentEditing::SaveText() {
    guarded("MainCommentEditing.SaveText", 4, [&] {
        if (!CurrentSession || !File::FileLoaded)
            return;
        // Only typing is stored: the grey cue and a text the editor merely
        // loaded (its own form of the notes) never are.
        if (mShowsPlaceholder)
            return;
        const QString text = toPlainText();
        // Back to a text this editing showed before (an undo), with nothing
        // changed elsewhere since the last key: the notes it stood for, not
        // the editor's form of them.
        const auto earlier = mEarlierNotes.constFind(text);
        const bool backToEarlier = earlier != mEarlierNotes.cend() && CurrentSession->Comment() == mStoredNotes;
        EditedText::Outcome out;
        if (backToEarlier) {
            out.write = *earlier != mStoredNotes;
            out.text = *earlier;
        } else {
            out = EditedText::Close(mStoredNotes, mShownNotes, text, CurrentSession->Comment());
        }
        if (!out.write)
            return;
        const QString mine = backToEarlier ? *earlier : EditedText::Apply(mStoredNotes, mShownNotes, text);
        CurrentSession->NeedsPriorityUpdate = false;
        {
            FreezeGuard frozen(CurrentSession->Freeze, FreezeGuard::OnExit::Clear);
            CurrentSession->SetComment(out.text);
        }
        if (out.text == mine) {
            // A long editing keeps the latest texts only.
            if (mEarlierNotes.size() >= 200)
                mEarlierNotes.clear();
            mEarlierNotes.insert(mShownNotes, mStoredNotes);
            mStoredNotes = out.text;
            mShownNotes = text;
        } else {
            // Merged with a change made elsewhere that has not reached the
            // editor yet: it shows the merged notes at once and measures the
            // next key against them, or that key would write this text,
            // without the other change, back over them.
            reloadNotes(CurrentSession->Comment());
            SetWindowHeight();
        }
        // The session's own stamp is skipped while frozen; without one,
        // device sync would take the notes edit for older than the phone's,
        // and so would any sync whose copy a clock ahead of ours stamped.
        CurrentSession->StampChangedHere();
        const QVariant value = QVariant::fromValue(CurrentSession);
        if (const auto bus = CurrentSession->Bus())
            bus->Broadcast(value, mListener.get(), QString());
        if (App* app = App::instance(); app && app->ChangeKeeper)
            app->ChangeKeeper->AddChangedItem(CurrentSession, true, nullptr, false, false);
    });
}

void MainCommentEditing::SetWindowHeight() {
    guarded("MainCommentEditing.SetWindowHeight", 3, [&] {
        if (!HasFocus)
            return;
        const int lines = LineCount();
        const int needed = int(LineSpacing * (LineHeight * lines));
        if (lines > 3)
            HideOthers(true);
        else if (lines > 1)
            HideOthers(false);
        else
            ShowOthers();
        const int h = height();
        if (h < needed) {
            int grown = int(2 * LineHeight + needed);
            const int top = mapTo(window(), QPoint(0, 0)).y();
            if (top + grown > window()->height())
                grown = window()->height() - 50;
            resize(width(), grown);
            update();
        } else if (h - 4 * LineHeight > needed) {
            const int shrunk = int(h - 3 * LineHeight);
            if (shrunk >= 2 * LineHeight) {
                resize(width(), shrunk);
                update();
            }
        }
    });
}

void MainCommentEditing::SetControlsToHide() {
    guarded("MainCommentEditing.SetControlsToHide", 3, [&] {
        if (auto* header = qobject_cast<ListboxHeader*>(windowControl("lbheader")))
            header->ForceDisable = true;
        for (const char* name : {"lHintNotes", "lHintNotes1", "lHintNotes2", "lHintNotes3"})
            if (QWidget* w = windowControl(name))
                UpperControlsToHide << w;
        for (const char* name : {"SegmentedChooser", "lbheader"})
            if (QWidget* w = windowControl(name))
                LowerControlsToHide << w;
    });
}

void MainCommentEditing::HideOthers(bool lowerToo) {
    guarded("MainCommentEditing.HideOthers", 3, [&] {
        SetControlsToHide();
        for (const auto& w : UpperControlsToHide)
            if (w)
                w->hide();
        if (lowerToo)
            for (const auto& w : LowerControlsToHide)
                if (w)
                    w->hide();
    });
}

void MainCommentEditing::ShowOthers() {
    guarded("MainCommentEditing.ShowOthers", 3, [&] {
        for (const auto& w : UpperControlsToHide)
            if (w)
                w->show();
        for (const auto& w : LowerControlsToHide)
            if (w)
                w->show();
        UpperControlsToHide.clear();
        LowerControlsToHide.clear();
        showHints(true);
        if (auto* header = qobject_cast<ListboxHeader*>(windowControl("lbheader")))
            header->ForceDisable = false;
    });
}

void MainCommentEditing::HideControl() {
    ShowOthers();
    showHints(false);
    TextAreaEditing::HideControl();
}

void MainCommentEditing::Kill() {
    guarded("MainCommentEditing.Kill", 3, [&] {
        if (CurrentSession && mListener)
            CurrentSession->Unsubscribe(mListener.get());
        CurrentSession.reset();
        UpperControlsToHide.clear();
        LowerControlsToHide.clear();
    });
}

bool MainCommentEditing::ReceiveBC(const QVariant& value) {
    guarded("MainCommentEditing.ReceiveBC", 3, [&] {
        const auto session = value.value<std::shared_ptr<Session>>();
        if (!session)
            return;
        if (session != CurrentSession) {
            Debug::Warning(QStringLiteral("MainCommentEditing.ReceiveBC wrong session"), 2);
            return;
        }
        if (session->Comment() != mStoredNotes)
            Update();
    });
    return false;
}

bool MainCommentEditing::_EditSelectAll_Action() {
    selectAll();
    return false;
}

bool MainCommentEditing::Event_KeyDown(QKeyEvent* event) {
    try {
        const int key = KeyCodes::of(event);
        auto* main = qobject_cast<MainWindow*>(window());
        if (key == KeyCodes::Tab) {
            const bool shift = event->modifiers().testFlag(Qt::ShiftModifier) || event->key() == Qt::Key_Backtab;
            Q_EMIT TabPressed(shift);
            return true;
        }
        if (App* app = App::instance())
            ShellCommands::Of().AvoidCPUforX(10);
        const Qt::KeyboardModifiers live = KeyState::now() | event->modifiers();
        if ((live.testFlag(Qt::ShiftModifier) || live.testFlag(Qt::ControlModifier)) &&
            (key == KeyCodes::Return || key == 10) && main) {
            main->AddAnother();
            return true;
        }
        if (key == KeyCodes::Enter || key == KeyCodes::Escape) {
            HideControl();
            return true;
        }
        if (main)
            main->ShowNotesEditingHints();
        return false;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("MainCommentEditing.KeyDown"), 3, std::current_exception());
        return false;
    }
}

void MainCommentEditing::focusInEvent(QFocusEvent* event) {
    TextAreaEditing::focusInEvent(event);
    HasFocus = true;
    setColours(UIStyles::GetTextColorDarkGrey());
    // The cue goes while the editor has the focus; a text taken from the
    // display that is not the editor's own form of the notes is replaced
    // by them.
    if (mShowsPlaceholder || toPlainText() != mShownNotes) {
        const bool cue = mShowsPlaceholder || toPlainText() == kPlaceholder;
        mNeedsLoad = true;
        Update();
        if (cue)
            return;
    }
    SetWindowHeight();
    if (auto* main = qobject_cast<MainWindow*>(window()))
        main->ShowNotesEditingHints();
}

void MainCommentEditing::focusOutEvent(QFocusEvent* event) {
    TextAreaEditing::focusOutEvent(event);  // hides through HideControl
    // The context menu (spelling suggestions) takes the focus only for its
    // own time: the editing goes on, still bound.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    if (App* app = App::instance())
        app->SetAvoidCPU(false);
    if (CurrentSession && mListener)
        CurrentSession->Unsubscribe(mListener.get());
    CurrentSession.reset();
    if (toPlainText().isEmpty())
        showPlaceholder();
    ShowOthers();
    showHints(false);
    HasFocus = false;
}
