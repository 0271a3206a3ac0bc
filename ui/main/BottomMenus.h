#pragma once

#include "platform/Date.h"
#include "ui/controls/ccCustomPopupController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include "ui/controls/ccCustomPopup.h"

#include <functional>
#include <memory>
#include <optional>

class DateMenu;
class DateTextField;
class FunctionListener;
class ModeState;
class PopupMenuItem;
class QLabel;
class SessionBox_o;
class UIState;
class ViewData;
class ccCustomPopup;

// The filter bar in the first row of the subtotal bar: "Filter", then five
// searchable popups (clients, projects, categories, team members and the
// "Include" options), the date-range menu and the "from" - "to" date fields.
// A popup's rows are rebuilt from the stores and the current view each time
// it opens; a choice changes the current view and has the view state post it
// once, while the bar ignores that post itself (Freeze). Every other post of
// the view state refreshes the faces, the dates and the layout. Main thread.
class BottomMenus : public QWidget, public ccCustomPopupController {
    Q_OBJECT
public:
    using Item = std::shared_ptr<PopupMenuItem>;
    using Items = QList<Item>;
    static inline const QString kDefaultTypes = QStringLiteral("Client,Project,Category,Employee,Include,Date");

    explicit BottomMenus(QWidget* parent = nullptr);
    ~BottomMenus() override;

    // Binds the view state (subscribing) and the session list, numbers the
    // popups and lays the bar out. The first post fills the popups.
    void Init(UIState* state, SessionBox_o* box);
    void AppearanceChange();
    // The window closes: the bar stops hearing the record stores.
    void Event_Close();
    void PopupIsAboutToOpen(ccCustomPopup* popup) override;

    // A choice in one of the six popups: record rows set the view's chosen
    // records, then the check boxes, then the command rows; one post.
    void MenuChanged(const Items& rows, ccCustomPopup* popup);
    void MenuChangedAction(const QString& tag, ccCustomPopup* popup);
    void MenuChangedActionCheckbox(const Items& rows, ccCustomPopup* popup);
    // A typed first (from) or last (to) day; none leaves that bound alone.
    void MenuChangedDate(std::optional<Date> from, std::optional<Date> to);

    // A post of the view state; true when handled.
    bool ReceiveBC(const QVariant& value);
    void ReceiveBCDelete(const QVariant&) {}
    // A post of the project or category store: the faces that name the
    // view's chosen records are read from the view again.
    void RecordsChanged();
    // A comma-separated list of popup kinds, one per popup from the left.
    void SetMenus(const QString& types);
    // Fills the popups from MenuTypes.
    void Update();
    // Lays the popups, the date menu and the date fields out side by side
    // from the widths of what they show.
    void SetWidths();
    void SetOffsets();
    void SetThisPopup(ccCustomPopup* popup, const QString& type);
    void SetClient(ccCustomPopup* popup);
    void SetProject(ccCustomPopup* popup);
    void SetCategory(ccCustomPopup* popup);
    void SetEmployee(ccCustomPopup* popup);
    void SetInclude(ccCustomPopup* popup);
    void SetDate(ccCustomPopup* popup);

    // The date controls' handlers.
    void DatePop_Open();
    void DatePop_ValueChanged(const Item& item);
    void fromDate_DateChanged();
    void toDate_DateChanged();
    // The user emptied a date field: the view's bound on that side opens.
    void dateFieldEmptied(DateTextField* field, bool low);

    bool HasBackground() const { return mHasBackground; }
    ccCustomPopup* PopupAt(int index) const;

    QPointer<UIState> UISTate;
    ModeState* CurrentMode = nullptr;
    bool Freeze = false;
    QStringList MenuTypes;
    QPointer<ccCustomPopup> IncludePopup;
    QPointer<ccCustomPopup> ProjectPopup;
    SessionBox_o* ListBox = nullptr;

    ccCustomPopup* Popup1 = nullptr;
    ccCustomPopup* Popup2 = nullptr;
    ccCustomPopup* Popup3 = nullptr;
    ccCustomPopup* Popup4 = nullptr;
    ccCustomPopup* Popup5 = nullptr;
    ccCustomPopup* Popup6 = nullptr;
    QLabel* lFilter = nullptr;
    DateMenu* DatePop = nullptr;
    DateTextField* fromDate = nullptr;
    QLabel* lTo = nullptr;
    DateTextField* toDate = nullptr;

    // How often a popup was filled by kind and the bar rebuilt, for those
    // who watch the bar's work (the broadcast that must not refill).
    int PopupFills = 0;
    int Rebuilds = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Runs a change of the view's bounds, guarded; when it changed them, the
    // view state posts and the bar is laid out again.
    void changeDates(const std::function<bool(ViewData&)>& change);
    ViewData& view() const;
    void showChosenFaces(ViewData& v);
    QPixmap picture(const QString& name) const;
    bool retina() const;
    QWidget* openWindow(const QString& name);

    std::shared_ptr<FunctionListener> mListener;
    // Hears the project and category stores' posts.
    std::shared_ptr<FunctionListener> mRecordsListener;
    bool mHasBackground = true;
};
