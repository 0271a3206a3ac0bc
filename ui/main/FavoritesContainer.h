#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

class BroadcastListener;
class UIState;

// The favourites mode's placeholder: a white panel holding one empty
// canvas. Once given the window's view state (Init) it follows its
// broadcasts: in the favourites mode (2) it moves to 80, 104 and shows;
// in any other mode it hides where it is. Its size is its host's. Main
// thread.
class FavoritesContainer : public QWidget {
    Q_OBJECT
public:
    explicit FavoritesContainer(QWidget* parent = nullptr);
    ~FavoritesContainer() override;

    QWidget* cFavoritesComingSoonTop() const { return mCanvas; }

    void Init(UIState* state);
    // Always false; a value that is no view state is logged.
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}
    // The panel closes with its window: it stops following the view state.
    void Event_Close();

    UIState* UISTate() const { return mUIState; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* mCanvas = nullptr;
    QPointer<UIState> mUIState;
    std::shared_ptr<BroadcastListener> mListener;
};
