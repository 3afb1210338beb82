// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the export writer alone: the generated 100,000-note outline is already in memory
// and each kind is written to a device that counts the bytes and keeps none of them, so neither
// the loader nor a disk takes part. Throughput is the output's size over wall-clock time.

#include "GeneratedOutline.h"

#include "core/formats/OutlineExporter.h"

#include <QIODevice>

#include <benchmark/benchmark.h>

namespace {

// Takes whatever is written and remembers only how much.
class CountingSink : public QIODevice
{
public:
    qint64 count() const { return m_count; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        benchmark::DoNotOptimize(data);
        m_count += size;
        return size;
    }

private:
    qint64 m_count = 0;
};

const NoteList& outline()
{
    static const NoteList outline = makeOutline(100000);
    return outline;
}

enum Variant
{
    Text,
    TextNumbered,
    TextUtf8,
    TextAutomatic, // what the program and nte write unless told: decided by a look at the text
    Html,
    HtmlAutomatic,
    Clipboard,
    WebPage, // UTF-8 whatever is set, with the table of contents
};

void BM_Export(benchmark::State& state, Variant variant)
{
    OutlineExporter exporter(outline());
    exporter.setNumberHeadings(variant == TextNumbered);
    if (variant == TextUtf8)
        exporter.setEncoding(OutlineExporter::Encoding::Utf8);
    else if (variant == TextAutomatic || variant == HtmlAutomatic)
        exporter.setEncoding(OutlineExporter::Encoding::Automatic);
    else
        exporter.setEncoding(OutlineExporter::Encoding::SingleByte);
    OutlineExporter::Kind kind = OutlineExporter::TextFile;
    if (variant == Html || variant == HtmlAutomatic)
        kind = OutlineExporter::HtmlFile;
    else if (variant == Clipboard)
        kind = OutlineExporter::Clipboard;
    else if (variant == WebPage)
        kind = OutlineExporter::WebFile;
    qint64 bytes = 0;
    for (auto _ : state) {
        CountingSink sink;
        sink.open(QIODevice::WriteOnly);
        if (!exporter.write(kind, &sink)) {
            state.SkipWithError("export failed");
            return;
        }
        bytes = sink.count();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["output_MB"] = double(bytes) / 1e6;
}

} // namespace

BENCHMARK_CAPTURE(BM_Export, text, Text)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, text_numbered, TextNumbered)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, text_utf8, TextUtf8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, text_automatic, TextAutomatic)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, html, Html)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, html_automatic, HtmlAutomatic)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, clipboard, Clipboard)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, web_page, WebPage)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
