// The unprompted-response check against the simulated chain's buffers.

#include "CommandFixture.h"

#include <gtest/gtest.h>

using namespace kvb;

namespace {

class UprCheck : public ::testing::Test, public test::CommandFixture {
protected:
    void SetUp() override
    {
        // Every test starts on a daisy chain of two devices, with polling marked as ticked.
        ASSERT_TRUE(connect(true, 2));
        pollingTicked = true;
    }
};

}  // namespace

TEST_F(UprCheck, AReadOnlyCallFlushesWithoutJudging)
{
    chain.raiseFault(0, 1, 0x0001);
    link.lamps.set(LampId::UprStatus, kLampGreen);
    int16_t index = 2;
    // Called with 2, it leaves index at 0, drains the chain's pending unprompted responses and
    // leaves both the lamp and the untick count alone.
    upr.ReadUPRBuffers(index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(chain.pendingUnprompted(0), 0u);
    EXPECT_EQ(link.lamps.colour(LampId::UprStatus), kLampGreen);
    EXPECT_EQ(unticks, 0);
}

TEST_F(UprCheck, NothingIsJudgedWithoutAnAnswerOrAValidIndex)
{
    chain.raiseFault(0, 1, 0x0001);
    const size_t from = chain.received.size();
    int16_t index = 4;
    upr.ReadUPRBuffers(index);
    index = -1;
    upr.ReadUPRBuffers(index);
    // Indexes 4 and -1 send no command at all.
    EXPECT_EQ(chain.received.size(), from);

    board->faults.noAnswer = true;
    link.lamps.set(LampId::UprStatus, kLampGreen);
    // With no answer, the lamp stays green and nothing is unticked.
    upr.cmdUPRRead_Click(0);
    EXPECT_EQ(link.lamps.colour(LampId::UprStatus), kLampGreen);
    EXPECT_EQ(unticks, 0);
}
