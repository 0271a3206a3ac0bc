#pragma once

#include <QString>

#include <memory>

class cEmployee;

namespace MemberAddress {

// The address a member's project rates are kept under: the member's own, or,
// for the signed-in cloud user whose member record came without one (a new
// account's row), the address she signed in with, which is her team row's.
// Empty for anyone else without an address.
QString Of(const std::shared_ptr<cEmployee>& member);

// The key a project keeps a rate under for an address: one person's address
// in any letter case, with or without blanks around it, is one key.
inline QString Key(const QString& address) {
    return address.trimmed().toLower();
}

}  // namespace MemberAddress
