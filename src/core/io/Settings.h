// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's settings store: one key per program under the organisation's key, sections and
// values inside it. Values are written at once when they change.
class Settings
{
public:
    static int readInt(const char* section, const char* entry, int defaultValue);
    static void writeInt(const char* section, const char* entry, int value);
    static QString readString(const char* section, const char* entry,
                              const QString& defaultValue = {});
    static void writeString(const char* section, const char* entry, const QString& value);
    // Whether the store holds nothing yet: the program has never run for this user.
    static bool isEmpty();

    static constexpr const char* kOrganization = "CorvanneSoftware";
};

// One stored integer value with its default, declared once where the program's values are listed.
struct ProfileInt
{
    const char* section;
    const char* entry;
    int defaultValue;

    int value() const { return Settings::readInt(section, entry, defaultValue); }
    void setValue(int value) const { Settings::writeInt(section, entry, value); }
};

// One stored string value; missing reads as empty.
struct ProfileString
{
    const char* section;
    const char* entry;

    QString value() const { return Settings::readString(section, entry); }
    void setValue(const QString& value) const { Settings::writeString(section, entry, value); }
};
