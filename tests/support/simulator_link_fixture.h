// A poll cycle wired to a simulator on a pseudo-terminal: the simulator of
// SimulatorFixture, a frame library of type Library opened on its port, the
// command set, the configuration record, the status texts and a recording
// display. SetUp returns early (the test skipped) when no pseudo-terminal can
// be had; TearDown closes the port before the simulator goes.
#pragma once

#include "command_set.h"
#include "device_config.h"
#include "poll_cycle.h"
#include "recording_display.h"
#include "simulator_fixture.h"
#include "status_texts.h"

#include <gtest/gtest.h>

namespace veltar::testing {

template <typename Library> class SimulatorLinkFixture : public SimulatorFixture
{
protected:
    void SetUp() override
    {
        SimulatorFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        texts.Fill();
        ASSERT_TRUE(library.OpenCOM(PortName().c_str(), baud));
    }
    void TearDown() override
    {
        library.CloseCOM();
        SimulatorFixture::TearDown();
    }

    // The rate the port is opened at: the unit's own by default. Tests of
    // what thousands of ticks show, not of the line's timing, open it
    // faster, since the library sleeps through each frame's time on the
    // line and a pseudo-terminal carries bytes at any rate.
    int baud = 19200;
    Library library;
    CommandSet commands {library};
    DeviceConfig config {};
    StatusTexts texts;
    RecordingDisplay display;
    PollCycle cycle {commands, config, texts, display, "."};
};

} // namespace veltar::testing
