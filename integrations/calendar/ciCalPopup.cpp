#include "integrations/calendar/ciCalPopup.h"

#include "core/diagnostics/Debug.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace {
const QString kSelectCalendar = QStringLiteral("Select Calendar");
const QString kEnableCalendars = QStringLiteral("Enable Calendars...");
}  // namespace

ciCalPopup::ciCalPopup(QWidget* parent) : QComboBox(parent) {
    addItem(kSelectCalendar);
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
        if (!NameandKey || NameandKey->isEmpty()) {
            Freeze = true;
            addItem(QStringLiteral("No calendars available"), kNoCalendarTag);
            insertSeparator(count());
            addItem(kEnableCalendars, kNoCalendarTag);
            Freeze = false;
            SetSelectiontoCurrent();
            return;
        }
        QStringList titles;
        for (const auto& entry : *NameandKey)
            titles.append(entry.second);
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(titles.begin(), titles.end(),
                         [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        Freeze = true;
        addItem(kSelectCalendar);
        for (const QString& title : titles)
            addItem(title);
        Freeze = false;
    } catch (const KeyNotFoundException&) {
        Freeze = false;
        Debug::Warning(QStringLiteral("iCalPopup:Update menu: You tried to access a nonexistent item!"), 3);
        return;
    }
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
    int chosen = 0;
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(CurrentCalendar, Qt::CaseInsensitive) == 0) {
            chosen = i;
            break;
        }
    }
    setCurrentIndex(count() > 0 ? chosen : -1);
    Freeze = false;
}

QString ciCalPopup::GetSelection() const {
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
    UpdateMenu();
    QComboBox::mousePressEvent(event);
}
