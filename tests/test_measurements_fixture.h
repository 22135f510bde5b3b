// The main window with the measurements beside it, on a scripted unit, with
// the operator's dialogs answered by a script.
#pragma once

#include "fake_operator_dialogs.h"
#include "measurements.h"
#include "test_veltar_main_fixture.h"

#include <chrono>
#include <memory>
#include <thread>

namespace veltar::testing {

class MeasurementsTest : public WindowTest
{
protected:
    void TearDown() override { measurements_.reset(); }

    // The window on COM1, a healthy unit behind it, and the measurements.
    Measurements &Attach(std::size_t capacity = RowRing::DefaultCapacity)
    {
        library.responder = HealthyUnit;
        if (ReadSettings().empty())
            WriteSettings("[General]\r\nCOM port=1\r\nUseT=1\r\n");
        Create();
        measurements_ = std::make_unique<Measurements>(Form(), Location(), dialogs, capacity);
        return *measurements_;
    }
    Measurements &Kept() { return *measurements_; }
    void Detach() { measurements_.reset(); }

    // `count` timer ticks, driven directly.
    // Waits out the settling after a set's first row (3 periods at 15 Hz).
    static void PassSettling() { std::this_thread::sleep_for(std::chrono::milliseconds(250)); }
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Form().TimerTimer();
    }

    FakeOperatorDialogs dialogs;

private:
    std::unique_ptr<Measurements> measurements_;
};

} // namespace veltar::testing
