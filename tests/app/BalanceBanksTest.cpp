// The balance status bank table follows every write of the balance status
// register that a chip took, whichever control sent it.

#include "app/BalanceFixture.h"
#include "app/RawMessage.h"
#include "data/DeviceConfigFiles.h"

#include <algorithm>
#include <array>
#include <optional>

#include "support/HexBytes.h"

#include <gtest/gtest.h>

namespace kvb::test {
namespace {

constexpr int kSetup = 147, kStatus = 148;

class BalanceBanksTest : public BalanceFixture, public ::testing::Test {
protected:
    RawMessageSender sender{link, t.services};

    // A register tab of the setup register (row 0) and the status register
    // (row 1), shown for `device`.
    void showBalanceTab(int device)
    {
        link.definitions.tabNames[0][0] = "Balance";
        link.definitions.tabRegisters[0][0] = {kSetup, kStatus, -1, -1, -1, -1, -1, -1};
        ASSERT_TRUE(rows.showTab(0, 0, device));
    }
    bool anyBankKnown(int device) const
    {
        for (int bank = 0; bank < kBalanceBanks; ++bank)
            if (banks.known(device, bank))
                return true;
        return false;
    }

    // The raw sender's write of page-2 address `adr` to device `dev`.
    void send(int dev, const char* adr, int dat)
    {
        sender.cbSendRawMsg_Click({HexDigits(dev, 1), "A", adr, HexDigits(dat, 4), "0"}, 0);
    }
    static int pointerTo(int bank) { return 0x0201 | bank * 32; }

    // What a saved file should say of each bank of chain devices 1..14: the
    // value, or nothing (the bank is not read).
    using Want = std::array<std::array<std::optional<int>, kBalanceBanks>, 15>;
    // The saved file's lines for the banks of every device against `want`;
    // stops at the first that differs.
    void expectSaved(const Want& want, const std::string& step)
    {
        const std::vector<std::string> lines = data::DeviceConfigLines(link);
        for (int d = 1; d <= 14; ++d) {
            auto it = std::find(lines.begin(), lines.end(),
                                "**** Parameters for 53960 at device address " + std::to_string(d) +
                                    " ****");
            it = std::find(it, lines.end(), "53960 Balance Status Registers");
            for (int bank = 0; bank < kBalanceBanks; ++bank) {
                ASSERT_NE(++it, lines.end());
                if (it->rfind("wrt,", 0) == 0) {
                    ASSERT_NE(++it, lines.end());  // past the line pointing at the bank
                }
                const std::optional<int>& v =
                    want[static_cast<size_t>(d)][static_cast<size_t>(bank)];
                ASSERT_EQ(*it, v ? "wrt,KVB71853,dev0x" + HexDigits(d, 2) + ",cat0x0A,adr0x14,dat0x" +
                                       HexDigits(*v, 4)
                                 : "53960 Balance Status bank " + std::to_string(bank) +
                                       " not read - not saved")
                    << step << ", device " << d << ", bank " << bank;
            }
        }
    }
};

TEST_F(BalanceBanksTest, DaisyChainWritesLandInTheBankTheChipPointsAtWithTheChipsEcho)
{
    ASSERT_TRUE(connect(true, 3));
    link.selectDevice(2);
    showBalanceTab(2);
    chipReg(2, kSetup) = 0x0201 | 5 * 32;  // manual, enabled, bank 5
    rowActions.cbRead_Click(0);
    // A row edit of the pointer that is never sent moves nothing in the chip.
    link.image.at(0, 2, kSetup) = 0x0201 | 7 * 32;

    link.image.at(0, 2, kStatus) = 0x0123;
    rowActions.cbWrite_Click(1);
    ASSERT_EQ(chip(2).balanceBanks[5], 0x0123);
    EXPECT_TRUE(banks.known(2, 5));
    EXPECT_EQ(banks.value(2, 5), 0x0123);
    EXPECT_FALSE(banks.known(2, 7));

    // The raw sender's write: the chip keeps twelve bits of 0x3FFF and
    // echoes what it kept.
    sender.cbSendRawMsg_Click({"2", "A", "14", "3FFF", "0"}, 0);
    ASSERT_EQ(chip(2).balanceBanks[5], 0x0FFF);
    EXPECT_EQ(banks.value(2, 5), 0x0FFF);

    // Write Group sends the edited pointer first: the status write then
    // lands in bank 7.
    link.image.at(0, 2, kStatus) = 0x0042;
    rowActions.cbWriteRegs_Click();
    ASSERT_EQ(chip(2).balanceBanks[7], 0x0042);
    EXPECT_EQ(banks.value(2, 7), 0x0042);
    EXPECT_EQ(banks.value(2, 5), 0x0FFF);

    // A write the chip refuses records nothing.
    chain.faults.nack = true;
    sender.cbSendRawMsg_Click({"2", "A", "14", "0001", "0"}, 0);
    chain.faults.nack = false;
    EXPECT_TRUE(banks.known(2, 7));
    EXPECT_EQ(banks.value(2, 7), 0x0042);

    // Device 3's pointer was never read; 0 is no device of its own.
    sender.cbSendRawMsg_Click({"3", "A", "14", "0004", "0"}, 0);
    ASSERT_EQ(chip(3).balanceBanks[0], 0x0004);
    sender.cbSendRawMsg_Click({"0", "A", "14", "0003", "0"}, 0);
    for (int device : {0, 3})
        EXPECT_FALSE(anyBankKnown(device)) << device;

    // A new connection forgets where the pointers stood.
    ASSERT_TRUE(connect(true, 3));
    chipReg(2, kSetup) = 0x0201 | 5 * 32;
    sender.cbSendRawMsg_Click({"2", "A", "14", "0005", "0"}, 0);
    EXPECT_FALSE(anyBankKnown(2));
}

TEST_F(BalanceBanksTest, AWriteToAllDevicesKeepsWhatEachEchoedAndForgetsTheOthers)
{
    ASSERT_TRUE(connect(true, 14));
    link.selectDevice(15);
    showBalanceTab(15);
    Want want{};
    for (int b = 0; b < kBalanceBanks; ++b) {
        const std::string step = "bank " + std::to_string(b);
        // Each device points at its own bank, which holds a value saved as
        // known.
        for (int d = 1; d <= 14; ++d) {
            const int bank = (d + b) % kBalanceBanks;
            send(d, "13", pointerTo(bank));
            send(d, "14", 0x010C);
            want[d][bank] = 0x010C;
        }
        // Devices from `silent` on do not answer (none at first); an echo
        // tells what a device took, and without one the bank is unknown.
        // The raw sender, or a register row with device 15 chosen.
        const int silent = 15 - b;
        chain.faults.silentFrom[0] = silent;
        if (b % 3 == 0) {
            link.image.at(0, 15, kStatus) = 0x0ABC;
            rowActions.cbWrite_Click(1);
        } else {
            send(15, "14", 0x0ABC);
        }
        for (int d = 1; d <= 14; ++d)
            want[d][(d + b) % kBalanceBanks] =
                d < silent ? std::optional<int>(0x0ABC) : std::nullopt;
        ASSERT_NO_FATAL_FAILURE(expectSaved(want, step + ", status to all"));

        // The pointers of all devices: an echo sets one, a missing or
        // failed one leaves it unknown, and a status write then may have
        // gone to any bank. A failed check ends the answer at device 1.
        const bool failed = b % 2 == 1;
        chain.faults.corruptCrc = failed ? 1 : 0;
        send(15, "13", pointerTo(b));
        chain.faults.silentFrom[0] = 0;
        send(15, "14", 0x0DEF);
        for (int d = 1; d <= 14; ++d) {
            if (d < silent && !failed)
                want[d][b] = 0x0DEF;
            else
                want[d] = {};
        }
        ASSERT_NO_FATAL_FAILURE(expectSaved(want, step + ", pointer to all"));
    }
}

TEST_F(BalanceBanksTest, AWriteNoAnswerConfirmsForgetsThePointerOrTheBank)
{
    ASSERT_TRUE(connect(true, 14));
    Want want{};
    for (int d = 1; d <= 14; ++d) {
        for (int b = 0; b < kBalanceBanks; ++b) {
            const std::string step = "device " + std::to_string(d) + ", bank " + std::to_string(b);
            const int k = (b + 1) % kBalanceBanks;
            send(d, "13", pointerTo(b));
            send(d, "14", 0x0111);
            send(d, "13", pointerTo(k));
            send(d, "14", 0x010C);
            want[d][b] = 0x0111;
            // The chip takes the value, its echo fails its check: bank k
            // may hold either.
            chain.faults.corruptCrc = 1;
            send(d, "14", 0x0222);
            ASSERT_EQ(chip(d).balanceBanks[k], 0x0222);
            want[d][k] = std::nullopt;
            ASSERT_NO_FATAL_FAILURE(expectSaved(want, step + ", status echo failed"));

            // Unanswered: bank b may or may not have taken it.
            send(d, "13", pointerTo(b));
            chain.faults.silentFrom[0] = d;
            send(d, "14", 0x0333);
            chain.faults.silentFrom[0] = 0;
            want[d][b] = std::nullopt;
            ASSERT_NO_FATAL_FAILURE(expectSaved(want, step + ", status unanswered"));

            // The pointer moves to k, its echo fails; the status write then
            // may have gone to any bank, so none is saved even once the
            // pointer is read again.
            send(d, "14", 0x0444);
            want[d][b] = 0x0444;
            chain.faults.corruptCrc = 1;
            send(d, "13", pointerTo(k));
            send(d, "14", 0x0ABC);
            ASSERT_EQ(chip(d).balanceBanks[k], 0x0ABC);
            ASSERT_TRUE(readReg(static_cast<uint8_t>(d), 2, 0x13));
            ASSERT_EQ(banks.pointedBank(d), k);
            want[d] = {};
            ASSERT_NO_FATAL_FAILURE(expectSaved(want, step + ", pointer echo failed"));
        }
        // Any other register: the value is saved only while a chip vouches
        // for it.
        const auto limitLine = [&] {
            const std::vector<std::string> lines = data::DeviceConfigLines(link);
            auto it = std::find(lines.begin(), lines.end(), "53960 OV Limit Register");
            for (int skip = 1; skip < d; ++skip)
                it = std::find(it + 1, lines.end(), "53960 OV Limit Register");
            return *(it + 1);
        };
        send(d, "10", 0x0123);
        EXPECT_EQ(limitLine(), "wrt,KVB71853,dev0x" + HexDigits(d, 2) + ",cat0x0A,adr0x10,dat0x0123");
        chain.faults.corruptCrc = 1;
        send(d, "10", 0x0456);
        EXPECT_EQ(limitLine(), "53960 register adr0x10 not read or written - not saved") << d;
    }
}

TEST_F(BalanceBanksTest, SingleDeviceWritesKeepTheDataSentInImageAndBank)
{
    ASSERT_TRUE(connect(false, 1));
    chipReg(1, kSetup) = 0x0001 | 4 * 32;
    ASSERT_TRUE(readReg(1, 2, 0x13));

    // The raw sender's device field is not sent on this link: its one chip
    // is device 1.
    sender.cbSendRawMsg_Click({"0", "A", "14", "0123", "0"}, 0);
    ASSERT_EQ(chip(1).balanceBanks[4], 0x0123);
    EXPECT_EQ(banks.value(1, 4), 0x0123);
    EXPECT_EQ(link.image.at(0, 1, kStatus), 0x0123);

    // Any register: the image holds what the chip took, as the chip's.
    link.image.at(0, 1, 144) = 0x0AAA;
    sender.cbSendRawMsg_Click({"0", "A", "10", "0123", "0"}, 0);
    ASSERT_EQ(chipReg(1, 144), 0x0123);
    EXPECT_EQ(link.image.at(0, 1, 144), 0x0123);
    EXPECT_TRUE(link.image.known(0, 1, 144));

    // Unanswered, a write may or may not have been taken: the bank written
    // and the pointer are no longer known.
    chain.faults.silentFrom[0] = 1;
    sender.cbSendRawMsg_Click({"0", "A", "14", "0456", "0"}, 0);
    EXPECT_FALSE(banks.known(1, 4));
    sender.cbSendRawMsg_Click({"0", "A", "13", "0000", "0"}, 0);
    EXPECT_EQ(banks.pointedBank(1), BalanceStatusTable::kNoBank);
}

TEST_F(BalanceBanksTest, ACellButtonUsesThePointerTheChipHoldsNotAnEditedOne)
{
    ASSERT_TRUE(connect(true, 3));
    link.selectDevice(2);
    chipReg(2, kSetup) = 0x0201 | 5 * 32;
    chip(2).balanceBanks[5] = 0x0005;
    sequence.cbRead_Click(5);
    ASSERT_EQ(banks.value(2, 5), 0x0005);
    link.image.at(0, 2, kSetup) = 0x0201 | 9 * 32;  // edited in a row, not sent

    EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(1, false), std::optional<bool>(true));
    ASSERT_EQ(chip(2).balanceBanks[5], 0x0007);
    EXPECT_EQ(banks.value(2, 5), 0x0007);
    EXPECT_FALSE(banks.known(2, 9));
}

}  // namespace
}  // namespace kvb::test
