// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupFixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace {

// Records its arguments NUL-separated, then publishes the record in one rename, so a reader never
// sees half of it.
const char kStandInScript[] = "#!/bin/sh\n"
                              "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.args.part\"\n"
                              "mv \"$0.args.part\" \"$0.args\"\n";

} // namespace

// The current directory is saved before anything can change it, so the destructor can go back. An
// invalid temporary folder ends the setup early, which callers detect through isValid().
SetupFixture::SetupFixture() : m_previousDirectory(QDir::currentPath())
{
    if (!m_root.isValid())
        return;
    // This applies process-wide, but only to QSettings objects constructed afterwards, so the
    // fixture must exist before the code under test opens its settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       m_root.filePath(QStringLiteral("xdg")));
    QDir(m_root.path()).mkpath(QStringLiteral("bin"));
    m_standIn = m_root.filePath(QStringLiteral("bin/ceappmgr"));
    QFile script(m_standIn);
    if (script.open(QIODevice::WriteOnly)) {
        script.write(kStandInScript);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

SetupFixture::~SetupFixture()
{
    // This body runs before the members are destroyed, so the process has left the temporary
    // folder by the time m_root removes it.
    QDir::setCurrent(m_previousDirectory);
}

QString SetupFixture::enterDistribution(const QString& relativePath)
{
    const QString path = m_root.filePath(relativePath);
    QDir().mkpath(path);
    QDir::setCurrent(path);
    // Comes after mkpath() because canonicalFilePath() is empty for a path that does not exist.
    return QFileInfo(path).canonicalFilePath();
}

void SetupFixture::writeLicence(const QByteArray& bytes)
{
    QFile file(QDir::current().filePath(QStringLiteral("license.txt")));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

QString SetupFixture::settingsFolder() const
{
    return m_root.filePath(QStringLiteral("xdg/Microsoft"));
}

QString SetupFixture::settingsFile() const
{
    return settingsFolder() + QStringLiteral("/Windows.conf");
}

void SetupFixture::writeSettings(const QByteArray& text)
{
    QDir().mkpath(settingsFolder());
    QFile file(settingsFile());
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

void SetupFixture::registerAppManager(const QString& program)
{
    // Opening the file for writing truncates it, so a second registration replaces the first.
    writeSettings("[CurrentVersion/App Paths/CEAPPMGR.EXE]\nDefault=" + program.toUtf8() + '\n');
}

std::optional<QStringList> SetupFixture::standInArguments(int timeoutMs) const
{
    QFile record(m_standIn + QStringLiteral(".args"));
    const QDeadlineTimer deadline(timeoutMs);
    // Waiting for the final name is enough: the script renames to it only when the record is
    // complete.
    while (!record.exists()) {
        if (deadline.hasExpired())
            return std::nullopt;
        QTest::qWait(20);
    }
    if (!record.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList arguments;
    const QList<QByteArray> parts = record.readAll().split('\0');
    // Every argument ends in a NUL, so "a\0b\0" splits into "a", "b" and an empty piece, which the
    // bound skips. A run without arguments gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i)
        arguments << QString::fromUtf8(parts.at(i));
    return arguments;
}

bool SetupFixture::standInRan() const
{
    // The partial record counts too, as it shows the script had started.
    return QFile::exists(m_standIn + QStringLiteral(".args")) ||
           QFile::exists(m_standIn + QStringLiteral(".args.part"));
}
