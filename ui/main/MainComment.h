#pragma once

#include "ui/controls/TextAreaDisplay.h"

#include <QPointer>
#include <QVariant>

#include <memory>

class FunctionListener;
class MainCommentEditing;
class Session;
class UIState;

// The current session's notes at rest: dark grey notes, or "Notes…" in
// medium grey when there are none; hidden without a session. Hands over to
// its editor on hover or focus and follows the session's posts, so the
// notes shown are always the session's. Main thread.
class MainComment : public TextAreaDisplay {
    Q_OBJECT
public:
    static constexpr double kFontSize = 16;
    static constexpr double kLineHeight = 1.2 * kFontSize;

    explicit MainComment(QWidget* parent = nullptr);
    ~MainComment() override;

    void Init(MainCommentEditing* editor, UIState* state);
    void SetSession(const std::shared_ptr<Session>& session);
    void Update();
    void AppearanceChanged();
    void DisplayTextField(bool focusEditor);
    void GetFocus();
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant& value);
    // The editor hands its text back 100 ms after it lost the focus and
    // stopped following the session; the session holds every change typed,
    // and one made elsewhere meanwhile is shown over the editor's older text.
    void TakeTextBack(const QString& text) override;

    std::shared_ptr<Session> CurrentSession;
    QPointer<MainCommentEditing> MyTextArea;
    QPointer<UIState> TheUIState;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void setTextColour(const QColor& colour, bool selectionToo);
    std::shared_ptr<FunctionListener> mListener;
};
