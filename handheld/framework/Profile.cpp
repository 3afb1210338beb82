/*
 * Reads and writes per-user settings by section and entry, through a temporary QSettings opened
 * for each call.
 */
#include "framework/Profile.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// The application's key is named after the program (its file name without extension).
QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QLatin1String(CProfile::kOrganization), QCoreApplication::applicationName());
}

QString Key(const char* section, const char* entry)
{
    // The slash makes the section a QSettings group: "View" and "Lines" give "View/Lines".
    return QLatin1String(section) + QLatin1Char('/') + QLatin1String(entry);
}

} // namespace

int CProfile::GetInt(const char* section, const char* entry, int defaultValue)
{
    const QVariant value = Store().value(Key(section, entry));
    bool ok = false;
    const int number = value.toInt(&ok);
    // Text that does not parse as an int, such as "12x", yields the default just as a missing
    // entry does.
    return ok ? number : defaultValue;
}

void CProfile::WriteInt(const char* section, const char* entry, int value)
{
    Store().setValue(Key(section, entry), value);
}

QString CProfile::GetString(const char* section, const char* entry, const QString& defaultValue)
{
    const QVariant value = Store().value(Key(section, entry));
    // Only a missing entry yields the default; a stored empty string is returned as it is.
    return value.isValid() ? value.toString() : defaultValue;
}

void CProfile::WriteString(const char* section, const char* entry, const QString& value)
{
    Store().setValue(Key(section, entry), value);
}
