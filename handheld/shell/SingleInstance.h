#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

// Makes sure only one copy of the program runs for a user. The first copy holds a lock file and
// listens on a local socket; a later copy finds the lock taken, asks the first copy to come to
// the front, and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `name` names the lock and the socket inside the user's runtime folder.
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (the lock is now ours and we listen). False when another
    // copy runs; that copy has then been asked to raise its window, and to open `file` when one
    // is given (a document opened from the desktop while the program runs).
    bool Claim(const QString& file = {});

    static QString RuntimeFolder();

Q_SIGNALS:
    // Another copy was started and asks this one to come forward.
    void raiseRequested();
    // Another copy was started with a document: this one should open it.
    void openRequested(const QString& path);

private:
    QString m_lockPath;
    QString m_socketPath;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};
