// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/OutlineItemDelegate.h"

#include "app/outline/NoteParents.h"
#include "app/outline/OutlineFilterModel.h"
#include "app/outline/OutlineView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

// Draws the outline's rows and passes what is typed into a title back to the view. initStyleOption
// sets the picture and the drop colours for every row, and paint draws the title itself only where
// the filter string stands in it. When an edit ends, setModelData gives the text to the view; the
// key handling in eventFilter goes by the view's m_started, which tells a note just started from
// one being renamed.
OutlineItemDelegate::OutlineItemDelegate(OutlineView* view)
    : QStyledItemDelegate(view), m_view(view)
{}

void OutlineItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const
{
    // The base class fills the option from the model, so it has to run before the picture and size
    // are set or it would overwrite them.
    QStyledItemDelegate::initStyleOption(option, index);
    option->icon = m_view->pictureOf(index);
    // The style leaves room for a picture only with this flag, which the base class sets only when
    // the model itself supplies one.
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = m_view->iconSize();
    // The note a drag would drop onto shows as selected.
    if (index.isValid() && index == m_view->m_dropRow && index != m_view->m_dragRow) {
        // Background and text colour change together, so the title stays readable on the
        // highlight.
        option->backgroundBrush = m_view->palette().brush(QPalette::Highlight);
        option->palette.setBrush(QPalette::Text,
                                 m_view->palette().brush(QPalette::HighlightedText));
    }
}

void OutlineItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const OutlineFilterModel* filter = m_view->isFiltered() ? m_view->filterModel() : nullptr;
    // Without a filter the position stays -1, and the test for pos > 0 below then keeps the null
    // filter from being used. A note that matches only in its text has no match in its title and
    // is drawn the ordinary way, as is a row with a widget on it.
    const qsizetype pos = filter ? m_view->itemPosition(index) : -1;
    const auto match =
        pos > 0 && filter->isMatch(pos) ? filter->matchIn(index.data().toString()) : std::nullopt;
    if (!match || m_view->indexWidget(index)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    const QString title = item.text;
    // With the text emptied, the style draws the background, the picture and the selection, but no
    // title under the runs drawn below.
    item.text.clear();
    const QWidget* widget = item.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    // The title in three runs, the matching one bold, where the style would have put the text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                           .adjusted(margin, 0, -margin, 0);
    const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (item.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
    const bool selected = item.state & QStyle::State_Selected;
    // Clip, pen and font are set on the view's own painter and must not carry over to the next
    // row.
    painter->save();
    painter->setClipRect(area);
    painter->setPen(
        item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    QFont bold = item.font;
    bold.setBold(true);
    const auto [start, length] = *match;
    int x = area.left();
    // For "Travel plans" and the string "plan" the match is {7, 4}, and the runs are "Travel ",
    // "plan" and "s". A match at the very start leaves the first run empty, which draws nothing
    // and moves x by 0.
    const QString runs[] = {title.left(start), title.mid(start, length), title.mid(start + length)};
    for (int k = 0; k < 3; ++k) {
        const QFont& font = k == 1 ? bold : item.font;
        painter->setFont(font);
        // QRect::right() is the last column inside the area, hence the + 1 for the width that
        // remains.
        painter->drawText(QRect(x, area.top(), area.right() - x + 1, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, runs[k]);
        // Each run is measured in its own font, since bold is usually wider and the next run would
        // otherwise overlap it.
        x += QFontMetrics(font).horizontalAdvance(runs[k]);
    }
    painter->restore();
    // Then the match's parents, muted: a filtered outline opened only in part, or scrolled, may
    // not show them, and equal titles are told apart by them.
    const int gap = item.fontMetrics.horizontalAdvance(QStringLiteral("   "));
    drawMutedText(painter, item, QRect(x + gap, area.top(), area.right() - x - gap, area.height()),
                  noteParentsText(*m_view->outlineModel(), pos));
}

void OutlineItemDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                       const QModelIndex&) const
{
    // The model argument goes unused: the view decides what becomes of the new title.
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        m_view->onEndLabelEdit(edit->text());
}

bool OutlineItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (event->type() != QEvent::KeyPress || !editor)
        return QStyledItemDelegate::eventFilter(object, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!m_view->m_started.isValid()) {
        // Renaming: Tab keeps the title and goes on to the note's text, as for a typed-in
        // note, where an item view would open the next title.
        if (key->key() != Qt::Key_Tab || key->modifiers() != Qt::NoModifier)
            return QStyledItemDelegate::eventFilter(object, event);
        // The commit comes first, while the editor still holds the text, and leads to
        // setModelData. NoHint then closes the editor without opening another, and only after that
        // is the note's text asked for.
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
        Q_EMIT m_view->textWanted();
        return true;
    }
    // Shift matters for Enter alone. Qt reports Shift+Tab as Key_Backtab, so it falls to the
    // default case and the base class.
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    OutlineView::TitleEnd how = OutlineView::TitleEnd::Keep;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        how = shift ? OutlineView::TitleEnd::Child : OutlineView::TitleEnd::Next;
        break;
    case Qt::Key_Tab:
        how = OutlineView::TitleEnd::Text;
        break;
    case Qt::Key_Escape:
        how = OutlineView::TitleEnd::Drop;
        break;
    default:
        return QStyledItemDelegate::eventFilter(object, event);
    }
    m_view->endStartedTitle(editor, editor->text(), how);
    // The key is used up here; passed on, it would also make the base class commit or close the
    // editor.
    return true;
}
