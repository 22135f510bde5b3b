// The settling rule: which rows start sets and which settle, from the rows'
// configuration, elapsed time and status alone.
#include "device_config.h"
#include "settling_rule.h"

#include <gtest/gtest.h>

#include <vector>

namespace veltar::record {
namespace {

struct Row
{
    double elapsed;
    DeviceConfig config;
    bool noLink;
    bool newSet; // expected
    bool settling; // expected
};

void Check(const std::vector<Row> &rows)
{
    SettlingRule rule;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        const Row &row = rows[i];
        const RowPlace place = rule.Place(row.config, row.elapsed, row.noLink);
        EXPECT_EQ(place.newSet, row.newSet);
        EXPECT_EQ(place.settling, row.settling);
    }
}

const DeviceConfig Fast {}; // 15 Hz: 3 T = 200 ms
const DeviceConfig Medium {ModeBit::Rate7_5Hz, 0, 0}; // 400 ms
const DeviceConfig Slow {ModeBit::Rate3_75Hz, 7, 7}; // 800 ms

TEST(SettlingRule, TheFirstRowsOfASetSettleForThreePeriods)
{
    Check({
        {0.000, Slow, false, true, true},
        {0.500, Slow, false, false, true},
        {0.799, Slow, false, false, true}, // 799 ms < 800 ms
        {0.800, Slow, false, false, false}, // exactly 3 T after: kept
        {1.300, Slow, false, false, false},
    });
    Check({
        {10.000, Fast, false, true, true},
        {10.1996, Fast, false, false, false}, // written as 10.200
        {10.300, Fast, false, false, false},
    });
}

TEST(SettlingRule, AnyByteOfTheRecordStartsNewSets)
{
    Check({
        {0.0, Medium, false, true, true},
        {0.5, Medium, false, false, false},
        {1.0, DeviceConfig {ModeBit::Rate7_5Hz | ModeBit::BufferOn, 0, 0}, false, true, true},
        {1.5, DeviceConfig {ModeBit::Rate7_5Hz | ModeBit::BufferOn, 0, 0}, false, false, false},
        {2.0, DeviceConfig {ModeBit::Rate7_5Hz | ModeBit::BufferOn, 0, 8}, false, true, true},
        {2.1, DeviceConfig {ModeBit::Rate7_5Hz | ModeBit::BufferOn, 0, 8}, false, false, true},
        {2.4, DeviceConfig {ModeBit::Rate7_5Hz | ModeBit::BufferOn, 0, 8}, false, false, false},
        {2.5, Fast, false, true, true}, // the new rate's own 3 T: 200 ms
        {2.7, Fast, false, false, false},
    });
}

TEST(SettlingRule, TheRowAfterANoLinkRowStartsSettlingAgain)
{
    Check({
        {0.0, Medium, false, true, true},
        {0.5, Medium, false, false, false},
        {1.0, Medium, true, false, false}, // the no_link row itself is past 3 T
        {2.0, Medium, true, false, true}, // follows a no_link row
        {3.0, Medium, false, false, true}, // so does this one: a new start
        {3.3, Medium, false, false, true},
        {3.4, Medium, false, false, false},
    });
}

TEST(SettlingRule, ASmallerElapsedTimeIsANewSession)
{
    Check({
        {0.0, Medium, false, true, true},
        {5.0, Medium, false, false, false},
        {0.0, Medium, false, true, true}, // appended: same record, new sets
        {0.2, Medium, false, false, true},
        {0.5, Medium, false, false, false},
    });
}

} // namespace
} // namespace veltar::record
