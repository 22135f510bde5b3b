// libwsp32 in a process without a QCoreApplication: the calls still work.
#include "simulator_fixture.h"
#include "wsp32.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class Wsp32WithoutApplication : public veltar::testing::SimulatorFixture
{
protected:
    // Far above any /dev/ttyS device: nothing real is opened while vanished.
    std::string PortName() const override { return "COM210"; }
    void TearDown() override
    {
        CloseCOM();
        SimulatorFixture::TearDown();
    }
};

TEST_F(Wsp32WithoutApplication, ExchangesAndReopens)
{
    std::vector<unsigned char> data(16, 0);
    unsigned char h1 = 0, h2 = 0, h3 = 0;
    ASSERT_TRUE(OpenCOM("COM210", 19200));
    ASSERT_TRUE(TxFrame(0, 3, 0, data.data()));
    ASSERT_TRUE(RxFrame(200, &h1, &h2, &h3, data.data()));
    EXPECT_EQ(std::string(data.begin(), data.begin() + h3), "VELTAR-2T V1.0");

    simulator().Vanish();
    EXPECT_FALSE(TxFrame(0, 6, 0, data.data()));
    ASSERT_TRUE(simulator().Reappear());
    ASSERT_TRUE(PurgeCOM());
    ASSERT_TRUE(TxFrame(0, 6, 0, data.data()));
    ASSERT_TRUE(RxFrame(200, &h1, &h2, &h3, data.data()));
    EXPECT_EQ(h2, 6);
}

} // namespace
