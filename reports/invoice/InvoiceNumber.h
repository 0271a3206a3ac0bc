#pragma once

#include <QString>

// Invoice numbers are the user's own texts: "1042", "INV-0099", "A-12",
// "2026-099". Both invoice windows hand out the next one after an invoice is
// made.
namespace InvoiceNumber {

// The number after `text`: its last run of digits one more (0-9, or the
// full-width, Arabic-Indic or other script's digits an input method writes,
// those beyond the BMP included, in their own kind), as wide as it was
// unless every digit was 9 ("INV-0099" gives "INV-0100", "A-12" "A-13",
// "999" "1000", "第０４２号" "第０４３号"), every other character kept;
// worked out on the digits, so a number of any length advances by exactly
// one. A text without a digit counts as invoice 1 and gets the 2 after it
// ("" gives "2").
QString Next(const QString& text);

}  // namespace InvoiceNumber
