// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class OutlineView;

// Edits an outline label in place and hands the result to the outline instead of writing it
// into the model itself, so the note's title and the label change together, or not at all. It
// also draws each note's picture (grey for a pending cut) and the target of a drag.
class OutlineItemDelegate : public QStyledItemDelegate
{
public:
    explicit OutlineItemDelegate(OutlineView* view);
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;

    // While the outline is filtered, the part of each title that holds the string is bold, and
    // the note's parents follow the title, muted.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    // The keys that end the title of a note started in place (Enter, Shift+Enter, Tab, Escape).
    bool eventFilter(QObject* object, QEvent* event) override;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    OutlineView* m_view;
};
