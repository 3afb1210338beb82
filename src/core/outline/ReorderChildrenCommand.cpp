// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/ReorderChildrenCommand.h"

#include "core/outline/OutlineModel.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

ReorderChildrenCommand::ReorderChildrenCommand(OutlineModel* model, const QString& text,
                                               qsizetype parentPos, std::vector<int> order)
    : OutlineCommand(model, text), m_parentPos(parentPos), m_order(std::move(order))
{}

void ReorderChildrenCommand::redo()
{
    if (!m_model->reorderChildren(m_parentPos, m_order)) {
        setObsolete(true);
        return;
    }
    m_touched = m_parentPos;
}

void ReorderChildrenCommand::undo()
{
    std::vector<int> back(m_order.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        back[size_t(m_order[i])] = int(i);
    m_model->reorderChildren(m_parentPos, back);
    m_touched = m_parentPos;
}

std::vector<int> ReorderChildrenCommand::titleOrder(const OutlineModel& model, qsizetype parentPos)
{
    const int rows = model.childCount(parentPos);
    // The C locale compares code points only: without a language of the user's, a neutral
    // language order stands in, so case and numbers still sort as words do.
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English);
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // A key per title is made once; comparing keys is far cheaper than comparing titles.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row)
        keys.push_back(collator.sortKey(model.nodeAt(model.childAt(parentPos, row))->title()));
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) {
        return keys[size_t(a)].compare(keys[size_t(b)]) < 0;
    });
    return order;
}
