// What the preferences window holds of the preferences while it is open.
//
// Each page stores a change as the user makes it. The preferences change
// elsewhere too: a cloud row brings the rounding settings, a menu or another
// window sets a choice, signing out ends a sync mode. So every control that
// shows a preference is a held field: while the user has not changed it, it
// shows the preference as it is now (the handlers then store nothing new),
// and the close writes again only what the user changed, where it was
// changed elsewhere after the user's change.

#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "sync/cloud/DravikBase.h"
#include "core/bus/Broadcaster.h"
#include "core/utils/FieldRanges.h"
#include "model/project/Project.h"
#include "model/stores/LiveRecord.h"
#include "model/stores/SyncDeviceKeeper.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/HeldFields.h"
#include "ui/main/ProjectsMenu_o.h"
#include "windows/preferences/PrefNumbers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

Preferences_o& prefs() {
    App* a = App::instance();
    if (!a || !a->Prefs)
        throw NilObjectException(QStringLiteral("Pref_win: no preferences"));
    return *a->Prefs;
}

// A control's value as the window shows it.
QVariant stateOf(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return line->text();
    if (const auto* box = qobject_cast<const QAbstractButton*>(w))
        return box->isChecked();
    if (const auto* popup = qobject_cast<const QComboBox*>(w))
        return popup->currentIndex();
    if (const auto* slider = qobject_cast<const QAbstractSlider*>(w))
        return slider->value();
    return QVariant();
}

// Which of the radio buttons is on; -1 for none.
int checkedOf(const QList<QRadioButton*>& radios) {
    for (int i = 0; i < radios.size(); ++i)
        if (radios[i]->isChecked())
            return i;
    return -1;
}

const char* const kRoundModes[] = {"up", "down", "nearest", "none"};

int roundModeIndex(const QString& mode) {
    for (int i = 0; i < 4; ++i)
        if (mode.compare(QLatin1String(kRoundModes[i]), Qt::CaseInsensitive) == 0)
            return i;
    return 3;  // an unknown mode shows as none, as the page's loading has it
}

}  // namespace

void Pref_win::holdPref(QWidget* control, std::function<QVariant()> stored, std::function<void(const QVariant&)> show,
                        std::function<void()> write) {
    HeldFields::Field f;
    f.name = control->objectName();
    f.stored = std::move(stored);
    f.shown = [control] { return stateOf(control); };
    f.show = std::move(show);
    if (write)
        f.write = [write = std::move(write)](const HeldFields::Edit&) { write(); };
    mHeld->Add(std::move(f));
}

void Pref_win::holdFields() {
    mHeld = new HeldFields(this);
    const auto tick = [this](QAbstractButton* box, std::function<bool()> get, std::function<void(bool)> set) {
        holdPref(
            box, [get] { return QVariant(get()); }, [box](const QVariant& v) { box->setChecked(v.toBool()); },
            [box, set] { set(box->isChecked()); });
    };

    // ---- General ----
    // The name and initials are applied to the team member at the close,
    // when the user typed either (Event_CancelClose).
    holdPref(
        NameField, [] { return QVariant(prefs().GetUserName()); },
        [this](const QVariant& v) {
            const QSignalBlocker block(NameField);  // the initials follow on their own
            NameField->setText(v.toString());
        },
        nullptr);
    holdPref(
        InitalsField, [] { return QVariant(prefs().GetUserInitials()); },
        [this](const QVariant& v) {
            const QSignalBlocker block(InitalsField);
            InitalsField->setText(v.toString());
        },
        nullptr);
    {
        HeldFields::Field f;
        f.name = DefaultProjPop->objectName();
        f.stored = [] { return QVariant::fromValue(prefs().GetDefaultProject()); };
        f.shown = [this] { return QVariant::fromValue(DefaultProjPop->Shown()); };
        f.show = [this](const QVariant& v) {
            const QSignalBlocker block(DefaultProjPop);
            if (const auto project = v.value<std::shared_ptr<Project>>())
                DefaultProjPop->SetCurrent(project);
        };
        f.write = [this](const HeldFields::Edit&) {
            if (const auto project = LiveRecord::Of(DefaultProjPop->Shown()))
                prefs().SetDefaultProject(project);
        };
        mHeld->Add(std::move(f));
    }
    holdPref(
        WeeksPop, [] { return QVariant(qint64(prefs().WeekStartDay)); },
        [this](const QVariant& v) { WeeksPop->setCurrentIndex(int(v.toLongLong()) - 1); },
        [this] { WeeksPop_Change(WeeksPop->currentIndex()); });
    holdPref(
        pmDurationType, [] { return QVariant(qint64(prefs().ShowDurationAs)); },
        [this](const QVariant& v) { pmDurationType->setCurrentIndex(int(v.toLongLong())); },
        [this] { pmDurationType_Change(pmDurationType->currentIndex()); });
    holdPref(
        PopupMenu2, [] { return QVariant(qint64(prefs().StopOthers)); },
        [this](const QVariant& v) { PopupMenu2->setCurrentIndex(int(v.toLongLong())); },
        [this] { PopupMenu2_Change(PopupMenu2->currentIndex()); });
    tick(
        ToTheFront, [] { return bool(prefs().BringAppToFront); }, [](bool on) { prefs().BringAppToFront = on; });
    tick(
        CheckBox1, [] { return bool(prefs().Mute); }, [](bool on) { prefs().Mute = on; });
    tick(
        CheckBox3, [] { return bool(prefs().ShowTips); }, [](bool on) { prefs().ShowTips = on; });
    tick(
        cbHideDone, [] { return bool(prefs().ProjectWinHideInvoicedSessions); },
        [this](bool) { cbHideDone_Action(); });
    tick(
        cbHideOtherTeamMembers, [] { return !prefs().ShowAllEmployeesInProjectWindow; },
        [this](bool) { cbHideOtherTeamMembers_Action(); });
    holdPref(
        EditField2, [] { return QVariant(prefs().MoneySymbol); },
        [this](const QVariant& v) { showWhole(EditField2, v.toString(), kMoneySymbolLength); },
        [this] { EditField2_TextChange(); });
    tick(
        cbChattiness, [] { return !prefs().ShowChatter; }, [this](bool) { cbChattiness_Action(); });
    holdPref(
        sFontSize, [] { return QVariant(prefs().ListBoxFontSize()); }, [this](const QVariant&) { sFontSize_Open(); },
        [this] { sFontSize_ValueChanged(sFontSize->value()); });
    tick(
        cbRelativeDates, [] { return bool(prefs().ShowRelativeDates); }, [this](bool) { cbRelativeDates_Action(); });
    tick(
        cbOutlook1, [] { return bool(prefs().OutlookSync); }, [](bool on) { prefs().OutlookSync = on; });

    // ---- Rounding ----
    const QList<QRadioButton*> roundRadios = {UpRadio, DownRadio, NearestRadio, DontRadio};
    {
        HeldFields::Field f;
        f.name = QStringLiteral("RoundMode");
        f.stored = [] { return QVariant(QString(prefs().Rounding).toLower()); };
        f.shown = [roundRadios] { return QVariant(checkedOf(roundRadios)); };
        f.show = [this, roundRadios](const QVariant& v) {
            // Shown, not stored: the radios' handler stores nothing meanwhile.
            OKtoChangeRounding = false;
            roundRadios[roundModeIndex(v.toString())]->setChecked(true);
            OKtoChangeRounding = true;
        };
        f.write = [this, roundRadios](const HeldFields::Edit&) {
            const int mode = checkedOf(roundRadios);
            if (mode >= 0 && roundModeIndex(prefs().Rounding) != mode) {
                prefs().Rounding = QString::fromLatin1(kRoundModes[mode]);
                roundingStored();
            }
        };
        mHeld->Add(std::move(f));
    }
    // The close stores a typed value again only within the span the field's
    // own handler takes (and the preferences file keeps): a minimum typed as
    // "-5" was refused key by key and must not reach the settings, the cloud
    // row or the other computers when the window goes.
    const auto increment = [this](QLineEdit* field, std::atomic<int64_t> Preferences_o::*setting,
                                  Utils::NumberRange span) {
        holdPref(
            field, [setting] { return QVariant(qint64((prefs().*setting).load())); },
            [this, field](const QVariant& v) {
                OKtoChangeRounding = false;
                showWhole(field, QString::number(v.toLongLong()), kRoundingMinutesLength);
                OKtoChangeRounding = true;
            },
            [this, field, setting, span] {
                const int64_t typed = PrefNumbers::ToInteger(field->text());
                if (span.contains(double(typed)) && (prefs().*setting).load() != typed) {
                    prefs().*setting = typed;
                    roundingStored();
                }
            });
    };
    increment(Increment_f, &Preferences_o::RoundIncr, FieldRanges::kRoundingMinutes);
    increment(Increment_Min, &Preferences_o::RoundIncrMinimum, FieldRanges::kRoundingMinimumMinutes);

    // ---- Backups ----
    holdPref(
        cbKeepBackups, [] { return QVariant(bool(prefs().Backup)); },
        [this](const QVariant& v) {
            Freeze = true;
            cbKeepBackups->setChecked(v.toBool());
            setBackupDependants(v.toBool());
            Freeze = false;
        },
        [this] { prefs().Backup = cbKeepBackups->isChecked(); });
    tick(
        cbKeepCurrent, [] { return bool(prefs().BackupCurrent); }, [](bool on) { prefs().BackupCurrent = on; });
    tick(
        cbKeepDay, [] { return bool(prefs().BackupDaily); }, [](bool on) { prefs().BackupDaily = on; });
    tick(
        cbKeepWeekly, [] { return bool(prefs().BackupWeekly); }, [](bool on) { prefs().BackupWeekly = on; });
    tick(
        cbKeepMonthly, [] { return bool(prefs().BackupMonthly); }, [](bool on) { prefs().BackupMonthly = on; });
    holdPref(
        tfNumberBackupsToKeep, [] { return QVariant(qint64(prefs().BackupNumberToKeep.load())); },
        [this](const QVariant& v) { tfNumberBackupsToKeep->setText(QString::number(v.toLongLong())); },
        [this] { tfNumberBackupsToKeep_TextChange(); });
    {
        // Where the backups go: the three radios and the folder's name. A
        // choice stores itself as it is made (a chosen folder, at once).
        const QList<QRadioButton*> places = {RadioBackupToBackupFolder, RadioBackupSame, RadioBackupSpecific};
        HeldFields::Field f;
        f.name = QStringLiteral("BackupPlace");
        f.stored = [] {
            return QVariant(QVariantList{prefs().GetBackupPath().nativePath(), bool(prefs().BackupToSaveFolder)});
        };
        f.shown = [places] { return QVariant(checkedOf(places)); };
        f.show = [this, places](const QVariant&) {
            QList<std::shared_ptr<QSignalBlocker>> blocks;
            for (QRadioButton* r : places)
                blocks << std::make_shared<QSignalBlocker>(r);
            RadioBackupToBackupFolder_Open();
            blocks.clear();
            showBackupFolderName();
        };
        mHeld->Add(std::move(f));
    }

    // ---- graph colours ----
    const std::pair<QSlider*, std::atomic<double> Preferences_o::*> colours[] = {
        {ColorWildness, &Preferences_o::GraphColorChange},
        {StartColor, &Preferences_o::GraphStartColor},
        {Darkness, &Preferences_o::GraphColorDarkness}};
    for (const auto& colour : colours) {
        QSlider* slider = colour.first;
        const auto setting = colour.second;
        holdPref(
            slider, [setting] { return QVariant((prefs().*setting).load()); },
            [this, slider](const QVariant& v) { graphSlider_Open(slider, v.toDouble()); },
            [this, slider] { graphSlider_ValueChanged(slider, slider->value()); });
    }

    // ---- the tray ----
    const std::pair<QCheckBox*, std::atomic<bool> Preferences_o::*> trayBoxes[] = {
        {MenuBar1, &Preferences_o::MenuLetShowIcon},
        {ShowTimeBox, &Preferences_o::MenuLetShowTime},
        {MenuBar2, &Preferences_o::MenuLetShowName},
        {MenuBar3, &Preferences_o::MenuLetNameMaxLengthEnabled}};
    for (const auto& trayBox : trayBoxes) {
        QCheckBox* box = trayBox.first;
        const auto setting = trayBox.second;
        tick(
            box, [setting] { return bool((prefs().*setting).load()); },
            [this, setting](bool on) {
                prefs().*setting = on;
                if (App* a = App::instance())
                    a->UpdateMenusAndDock();
                UpdateGlobalIconExample();
            });
    }
    holdPref(
        Menubar4, [] { return QVariant(qint64(prefs().MenuLetNameMaxLength.load())); },
        [this](const QVariant& v) { showWhole(Menubar4, QString::number(v.toLongLong()), kMenuNameLengthLength); },
        [this] { prefs().MenuLetNameMaxLength = PrefNumbers::Truncate<int>(PrefNumbers::ToNumber(Menubar4->text())); });
    holdPref(
        sTextSize, [] { return QVariant(qint64(prefs().MacMenuLetTextSize.load())); },
        [this](const QVariant& v) {
            // The slider's steps stand for 9, 11, 13 and 18 points: moving it
            // here would store a size the user never chose.
            const QSignalBlocker block(sTextSize);
            sTextSize_Open();
            QFont f = GlobalIconText->font();
            f.setPointSize(int(v.toLongLong()));
            GlobalIconText->setFont(f);
        },
        [this] { sTextSize_ValueChanged(sTextSize->value()); });

    // ---- Update ----
    {
        const QList<QRadioButton*> schedule = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
        HeldFields::Field f;
        f.name = QStringLiteral("UpdateSchedule");
        f.stored = [] { return QVariant(qint64(prefs().CheckUpdatesMode.load())); };
        f.shown = [schedule] { return QVariant(checkedOf(schedule)); };
        f.show = [schedule](const QVariant& v) {
            const qint64 mode = v.toLongLong();
            if (mode >= 0 && mode < schedule.size())
                schedule[int(mode)]->setChecked(true);
        };
        f.write = [schedule](const HeldFields::Edit&) {
            if (const int mode = checkedOf(schedule); mode >= 0)
                prefs().CheckUpdatesMode = mode;
        };
        mHeld->Add(std::move(f));
    }

    // ---- Notifications ----
    holdPref(
        cbNotTiming, [] { return QVariant(bool(prefs().Notifications_ShowWhenNotTiming)); },
        [this](const QVariant&) { cbNotTiming_Open(); },
        [this] {
            reminderBox_Action(cbNotTiming, prefs().Notifications_ShowWhenNotTiming, tfNotTimingDuration, lNotMinutes);
        });
    holdPref(
        cbTiming, [] { return QVariant(bool(prefs().Notifications_ShowWhenTiming)); },
        [this](const QVariant&) { cbTiming_Open(); },
        [this] { reminderBox_Action(cbTiming, prefs().Notifications_ShowWhenTiming, tfTimingDuration, lMinutes); });
    holdPref(
        tfNotTimingDuration, [] { return QVariant(qint64(prefs().Notifications_NotTimingDuration.load())); },
        [this](const QVariant&) { tfNotTimingDuration_Open(); },
        [this] { reminderDuration_TextChange(tfNotTimingDuration, prefs().Notifications_NotTimingDuration); });
    holdPref(
        tfTimingDuration, [] { return QVariant(qint64(prefs().Notifications_TimingDuration.load())); },
        [this](const QVariant&) { tfTimingDuration_Open(); },
        [this] { reminderDuration_TextChange(tfTimingDuration, prefs().Notifications_TimingDuration); });
    tick(
        cbAway, [] { return bool(prefs().WarnMe); }, [](bool on) { prefs().WarnMe = on; });
    holdPref(
        tfIdleMinutes, [] { return QVariant(qint64(prefs().WarnIdleTicks.load())); },
        [this](const QVariant&) { tfIdleMinutes_Open(); }, [this] { tfIdleMinutes_LostFocus(); });

    // ---- Sync ----
    {
        const QList<QRadioButton*> devices = {rbAll, rbQuickStart};
        HeldFields::Field f;
        f.name = QStringLiteral("DeviceProjects");
        f.stored = [] { return QVariant(bool(prefs().WinPrefiPhoneSyncQuickStartProjectsOnly)); };
        f.shown = [devices] { return QVariant(checkedOf(devices)); };
        f.show = [this](const QVariant&) {
            rbAll_Open();
            rbQuickStart_Open();
        };
        f.write = [this](const HeldFields::Edit&) {
            const bool quickStart = rbQuickStart->isChecked();
            if (bool(prefs().WinPrefiPhoneSyncQuickStartProjectsOnly) == quickStart)
                return;
            prefs().WinPrefiPhoneSyncQuickStartProjectsOnly = quickStart;
            MarkFavoriteProjectsForIOS();
        };
        mHeld->Add(std::move(f));
    }
    holdPref(
        cbInvoiced, [] { return QVariant(bool(prefs().WinPrefiPhoneIncludeInvoiced)); },
        [this](const QVariant&) { cbInvoiced_Open(); },
        [this] {
            if (bool(prefs().WinPrefiPhoneIncludeInvoiced) == cbInvoiced->isChecked())
                return;
            prefs().WinPrefiPhoneIncludeInvoiced = cbInvoiced->isChecked();
            // Every phone is owed its whole set again, as for the projects.
            MarkFavoriteProjectsForIOS();
        });
    {
        // The Sync page shows the page of the stored mode until the user
        // moves between its pages: a sign-out or a mode set elsewhere shows,
        // also a sign-out that leaves cloud sync on (the data file closing).
        HeldFields::Field f;
        f.name = QStringLiteral("SyncMode");
        f.stored = [this] {
            // The account signed in, too: a sign-in as another account
            // without a sign-out between renames the page's header.
            App* a = App::instance();
            const bool signedIn = signedInToCloud();
            return QVariant(QVariantList{bool(prefs().WinPrefsSyncWifi), bool(prefs().WinPrefSyncCloud), signedIn,
                                         signedIn && a && a->Dravik ? a->Dravik->mCurrentUserName : QString()});
        };
        f.shown = [this] { return QVariant(mSyncPageMoves); };
        f.show = [this](const QVariant&) { showSyncPageOfMode(); };
        mHeld->Add(std::move(f));
    }

    mHeld->Note();
    mHeld->FollowWhileOpen(this);
}
