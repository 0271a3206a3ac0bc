#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTimer;
class QWidget;

// How a window with fields holds the record they show (a project's billing
// contact, a session's rate, a page of the preferences).
//
// A record can change while its window is open: another window, a sync, a
// phone or the calendar writes it. So the window keeps, per field, the
// record's value it showed (`loaded`) and its own form of it then (`shown`:
// a field's text, a tick, an index). A field whose form is still what it
// showed is untouched: while the window is open it follows the record (its
// new value is shown, and becomes what was loaded), and when the window
// closes it writes nothing, so a change made elsewhere stands. A field the
// user changed keeps the user's value and, at the close, writes it; a text is
// merged with a change made elsewhere meanwhile (EditedText), any other value
// is the user's.
//
// Values travel as QVariant; a field's `stored` giving an invalid QVariant
// means there is no record to read now (the field neither follows nor takes
// it as loaded). Main thread only.
class HeldFields : public QObject {
    Q_OBJECT
public:
    // What a field's writer is handed at the close.
    struct Edit {
        QVariant loaded;   // the record's value the field showed last
        QVariant shown;    // the window's form of it then
        QVariant edited;   // the window's form now
        QVariant current;  // the record's value now
        // A text field's edit merged into the current text: the stretch the
        // user changed replaces the same place of the text stored now.
        QString mergedText() const;
    };
    struct Field {
        QString name;
        // The record's value now.
        std::function<QVariant()> stored;
        // The window's form of the field now.
        std::function<QVariant()> shown;
        // Shows a value of the record in the window; no typing. Null: the
        // field shows what it loaded until the window fills it again.
        std::function<void(const QVariant&)> show;
        // Writes the user's edit into the record. Null: the window never
        // writes the field back (a label, or a value the window stores in a
        // way of its own).
        std::function<void(const Edit&)> write;
    };

    // How often an open window looks at its records: a preference or a
    // record written elsewhere posts nothing a window could listen to.
    static constexpr int kFollowMilliseconds = 250;

    explicit HeldFields(QObject* parent = nullptr);
    ~HeldFields() override;

    void Add(Field field);

    // Fields of the common controls (`stored` gives a text, a bool, an
    // index). A line's text is merged as texts are; a tick's or a choice's
    // edit is the user's value.
    static Field Line(const QString& name, QLineEdit* line, std::function<QVariant()> stored,
                      std::function<void(const QString&)> store);
    static Field Tick(const QString& name, QAbstractButton* box, std::function<QVariant()> stored,
                      std::function<void(bool)> store);
    static Field Choice(const QString& name, QComboBox* popup, std::function<QVariant()> stored,
                        std::function<void(int)> store);

    // Every field shows its record's value, which is then what it loaded.
    void Load();
    // What the window shows now (it filled its fields itself) is taken as
    // what each field loaded: the record's value now and the window's form
    // now. A name notes that field alone (after the window wrote it).
    void Note();
    void Note(const QString& name);
    // Notes the field with the record's value now and `shown` as the
    // window's form of it, whatever the window shows (it put a merged edit
    // in the field: the field stays touched against the record).
    void Note(const QString& name, const QVariant& shown);
    // What the close would hand the field's writer now.
    Edit EditOf(const QString& name) const;
    // Each untouched field whose record changed shows the new value; a
    // touched field keeps the user's value. True when a field followed.
    bool Follow();
    // Whether the user changed the field (its form is not what it showed).
    bool Touched(const QString& name) const;
    bool AnyTouched() const;
    // Writes the touched fields and notes them afresh; the number written.
    int Write();
    // While true the window is showing a value (Load, Follow): handlers that
    // store a change at once tell the user's changes from these.
    bool Showing() const { return m_showing > 0; }

    // Follows while the window is visible: on a timer, when the window is
    // activated and when every window is refreshed (after a sync, a device
    // sync or a freeze ends). Stops with StopFollowing or the window.
    void FollowWhileOpen(QWidget* window, int milliseconds = kFollowMilliseconds);
    void StopFollowing();

    // Holds Follow back while the window works with its fields (an invoice
    // being made, a close writing): a field must not change under it.
    class Pause {
    public:
        explicit Pause(HeldFields& held) : m_held(held) { ++m_held.m_paused; }
        ~Pause() { --m_held.m_paused; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        HeldFields& m_held;
    };

Q_SIGNALS:
    // A field showed a new value of its record.
    void followed(const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Held {
        Field field;
        QVariant loaded;
        QVariant shown;
        bool noted = false;
    };
    Held* find(const QString& name);
    const Held* find(const QString& name) const;
    static bool touched(const Held& held);
    static void note(Held& held);

    std::vector<Held> m_fields;
    int m_paused = 0;
    int m_showing = 0;
    QPointer<QWidget> m_window;
    QTimer* m_timer = nullptr;
};
