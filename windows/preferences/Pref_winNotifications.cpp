// The Update and Notifications pages of the preferences window: the update
// schedule and "Check Now", the two timing reminders and the away warning.

#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "core/utils/FieldRanges.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "platform/notify/NotificationsCenter.h"
#include "settings/Preferences_o.h"
#include "ui/ShellCommands.h"
#include "ui/controls/TypedRefusal.h"
#include "windows/preferences/PrefNumbers.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

App* app() {
    return App::instance();
}

Preferences_o& prefs() {
    App* a = app();
    if (!a || !a->Prefs)
        throw NilObjectException(QStringLiteral("Pref_win: no preferences"));
    return *a->Prefs;
}

// Minutes as the fields show them and read them back: 5, 2.5, in the user's
// decimal mark and digits ("2,5" in de_DE).
QString minutesText(double minutes) {
    return PrefNumbers::Write(minutes);
}

// Minutes the preferences file keeps between two reminders: a number
// outside them would hold for this run and be gone at the next start.
bool reminderMinutesKept(double minutes) {
    return FieldRanges::kReminderMinutes.contains(minutes);
}

// A reminder's minutes left as text that is no number, or no number of
// minutes the file keeps: refused, and the field shows the minutes stored.
void reminderDurationLeft(QLineEdit* field, std::atomic<int64_t>& setting) {
    if (const auto minutes = PrefNumbers::Read(field->text()); minutes && reminderMinutesKept(*minutes))
        return;
    const QString typed = field->text();
    field->setText(minutesText(double(setting.load())));
    TypedRefusal::Tell(Utils::TypedKind::Number, typed);
}

}  // namespace

void Pref_win::wireNotifications() {
    RadioButton1 = Control<QRadioButton>(QStringLiteral("RadioButton1"));
    RadioButton2 = Control<QRadioButton>(QStringLiteral("RadioButton2"));
    RadioButton3 = Control<QRadioButton>(QStringLiteral("RadioButton3"));
    RadioButton4 = Control<QRadioButton>(QStringLiteral("RadioButton4"));
    PushButton1 = Control<QPushButton>(QStringLiteral("PushButton1"));
    cbNotTiming = Control<QCheckBox>(QStringLiteral("cbNotTiming"));
    tfNotTimingDuration = Control<QLineEdit>(QStringLiteral("tfNotTimingDuration"));
    lNotMinutes = Control<QLabel>(QStringLiteral("lNotMinutes"));
    cbTiming = Control<QCheckBox>(QStringLiteral("cbTiming"));
    tfTimingDuration = Control<QLineEdit>(QStringLiteral("tfTimingDuration"));
    lMinutes = Control<QLabel>(QStringLiteral("lMinutes"));
    cbAway = Control<QCheckBox>(QStringLiteral("cbAway"));
    tfIdleMinutes = Control<QLineEdit>(QStringLiteral("tfIdleMinutes"));
    lHelpRemindMe = Control<QLabel>(QStringLiteral("lHelpRemindMe"));

    const QList<QRadioButton*> radios = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    for (int mode = 0; mode < radios.size(); ++mode)
        connect(radios[mode], &QRadioButton::toggled, this, [mode](bool on) {
            if (on)
                prefs().CheckUpdatesMode = mode;
        });
    connect(PushButton1, &QPushButton::clicked, this, [] {
        if (app())
            ShellCommands::Of().mCheckNewVersion();
    });
    connect(cbNotTiming, &QCheckBox::toggled, this, [this] {
        reminderBox_Action(cbNotTiming, prefs().Notifications_ShowWhenNotTiming, tfNotTimingDuration, lNotMinutes);
    });
    connect(cbTiming, &QCheckBox::toggled, this, [this] {
        reminderBox_Action(cbTiming, prefs().Notifications_ShowWhenTiming, tfTimingDuration, lMinutes);
    });
    connect(tfNotTimingDuration, &QLineEdit::textChanged, this,
            [this] { reminderDuration_TextChange(tfNotTimingDuration, prefs().Notifications_NotTimingDuration); });
    connect(tfTimingDuration, &QLineEdit::textChanged, this,
            [this] { reminderDuration_TextChange(tfTimingDuration, prefs().Notifications_TimingDuration); });
    connect(tfNotTimingDuration, &QLineEdit::editingFinished, this,
            [this] { reminderDurationLeft(tfNotTimingDuration, prefs().Notifications_NotTimingDuration); });
    connect(tfTimingDuration, &QLineEdit::editingFinished, this,
            [this] { reminderDurationLeft(tfTimingDuration, prefs().Notifications_TimingDuration); });
    connect(cbAway, &QCheckBox::toggled, this, [](bool on) { prefs().WarnMe = on; });
    // The idle minutes are taken when the field is left, not while typing.
    tfIdleMinutes->installEventFilter(this);
}

// ---- Update ----

void Pref_win::UpdateRadios_Open() {
    if (!mOpening)
        return;
    // A stored schedule outside 0 to 3 selects no radio.
    if (prefs().CheckUpdatesMode == mOpening->extra)
        Control<QRadioButton>(QString::fromLatin1(mOpening->name))->setChecked(true);
}

// ---- the reminders ----

void Pref_win::cbNotTiming_Open() {
    // Linux is never Windows 7: the box stays enabled.
    cbNotTiming->setChecked(prefs().Notifications_ShowWhenNotTiming);
    tfNotTimingDuration->setEnabled(cbNotTiming->isChecked());
    lNotMinutes->setEnabled(cbNotTiming->isChecked());
}

void Pref_win::cbTiming_Open() {
    cbTiming->setChecked(prefs().Notifications_ShowWhenTiming);
    tfTimingDuration->setEnabled(cbTiming->isChecked());
    lMinutes->setEnabled(cbTiming->isChecked());
}

void Pref_win::tfNotTimingDuration_Open() {
    tfNotTimingDuration->setText(minutesText(double(prefs().Notifications_NotTimingDuration.load())));
}

void Pref_win::tfTimingDuration_Open() {
    tfTimingDuration->setText(minutesText(double(prefs().Notifications_TimingDuration.load())));
}

void Pref_win::reminderBox_Action(QCheckBox* box, std::atomic<bool>& setting, QWidget* field, QWidget* label) {
    if (box->isChecked() != setting.load())
        NotificationsCenter::ResetLastShown();
    setting = box->isChecked();
    field->setEnabled(box->isChecked());
    label->setEnabled(box->isChecked());
}

void Pref_win::reminderDuration_TextChange(QLineEdit* field, std::atomic<int64_t>& setting) {
    // Stored while typing, but only a text that reads as a number: a field
    // cleared to type anew, or a slip, stores no reminder every 0 minutes.
    const std::optional<double> minutes = PrefNumbers::Read(field->text());
    if (!minutes || *minutes == double(setting.load()) || !reminderMinutesKept(*minutes))
        return;
    NotificationsCenter::ResetLastShown();
    setting = PrefNumbers::Truncate<int64_t>(*minutes);
}



// ---- the away warning ----

void Pref_win::cbAway_Open() {
    cbAway->setChecked(prefs().WarnMe);
}

void Pref_win::tfIdleMinutes_Open() {
    tfIdleMinutes->setText(minutesText(double(prefs().WarnIdleTicks.load()) / 3600.0));
    tfIdleMinutes->setCursorPosition(int(tfIdleMinutes->text().size()));
}

void Pref_win::tfIdleMinutes_LostFocus() {
    const QString typed = tfIdleMinutes->text();
    const std::optional<double> read = PrefNumbers::Read(typed);
    // More minutes than the preferences file keeps (a year) would hold for
    // this run only: the minutes stored stay, and the field shows them.
    if (read && !FieldRanges::kIdleTicks.contains(*read * 3600.0)) {
        tfIdleMinutes->setText(minutesText(double(prefs().WarnIdleTicks.load()) / 3600.0));
        UserDialogs::instance().Beep();
        return;
    }
    if (!read && !typed.trimmed().isEmpty()) {
        // No number: the minutes stored stay, and the field shows them.
        tfIdleMinutes->setText(minutesText(double(prefs().WarnIdleTicks.load()) / 3600.0));
        TypedRefusal::Tell(Utils::TypedKind::Number, typed);
        return;
    }
    // Below a minute, or left empty: one minute.
    const double minutes = read && *read >= 1 ? *read : 1;
    tfIdleMinutes->setText(minutesText(minutes));
    // The field shows the minutes it holds in the user's format, and read
    // back they are the minutes stored: a visit changes nothing. Ticks that
    // are no whole number of minutes show as the nearest number there is,
    // which may come back a hair below them.
    const double exact = minutes * 3600.0;
    const int64_t stored = prefs().WarnIdleTicks.load();
    const int64_t ticks = std::abs(exact - double(stored)) < 0.5 ? stored : PrefNumbers::Truncate<int64_t>(exact);
    if (ticks != stored)
        prefs().WarnIdleTicks = ticks;
}
