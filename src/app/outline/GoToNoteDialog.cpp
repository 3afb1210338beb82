// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/outline/GoToNoteDialog.h"

#include "app/outline/NoteParents.h"
#include "app/ui/DialogButtons.h"
#include "core/outline/OutlineModel.h"
#include "core/outline/TextMatcher.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

// The titles of the notes found, by outline position, for the list; nothing is copied.
class NoteTitleList : public QAbstractListModel
{
public:
    NoteTitleList(const OutlineModel* outline, QObject* parent)
        : QAbstractListModel(parent), m_outline(outline)
    {}

    // Replaces the whole list as a model reset, so views drop their current row and selection;
    // narrow therefore sets the current row again afterwards.
    void setPositions(std::vector<qsizetype> positions)
    {
        beginResetModel();
        m_positions = std::move(positions);
        endResetModel();
    }
    // Gives -1 for a row outside the list, which includes row -1 of an invalid index; accept
    // relies on that when nothing is current.
    qsizetype positionAt(int row) const
    {
        return row >= 0 && size_t(row) < m_positions.size() ? m_positions[size_t(row)] : -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_positions.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Note* node = m_outline->nodeAt(positionAt(index.row()));
        if (!node)
            return {};
        if (role == Qt::DisplayRole)
            return node->title();
        // Worked out when a row is asked for, so a long list costs nothing for rows that are not
        // drawn.
        if (role == GoToNoteDialog::ParentsRole)
            return noteParentsText(*m_outline, positionAt(index.row()));
        if (role == Qt::ToolTipRole) {
            // Where the note is: its ancestors' titles.
            QStringList path;
            // Climbs until position 0, the root, which is not named. Prepending puts the outermost
            // first, as in "Projects > 2026 > Shopping list".
            for (qsizetype up = m_outline->parentOf(positionAt(index.row())); up > 0;
                 up = m_outline->parentOf(up))
                path.prepend(m_outline->nodeAt(up)->title());
            path.append(node->title());
            return path.join(QStringLiteral(" > "));
        }
        return {};
    }

private:
    const OutlineModel* m_outline;
    std::vector<qsizetype> m_positions;
};

namespace {

// Each title with its note's parents after it, muted, so that equal titles can be told apart.
// The title takes what it needs up to three fifths of the row; the parents the rest.
class TitleWithParents : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QString parents = index.data(GoToNoteDialog::ParentsRole).toString();
        // A note at the top has no parents to show and is left to the standard painting, with the
        // whole row for its title.
        if (parents.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString title = item.text;
        // With the text taken out, the style draws the background, selection and focus only; the
        // title is drawn below in its own part of the row.
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        // Insets the text by the margin the common Qt style uses, so these titles line up with the
        // ones painted by the base class.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                               .adjusted(margin, 0, -margin, 0);
        const QFontMetrics& metrics = item.fontMetrics;
        // In a text area 300 pixels wide the title may take up to 180: one of 100 pixels takes 100
        // and leaves the rest to the parents, one of 250 is cut to 180 with an ellipsis.
        const int titleWidth = qMin(metrics.horizontalAdvance(title), area.width() * 3 / 5);
        const int gap = metrics.horizontalAdvance(QStringLiteral("   "));
        painter->save();
        painter->setFont(item.font);
        painter->setPen(item.palette.color(
            item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRect(area.left(), area.top(), titleWidth, area.height()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(title, Qt::ElideRight, titleWidth));
        painter->restore();
        // The width left can be zero or less in a very narrow row; drawMutedText then draws
        // nothing.
        drawMutedText(painter, item,
                      QRect(area.left() + titleWidth + gap, area.top(),
                            area.width() - titleWidth - gap, area.height()),
                      parents);
    }
};

// The first letters of the title's words, capitalised as the text search does it.
QString initials(const QString& title)
{
    QString initials;
    // Tells the start of a word from its middle. "Shopping list 2026" gives S, L and 2; any
    // character that is no letter or digit ends a word, so "don't" gives D and T.
    bool inWord = false;
    for (const QChar ch : title) {
        const bool letter = ch.isLetterOrNumber();
        if (letter && !inWord)
            initials += ch;
        inWord = letter;
    }
    return upperSameLength(initials);
}

} // namespace

// Sorts the notes into three groups in one pass over the range and joins the groups at the end,
// which keeps outline order inside each group.
std::vector<qsizetype> GoToNoteDialog::matches(const OutlineModel& outline, const QString& typed,
                                               qsizetype from, qsizetype end)
{
    // Position 0 is the root, which has no title to go to.
    from = qMax<qsizetype>(1, from);
    // Turns the exclusive end into the last position to look at: with 20 notes, end 8 gives 7 and
    // end -1 gives 20.
    const qsizetype count = end < 0 ? outline.count() : qMin(outline.count(), end - 1);
    std::vector<qsizetype> found;
    if (typed.trimmed().isEmpty()) {
        // An empty range can make the difference negative, which as a size_t would ask for an
        // enormous block.
        found.reserve(size_t(qMax<qsizetype>(0, count - from + 1)));
        for (qsizetype pos = from; pos <= count; ++pos)
            found.push_back(pos);
        return found;
    }
    const TextMatcher matcher(typed, false);
    // Initials are letters typed together: spaces between them are left out.
    QString letters = typed;
    letters.remove(QLatin1Char(' '));
    // The typed letters and the titles' initials go through the same capitalising, so "sl" and
    // "SL" find the same notes.
    const QString upperLetters = upperSameLength(letters);
    const bool byInitials = !upperLetters.isEmpty();
    std::vector<qsizetype> holding;
    std::vector<qsizetype> initials;
    for (qsizetype pos = from; pos <= count; ++pos) {
        const QString& title = outline.nodeAt(pos)->title();
        const qsizetype at = matcher.indexIn(title);
        // For "list", a title "List of books" goes to the first group if the matcher gives 0, and
        // "Shopping list" to the second at 9. Initials are tried only when the text is not in the
        // title, so no note is listed twice. A title shorter than the letters typed cannot have
        // that many initials and is passed over.
        if (at == 0)
            found.push_back(pos);
        else if (at > 0)
            holding.push_back(pos);
        else if (byInitials && title.size() >= upperLetters.size() &&
                 ::initials(title).contains(upperLetters))
            initials.push_back(pos);
    }
    found.insert(found.end(), holding.begin(), holding.end());
    found.insert(found.end(), initials.begin(), initials.end());
    return found;
}

GoToNoteDialog::GoToNoteDialog(const OutlineModel* outline, QWidget* parent)
    : QDialog(parent), m_outline(outline), m_field(new QLineEdit(this)),
      m_list(new QListView(this)), m_titles(new NoteTitleList(outline, this))
{
    setObjectName(QStringLiteral("goToNoteDialog"));
    setWindowTitle(QStringLiteral("Go to Note"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Title:"), this);
    label->setBuddy(m_field);
    m_field->setObjectName(QStringLiteral("goToNoteField"));
    m_field->setPlaceholderText(QStringLiteral("Part of a title, or its words' first letters"));
    m_list->setObjectName(QStringLiteral("goToNoteList"));
    m_list->setModel(m_titles);
    m_list->setItemDelegate(new TitleWithParents(m_list));
    // The view may then measure one row for all of them, which matters for a long outline.
    m_list->setUniformItemSizes(true);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(m_list);
    // OK chooses the highlighted note, as Enter and a double click do.
    layout->addWidget(addDialogButtons(this, true));
    resize(360, 320);

    // The field keeps the keyboard focus, so the keys meant for the list have to be caught here.
    m_field->installEventFilter(this);
    connect(m_field, &QLineEdit::textChanged, this, &GoToNoteDialog::narrow);
    connect(m_field, &QLineEdit::returnPressed, this, &GoToNoteDialog::accept);
    connect(m_list, &QListView::activated, this, [this] { accept(); });
    // The field starts empty and sends no textChanged, so the first list is filled by hand.
    narrow(QString());
}

void GoToNoteDialog::narrow(const QString& typed)
{
    m_titles->setPositions(matches(*m_outline, typed, m_from, m_end));
    // Enter takes the current row, so the best match is made current after each change. An empty
    // list has none, and accept then stays in the dialog.
    if (m_titles->rowCount() > 0)
        m_list->setCurrentIndex(m_titles->index(0));
}

bool GoToNoteDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Up, Down and the page keys move through the list while the title is being typed.
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            // Sent directly, the key moves the list's current row without moving the focus;
            // returning true keeps the field from acting on it as well.
            QCoreApplication::sendEvent(m_list, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GoToNoteDialog::accept()
{
    // Enter, OK and a double click come through here. Without a current row the position is -1,
    // and the dialog stays open rather than closing without a note.
    m_chosen = m_titles->positionAt(m_list->currentIndex().row());
    if (m_chosen < 1)
        return;
    QDialog::accept();
}

void GoToNoteDialog::keepTo(qsizetype from, qsizetype end)
{
    // The limits are stored first because narrow reads them; the text already typed is then
    // searched again within them.
    m_from = from;
    m_end = end;
    narrow(m_field->text());
}
