#include "devtools/GrepTester.h"

#include "core/text/Grep.h"
#include "devtools/TesterText.h"
#include "platform/desktop/UserDialogs.h"
#include "ui/controls/TypedText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>

#include <limits>

QPointer<GrepTester> GrepTester::sWindow;

const QString& GrepTester::InitialPattern() {
    static const QString pattern = QStringLiteral(R"(\\\n+[^\\]*?^\\.*?\[notes\])");
    return pattern;
}

const QString& GrepTester::InitialReplacement() {
    static const QString replacement = QStringLiteral(R"(\1\\\n$&\\\n)");
    return replacement;
}

GrepTester::GrepTester(QWidget* parent) : BWWindow(parent) {
    Layout();
    CreateControls();
}

void GrepTester::Layout() {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("The Grep Tester!"));
    setMinimumSize(64, 64);
    setMaximumSize(32000, 32000);
    resize(kWidth, kHeight);
}

void GrepTester::CreateControls() {
    _CreateControls0();
}

namespace {

QLineEdit* lineField(QWidget* parent, const char* name, const QString& text) {
    auto* f = new QLineEdit(text, parent);
    f->setObjectName(QLatin1String(name));
    return f;
}

QPlainTextEdit* textArea(QWidget* parent, const char* name, const QString& text) {
    auto* a = new QPlainTextEdit(parent);
    a->setObjectName(QLatin1String(name));
    a->setPlainText(text);
    a->setTabChangesFocus(true);
    a->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    a->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return a;
}

QLabel* label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(true);
    return c;
}

}  // namespace

void GrepTester::_CreateControls0() {
    using A = AnchoredControls;
    EditField1 = lineField(this, "EditField1", InitialPattern());
    m_anchors.Add(EditField1, QRect(20, 32, 441, 22), A::Left | A::Top | A::Right);
    Label1 = label(this, "Label1", QStringLiteral("Find"));
    m_anchors.Add(Label1, QRect(20, 9, 100, 20), A::Left | A::Top);
    EditField2 = lineField(this, "EditField2", InitialReplacement());
    m_anchors.Add(EditField2, QRect(20, 94, 446, 22), A::Left | A::Top | A::Right);
    Label2 = label(this, "Label2", QStringLiteral("Replace"));
    m_anchors.Add(Label2, QRect(20, 66, 100, 20), A::Left | A::Top);
    EditField3 = textArea(this, "EditField3", SampleText());
    m_anchors.Add(EditField3, QRect(20, 148, 446, 198), A::Left | A::Top | A::Right | A::Bottom);
    Source = label(this, "Source", QStringLiteral("Source"));
    m_anchors.Add(Source, QRect(20, 128, 100, 20), A::Left | A::Top);
    EditField4 = textArea(this, "EditField4", QStringLiteral("Result..."));
    m_anchors.Add(EditField4, QRect(20, 380, 441, 129), A::Left | A::Right | A::Bottom);
    Result = label(this, "Result", QStringLiteral("Result"));
    m_anchors.Add(Result, QRect(20, 358, 100, 20), A::Left | A::Bottom);
    PushButton1 = button(this, "PushButton1", QStringLiteral("Replace"));
    m_anchors.Add(PushButton1, QRect(392, 577, 69, 20), A::Right | A::Bottom);
    connect(PushButton1, &QPushButton::clicked, this, &GrepTester::PushButton1_Action);
    CheckBox1 = checkBox(this, "CheckBox1", QStringLiteral("Greedy"));
    m_anchors.Add(CheckBox1, QRect(20, 570, 80, 20), A::Left | A::Bottom);
    pbFind = button(this, "pbFind", QStringLiteral("Find"));
    pbFind->setDefault(true);
    m_anchors.Add(pbFind, QRect(311, 577, 69, 20), A::Right | A::Bottom);
    connect(pbFind, &QPushButton::clicked, this, &GrepTester::pbFind_Action);
    PushButton3 = button(this, "PushButton3", QStringLiteral("Find Again"));
    m_anchors.Add(PushButton3, QRect(208, 577, 91, 20), A::Right | A::Bottom);
    connect(PushButton3, &QPushButton::clicked, this, &GrepTester::PushButton3_Action);
    PushButton4 = button(this, "PushButton4", QStringLiteral("Replace All"));
    m_anchors.Add(PushButton4, QRect(99, 577, 97, 20), A::Right | A::Bottom);
    connect(PushButton4, &QPushButton::clicked, this, &GrepTester::PushButton4_Action);
    cbDotMatchAll = checkBox(this, "cbDotMatchAll", QStringLiteral("DotMatchAll"));
    m_anchors.Add(cbDotMatchAll, QRect(20, 592, 100, 20), A::Left | A::Bottom);
    tfSubstring = lineField(this, "tfSubstring", QStringLiteral("0"));
    m_anchors.Add(tfSubstring, QRect(99, 522, 43, 22), A::Left | A::Top);
    Label3 = label(this, "Label3", QStringLiteral("Substring"));
    Label3->setAttribute(Qt::WA_TranslucentBackground);
    m_anchors.Add(Label3, QRect(20, 523, 67, 20), A::Left | A::Top);
}

void GrepTester::resizeEvent(QResizeEvent* event) {
    BWWindow::resizeEvent(event);
    m_anchors.Apply(event->size());
}

GrepTester* GrepTester::Show() {
    if (!sWindow)
        sWindow = new GrepTester();
    sWindow->show();
    sWindow->raise();
    sWindow->activateWindow();
    return sWindow;
}

GrepTester* GrepTester::Current() {
    return sWindow;
}

void GrepTester::pbFind_Action() {
    // The text area hands its lines back joined by LF, so "\n" in a pattern
    // meets the source's line breaks; every other character (a no-break
    // space, a line separator) is searched as it stands.
    const QString source = TypedText(*EditField3);
    const qint64 whole = TesterText::WholeNumber(tfSubstring->text());
    // Past the int range is past every pattern's groups all the same.
    const int sub = int(std::clamp<qint64>(whole, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    EditField4->setPlainText(
        Grep::Find(source, EditField1->text(), sub, CheckBox1->isChecked(), cbDotMatchAll->isChecked()));
}

void GrepTester::PushButton3_Action() {
    EditField4->setPlainText(Grep::FindAgain(0));
}

void GrepTester::replace(bool all) {
    QString work = TypedText(*EditField3);
    // The tester asks for the replacement escapes: its initial replacement
    // writes newlines and the whole match.
    if (Grep::RegExReplace(work, EditField1->text(), EditField2->text(), CheckBox1->isChecked(), all, true, true))
        EditField4->setPlainText(work);
    else
        UserDialogs::instance().Beep();
}

void GrepTester::PushButton1_Action() {
    replace(false);
}

void GrepTester::PushButton4_Action() {
    replace(true);
}
