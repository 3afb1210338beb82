// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// The world one setup run sees, all inside a temporary folder: a distribution folder made the
// current directory, the machine-wide settings redirected away from the real ones, and a stand-in
// application manager that records the arguments it was started with.
class SetupFixture
{
public:
    SetupFixture();
    ~SetupFixture();
    SetupFixture(const SetupFixture&) = delete;
    SetupFixture& operator=(const SetupFixture&) = delete;

    bool isValid() const { return m_root.isValid(); }
    QString root() const { return m_root.path(); }

    // Creates the folder (relative to the root, '/' for nesting) and makes it current; returns its
    // canonical path.
    QString enterDistribution(const QString& relativePath);
    void writeLicence(const QByteArray& bytes);

    // The settings file the App Paths entry lives in, and the folder holding it.
    QString settingsFolder() const;
    QString settingsFile() const;
    // Writes the App Paths entry the way a user would, as text in the settings file.
    void writeSettings(const QByteArray& text);
    void registerAppManager(const QString& program);

    // A stand-in application manager; each call to it records its arguments.
    QString standIn() const { return m_standIn; }
    // The arguments of the stand-in's run, once it has recorded them; nothing when it did not
    // run within timeoutMs.
    std::optional<QStringList> standInArguments(int timeoutMs = 10000) const;
    bool standInRan() const;

private:
    QTemporaryDir m_root;
    QString m_previousDirectory;
    QString m_standIn;
};
