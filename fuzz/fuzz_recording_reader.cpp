// Reads random text as a recording, fed in pieces whose sizes the input
// chooses, and checks what a successful reading gives: rows in time order,
// sessions in row order, every row's table entry and session there, the
// summary's blocks inside their rows, and the figures made while the rows
// were read equal to those of the loaded rows.
#include "recording_reader.h"
#include "span_figures.h"
#include "streamed_figures.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckRecording(const veltar::record::LoadedRecording &recording)
{
    for (std::size_t i = 0; i < recording.Size(); ++i) {
        if (i > 0)
            Require(recording.AxisSeconds(i) >= recording.AxisSeconds(i - 1));
        Require(recording.SessionOf(i) < recording.Sessions().size());
        (void)recording.Row(i);
        for (std::size_t q = 0; q < 3; ++q)
            (void)recording.LineValue(i, q);
    }
    const auto &summary = recording.Summary();
    for (std::size_t level = 0; level < summary.Levels(); ++level) {
        const std::size_t rows = summary.BlockRows(level);
        for (std::size_t block = 0; block * rows < recording.Size(); ++block) {
            const auto &b = summary.Block(level, 0, block);
            if (b.Used())
                Require(b.firstOffset <= b.lastOffset && b.lastOffset < rows && b.min <= b.max);
        }
    }
}

// Every count of the figures streamed during the reading equals the loaded
// recording's, and so does every mean (NaN where both have none).
void CheckStreamed(
    const veltar::record::LoadedRecording &recording, veltar::record::RunFigures streamed)
{
    const veltar::record::RunFigures loaded
        = veltar::record::SpanFigures(recording, {0, recording.Size()});
    Require(streamed.Rows() == loaded.Rows());
    const auto a = streamed.ChannelSets();
    const auto b = loaded.ChannelSets();
    Require(a.size() == b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        Require(a[i].figures.count == b[i].figures.count);
        Require(a[i].figures.settlingCount == b[i].figures.settlingCount);
        Require(a[i].figures.fullScaleCount == b[i].figures.fullScaleCount);
        Require(a[i].spectra.runLength == b[i].spectra.runLength);
        const double x = a[i].figures.meanVolts;
        const double y = b[i].figures.meanVolts;
        Require(x == y || (std::isnan(x) && std::isnan(y)));
    }
    Require(streamed.Temperature().count == loaded.Temperature().count);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the piece size, so that records split across pieces.
    const std::size_t piece = data[0] % 32 + 1;
    const std::string_view text(reinterpret_cast<const char *>(data + 1), size - 1);
    veltar::record::RecordingReader reader;
    veltar::record::StreamedFigures streamed;
    reader.ListenToRows(
        [&streamed](const veltar::record::LoadedRecording &recording, std::size_t first,
            std::size_t end) { streamed.Take(recording, first, end); });
    for (std::size_t at = 0; at < text.size(); at += piece) {
        if (!reader.Feed(text.substr(at, piece)))
            return 0;
    }
    const auto read = reader.Finish();
    if (read) {
        CheckRecording(*read);
        CheckStreamed(*read, streamed.Finish());
    }
    return 0;
}
