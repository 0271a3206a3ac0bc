/*
 * Fills a combo box with the calendars the finder lists and reads the chosen title and key back
 * from its rows. A mouse press runs UpdateMenu, which rebuilds the rows and then selects one,
 * mostly through SetSelectiontoCurrent. Freeze is raised around these steps because Qt reports
 * selection changes made by code just like the user's, and Change must react to the user's alone.
 */
#include "integrations/calendar/ciCalPopup.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {
const QString kSelectCalendar = QStringLiteral("Select Calendar");
// Change recognises the help row by this text, so the row and the test have to share the constant.
const QString kEnableCalendars = QStringLiteral("Enable Calendars...");
}  // namespace

ciCalPopup::ciCalPopup(QWidget* parent) : QComboBox(parent) {
    addItem(kSelectCalendar);
    // Connected after the first row is added: that row moves the index from -1 to 0, which would
    // otherwise already call Change.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int) { Change(); });
}

QString ciCalPopup::SupportAddress() {
    return QStringLiteral("support@bellwick.app");
}

QString ciCalPopup::EnableCalendarsMessage() {
    return QStringLiteral("Calendars not showing up?\n\n"
                          "Bellwick shows the calendars kept as folders of iCalendar files under "
                          "~/.local/share/calendars, where calendar programs such as khal and vdirsyncer "
                          "keep them. A calendar that lives somewhere else, or whose folder Bellwick may "
                          "not read, doesn't show. It's easy to miss.\n\n"
                          "Luckily it's easy to fix this.  Make a folder for the calendar there (a file "
                          "named displayname in it gives the calendar its name) and let your user read and "
                          "write it.  When you restart Bellwick, it should be able to happily show your "
                          "calendars.\n\n") +
           QStringLiteral("We\u2019re here to help: ") + SupportAddress();
}

void ciCalPopup::UpdateMenu() {
    if (!isEnabled() || isHidden())
        return;
    Freeze = true;
    clear();
    Freeze = false;
    NameandKey = cCalendarFinder().GetAllCalendarsMacPC();
    try {
        // No list and an empty list look the same to the user. Both text rows carry the tag in the
        // default data role, by which GetSelection knows them.
        if (!NameandKey || NameandKey->isEmpty()) {
            Freeze = true;
            addItem(QStringLiteral("No calendars available"), kNoCalendarTag);
            insertSeparator(count());
            addItem(kEnableCalendars, kNoCalendarTag);
            Freeze = false;
            SetSelectiontoCurrent();
            return;
        }
        // (key, title) pairs in title order; calendars of one title keep
        // the store's order.
        std::vector<std::pair<QString, QString>> rows(NameandKey->begin(), NameandKey->end());
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(rows.begin(), rows.end(), [&collator](const auto& a, const auto& b) {
            return collator.compare(a.second, b.second) < 0;
        });
        Freeze = true;
        addItem(kSelectCalendar);
        for (const auto& row : rows) {
            addItem(row.second);
            // The key has a role of its own, as the default role is where GetSelection looks for
            // the "no calendar" tag.
            setItemData(count() - 1, row.first, kKeyRole);
        }
        Freeze = false;
    } catch (const KeyNotFoundException&) {
        Freeze = false;
        Debug::Warning(QStringLiteral("iCalPopup:Update menu: You tried to access a nonexistent item!"), 3);
        return;
    }
    // Two rows mean the "Select Calendar" row and a single calendar. That calendar is selected
    // whatever CurrentCalendar says, and CurrentCalendar itself stays as it was.
    if (count() == 2) {
        Freeze = true;
        setCurrentIndex(1);
        Freeze = false;
    } else {
        SetSelectiontoCurrent();
    }
}

void ciCalPopup::SetSelectiontoCurrent() {
    Freeze = true;
    int chosen = -1;
    // The key tells apart calendars of the title asked for; a key left from
    // another calendar does not override the title.
    if (!CurrentCalendarKey.isEmpty()) {
        for (int i = 0; i < count() && chosen < 0; ++i)
            if (itemData(i, kKeyRole).toString() == CurrentCalendarKey &&
                itemText(i).compare(CurrentCalendar, Qt::CaseInsensitive) == 0)
                chosen = i;
    }
    // Each pass runs only while nothing is chosen. Take rows "Select Calendar", "Work" (key a) and
    // "work" (key b), with CurrentCalendar "WORK": key b chooses row 2 above, while without a key
    // the last pass chooses row 1.
    for (int i = 0; i < count() && chosen < 0; ++i)
        if (itemText(i) == CurrentCalendar)
            chosen = i;
    for (int i = 0; i < count() && chosen < 0; ++i)
        if (itemText(i).compare(CurrentCalendar, Qt::CaseInsensitive) == 0)
            chosen = i;
    // Without a match chosen is still -1, which becomes row 0; an empty box has no row to select
    // and keeps -1.
    setCurrentIndex(count() > 0 ? std::max(chosen, 0) : -1);
    Freeze = false;
}

QString ciCalPopup::GetSelection() const {
    // GetSelectionKey catches this and answers with an empty key; a direct caller of GetSelection
    // has to expect the exception.
    if (currentIndex() < 0)
        throw OutOfBoundsException(QStringLiteral("ciCalPopup has no row selected"));
    if (currentData().toString() == kNoCalendarTag)
        return QString();
    return currentText();
}

QString ciCalPopup::GetSelectionKey() const {
    try {
        const QString title = GetSelection();
        if (title.isEmpty() || !NameandKey)
            return QString();
        const QString key = currentData(kKeyRole).toString();
        if (!key.isEmpty())
            return key;
        for (const auto& entry : *NameandKey) {
            if (entry.second == title)
                return entry.first;
        }
        for (const auto& entry : *NameandKey) {
            if (entry.second.compare(title, Qt::CaseInsensitive) == 0)
                return entry.first;
        }
        return QString();
    } catch (const KeyNotFoundException&) {
        Debug::Warning(QStringLiteral("GetSelectionKey: Key not in the dictionary"), 3);
    } catch (const OutOfBoundsException&) {
        Debug::Warning(QStringLiteral("GetSelectionKey: The index of the key is out of bounds!"), 3);
    } catch (const std::exception&) {
    }
    return QString();
}

void ciCalPopup::Change() {
    if (Freeze)
        return;
    if (currentText() == kEnableCalendars)
        UserDialogs::instance().Message(EnableCalendarsMessage());
}

void ciCalPopup::mousePressEvent(QMouseEvent* event) {
    // Has to come before the base class call, which opens the list with the rows present then.
    // With several calendars it also puts the selection back to CurrentCalendar, so a choice not
    // copied there is lost at the next press.
    UpdateMenu();
    QComboBox::mousePressEvent(event);
}
