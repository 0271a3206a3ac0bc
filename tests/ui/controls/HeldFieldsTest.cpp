/*
 * Checks how HeldFields ties the widgets of an open window to a record that can change underneath
 * it. The fixture binds three widgets to one Record through getter and setter lambdas; the tests
 * edit the widgets as the user would and the record as another window would. Load sets the values
 * that later edits are measured against, so it runs after fields are added and whenever the record
 * is replaced. Follow brings outside changes into the widgets, by hand or through FollowWhileOpen,
 * and Write stores the edited fields and returns how many it wrote.
 */
#include "ui/controls/HeldFields.h"

#include "tests/support/WaitUntil.h"
#include "tests/ui/controls/ControlsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <functional>
#include <optional>

namespace {

// The record a window shows, and the window's three fields of it.
struct Record {
    QString name = QStringLiteral("Design work");
    bool billable = false;
    // An index into the combo's items, 0 to 2; the default 1 is "Cost".
    int kind = 1;
};

class HeldFieldsTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        window = std::make_unique<QWidget>();
        name = new QLineEdit(window.get());
        billable = new QCheckBox(window.get());
        kind = new QComboBox(window.get());
        kind->addItems({QStringLiteral("Hours"), QStringLiteral("Cost"), QStringLiteral("None")});
        held = new HeldFields(window.get());
        // The lambdas capture this and read record at each call, so a test can assign a whole new
        // Record without adding the fields again.
        held->Add(HeldFields::Line(
            QStringLiteral("name"), name, [this] { return record.name; },
            [this](const QString& v) { record.name = v; }));
        held->Add(HeldFields::Tick(
            QStringLiteral("billable"), billable, [this] { return record.billable; },
            [this](bool v) { record.billable = v; }));
        held->Add(HeldFields::Choice(
            QStringLiteral("kind"), kind, [this] { return record.kind; }, [this](int v) { record.kind = v; }));
        held->Load();
    }
    void TearDown() override {
        // The window owns the widgets, so the raw pointers below dangle from here on.
        window.reset();
        ControlsFixture::TearDown();
    }

public:
    // Public because the typed lambdas reach these members through a HeldFieldsTest&, which the
    // derived test classes could not do if they were protected.
    Record record;
    std::unique_ptr<QWidget> window;
    QLineEdit* name = nullptr;
    QCheckBox* billable = nullptr;
    QComboBox* kind = nullptr;
    HeldFields* held = nullptr;
};

}  // namespace

TEST_F(HeldFieldsTest, UntouchedFieldsFollowTheRecordAndTypedOnesWriteTheTypedValue) {
    struct Case {
        const char* what;
        std::function<void(Record&)> elsewhere;  // while the window is open
        std::function<void(HeldFieldsTest&)> typed;
        // The window after following, then the record after the close.
        QString shownName;
        bool shownBillable;
        int shownKind;
        // What the first Write returns: 1 where an edit made here is outstanding, 0 where the
        // fields only followed.
        int written;
        // Differs from shownName when both sides changed separate stretches: from "Design work",
        // "Big Design work" elsewhere and "Design work done" typed, the window keeps the typed
        // text while the record ends as "Big Design work done".
        QString name;
        bool isBillable;
        int isKind;
    };
    const Case cases[] = {
        {"nothing anywhere", [](Record&) {}, [](HeldFieldsTest&) {}, "Design work", false, 1, 0, "Design work", false,
         1},
        {"renamed elsewhere, nothing typed", [](Record& r) { r.name = "Design"; }, [](HeldFieldsTest&) {}, "Design",
         false, 1, 0, "Design", false, 1},
        {"every field changed elsewhere, nothing typed",
         [](Record& r) {
             r.name = "Design";
             r.billable = true;
             r.kind = 2;
         },
         [](HeldFieldsTest&) {}, "Design", true, 2, 0, "Design", true, 2},
        {"name typed, the tick changed elsewhere", [](Record& r) { r.billable = true; },
         [](HeldFieldsTest& t) { t.name->setText("Design review"); }, "Design review", true, 1, 1, "Design review",
         true, 1},
        {"end typed, the start renamed elsewhere: both stand", [](Record& r) { r.name = "Big Design work"; },
         [](HeldFieldsTest& t) { t.name->setText("Design work done"); }, "Design work done", false, 1, 1,
         "Big Design work done", false, 1},
        {"one stretch changed on both sides: the typing wins", [](Record& r) { r.name = "Design play"; },
         [](HeldFieldsTest& t) { t.name->setText("Design fun"); }, "Design fun", false, 1, 1, "Design fun", false,
         1},
        {"typed, then typed back: untouched again", [](Record& r) { r.name = "Redesign"; },
         [](HeldFieldsTest& t) {
             // Being touched depends on the value, not on an edit having happened: back at the
             // loaded "Design work", the field follows to "Redesign" and Write returns 0.
             t.name->setText("Draft");
             t.name->setText("Design work");
         },
         "Redesign", false, 1, 0, "Redesign", false, 1},
        {"ticked here, unchanged elsewhere", [](Record&) {}, [](HeldFieldsTest& t) { t.billable->setChecked(true); },
         "Design work", true, 1, 1, "Design work", true, 1},
        {"kind chosen here and elsewhere: the choice made here stands", [](Record& r) { r.kind = 2; },
         [](HeldFieldsTest& t) { t.kind->setCurrentIndex(0); }, "Design work", false, 0, 1, "Design work", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The row before left kind at 2 and its own text in the widgets; both the record and the
        // loaded values must start afresh.
        record = Record();
        held->Load();
        // Typing comes before the outside change, so Follow meets a field that is already edited.
        c.typed(*this);
        c.elsewhere(record);
        held->Follow();
        EXPECT_EQ(name->text(), c.shownName);
        EXPECT_EQ(billable->isChecked(), c.shownBillable);
        EXPECT_EQ(kind->currentIndex(), c.shownKind);
        EXPECT_EQ(held->Write(), c.written);
        EXPECT_EQ(record.name, c.name);
        EXPECT_EQ(record.billable, c.isBillable);
        EXPECT_EQ(record.kind, c.isKind);
        // Written once: the fields hold what they wrote, and a second close
        // writes nothing over a later change.
        EXPECT_EQ(held->Write(), 0);
        // No Follow comes after this change, so a Write that stored every widget's value would put
        // back the kind the combo still shows.
        record.kind = 2;
        EXPECT_EQ(held->Write(), 0);
        EXPECT_EQ(record.kind, 2);
    }
}

TEST_F(HeldFieldsTest, TouchedAsTheUserChangesAFieldAndNotAsTheWindowShowsOne) {
    EXPECT_FALSE(held->AnyTouched());
    record.name = QStringLiteral("Design");
    bool showingWhileShown = false;
    QObject::connect(name, &QLineEdit::textChanged, name, [&] { showingWhileShown = held->Showing(); });
    ASSERT_TRUE(held->Follow());
    EXPECT_TRUE(showingWhileShown) << "a handler that stores at once can tell the window's showing";
    EXPECT_FALSE(held->Touched(QStringLiteral("name")));
    // Set outside Follow, the text stands for typing and makes the field touched, which the same
    // widget changed by Follow was not.
    name->setText(QStringLiteral("Desi"));
    EXPECT_FALSE(held->Showing());
    EXPECT_TRUE(held->Touched(QStringLiteral("name")));
    EXPECT_FALSE(held->Touched(QStringLiteral("kind")));
    EXPECT_TRUE(held->AnyTouched());
    EXPECT_FALSE(held->Touched(QStringLiteral("no such field")));
}

TEST_F(HeldFieldsTest, AFieldWithoutARecordNowFollowsNothingAndAPauseHoldsFollowingBack) {
    std::optional<QString> other = QStringLiteral("Acme");
    auto* line = new QLineEdit(window.get());
    // An invalid QVariant from the getter says there is no record now; Follow then returns false
    // and leaves "Acme" standing instead of clearing the line.
    held->Add(HeldFields::Line(
        QStringLiteral("client"), line, [&] { return other ? QVariant(*other) : QVariant(); },
        [&](const QString& v) { other = v; }));
    held->Load();
    EXPECT_EQ(line->text(), QStringLiteral("Acme"));
    other.reset();  // the record went (a deletion, another project chosen)
    EXPECT_FALSE(held->Follow());
    EXPECT_EQ(line->text(), QStringLiteral("Acme"));
    other = QStringLiteral("Beta");
    {
        // Holds following back only for this block; the change to "Beta" is not lost, and the
        // Follow after it picks it up.
        HeldFields::Pause pause(*held);
        EXPECT_FALSE(held->Follow());
        EXPECT_EQ(line->text(), QStringLiteral("Acme")) << "nothing changes under a run";
    }
    EXPECT_TRUE(held->Follow());
    EXPECT_EQ(line->text(), QStringLiteral("Beta"));
}

TEST_F(HeldFieldsTest, AnOpenWindowFollowsByItselfAndStopsWhenTold) {
    window->show();
    held->FollowWhileOpen(window.get(), 10);
    QStringList followed;
    QObject::connect(held, &HeldFields::followed, held, [&](const QString& n) { followed << n; });
    record.billable = true;
    EXPECT_TRUE(waitUntil([&] { return billable->isChecked(); }));
    // Exactly one entry: the signal names the field that changed, and the unchanged ones are not
    // reported.
    EXPECT_EQ(followed, QStringList{QStringLiteral("billable")});
    held->StopFollowing();
    record.kind = 0;
    // qWait keeps handling events, so following that had not stopped would get its chance to move
    // the combo to 0.
    QTest::qWait(50);
    EXPECT_EQ(kind->currentIndex(), 1) << "no longer followed";
    // The record's kind is still 0 and the combo's 1, so any following while hidden would show.
    window->hide();
    held->FollowWhileOpen(window.get(), 10);
    QTest::qWait(50);
    EXPECT_EQ(kind->currentIndex(), 1) << "a hidden window does not follow";
}
