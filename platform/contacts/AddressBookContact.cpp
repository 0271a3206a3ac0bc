#include "platform/contacts/AddressBookContact.h"

#include "platform/PlatformWarnings.h"
#include "platform/RuntimeException.h"
#include "platform/UserFolders.h"
#include "platform/desktop/UserDialogs.h"

#include <QDir>
#include <QMutex>
#include <QStandardPaths>

namespace {

struct Settings {
    QMutex lock;
    QString folder;
    cAddressBookContact::Source source;
};

Settings& settings() {
    static Settings s;
    return s;
}

}  // namespace

QString cAddressBookContact::GetDisplayName() const {
    try {
        const QString company = GetCompany().trimmed();
        return company.isEmpty() ? GetFullName().trimmed() : company;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        PlatformWarnings::Warning(QStringLiteral("cAddressBookContact.GetDisplayName"), 3, std::current_exception());
        return {};
    }
}

QString cAddressBookContact::GetComboName() const {
    try {
        const QString company = GetCompany();
        return company.isEmpty() ? GetFullName() : company;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        PlatformWarnings::Warning(QStringLiteral("cAddressBookContact.GetComboName"), 3, std::current_exception());
        return {};
    }
}

QString cAddressBookContact::Folder() {
    Settings& s = settings();
    QMutexLocker locker(&s.lock);
    if (!s.folder.isEmpty())
        return s.folder;
    const QString root = UserFolders::overrideRoot();
    if (!root.isEmpty())
        return QDir::cleanPath(root + QStringLiteral("/.local/share/contacts"));
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/contacts"));
}

void cAddressBookContact::SetFolder(const QString& folder) {
    Settings& s = settings();
    QMutexLocker locker(&s.lock);
    s.folder = folder;
}

void cAddressBookContact::SetSourceForTests(Source source) {
    Settings& s = settings();
    QMutexLocker locker(&s.lock);
    s.source = std::move(source);
}

cAddressBookContact::List cAddressBookContact::GetContacts() {
    List result;
    try {
        Source source;
        {
            Settings& s = settings();
            QMutexLocker locker(&s.lock);
            source = s.source;
        }
        if (source) {
            for (auto& c : source())
                if (c && !c->GetDisplayName().isEmpty())
                    result.push_back(std::move(c));
            return result;
        }
        VCardReader::ReadFolder(Folder(), [&result](VCard&& card) {
            if (!card.IsPersonRecord())
                return;
            auto contact = std::make_shared<cAddressBookContactVCard>(std::move(card));
            if (!contact->GetDisplayName().isEmpty())
                result.push_back(std::move(contact));
        });
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        PlatformWarnings::Warning(QStringLiteral("cAddressBookContact.GetContactsMac"), 3, std::current_exception());
        return {};
    }
    return result;
}

std::shared_ptr<cAddressBookContact> cAddressBookContact::FindContact(const QString& text) {
    try {
        const QString wanted = text.trimmed();
        for (const auto& c : GetContacts())
            if (c->GetCompany().compare(wanted, Qt::CaseInsensitive) == 0 ||
                c->GetFullName().compare(wanted, Qt::CaseInsensitive) == 0)
                return c;
    } catch (...) {
        rethrowIfEnding(std::current_exception());
        PlatformWarnings::Warning(QStringLiteral("cAddressBookContact.FindContact"), 3, std::current_exception());
    }
    return nullptr;
}

cAddressBookContact::List cAddressBookContact::GetContactsPC() {
    UserDialogs::instance().Beep();
    return {};
}

cAddressBookContact::List& cAddressBookContact::PCContacts() {
    static List list;
    return list;
}

namespace {

QString fullNameOf(const VCard& card) {
    QString joined = (card.GivenName + QLatin1Char(' ') + card.FamilyName).trimmed();
    return joined.isEmpty() ? card.FormattedName.trimmed() : joined;
}

}  // namespace

cAddressBookContactVCard::cAddressBookContactVCard(VCard card)
    : myCard(std::move(card)), myFullName(fullNameOf(myCard)) {}

void GetContactsPCThread::Run() {
    PlatformWarnings::Msg(QStringLiteral("Attempt to read Outlook contacts on wrong system"));
}
