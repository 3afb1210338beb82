// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to one importer, the one FUZZ_FORMAT names (its name in the table of
// outline formats). A refusal with a message is the only acceptable failure. An outline it accepts
// must keep the readers' rules: levels from 1 that never rise by more than one, texts whose line
// breaks are all CR LF, and a size within what an import may grow to from its input, so that a
// small input made huge is a finding. The memory a run may take is bounded by the fuzzer's own
// limits (scripts/fuzz.sh).

#include "core/formats/ImportLimits.h"
#include "core/formats/OutlineFormats.h"
#include "core/outline/NoteList.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#ifndef FUZZ_FORMAT
#error "FUZZ_FORMAT names the format whose reader is fuzzed"
#endif

namespace {

[[noreturn]] void fail(const char* why, const QString& detail = QString())
{
    std::fprintf(stderr, "fuzz_import (%s): %s %s\n", FUZZ_FORMAT, why,
                 detail.left(300).toLocal8Bit().constData());
    std::abort();
}

bool onlyCrLf(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            if (i + 1 == text.size() || text[i + 1] != u'\n')
                return false;
            ++i;
        } else if (text[i] == u'\n') {
            return false;
        }
    }
    return true;
}

const OutlineFormat* g_format = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The SQL module finds its SQLite driver through the application's plugin paths.
    static QCoreApplication app(*argc, *argv);
    g_format = findOutlineFormat(FUZZ_FORMAT);
    if (!g_format || !g_format->canRead())
        fail("no such reader");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    buffer.open(QIODevice::ReadOnly);
    NoteList nodes;
    OutlineReadError error;
    if (!g_format->read(buffer, QStringLiteral("in.") + g_format->extensionList().value(0), nodes,
                        error)) {
        if (error.message.isEmpty())
            fail("a refusal without a message");
        return 0;
    }
    // What the outline may grow to: from the input, or for a compressed file from the most it
    // may unpack to.
    qint64 input = static_cast<qint64>(size);
    if (size >= 2 && data[0] == 0x1f && data[1] == 0x8b)
        input = kImportUnpackGrowth * input + kImportAllowance;
    const qint64 most = kImportGrowth * input + kImportAllowance;
    qint64 cost = 0;
    quint32 previous = 0;
    for (qsizetype pos = 1; pos <= nodes.count(); ++pos) {
        const Note& note = *nodes.at(pos);
        if (note.level() < 1 || note.level() > previous + 1)
            fail("a note's level is out of step", QString::number(note.level()));
        previous = note.level();
        if (!onlyCrLf(note.text()))
            fail("a text holds a line break that is not CR LF", note.text());
        if (note.icon() != kImportedNoteIcon || note.reserved() != 0)
            fail("a note's icon or reserved value is not an imported note's");
        cost += kImportNoteCost + 2 * (note.title().size() + note.text().size());
    }
    if (cost > most)
        fail("the outline grew past what an import may grow to", QString::number(cost));
    return 0;
}
