#pragma once

#include "model/money/Currency.h"
#include "ui/sessionlist/RowParent.h"

#include <QString>

class QPainter;

// A session row: one session (or expense) as one line of a session list. It
// places itself, writes every cell from its session and follows the
// session's own broadcasts so that changes show in place. Main thread.
class RowData : public RowParent {
public:
    // The list, the level of the subtotal row that lists it, the list's
    // column list and the session (none for a blank row).
    static std::shared_ptr<RowData> Create(SessionBox_o* list, int64_t level,
                                           const std::shared_ptr<::ColumnList>& columns,
                                           const std::shared_ptr<::Session>& session);

    std::shared_ptr<::Session> GetSession() override;
    // Set killed, unsubscribe from the session, drop session, parent, list
    // and column list. Touches no line.
    void Kill() override;
    // A post of the row's own session rewrites the row (and its Resume
    // cell). While the application is frozen only the list's
    // UpdateSessionCalledWhileFrozen is set (true). Killed: false. A value
    // that is no session, or another session, is logged (level 3): false.
    bool ReceiveBC(const QVariant& value) override;
    using RowParent::Update;

    // Inserts a line at row, tags it with this row, subscribes to the
    // session and fills the cells. Errors reach the caller.
    void AddtoSessionBox(int64_t row);
    // Has no effect.
    void Get(int64_t) {}
    // Writes every cell; with true the row number is refreshed first, and
    // a row the list no longer holds writes nothing.
    virtual void Update(bool wantRowNumber);

    // The indent of the project name: three spaces per level.
    static QString Indent(int64_t level);
    // A duration as the shared formatter writes it in the display mode. A
    // list shows a few hundred distinct durations over many thousand rows:
    // each text is kept per locale and mode, and the rows share it.
    static QString DurationText(int64_t seconds, int mode);
    // An amount with its symbol as the shared formatter writes it, empty
    // for none; kept per locale and symbol, as durations are.
    static QString MoneyText(Currency amount);

    // ---- painting: the list hands each cell of the row to these ----
    // g is the cell's graphics (its window the cell's size). Behind the
    // text: the selection fill, the edit highlight, the tick box and the
    // resume or expense picture.
    virtual void CellBackgroundPaint(QPainter& g, int row, int column, bool isSelected, bool isResumeButtonRow,
                                     bool isMouseOverResume, bool retina);
    // The text of the cells that differ from the list's plain drawing; true
    // when it drew the text. A blank row draws nothing (false).
    virtual bool CellTextPaint(const QString& text, QPainter& g, int row, int column, bool retina, bool isSelected,
                               int x, int y);
    // The top of the tick box and resume pictures in a cell of that height.
    static int PictureTop(int cellHeight);

    std::shared_ptr<::Session> Session;

    // The sort key the row's line was placed by (its session's key at that
    // moment) under the detail sort PlacedSort (-1: placed by none). The
    // lines of a group stand in the order of these keys, whatever the
    // sessions' keys have become since: a session whose post has not
    // reached its group yet still stands by its key as placed. The group
    // that places the row keeps them (RowSubtotal).
    QString PlacedText;
    int64_t PlacedNumber = 0;
    int64_t PlacedTie = 0;
    int PlacedSort = -1;

protected:
    RowData() = default;

private:
    // The line this row last wrote its session and member tags on, and the
    // member: while the line stays the row's, those tags stand and are not
    // read again (each is a variant held apart from the line, and reading
    // it was a cache miss for every change of every session).
    const void* mTaggedLine = nullptr;
    const void* mTaggedMember = nullptr;
};
