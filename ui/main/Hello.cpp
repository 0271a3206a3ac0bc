/*
 * Chooses the sentence shown by the idle panel's label and shrinks its font until the sentence
 * fits. Resting texts come from Update, which the repeating timer runs through PerformAction;
 * button hints come from showHint. ShowingMouseOver keeps the two apart: while it is set, neither
 * a greeting nor a further hint replaces the current one, until ShowDefault or the timer clears
 * it. Both ways write through showText, so fitFont sees each new text. changeEvent and resizeEvent
 * call fitFont again when the font or the room changes.
 */
#include "ui/main/Hello.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/Random_o.h"
#include "model/stores/cSessionKeeper.h"
#include "platform/Date.h"
#include "platform/RuntimeException.h"
#include "settings/Preferences_o.h"
#include "ui/controls/UIStyles.h"

#include <QEvent>
#include <QFontMetrics>
#include <QRandomGenerator>

#include <algorithm>

std::function<double()> Hello::Random;

namespace {

// Without an app or its preferences the answer is yes, so the label still greets.
bool showChatter() {
    App* app = App::instance();
    return !app || !app->Prefs || app->Prefs->ShowChatter.load();
}

}  // namespace

Hello::Hello(QWidget* parent) : QLabel(parent) {
    // Hints name projects and team members as they were written.
    setTextFormat(Qt::PlainText);
    setFont(UIStyles::GetTextFontLargeSize());
    UpdateTimer.setInterval(kRefreshMs);
    connect(&UpdateTimer, &QTimer::timeout, this, &Hello::PerformAction);
    // Left to the timer alone, the label would stay empty for the first minute; Init fills it at
    // once.
    UpdateTimer.start();
}

void Hello::showText(const QString& text) {
    setText(text);
    fitFont();
}

void Hello::fitFont() {
    // The greeting's size was chosen for a narrower face than most Linux
    // desktops use: a long quotation would run past the window's edge. The
    // size steps down until the text fits, never below kSmallestPoints.
    if (mDesignPoints <= 0)
        mDesignPoints = font().pointSizeF();
    // Each fit starts again from the design size, not from the last result, so a short text after
    // a long one gets its full size back.
    QFont fitted = font();
    fitted.setPointSizeF(mDesignPoints);
    const int room = contentsRect().width() - 2 * margin();
    // From 14.5 points the steps are 13.5, 12.5 and then 12, where std::max stops the 11.5. A
    // design size of 12 or less skips the loop and is kept; a text still too wide at 12 is left at
    // that size.
    while (fitted.pointSizeF() > kSmallestPoints && QFontMetrics(fitted).horizontalAdvance(text()) > room)
        fitted.setPointSizeF(std::max<qreal>(kSmallestPoints, fitted.pointSizeF() - 1));
    if (fitted == font())
        return;
    // setFont calls changeEvent before it returns. Without the flag the shrunken size would be
    // taken for the design size, and later texts could not grow back.
    mFitting = true;
    setFont(fitted);
    mFitting = false;
}

void Hello::changeEvent(QEvent* event) {
    // A font set from outside is the design's size to fit from.
    if (event->type() == QEvent::FontChange && !mFitting) {
        mDesignPoints = font().pointSizeF();
        fitFont();
    }
    QLabel::changeEvent(event);
}

void Hello::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fitFont();
}

// The replaceable source wins, then the app's generator, then Qt's global one when there is no app
// or it has no generator.
double Hello::draw() {
    if (Random)
        return Random();
    App* app = App::instance();
    return app && app->GetRandom ? app->GetRandom->generateDouble() : QRandomGenerator::global()->generateDouble();
}

QStringList Hello::Quotes() {
    // Public-domain sayings about time; the repeated ones come up more often.
    return {
        QStringLiteral("Time and tide wait for no man. ~ Geoffrey Chaucer"),
        QStringLiteral("Men talk of killing time, while time quietly kills them. ~ Dion Boucicault"),
        QStringLiteral("Take care of the minutes and the hours will take care of themselves. ~ Lord Chesterfield"),
        QStringLiteral("Dost thou love life? Then do not squander time. ~ Benjamin Franklin"),
        QStringLiteral("Time discovers truth. ~ Seneca"),
        QStringLiteral("Make hay while the sun shines."),
        QStringLiteral("The more business a man has to do, the more he is able to accomplish. ~ Samuel Johnson"),
        QStringLiteral("Time is what we want most, but what we use worst. ~ William Penn"),
        QStringLiteral("Time spent laughing is time well spent."),
        QStringLiteral("Time is but the stream I go a-fishing in. ~ Henry David Thoreau"),
        QStringLiteral("He that rises late must trot all day. ~ Benjamin Franklin"),
        QStringLiteral("Time is money. ~ Benjamin Franklin"),
        QStringLiteral("Time flies over us, but leaves its shadow behind. ~ Nathaniel Hawthorne"),
        QStringLiteral("It is not that we have a short time to live, but that we waste a lot of it. ~ Seneca"),
        QStringLiteral("The early bird catches the worm."),
        QStringLiteral("Dost thou love life? Then do not squander time. ~ Benjamin Franklin"),
        QStringLiteral("While we are postponing, life speeds by. ~ Seneca"),
        QStringLiteral("He who knows most grieves most for wasted time. ~ Dante Alighieri"),
        QStringLiteral("Never put off till tomorrow what may be done the day after tomorrow just as well. ~ Mark Twain"),
        QStringLiteral("Time is the most valuable thing a man can spend. ~ Theophrastus"),
        QStringLiteral("It is not that we have a short time to live, but that we waste a lot of it. ~ Seneca"),
        QStringLiteral("Better three hours too soon than a minute too late. ~ William Shakespeare"),
        QStringLiteral("Our costliest expenditure is time. ~ Theophrastus"),
        QStringLiteral("Hold fast the time! Guard it, watch over it, every hour, every minute. ~ Thomas Mann"),
        QStringLiteral("Time is a great teacher, but unfortunately it kills all its pupils. ~ Hector Berlioz"),
        QStringLiteral("I wasted time, and now doth time waste me. ~ William Shakespeare"),
        QStringLiteral("Time and tide wait for no man. ~ Geoffrey Chaucer"),
        QStringLiteral("Lost time is never found again. ~ Benjamin Franklin"),
        QStringLiteral("While we are postponing, life speeds by. ~ Seneca"),
        QStringLiteral("Time is the wisest counsellor of all. ~ Pericles"),
        QStringLiteral("Time heals what reason cannot. ~ Seneca"),
        QStringLiteral("Nature does not hurry, yet everything is accomplished. ~ Lao Tzu"),
        QStringLiteral("Procrastination is the thief of time. ~ Edward Young"),
        QStringLiteral("A stitch in time saves nine."),
        QStringLiteral("Lost time is never found again. ~ Benjamin Franklin"),
        QStringLiteral("Know the true value of time; snatch, seize, and enjoy every moment of it. ~ Lord Chesterfield"),
        QStringLiteral("Everything comes to him who hustles while he waits. ~ Thomas Edison"),
        QStringLiteral("Ordinary people think merely of spending time; great people think of using it. ~ Schopenhauer"),
        QStringLiteral("To choose time is to save time. ~ Francis Bacon"),
        QStringLiteral("You may delay, but time will not. ~ Benjamin Franklin"),
        QStringLiteral("Lost time is never found again. ~ Benjamin Franklin"),
        QStringLiteral("As if you could kill time without injuring eternity. ~ Henry David Thoreau"),
        QStringLiteral("Better three hours too soon than a minute too late. ~ William Shakespeare"),
        QStringLiteral("Time is generally the best doctor. ~ Ovid"),
        QStringLiteral("Time stays long enough for anyone who will use it. ~ Leonardo da Vinci"),
        QStringLiteral("Time wasted is existence; used, is life. ~ Edward Young"),
        QStringLiteral("Well begun is half done. ~ Aristotle"),
        QStringLiteral("Never leave that till tomorrow which you can do today. ~ Benjamin Franklin"),
        QStringLiteral("Many hands make light work."),
        QStringLiteral("Time is money. ~ Benjamin Franklin"),
        QStringLiteral("Those who use time worst are the first to complain of its shortness. ~ Jean de La Bruyère"),
        QStringLiteral("Time is the wisest counsellor of all. ~ Pericles"),
        QStringLiteral("Punctuality is the soul of business. ~ Thomas Chandler Haliburton"),
        QStringLiteral("One today is worth two tomorrows. ~ Benjamin Franklin"),
        QStringLiteral("One today is worth two tomorrows. ~ Benjamin Franklin"),
        QStringLiteral("An hour in the morning is worth two in the evening."),
        QStringLiteral("Little strokes fell great oaks. ~ Benjamin Franklin"),
        QStringLiteral("Well begun is half done. ~ Aristotle"),
        QStringLiteral("Slow and steady wins the race. ~ Aesop"),
        QStringLiteral("The future is purchased by the present. ~ Samuel Johnson"),
        QStringLiteral("The butterfly counts not months but moments, and has time enough. ~ Rabindranath Tagore"),
    };
}

void Hello::Update() {
    try {
        App* app = App::instance();
        // The welcome is decided before the preference and the hint flag, so with no visible
        // session it shows even when chatter is off or a hint is up.
        if (!app || !app->SessionKeeper || !app->SessionKeeper->HaveVisibleSessions()) {
            ShowWelcome();
            return;
        }
        if (!showChatter()) {
            showText(QString());
            return;
        }
        if (ShowingMouseOver)
            return;
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // With an even draw in [0, 1), about 0.8 percent of the draws, or one in 125, bring a
        // quotation. ShowQuote draws a second number for its choice, so a source fixed at 0.999
        // gives the last entry.
        if (draw() > 0.992) {
            ShowQuote();
            return;
        }
        // Each limit belongs to the later part of the day: hour 11 is morning, 12 afternoon, 17
        // still afternoon, 18 evening.
        const int hour = Date::now().Hour();
        if (hour < 12)
            showText(QStringLiteral("Good morning. What are you working on?"));
        else if (hour < 18)
            showText(QStringLiteral("Good afternoon. What are you working on?"));
        else
            showText(QStringLiteral("Good evening. What are you working on?"));
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Hello.Update"), 3, std::current_exception());
    }
}

void Hello::showHint(const QString& text, bool defaultAlignment, const char* context) {
    try {
        // With chatter off the label is blanked, a welcome included, and the flag stays as it was;
        // the next Update brings the welcome back if it is due.
        if (!showChatter()) {
            showText(QString());
            return;
        }
        // The first hint stays: moving straight to another button shows nothing new unless the
        // flag was cleared in between.
        if (ShowingMouseOver)
            return;
        if (defaultAlignment)
            setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        showText(text);
        // Set after the text, so if showing it throws, no flag is left to hold back the greeting.
        ShowingMouseOver = true;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QString::fromLatin1(context), 3, std::current_exception());
    }
}

void Hello::ShowPlayMouseOver() {
    showHint(QStringLiteral("Start a timer..."), true, "Hello.ShowPlayMouseOver");
}

void Hello::ShowNewSessionMouseOver() {
    showHint(QStringLiteral("Add time..."), false, "Hello.ShowNewSessionMouseOver");
}

void Hello::ShowMoreMenu() {
    showHint(QStringLiteral("Add or start timing retroactively and more..."), false, "Hello.ShowMoreMenu");
}

void Hello::ShowDefault() {
    ShowingMouseOver = false;
    // A new interval restarts a running timer, so the next refresh comes a full 15 seconds from
    // now; the hint stays on the label until then.
    UpdateTimer.setInterval(kAfterHintMs);
}

void Hello::ShowWelcome() {
    showText(QStringLiteral("Welcome! Click + or play to get started..."));
}

void Hello::ShowQuote() {
    const QStringList quotes = Quotes();
    // The product is cut to a whole index: with 61 entries a draw of 0.5 gives 30.5 and so index
    // 30, and 0.999 gives 60. A source that returned 1.0 would give 61, one past the end, and qMin
    // holds it at 60. A saying listed three times has three chances in 61.
    const auto index = qMin<qsizetype>(quotes.size() - 1, qsizetype(draw() * quotes.size()));
    showText(quotes.at(index));
}

void Hello::ShowClickedIdle() {
    try {
        Debug::Warning(QStringLiteral("Hello.ShowClickedIdle unused"), 3);
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("Hello.ShowClickedIdle"), 3, std::current_exception());
    }
}

void Hello::PerformAction() {
    // Cleared first, or Update would return early and leave the hint. A hint still up at a refresh
    // gives way even if the pointer has not left the button.
    ShowingMouseOver = false;
    Update();
    // Undoes the shorter wait set by ShowDefault. Update logs ordinary failures instead of passing
    // them on, so this line is still reached after one.
    UpdateTimer.setInterval(kRefreshMs);
}
