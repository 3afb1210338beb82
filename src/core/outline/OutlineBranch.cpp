// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outline/OutlineBranch.h"

#include "core/outline/OutlineModel.h"

#include <algorithm>

// Treats a focused sub-tree as a half-open span of positions and answers the other questions from
// it. range gives the span, contains tests a note against it, and holds tests the parent of a
// target place, so the top itself counts as a valid parent. keptInside and canArrangeAll build on
// these.
std::pair<qsizetype, qsizetype> OutlineBranch::range(const OutlineModel& model, qsizetype top)
{
    // Without a focus the span starts at 0, so the root is inside as well.
    if (top <= 0 || top > model.count())
        return {0, model.count() + 1};
    return {top, model.subtreeEnd(top)};
}

bool OutlineBranch::contains(const OutlineModel& model, qsizetype top, qsizetype pos)
{
    const auto [from, end] = range(model, top);
    return pos >= from && pos < end;
}

bool OutlineBranch::holds(const OutlineModel& model, qsizetype top,
                          const OutlineRules::Place& place)
{
    return contains(model, top, place.parentPos);
}

OutlineRules::Place OutlineBranch::keptInside(const OutlineModel& model, qsizetype top,
                                              const OutlineRules::Place& place)
{
    if (holds(model, top, place))
        return place;
    return {top, 0};
}

bool OutlineBranch::canArrangeAll(const OutlineModel& model, qsizetype top,
                                  OutlineRules::Arrange move, const std::vector<qsizetype>& tops)
{
    if (!OutlineRules::canArrangeAll(model, move, tops))
        return false;
    if (top <= 0)
        return true;
    return std::all_of(tops.begin(), tops.end(), [&](qsizetype pos) {
        OutlineRules::Place place;
        // The order matters: arrangePlace fills `place`, which holds then reads.
        return pos != top && contains(model, top, pos) &&
               OutlineRules::arrangePlace(model, move, pos, place) && holds(model, top, place);
    });
}

std::vector<qsizetype> OutlineBranch::ancestors(const OutlineModel& model, qsizetype top)
{
    std::vector<qsizetype> chain;
    if (top <= 0 || top > model.count())
        return chain;
    for (qsizetype up = model.parentOf(top); up > 0; up = model.parentOf(up))
        chain.push_back(up);
    // The climb stops before the root, so 0 is added by hand. For a top whose parent is 3, itself
    // below 1, the result is 0, 1, 3.
    chain.push_back(0);
    std::reverse(chain.begin(), chain.end());
    return chain;
}
