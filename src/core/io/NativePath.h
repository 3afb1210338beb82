// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

// A file's name as the system spells it. On POSIX systems that is a string of bytes that need not
// be valid in any encoding (a name given on a command line, say), so it is kept as those bytes;
// `display()` is the readable form for messages.
class NativePath
{
public:
    NativePath() = default;
    // A name the program holds as text (from a file dialog, the settings or the tests).
    static NativePath fromString(const QString& path);
    // A name exactly as the system gave it, such as a command-line argument.
    static NativePath fromBytes(const QByteArray& bytes);

    const QByteArray& bytes() const { return m_bytes; }
    const QString& display() const { return m_display; }
    bool isEmpty() const { return m_bytes.isEmpty(); }

private:
    QByteArray m_bytes;
    QString m_display;
};
