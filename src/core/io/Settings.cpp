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

// An unquoted value with commas in the settings file (written by hand or by another tool) reads
// as a list; it was meant as the one string it spells.
QString asString(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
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
    return asString(value);
}

void Settings::writeString(const char* section, const char* entry, const QString& value)
{
    store().setValue(key(section, entry), value);
}

QStringList Settings::strings(std::span<const ProfileString> keys)
{
    const QSettings settings = store();
    QStringList values;
    values.reserve(qsizetype(keys.size()));
    for (const ProfileString& key : keys)
        values << asString(settings.value(::key(key.section, key.entry)));
    return values;
}

void Settings::writeStrings(std::span<const ProfileString> keys, const QStringList& values)
{
    QSettings settings = store();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QString key = ::key(keys[i].section, keys[i].entry);
        const QString value = values.value(qsizetype(i));
        // An empty value is no value: the file keeps only what is set.
        if (value.isEmpty())
            settings.remove(key);
        else
            settings.setValue(key, value);
    }
}

bool Settings::isEmpty()
{
    return store().allKeys().isEmpty();
}
