// The fixed chip commands and their senders against the simulated chain.

#include "CommandFixture.h"
#include "data/DeviceConfigFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace kvb;

namespace {

class ChipCommandsTest : public ::testing::Test, public test::CommandFixture {};

}  // namespace

// The table is indexed by command id, so each entry's id must equal its position; the caption and
// handler-name lookups go through that same table.
TEST_F(ChipCommandsTest, TableMatchesTheButtons)
{
    const auto& table = ChipCommandTable();
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(static_cast<size_t>(table[i].id), i);
    EXPECT_STREQ(CommandInfo(ChipCommand::ScanAllContinuous).caption, "Scan Cont.");
    EXPECT_EQ(HandlerName(CommandInfo(ChipCommand::ClearAllFaults)), "cbClearAllFaults_Click");
}

// One device with fault registers 0x80 to 0x82 preloaded; 0x83 and above keep whatever the
// simulated chain gives them.
TEST_F(ChipCommandsTest, SingleDeviceReadAllCarriesEachAnswerIntoTheNextRequest)
{
    ASSERT_TRUE(connect(false, 1));
    chain.device(0, 1).regs[128] = 0x1234;
    chain.device(0, 1).regs[129] = 0x0AB5;
    chain.device(0, 1).regs[130] = 0x0000;
    const size_t from = chain.received.size();
    commands.cbReadAllFaults_Click();
    const auto requests = lines("cmd,");
    // Seven requests cover addresses 0x80 through 0x86. Each request's data is the answer to the
    // one before, so the first carries 0x0000.
    ASSERT_EQ(requests.size(), 7u);
    EXPECT_EQ(requests[0], "cmd,KVB71853,cat0x02,adr0x80,dat0x0000");
    EXPECT_EQ(requests[1], "cmd,KVB71853,cat0x02,adr0x81,dat0x1234");
    EXPECT_EQ(requests[2], "cmd,KVB71853,cat0x02,adr0x82,dat0x0AB5");
    EXPECT_EQ(requests[3], "cmd,KVB71853,cat0x02,adr0x83,dat0x0000");
    // The last answer depends on registers this test does not set, so only the prefix is checked.
    EXPECT_EQ(requests.back().rfind("cmd,KVB71853,cat0x02,adr0x86,dat0x", 0), 0u);
    // The read frame carries the data's low six bits beside the address,
    // then two bytes that clock the answer in.
    const auto frames = framesSince(from);
    ASSERT_EQ(frames.size(), 7u);
    // In the shown frames, the address's low two bits sit above the six data bits. For adr0x81
    // with data 0x1234, that is 0x40 | 0x34 = 0x74; for adr0x82 with 0x0AB5, 0x80 | 0x35 = 0xB5.
    EXPECT_EQ(frames[0].frame, (std::vector<uint8_t>{0x20, 0x00, 0x00, 0x00}));
    EXPECT_EQ(frames[1].frame, (std::vector<uint8_t>{0x20, 0x74, 0x00, 0x00}));
    EXPECT_EQ(frames[2].frame, (std::vector<uint8_t>{0x20, 0xB5, 0x00, 0x00}));
    EXPECT_EQ(frames[3].frame, (std::vector<uint8_t>{0x20, 0xC0, 0x00, 0x00}));
    EXPECT_EQ(link.image.at(0, 1, 128), 0x1234);
    EXPECT_EQ(link.image.at(0, 1, 129), 0x0AB5);
}

TEST_F(ChipCommandsTest, MeasureSendsItsDataAndLeavesCommandInProgress)
{
    ASSERT_TRUE(connect(true, 1));
    // The flag is cleared first, so the check below shows that measure does not set it.
    pipe.setCommandInProgress(false);
    const size_t from = chain.received.size();
    commands.cmdSendMeasure_Click();
    EXPECT_EQ(lines("cmd,"),
              std::vector<std::string>{"cmd,KVB71853,dev0x01,cat0x03,adr0x08,dat0x0015"});
    // The measure frame is three bytes long, with no trailing bytes to clock in an answer.
    EXPECT_EQ(framesSince(from).at(0).frame.size(), 3u);
    EXPECT_FALSE(pipe.commandInProgress());
}

// A write the chips refuse (not-acknowledge) leaves the image as it was.
TEST_F(ChipCommandsTest, ClearAllFaultsKeepsTheImageOfRefusedWrites)
{
    ASSERT_TRUE(connect(true, 2));
    chain.faults.nack = true;
    // A value the chips never held, so only a write that the test allows to land could change it.
    link.image.at(0, 1, 129) = 7;
    commands.cbClearAllFaults_Click();
    EXPECT_EQ(link.image.at(0, 1, 129), 7);
}

TEST_F(ChipCommandsTest, BalanceEnableAndInhibitLeaveTheSetupRegisterUnsavedUntilReadAgain)
{
    // The saved line of device d's balance setup register.
    const auto setupLine = [this](int d) {
        // For device d, returns the line after the d-th "53960 Balance Setup Register" heading in
        // the saved configuration.
        const std::vector<std::string> lines = data::DeviceConfigLines(link);
        auto it = lines.begin();
        for (int n = 0; n < d; ++n)
            it = std::find(it + 1, lines.end(), "53960 Balance Setup Register");
        return *(it + 1);
    };
    // Both link modes are run on a freshly connected two-device chain.
    for (const bool daisy : {true, false}) {
        ASSERT_TRUE(connect(daisy, 2));
        for (int d = 1; d <= link.DeviceCount1; ++d)
            ASSERT_TRUE(readReg(static_cast<uint8_t>(d), 2, 0x13));
        EXPECT_EQ(setupLine(1), "wrt,KVB71853,dev0x01,cat0x0A,adr0x13,dat0x0000");
        for (const bool enable : {true, false}) {
            if (enable)
                commands.cbBalEnableAll_Click();
            else
                commands.cbBalInhibitAll_Click();
            for (int d = 1; d <= link.DeviceCount1; ++d) {
                // After a sender writes the register, the image no longer holds it until the
                // register is read back.
                EXPECT_EQ(setupLine(d), "53960 register adr0x13 not read or written - not saved")
                    << d;
                ASSERT_TRUE(readReg(static_cast<uint8_t>(d), 2, 0x13));
            }
            // On read-back, enable shows 0x0200 and inhibit shows 0x0000.
            EXPECT_EQ(setupLine(1), enable ? "wrt,KVB71853,dev0x01,cat0x0A,adr0x13,dat0x0200"
                                           : "wrt,KVB71853,dev0x01,cat0x0A,adr0x13,dat0x0000");
        }
        // The same command sent as a raw message ("F 3 10 0000" reaches
        // every device; "1 3 11" on the single-device link).
        link::ChipMessage raw(daisy ? 15 : 1, 3, daisy ? 0x10 : 0x11, 0, 0);
        // A raw message for the same register also drops the saved value.
        link.ReadSingleReg(raw);
        for (int d = 1; d <= link.DeviceCount1; ++d)
            EXPECT_EQ(setupLine(d), "53960 register adr0x13 not read or written - not saved") << d;
    }
}

// A failure inside the device loop still resumes polling.
TEST_F(ChipCommandsTest, PollingIsResumedAfterAFailureInsideASender)
{
    ASSERT_TRUE(connect(true, 2));
    pollingTicked = true;
    // Throwing on the first command log line fails the sender partway through its device loop.
    view.appendLogStep = [](const std::string& line) {
        if (line.rfind("cmd,", 0) == 0)
            throw std::runtime_error("log full");
    };
    pollTimer.clear();
    commands.cbBalInhibitAll_Click();
    EXPECT_EQ(link.pauseDepth(), 0);
    // Polling is stopped once and restarted once, and the pause is fully unwound.
    EXPECT_EQ(pollTimer, (std::vector<bool>{false, true}));
    ASSERT_FALSE(t.prompter.asked.empty());
    EXPECT_EQ(t.prompter.asked.back().text.rfind("Error in DaisyChainQuickCommand", 0), 0u);
}

// After a lost board the next press tries the board again and tells once more.
TEST_F(ChipCommandsTest, ALostBoardIsTriedAgainAtTheNextPress)
{
    ASSERT_TRUE(connect(true, 3));
    board->faults.noAnswer = true;
    commands.cbReadAllTemps_Click();
    commands.cbReadAllTemps_Click();
    // Two presses give exactly two boxes, one per press.
    EXPECT_EQ(t.prompter.asked.size(), 2u);
}
