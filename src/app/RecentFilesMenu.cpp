// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/RecentFilesMenu.h"

#include "core/document/RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace {

QString escapedForMenu(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

RecentFilesMenu::RecentFilesMenu(QAction* clearList, QWidget* parent)
    : QMenu(parent), m_clearList(clearList)
{
    setObjectName(QStringLiteral("recentFilesMenu"));
    // The full path is the tool tip: two documents may share a file name.
    setToolTipsVisible(true);
    m_separator = addSeparator();
    addAction(m_clearList);
    connect(this, &QMenu::aboutToShow, this, &RecentFilesMenu::rebuild);
    connect(m_clearList, &QAction::triggered, this, [] { RecentFiles::clear(); });
}

void RecentFilesMenu::rebuild()
{
    qDeleteAll(m_fileActions);
    m_fileActions.clear();
    const QList<RecentFiles::Entry> entries = RecentFiles::check();
    // A file name that appears twice is told apart by its folder.
    QHash<QString, int> names;
    for (const RecentFiles::Entry& entry : entries)
        ++names[QFileInfo(entry.path).fileName()];
    int number = 0;
    for (const RecentFiles::Entry& entry : entries) {
        ++number;
        const QFileInfo info(entry.path);
        QString label = info.fileName();
        if (names.value(label) > 1)
            label += QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(info.absolutePath()));
        // &1 to &9, then &0 for the tenth, as desktop editors number them.
        const QString text = QStringLiteral("&%1 %2").arg(number % 10).arg(escapedForMenu(label));
        auto* item = new QAction(text, this);
        const QString shown = QDir::toNativeSeparators(entry.path);
        item->setStatusTip(shown);
        item->setToolTip(shown);
        // A document that is gone shows greyed this once; the list no longer holds it.
        item->setEnabled(entry.exists);
        const QString path = entry.path;
        connect(item, &QAction::triggered, this, [this, path] { Q_EMIT openRequested(path); });
        insertAction(m_separator, item);
        m_fileActions << item;
    }
    m_separator->setVisible(!entries.isEmpty());
    m_clearList->setEnabled(!entries.isEmpty());
}
