// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Resources.h"

#include <QPixmap>

#include <QtGlobal>

// Registers the compiled-in resources once and cuts the icon strip into single icons, which are
// kept from the first request on.
static void registerResources()
{
    Q_INIT_RESOURCE(resources);
}

void initResources()
{
    static const bool registered = (registerResources(), true);
    Q_UNUSED(registered);
}

const QList<QIcon>& iconStrip()
{
    static const QList<QIcon> icons = [] {
        initResources();
        QList<QIcon> list;
        const QPixmap strip(QStringLiteral(":/icons.png"));
        // Picture 3 starts at x = 48. If the strip cannot be loaded, the list still gets 40
        // entries, all null icons.
        for (int i = 0; i < 40; ++i)
            list.append(strip.isNull() ? QIcon() : QIcon(strip.copy(i * 16, 0, 16, 16)));
        return list;
    }();
    return icons;
}

QIcon iconStripPicture(qint64 index)
{
    return index >= 0 && index < iconStrip().size() ? iconStrip().at(index) : QIcon();
}
