/*
 * Keeps a form's controls in step with stored values while leaving the user's unsaved edits alone.
 * Load or Note records a baseline for a field: the stored value and the form its control showed. A
 * control that now differs from that form counts as touched. Follow, run by a timer, window
 * activation and app refreshes, renews the untouched fields; Write stores the touched ones that
 * can be written and gives them a new baseline.
 */
#include "ui/controls/HeldFields.h"

#include "core/App.h"
#include "core/diagnostics/Debug.h"
#include "core/text/EditedText.h"
#include "platform/RuntimeException.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

QString HeldFields::Edit::mergedText() const {
    return EditedText::Merged(loaded.toString(), shown.toString(), edited.toString(), current.toString());
}

HeldFields::HeldFields(QObject* parent) : QObject(parent) {}

HeldFields::~HeldFields() = default;

// A field starts without a baseline: until Load or Note runs it never counts as touched, and both
// Follow and Write pass it over.
void HeldFields::Add(Field field) {
    m_fields.push_back({std::move(field), QVariant(), QVariant(), false});
}

namespace {
// A field of one control: its form read and shown through the control
// while the control lives.
template <class Control>
HeldFields::Field controlField(const QString& name, Control* control, std::function<QVariant()> stored,
                               QVariant (*read)(const Control&), void (*set)(Control&, const QVariant&)) {
    // The closures may outlive the control, so they hold a guarded pointer: once the control is
    // deleted, show does nothing and shown gives an invalid QVariant.
    QPointer<Control> guard(control);
    HeldFields::Field f;
    f.name = name;
    f.stored = std::move(stored);
    f.shown = [guard, read]() -> QVariant { return guard ? read(*guard) : QVariant(); };
    f.show = [guard, set](const QVariant& v) {
        if (guard)
            set(*guard, v);
    };
    return f;
}
}  // namespace

HeldFields::Field HeldFields::Line(const QString& name, QLineEdit* line, std::function<QVariant()> stored,
                                   std::function<void(const QString&)> store) {
    Field f = controlField<QLineEdit>(
        name, line, std::move(stored), [](const QLineEdit& l) -> QVariant { return l.text(); },
        [](QLineEdit& l, const QVariant& v) {
            // A text selected whole is there to be typed over (a sheet opens
            // so): the new value is too, or the keys the user types next land
            // after it and the field holds another number than the one typed.
            const bool whole = !l.text().isEmpty() && l.selectedText() == l.text();
            l.setText(v.toString());
            if (whole)
                l.selectAll();
        });
    // Without a store function the field only follows, as Write skips it. Text is stored merged
    // with the value current at that moment, whereas a tick or popup stores the user's choice as
    // it is.
    if (store)
        f.write = [store = std::move(store)](const Edit& e) { store(e.mergedText()); };
    return f;
}

HeldFields::Field HeldFields::Tick(const QString& name, QAbstractButton* box, std::function<QVariant()> stored,
                                   std::function<void(bool)> store) {
    Field f = controlField<QAbstractButton>(
        name, box, std::move(stored), [](const QAbstractButton& b) -> QVariant { return b.isChecked(); },
        [](QAbstractButton& b, const QVariant& v) { b.setChecked(v.toBool()); });
    if (store)
        f.write = [store = std::move(store)](const Edit& e) { store(e.edited.toBool()); };
    return f;
}

HeldFields::Field HeldFields::Choice(const QString& name, QComboBox* popup, std::function<QVariant()> stored,
                                     std::function<void(int)> store) {
    Field f = controlField<QComboBox>(
        name, popup, std::move(stored), [](const QComboBox& c) -> QVariant { return c.currentIndex(); },
        [](QComboBox& c, const QVariant& v) { c.setCurrentIndex(v.toInt()); });
    if (store)
        f.write = [store = std::move(store)](const Edit& e) { store(e.edited.toInt()); };
    return f;
}

HeldFields::Held* HeldFields::find(const QString& name) {
    for (Held& h : m_fields)
        if (h.field.name == name)
            return &h;
    return nullptr;
}

const HeldFields::Held* HeldFields::find(const QString& name) const {
    for (const Held& h : m_fields)
        if (h.field.name == name)
            return &h;
    return nullptr;
}

// Compares with what the control showed at the baseline, not with the stored value, so a control's
// own formatting is no edit: 1.5 shown as "1.50" stays untouched until the text becomes, say,
// "1.60".
bool HeldFields::touched(const Held& held) {
    return held.noted && held.field.shown && held.field.shown() != held.shown;
}

void HeldFields::note(Held& held) {
    held.loaded = held.field.stored ? held.field.stored() : QVariant();
    held.shown = held.field.shown ? held.field.shown() : QVariant();
    held.noted = true;
}

void HeldFields::Load() {
    ++m_showing;
    try {
        for (Held& h : m_fields) {
            const QVariant value = h.field.stored ? h.field.stored() : QVariant();
            // An invalid value leaves the control as it is, yet the field still gets its baseline,
            // from whatever the control shows.
            if (value.isValid() && h.field.show)
                h.field.show(value);
            note(h);
        }
    } catch (...) {
        --m_showing;
        throw;
    }
    --m_showing;
}

void HeldFields::Note() {
    for (Held& h : m_fields)
        note(h);
}

void HeldFields::Note(const QString& name) {
    if (Held* h = find(name))
        note(*h);
}

void HeldFields::Note(const QString& name, const QVariant& shown) {
    if (Held* h = find(name)) {
        note(*h);
        // The caller's form replaces the one just read, so a control already differing from it is
        // touched at once: "5" passed in while the line reads "7" makes the 7 an edit.
        h->shown = shown;
    }
}

HeldFields::Edit HeldFields::EditOf(const QString& name) const {
    const Held* h = find(name);
    if (!h)
        return Edit();
    return {h->loaded, h->shown, h->field.shown ? h->field.shown() : QVariant(),
            h->field.stored ? h->field.stored() : QVariant()};
}

bool HeldFields::Follow() {
    if (m_paused > 0)
        return false;
    QStringList followed;
    ++m_showing;
    try {
        for (Held& h : m_fields) {
            // A touched field keeps its old loaded value, so a later merge still has the value the
            // edit began from.
            if (!h.noted || !h.field.stored || !h.field.show || touched(h))
                continue;
            const QVariant now = h.field.stored();
            if (!now.isValid() || now == h.loaded)
                continue;
            h.field.show(now);
            h.loaded = now;
            // Read back from the control, which may hold the value in another form than it was
            // given; keeping the raw value here could make the field look touched.
            h.shown = h.field.shown ? h.field.shown() : QVariant();
            followed << h.field.name;
        }
    } catch (...) {
        --m_showing;
        rethrowIfEnding(std::current_exception());
        Debug::WarningFor(QStringLiteral("HeldFields.Follow"), 3, std::current_exception());
        return false;
    }
    --m_showing;
    // Signalled after the loop, when m_showing is back down and a slot that adds fields cannot
    // upset the iteration.
    for (const QString& name : followed)
        Q_EMIT this->followed(name);
    return !followed.isEmpty();
}

bool HeldFields::Touched(const QString& name) const {
    const Held* h = find(name);
    return h && touched(*h);
}

bool HeldFields::AnyTouched() const {
    for (const Held& h : m_fields)
        if (touched(h))
            return true;
    return false;
}

int HeldFields::Write() {
    Pause pause(*this);
    int written = 0;
    for (Held& h : m_fields) {
        if (!h.field.write || !touched(h))
            continue;
        // A touched field is sure to have a shown function, so this call needs no test. The stored
        // value is read afresh, giving the merge any change made since the baseline.
        const Edit edit{h.loaded, h.shown, h.field.shown(), h.field.stored ? h.field.stored() : QVariant()};
        h.field.write(edit);
        ++written;
        note(h);
    }
    return written;
}

void HeldFields::FollowWhileOpen(QWidget* window, int milliseconds) {
    StopFollowing();
    m_window = window;
    if (!window)
        return;
    window->installEventFilter(this);
    m_timer = new QTimer(this);
    m_timer->setInterval(milliseconds);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_window && m_window->isVisible())
            Follow();
    });
    m_timer->start();
    if (App* app = App::instance()) {
        // StopFollowing does not withdraw this callback; the m_window test makes it idle from then
        // on.
        app->OnFullRefresh(this, [self = QPointer<HeldFields>(this)] {
            if (self && self->m_window)
                self->Follow();
        });
        // Told once the windows replayed what a freeze held back.
        connect(app, &App::menusAndDockUpdateRequested, this, [this] {
            if (m_window)
                Follow();
        });
    }
}

void HeldFields::StopFollowing() {
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = nullptr;
    delete m_timer;
    m_timer = nullptr;
    if (App* app = App::instance())
        disconnect(app, &App::menusAndDockUpdateRequested, this, nullptr);
}

bool HeldFields::eventFilter(QObject* watched, QEvent* event) {
    // Catches up as the user returns to the window instead of waiting for the next tick; the event
    // itself still passes on.
    if (watched == m_window && event->type() == QEvent::WindowActivate)
        Follow();
    return QObject::eventFilter(watched, event);
}
