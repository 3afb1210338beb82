// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The small outline the outline pane's tests start from, and the catalogue answer they insert with.

#include "NoteLists.h"

#include "app/Prompter.h"

#include <QList>
#include <QString>

#include <functional>

// A(A1(A1a) A2) B C(C1), positions 1 to 7.
inline QList<TestNote> fixture()
{
    return {{"A", "a", 1, 5}, {"A1", "a1", 2, 6}, {"A1a", "a1a", 3, 7}, {"A2", "a2", 2, 8},
            {"B", "b", 1, 9}, {"C", "c", 1, 10},  {"C1", "c1", 2, 11}};
}

// Answers the catalogue with one item.
inline std::function<bool(CatalogueRequest&)> choose(const QString& name, int image)
{
    return [name, image](CatalogueRequest& request) {
        request.chosenName = name;
        request.chosenImage = image;
        return true;
    };
}
