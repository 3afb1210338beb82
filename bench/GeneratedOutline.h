// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outline/NoteList.h"

#include <QString>
#include <QtGlobal>

// A reproducible outline of `count` notes shaped like real ones: short titles, texts of about 300
// characters on average with some non-ASCII and line breaks, depths 1 to 6 where each note is at
// most one level deeper than the one before it.
NoteList makeOutline(qsizetype count, quint32 seed = 20261216);

// Writes makeOutline(count) to `path` and returns the file's size; throws std::runtime_error when
// the file cannot be written.
qint64 writeOutlineFile(const QString& path, qsizetype count);
