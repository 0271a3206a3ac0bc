/*
 * Builds a fixed-size sheet that edits one session's rate and shows what it comes to for the
 * session's time. The constructor lays out the controls and connects them; Init must follow with a
 * session, since until then RecalcTotal returns at once. From there the HeldFields object carries
 * values between the session and the controls: it loads them, follows later changes and writes the
 * rate when pbOK_Action asks. Rate text and time both lead to RecalcTotal, which only touches the
 * total label, so the session stays as it is until OK.
 */
#include "ui/controls/AdjustRate_w.h"

#include "core/App.h"
#include "core/text/Random_o.h"
#include "model/category/Category.h"
#include "model/money/Number.h"
#include "model/project/Project.h"
#include "model/session/Session.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/CanvasRetina.h"
#include "ui/controls/HeldFields.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString kSessionGone = QStringLiteral("This session has been deleted. Your changes were not saved.");

// Vertical centring is added to whatever alignment is passed; a caller that wants another has to
// set it again afterwards, as lTip does.
QLabel* label(const QString& text, const QRect& frame, Qt::Alignment align, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Names, messages and captions alike are shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(frame);
    l->setAlignment(align | Qt::AlignVCenter);
    return l;
}
}  // namespace

AdjustRate_w::AdjustRate_w(QWidget* parent) : SheetDialog(parent) {
    setWindowTitle(QStringLiteral(" "));
    // The fixed size is what lets each control keep a plain position here, with no resize
    // handling.
    setFixedSize(224, 267);
    Rate_t = label(QStringLiteral("Rate:"), QRect(15, 71, 63, 20), Qt::AlignRight, this);
    Label2 = label(QStringLiteral("Total:"), QRect(15, 104, 63, 20), Qt::AlignRight, this);
    Rate_f = new QLineEdit(this);
    Rate_f->setGeometry(93, 69, 66, 22);
    pbOK = new QPushButton(QStringLiteral("OK"), this);
    pbOK->setGeometry(145, 232, 69, 20);
    pbOK->setDefault(true);
    pbCancel = new QPushButton(QStringLiteral("Cancel"), this);
    pbCancel->setGeometry(65, 232, 69, 20);
    // Without this Cancel would become the default button while it has the focus, and Return would
    // press it instead of OK.
    pbCancel->setAutoDefault(false);
    Time1_t = label(QStringLiteral("Time:"), QRect(15, 40, 63, 20), Qt::AlignRight, this);
    Time_t = label(QString(), QRect(94, 40, 100, 20), Qt::AlignLeft, this);
    Total_t = label(QString(), QRect(94, 104, 100, 20), Qt::AlignLeft, this);
    Label1 = label(QStringLiteral("/ hour"), QRect(164, 69, 50, 20), Qt::AlignLeft, this);
    lTip = label(QString(), QRect(65, 144, 139, 75), Qt::AlignLeft, this);
    // Replaces the centring from label(), so that a wrapped tip starts near the top of the icon
    // beside it.
    lTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lTip->setWordWrap(true);
    QFont small = lTip->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    lTip->setFont(small);
    Label4 = label(QStringLiteral("Adjust Rate"), QRect(0, 9, 224, 20), Qt::AlignHCenter, this);
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    Canvas1 = new CanvasRetina(this);
    Canvas1->setGeometry(34, 146, 19, 19);
    Canvas1->setFocusPolicy(Qt::NoFocus);
    Canvas1->Init(QStringLiteral("infoicon_ongrey"));
    setTabOrder(Rate_f, pbOK);
    setTabOrder(pbOK, pbCancel);

    // textChanged also fires when code sets the text, so loading or following the rate updates the
    // total just as typing does.
    connect(Rate_f, &QLineEdit::textChanged, this, &AdjustRate_w::RecalcTotal);
    connect(pbOK, &QPushButton::clicked, this, &AdjustRate_w::pbOK_Action);
    connect(pbCancel, &QPushButton::clicked, this, &QWidget::close);
}

// The session is stored before the fields are loaded, because their functions read mySession when
// they run, not the parameter. Deleting the earlier HeldFields first keeps a second Init from
// leaving two sets of fields bound to the same controls.
void AdjustRate_w::Init(const std::shared_ptr<Session>& session) {
    OKtoClose = true;
    mySession = session;
    const auto live = [this] { return mySession && !mySession->Deleted(); };
    delete mHeld;
    mHeld = new HeldFields(this);
    // The rate as the session has it now, rounded to cents as typed; OK on
    // it unchanged writes nothing (a rate of four decimals, or one changed
    // elsewhere meanwhile, stands).
    mHeld->Add(HeldFields::Line(
        QStringLiteral("rate"), Rate_f,
        [this, live]() -> QVariant {
            // An empty QVariant stands for "no value" once the session is missing or deleted.
            return live() ? QVariant(Number::Shared().FormatMoney(mySession->Rate(), true, true)) : QVariant();
        },
        [this](const QString&) { mySession->SetRate(Number::Shared().RemoveMoneyFormatting(Rate_f->text())); }));
    // The time the total is worked out for, as the session has it now.
    HeldFields::Field time;
    time.name = QStringLiteral("time");
    time.stored = [this, live]() -> QVariant {
        return live() ? QVariant(Number::Shared().FormatTime(mySession->GetTimeRounded(), 4)) : QVariant();
    };
    time.shown = [this]() -> QVariant { return Time_t->text(); };
    // A new time leaves the rate's text alone, so textChanged does not fire and the total has to
    // be recomputed here. The field gets no function for storing, as the time is only displayed.
    time.show = [this](const QVariant& v) {
        Time_t->setText(v.toString());
        RecalcTotal();
    };
    mHeld->Add(std::move(time));
    mHeld->Load();  // the rate's text recomputes the total
    Rate_f->setCursorPosition(0);
    Rate_f->selectAll();
    mHeld->FollowWhileOpen(this);
    App* app = App::instance();
    // Draws above 4 give the categories tip, the rest the expense tip. Without a random source the
    // draw is 5, hence the categories tip.
    const qint64 draw = app && app->GetRandom ? app->GetRandom->Get(0, 10) : 5;
    lTip->setText(draw > 4 ? QStringLiteral("Tip: Set default rates by editing your categories")
                           : QStringLiteral("Tip: Create fixed cost expenses with File->New Expense"));
}

void AdjustRate_w::RecalcTotal() {
    if (!mySession)
        return;
    const Number& number = Number::Shared();
    const Currency rate = number.RemoveMoneyFormatting(Rate_f->text());
    // The same rule as the session's own money, so the list shows these cents.
    const std::optional<Currency> total = rate.forSeconds(mySession->GetTimeDisplay(), 100);
    Total_t->setText(number.FormatMoney(total.value_or(Currency()), true, true));
}

void AdjustRate_w::pbOK_Action() {
    const Number& number = Number::Shared();
    const QString typed = Rate_f->text();
    // An untouched rate closes the sheet here, before the rights are checked, so a user who
    // changed nothing gets no refusal. Deletion is also settled here, so the code below works on a
    // session that still exists.
    if (mySession && (!mHeld->Touched(QStringLiteral("rate")) || mySession->Deleted())) {
        // Deleted meanwhile (here, or by a sync): the sheet closing as after
        // a save would have the user take the rate typed for stored.
        if (mySession->Deleted()) {
            OKtoClose = false;
            UserDialogs::instance().Message(kSessionGone);
            OKtoClose = true;
        }
        close();
        return;
    }
    // Asked again at OK because the rights may have changed since the sheet opened. The typed rate
    // is dropped, as no correction by the user could make it acceptable.
    if (const QString why = mySession ? WhyNoRate(*mySession) : QString(); !why.isEmpty()) {
        OKtoClose = false;
        UserDialogs::instance().Message(why);
        OKtoClose = true;
        close();
        return;
    }
    // Without a session the earlier branches are passed over as well, and OK ends at the message
    // below.
    if (mySession && number.IsValidMoney(typed)) {
        mHeld->Write();
        close();
        return;
    }
    OKtoClose = false;
    UserDialogs::instance().Message(QStringLiteral("Sorry. That is not a valid rate."));
    OKtoClose = true;
}

// The reasons are tried in order, so a user without the right to see rates is not told that rates
// per person exist. A missing project or category withholds nothing.
QString AdjustRate_w::WhyNoRate(Session& session) {
    const auto project = session.myProject();
    const auto category = session.TheCategory();
    if ((project && !project->AllowedToSeeMoney) || (category && !category->AllowedToShowRates))
        return QStringLiteral("The project owner has not given you permission to see or set rates.\n\nThey will see "
                              "the correct rate set by the project or category.");
    // A person's rate equal to Currency() counts as set and blocks the change; only a lower one
    // leaves the session's own rate in use.
    if (project && project->GetEmployeeRate(session.Employee()) >= Currency())
        return QStringLiteral("This project has rates set per person.  To override, you would need to remove the "
                              "rate under Edit->Projects menu, select a project and click Share.");
    return QString();
}
