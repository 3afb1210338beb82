// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/text/RecentFinds.h"

#include "core/document/RegistryValues.h"

void RecentFinds::Load()
{
    m_finds.clear();
    for (const ProfileString& value : Registry::RecentFinds) {
        const QString find = value.Get();
        // A hand-edited settings file may repeat a string; the list keeps each once.
        if (!find.isEmpty() && !m_finds.contains(find))
            m_finds.append(find);
    }
}

bool RecentFinds::Add(const QString& find)
{
    if (find.isEmpty())
        return false;
    if (m_finds.contains(find)) {
        Promote(find);
    } else {
        while (m_finds.size() >= kMaxFinds)
            m_finds.removeLast();
        m_finds.prepend(find);
    }
    Save(find);
    return true;
}

void RecentFinds::Promote(const QString& find)
{
    m_finds.removeOne(find);
    m_finds.prepend(find);
}

void RecentFinds::Save(const QString& find)
{
    QString stored[kMaxFinds];
    for (int k = kMaxFinds - 1; k >= 0; --k) {
        stored[k] = Registry::RecentFinds[k].Get();
        if (stored[k] == find)
            return;
    }
    for (int k = kMaxFinds - 1; k > 0; --k)
        Registry::RecentFinds[k].Set(stored[k - 1]);
    Registry::RecentFinds[0].Set(find);
}
