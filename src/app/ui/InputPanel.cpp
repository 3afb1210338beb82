// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/InputPanel.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QWidget>

namespace {

// Whether the panel was already up the last time a dialog raised it: the dialog then leaves it
// up when it lowers its own.
bool g_bInputPanelWasOn = false;

constexpr char kWantsPanel[] = "jotterwickWantsInputPanel";

} // namespace

bool IsInputPanelOn()
{
    return QGuiApplication::inputMethod()->isVisible();
}

void ShowInputPanel(bool bShow)
{
    if (bShow)
        QGuiApplication::inputMethod()->show();
    else
        QGuiApplication::inputMethod()->hide();
}

void SetInputPanel(QWidget* window, bool bShow)
{
    if (bShow) {
        g_bInputPanelWasOn = IsInputPanelOn();
        window->setProperty(kWantsPanel, true);
        if (window->isVisible())
            ShowInputPanel(true);
        return;
    }
    window->setProperty(kWantsPanel, false);
    if (!g_bInputPanelWasOn)
        ShowInputPanel(false);
}

void ApplyInputPanelPreference(QWidget* window)
{
    ShowInputPanel(window->property(kWantsPanel).toBool());
}
