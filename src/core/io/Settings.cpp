// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/Settings.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// The application's key is named after the program (its file name without extension).
QSettings Store()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QLatin1String(Settings::kOrganization), QCoreApplication::applicationName());
}

QString Key(const char* section, const char* entry)
{
    return QLatin1String(section) + QLatin1Char('/') + QLatin1String(entry);
}

// An unquoted value with commas in the settings file (written by hand or by another tool) reads
// as a list; it was meant as the one string it spells.
QString AsString(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

int Settings::GetInt(const char* section, const char* entry, int defaultValue)
{
    const QVariant value = Store().value(Key(section, entry));
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : defaultValue;
}

void Settings::WriteInt(const char* section, const char* entry, int value)
{
    Store().setValue(Key(section, entry), value);
}

QString Settings::GetString(const char* section, const char* entry, const QString& defaultValue)
{
    const QVariant value = Store().value(Key(section, entry));
    if (!value.isValid())
        return defaultValue;
    return AsString(value);
}

void Settings::WriteString(const char* section, const char* entry, const QString& value)
{
    Store().setValue(Key(section, entry), value);
}

QStringList Settings::strings(std::span<const ProfileString> keys)
{
    const QSettings store = Store();
    QStringList values;
    values.reserve(qsizetype(keys.size()));
    for (const ProfileString& key : keys)
        values << AsString(store.value(Key(key.section, key.entry)));
    return values;
}

void Settings::writeStrings(std::span<const ProfileString> keys, const QStringList& values)
{
    QSettings store = Store();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QString key = Key(keys[i].section, keys[i].entry);
        const QString value = values.value(qsizetype(i));
        // An empty value is no value: the file keeps only what is set.
        if (value.isEmpty())
            store.remove(key);
        else
            store.setValue(key, value);
    }
}

bool Settings::isEmpty()
{
    return Store().allKeys().isEmpty();
}
