// Every editor of stored notes, driven as the user drives it: the session
// list's cell editor and the notes field of the version-1 window, its
// project notes drawer, the main window's notes editor and the project
// notes window. A change of the same notes made elsewhere (a sync, another
// window) before, while or after the user types is merged with the typing;
// the editor shows the merged notes at once and the next key keeps them.
// Long notes with cloud sync on stay whole however an editor opens, edits
// and leaves them.
#include "tests/windows/projectwin/ProjectWinFixture.h"

#include "model/money/Number.h"
#include "tests/support/QtPrinters.h"
#include "ui/controls/CommentOldVersion1.h"
#include "ui/sessionlist/SessionBox_o.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/UIState.h"
#include "ui/controls/ccMultiLineTextArea.h"
#include "ui/main/MainComment.h"
#include "ui/main/MainCommentEditing.h"
#include "windows/projects/ProjectNotes.h"
#include "windows/projectwin/ProjectNotes_o.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QToolTip>

#include <functional>
#include <optional>

namespace {

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // two UTF-16 units

void activate(QWidget* window) {
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// One notes editor and the record it edits.
class Editor {
public:
    explicit Editor(std::function<void()> flush) : flushAll(std::move(flush)) {}
    virtual ~Editor() = default;
    // The record's notes, and a change of them made elsewhere (posted, not
    // yet delivered).
    virtual QString stored() const = 0;
    virtual void storeElsewhere(const QString& notes) = 0;
    // What waits on the buses reaches the editors.
    virtual void deliver() { flushAll(); }
    // Opens the editor, or gives it the focus, with the caret at the end.
    virtual void open() = 0;
    virtual QPlainTextEdit* area() const = 0;
    // Leaves the editor as the user does: the focus goes elsewhere, or the
    // editor closes.
    virtual void leave() = 0;
    // Whether the editor is still there after leave(), showing the notes.
    virtual bool staysAfterLeaving() const = 0;
    // Whether typing stops at the cloud limit, and whether it said so.
    virtual std::optional<bool> limitNoticeShown() const { return std::nullopt; }
    void type(const QString& keys) { QTest::keyClicks(area(), keys); }
    QString text() const { return area()->toPlainText(); }
    void caretAt(int position) {
        QTextCursor c = area()->textCursor();
        c.setPosition(position);
        area()->setTextCursor(c);
    }
    void caretAtEnd() { area()->moveCursor(QTextCursor::End); }
    // Gives a field the focus, as a click into it does.
    void focus() {
        area()->setFocus();
        ASSERT_TRUE(area()->hasFocus());
        caretAtEnd();
    }

    std::function<void()> flushAll;
};

class SessionEditor : public Editor {
public:
    SessionEditor(std::shared_ptr<Session> s, std::function<void()> flush)
        : Editor(std::move(flush)), session(std::move(s)) {}
    QString stored() const override { return session->Comment(); }
    void storeElsewhere(const QString& notes) override { session->SetComment(notes); }
    std::shared_ptr<Session> session;
};

class ProjectEditor : public Editor {
public:
    ProjectEditor(std::shared_ptr<Project> p, std::function<void()> flush)
        : Editor(std::move(flush)), project(std::move(p)) {}
    QString stored() const override { return project->Notes(); }
    void storeElsewhere(const QString& notes) override { project->SetNotes(notes); }
    std::shared_ptr<Project> project;
};

// The floating editor over the notes cell of the version-1 window's list.
class CellEditor : public SessionEditor {
public:
    CellEditor(ProjectWin* w, std::shared_ptr<Session> s, std::function<void()> flush)
        : SessionEditor(std::move(s), std::move(flush)), window(w) {}
    SessionBox_o* list() const { return window->SessionBox(); }
    int row() const {
        for (int r = 0; r < list()->ListCount(); ++r)
            if (list()->GetSession(r) == session)
                return r;
        return -1;
    }
    void open() override {
        const int r = row();
        ASSERT_GE(r, 0);
        // A click on the notes cell.
        ASSERT_TRUE(list()->EditComments(r, -1));
        editor = list()->CommentEditingTextArea;
        ASSERT_TRUE(editor);
        // Its deferred caret call, which would put the caret back where the
        // click was after the keys below.
        ASSERT_TRUE(waitUntil([&] { return editor->CaretPlaced; }));
        caretAtEnd();
    }
    QPlainTextEdit* area() const override { return editor ? editor->taEdit() : nullptr; }
    void leave() override {
        list()->CloseCommentEditing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(editor.isNull());
    }
    bool staysAfterLeaving() const override { return false; }
    std::optional<bool> limitNoticeShown() const override { return editor->LimitNoticeShown; }
    ProjectWin* window;
    QPointer<ccMultiLineTextArea> editor;
};

// The version-1 window's notes field of its current session.
class Version1Field : public SessionEditor {
public:
    Version1Field(ProjectWin* w, std::shared_ptr<Session> s, std::function<void()> flush)
        : SessionEditor(std::move(s), std::move(flush)), window(w) {
        window->SetCurrentSession(session);
    }
    void open() override { focus(); }
    QPlainTextEdit* area() const override { return window->Comment_f(); }
    void leave() override { area()->clearFocus(); }
    bool staysAfterLeaving() const override { return true; }
    // The field tells of the limit in a tool tip.
    std::optional<bool> limitNoticeShown() const override {
        return QToolTip::isVisible() &&
               QToolTip::text() == TextAreaWithSpellCheckingAndCopyPasteMenu::CloudNotesLimitNotice();
    }
    ProjectWin* window;
};

// The version-1 window's project notes drawer.
class Drawer : public ProjectEditor {
public:
    Drawer(ProjectWin* w, std::shared_ptr<Project> p, std::function<void()> flush)
        : ProjectEditor(std::move(p), std::move(flush)), window(w) {}
    void open() override {
        if (!window->NotesDrawerOpen)
            window->ShowHideNotes();
        QTest::mouseClick(area()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        focus();
    }
    QPlainTextEdit* area() const override { return window->ProjectNotes(); }
    void leave() override { area()->clearFocus(); }
    bool staysAfterLeaving() const override { return true; }
    ProjectWin* window;
};

// The main window's notes display and, over it, its notes editor.
class MainEditor : public SessionEditor {
public:
    MainEditor(std::shared_ptr<Session> s, std::function<void()> flush)
        : SessionEditor(std::move(s), std::move(flush)), holder(std::make_unique<QWidget>()) {
        holder->resize(500, 300);
        display = new MainComment(holder.get());
        display->setGeometry(20, 20, 400, 23);
        editor = new MainCommentEditing(holder.get());
        display->Init(editor, &state);
        display->SetSession(session);
        activate(holder.get());
    }
    void deliver() override {
        flushAll();
        session->Bus()->ProcessQueue(true);
    }
    void open() override {
        display->SetSession(session);
        display->TabInto();
        ASSERT_TRUE(editor->hasFocus());
        caretAtEnd();
    }
    QPlainTextEdit* area() const override { return editor; }
    void leave() override { editor->clearFocus(); }
    bool staysAfterLeaving() const override { return false; }
    std::optional<bool> limitNoticeShown() const override { return editor->LimitNoticeShown; }
    std::unique_ptr<QWidget> holder;
    UIState state;
    MainComment* display = nullptr;
    MainCommentEditing* editor = nullptr;
};

// The project notes window: OK writes, and a new one opens each time.
class NotesWindow : public ProjectEditor {
public:
    using ProjectEditor::ProjectEditor;
    ~NotesWindow() override { delete window.data(); }
    void open() override {
        window = new ProjectNotes;
        window->Init(project);
        activate(window);
        focus();
    }
    QPlainTextEdit* area() const override { return window ? window->taNotes : nullptr; }
    void leave() override {
        window->pbOK->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window.isNull());
    }
    bool staysAfterLeaving() const override { return false; }
    // The window tells of the limit in a tool tip, as the field does.
    std::optional<bool> limitNoticeShown() const override {
        return QToolTip::isVisible() && QToolTip::text() == ProjectNotes::CloudLimitNotice();
    }
    QPointer<ProjectNotes> window;
};

enum class Kind { Cell, Version1Field, Drawer, Main, NotesWindow };
const struct {
    Kind kind;
    const char* name;
} kEditors[] = {{Kind::Cell, "cell editor"},
                {Kind::Version1Field, "version-1 notes field"},
                {Kind::Drawer, "version-1 notes drawer"},
                {Kind::Main, "main window's notes editor"},
                {Kind::NotesWindow, "project notes window"}};

class NotesEditors : public ProjectWinFixture {
protected:
    void SetUp() override {
        ProjectWinFixture::SetUp();
        app->TimeFormatter = std::make_shared<Number>();  // the list's money cells
    }
    void TearDown() override {
        app->Prefs->WinPrefSyncCloud = false;
        ProjectWinFixture::TearDown();
    }
    // A new project and a session of it with these notes, a version-1 window
    // on the project, and the editor of that kind on the session's notes or
    // the project's.
    std::unique_ptr<Editor> editorOf(Kind kind, const QString& notes) {
        delete window.data();
        // The records' team member is made with cloud sync off.
        const bool cloud = app->Prefs->WinPrefSyncCloud.load();
        app->Prefs->WinPrefSyncCloud = false;
        // A project of its own, so that the window lists this session only.
        project = newProject(QStringLiteral("Design %1").arg(++made));
        session = newSession(project, 600, notes);
        project->SetNotes(notes);
        flushAll();
        app->Prefs->WinPrefSyncCloud = cloud;
        auto flushing = [this] { flushAll(); };
        if (kind == Kind::Main)
            return std::make_unique<MainEditor>(session, flushing);
        if (kind == Kind::NotesWindow)
            return std::make_unique<NotesWindow>(project, flushing);
        ProjectWin* w = open(project);
        window = w;
        activate(w);
        switch (kind) {
        case Kind::Cell: return std::make_unique<CellEditor>(w, session, flushing);
        case Kind::Version1Field: return std::make_unique<Version1Field>(w, session, flushing);
        default: return std::make_unique<Drawer>(w, project, flushing);
        }
    }
    int made = 0;
    std::shared_ptr<Project> project;
    std::shared_ptr<Session> session;
    QPointer<ProjectWin> window;
};

TEST_F(NotesEditors, AChangeMadeElsewhereIsMergedShownAndKeptByTheNextKey) {
    // Elsewhere the first word changes (to a longer one, so the caret must
    // move with the text); here the user adds a word at the end, in two
    // goes. The line end is stored as CR LF and shown as LF.
    const QString loaded = QStringLiteral("call Ann\r\nsend the offer");
    const QString merged = QStringLiteral("phone Ann\r\nsend the offer today");
    const QString shownMerged = QStringLiteral("phone Ann\nsend the offer today");
    const auto changeElsewhere = [](Editor& e) { e.storeElsewhere(QStringLiteral("phone") + e.stored().mid(4)); };
    enum When { BeforeTyping, WhileTyping, AfterTyping };
    const struct {
        When when;
        const char* name;
    } whens[] = {{BeforeTyping, "before typing"}, {WhileTyping, "while typing"}, {AfterTyping, "after typing"}};
    for (const auto& kind : kEditors) {
        for (const auto& when : whens) {
            for (bool delivered : {false, true}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + when.name +
                             (delivered ? ", delivered at once" : ", not yet delivered"));
                std::unique_ptr<Editor> e = editorOf(kind.kind, loaded);
                dialogs.asked.clear();
                ASSERT_NO_FATAL_FAILURE(e->open());
                const auto elsewhere = [&](When now) {
                    if (when.when != now)
                        return;
                    changeElsewhere(*e);
                    if (delivered)
                        e->deliver();
                };
                elsewhere(BeforeTyping);
                e->type(QStringLiteral(" to"));
                elsewhere(WhileTyping);
                e->type(QStringLiteral("day"));
                elsewhere(AfterTyping);
                ASSERT_NO_FATAL_FAILURE(e->leave());
                EXPECT_EQ(e->stored(), merged);
                if (e->staysAfterLeaving())
                    EXPECT_EQ(e->text(), shownMerged) << "shown at once";
                e->deliver();

                // Back in the editor, the next key goes into the merged notes.
                ASSERT_NO_FATAL_FAILURE(e->open());
                EXPECT_EQ(e->text(), shownMerged);
                e->type(QStringLiteral("!"));
                ASSERT_NO_FATAL_FAILURE(e->leave());
                e->deliver();
                EXPECT_EQ(e->stored(), merged + QStringLiteral("!"));
                EXPECT_TRUE(dialogs.asked.isEmpty()) << dialogs.asked.join(u'|').toStdString();
            }
        }
    }
}

TEST_F(NotesEditors, LongNotesStayWholeWithCloudSyncOn) {
    app->Prefs->WinPrefSyncCloud = true;
    enum Action { Leave, Escape, Backspace, Paste };
    const struct {
        Action action;
        const char* name;
    } actions[] = {{Leave, "opened and left"},
                   {Escape, "Escape"},
                   {Backspace, "Backspace after the emoji"},
                   {Paste, "a paste past the limit, after the emoji"}};
    for (const auto& kind : kEditors) {
        // The emoji's first unit at 14,998 to 15,001: it ends at the limit,
        // straddles it, starts at it, lies past it.
        for (int at = 14998; at <= 15001; ++at) {
            const QString notes = QString(at, QLatin1Char('n')) + kEmoji + QString(20000 - at - 2, QLatin1Char('m'));
            ASSERT_EQ(notes.size(), 20000);
            for (const auto& a : actions) {
                SCOPED_TRACE(std::string(kind.name) + ", the emoji at " + std::to_string(at) + ", " + a.name);
                std::unique_ptr<Editor> e = editorOf(kind.kind, notes);
                ASSERT_NO_FATAL_FAILURE(e->open());
                EXPECT_EQ(e->text(), notes) << "shown whole";
                const std::optional<bool> limited = e->limitNoticeShown();
                if (limited)
                    EXPECT_FALSE(*limited) << "nothing was typed yet";
                e->caretAt(at + 2);
                QString expected = notes;
                switch (a.action) {
                case Leave: break;
                case Escape: QTest::keyClick(e->area(), Qt::Key_Escape); break;
                case Backspace:
                    QTest::keyClick(e->area(), Qt::Key_Backspace);
                    expected.remove(at, 2);
                    break;
                case Paste:
                    e->area()->insertPlainText(QStringLiteral("pasted"));
                    // Typing stops at the limit, so notes already past it
                    // take nothing more; editors without a limit take it all.
                    if (limited) {
                        EXPECT_EQ(e->text(), notes);
                        EXPECT_TRUE(*e->limitNoticeShown());
                    } else {
                        expected.insert(at + 2, QStringLiteral("pasted"));
                    }
                    break;
                }
                ASSERT_NO_FATAL_FAILURE(e->leave());
                e->deliver();
                EXPECT_EQ(e->stored().size(), expected.size());
                EXPECT_TRUE(e->stored() == expected) << "the notes changed elsewhere than typed";
            }
        }
    }
}

}  // namespace
