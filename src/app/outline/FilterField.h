// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QStringList>

#include <functional>

class OutlineFilter;
class OutlineView;
class QMenu;

// The field above the outline that filters it as one types. Down or Enter go to the first
// matching note, Escape gives the whole outline back; the recent finds of Find and Replace are
// offered from the arrow at its end (or Alt+Down), and a string used here joins them.
class FilterField : public QLineEdit
{
    Q_OBJECT

public:
    FilterField(OutlineView* outline, OutlineFilter* filter, QWidget* parent = nullptr);

    // The recent finds shared with Find and Replace, and how a string joins them.
    std::function<QStringList()> m_recentFinds;
    std::function<void(const QString&)> m_addRecentFind;

    // Opens the list of recent finds below the field; the one chosen becomes the filter.
    void showRecentFinds();
    // Whether typed text waits to be applied to the outline.
    bool isPending() const;
    QMenu* recentFindsMenu() const { return m_recentMenu; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void remember();

    // Filters with what is typed once the keys waiting have been handled: keys typed while a
    // large outline is being filtered come together into one filtering.
    void applyNow();

    OutlineView* m_outline;
    OutlineFilter* m_filter;
    QMenu* m_recentMenu;
    class QTimer* m_apply;
    // Set while the field shows a string the outline set itself: nothing to apply. (Blocking the
    // field's signals instead would leave its clear button out of date.)
    bool m_following = false;
};
