#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// What the program takes of one vCard: the N field's given and family names,
// FN, the first component of ORG, the first ADR's five address parts and
// KIND. Values are decoded (quoted-printable, CHARSET, text escapes).
struct VCard {
    QString GivenName;
    QString FamilyName;
    QString FormattedName;
    QString Organization;
    QString Street, Locality, Region, PostalCode, Country;
    QString Kind;
    bool HasAddress = false;
    // A person or a company record: no KIND, or KIND individual or org.
    bool IsPersonRecord() const;
};

// Reads vCard 2.1, 3.0 and 4.0 text: folded lines are unfolded (and
// quoted-printable soft breaks joined), one text may hold many cards, a card
// cut short or without END keeps what it had. Only the properties of VCard
// are decoded; others are skipped unread. Any thread; no state.
namespace VCardReader {

// A file larger than this is skipped with a warning. An address book
// exported whole carries each person's photo, some 12 KB and more a card,
// so a book of a few thousand people runs to tens of megabytes.
constexpr qint64 kMaxFileBytes = 128 * 1024 * 1024;
// A file of more cards than this is skipped whole with a warning: no
// address book holds that many people, and a flood of tiny cards would
// otherwise fill the contact list.
constexpr size_t kMaxCardsPerFile = 100000;
// A line longer than this is dropped with a warning.
constexpr qsizetype kMaxLineBytes = 256 * 1024;

std::vector<VCard> Parse(const QByteArray& text, const QString& origin = QString());
// The cards of one file; none (with a warning) for a file that is not a
// regular file after following links, too large, of too many cards, or
// unreadable.
std::vector<VCard> ReadFile(const QString& path);
// The cards of every *.vcf and *.vcard file of the folder (not its
// subfolders), files in name order.
std::vector<VCard> ReadFolder(const QString& folder);
// The same cards handed one by one to take, in the same order, without a
// list of them all.
using CardSink = std::function<void(VCard&&)>;
void ReadFolder(const QString& folder, const CardSink& take);

// Undoes the text escapes (\, \; \: \\ \n \N).
QString Unescape(const QString& value);
// Splits a structured value at the semicolons that are not escaped; the
// parts are unescaped.
QStringList SplitStructured(const QString& value);

}  // namespace VCardReader
