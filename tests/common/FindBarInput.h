// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/MainWindow.h"
#include "app/text/FindBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>

// The window's find bar as the user fills it in: Find (or Replace) from the Edit menu, the string
// typed, the options ticked, written "case,words,regex,titles" (any of them, in any order), and
// the replacement. Null when the command did not open the bar.
inline FindBar* fillFindBar(MainWindow* window, bool replaceMode, const QString& find,
                            const QString& options = QString(), const QString& replace = QString())
{
    if (!window->triggerAction(replaceMode ? "editReplace" : "editFind"))
        return nullptr;
    FindBar* bar = window->findBar();
    if (!bar || bar->isHidden() || bar->isReplaceMode() != replaceMode)
        return nullptr;
    const QStringList on = options.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const auto& [name, option] :
         {std::pair{"matchCaseCheck", "case"}, std::pair{"wholeWordsCheck", "words"},
          std::pair{"regexCheck", "regex"}, std::pair{"titlesCheck", "titles"}})
        bar->findChild<QCheckBox*>(QLatin1String(name))
            ->setChecked(on.contains(QLatin1String(option)));
    bar->findChild<QComboBox*>(QStringLiteral("findField"))->setEditText(find);
    if (replaceMode)
        bar->findChild<QLineEdit*>(QStringLiteral("replaceEdit"))->setText(replace);
    return bar;
}

// Presses a button of the bar, by its name: findNextButton, findPreviousButton, replaceButton,
// replaceAllButton. False when it is not there or not enabled.
inline bool pressFindBar(FindBar* bar, const char* name)
{
    auto* button = bar ? bar->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
    if (!button || !button->isEnabled())
        return false;
    button->click();
    return true;
}
