#pragma once

#include <QLocale>
#include <QString>

// The default locale for the life of the object (number, date and money
// texts are written in it); the one before comes back afterwards.
class ScopedLocale {
public:
    explicit ScopedLocale(const QString& name) : m_old(QLocale()) { QLocale::setDefault(QLocale(name)); }
    ~ScopedLocale() { QLocale::setDefault(m_old); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

private:
    const QLocale m_old;
};
