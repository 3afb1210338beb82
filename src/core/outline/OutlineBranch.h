// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/OutlineRules.h"

#include <QtGlobal>

#include <utility>
#include <vector>

class OutlineModel;

// The branch the outline is focused on: the note at `top` with its sub-tree, shown as if it were
// the whole outline (top 0: the whole outline, no focus). The outline's commands ask this what
// stays inside, so that nothing they do takes a note out of sight. All on outline positions.
class OutlineBranch
{
public:
    // The positions [top, end) the branch covers.
    static std::pair<qsizetype, qsizetype> range(const OutlineModel& model, qsizetype top);
    // Whether the note at `pos` lies in the branch (the top itself included).
    static bool contains(const OutlineModel& model, qsizetype top, qsizetype pos);
    // Whether notes put at `place` land inside the branch, below its top.
    static bool holds(const OutlineModel& model, qsizetype top, const OutlineRules::Place& place);
    // `place` where the branch holds it; otherwise the first child of the top, where a command
    // on the whole outline's root puts notes.
    static OutlineRules::Place keptInside(const OutlineModel& model, qsizetype top,
                                          const OutlineRules::Place& place);
    // Whether every one of the top-most notes can take `move` and stays inside the branch; the
    // top itself stands still, as the root does.
    static bool canArrangeAll(const OutlineModel& model, qsizetype top, OutlineRules::Arrange move,
                              const std::vector<qsizetype>& tops);
    // The notes from the root down to `top`'s parent: the breadcrumb's links, the root first.
    static std::vector<qsizetype> ancestors(const OutlineModel& model, qsizetype top);
};
