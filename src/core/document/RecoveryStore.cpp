// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/document/RecoveryStore.h"

#include "core/document/SafeLockFile.h"
#include "core/io/Archive.h"
#include "core/outline/NoteArchive.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String kPathKey("path");
// The document's file as it knew it; 64-bit values as decimal strings, which JSON numbers are not
// wide enough for.
const QLatin1String kFileKey("file");
// An .info holds a path and a few numbers: one larger than this is none the program wrote.
constexpr qsizetype kMaxInfoBytes = 64 * 1024;

QJsonObject knownToJson(const RecoveryEntry::KnownFile& known)
{
    QJsonObject file;
    if (!known.identity.exists)
        return file;
    file.insert(QLatin1String("device"), QString::number(known.identity.device));
    file.insert(QLatin1String("inode"), QString::number(known.identity.inode));
    file.insert(QLatin1String("size"), QString::number(known.identity.size));
    file.insert(QLatin1String("modified"), QString::number(known.identity.modified));
    file.insert(QLatin1String("digest"), QString::fromLatin1(known.digest.toHex()));
    return file;
}

RecoveryEntry::KnownFile knownFromJson(const QJsonObject& file)
{
    RecoveryEntry::KnownFile known;
    bool ok[4] = {};
    NativeFileIdentity identity;
    identity.device = file.value(QLatin1String("device")).toString().toULongLong(&ok[0]);
    identity.inode = file.value(QLatin1String("inode")).toString().toULongLong(&ok[1]);
    identity.size = file.value(QLatin1String("size")).toString().toLongLong(&ok[2]);
    identity.modified = file.value(QLatin1String("modified")).toString().toLongLong(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]))
        return known;
    identity.exists = true;
    known.identity = identity;
    known.digest = QByteArray::fromHex(file.value(QLatin1String("digest")).toString().toLatin1());
    return known;
}

// Makes `path` an empty file only the user may read, unless it exists. The safe writer then
// copies its permissions instead of asking the process's file mask, which it can only read by
// changing it under the other threads' feet.
void makePrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// What is at `path` when something is there that is not a regular file ("a pipe", "a link");
// empty for a regular file or nothing.
QString notRegular(const QString& path)
{
    struct stat st = {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return QString();
    return SafeLockFile::describeKind(st.st_mode);
}

// Reads a regular file of at most `limit` bytes without following a link or waiting for a
// pipe's writer. Empty when that worked; otherwise what the file is instead.
QString readSmallFile(const QString& path, qsizetype limit, QByteArray* bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? QStringLiteral("a link") : QStringLiteral("unreadable");
    struct stat st = {};
    QString problem;
    if (::fstat(fd, &st) != 0)
        problem = QStringLiteral("unreadable");
    else if (!S_ISREG(st.st_mode))
        problem = SafeLockFile::describeKind(st.st_mode);
    qsizetype got = 0;
    if (problem.isEmpty()) {
        bytes->resize(limit + 1);
        while (got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                problem = QStringLiteral("unreadable");
            if (n <= 0)
                break;
            got += n;
        }
        if (got > limit)
            problem = QStringLiteral("larger than any the program writes");
    }
    ::close(fd);
    bytes->truncate(problem.isEmpty() ? got : 0);
    return problem;
}

QString baseNameFor(const QString& docPath)
{
    if (docPath.isEmpty()) {
        // One program has one untitled document at a time; the time keeps a later run of the
        // same process id apart.
        return QStringLiteral("untitled-%1-%2")
            .arg(QCoreApplication::applicationPid())
            .arg(QDateTime::currentMSecsSinceEpoch(), 0, 16);
    }
    // Every name of the file (a link, a relative path) leads to the same entry.
    QFileInfo info(docPath);
    QString whole = info.canonicalFilePath();
    if (whole.isEmpty())
        whole = info.absoluteFilePath();
    return QString::fromLatin1(
        QCryptographicHash::hash(QFile::encodeName(whole), QCryptographicHash::Sha256)
            .toHex()
            .left(40));
}

} // namespace

RecoveryEntry::RecoveryEntry() = default;
RecoveryEntry::~RecoveryEntry() = default;
RecoveryEntry::RecoveryEntry(RecoveryEntry&&) noexcept = default;
RecoveryEntry& RecoveryEntry::operator=(RecoveryEntry&&) noexcept = default;

QString RecoveryEntry::folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("recovery"));
}

QString RecoveryEntry::folderProblem()
{
    struct stat st = {};
    if (::stat(QFile::encodeName(folder()).constData(), &st) != 0)
        return QString();
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    // Whoever may put files in it could plant entries to be recovered, or pipes that never end.
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    if ((st.st_mode & 0022) != 0)
        return QStringLiteral("other users may change what is in it");
    return QString();
}

bool RecoveryEntry::makeFolder(QString* error)
{
    const QString folder = RecoveryEntry::folder();
    const QByteArray native = QFile::encodeName(folder);
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat st = {};
    if (::stat(native.constData(), &st) != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (const QString problem = folderProblem(); !problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // What the notes hold is the user's alone, even in a folder someone made readable to others.
    if ((st.st_mode & 0077) != 0)
        ::chmod(native.constData(), 0700);
    return true;
}

bool RecoveryEntry::lock()
{
    auto lock = std::make_unique<SafeLockFile>(lockFile());
    // A lock is never stale by age: a copy may keep a document unsaved for days. It is taken over
    // only when its process is gone.
    if (!lock->tryLock()) {
        m_lockHeld = lock->error() == SafeLockFile::Error::Held;
        return false;
    }
    m_lock = std::move(lock);
    return true;
}

QString RecoveryEntry::unusual() const
{
    for (const QString& file : {notesFile(), infoFile(), lockFile()}) {
        if (const QString what = notRegular(file); !what.isEmpty())
            return QStringLiteral("%1 (%2)").arg(QFileInfo(file).fileName(), what);
    }
    return QString();
}

std::unique_ptr<RecoveryEntry> RecoveryEntry::create(const QString& docPath, QString* error)
{
    auto entry = std::make_unique<RecoveryEntry>();
    entry->m_docPath = docPath;
    const QString name = baseNameFor(docPath);
    const QDir folder(RecoveryEntry::folder());
    // The entry named after the path may be taken: by another running copy that has the file
    // open too, or by what an earlier run left and the user kept for later. Either keeps it, and
    // this copy's changes get an entry of their own.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QString base = name;
        if (attempt > 0)
            base += QStringLiteral("-%1").arg(QCoreApplication::applicationPid());
        if (attempt > 1)
            base += QStringLiteral("-%1").arg(attempt);
        entry->m_base = folder.filePath(base);
        // Something there that is no file of an entry is left alone.
        if (!entry->unusual().isEmpty())
            continue;
        if (!entry->lock()) {
            if (entry->m_lockHeld)
                continue;
            break;
        }
        if (QFileInfo(entry->notesFile()).size() > 0 || QFileInfo::exists(entry->infoFile())) {
            entry->m_lock.reset();
            continue;
        }
        return entry;
    }
    if (error)
        *error = QStringLiteral("no lock file can be made in %1")
                     .arg(QDir::toNativeSeparators(folder.path()));
    return nullptr;
}

std::vector<std::unique_ptr<RecoveryEntry>> RecoveryEntry::claimOrphans(QStringList* skipped)
{
    std::vector<std::unique_ptr<RecoveryEntry>> entries;
    if (!folderProblem().isEmpty())
        return entries;
    const QDir folder(RecoveryEntry::folder());
    QStringList bases;
    // Pipes, devices and links that lead nowhere are listed too, to be reported.
    for (const QString& file : folder.entryList(
             {QStringLiteral("*.nte"), QStringLiteral("*.info"), QStringLiteral("*.lock")},
             QDir::Files | QDir::Hidden | QDir::System)) {
        const QString base = file.left(file.lastIndexOf(QLatin1Char('.')));
        if (!base.isEmpty() && !bases.contains(base))
            bases << base;
    }
    for (const QString& base : std::as_const(bases)) {
        auto entry = std::make_unique<RecoveryEntry>();
        entry->m_base = folder.filePath(base);
        if (const QString unusual = entry->unusual(); !unusual.isEmpty()) {
            if (skipped)
                *skipped << unusual;
            continue;
        }
        if (!entry->lock())
            continue; // a running program keeps it
        if (QFileInfo::exists(entry->infoFile())) {
            QByteArray json;
            if (const QString problem = readSmallFile(entry->infoFile(), kMaxInfoBytes, &json);
                !problem.isEmpty()) {
                if (skipped)
                    *skipped << QStringLiteral("%1 (%2)").arg(
                        QFileInfo(entry->infoFile()).fileName(), problem);
                continue;
            }
            const QJsonObject object = QJsonDocument::fromJson(json).object();
            entry->m_docPath = object.value(kPathKey).toString();
            entry->m_known = knownFromJson(object.value(kFileKey).toObject());
            entry->m_infoWritten = true;
        }
        if (QFileInfo(entry->notesFile()).size() <= 0) {
            entry->remove(); // nothing was written: nothing to offer
            continue;
        }
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a->writtenAt() > b->writtenAt(); });
    return entries;
}

QDateTime RecoveryEntry::writtenAt() const
{
    return QFileInfo(notesFile()).lastModified();
}

QString RecoveryEntry::documentDescription() const
{
    if (m_docPath.isEmpty())
        return QStringLiteral("An untitled document");
    const QFileInfo info(m_docPath);
    return QStringLiteral("%1 in %2")
        .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath()));
}

QString RecoveryEntry::describeTime(const QDateTime& time, const QDateTime& now)
{
    const QLocale locale;
    // Minutes are enough to tell one copy from another; some locales' short times carry seconds.
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    const QString clock = locale.toString(time.time(), format);
    const qint64 days = time.date().daysTo(now.date());
    if (days == 0)
        return QStringLiteral("%1 today").arg(clock);
    if (days == 1)
        return QStringLiteral("%1 yesterday").arg(clock);
    return QStringLiteral("%1, %2").arg(locale.toString(time.date(), QLocale::LongFormat), clock);
}

FileOutcome RecoveryEntry::write(NoteList& notes, const KnownFile& known)
{
    if (!m_infoWritten || known != m_known) {
        QJsonObject object;
        object.insert(kPathKey, m_docPath);
        if (known.identity.exists)
            object.insert(kFileKey, knownToJson(known));
        const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
        makePrivateFile(infoFile());
        const NativeFileResult result =
            writeNativeFile(NativePath::fromString(infoFile()), {},
                            [&](QIODevice& device) { return device.write(json) == json.size(); });
        if (result.kind != NativeFileResult::Ok) {
            FileOutcome outcome;
            outcome.kind = FileOutcome::FileError;
            outcome.error = result.error;
            outcome.cause = FileException::causeFromErrno(result.error);
            if (outcome.cause == FileException::none)
                outcome.cause = FileException::genericException;
            return outcome;
        }
        m_infoWritten = true;
        m_known = known;
    }
    makePrivateFile(notesFile());
    return storeArchiveFile(notesFile(), [&](Archive& ar) { NoteArchive::writeNotes(ar, notes); });
}

FileOutcome RecoveryEntry::read(NoteList& notes) const
{
    // Not followed anywhere: what an entry holds is a file of its own.
    if (const QString what = notRegular(notesFile()); !what.isEmpty()) {
        FileOutcome outcome;
        outcome.kind = FileOutcome::NotAFile;
        outcome.what = what;
        return outcome;
    }
    NativeReadOptions options;
    options.refusePipes = true;
    return loadArchiveFile(
        notesFile(), [&](Archive& ar) { NoteArchive::readNotes(ar, notes); }, options);
}

void RecoveryEntry::remove()
{
    QFile::remove(notesFile());
    QFile::remove(infoFile());
    removeLeftoverTemporaries(NativePath::fromString(notesFile()));
    removeLeftoverTemporaries(NativePath::fromString(infoFile()));
    m_infoWritten = false;
    m_lock.reset();
}
