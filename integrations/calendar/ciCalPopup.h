#pragma once

#include "integrations/calendar/cCalendarFinder.h"

#include <QComboBox>

#include <optional>

// The calendar chooser of the project editor: the titles of the store's
// event calendars, sorted, under "Select Calendar", or two rows saying that
// no calendar can be seen. It selects the project's calendar and gives the
// editor the chosen title and key. Main thread.
class ciCalPopup : public QComboBox {
    Q_OBJECT
public:
    static inline const QString kNoCalendarTag = QStringLiteral("NO CALENDAR");
    // A calendar row's store key: two calendars may share a title, or have
    // titles that differ only in letter case.
    static constexpr int kKeyRole = Qt::UserRole + 1;

    explicit ciCalPopup(QWidget* parent = nullptr);

    // The title to select; set by the project editor.
    QString CurrentCalendar;
    // The key of the calendar to select, when known: it picks among the
    // calendars of CurrentCalendar's title.
    QString CurrentCalendarKey;
    // True while the chooser changes its own selection.
    bool Freeze = false;
    // The dictionary the rows were last built from; none before the first
    // rebuild and whenever the finder gave none.
    std::optional<cCalendarFinder::CalendarDictionary> NameandKey;

    // Rebuilds the rows from the store and selects one; nothing while the
    // control is disabled or hidden.
    void UpdateMenu();
    // Selects the row of CurrentCalendarKey when its title is CurrentCalendar
    // (letter case ignored), else the first row whose text is CurrentCalendar
    // exactly, else the first one ignoring letter case, else row 0.
    void SetSelectiontoCurrent();
    // The selected row's text ("Select Calendar" included); empty on the
    // "no calendar" rows.
    QString GetSelection() const;
    // The key of the selected row's calendar; for a row without one, the
    // first calendar in NameandKey titled GetSelection (exactly, else
    // ignoring letter case).
    QString GetSelectionKey() const;
    QString GetSelectionWithExtensionDISABLED() const { return QString(); }

    // The support address the "Enable Calendars..." help names.
    static QString SupportAddress();
    static QString EnableCalendarsMessage();

protected:
    // Called on every selection change: the help for "Enable Calendars...".
    virtual void Change();
    // Every press rebuilds the rows before the menu opens.
    void mousePressEvent(QMouseEvent* event) override;
};
