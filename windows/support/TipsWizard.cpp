/*
 * Builds the tips window from the rows of TipsPages and moves the user through its pages. The
 * index of TabPanel1 is the page number, and the preference TipsPage says where the next new
 * window starts, so page changes go through turnTo and, except in Reset, through store as well.
 * The caption of NextBut is state too: while it reads "Close", a click hides the window instead of
 * turning the page. buildPages has to run before the opening steps, which need the stack of pages.
 */
#include "windows/support/TipsWizard.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/utils/UtilsMail.h"
#include "platform/desktop/DesktopShell.h"
#include "platform/sound/SoundPlayer.h"
#include "settings/Preferences_o.h"
#include "ui/controls/HeldFields.h"
#include "ui/controls/StaticURL.h"
#include "windows/support/PictureCanvas.h"
#include "windows/support/SupportAddresses.h"
#include "windows/support/TipsPages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>

namespace {

// The QPointer turns null by itself once the closed window is deleted, so the next instance()
// builds a new window instead of handing out a dangling pointer.
QPointer<TipsWizard>& shared() {
    static QPointer<TipsWizard> window;
    return window;
}

// Null while there is no App or it has no preferences; callers test for that and then fall back to
// a default or skip the write.
Preferences_o* prefs() {
    App* app = App::instance();
    return app ? app->Prefs.get() : nullptr;
}

// Sizes are given in the points of the screen the pages were laid out for,
// where a point is a pixel.
QFont sized(QFont font, int points, bool bold = false) {
    // Pixel size, not point size, keeps the texts at the scale of the fixed rectangles. The weight
    // is set both ways, so leaving out the third argument also clears a bold that the font came
    // with.
    font.setPixelSize(points);
    font.setBold(bold);
    return font;
}

// "One\nTwo" gives "One"; a text without a line break comes back whole.
QString firstLine(const QString& shown) {
    return shown.section(QLatin1Char('\n'), 0, 0);
}

}  // namespace

TipsWizard* TipsWizard::instance() {
    if (!shared())
        shared() = new TipsWizard();
    return shared();
}

TipsWizard* TipsWizard::current() {
    return shared();
}

TipsWizard::TipsWizard() : BWWindow(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TipsWizard"));
    setWindowTitle(QStringLiteral("Tips & Tricks"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    setFixedSize(361, 358);
    setAutoFillBackground(true);
    // Window and text colour are set together, so the pages stay black on white under a dark
    // system palette as well.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    // Comes before the opening steps, since turnTo and CurrentPage use TabPanel1 without testing
    // it for null.
    buildPages();

    NextBut = new QPushButton(QStringLiteral("Next >>"), this);
    NextBut->setObjectName(QStringLiteral("NextBut"));
    NextBut->setGeometry(254, 318, 98, 20);
    NextBut->setFont(sized(NextBut->font(), 11));
    NextBut->setDefault(true);
    ShowTips = new QCheckBox(QStringLiteral("Show Daily Tips"), this);
    ShowTips->setObjectName(QStringLiteral("ShowTips"));
    ShowTips->setGeometry(120, 319, 132, 20);
    ShowTips->setFont(sized(ShowTips->font(), 11));
    ShowTips->setChecked(true);
    PreviousBut = new QPushButton(QStringLiteral("<< Previous"), this);
    PreviousBut->setObjectName(QStringLiteral("PreviousBut"));
    PreviousBut->setGeometry(14, 318, 98, 20);
    PreviousBut->setFont(sized(PreviousBut->font(), 11));
    PreviousBut->setAutoDefault(false);
    PreviousBut->setEnabled(false);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(100);
    Timer1->start();
    // The row below the pages goes into the same map as the page controls, so Control() finds
    // both. A table row with one of these three names would lose its entry here, because insert
    // replaces.
    for (QWidget* w : {static_cast<QWidget*>(NextBut), static_cast<QWidget*>(ShowTips),
                       static_cast<QWidget*>(PreviousBut)})
        m_controls.insert(w->objectName(), w);

    // Read before toggled is connected below, so taking over the stored value does not write it
    // back.
    if (Preferences_o* p = prefs())
        ShowTips->setChecked(p->ShowTips.load());
    // The preferences window edits the same setting: while this window is
    // open its box shows a change made there, so a click never acts on a
    // stale tick.
    auto* held = new HeldFields(this);
    held->Add(HeldFields::Tick(
        ShowTips->objectName(), ShowTips,
        [] {
            Preferences_o* p = prefs();
            return p ? QVariant(p->ShowTips.load()) : QVariant();
        },
        nullptr));
    held->Note();
    held->FollowWhileOpen(this);
    // toggled also fires when code sets the tick, not only on a click. The Showing() test keeps a
    // change that HeldFields is putting into the box from being written to the preference again.
    connect(ShowTips, &QCheckBox::toggled, this, [held](bool ticked) {
        if (held->Showing())
            return;
        if (Preferences_o* p = prefs())
            p->ShowTips = ticked;
        held->Note(QStringLiteral("ShowTips"));
    });
    connect(NextBut, &QPushButton::clicked, this, &TipsWizard::NextBut_Action);
    connect(PreviousBut, &QPushButton::clicked, this, &TipsWizard::PreviousBut_Action);

    // Centres the content area: 361 by 358 has its centre at (180, 178), so a screen centre of
    // (959, 519) puts the window at (779, 341).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The opening steps: the kept page now, the one after it next time. A
    // page from an edited file outside the pages counts as the first tip.
    int64_t kept = prefs() ? prefs()->TipsPage.load() : 0;
    // Both bounds are needed because the value becomes an index into the stack: -1 or 51 would
    // select no page. Without preferences the value is 0, the start of the tour.
    if (kept < 0 || kept > kLastPage)
        kept = kFirstTip;
    turnTo(static_cast<int>(kept));
    // Written at once, so the next opening moves on even if closeEvent never runs. Opening on page
    // 3 stores 4; closing there later puts 3 back, as a tour page is resumed, not skipped.
    store(kept + 1);
    ShowHidePrevious();
    // Opening on page 50 has just stored 51; this wraps it to 7, so that the tips go round without
    // repeating the tour.
    if (prefs() && prefs()->TipsPage.load() > kLastPage)
        store(kFirstTip);
    update();
}

TipsWizard::~TipsWizard() = default;

// Creates the pages, then one widget per table row, and wires the clickable ones last, when they
// can be looked up by name. Names must be unique in the table, since a second row of the same name
// would replace the first in m_controls.
void TipsWizard::buildPages() {
    const QRect panel = TipsPages::PanelRect();
    TabPanel1 = new QStackedWidget(this);
    TabPanel1->setObjectName(QStringLiteral("TabPanel1"));
    TabPanel1->setGeometry(panel);
    // Pages are added in number order because widget(c.page) and CurrentPage() take the stack
    // index as the page number. A new page in the table needs kPageCount raised with it.
    for (int i = 0; i < TipsPages::kPageCount; ++i) {
        auto* page = new QWidget(TabPanel1);
        page->setObjectName(QStringLiteral("page%1").arg(i));
        TabPanel1->addWidget(page);
    }
    using K = TipsControl::Kind;
    for (const TipsControl& c : TipsPages::Table()) {
        QWidget* page = TabPanel1->widget(c.page);
        QWidget* parent = page;
        QPoint origin = panel.topLeft();
        // The picture of page 9 belongs to the body label, shown and hidden
        // with it.
        if (c.name == QLatin1String("Canvas19")) {
            // Label10 must already be in m_controls, so its row has to come before this one in the
            // table. Measured from (22, 46), a picture at (30, 60) lands at (8, 14) inside the
            // label.
            parent = m_controls.value(QStringLiteral("Label10"));
            origin = QPoint(22, 46);
        }
        // Turns content area coordinates into those of the parent. The panel starts at (-15, -4),
        // so a control at (20, 30) goes to (35, 34) on its page.
        const QRect place = c.rect.translated(-origin);
        // Stays null unless a case below sets it, and it is used without a test after the switch,
        // so a new Kind needs a case of its own here.
        QWidget* made = nullptr;
        const QString shown = TipsPages::Shown(c.text);
        switch (c.kind) {
        case K::Title:
        case K::Label:
        case K::BoldLabel: {
            auto* label = new QLabel(parent);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setTextInteractionFlags(Qt::NoTextInteraction);
            if (c.kind == K::Title) {
                label->setFont(sized(label->font(), 14, true));
                // A title too long for one line goes on in a second where
                // the table gives it the room.
                label->setWordWrap(true);
                label->setText(firstLine(shown));
            } else {
                label->setWordWrap(c.kind == K::Label);
                if (c.kind == K::BoldLabel)
                {
                    QFont bold = label->font();
                    bold.setBold(true);
                    label->setFont(bold);
                }
                label->setText(shown);
            }
            QRect r = place;
            // The height depends on the font, the wrapping and the text, so this has to stay after
            // all three are set.
            if (r.height() < 0)
                r.setHeight(label->heightForWidth(r.width()));
            label->setGeometry(r);
            made = label;
            break;
        }
        case K::Picture: {
            auto* canvas = new PictureCanvas(c.file, parent);
            canvas->setGeometry(place);
            made = canvas;
            break;
        }
        case K::Button: {
            auto* button = new QPushButton(shown, parent);
            button->setAutoDefault(false);
            button->setGeometry(place);
            if (c.name == QLatin1String("MoreHints"))
                button->setFont(sized(button->font(), 9));
            made = button;
            break;
        }
        case K::CheckBox: {
            auto* box = new QCheckBox(shown, parent);
            box->setChecked(true);
            box->setToolTip(QStringLiteral("Include sessions which are checked.\n  \nYou can hide old reported or "
                                           "invoiced sessions by checking the boxes above on the left and "
                                           "deselecting this option."));
            box->setGeometry(place);
            made = box;
            break;
        }
        case K::Link: {
            auto* link = new StaticURL(firstLine(shown), parent);
            link->setAlignment(Qt::AlignCenter);
            link->setGeometry(place);
            link->URL = Utils::GetMailURL(QStringLiteral("I have some thoughts on Bellwick"), QString());
            link->Setup();
            made = link;
            break;
        }
        }
        made->setObjectName(c.name);
        m_controls.insert(c.name, made);
    }
    // The body text of page 21 lies over its picture.
    if (QWidget* label = m_controls.value(QStringLiteral("Label97")))
        label->raise();

    // The casts here and below are unchecked: the table must list MoreHints and PushButton1 to 3
    // as buttons, Canvas29 and Canvas30 as pictures. MoreHints goes straight to DoNext, past the
    // caption test of NextBut_Action.
    connect(static_cast<QPushButton*>(m_controls.value(QStringLiteral("MoreHints"))), &QPushButton::clicked, this,
            &TipsWizard::DoNext);
    const QString mobile =
        SupportAddresses::MobileAppPage(QStringLiteral("utm_source=dsktop&utm_medium=banner&utm_campaign=tips"));
    connect(static_cast<QPushButton*>(m_controls.value(QStringLiteral("PushButton1"))), &QPushButton::clicked, this,
            [this, mobile] { openLink(mobile); });
    connect(static_cast<QPushButton*>(m_controls.value(QStringLiteral("PushButton2"))), &QPushButton::clicked, this,
            [this] { openLink(SupportAddresses::current().FacebookPage); });
    connect(static_cast<QPushButton*>(m_controls.value(QStringLiteral("PushButton3"))), &QPushButton::clicked, this,
            [this] { openLink(SupportAddresses::current().TwitterPage); });
    for (const auto& [name, facebook] : {std::pair{"Canvas29", true}, std::pair{"Canvas30", false}}) {
        auto* canvas = static_cast<PictureCanvas*>(m_controls.value(QString::fromLatin1(name)));
        canvas->setCursor(Qt::PointingHandCursor);
        // The flag is copied into the lambda, so each picture keeps its own choice after the loop
        // has ended. The address itself is looked up at the click.
        connect(canvas, &PictureCanvas::pressed, this, [this, facebook = facebook] {
            openLink(facebook ? SupportAddresses::current().FacebookPage : SupportAddresses::current().TwitterPage);
        });
    }
}

QWidget* TipsWizard::Control(const QString& name) const {
    return m_controls.value(name);
}

int TipsWizard::CurrentPage() const {
    return TabPanel1->currentIndex();
}

// Only switches the page. Callers store the page and refresh the buttons themselves, in that order
// after this call, as ShowHidePrevious reads the current page.
void TipsWizard::turnTo(int page) {
    TabPanel1->setCurrentIndex(page);
}

void TipsWizard::store(int64_t page) {
    if (Preferences_o* p = prefs())
        p->TipsPage = page;
}

void TipsWizard::openLink(const QString& address) {
    DesktopShell::instance().openUrlOrTell(QUrl(address));
}

// Disables the button rather than hiding it. It is off on 0 and 7, the first page of the tour and
// of the tips, so going back cannot leave the tips for the tour.
void TipsWizard::ShowHidePrevious() {
    const int page = CurrentPage();
    Debug::Msg(QStringLiteral("Showing tip: ") + QString::number(page));
    PreviousBut->setEnabled(page != 0 && page != kFirstTip);
}

// Skips what is left of the tour. From page 7 on it does nothing, so a tip already showing stays.
// The caption is reset because the tour's last page may have set it to "Close".
void TipsWizard::AdvancePastTutorial() {
    if (CurrentPage() >= kFirstTip)
        return;
    turnTo(kFirstTip);
    store(kFirstTip);
    NextBut->setText(QStringLiteral("Next >>"));
    ShowHidePrevious();
}

void TipsWizard::DoNext() {
    const int page = CurrentPage();
    // From 50 on to 7, not to 0: the tour is not part of the cycle.
    if (page == kLastPage) {
        turnTo(kFirstTip);
        store(kFirstTip);
        ShowHidePrevious();
        return;
    }
    turnTo(page + 1);
    store(page + 1);
    // Going from 5 to 6 sets "Close" and plays the applause. Any other step restores the caption,
    // which matters when DoNext is called on page 6 itself and shows 7.
    if (page + 1 == kLastTourPage) {
        NextBut->setText(QStringLiteral("Close"));
        SoundPlayer::instance().play(TimerSound::Applause);
    } else {
        NextBut->setText(QStringLiteral("Next >>"));
    }
    ShowHidePrevious();
}

void TipsWizard::Reset() {
    turnTo(0);
    PreviousBut->setEnabled(false);
}

void TipsWizard::NextBut_Action() {
    // The caption decides, so this literal has to match the one DoNext sets; translating or
    // rewording one alone would break the end of the tour.
    if (NextBut->text() != QLatin1String("Close")) {
        DoNext();
        return;
    }
    // The end of the tour hides the window; it comes back on the first tip.
    hide();
    // hide() does not go through closeEvent, so the step from 6 to 7 is made and stored here. The
    // window lives on, and instance() returns it without new opening steps.
    const int page = CurrentPage() + 1;
    turnTo(page);
    store(page);
    NextBut->setText(QStringLiteral("Next >>"));
    ShowHidePrevious();
}

void TipsWizard::PreviousBut_Action() {
    // Needs no lower bound, as the button is disabled on pages 0 and 7.
    const int page = CurrentPage() - 1;
    turnTo(page);
    store(page);
    NextBut->setText(QStringLiteral("Next >>>"));
    ShowHidePrevious();
}

void TipsWizard::closeEvent(QCloseEvent* event) {
    // The next opening shows the tip after this one, or the tour page where
    // the user stopped.
    const int page = CurrentPage();
    // Closing on 12 stores 13, on 50 stores 7, and on tour page 3 stores 3.
    if (page >= kFirstTip)
        store(page == kLastPage ? kFirstTip : page + 1);
    else
        store(page);
    // Not the dialog's close step, which would only hide the window.
    QWidget::closeEvent(event);
}

bool TipsWizard::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate)
        Debug::Msg(QStringLiteral("Tips deactivate"));
    return BWWindow::event(event);
}

// Goes through close(), so closeEvent still stores the page.
bool TipsWizard::Close_Action() {
    close();
    return true;
}
