/*
 * Builds a window of fixed explanations and four buttons, using two local helpers that create
 * labels and buttons at given places. Its buttons lead out of the window: two ask the shell for
 * the project command, one opens a support mail, and OK closes it. The window holds no data
 * besides its controls, and the first three buttons leave it open. Resizing moves only the OK
 * button.
 */
#include "windows/cloud/EmployeeManagerCloud.h"

#include "core/App.h"
#include "core/ShellRequests.h"
#include "core/utils/UtilsMail.h"
#include "platform/desktop/DesktopShell.h"

#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>

namespace {

// Makes a caption that takes neither focus nor mouse selection. The parent owns it, so nobody has
// to delete it. With multiLine the text wraps inside the frame; without it the frame's width is
// only a minimum.
QLabel* label(QWidget* parent, const QString& name, const QString& text, QRect frame, bool bold, bool multiLine) {
    auto* l = new QLabel(text, parent);
    // Names, messages and captions alike are shown as written, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(name);
    l->setGeometry(frame);
    l->setWordWrap(multiLine);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setFocusPolicy(Qt::NoFocus);
    // The font is set before the width is measured below, because bold text is usually wider and
    // would otherwise be measured too narrow.
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // A one-line heading is never cut: with a wider system font it grows.
    if (!multiLine && l->sizeHint().width() > frame.width())
        l->resize(l->sizeHint().width(), frame.height());
    return l;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, QRect frame) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setGeometry(frame);
    // In a Qt dialog an auto-default button becomes the default while it has focus. Turning that
    // off keeps Enter on the button that is explicitly made default.
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// The design size. It is the starting size, the minimum size and the base from which resizeEvent
// places OK, so the positions in the constructor and these two values belong together.
constexpr int kWidth = 586;
constexpr int kHeight = 472;

}  // namespace

EmployeeManagerCloud::EmployeeManagerCloud(QWidget* parent) : BWWindow(parent) {
    setWindowTitle(QStringLiteral("Manage Team"));
    // Replaces the whole set of flags. Qt::Window makes this a window of its own even when it is
    // given a parent.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
    // The explanations and buttons keep their design places: a smaller
    // window would cut the texts or lay them over the buttons.
    setMinimumSize(kWidth, kHeight);

    Label1 = label(this, QStringLiteral("Label1"), QStringLiteral("Adding Team Members"), {20, 20, 169, 20}, true, false);
    Label2 = label(this, QStringLiteral("Label2"),
                   QStringLiteral("To share projects, simply edit a project and click the Add Team Members button"),
                   {46, 52, 510, 40}, false, true);
    Label3 = label(this, QStringLiteral("Label3"), QStringLiteral("Removing Team Members"), {20, 116, 169, 20}, true, false);
    Label4 = label(this, QStringLiteral("Label4"),
                   QStringLiteral("Edit a project, click the Edit Team button and unselect the person.  The project and "
                                  "all project sessions will be removed from their devices."),
                   {46, 181, 501, 54}, false, true);
    // The two "Edit Projects..." buttons belong to different paragraphs but run the same action.
    PushButton2 = button(this, QStringLiteral("PushButton2"), QStringLiteral("Edit Projects..."), {387, 84, 142, 20});
    Label5 = label(this, QStringLiteral("Label5"), QStringLiteral("From a project"), {46, 148, 510, 20}, true, false);
    // Put together at run time because the support address comes from Utils. The label wraps in a
    // fixed height of 46, so a much longer address needs a taller frame.
    Label6 = label(this, QStringLiteral("Label6"),
                   QStringLiteral("Contact ") + Utils::SupportAddress() +
                       QStringLiteral(" to permanently remove someone from all projects. You can choose to keep or "
                                      "delete their time."),
                   {46, 299, 483, 46}, false, true);
    Label7 = label(this, QStringLiteral("Label7"), QStringLiteral("From your account"), {46, 266, 510, 20}, true, false);
    PushButton4 = button(this, QStringLiteral("PushButton4"), QStringLiteral("Contact Support"), {387, 336, 142, 20});
    PushButton3 = button(this, QStringLiteral("PushButton3"), QStringLiteral("Edit Projects..."), {387, 234, 142, 20});
    PushButton1 = button(this, QStringLiteral("PushButton1"), QStringLiteral("OK"), {486, 432, 80, 20});
    PushButton1->setDefault(true);

    setTabOrder(PushButton2, PushButton4);
    setTabOrder(PushButton4, PushButton3);
    setTabOrder(PushButton3, PushButton1);

    connect(PushButton2, &QPushButton::clicked, this, &EmployeeManagerCloud::EditProjects_Action);
    connect(PushButton3, &QPushButton::clicked, this, &EmployeeManagerCloud::EditProjects_Action);
    connect(PushButton4, &QPushButton::clicked, this, &EmployeeManagerCloud::ContactSupport_Action);
    connect(PushButton1, &QPushButton::clicked, this, &QWidget::close);
}

// Returns the window without showing it and without a parent. Closing it deletes it, so the caller
// must not delete it as well or keep the pointer beyond that.
QWidget* EmployeeManagerCloud::MakeWindow() {
    return new EmployeeManagerCloud;
}

void EmployeeManagerCloud::EditProjects_Action() {
    // The app pointer is only tested, not used: without a running App the request is not sent.
    if (App* app = App::instance())
        ShellRequests::Of().mEditProjectMenu();
}

void EmployeeManagerCloud::ContactSupport_Action() {
    DesktopShell::instance().openUrlOrTell(
        QUrl(Utils::GetMailURL(QString(), QString::fromLatin1(kSupportBody)), QUrl::StrictMode));
}

void EmployeeManagerCloud::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    // OK keeps its distance to the bottom and right edges.
    if (PushButton1)
        PushButton1->move(width() - (kWidth - 486), height() - (kHeight - 432));
}
