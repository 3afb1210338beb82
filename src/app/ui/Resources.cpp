// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Resources.h"

#include <QPixmap>

#include <QtGlobal>

static void RegisterResources()
{
    Q_INIT_RESOURCE(resources);
}

void InitResources()
{
    static const bool registered = (RegisterResources(), true);
    Q_UNUSED(registered);
}

const QList<QIcon>& IconStrip()
{
    static const QList<QIcon> icons = [] {
        InitResources();
        QList<QIcon> list;
        const QPixmap strip(QStringLiteral(":/icons.png"));
        for (int i = 0; i < 40; ++i)
            list.append(strip.isNull() ? QIcon() : QIcon(strip.copy(i * 16, 0, 16, 16)));
        return list;
    }();
    return icons;
}

QIcon IconStripPicture(qint64 index)
{
    return index >= 0 && index < IconStrip().size() ? IconStrip().at(index) : QIcon();
}
