// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/RecentFinds.h"

#include "core/document/RegistryValues.h"

void RecentFinds::load()
{
    m_finds.clear();
    for (const ProfileString& value : Registry::RecentFinds) {
        const QString find = value.value();
        // A hand-edited settings file may repeat a string; the list keeps each once.
        if (!find.isEmpty() && !m_finds.contains(find))
            m_finds.append(find);
    }
}

bool RecentFinds::add(const QString& find)
{
    if (find.isEmpty())
        return false;
    if (m_finds.contains(find)) {
        promote(find);
    } else {
        // Room is made before the insertion, so the new string at the front never pushes the list
        // past kMaxFinds; the last entry goes first.
        while (m_finds.size() >= kMaxFinds)
            m_finds.removeLast();
        m_finds.prepend(find);
    }
    save(find);
    return true;
}

void RecentFinds::promote(const QString& find)
{
    // One removal is enough, as load and add keep each string once.
    m_finds.removeOne(find);
    m_finds.prepend(find);
}

void RecentFinds::save(const QString& find)
{
    QString stored[kMaxFinds];
    // Nothing is written until every slot has been compared: a string already stored ends the
    // save, so its promotion reorders only m_finds.
    for (int k = kMaxFinds - 1; k >= 0; --k) {
        stored[k] = Registry::RecentFinds[k].value();
        if (stored[k] == find)
            return;
    }
    // With three slots holding a, b, c, saving d leaves d, a, b.
    for (int k = kMaxFinds - 1; k > 0; --k)
        Registry::RecentFinds[k].setValue(stored[k - 1]);
    Registry::RecentFinds[0].setValue(find);
}
