/*
 * Works out what the review window shows for a span of rows. record::SpanFigures gives the figures
 * of each set and of the temperature; the set figures are reduced to codes when the recording's
 * configuration source is Unknown. For each channel, the last set found supplies the figures shown
 * and the key that picks that channel's codes for the histogram.
 */
#include "review_span_figures.h"

#include "span_figures.h"

#include <algorithm>

namespace veltar {

namespace {

// The last set of a channel among the figures, or empty figures.
record::NoiseFigures LastSet(const std::vector<record::ChannelSetFigures> &sets, int channel,
    std::optional<record::ChannelSetKey> &key)
{
    // Scans from the back, so the last matching set wins; without one the key stays empty and the
    // figures are default-constructed.
    for (auto set = sets.rbegin(); set != sets.rend(); ++set) {
        if (set->key.channel == channel) {
            key = set->key;
            return set->figures;
        }
    }
    return {};
}

// The signed codes of a channel's readings in the span under `key`, newest last.
std::vector<std::int32_t> CodesOf(const record::LoadedRecording &recording, record::RowSpan span,
    int channel, const record::ChannelSetKey &key)
{
    std::vector<std::int32_t> codes;
    // Walks rows from span.end - 1 down to span.begin and stops at MostHistogramCodes codes, so a
    // long span gives its newest codes. Counting i from end down keeps the unsigned index from
    // wrapping when begin is 0.
    for (std::size_t i = span.end; i > span.begin && codes.size() < MostHistogramCodes; --i) {
        const std::size_t row = i - 1;
        // Rows under another configuration are skipped even when they lie inside the span.
        if (!(record::KeyOf(recording.Config(row), channel) == key))
            continue;
        const record::ChannelValue value = recording.Channel(row, channel);
        // Missing and full-scale readings give no code.
        if (value.present && !value.fullScale)
            codes.push_back(record::SignedCode(value.code, key.scaleMode));
    }
    // The codes were gathered newest first; reversing them puts the newest last.
    std::reverse(codes.begin(), codes.end());
    return codes;
}

} // namespace

ReviewSpanFigures ComputeReviewSpanFigures(
    const record::LoadedRecording &recording, record::RowSpan span)
{
    ReviewSpanFigures shown;
    shown.span = span;
    const record::RunFigures figures = record::SpanFigures(recording, span);
    shown.sets = figures.ChannelSets();
    if (recording.Source() == record::ConfigSource::Unknown)
        record::KeepCodesOnly(shown.sets);
    shown.temperature = figures.Temperature();
    for (int channel = 1; channel <= 2; ++channel) {
        const auto i = static_cast<std::size_t>(channel - 1);
        std::optional<record::ChannelSetKey> key;
        shown.lastSets[i] = LastSet(shown.sets, channel, key);
        // A channel with no set in the span keeps an empty code list.
        if (key)
            shown.codes[i] = CodesOf(recording, span, channel, *key);
    }
    return shown;
}

} // namespace veltar
