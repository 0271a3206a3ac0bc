/*
 * Turns the outcome of a recovery into sentences and shows them in dialogs. Tell walks the
 * outcome's timers, asks about each one that was running and passes the choice on to
 * JournalRecovery::TakeUpTimer. The first question also carries the notice, so a notice of its own
 * appears only when no question was asked. TellCloud shows a single notice, or none when
 * CloudExplanation returns an empty text. Nothing is stored here: the texts come from the outcome,
 * the clock, the locale and the session store reached through App.
 */
#include "app/RecoveryNotice.h"

#include "core/App.h"
#include "core/utils/UtilsDates.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Clock.h"
#include "platform/desktop/UserDialogs.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

namespace RecoveryNotice {

namespace {

using JournalRecovery::Kind;
using JournalRecovery::Outcome;

// Null when there is no App or no session store yet, so callers must check the result.
std::shared_ptr<Session> sessionOf(const JournalFormat::TimerEntry& timer) {
    App* app = App::instance();
    return app && app->SessionKeeper ? app->SessionKeeper->GetSession(timer.uid) : nullptr;
}

// The journal entry is followed by its uid to the session and from there to the project; a missing
// link gives an empty name, not an error.
QString projectNameOf(const JournalFormat::TimerEntry& timer) {
    const auto session = sessionOf(timer);
    const auto project = session ? session->myProject() : nullptr;
    return project ? project->Name() : QString();
}

QString quoted(const QString& text) {
    return QStringLiteral("\u201C") + text + QStringLiteral("\u201D");
}

// "2 new sessions, 1 changed session", the parts that apply.
QString whatCameBack(const Outcome& o) {
    QStringList parts;
    // Holds the list by reference, so the order of the calls below is the order of the parts in
    // the sentence. A count of zero adds nothing.
    auto count = [&parts](int n, const char* one, const char* many) {
        if (n > 0)
            parts << QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    count(o.sessionsAdded, "new session", "new sessions");
    count(o.sessionsChanged, "changed session", "changed sessions");
    count(o.sessionsDeleted, "deleted session", "deleted sessions");
    if (o.otherRecordsChanged)
        parts << QStringLiteral("changes to projects, categories, clients or the file's settings");
    if (parts.isEmpty())
        return QString();
    if (parts.size() == 1)
        return parts.first();
    // The last part is taken out before the join, so commas separate only the others: three parts
    // read "2 new sessions, 1 changed session and 1 deleted session".
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}  // namespace

QString MomentText(qint64 ms) {
    // The offset is looked up for the moment itself, not for now, so a time from before a
    // daylight-saving change still shows what the wall clock said then.
    const QDateTime clock = QDateTime::fromMSecsSinceEpoch(
        ms, QTimeZone(Clock::localOffsetAt(ms / 1000)));
    const qint64 nowMs = Clock::nowMSecs();
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(
        nowMs, QTimeZone(Clock::localOffsetAt(nowMs / 1000)));
    const QLocale locale;
    // The locale's own short pattern may hold a day period ("Bh:mm" in
    // Taiwan) that Qt writes as a stray letter; the shared pattern writes the
    // day-half word instead, as every other time the program shows.
    const QString time = locale.toString(clock.time(), Utils::TimePattern(locale, Utils::DateStyle::Short));
    // Calendar days are compared, not hours passed: 23:50 seen at 00:10 gets its date in front
    // although only 20 minutes lie between.
    if (clock.date() == now.date())
        return time;
    return locale.toString(clock.date(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
}

QString Message(const Outcome& o) {
    switch (o.kind) {
    case Kind::ChangedElsewhere:
        return QStringLiteral("Bellwick did not quit properly last time, and its data file was changed by another "
                              "program since.");
    case Kind::Unreadable:
        return QStringLiteral("Bellwick did not quit properly last time, and the record of the changes it kept "
                              "could not be read.");
    case Kind::Failed:
        return QStringLiteral("Bellwick did not quit properly last time, and the changes it kept could not be "
                              "brought back.");
    // Covers the kinds where changes or timers came back; Explanation has the matching default
    // branch and gives the details.
    default:
        return QStringLiteral("Bellwick did not quit properly last time.");
    }
}

QString Explanation(const Outcome& o) {
    QString text;
    // Starts with a space because it is appended to a finished sentence; empty when no file name
    // was kept.
    const QString kept = o.keptAs.isEmpty() ? QString() : QStringLiteral(" They are kept in ") + quoted(o.keptAs) +
                                                              QLatin1Char('.');
    switch (o.kind) {
    case Kind::ChangedElsewhere:
        text = QStringLiteral("The changes Bellwick kept of that run were not applied to it.") + kept;
        break;
    // "It" refers to the record that Message names for this kind, so the two texts must be changed
    // together. Without a kept file the explanation is empty.
    case Kind::Unreadable:
        text = o.keptAs.isEmpty() ? QString()
                                  : QStringLiteral("It is kept in ") + quoted(o.keptAs) + QLatin1Char('.');
        break;
    case Kind::Failed:
        text = QStringLiteral("Your data file is open as it was last saved.") + kept;
        break;
    default: {
        const QString back = whatCameBack(o);
        // With nothing to list the sentence ends at "is back."; otherwise it runs on, as in "is
        // back: 2 new sessions."
        text = QStringLiteral("Everything you did until ") + MomentText(o.lastMomentMs) + QStringLiteral(" is back") +
               (back.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + back + QLatin1Char('.'));
        if (o.refused > 0)
            text += QStringLiteral("\n\n") + QString::number(o.refused) +
                    (o.refused == 1 ? QStringLiteral(" record") : QStringLiteral(" records")) +
                    QStringLiteral(" of the changes could not be read back and left out.") +
                    (o.keptAs.isEmpty() ? QString()
                                        : QStringLiteral(" The record of the changes is kept in ") + quoted(o.keptAs) +
                                              QLatin1Char('.'));
        // Only paused timers are named here; Tell asks about the running ones through
        // TimerQuestion.
        for (const auto& timer : o.timers) {
            if (timer.paused)
                text += QStringLiteral("\n\n") + projectNameOf(timer) + QStringLiteral(" is paused, as it was.");
        }
        break;
    }
    }
    return text;
}

QString TimerQuestion(const JournalFormat::TimerEntry& timer) {
    return QStringLiteral("You were timing ") + projectNameOf(timer) + QStringLiteral(" since ") +
           MomentText(timer.startedMs.value_or(0)) + QLatin1Char('.');
}

void Tell(const Outcome& o) {
    // Returns before the loop, so for this kind no timer is taken up either.
    if (o.kind == Kind::Nothing)
        return;
    UserDialogs& dialogs = UserDialogs::instance();
    bool told = false;
    for (const auto& timer : o.timers) {
        // A paused timer, or one without a start time, leaves nothing to ask: it is taken up as it
        // was, and told stays false so that the notice below still appears.
        if (timer.paused || !timer.startedMs) {
            JournalRecovery::TakeUpTimer(timer, JournalRecovery::TimerChoice::KeepRunning, o.lastMomentMs);
            continue;
        }
        UserDialogs::MessageDialog question;
        question.icon = UserDialogs::Icon::Caution;
        question.title = QStringLiteral("Bellwick");
        // The first question opens with the outcome and puts its own text last in the explanation;
        // later ones show just the timer's question, so the outcome is told once.
        question.message = told ? TimerQuestion(timer) : Message(o);
        question.explanation = told ? QString() : Explanation(o) + QStringLiteral("\n\n") + TimerQuestion(timer);
        question.actionCaption = QStringLiteral("Keep Timing");
        question.alternateCaption = QStringLiteral("Stop at ") + MomentText(o.lastMomentMs);
        question.otherCaption = QStringLiteral("Discard");
        question.cancelShown = false;
        told = true;
        const auto answer = dialogs.Dialog(question);
        // Every answer except Action and Alternate ends as Discard, so a new kind of answer needs
        // its own branch here to keep the time.
        const auto choice = answer == UserDialogs::Answer::Action      ? JournalRecovery::TimerChoice::KeepRunning
                            : answer == UserDialogs::Answer::Alternate ? JournalRecovery::TimerChoice::StopAtEnd
                                                                       : JournalRecovery::TimerChoice::Discard;
        // Uses the same moment that the "Stop at" caption showed, and runs before the next timer's
        // question is asked.
        JournalRecovery::TakeUpTimer(timer, choice, o.lastMomentMs);
    }
    if (told)
        return;
    UserDialogs::MessageDialog notice;
    notice.icon = o.kind == Kind::Recovered || o.kind == Kind::TimersOnly || o.kind == Kind::Saved
                      ? UserDialogs::Icon::Note
                      : UserDialogs::Icon::Caution;
    notice.title = QStringLiteral("Bellwick");
    notice.message = Message(o);
    notice.explanation = Explanation(o);
    notice.cancelShown = false;
    // Lets the user copy the name of the kept file out of the text.
    notice.selectableText = !o.keptAs.isEmpty();
    dialogs.Dialog(notice);
}

// "It" in these sentences is the Bellwick of TellCloud's message, so they read properly only
// beneath it. A failure takes precedence over the count of changes.
QString CloudExplanation(const JournalRecovery::CloudOutcome& o) {
    QString text;
    if (o.failed)
        text = QStringLiteral("The changes it had not yet written to the sync database could not be handed to this "
                              "sign-in. They are kept for the next start.");
    else if (o.changes > 0)
        text = QString::number(o.changes) +
               (o.changes == 1 ? QStringLiteral(" change") : QStringLiteral(" changes")) +
               QStringLiteral(" it had not yet written to the sync database by ") + MomentText(o.lastMomentMs) +
               (o.changes == 1 ? QStringLiteral(" is") : QStringLiteral(" are")) +
               QStringLiteral(" written with this sign-in.");
    // Added after a failure too; the blank line is put in only when a sentence stands before it.
    if (o.refused > 0)
        text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + QString::number(o.refused) +
                (o.refused == 1 ? QStringLiteral(" record") : QStringLiteral(" records")) +
                QStringLiteral(" of the changes could not be read back and left out.") +
                (o.keptAs.isEmpty() ? QString()
                                    : QStringLiteral(" The record of the changes is kept in ") + quoted(o.keptAs) +
                                          QLatin1Char('.'));
    return text;
}

void TellCloud(const JournalRecovery::CloudOutcome& o) {
    // Built first because an empty text is the sign that there is nothing to tell.
    const QString explanation = CloudExplanation(o);
    if (explanation.isEmpty())
        return;
    UserDialogs::MessageDialog notice;
    notice.icon = o.failed || o.refused > 0 ? UserDialogs::Icon::Caution : UserDialogs::Icon::Note;
    notice.title = QStringLiteral("Bellwick");
    notice.message = QStringLiteral("Bellwick did not quit properly last time.");
    notice.explanation = explanation;
    notice.cancelShown = false;
    notice.selectableText = !o.keptAs.isEmpty();
    UserDialogs::instance().Dialog(notice);
}

}  // namespace RecoveryNotice
