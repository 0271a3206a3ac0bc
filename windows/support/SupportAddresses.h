#pragma once

#include <QString>
#include <QtGlobal>

// The web addresses the tips and notice windows open, kept as settings of
// the run (tests point them elsewhere). The vendor's own pages hang off the
// vendor site of the application object.
struct SupportAddresses {
    QString FacebookPage = QStringLiteral("https://www.facebook.com/bellwick.example");
    QString TwitterPage = QStringLiteral("https://twitter.com/bellwick_example");
    QString AppStorePage = QStringLiteral("https://apps.apple.com/app/bellwick-example/id000000000");
    QString BetaGroupPage = QStringLiteral("https://groups.example.org/g/bellwick-beta");
    // The download pages of a new version by platform; an empty one means
    // this platform has none.
    QString MacDownload = QStringLiteral("https://bellwick.example.org/download/Bellwick.dmg");
    QString WindowsDownload = QStringLiteral("https://bellwick.example.org/download/BellwickSetup.exe");
    QString LinuxDownload = QStringLiteral("https://bellwick.example.org/download/linux/");

    // The platform whose download and icon tip apply: the one built for,
    // unless a test picks another.
    enum class Platform { Mac, Windows, Linux };
    Platform platform =
#if defined(Q_OS_MACOS)
        Platform::Mac;
#elif defined(Q_OS_WIN)
        Platform::Windows;
#else
        Platform::Linux;
#endif
    // The download page of this platform; empty when it has none.
    QString DownloadAddress() const {
        switch (platform) {
        case Platform::Mac: return MacDownload;
        case Platform::Windows: return WindowsDownload;
        case Platform::Linux: return LinuxDownload;
        }
        return QString();
    }

    // The settings in use.
    static SupportAddresses& current() {
        static SupportAddresses addresses;
        return addresses;
    }
    // The vendor's page about the mobile app, with the query of the caller.
    static QString MobileAppPage(const QString& query);
};
