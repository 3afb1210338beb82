// SPDX-License-Identifier: GPL-3.0-or-later
// The document's file changed by other programs: noticing it, reloading, asking, and the look
// every save takes first.

#include "core/document/NoteDocument.h"

#include "core/document/DocumentWindow.h"
#include "core/io/Archive.h"
#include "core/outline/NoteArchive.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

// The titles from the top of the outline down to the note at `pos`, and how many notes before it
// have the same titles: where that note is, in words that survive other notes coming and going.
struct TitlePath
{
    QStringList titles;
    int occurrence = 0;
};

// Calls `visit` with each note's position and its titles from the top, in outline order, until
// it returns false.
template <typename Visit> void WalkTitlePaths(const NoteList& list, Visit visit)
{
    QList<std::pair<quint32, QString>> stack;
    QStringList titles;
    for (qsizetype pos = 1; pos <= list.GetCount(); ++pos) {
        const Note* node = list.GetAt(pos);
        while (!stack.isEmpty() && stack.last().first >= node->GetLevel()) {
            stack.removeLast();
            titles.removeLast();
        }
        stack.append({node->GetLevel(), node->GetTitle()});
        titles.append(node->GetTitle());
        if (!visit(pos, titles))
            return;
    }
}

TitlePath TitlePathOf(const NoteList& list, qsizetype target)
{
    TitlePath where;
    if (target <= 0 || target > list.GetCount())
        return where;
    WalkTitlePaths(list, [&](qsizetype pos, const QStringList& titles) {
        if (pos < target)
            return true;
        where.titles = titles;
        return false;
    });
    WalkTitlePaths(list, [&](qsizetype pos, const QStringList& titles) {
        if (pos >= target)
            return false;
        if (titles == where.titles)
            ++where.occurrence;
        return true;
    });
    return where;
}

// The position of the note `where` names, or else of its nearest ancestor still there; 0 when
// none is.
qsizetype FindTitlePath(const NoteList& list, TitlePath where)
{
    while (!where.titles.isEmpty()) {
        qsizetype found = 0;
        qsizetype first = 0;
        int count = 0;
        WalkTitlePaths(list, [&](qsizetype pos, const QStringList& titles) {
            if (titles != where.titles)
                return true;
            if (first == 0)
                first = pos;
            if (count++ == where.occurrence) {
                found = pos;
                return false;
            }
            return true;
        });
        if (found || first)
            return found ? found : first;
        where.titles.removeLast();
        where.occurrence = 0;
    }
    return 0;
}

} // namespace

QString NoteDocument::fileToWatch() const
{
    const bool hasFile =
        m_bDocumentOpen && !m_strDocPath.isEmpty() && m_strDocPath != QLatin1String(kUntitled);
    return hasFile ? QFileInfo(WithoutTrailingSeparator(m_strDocPath)).absoluteFilePath()
                   : QString();
}

void NoteDocument::WatchDocPath()
{
    Q_EMIT fileToWatchChanged(fileToWatch());
}

bool NoteDocument::IsOwnFile(const QString& path) const
{
    if (m_strDocPath.isEmpty() || m_strDocPath == QLatin1String(kUntitled))
        return false;
    return LockFilePath(path) == LockFilePath(m_strDocPath);
}

void NoteDocument::MarkInSync()
{
    m_bFileUnknown = false;
    m_knownIdentity = GetFileIdentity();
    m_knownDigest = GetFileDigest();
    m_declinedIdentity = {};
    m_declinedDigest.clear();
    m_declinedLink.clear();
    m_unreadableIdentity = {};
    m_bDeletionNoted = false;
}

void NoteDocument::TakeAsRead(const FileOnDisk& look)
{
    m_knownIdentity = look.identity;
    m_knownDigest = look.digest;
    m_declinedIdentity = {};
    m_declinedDigest.clear();
    m_declinedLink.clear();
}

NoteDocument::FileOnDisk NoteDocument::LookAtFile()
{
    FileOnDisk look;
    const QString path = WithoutTrailingSeparator(m_strDocPath);
    look.identity = IdentityOfFile(NativePath::FromString(path));
    if (!m_knownIdentity.exists || look.identity == m_knownIdentity)
        return look;
    if (!m_knownIdentity.link && QFileInfo(path).isSymLink() &&
        (look.identity.device != m_knownIdentity.device ||
         look.identity.inode != m_knownIdentity.inode || !look.identity.exists)) {
        look.change = FileOnDisk::NowALink;
        look.linkTarget = QFileInfo(path).symLinkTarget();
        return look;
    }
    if (!look.identity.exists) {
        look.change = FileOnDisk::Deleted;
        return look;
    }
    NativeReadOptions options;
    options.refusePipes = true;
    const FileOutcome outcome = LoadArchiveFile(
        path, [&](Archive& ar) { NoteArchive::readNotes(ar, look.loaded); }, options);
    if (!outcome.IsOk()) {
        look.change = FileOnDisk::Unreadable;
        look.failure = outcome;
        ClearNodeList(look.loaded);
        return look;
    }
    look.identity = outcome.identity;
    look.digest = outcome.digest;
    if (look.digest.isEmpty() || look.digest != m_knownDigest)
        look.change = FileOnDisk::Changed;
    return look;
}

void NoteDocument::CheckFileOnDisk()
{
    if (!m_bDocumentOpen || m_bAskingAboutChange || m_bSwitching)
        return;
    const QString name = QFileInfo(WithoutTrailingSeparator(m_strDocPath)).fileName();
    const NativeFileIdentity now =
        IdentityOfFile(NativePath::FromString(WithoutTrailingSeparator(m_strDocPath)));
    if (!m_knownIdentity.exists || now == m_knownIdentity)
        return;
    // Nothing changes under an open dialog or menu, and no question pops up over it.
    if (m_pWindow && !m_pWindow->MayInterrupt()) {
        Q_EMIT lookAtFileSoon();
        return;
    }
    FileOnDisk look = LookAtFile();
    if (look.change != FileOnDisk::Deleted)
        m_bDeletionNoted = false;
    switch (look.change) {
    case FileOnDisk::Same:
        // Touched, or written again with the same notes: nothing to reload.
        if (look.identity.exists)
            m_knownIdentity = look.identity;
        return;
    case FileOnDisk::Deleted:
        if (!std::exchange(m_bDeletionNoted, true))
            ShowStatus(QStringLiteral("%1 was deleted by another program; Save writes it again.")
                           .arg(name));
        return;
    case FileOnDisk::Unreadable:
        // Most likely still being written: the next change tries again.
        if (look.identity == m_unreadableIdentity)
            return;
        m_unreadableIdentity = look.identity;
        ShowStatus(QStringLiteral("%1 was changed by another program but cannot be read now (%2); "
                                  "the document is as it was.")
                       .arg(name, look.failure.GetMessage(name, true).simplified()));
        return;
    case FileOnDisk::NowALink:
        // Never reloaded unasked: the notes there are whoever placed the link's choice.
        if (look.identity == m_declinedIdentity && look.linkTarget == m_declinedLink)
            return;
        AskAboutChange(look);
        Q_EMIT lookAtFileSoon();
        return;
    case FileOnDisk::Changed:
        m_unreadableIdentity = {};
        if (!IsModified()) {
            ReloadFrom(look);
            return;
        }
        // Asked once: a change the user chose to leave for now is not asked about again, not
        // even when the same notes are touched or written again.
        if (look.identity == m_declinedIdentity ||
            (!look.digest.isEmpty() && look.digest == m_declinedDigest))
            return;
        AskAboutChange(look);
        // What changed while the question was open is looked at afresh.
        Q_EMIT lookAtFileSoon();
        return;
    }
}

void NoteDocument::ReloadFrom(FileOnDisk& look)
{
    const TitlePath where = TitlePathOf(m_nodeList, m_nShownNote);
    NotesReplacing();
    ClearNodeList(m_nodeList);
    m_nodeList = std::move(look.loaded);
    SetModifiedFlag(false);
    m_knownIdentity = look.identity;
    m_knownDigest = look.digest;
    m_declinedIdentity = {};
    m_declinedDigest.clear();
    m_declinedLink.clear();
    m_unreadableIdentity = {};
    // The file put in its place may have other permissions.
    if (CheckWriteAccess())
        Q_EMIT titleChanged();
    InitialUpdateAllViews();
    if (const qsizetype pos = FindTitlePath(m_nodeList, where); pos > 0)
        ShowNote(pos);
    ShowStatus(QStringLiteral("Reloaded %1: the file was changed by another program.")
                   .arg(QFileInfo(WithoutTrailingSeparator(m_strDocPath)).fileName()));
}

ChangedOnDiskQuestion NoteDocument::ChangeQuestion() const
{
    ChangedOnDiskQuestion question;
    question.path = QDir::toNativeSeparators(
        QFileInfo(WithoutTrailingSeparator(m_strDocPath)).absoluteFilePath());
    // A read-only copy's next save cannot replace the file, so keeping its changes over it means
    // nothing.
    question.offerKeepMine = !IsReadOnly();
    return question;
}

DocumentQuestions::ChangedOnDisk NoteDocument::AskAboutChange(FileOnDisk& look)
{
    const QString path = WithoutTrailingSeparator(m_strDocPath);
    // Another program's file may have come with other permissions.
    if (CheckWriteAccess())
        Q_EMIT titleChanged();
    ChangedOnDiskQuestion question = ChangeQuestion();
    if (look.change == FileOnDisk::NowALink) {
        question.nowLinkTo = QDir::toNativeSeparators(look.linkTarget);
        question.offerKeepMine = false;
    }
    m_bAskingAboutChange = true;
    using Answer = DocumentQuestions::ChangedOnDisk;
    Answer answer = Questions().askChangedOnDisk(question);
    // Only what was offered is acted on; for a name that has become a link that is Save As or
    // Cancel.
    if ((answer == Answer::KeepMine && !question.offerKeepMine) ||
        (!question.nowLinkTo.isEmpty() && answer != Answer::SaveElsewhere))
        answer = Answer::Cancel;
    switch (answer) {
    case Answer::Reload:
        if (look.change == FileOnDisk::Changed)
            ReloadFrom(look);
        else
            Q_EMIT failureReported(look.failure.GetMessage(path, true));
        break;
    case Answer::KeepMine:
        TakeAsRead(look);
        break;
    case Answer::SaveElsewhere:
        // A Save As given up is a Cancel.
        if (!SaveElsewhere())
            answer = Answer::Cancel;
        break;
    case Answer::Cancel:
        break;
    }
    if (answer == Answer::Cancel) {
        m_declinedIdentity = look.identity;
        m_declinedDigest = look.digest;
        m_declinedLink = look.linkTarget;
    }
    m_bAskingAboutChange = false;
    return answer;
}

NoteDocument::SaveCheck NoteDocument::CheckBeforeSave(const QString& path)
{
    if (!IsOwnFile(path))
        return SaveCheck::Write;
    if (m_bFileUnknown) {
        const QString file = WithoutTrailingSeparator(m_strDocPath);
        if (IdentityOfFile(NativePath::FromString(file)).exists) {
            switch (Questions().askReplaceUnverifiedFile(
                QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()))) {
            case DocumentQuestions::UnverifiedFile::Replace:
                break;
            case DocumentQuestions::UnverifiedFile::SaveElsewhere:
                return SaveElsewhere() ? SaveCheck::SavedElsewhere : SaveCheck::Stop;
            case DocumentQuestions::UnverifiedFile::Cancel:
                return SaveCheck::Stop;
            }
        }
    }
    FileOnDisk look = LookAtFile();
    switch (look.change) {
    case FileOnDisk::Same:
        if (look.identity.exists)
            m_knownIdentity = look.identity;
        return SaveCheck::Write;
    case FileOnDisk::Deleted:
        return SaveCheck::WriteAgain;
    case FileOnDisk::Changed:
    case FileOnDisk::Unreadable:
    case FileOnDisk::NowALink:
        break;
    }
    switch (AskAboutChange(look)) {
    case DocumentQuestions::ChangedOnDisk::KeepMine:
        return SaveCheck::Write;
    case DocumentQuestions::ChangedOnDisk::SaveElsewhere:
        return SaveCheck::SavedElsewhere;
    default:
        return SaveCheck::Stop;
    }
}
