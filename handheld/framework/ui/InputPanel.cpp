#include "framework/ui/InputPanel.h"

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
    const QInputMethod* method = QGuiApplication::inputMethod();
    return method && method->isVisible();
}

bool ShowInputPanel(bool bShow)
{
    QInputMethod* method = QGuiApplication::inputMethod();
    if (!method)
        return false;
    if (bShow)
        method->show();
    else
        method->hide();
    return true;
}

void SetInputPanel(QWidget* window, bool bShow)
{
    if (bShow) {
        g_bInputPanelWasOn = IsInputPanelOn();
        if (window)
            window->setProperty(kWantsPanel, true);
        if (!window || window->isVisible())
            ShowInputPanel(true);
        return;
    }
    if (window)
        window->setProperty(kWantsPanel, false);
    if (!g_bInputPanelWasOn)
        ShowInputPanel(false);
}

void ApplyInputPanelPreference(QWidget* window)
{
    ShowInputPanel(window && window->property(kWantsPanel).toBool());
}
