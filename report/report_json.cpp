/*
 * Builds the --json text of a span in one pass over a JsonText writer: the object is opened, the
 * counts and notes are written, AppendNoiseJson adds the noise section, and the object is closed
 * and finished.
 */
#include "report_json.h"

#include "json_text.h"
#include "sidecar.h"

namespace veltar::report {

std::string ReportJson(const ReportSummary &summary)
{
    const record::LoadedRecording &recording = *summary.recording;
    const record::RowSpan span = summary.span;
    // The sessions touched are the last row's session minus the first row's, plus one; rows in
    // sessions 2 to 4 give 3, and an empty span gives 0.
    const long long sessions = span.Size() == 0
        ? 0
        : static_cast<long long>(
              recording.SessionOf(span.end - 1) - recording.SessionOf(span.begin))
            + 1;
    record::JsonText json;
    json.Open("", '{');
    json.String("file", summary.file);
    json.Integer("rows", static_cast<long long>(span.Size()));
    json.Integer("sessions", sessions);
    json.Open("notes", '[');
    for (const std::string &note : recording.Notes())
        json.String("", note);
    json.Close(']');
    record::SidecarInfo figures;
    figures.channelFigures = summary.channels;
    // Without a thermometer the temperature figures stay as SidecarInfo has them by default.
    if (summary.thermometer)
        figures.temperatureFigures = summary.temperature;
    record::AppendNoiseJson(json, figures);
    json.Close('}');
    return json.Finish();
}

} // namespace veltar::report
