// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/FilterField.h"

#include "app/outline/OutlineFilter.h"
#include "app/outline/OutlineView.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTimer>

FilterField::FilterField(OutlineView* outline, OutlineFilter* filter, QWidget* parent)
    : QLineEdit(parent), m_pOutline(outline), m_filter(filter), m_pRecentMenu(new QMenu(this)),
      m_pApply(new QTimer(this))
{
    m_pApply->setSingleShot(true);
    m_pApply->setInterval(0);
    connect(m_pApply, &QTimer::timeout, this, &FilterField::ApplyNow);
    setObjectName(QStringLiteral("outlineFilter"));
    setPlaceholderText(QStringLiteral("Filter notes (Ctrl+Shift+F)"));
    setClearButtonEnabled(true);
    setToolTip(QStringLiteral("Show only the notes whose title or text holds this"));
    m_pRecentMenu->setObjectName(QStringLiteral("recentFilters"));
    QAction* recent = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    recent->setObjectName(QStringLiteral("recentFiltersAction"));
    recent->setToolTip(QStringLiteral("Recent finds (Alt+Down)"));
    connect(recent, &QAction::triggered, this, &FilterField::ShowRecentFinds);

    connect(this, &QLineEdit::textChanged, this, [this] {
        if (!m_bFollowing)
            m_pApply->start();
    });
    // The outline leaves the filter by itself too (Escape there, a new document).
    connect(m_filter, &OutlineFilter::filterChanged, this, [this](const QString& filter) {
        if (filter != text()) {
            const QScopedValueRollback<bool> following(m_bFollowing, true);
            setText(filter);
        }
    });
}

bool FilterField::IsPending() const
{
    return m_pApply->isActive();
}

void FilterField::ApplyNow()
{
    m_pApply->stop();
    m_filter->setText(text());
}

void FilterField::Remember()
{
    if (m_addRecentFind && !text().isEmpty())
        m_addRecentFind(text());
}

void FilterField::ShowRecentFinds()
{
    m_pRecentMenu->clear();
    const QStringList finds = m_recentFinds ? m_recentFinds() : QStringList();
    for (const QString& find : finds) {
        QAction* item = m_pRecentMenu->addAction(find);
        connect(item, &QAction::triggered, this, [this, find] {
            setText(find);
            setFocus();
        });
    }
    if (finds.isEmpty())
        m_pRecentMenu->addAction(QStringLiteral("No recent finds"))->setEnabled(false);
    m_pRecentMenu->popup(mapToGlobal(QPoint(0, height())));
}

void FilterField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::AltModifier && key == Qt::Key_Down) {
        ShowRecentFinds();
        return;
    }
    if (mods == Qt::NoModifier &&
        (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        ApplyNow();
        Remember();
        m_filter->selectFirstMatch();
        return;
    }
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        m_pApply->stop();
        if (m_filter->isFiltered()) {
            m_filter->clear();
        } else {
            const QScopedValueRollback<bool> following(m_bFollowing, true);
            clear();
        }
        m_pOutline->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void FilterField::focusOutEvent(QFocusEvent* event)
{
    // A string the user went on to use in the outline is worth offering again.
    if (event->reason() != Qt::PopupFocusReason && m_pOutline->IsFiltered())
        Remember();
    QLineEdit::focusOutEvent(event);
}
