#include "devtools/LineEndingDisplayer.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "platform/desktop/UserDialogs.h"
#include "settings/Preferences_o.h"
#include "storage/datafile/FileDialogs.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

QPointer<LineEndingDisplayer> LineEndingDisplayer::sWindow;

LineEndingDisplayer::LineEndingDisplayer(QWidget* parent) : BWWindow(parent) {
    Layout();
    CreateControls();
}

void LineEndingDisplayer::Layout() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("Untitled"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
}

void LineEndingDisplayer::CreateControls() {
    _CreateControls0();
}

void LineEndingDisplayer::_CreateControls0() {
    using A = AnchoredControls;
    EditField1 = new QPlainTextEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont font = EditField1->font();
    font.setPointSize(12);
    EditField1->setFont(font);
    QPalette palette = EditField1->palette();
    palette.setColor(QPalette::Text, Qt::black);
    EditField1->setPalette(palette);
    m_anchors.Add(EditField1, QRect(20, 14, 378, 489), A::Left | A::Top | A::Right | A::Bottom);

    PushButton1 = new QPushButton(QStringLiteral("Open..."), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setAutoDefault(false);
    m_anchors.Add(PushButton1, QRect(291, 511, 69, 20), A::Right | A::Bottom);
    connect(PushButton1, &QPushButton::clicked, this, &LineEndingDisplayer::PushButton1_Action);

    PushButton2 = new QPushButton(QStringLiteral("Pause"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setAutoDefault(false);
    m_anchors.Add(PushButton2, QRect(86, 515, 69, 20), A::Left | A::Top);
    connect(PushButton2, &QPushButton::clicked, this, &LineEndingDisplayer::PushButton2_Action);
}

void LineEndingDisplayer::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    m_anchors.Apply(event->size());
}

LineEndingDisplayer* LineEndingDisplayer::Show() {
    if (!sWindow)
        sWindow = new LineEndingDisplayer();
    sWindow->show();
    sWindow->raise();
    sWindow->activateWindow();
    return sWindow;
}

LineEndingDisplayer* LineEndingDisplayer::Current() {
    return sWindow;
}

bool LineEndingDisplayer::OpenAndDisplay() {
    UserDialogs::OpenFile request;
    App* app = App::instance();
    if (app && app->Prefs && !app->Prefs->FilePath.isNil())
        request.start = app->Prefs->FilePath;
    else if (app)
        request.start = FileDialogs::GetDefaultFolder();
    request.title = QStringLiteral("Select your Bellwick data file");
    const FolderItem chosen = UserDialogs::instance().ChooseOpen(request);
    if (chosen.isNil() || !chosen.exists())
        return false;
    QFile file(chosen.nativePath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Debug::Warning(QStringLiteral("WIERD! Open as Text failed (2)"), 3, nullptr, false);
        return false;
    }
    // No encoding is named: the bytes are taken as they come.
    const QString text = QString::fromLatin1(file.readAll());
    DisplayText(text, QStringLiteral("Loaded File"));
    return true;
}

void LineEndingDisplayer::DisplayText(const QString&, const QString&) {
    // Switched off: the window keeps its title and its text.
}

void LineEndingDisplayer::PushButton1_Action() {
    if (!OpenAndDisplay())
        UserDialogs::instance().Beep();
}

void LineEndingDisplayer::PushButton2_Action() {
    UserDialogs::instance().Beep();
}
