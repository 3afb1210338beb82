// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

class SetupUi;

// The whole of setup: the install prompt, the licence and the last confirmation, then the start
// of the application manager, each step asked through ui.
class SetupFlow : public QObject
{
    Q_OBJECT

public:
    explicit SetupFlow(SetupUi& ui, QObject* parent = nullptr);

    // Runs the flow to its last message, then emits finished(). arguments: the command line
    // without the program's name; a first argument names a document that must at least be
    // readable (nothing is kept from it). Returns false, after saying so, when it is not: the
    // flow has not run and finished() is not emitted.
    bool run(const QStringList& arguments);

Q_SIGNALS:
    // The program ends with exitCode, 0 whatever the user answered.
    void finished(int exitCode);

private:
    // Runs the flow up to its last message.
    void runDialogs();
    // Shows one dialog of the flow; anything but OK, closing it included, means the user declined.
    template <class Dialog> bool confirmed();

    SetupUi& m_ui;
};
