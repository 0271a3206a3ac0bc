#include "windows/support/RemindWin.h"

#include "core/App.h"
#include "core/text/EditedText.h"
#include "core/utils/UtilsTyped.h"
#include "integrations/idle/IdleKeeper.h"
#include "integrations/idle/SleepNotifier.h"
#include "platform/Clock.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "ui/controls/TextAreaWithSpellCheckingAndCopyPasteMenu.h"
#include "ui/controls/TypedRefusal.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

RemindWin::RemindWin(QWidget* parent) : BWWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Remind Me"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    resize(485, 210);
    setMinimumSize(315, 189);
    Label1 = new QLabel(QStringLiteral("Remind me in "), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(20, 18, 100, 20);
    HowLongField = new QLineEdit(QStringLiteral("30"), this);
    HowLongField->setGeometry(116, 18, 39, 22);
    HowLongField->installEventFilter(this);
    PopupMenu1 = new QComboBox(this);
    PopupMenu1->addItems({QStringLiteral("Minutes"), QStringLiteral("Hours")});
    PopupMenu1->setGeometry(167, 18, 128, 20);
    // In a bold font wider than the design's, "Remind me in" runs into the
    // field: the field and the popup move right to follow the label's text.
    const int textEnd = Label1->x() + Label1->fontMetrics().horizontalAdvance(Label1->text().trimmed()) + 6;
    if (const int shift = textEnd - HowLongField->x(); shift > 0) {
        Label1->resize(textEnd - Label1->x(), Label1->height());
        HowLongField->move(HowLongField->x() + shift, HowLongField->y());
        PopupMenu1->move(PopupMenu1->x() + shift, PopupMenu1->y());
    }
    TextField = new TextAreaWithSpellCheckingAndCopyPasteMenu(this);
    TextField->setPlainText(QStringLiteral("Reminder!\n"));
    TextField->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cancel->setAutoDefault(false);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setDefault(true);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(1000);
    connect(OK, &QPushButton::clicked, this, &RemindWin::OK_Action);
    connect(Cancel, &QPushButton::clicked, this, &RemindWin::Cancel_Action);
    connect(Timer1, &QTimer::timeout, this, &RemindWin::Timer1_Action);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void RemindWin::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    // The message area grows with the window; the buttons keep to its
    // bottom right corner.
    TextField->setGeometry(201, 63, width() - 201 - 20, height() - 63 - 63);
    Cancel->setGeometry(width() - 170, height() - 40, 69, 20);
    OK->setGeometry(width() - 89, height() - 40, 69, 20);
}

void RemindWin::Event_Open() {
    App* app = App::instance();
    if (!app || !app->Prefs)
        return;
    const int64_t row = app->Prefs->RemindMeMinuteHourPopup.load();
    // Only a damaged file holds another row: Minutes then.
    PopupMenu1->setCurrentIndex(row == 1 ? 1 : 0);
    mLoadedText = app->Prefs->RemindMeText;
    TextField->setPlainText(mLoadedText);
    mShownText = TextField->toPlainText();
    HowLongField->setText(app->Prefs->RemindMeTime);
}

void RemindWin::Event_Activate() {
    TextField->repaint();
    HowLongField->repaint();
}

bool RemindWin::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        Event_Activate();
    return BWWindow::event(event);
}

void RemindWin::closeEvent(QCloseEvent* event) {
    // Not the dialog's close step: it would ask reject(), which closes, and
    // the window would only be hidden.
    QWidget::closeEvent(event);
}

bool RemindWin::Close_Action() {
    close();
    return false;
}

bool RemindWin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == HowLongField && event->type() == QEvent::FocusIn) {
        // Typing replaces the amount. Deferred: the focus change sets its own
        // cursor after this.
        QTimer::singleShot(0, HowLongField, [field = HowLongField] { field->setSelection(0, 9); });
    }
    return BWWindow::eventFilter(watched, event);
}

qint64 RemindWin::PeriodMs(const QString& amount, int unitRow) {
    const std::optional<double> typed = Utils::ReadTypedNumber(amount, QLocale());
    const double value = typed.value_or(0);
    if (value <= 0)
        return 0;
    const double ms = std::trunc(value * (unitRow == 1 ? 3600.0 : 60.0) * 1000.0);
    // A timer takes whole milliseconds as an int; a longer wait would wrap.
    if (ms < 1 || ms > static_cast<double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<qint64>(ms);
}

void RemindWin::OK_Action() {
    const qint64 period = PeriodMs(HowLongField->text(), PopupMenu1->currentIndex());
    if (period <= 0) {
        // No number is said so; a number out of the timer's reach beeps.
        if (!Utils::ReadTypedNumber(HowLongField->text(), QLocale()))
            TypedRefusal::Tell(Utils::TypedKind::Number, HowLongField->text());
        else
            UserDialogs::instance().Beep();
        HowLongField->setFocus();
        HowLongField->selectAll();
        return;
    }
    if (App* app = App::instance(); app && app->Prefs) {
        app->Prefs->RemindMeText = message();
        app->Prefs->RemindMeTime = HowLongField->text();
        app->Prefs->RemindMeMinuteHourPopup = PopupMenu1->currentIndex();
    }
    Timer1->setInterval(static_cast<int>(period));
    Timer1->start();
    // The timer stands still while the machine sleeps; the reminder is due
    // after that much time, asleep or not, so a wake looks again.
    mDueSteadyMs = Clock::current()->steadyMSecs() + period;
    if (App* app = App::instance(); app && app->IdleKeeper && app->IdleKeeper->mSleepNotifier && !mWakeWatched) {
        mWakeWatched = true;
        connect(app->IdleKeeper->mSleepNotifier.get(), &SleepNotifier::wokeUp, this, &RemindWin::CheckDueAfterWake);
    }
    hide();
}

void RemindWin::CheckDueAfterWake() {
    if (!Timer1->isActive())
        return;
    const qint64 left = mDueSteadyMs - Clock::current()->steadyMSecs();
    if (left <= 0) {
        Timer1->stop();
        Timer1_Action();
    } else {
        Timer1->start(static_cast<int>(std::min<qint64>(left, Timer1->interval())));
    }
}

QString RemindWin::message() const {
    // The stored message as it was, with only what was typed changed (the
    // text area gives line ends and no-break spaces in a form of its own).
    return EditedText::Apply(mLoadedText, mShownText, TextField->toPlainText());
}

void RemindWin::Timer1_Action() {
    UserDialogs::instance().Box(message(), UserDialogs::Icon::Note, UserDialogs::Buttons::Ok);
    close();
}
