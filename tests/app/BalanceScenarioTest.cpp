// The balance dialogs, the MAIN page's balance controls and the raw message
// sender as the board and the user see them: every frame in order, the
// boxes and the link log's own lines (the request and answer lines are left
// out: the frames say what was sent), after the ordinary run and after each
// failure, out to bank 12, cell 12 and chains of 14.

#include "app/BalanceFixture.h"
#include "app/RawMessage.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kvb::test {
namespace {

std::string Rd(int dev, int adr, int type = 0)
{
    return "chip " + std::to_string(type) + " dev" + HexDigits(dev, 2) + " cat02 adr" + HexDigits(adr, 2) +
           " dat00";
}
std::string Wr(int dev, int adr, int value, int type = 0)
{
    return "chip " + std::to_string(type) + " dev" + HexDigits(dev, 2) + " cat0A adr" + HexDigits(adr, 2) +
           " dat" + HexDigits(value, 4);
}
const std::string kLost =
    "box USB Communications lost, Disconnect and Reconnect, Polling Terminated";
const std::string kCrc = "log ParseDaisyChainResponse: KVB71853 CRC4 checksum error";
Steps NoAnswer(const std::string& procedure, int dev)
{
    return {"log " + procedure + ": KVB71853 device " + std::to_string(dev) +
            " did not answer, nothing written."};
}

class BalanceScenario : public BalanceFixture, public ::testing::Test {
protected:
    BalanceScenario()
    {
        balancingView.showSettingsFromImageStep = [this] { transcript.add("view settings"); };
        balancingView.enableCellButtonsStep = [this] { transcript.add("view cell buttons"); };
        transcript.onLine = [this](const std::string& l) {
            if (l != failLine_ || --failCount_ != 0)
                return;
            failLine_.clear();
            if (failLose_)
                board->faults.noAnswer = true;
            else
                chain.faults.corruptCrc = 1;
        };
    }
    ~BalanceScenario() override { transcript.onLine = nullptr; }
    void start() { mark_ = transcript.mark(); }
    // The steps since start(), without the link's request and answer lines
    // and its error window.
    Steps steps() const
    {
        Steps out;
        for (const std::string& l : transcript.since(mark_))
            if (l.rfind("log cmd,", 0) && l.rfind("log wrt,", 0) && l.rfind("log rcv,", 0) &&
                l.rfind("comerr", 0))
                out.push_back(l);
        return out;
    }
    // The answer to the nth frame `line` from now fails its check, or the
    // board is lost as it goes out.
    void failAt(const std::string& line, bool lose = false, int nth = 1)
    {
        failLine_ = line;
        failLose_ = lose;
        failCount_ = nth;
    }
    RawMessageSender sender{link, t.services};

private:
    size_t mark_ = 0;
    std::string failLine_;
    bool failLose_ = false;
    int failCount_ = 0;
};

// --- The balance sequence dialog ------------------------------------------

// Bank 12: the pointer is 384 over the setup bits 0-4 and 9, bits 10-13
// cleared. All devices: each device's own setup read, its pointer, the
// shown value; a device whose read or pointer fails gets no value and the
// next goes on.
TEST_F(BalanceScenario, SequenceBankTwelveOnAChainOfFourteen)
{
    ASSERT_TRUE(connect(true, 14));
    for (int d = 1; d <= 14; ++d)
        chipReg(d, 147) = static_cast<int16_t>(0x3FE0 | d);  // pointer 15, enable, bits 10-13
    link.selectDevice(14);
    chip(14).balanceBanks[12] = 0x0A5A;
    start();
    sequence.cbRead_Click(12);
    EXPECT_TRUE(SameSteps(steps(), {Rd(14, 0x13), Wr(14, 0x13, 0x038E), Rd(14, 0x14)}));
    EXPECT_EQ(sequence.text[12], "0A5A");
    EXPECT_EQ(sequence.upDown[12], 0x0A5A);
    EXPECT_EQ(sequence.bits[12], 0x0A5A);
    EXPECT_EQ(banks.value(14, 12), 0x0A5A);
    EXPECT_FALSE(banks.known(14, 11));

    start();
    sequence.cbWrite_Click(12);
    EXPECT_TRUE(SameSteps(steps(), {Rd(14, 0x13), Wr(14, 0x13, 0x038E), Wr(14, 0x14, 0x0A5A)}));

    sequence.updnRegData_Change(12, 0x0123);
    sequence.modes.allDevices = true;
    failAt(Rd(5, 0x13));
    start();
    sequence.cbWrite_Click(12);
    Steps want;
    for (int d = 1; d <= 14; ++d) {
        if (d == 5)
            want = want + Steps{Rd(5, 0x13), kCrc} + NoAnswer("cbWrite_Click", 5);
        else
            want = want + Steps{Rd(d, 0x13), Wr(d, 0x13, 0x0380 + d), Wr(d, 0x14, 0x0123)};
    }
    EXPECT_TRUE(SameSteps(steps(), want));
    for (int d = 1; d <= 14; ++d) {
        EXPECT_EQ(chip(d).balanceBanks[12], d == 5 ? 0 : 0x0123) << d;
        EXPECT_EQ(banks.known(d, 12), d != 5) << d;
    }

    // A pointer whose echo fails: the value is not written after it.
    failAt(Wr(9, 0x13, 0x0389));
    start();
    sequence.cbWrite_Click(12);
    want = {};
    for (int d = 1; d <= 14; ++d) {
        want = want + Steps{Rd(d, 0x13), Wr(d, 0x13, 0x0380 + d)} +
               (d == 9 ? Steps{kCrc} + NoAnswer("cbWrite_Click", 9) : Steps{Wr(d, 0x14, 0x0123)});
    }
    EXPECT_TRUE(SameSteps(steps(), want));
}

// Read All and Write All walk banks 0 to 12; a bank that fails goes on, a
// lost board ends the walk with one box.
TEST_F(BalanceScenario, SequenceReadAllAndWriteAllWalkTheThirteenBanks)
{
    ASSERT_TRUE(connect(true, 3));
    link.selectDevice(2);
    chipReg(2, 147) = 0x0201;
    for (int b = 0; b < 13; ++b)
        chip(2).balanceBanks[b] = static_cast<int16_t>(0x0100 + b);
    failAt(Rd(2, 0x14), false, 6);  // bank 5's value
    start();
    sequence.cbReadAll_Click();
    Steps want;
    for (int b = 0; b < 13; ++b) {
        want = want + Steps{Rd(2, 0x13), Wr(2, 0x13, 0x0201 + 32 * b), Rd(2, 0x14)};
        if (b == 5)
            want = want + Steps{kCrc} + NoAnswer("cbRead_Click", 2);
    }
    EXPECT_TRUE(SameSteps(steps(), want));
    EXPECT_EQ(sequence.text[4], "0104");
    EXPECT_EQ(sequence.text[5], "0000");
    EXPECT_EQ(sequence.text[12], "010C");
    EXPECT_FALSE(banks.known(2, 5));

    failAt(Wr(2, 0x13, 0x0261), true);  // bank 3
    start();
    sequence.cbReadAll_Click();
    want = {};
    for (int b = 0; b < 3; ++b)
        want = want + Steps{Rd(2, 0x13), Wr(2, 0x13, 0x0201 + 32 * b), Rd(2, 0x14)};
    EXPECT_TRUE(SameSteps(
        steps(), want + Steps{Rd(2, 0x13), Wr(2, 0x13, 0x0261), Wr(2, 0x13, 0x0261), kLost} +
                     NoAnswer("cbRead_Click", 2)));
    board->faults.noAnswer = false;

    sequence.modes.allDevices = true;
    start();
    sequence.cbWriteAll_Click();
    want = {};
    for (int b = 0; b < 13; ++b)
        for (int d = 1; d <= 3; ++d)
            want = want + Steps{Rd(d, 0x13), Wr(d, 0x13, (d == 2 ? 0x0201 : 0) + 32 * b),
                                Wr(d, 0x14, b == 5 ? 0 : 0x0100 + b)};
    EXPECT_TRUE(SameSteps(steps(), want));
    EXPECT_EQ(chip(3).balanceBanks[12], 0x010C);

    failAt(Wr(2, 0x13, 0x0261), true);  // bank 3, device 2
    start();
    sequence.cbWriteAll_Click();
    want = {};
    for (int b = 0; b < 3; ++b)
        for (int d = 1; d <= 3; ++d)
            want = want + Steps{Rd(d, 0x13), Wr(d, 0x13, (d == 2 ? 0x0201 : 0) + 32 * b),
                                Wr(d, 0x14, 0x0100 + b)};
    want = want + Steps{Rd(1, 0x13), Wr(1, 0x13, 0x0060), Wr(1, 0x14, 0x0103),
                        Rd(2, 0x13), Wr(2, 0x13, 0x0261), Wr(2, 0x13, 0x0261),
                        kLost} +
           NoAnswer("cbWrite_Click", 2);
    EXPECT_TRUE(SameSteps(steps(), want));
}

// --- The balance value registers dialog ------------------------------------

// Cell 12 (0x36, 0x37), low half first, on a chain of 14: all devices
// receive their own values, except a device whose values were never read,
// shown or typed, which one box names; Write All walks cells 1 to 12 and
// names the devices left out once; a lost board ends it with one box and
// nothing left out is told.
TEST_F(BalanceScenario, ValuesCellTwelveOnAChainOfFourteen)
{
    ASSERT_TRUE(connect(true, 14));
    for (int d = 1; d <= 14; ++d) {
        chipReg(d, 182) = static_cast<int16_t>(0x10 + d);
        chipReg(d, 183) = static_cast<int16_t>(d);
        if (d == 9)
            continue;
        link.selectDevice(static_cast<int16_t>(d));
        start();
        values.cbRead_Click(11);
        ASSERT_TRUE(SameSteps(steps(), {Rd(d, 0x36), Rd(d, 0x37)})) << d;
    }
    EXPECT_EQ(values.hexText[11], "003801E");  // 14 * 16384 + 0x1E
    EXPECT_EQ(values.decText[11], "000229406");

    values.Form_Activate();
    values.modes.allDevices = true;
    const std::string leftOut9 =
        "Balance values never read or loaded were not written to KVB71853 device 9.";
    start();
    values.cbWrite_Click(11);
    Steps cell12;
    for (int d = 1; d <= 14; ++d)
        if (d != 9)
            cell12 = cell12 + Steps{Wr(d, 0x36, 0x10 + d), Wr(d, 0x37, d)};
    EXPECT_TRUE(
        SameSteps(steps(), cell12 + Steps{"box " + leftOut9, "log cbWrite_Click: " + leftOut9}));

    start();
    values.cbWriteAll_Click();
    Steps want;
    for (int i = 0; i < 11; ++i)
        want = want + Steps{Wr(14, 0x20 + 2 * i, 0), Wr(14, 0x21 + 2 * i, 0)};
    const std::string leftOut =
        "Balance values never read or loaded were not written to KVB71853 devices 1, 2, 3, 4, "
        "5, 6, 7, 8, 9, 10, 11, 12, 13.";
    EXPECT_TRUE(SameSteps(
        steps(), want + cell12 + Steps{"box " + leftOut, "log cbWriteAll_Click: " + leftOut}));

    failAt(Wr(5, 0x36, 0x15), true);
    start();
    values.cbWriteAll_Click();
    for (int d = 1; d < 5; ++d)
        want = want + Steps{Wr(d, 0x36, 0x10 + d), Wr(d, 0x37, d)};
    EXPECT_TRUE(SameSteps(steps(), want + Steps{Wr(5, 0x36, 0x15), Wr(5, 0x36, 0x15), kLost}));
}

// Read All: cells 1 to 12, low then high; a cell that fails goes on, a lost
// board ends it with one box.
TEST_F(BalanceScenario, ValuesReadAllWalksTheTwelveCells)
{
    ASSERT_TRUE(connect(true, 3));
    link.selectDevice(2);
    for (int i = 0; i < 12; ++i) {
        chipReg(2, 160 + 2 * i) = static_cast<int16_t>(0x100 + i);
        chipReg(2, 161 + 2 * i) = static_cast<int16_t>(i);
    }
    const std::string noAnswer = "log cbRead_Click: KVB71853 device 2 did not answer.";
    failAt(Rd(2, 0x28));  // cell 5's low half
    start();
    values.cbReadAll_Click();
    Steps want;
    for (int i = 0; i < 12; ++i)
        want = want + (i == 4 ? Steps{Rd(2, 0x28), kCrc, noAnswer}
                              : Steps{Rd(2, 0x20 + 2 * i), Rd(2, 0x21 + 2 * i)});
    EXPECT_TRUE(SameSteps(steps(), want));
    EXPECT_EQ(values.hexText[3], "000C103");
    EXPECT_EQ(values.hexText[4], "0000000");
    EXPECT_EQ(values.hexText[11], "002C10B");

    start();
    values.cbWrite_Click(11);
    EXPECT_TRUE(SameSteps(steps(), {Wr(2, 0x36, 0x010B), Wr(2, 0x37, 0x000B)}));

    failAt(Rd(2, 0x2C), true);
    start();
    values.cbReadAll_Click();
    want = {};
    for (int i = 0; i < 6; ++i)
        want = want + Steps{Rd(2, 0x20 + 2 * i), Rd(2, 0x21 + 2 * i)};
    EXPECT_TRUE(SameSteps(steps(), want + Steps{Rd(2, 0x2C), Rd(2, 0x2C), kLost, noAnswer}));
}

// --- Refusals --------------------------------------------------------------

// Without a board, and without a type-0 device, each balance handler tells
// once and sends nothing, Read All and Write All included.
TEST_F(BalanceScenario, EachBalanceHandlerRefusesOnce)
{
    const std::vector<std::pair<std::string, std::function<void()>>> handlers = {
        {"cbRead_Click", [&] { sequence.cbRead_Click(0); }},
        {"cbWrite_Click", [&] { sequence.cbWrite_Click(12); }},
        {"cbReadAll_Click", [&] { sequence.cbReadAll_Click(); }},
        {"cbWriteAll_Click", [&] { sequence.cbWriteAll_Click(); }},
        {"cbRead_Click", [&] { values.cbRead_Click(11); }},
        {"cbWrite_Click", [&] { values.cbWrite_Click(0); }},
        {"cbReadAll_Click", [&] { values.cbReadAll_Click(); }},
        {"cbWriteAll_Click", [&] { values.cbWriteAll_Click(); }},
        {"cboBalanceMode_Click", [&] { balancing.cboBalanceMode_Click(1); }},
        {"cboBalanceTimeout_Click", [&] { balancing.cboBalanceTimeout_Click(3); }},
        {"cboBalanceWait_Click", [&] { balancing.cboBalanceWait_Click(2); }},
        {"chkEnableCellBalance_Click", [&] { balancing.chkEnableCellBalance_Click(true); }},
        {"cbMainTabBalCtrl_Click", [&] { balancing.cbMainTabBalCtrl_Click(11, false); }},
    };
    for (const bool connected : {false, true}) {
        if (connected) {
            connect(true, 0, 2);  // type 0 not found
            ASSERT_EQ(link.DeviceCount2, 2);
        }
        for (const auto& [name, click] : handlers) {
            start();
            click();
            EXPECT_TRUE(SameSteps(
                steps(),
                connected
                    ? Steps{"box KVB71853 not present!",
                            "log " + name + ": KVB71853 not present. Please check connections."}
                    : Steps{"box KVB71853 EVB not connected!",
                            "log " + name + ": EVB not detected. Please check connections."}))
                << name;
        }
    }
}

// --- The MAIN page's balance controls --------------------------------------

// Each chain-wide change, answered Yes on a chain of 14: the question, then
// per device the register read and its new value written, in device order;
// a device whose read fails is left as it was and the next goes on.
TEST_F(BalanceScenario, EachChainWideChangeOnAChainOfFourteen)
{
    struct Row {
        std::function<void()> click;
        std::string procedure, prompt;
        int adr, before, after, before14, after14;
        bool readsBank;
        Steps end;
    };
    // clang-format off
    const Row table[] = {
        {[&] { balancing.chkEnableCellBalance_Click(true); }, "chkEnableCellBalance_Click",
         "Enable Cell Balancing", 0x13, 0x0000, 0x0200, 0x3DFF, 0x03FF, false,
         {"view settings", "timer on"}},
        {[&] { balancing.chkEnableCellBalance_Click(false); }, "chkEnableCellBalance_Click",
         "Disable Cell Balancing", 0x13, 0x3FFF, 0x01FF, 0x0200, 0x0000, false, {"view settings"}},
        {[&] { balancing.cboBalanceMode_Click(1); }, "cboBalanceMode_Click",
         "Set Cell Balance Mode", 0x13, 0x0164, 0x0005, 0x3FFF, 0x021D, true,
         {"view settings", "view cell buttons"}},
        {[&] { balancing.cboBalanceMode_Click(3); }, "cboBalanceMode_Click",
         "Set Cell Balance Mode", 0x13, 0x0164, 0x0167, 0x3FFF, 0x03FF, false, {"view settings"}},
        {[&] { balancing.cboBalanceTimeout_Click(127); }, "cboBalanceTimeout_Click",
         "Set Cell Balance Timeout", 0x15, 0x0055, 0x3FD5, 0x3FFF, 0x3FFF, false, {"view settings"}},
        {[&] { balancing.cboBalanceTimeout_Click(0); }, "cboBalanceTimeout_Click",
         "Set Cell Balance Timeout", 0x15, 0x3FD5, 0x0055, 0x0080, 0x0000, false, {"view settings"}},
        {[&] { balancing.cboBalanceWait_Click(7); }, "cboBalanceWait_Click",
         "Set Cell Balance Wait Time", 0x13, 0x0003, 0x001F, 0x3FFF, 0x03FF, false, {"view settings"}},
    };
    // clang-format on
    ASSERT_TRUE(connect(true, 14));
    for (const Row& row : table) {
        for (int d = 1; d <= 14; ++d)
            chipReg(d, 128 + row.adr) = static_cast<int16_t>(d == 14 ? row.before14 : row.before);
        failAt(Rd(5, row.adr));
        t.prompter.script = {Answer::Yes};
        start();
        row.click();
        Steps want{"box " + row.prompt + " on all connected KVB71853 devices?"};
        for (int d = 1; d <= 14; ++d) {
            if (d == 5) {
                want = want + Steps{Rd(5, row.adr), kCrc} + NoAnswer(row.procedure, 5);
                continue;
            }
            want.push_back(Rd(d, row.adr));
            want.push_back(Wr(d, row.adr, d == 14 ? row.after14 : row.after));
            if (row.readsBank)
                want.push_back(Rd(d, 0x14));
        }
        EXPECT_TRUE(SameSteps(steps(), want + row.end)) << row.prompt;
        EXPECT_EQ(chipReg(5, 128 + row.adr), row.before);
        EXPECT_FALSE(balanceComboSync);
    }
}

// No: the selected device only. One device on the chain: mode and enable
// ask nothing, timeout and wait still ask. A single-device link: device 1,
// no question. A lost board: one box, nothing sent to the devices after.
TEST_F(BalanceScenario, ChainWideChangesForOneDevice)
{
    ASSERT_TRUE(connect(true, 3));
    link.selectDevice(2);
    t.prompter.script = {Answer::No};
    start();
    balancing.cboBalanceWait_Click(4);
    EXPECT_TRUE(
        SameSteps(steps(), {"box Set Cell Balance Wait Time on all connected KVB71853 devices?",
                            Rd(2, 0x13), Wr(2, 0x13, 0x0010)}));

    t.prompter.script = {Answer::Yes};
    failAt(Rd(2, 0x13), true);
    start();
    balancing.cboBalanceWait_Click(2);
    EXPECT_TRUE(SameSteps(steps(),
                          Steps{"box Set Cell Balance Wait Time on all connected KVB71853 devices?",
                                Rd(1, 0x13), Wr(1, 0x13, 0x0008), Rd(2, 0x13), Rd(2, 0x13), kLost} +
                              NoAnswer("cboBalanceWait_Click", 2) + Steps{"view settings"}));

    board->faults.noAnswer = false;
    ASSERT_TRUE(connect(true, 1));
    chipReg(1, 147) = 0x0164;
    t.prompter.script = {Answer::Yes, Answer::Yes};
    start();
    balancing.cboBalanceMode_Click(2);
    balancing.chkEnableCellBalance_Click(false);
    balancing.cboBalanceTimeout_Click(3);
    EXPECT_TRUE(
        SameSteps(steps(), {Rd(1, 0x13), Wr(1, 0x13, 0x0006), Rd(1, 0x14), "view cell buttons",
                            Rd(1, 0x13), Wr(1, 0x13, 0x0006),
                            "box Set Cell Balance Timeout on all connected KVB71853 devices?",
                            Rd(1, 0x15), Wr(1, 0x15, 0x0180)}));
    EXPECT_FALSE(banks.known(1, 0));  // the bank read is for the cell buttons only

    ASSERT_TRUE(connect(false, 1));
    link.selectDevice(3);
    chipReg(1, 149) = 0x0055;
    start();
    balancing.cboBalanceTimeout_Click(3);
    EXPECT_TRUE(SameSteps(
        steps(), {"chip 0 cat02 adr15 dat00 +00 00", "chip 0 cat0A adr15 dat01D5 +00 00"}));
}

// A cell button: one write of its bit into the status value last known, to
// the selected device, no question and no read.
TEST_F(BalanceScenario, CellButtonsWriteTheirBitOnly)
{
    ASSERT_TRUE(connect(true, 3));
    link.selectDevice(2);
    link.image.at(0, 2, 148) = 0x0005;
    start();
    EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(11, false), std::optional<bool>(true));
    EXPECT_EQ(balancing.cbMainTabBalCtrl_Click(0, true), std::optional<bool>(false));
    EXPECT_TRUE(SameSteps(steps(), {Wr(2, 0x14, 0x0805), Wr(2, 0x14, 0x0804)}));
}

// --- The raw message sender ------------------------------------------------

// Send reads for a Data Type below 8 and writes from 8 on, to either type,
// on either link; without a board or a device of the chosen type it tells
// and sends nothing.
TEST_F(BalanceScenario, RawSendReadsOrWritesEitherType)
{
    start();
    sender.cbSendRawMsg_Click({"1", "A", "10", "0123", "0"}, 0);
    EXPECT_TRUE(SameSteps(steps(),
                          {"box KVB71853 EVB not connected!",
                           "log cbSendRawMsg_Click: EVB not detected. Please check connections."}));

    ASSERT_TRUE(connect(true, 3, 2));
    start();
    sender.cbSendRawMsg_Click({"2", "A", "10", "0123", "0"}, 0);
    sender.cbSendRawMsg_Click({"1", "7", "00", "0000", "0"}, 0);
    sender.cbSendRawMsg_Click({"1", "8", "00", "0000", "0"}, 0);
    sender.cbSendRawMsg_Click({"2", "A", "16", "0ABC", "0"}, 1);
    sender.cbSendRawMsg_Click({"2", "2", "16", "0000", "0"}, 1);
    sender.cbSendRawMsg_Click({"1", "A", "11", "FFFF", "0"}, 0);
    EXPECT_TRUE(SameSteps(
        steps(), {Wr(2, 0x10, 0x0123), "chip 0 dev01 cat07 adr00 dat00",
                  "log WriteSingleReg: KVB71853,cat0x08,adr0x00 write not supported",
                  Wr(2, 0x16, 0x0ABC, 1), Rd(2, 0x16, 1),
                  "box Error in cbSendRawMsg_Click Err.Number = 6, Err.Description = Overflow"}));
    EXPECT_EQ(link.image.at(0, 2, 144), 0x0123);
    EXPECT_EQ(link.image.at(1, 2, 150), 0x0ABC);
    EXPECT_EQ(link.image.at(0, 2, 150), 0);

    ASSERT_TRUE(connect(false, 1, 1));
    start();
    sender.cbSendRawMsg_Click({"F", "A", "16", "0ABC", "0"}, 1);
    sender.cbSendRawMsg_Click({"F", "2", "16", "0000", "0"}, 0);
    EXPECT_TRUE(SameSteps(
        steps(), {"chip 1 cat0A adr16 dat0ABC +00 00", "chip 0 cat02 adr16 dat00 +00 00"}));

    for (const int type : {1, 0}) {
        connect(true, 3 * type, 3 * (1 - type));
        pollingTicked = true;
        const std::string part = type ? "KVB53961" : "KVB71853";
        start();
        sender.cbSendRawMsg_Click({"1", "A", "16", "0ABC", "0"}, type);
        EXPECT_TRUE(SameSteps(
            steps(), {"box " + part + " not present!",
                      "log cbSendRawMsg_Click: " + part + " not present. Please check connections.",
                      "timer on"}));
        pollingTicked = false;
    }
}

}  // namespace
}  // namespace kvb::test
