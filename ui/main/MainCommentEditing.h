#pragma once

#include "ui/controls/TextAreaEditing.h"

#include <QPointer>
#include <QVariant>

#include <memory>

class FunctionListener;
class Session;

// The current session's notes, edited in place over the notes display.
// Every change is stored at once (stamped, posted and handed to the change
// keeper), so ending the editing any way keeps what was typed. Shows
// "Notes…" while empty and unfocused, grows with its lines and hides the
// main window's controls it covers, and cuts notes to 15,000 characters
// while cloud sync is on. Main thread.
class MainCommentEditing : public TextAreaEditing {
    Q_OBJECT
public:
    static const QString kPlaceholder;
    static constexpr int kCloudLimit = 15000;

    explicit MainCommentEditing(QWidget* parent = nullptr);
    ~MainCommentEditing() override;

    void SetSession(const std::shared_ptr<Session>& session);
    void Update();
    void HideControl() override;
    void Kill();
    void SaveText();
    void SetWindowHeight();
    void HideOthers(bool lowerToo);
    void ShowOthers();
    void SetControlsToHide();
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}
    bool _EditSelectAll_Action();
    void AppearanceChanged() { Update(); }

    // The lines of the text as laid out (soft-wrapped lines count).
    int LineCount() const;
    // The text cut to that many characters, a surrogate pair never split.
    static QString FirstCharacters(const QString& text, int characters);

    std::shared_ptr<Session> CurrentSession;
    bool HasFocus = false;
    // Copied from the display when it hands over.
    double LineHeight = 19.2;
    double LineSpacing = 1.0;
    QList<QPointer<QWidget>> UpperControlsToHide;
    QList<QPointer<QWidget>> LowerControlsToHide;

Q_SIGNALS:
    void TabPressed(bool shift);

protected:
    bool Event_KeyDown(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Event_TextChangeEvent();
    void setColours(const QColor& colour);
    void showHints(bool visible);
    QWidget* windowControl(const char* name) const;

    std::shared_ptr<FunctionListener> mListener;
};
