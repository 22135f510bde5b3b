// A main window on the offscreen platform, with a scripted frame library and
// a settings file in a fresh temporary folder, for the window's tests.
#pragma once

#include "command_set.h"
#include "scripted_frame_library.h"
#include "settings_location.h"
#include "temporary_folder.h"
#include "veltar_main.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <ostream>

// Failure messages show texts as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace veltar::testing {

// A unit that answers every command as it should: the identity, status 0,
// channel codes and a thermometer reading of +25 °C.
inline ScriptedFrameLibrary::Reply HealthyUnit(std::uint8_t cmd, const std::vector<std::uint8_t> &)
{
    switch (cmd) {
    case CmdIdentify:
        return ScriptedFrameLibrary::Answer(
            cmd, {'V', 'E', 'L', 'T', 'A', 'R', '-', '2', 'T', ' ', 'V', '1', '.', '0'});
    case CmdReadChannel1:
        return ScriptedFrameLibrary::Answer(cmd, {0, 0x56, 0x34, 0x12});
    case CmdReadChannel2:
        return ScriptedFrameLibrary::Answer(cmd, {0, 0x00, 0x00, 0x20});
    case CmdReadThermometer:
        return ScriptedFrameLibrary::Answer(cmd, {0, 0x32, 0, 0, 0});
    default:
        return ScriptedFrameLibrary::Answer(cmd, {0});
    }
}

class WindowTest : public ::testing::Test
{
protected:
    std::filesystem::path IniPath() const { return folder_ / "veltar.ini"; }
    SettingsLocation Location() const { return {IniPath(), IniPath()}; }

    void WriteSettings(std::string_view text) const
    {
        TemporaryFolder::WriteBytes(IniPath(), text);
    }
    std::string ReadSettings() const { return TemporaryFolder::ReadBytes(IniPath()); }

    // Builds the window, which loads the settings and shows them.
    TForm1 &Create()
    {
        form_ = std::make_unique<TForm1>(library, Location(), ".");
        return *form_;
    }
    TForm1 &Form() { return *form_; }

    // The payloads of every configuration write sent so far.
    std::vector<std::vector<std::uint8_t>> ConfigurationWrites() const
    {
        std::vector<std::vector<std::uint8_t>> writes;
        for (const auto &call : library.calls) {
            if (call.op == "TxFrame" && call.number == CmdWriteConfig)
                writes.push_back(call.payload);
        }
        return writes;
    }

    // Lets the events posted by a click or key press run.
    static void ProcessEvents() { QCoreApplication::processEvents(); }

    ScriptedFrameLibrary library;

private:
    TemporaryFolder folder_;
    std::unique_ptr<TForm1> form_;
};

} // namespace veltar::testing
