#pragma once

#include <QJsonArray>
#include <QLatin1String>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <vector>

// Team mates are told of an account's shared work by the cycle that uploads
// it. Those still owed when that cycle cannot come in this run (a quit,
// another account signing in) wait among the account's pending records as
// entries of their own kind, which its next sign-in puts back on the list.
namespace TeamMatesOwed {

// The entries' kind; no record kind is named so.
inline constexpr QLatin1String kKind("TEAM_MATE_OWED");

// The pending entries naming the mates of both lists, each once.
inline QJsonArray Entries(std::vector<int64_t> owed, const std::vector<int64_t>& more) {
    for (const int64_t id : more)
        if (std::find(owed.begin(), owed.end(), id) == owed.end())
            owed.push_back(id);
    QJsonArray entries;
    for (const int64_t id : owed)
        entries.append(QJsonArray{QString(kKind), QString::number(id)});
    return entries;
}

}  // namespace TeamMatesOwed
