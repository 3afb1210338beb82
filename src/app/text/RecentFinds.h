// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// The last five search strings, newest first and no two equal (compared with case), as the
// find bar offers them. Each new string is stored at once; a string already stored
// keeps its stored place even when it moves to the head here, so after a restart the order can
// differ from the one before it.
class RecentFinds
{
public:
    static constexpr int kMaxFinds = 5;

    // Replaces the list with the stored strings FI1 to FI5, leaving out empty ones.
    void load();
    // Puts `find` at the head, dropping the oldest when the list is full, and stores it. False,
    // and nothing changed, for an empty string.
    bool add(const QString& find);
    // Moves `find`, which the list holds, to the head.
    void promote(const QString& find);
    // Stores `find` as FI1, moving the older values down one place and dropping FI5; writes
    // nothing when any of FI1 to FI5 already holds it.
    static void save(const QString& find);

    const QStringList& list() const { return m_finds; }

private:
    QStringList m_finds;
};
