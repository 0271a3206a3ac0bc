#pragma once

#include "ui/controls/PopupGeometry.h"
#include "ui/controls/PopupMenuItem.h"

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPainter;
class ccCustomPopupController;

// A flat field with a small triangle that opens its rows in the shared list
// window (PopUpWindow) below or above it; typing narrows the rows, the user
// picks one row or ticks several. The host hears of a choice only through
// ValueChanged / ValueChangedMulti; setting the value in code raises nothing.
// While the list is up the entry field shows what is typed in the list,
// followed by a blinking simulated caret. Main thread.
class ccCustomPopup : public QWidget {
    Q_OBJECT
public:
    using Item = std::shared_ptr<PopupMenuItem>;
    static constexpr QChar kCaretGlyph = QChar(0x258F);
    static constexpr int kCaretPeriodMs = 530;
    static constexpr qint64 kClickGuardMicros = 500000;

    explicit ccCustomPopup(QWidget* parent = nullptr);
    ~ccCustomPopup() override;

    // Rows
    void AddMenuItem(const QString& displayText, const QPixmap& icon, bool dividerFollows,
                     const QVariant& tag, bool selected);
    // Tests: runs before each row is added; an error thrown there is what a
    // filler meets when a record fails to give its row.
    std::function<void(const QString& displayText)> AddMenuItemFault;
    // Empties the rows. With keepForReuse the rows that nothing else holds
    // stay as spares: the row added next at a spare's position takes it over
    // and is filled entirely, as a new row would be, instead of being made
    // anew; with AddRecordMenuItem a spare that already shows the same record
    // keeps its tag, so a refill of an unchanged list neither allocates nor
    // touches the records' reference counts. A filler that keeps rows calls
    // ReleaseSpareRows when done, so rows it did not reach let go at once.
    // While the control's list is up no row is kept: the list's rows stand
    // for those objects.
    void ClearMenuValues(bool keepForReuse = false);
    void ReleaseSpareRows();
    // AddMenuItem with the record (a std::shared_ptr) as the tag.
    template <class T>
    void AddRecordMenuItem(const QString& displayText, const QPixmap& icon, bool dividerFollows,
                           const std::shared_ptr<T>& record, bool selected) {
        if (AddMenuItemFault)
            AddMenuItemFault(displayText);
        Item row = takeSpareRow();
        if (!row) {
            row = std::make_shared<PopupMenuItem>();
            row->Tag = QVariant::fromValue(record);
        } else if (row->Tag.metaType() != QMetaType::fromType<std::shared_ptr<T>>() ||
                   *static_cast<const std::shared_ptr<T>*>(row->Tag.constData()) != record) {
            row->Tag = QVariant::fromValue(record);
        }
        fillRow(*row, displayText, icon, dividerFollows, selected);
        appendRow(std::move(row));
    }

    // Value and display
    virtual void Update();
    virtual Item GetCurrentSelection() const;
    virtual void SetCurrentSelection(const QString& text);
    virtual void ClearSelection();
    virtual void Deselect();
    virtual void Reset();
    virtual void ChangeNotification();
    QString CueText() const { return mCueText; }
    void SetCueText(const QString& value);

    // Face
    virtual void AppearanceChange();
    virtual void ToggleSimulatedCursor(bool on);
    // The face's triangle relative to its origin: 1 points down, 2 up, any
    // other kind is empty.
    static QPainterPath CreateArrow2D(int kind);
    // Where the face's arrow is painted: ten points left of the entry
    // field, its middle level with the middle of the field's text line.
    QRectF ArrowRect() const;
    void DrawBorders(QPainter& g, int w, int h) const;

    // Handlers; keys arrive as text whose first character's code names the
    // key (8 Backspace, 9 Tab, 13 Return, 27 Escape, 28-31 arrows).
    virtual void cPopUp_Paint(QPainter& g);
    virtual bool cPopUp_MouseDown(int x, int y);
    virtual void cPopUp_MouseUp();
    virtual bool tfEntryField_KeyDown(const QString& key);
    virtual void tfEntryField_MouseDown();
    virtual void tfEntryField_MouseUp();
    virtual void BlinkingCursorTimer_Action();
    virtual void Event_Open();
    // Runs the opening (Event_Open) unless it has run. It runs by itself when
    // the control is first shown; a host that fills the control while it is
    // still hidden opens it first, so that the opening does not later clear
    // what the host set.
    void OpenNow();
    virtual void Event_Close();

    // Geometry and pictures
    virtual int CalcMaxPopupHeightandPosition();
    double CalcMaxPopupWidth() const;
    virtual int GetActualWidth() const;
    // The 16 by 16 check box, drawn once per process for each state.
    static QPixmap CreateCheckBox(bool ticked);
    static int CheckBoxesDrawn();
    // The control's place for the list computations, from its widgets.
    PopupGeometry::ControlPlace Place() const;
    PopupGeometry::ScreenArea ScreenOfControl() const;

    // Opening: returns when the list window has hidden or closed.
    virtual void CreateShowPopup(const QString& text);

    QWidget* cPopUp = nullptr;
    QLineEdit* tfEntryField = nullptr;
    QTimer BlinkingCursorTimer;

    bool AddByToDisplay = false;
    bool AlphaSort = true;
    bool BorderBottom = false;
    bool BorderLeft = false;
    bool BorderRight = false;
    bool BorderTop = false;
    ccCustomPopupController* Controller = nullptr;
    qint64 CurrentValueIndex = -1;
    int Direction = 0;
    int MaxRows = 30;
    bool MultipleSelection = false;
    int OffsetLeft = 0;
    int OffsetTop = 0;
    int OrderFromLeftToRight = 0;
    QString OverrideText;
    bool PopupOpen = false;
    QList<Item> PopUpValues;
    bool ShowAsModal = false;
    bool TextEntryBold = true;
    QColor TextEntryColor = Qt::black;
    QString TextEntryFont = QStringLiteral("System");
    int TextEntryFontSize = 0;
    bool TextFieldIsEditing = false;
    double TimeSinceLastOpen = 0;

Q_SIGNALS:
    void Open();
    void ValueChanged(ccCustomPopup* sender, std::shared_ptr<PopupMenuItem> item);
    void ValueChangedMulti(ccCustomPopup* sender, QList<std::shared_ptr<PopupMenuItem>> items);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateShowPopupNonModal(const QString& text);
    // The spare at the position of the next row, when there is one to take
    // over (a plain PopupMenuItem nothing else holds); the spare at that
    // position is let go either way.
    Item takeSpareRow();
    // Everything but the tag, as a new row has it.
    static void fillRow(PopupMenuItem& row, const QString& displayText, const QPixmap& icon,
                        bool dividerFollows, bool selected);
    std::vector<Item> mSpareRows;
    // Appends a filled row; the row of the value a refill let go of takes
    // the value back.
    void appendRow(Item row);
    // The value is a row, not a place: emptying the rows lets go of it, and
    // the refilled row of the same record (the same record tag, or the same
    // plain tag and text) takes it back; a row that only stands where the
    // value stood never does.
    struct ValueBeforeRefill {
        QVariant tag;
        QString text;
    };
    std::optional<ValueBeforeRefill> mValueBeforeRefill;
    struct TickBeforeRefill {
        QVariant tag;
        QString text;
        bool selected;
    };
    std::vector<TickBeforeRefill> mTicksBeforeRefill;

    // True while the shared list is up for this control: the entry field
    // then mirrors what is typed in the list, and a value set meanwhile is
    // shown once the list has gone.
    bool ListIsUp() const;
    // The widest row's width and the hash of the rows and type it was
    // measured for (CalcMaxPopupWidth).
    mutable std::optional<std::pair<size_t, int>> mMeasuredWidth;

    bool CursorVisible = false;
    QString mCueText;
    bool m_opened = false;
    bool m_closeHandled = false;
};
