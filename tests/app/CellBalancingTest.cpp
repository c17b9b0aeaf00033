#include "app/BalanceFixture.h"
#include "data/DeviceConfigFiles.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kvb::test {
namespace {

constexpr int kSetup = 147, kStatus = 148;

class CellBalancingTest : public BalanceFixture, public ::testing::Test {};

TEST_F(CellBalancingTest, NoWithTheBroadcastEntrySendsNothing)
{
    ASSERT_TRUE(connect(true, 3));
    // "No" with the broadcast entry selected sends nothing.
    link.selectDevice(15);
    int restored = 0;
    balancingView.showSettingsFromImageStep = [&] { ++restored; };
    takeWrites();
    t.prompter.script = {Answer::No};
    balancing.cboBalanceWait_Click(4);
    EXPECT_TRUE(takeWrites().empty());
    EXPECT_EQ(restored, 1);
}

TEST_F(CellBalancingTest, ChangesMadeByCodeSendNothing)
{
    ASSERT_TRUE(connect(true, 2));
    balancing.ComboSync = true;
    const size_t asked = t.prompter.asked.size();
    balancing.cboBalanceMode_Click(1);
    balancing.chkEnableCellBalance_Click(true);
    EXPECT_EQ(t.prompter.asked.size(), asked);
    EXPECT_TRUE(takeWrites().empty());
}

TEST_F(CellBalancingTest, PollingResumesOnEveryPathAndOnlyWhenItWasOn)
{
    ASSERT_TRUE(connect(true, 1));
    pollingTicked = true;
    balancing.cboBalance_DropDown();
    EXPECT_EQ(pollTimer.back(), false);
    balancing.cboBalanceMode_Click(1);
    balancing.cboBalance_CloseUp();
    EXPECT_EQ(link.pauseDepth(), 0);
    EXPECT_EQ(pollTimer.back(), true);

    // A list opened and closed without a choice lets polling go on.
    balancing.cboBalance_DropDown();
    balancing.cboBalance_CloseUp();
    EXPECT_EQ(pollTimer.back(), true);

    // Ticking the enable box starts the poll timer although polling is off;
    // clearing it does not.
    pollingTicked = false;
    pollTimer.clear();
    balancing.chkEnableCellBalance_Click(false);
    EXPECT_TRUE(std::find(pollTimer.begin(), pollTimer.end(), true) == pollTimer.end());
    balancing.chkEnableCellBalance_Click(true);
    EXPECT_EQ(pollTimer, std::vector<bool>{true});

    // Opening a dialog holds polling until it closes.
    pollingTicked = true;
    std::vector<std::string> order;
    balancingView.showSequenceDialogStep = [&] {
        order.push_back(pollTimer.back() ? "on" : "off");
    };
    balancingView.refreshDeviceMenuStep = [&] { order.push_back("menu"); };
    balancingView.relayoutTabStep = [&] { order.push_back("tab"); };
    balancing.cbConfigureBalanceSequence_Click();
    EXPECT_EQ(order, (std::vector<std::string>{"off", "menu", "tab"}));
    EXPECT_EQ(pollTimer.back(), true);
}

TEST_F(CellBalancingTest, CellButtonsWriteTheirBitToTheBankThePointerSelects)
{
    ASSERT_TRUE(connect(true, 3));
    link.selectDevice(2);
    chipReg(2, kSetup) = 0x0201 | 5 * 32;  // manual, enabled, pointing at bank 5
    chip(2).balanceBanks[0] = 0x0FFF;
    chip(2).balanceBanks[5] = 0x0FFF;
    link.image.at(0, 2, kStatus) = 0x0005;
    // The pointer left alone: the write lands in bank 5.
    EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(1, false), std::optional<bool>(true));
    EXPECT_EQ(chip(2).balanceBanks[5], 0x0007);
    EXPECT_EQ(chip(2).balanceBanks[0], 0x0FFF);
    EXPECT_EQ(chipReg(2, kSetup), 0x0201 | 5 * 32);

    // "On" clears only its own bit. The program never read the pointer, so
    // it cannot tell which bank the chip wrote: the bank table stays as it
    // was.
    EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(0, true), std::optional<bool>(false));
    EXPECT_EQ(chip(2).balanceBanks[5], 0x0006);
    EXPECT_EQ(link.image.at(0, 2, kStatus), 0x0006);
    EXPECT_FALSE(link.image.known(0, 2, kSetup));
    EXPECT_FALSE(banks.known(2, 0));
    EXPECT_FALSE(banks.known(2, 5));

    // A write the chip refuses changes neither the button nor the image.
    chain.faults.nack = true;
    EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(3, false), std::nullopt);
    EXPECT_EQ(link.image.at(0, 2, kStatus), 0x0006);
    chain.faults.nack = false;

    // Device 15 and device 0 are no chain positions: nothing is sent.
    for (int device : {15, 0}) {
        link.selectDevice(static_cast<int16_t>(device));
        const size_t before = chain.received.size();
        EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(3, false), std::nullopt);
        EXPECT_EQ(chain.received.size(), before) << device;
    }
}

TEST_F(CellBalancingTest, ACellButtonKeepsTheSavedBankInStepWithTheChip)
{
    ASSERT_TRUE(connect(true, 3));
    link.selectDevice(2);
    chipReg(2, kSetup) = 0x0201 | 5 * 32;  // manual, enabled, pointing at bank 5
    chip(2).balanceBanks[5] = 0x0005;
    // The balance sequence dialog read bank 5 (and so the pointer).
    sequence.cbRead_Click(5);
    ASSERT_EQ(banks.value(2, 5), 0x0005);
    ASSERT_EQ(chipReg(2, kSetup), 0x02A1);

    EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(1, false), std::optional<bool>(true));
    EXPECT_EQ(chip(2).balanceBanks[5], 0x0007);
    EXPECT_EQ(banks.value(2, 5), 0x0007);
    EXPECT_FALSE(banks.known(2, 0));
    // A configuration saved now stores the bit the chip holds.
    const std::vector<std::string> saved = data::DeviceConfigLines(link);
    const auto select =
        std::find(saved.begin(), saved.end(), "wrt,KVB71853,dev0x02,cat0x0A,adr0x13,dat0x02A1");
    ASSERT_NE(select, saved.end());
    ASSERT_NE(select + 1, saved.end());
    EXPECT_EQ(*(select + 1), "wrt,KVB71853,dev0x02,cat0x0A,adr0x14,dat0x0007");

    // A write the chip refuses leaves the table alone.
    chain.faults.nack = true;
    EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(3, false), std::nullopt);
    chain.faults.nack = false;
    EXPECT_EQ(banks.value(2, 5), 0x0007);

    // A pointer read after a mode change to Manual selects bank 0: the next
    // button lands there in the table too.
    t.prompter.script = {Answer::No};  // the selected device only
    balancing.cboBalanceMode_Click(1);
    ASSERT_EQ(chipReg(2, kSetup) & 0x1E0, 0);
    const int16_t bank0 = chip(2).balanceBanks[0];
    EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(11, (bank0 & 0x800) != 0),
              std::optional<bool>((bank0 & 0x800) == 0));
    EXPECT_EQ(banks.value(2, 0), chip(2).balanceBanks[0]);
    EXPECT_EQ(banks.value(2, 5), 0x0007);
}

}  // namespace
}  // namespace kvb::test
