// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/OutlineCommand.h"

#include <vector>

// Puts the children of `parentPos` in a new order (reorderChildren's terms); undo puts back the
// order they had.
class ReorderChildrenCommand : public OutlineCommand
{
public:
    ReorderChildrenCommand(OutlineModel* model, const QString& text, qsizetype parentPos,
                           std::vector<int> order);
    void redo() override;
    void undo() override;

    // The order that sorts the children of `parentPos` by title as the user's language sorts
    // words: ignoring case, numbers by their value ("Note 2" before "Note 10"), and children
    // with equal titles in the order they had.
    static std::vector<int> titleOrder(const OutlineModel& model, qsizetype parentPos);

private:
    qsizetype m_parentPos;
    std::vector<int> m_order;
};
