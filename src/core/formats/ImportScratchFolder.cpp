// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/ImportScratchFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Gives an import a temporary folder of its own and clears away those left by processes that are
// gone. The constructor sweeps first, then makes the new folder, and the destructor deletes it.
// The sweep reads the process id back out of each folder's name, so the naming and the parsing
// must change together.
QString scratchPrefix()
{
    return QStringLiteral("jotterwick-import-");
}

#ifdef Q_OS_UNIX
// Whether the folder named `name` in the temporary folder is one of ours whose process is gone.
bool isStale(const QString& folder, const QString& name)
{
    // For "jotterwick-import-4321-aB3xYz" the rest is "4321-aB3xYz" and the id 4321; without a
    // dash, left(-1) takes the whole rest.
    const QString rest = name.mid(scratchPrefix().size());
    const qsizetype dash = rest.indexOf(u'-');
    bool ok = false;
    const qint64 pid = rest.left(dash).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    // Signal 0 delivers nothing and just probes: ESRCH alone proves the process gone, while EPERM
    // means it runs under another user.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
        return false;
    struct stat st = {};
    const QByteArray path = QFile::encodeName(folder + u'/' + name);
    // lstat does not follow a symbolic link, so a link with a matching name is left alone.
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}
#endif

} // namespace

QString ImportScratchFolder::prefix()
{
    return scratchPrefix();
}

int ImportScratchFolder::removeStale()
{
    int removed = 0;
#ifdef Q_OS_UNIX
    const QString temp = QDir::tempPath();
    const QStringList names =
        QDir(temp).entryList({prefix() + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (isStale(temp, name) && QDir(temp + u'/' + name).removeRecursively())
            ++removed;
    }
#endif
    return removed;
}

ImportScratchFolder::ImportScratchFolder()
{
    removeStale();
#ifdef Q_OS_UNIX
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + u'/' + prefix() +
                                           QString::number(QCoreApplication::applicationPid()) +
                                           QStringLiteral("-XXXXXX"));
    // mkdtemp makes it for this user alone.
    if (::mkdtemp(pattern.data()))
        m_path = QFile::decodeName(pattern);
    else
        m_error = QString::fromLocal8Bit(std::strerror(errno));
#else
    const QString path =
        QDir::tempPath() + u'/' + prefix() + QString::number(QCoreApplication::applicationPid());
    if (QDir().mkpath(path))
        m_path = path;
    else
        m_error = QStringLiteral("the folder could not be made");
#endif
}

ImportScratchFolder::~ImportScratchFolder()
{
    // QDir takes an empty path for the current directory, which must not be deleted when no folder
    // was made.
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}
