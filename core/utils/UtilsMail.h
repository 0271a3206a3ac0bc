#pragma once

#include <QString>

// Mail helpers. Safe from any thread.
namespace Utils {

// "mailto:<support address>?subject=<subject>&body=<body>": the subject is the
// caller's subject, the program's version and the system description, trimmed;
// both parts are percent-encoded as URL components, so line ends, "&", "="
// and non-ASCII text arrive unchanged. "" after an unexpected error (logged).
QString GetMailURL(const QString& subject, const QString& body);

// True when the whole text is a plain e-mail address: dot-separated atoms,
// "@", and a domain of at least two labels. Letter case is ignored.
bool CheckValidEmailAddress(const QString& address);

// The support address this build was made with (BELLWICK_SUPPORT_ADDRESS).
QString SupportAddress();

}  // namespace Utils
