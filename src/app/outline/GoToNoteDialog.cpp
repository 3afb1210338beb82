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
        : QAbstractListModel(parent), m_pOutline(outline)
    {}

    void SetPositions(std::vector<qsizetype> positions)
    {
        beginResetModel();
        m_positions = std::move(positions);
        endResetModel();
    }
    qsizetype PositionAt(int row) const
    {
        return row >= 0 && size_t(row) < m_positions.size() ? m_positions[size_t(row)] : -1;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_positions.size());
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Note* node = m_pOutline->NodeAt(PositionAt(index.row()));
        if (!node)
            return {};
        if (role == Qt::DisplayRole)
            return node->GetTitle();
        if (role == GoToNoteDialog::ParentsRole)
            return noteParentsText(*m_pOutline, PositionAt(index.row()));
        if (role == Qt::ToolTipRole) {
            // Where the note is: its ancestors' titles.
            QStringList path;
            for (qsizetype up = m_pOutline->ParentOf(PositionAt(index.row())); up > 0;
                 up = m_pOutline->ParentOf(up))
                path.prepend(m_pOutline->NodeAt(up)->GetTitle());
            path.append(node->GetTitle());
            return path.join(QStringLiteral(" > "));
        }
        return {};
    }

private:
    const OutlineModel* m_pOutline;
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
        if (parents.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item(option);
        initStyleOption(&item, index);
        const QString title = item.text;
        item.text.clear();
        const QWidget* widget = item.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget)
                               .adjusted(margin, 0, -margin, 0);
        const QFontMetrics& metrics = item.fontMetrics;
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
        drawMutedText(painter, item,
                      QRect(area.left() + titleWidth + gap, area.top(),
                            area.width() - titleWidth - gap, area.height()),
                      parents);
    }
};

// The first letters of the title's words, capitalised as the text search does it.
QString Initials(const QString& title)
{
    QString initials;
    bool inWord = false;
    for (const QChar ch : title) {
        const bool letter = ch.isLetterOrNumber();
        if (letter && !inWord)
            initials += ch;
        inWord = letter;
    }
    return UpperSameLength(initials);
}

} // namespace

std::vector<qsizetype> GoToNoteDialog::Matches(const OutlineModel& outline, const QString& typed)
{
    const qsizetype count = outline.GetCount();
    std::vector<qsizetype> found;
    if (typed.trimmed().isEmpty()) {
        found.reserve(size_t(count));
        for (qsizetype pos = 1; pos <= count; ++pos)
            found.push_back(pos);
        return found;
    }
    const TextMatcher matcher(typed, false);
    // Initials are letters typed together: spaces between them are left out.
    QString letters = typed;
    letters.remove(QLatin1Char(' '));
    const QString upperLetters = UpperSameLength(letters);
    const bool byInitials = !upperLetters.isEmpty();
    std::vector<qsizetype> holding;
    std::vector<qsizetype> initials;
    for (qsizetype pos = 1; pos <= count; ++pos) {
        const QString& title = outline.NodeAt(pos)->GetTitle();
        const qsizetype at = matcher.IndexIn(title);
        if (at == 0)
            found.push_back(pos);
        else if (at > 0)
            holding.push_back(pos);
        else if (byInitials && title.size() >= upperLetters.size() &&
                 Initials(title).contains(upperLetters))
            initials.push_back(pos);
    }
    found.insert(found.end(), holding.begin(), holding.end());
    found.insert(found.end(), initials.begin(), initials.end());
    return found;
}

GoToNoteDialog::GoToNoteDialog(const OutlineModel* outline, QWidget* parent)
    : QDialog(parent), m_pOutline(outline), m_pField(new QLineEdit(this)),
      m_pList(new QListView(this)), m_pTitles(new NoteTitleList(outline, this))
{
    setObjectName(QStringLiteral("goToNoteDialog"));
    setWindowTitle(QStringLiteral("Go to Note"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Title:"), this);
    label->setBuddy(m_pField);
    m_pField->setObjectName(QStringLiteral("goToNoteField"));
    m_pField->setPlaceholderText(QStringLiteral("Part of a title, or its words' first letters"));
    m_pList->setObjectName(QStringLiteral("goToNoteList"));
    m_pList->setModel(m_pTitles);
    m_pList->setItemDelegate(new TitleWithParents(m_pList));
    m_pList->setUniformItemSizes(true);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(label);
    layout->addWidget(m_pField);
    layout->addWidget(m_pList);
    // OK chooses the highlighted note, as Enter and a double click do.
    layout->addWidget(addDialogButtons(this, true));
    resize(360, 320);

    m_pField->installEventFilter(this);
    connect(m_pField, &QLineEdit::textChanged, this, &GoToNoteDialog::Narrow);
    connect(m_pField, &QLineEdit::returnPressed, this, &GoToNoteDialog::accept);
    connect(m_pList, &QListView::activated, this, [this] { accept(); });
    Narrow(QString());
}

void GoToNoteDialog::Narrow(const QString& typed)
{
    m_pTitles->SetPositions(Matches(*m_pOutline, typed));
    if (m_pTitles->rowCount() > 0)
        m_pList->setCurrentIndex(m_pTitles->index(0));
}

bool GoToNoteDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Up, Down and the page keys move through the list while the title is being typed.
    if (watched == m_pField && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
            key == Qt::Key_PageDown) {
            QCoreApplication::sendEvent(m_pList, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GoToNoteDialog::accept()
{
    m_nChosen = m_pTitles->PositionAt(m_pList->currentIndex().row());
    if (m_nChosen < 1)
        return;
    QDialog::accept();
}
