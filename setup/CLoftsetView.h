// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

#include <functional>

class SetupUi;

// The view whose initial update runs the whole setup flow. It draws nothing and is never shown.
class CLoftsetView : public QWidget
{
    Q_OBJECT

public:
    // postQuit ends the program with an exit code once control is back in its event loop.
    CLoftsetView(SetupUi& ui, std::function<void(int)> postQuit);

    // The install prompt, the licence and the last confirmation, then the launch; the program
    // ends with exit code 0 whatever the user answered.
    void OnInitialUpdate();

private:
    // Runs the flow up to its last message.
    void RunSetup();

    SetupUi& m_ui;
    std::function<void(int)> m_postQuit;
};
