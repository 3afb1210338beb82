// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// A private folder for the temporary files of one import, removed with everything in it when the
// import is done. Its name carries the process id, so a folder left by a process that was killed
// is removed by the next import.
class ImportScratchFolder
{
public:
    ImportScratchFolder();
    ~ImportScratchFolder();
    ImportScratchFolder(const ImportScratchFolder&) = delete;
    ImportScratchFolder& operator=(const ImportScratchFolder&) = delete;

    bool isValid() const { return !m_path.isEmpty(); }
    const QString& path() const { return m_path; }
    // What went wrong when it could not be made.
    const QString& error() const { return m_error; }

    // The start of the names of these folders in the temporary folder.
    static QString prefix();
    // Removes the folders left by processes that no longer run; returns how many.
    static int removeStale();

private:
    QString m_path;
    QString m_error;
};
