// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/Settings.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// The application's key is named after the program (its file name without extension).
QSettings store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QLatin1String(Settings::kOrganization), QCoreApplication::applicationName());
}

QString key(const char* section, const char* entry)
{
    return QLatin1String(section) + QLatin1Char('/') + QLatin1String(entry);
}

} // namespace

int Settings::readInt(const char* section, const char* entry, int defaultValue)
{
    const QVariant value = store().value(key(section, entry));
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : defaultValue;
}

void Settings::writeInt(const char* section, const char* entry, int value)
{
    store().setValue(key(section, entry), value);
}

QString Settings::readString(const char* section, const char* entry, const QString& defaultValue)
{
    const QVariant value = store().value(key(section, entry));
    if (!value.isValid())
        return defaultValue;
    // An unquoted value with commas in the settings file (written by hand or by another tool)
    // reads as a list; it was meant as the one string it spells.
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void Settings::writeString(const char* section, const char* entry, const QString& value)
{
    store().setValue(key(section, entry), value);
}

bool Settings::isEmpty()
{
    return store().allKeys().isEmpty();
}
