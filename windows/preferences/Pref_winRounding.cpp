// The Rounding page of the preferences window, and the question about
// sessions exempt from rounding asked when the user leaves it.

#include "windows/preferences/Pref_win.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/FieldRanges.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cEmployeeKeeper.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/RuntimeException.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/TypedRefusal.h"
#include "windows/preferences/PrefNumbers.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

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

const QString kRoundQuestion =
    QStringLiteral("Round manually entered sessions?\n\nSome of your sessions were entered without the timer or were "
                   "adjusted after you stopped timing. Do you want to round these sessions too? Manually adjusted "
                   "sessions in archived projects will not be changed.");

}  // namespace

void Pref_win::wireRounding() {
    connect(UpRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ModeRadio_Action(UpRadio, QStringLiteral("up"));
    });
    connect(DownRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ModeRadio_Action(DownRadio, QStringLiteral("down"));
    });
    connect(NearestRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ModeRadio_Action(NearestRadio, QStringLiteral("nearest"));
    });
    connect(DontRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ModeRadio_Action(DontRadio, QStringLiteral("none"));
    });
    connect(Increment_f, &QLineEdit::textChanged, this, [this] { Increment_f_TextChange(); });
    connect(Increment_f, &QLineEdit::editingFinished, this, [this] { Increment_f_LostFocus(); });
    connect(Increment_Min, &QLineEdit::textChanged, this, [this] { Increment_Min_TextChange(); });
    for (QLineEdit* e : {Increment_f, Increment_Min})
        e->setAttribute(Qt::WA_InputMethodEnabled, false);
}

void Pref_win::RoundBox_Open() {
    OKtoChangeRounding = false;
    const QString mode = prefs().Rounding;
    if (mode.compare(QLatin1String("up"), Qt::CaseInsensitive) == 0) {
        UpRadio->setChecked(true);
    } else if (mode.compare(QLatin1String("down"), Qt::CaseInsensitive) == 0) {
        DownRadio->setChecked(true);
    } else if (mode.compare(QLatin1String("nearest"), Qt::CaseInsensitive) == 0) {
        NearestRadio->setChecked(true);
    } else if (mode.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        DontRadio->setChecked(true);
    } else {
        Debug::Warning(QStringLiteral("Pref_win.RoundBox.Open bad value ") + mode, 3);
        DontRadio->setChecked(true);
    }
    showWhole(Increment_f, QString::number(prefs().RoundIncr.load()), kRoundingMinutesLength);
    showWhole(Increment_Min, QString::number(prefs().RoundIncrMinimum.load()), kRoundingMinutesLength);
    OKtoChangeRounding = true;
}

void Pref_win::ReapplyIcon_Open() {
    ReapplyIcon->Init(QStringLiteral("infoicon_ongrey"));
}

void Pref_win::roundingStored() {
    RoundingChanged = true;
    UpdateWindowsWhenDone();
    ReapplyNote->show();
    ReapplyIcon->show();
}

void Pref_win::ModeRadio_Action(QRadioButton* radio, const QString& mode) {
    // The minimum matters to every mode but "none"; this runs during the
    // page's load too.
    MinRounding->setVisible(radio == DontRadio ? !radio->isChecked() : radio->isChecked());
    if (!OKtoChangeRounding)
        return;
    prefs().Rounding = mode;
    roundingStored();
    if (radio == UpRadio && UpRadio->isChecked() && prefs().RoundIncrMinimum < prefs().RoundIncr)
        showWhole(Increment_Min, QString::number(prefs().RoundIncr.load()), kRoundingMinutesLength);
}

void Pref_win::Increment_f_TextChange() {
    try {
        const int64_t increment = PrefNumbers::ToInteger(Increment_f->text());
        // What the preferences file keeps, and no more.
        if (!OKtoChangeRounding || !FieldRanges::kRoundingMinutes.contains(double(increment)))
            return;
        prefs().RoundIncr = increment;
        if (UpRadio->isChecked() && prefs().RoundIncrMinimum < prefs().RoundIncr)
            showWhole(Increment_Min, QString::number(prefs().RoundIncr.load()), kRoundingMinutesLength);
        roundingStored();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.Increment_f.TextChange"), 3, std::current_exception());
    }
}

void Pref_win::Increment_f_LostFocus() {
    // A refused increment left on show ("Round To 0 Minutes") would tell the
    // user the sessions round to it while they go on rounding to the one in
    // force: once the field is left it shows that one. Showing it is no
    // rounding change.
    const QString typed = Increment_f->text();
    const std::optional<double> read = PrefNumbers::Read(typed);
    if (read && PrefNumbers::ToInteger(typed) == prefs().RoundIncr.load())
        return;
    const bool wasOK = OKtoChangeRounding;
    OKtoChangeRounding = false;
    showWhole(Increment_f, QString::number(prefs().RoundIncr.load()), kRoundingMinutesLength);
    OKtoChangeRounding = wasOK;
    if (!read && !typed.trimmed().isEmpty())
        TypedRefusal::Tell(Utils::TypedKind::Number, typed);
    else
        UserDialogs::instance().Beep();
}

void Pref_win::Increment_Min_TextChange() {
    if (!OKtoChangeRounding)
        return;
    const int64_t minimum = PrefNumbers::ToInteger(Increment_Min->text());
    if (!FieldRanges::kRoundingMinimumMinutes.contains(double(minimum)))
        return;
    prefs().RoundIncrMinimum = minimum;
    roundingStored();
}

void Pref_win::AskUserAboutRounding() {
    if (!RoundingChanged)
        return;
    try {
        Preferences_o& p = prefs();
        if (DontRadio->isChecked()) {
            p.Update();
            return;
        }
        RoundingChanged = false;
        App* a = app();
        const auto sessions = a && a->SessionKeeper ? a->SessionKeeper->GetAllSessions()
                                                    : std::vector<std::shared_ptr<Session>>();
        // The question is about the user's own sessions. A team mate's time
        // typed by hand (synced, or imported for a team report) is their
        // record: clearing its flag would change their hours on every copy.
        std::shared_ptr<cEmployee> me;
        if (a && a->EmployeeKeeper && File::FileLoaded && !sessions.empty()) {
            try {
                me = a->EmployeeKeeper->GetCurrentEmployee();
            } catch (...) {
                rethrowIfEnding(std::current_exception());
            }
        }
        const auto mine = [&me](const std::shared_ptr<Session>& s) {
            const auto member = s->Employee();
            return !me || !member || member == me;
        };
        bool exemptShown = false;
        for (const auto& s : sessions)
            if (s && mine(s) && !s->Invisible() && s->DoNotRound() && !s->IsTiming()) {
                exemptShown = true;
                break;
            }
        // Yes changes the durations and amounts of every hand-entered
        // session at once, with no undo: a careless Return must not.
        bool exemptionsCleared = false;
        if (exemptShown && UserDialogs::instance().Box(kRoundQuestion, UserDialogs::Icon::Question,
                                                       UserDialogs::Buttons::YesNoDefaultNo) == UserDialogs::Answer::Yes) {
            // The list was taken before the question: a session deleted while
            // the user read it (by a sync or another window) is not rounded,
            // stamped or announced again.
            for (const auto& s : sessions) {
                if (!s || s->Deleted() || !mine(s))
                    continue;
                const auto project = s->myProject();
                if (project && project->Archived())
                    continue;
                exemptionsCleared = exemptionsCleared || s->DoNotRound();
                s->SetDoNotRound(false);
            }
        }
        if (a)
            a->UpdateAllWindows();
        UpdateWindows = false;
        p.Update();
        // The cleared flags reach the data file at its next save, which may
        // come long before this window closes: were the program to end in
        // between, the next start would round those sessions by the settings
        // before the change (a 7-minute session rounded down to nothing).
        // The settings the user answered for are written with them.
        if (exemptionsCleared)
            p.Write();
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Pref_win.AskUserAboutRounding"), 3, std::current_exception());
    }
}
