// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formats/ImportLimits.h"

#include "core/outline/Note.h"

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

// Bounds what an import may take in and leave behind. A budget charges an estimated size for each
// note and compares the total with a limit. A pass-through device scans XML for overlong tags and
// too many attributes before its reader gets the bytes, keeping its place between reads. A scratch
// folder, named after the process, is made on construction and deleted on destruction, after a
// sweep for those that ended processes left.
bool OutlineBudget::Add(qint64 titleLength, qint64 textLength)
{
    // Two bytes per UTF-16 unit: a title of 10 and a text of 90 add 200 to the fixed cost. The
    // charge stays even when it passes the limit.
    m_used += kImportNoteCost + 2 * (titleLength + textLength);
    return m_used <= Limit();
}

bool OutlineBudget::Add(const Note& note)
{
    return Add(note.GetTitle().size(), note.GetText().size());
}

QString OutlineBudget::Message() const
{
    // Both units round up, so one byte shows as 1 KB and one byte over 1 MB as 2 MB.
    const auto mb = [](qint64 bytes) {
        if (bytes < (1 << 20))
            return QStringLiteral("%1 KB").arg((bytes + 1023) >> 10);
        return QStringLiteral("%1 MB").arg((bytes + (1 << 20) - 1) >> 20);
    };
    return QStringLiteral("it would make an outline of more than %1 from %2 of input; an "
                          "import may grow to at most %3 times its input plus %4 MB.")
        .arg(mb(Limit()), mb(m_input))
        .arg(kImportGrowth)
        .arg(kImportAllowance >> 20);
}

XmlInputGuard::XmlInputGuard(QIODevice& in, qint64 longestTag) : m_in(in), m_longestTag(longestTag)
{
    open(QIODevice::ReadOnly);
}

qint64 XmlInputGuard::readData(char* data, qint64 maxSize)
{
    // A refusal is final: later reads fail at once.
    if (Refused())
        return -1;
    const qint64 got = m_in.read(data, maxSize);
    if (got <= 0)
        return got;
    for (qint64 i = 0; i < got; ++i) {
        const char c = data[i];
        if (c == '\n')
            ++m_line;
        // No attribute value holds a '<': one seen inside a value starts the next tag.
        if (c == '<' && (!m_inTag || m_quote)) {
            m_inTag = true;
            // In comments, declarations and processing instructions quotes and '=' are not
            // counted; an apostrophe in a comment would otherwise open a value.
            m_markup = i + 1 < got && (data[i + 1] == '!' || data[i + 1] == '?');
            m_quote = 0;
            m_tagLength = 0;
            m_attributes = 0;
            m_tagLine = m_line;
            continue;
        }
        if (!m_inTag)
            continue;
        // A longest tag of 0 turns this check off.
        if (m_longestTag > 0 && ++m_tagLength > m_longestTag) {
            m_refusal = QStringLiteral("holds a tag of more than %1 MB, longer than any note "
                                       "can be.")
                            .arg(m_longestTag >> 20);
            return -1;
        }
        // Inside a value only the same quote matters, so a="x>y=z" neither ends the tag early nor
        // counts as two attributes.
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
        } else if (c == '>') {
            m_inTag = false;
        } else if (m_markup) {
            continue;
        } else if (c == '"' || c == '\'') {
            m_quote = c;
        } else if (c == '=' && ++m_attributes > kImportMostAttributes) {
            m_refusal = QStringLiteral("has an element with more than %L1 attributes, more "
                                       "than an import reads.")
                            .arg(kImportMostAttributes);
            return -1;
        }
    }
    m_read += got;
    return got;
}

namespace {

QString ScratchPrefix()
{
    return QStringLiteral("jotterwick-import-");
}

#ifdef Q_OS_UNIX
// Whether the folder named `name` in the temporary folder is one of ours whose process is gone.
bool IsStale(const QString& folder, const QString& name)
{
    // For "jotterwick-import-4711-aB3xYz" this leaves "4711-aB3xYz", and the process id is 4711.
    const QString rest = name.mid(ScratchPrefix().size());
    const qsizetype dash = rest.indexOf(u'-');
    bool ok = false;
    const qint64 pid = rest.left(dash).toLongLong(&ok);
    if (!ok || pid <= 0 || pid == QCoreApplication::applicationPid())
        return false;
    // Signal 0 only tests for the process. Any error but ESRCH, such as EPERM for another user's
    // process, counts as still running.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
        return false;
    struct stat st = {};
    const QByteArray path = QFile::encodeName(folder + u'/' + name);
    // lstat does not follow links, so a symbolic link bearing such a name is left alone, as is
    // another user's folder.
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}
#endif

} // namespace

QString ImportScratchFolder::Prefix()
{
    return ScratchPrefix();
}

int ImportScratchFolder::RemoveStale()
{
    int removed = 0;
#ifdef Q_OS_UNIX
    const QString temp = QDir::tempPath();
    const QStringList names =
        QDir(temp).entryList({Prefix() + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // A folder that could not be removed completely is not counted.
        if (IsStale(temp, name) && QDir(temp + u'/' + name).removeRecursively())
            ++removed;
    }
#endif
    return removed;
}

ImportScratchFolder::ImportScratchFolder()
{
    RemoveStale();
#ifdef Q_OS_UNIX
    // mkdtemp overwrites the X's in place, so the real path is read back from this buffer.
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + u'/' + Prefix() +
                                           QString::number(QCoreApplication::applicationPid()) +
                                           QStringLiteral("-XXXXXX"));
    // mkdtemp makes it for this user alone.
    if (::mkdtemp(pattern.data()))
        m_path = QFile::decodeName(pattern);
    else
        m_error = QString::fromLocal8Bit(std::strerror(errno));
#else
    const QString path =
        QDir::tempPath() + u'/' + Prefix() + QString::number(QCoreApplication::applicationPid());
    if (QDir().mkpath(path))
        m_path = path;
    else
        m_error = QStringLiteral("the folder could not be made");
#endif
}

ImportScratchFolder::~ImportScratchFolder()
{
    // The path is empty when creation failed, and QDir of an empty path means the current
    // directory, which must not be deleted.
    if (!m_path.isEmpty())
        QDir(m_path).removeRecursively();
}
