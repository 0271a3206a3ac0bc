#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// The picture in the budget column of a project's subtotal row: a thin
// rounded track filled as far as the budget is used (red once it is
// exceeded), with "150% of 10h" over it while the mouse is over the cell; a
// framed "SET BUDGET" when the project has no budget. Nothing is kept
// between calls. Main thread (it asks the style and the shared formatter).
namespace BudgetBar {

// used and budget are seconds (money false) or cents (money true); budget 0
// means no budget. A null image for a width below 1. The picture is
// width × height pixels, transparent where nothing is drawn. Errors of the
// formatter reach the caller.
QImage CreateBudgetBar(int64_t used, int64_t budget, bool mouseOver, int64_t width, int64_t height, bool money);

// The text over the bar under the mouse: the share used to the nearest whole
// percent (not capped; "0%" for none), " of ", and the budget as hours and
// minutes or as money with its symbol and without cents. budget is not 0.
QString Caption(int64_t used, int64_t budget, bool money);

}  // namespace BudgetBar
