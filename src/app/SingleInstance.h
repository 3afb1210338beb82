// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;
class QTimer;

// Makes sure only one copy of the program runs for a user. The first copy holds a lock file and
// listens on a local socket; a later copy finds the lock taken, asks the first copy to come to
// the front, and ends.
//
// The lock and the socket live in a folder of the user's own (made with no access for anyone
// else, and checked to be so), and the first copy only listens to programs of the same user: no
// other user of the machine can keep the program from starting or learn which files it opens.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `name` names the private folder, the lock and the socket.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (the lock is now ours and we listen), and also when no
    // private folder could be had: this copy then runs on its own, without the check (a warning
    // says why). False when another copy runs; that copy has then been asked to raise its window,
    // and to open `file` when one is given (a document opened from the desktop while the program
    // runs).
    bool claim(const QString& file = {});

    // The private folder holding the lock and the socket; empty when none could be had.
    QString folder() const { return m_folder; }
    // Where the first copy listens.
    QString socketPath() const { return m_socketPath; }

    // The message a later copy sends: "raise", or "open-path" and the document's absolute path,
    // whose UTF-8 is base64-encoded so that any character, a line break included, arrives intact.
    static QByteArray requestMessage(const QString& absolutePath);

Q_SIGNALS:
    // Another copy was started and asks this one to come forward.
    void raiseRequested();
    // Another copy was started with a document: this one should open it. While a dialog, box or
    // menu is open the request waits for it to close (the window is asked to come forward).
    void openRequested(const QString& path);

private:
    struct Request
    {
        bool open = false;
        QString path;
        bool waiting = false; // for a dialog to close; the window was brought forward
    };

    void listen();
    void read(QLocalSocket* peer);
    void deliver();

    QString m_folder;
    QString m_problem; // why there is no private folder
    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QList<Request> m_pending;
    bool m_delivering = false;
    QTimer* m_retry; // looks again whether a waiting request may be handled now
};
