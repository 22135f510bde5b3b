// Test helpers for running the unit simulator in the test's own process.
//
//   TempConfigHome       Makes a fresh temporary folder and points
//                        XDG_CONFIG_HOME at it for its lifetime (restoring the
//                        old value and removing the folder afterwards), so the
//                        port directory (XDG_CONFIG_HOME/wsp32/ports) is private
//                        to the test.
//   SimulatorFixture     A GoogleTest fixture: SetUp makes a TempConfigHome and
//                        starts a veltar::sim::UnitSimulator published as
//                        PortName() ("COM1" unless overridden); TearDown stops
//                        it. When no pseudo-terminal can be had, SetUp skips
//                        the test (GTEST_SKIP) with a message.
//
// Use:
//   class MyTest : public veltar::testing::SimulatorFixture {};
//   TEST_F(MyTest, Something) {
//       simulator().SetInputVoltage(1, 0.5);        // faults and inputs: unit_simulator.h
//       ASSERT_TRUE(OpenCOM("COM1", 19200));         // libwsp32 finds the simulator
//       ...
//       EXPECT_EQ(simulator().Log().back(), "cmd=6 len=0 data=");
//       CloseCOM();
//   }
// The simulator starts exact: no noise, and every channel read converts the
// input at that instant, so a test can expect the code of the voltage it set.
// A test of the converter's behaviour calls simulator().BehaveAsConverter()
// (conversions at the output rate, typical noise), and SetTimeSource to
// advance time by hand.
//
// A fixture that overrides SetUp calls SimulatorFixture::SetUp() first and
// returns when IsSkipped(). Close any port your test opened before it ends:
// the port directory is removed in TearDown.
//
// A test that makes the simulator vanish should publish it under a name with
// no /dev/ttyS device behind it (override PortName() to return "COM200", say):
// while the entry is gone the frame library resolves "COMn" to
// /dev/ttyS<n-1>, and most machines have a /dev/ttyS0, which the library
// would then open as COM1 and keep instead of the simulator that comes back.
//
// Link the test target to veltar_sim_core (and to wsp32 when it calls the
// frame library).
#pragma once

#include "pseudo_terminal.h"
#include "unit_simulator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace veltar::testing {

class TempConfigHome
{
public:
    TempConfigHome()
    {
        if (const char *old = std::getenv("XDG_CONFIG_HOME"))
            previous_ = old;
        std::string pattern
            = (std::filesystem::temp_directory_path() / "veltar-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
        ::setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
    }
    ~TempConfigHome()
    {
        if (previous_)
            ::setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        std::error_code error;
        if (!path_.empty())
            std::filesystem::remove_all(path_, error);
    }
    TempConfigHome(const TempConfigHome &) = delete;
    TempConfigHome &operator=(const TempConfigHome &) = delete;

    // The folder XDG_CONFIG_HOME points at.
    const std::filesystem::path &Path() const { return path_; }
    // The port directory inside it (created by the simulator on start).
    std::filesystem::path PortDirectory() const { return path_ / "wsp32" / "ports"; }

private:
    std::filesystem::path path_;
    std::optional<std::string> previous_;
};

class SimulatorFixture : public ::testing::Test
{
protected:
    // The port name the simulator is published under.
    virtual std::string PortName() const { return "COM1"; }

    void SetUp() override
    {
        if (!sim::PseudoTerminalAvailable())
            GTEST_SKIP() << "no pseudo-terminal can be had here";
        configHome_ = std::make_unique<TempConfigHome>();
        simulator_ = std::make_unique<sim::UnitSimulator>(PortName());
        const auto started = simulator_->Start();
        ASSERT_TRUE(started) << started.Message();
    }

    void TearDown() override
    {
        simulator_.reset();
        configHome_.reset();
    }

    sim::UnitSimulator &simulator() { return *simulator_; }
    const TempConfigHome &configHome() const { return *configHome_; }

private:
    std::unique_ptr<TempConfigHome> configHome_;
    std::unique_ptr<sim::UnitSimulator> simulator_;
};

} // namespace veltar::testing
