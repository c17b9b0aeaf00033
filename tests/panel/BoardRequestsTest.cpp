// The board panel's requests byte for byte, as the board's command table
// gives them.

#include "panel/PanelFixture.h"
#include "support/ReportBytes.h"

#include <utility>

using namespace kvb;
using namespace kvb::board;
using namespace kvb::panel;
using kvb::test::Head;
using kvb::test::PanelTest;

namespace {

using BoardRequests = PanelTest;

// Each `setOption` call sends a new 0x04 report carrying every option's current state, so only the
// last report is checked: repeated start sets byte 3 to 1, a stopped write sets it to 2, and
// extended hold goes separately into byte 4.
TEST_F(BoardRequests, I2cOptionsFirmwareQueryAndAdcCommands)
{
    I2cAddressModel& i2c = panel().i2cAddress;
    i2c.setOption(i2c.repeatedStart, true);
    EXPECT_EQ(Head(sent(HidI2cOptions).back(), 6), (std::vector<int>{1, 0x04, 0, 1, 0, 0}));
    i2c.setOption(i2c.repeatedStart, false);
    i2c.setOption(i2c.stoppedWrite, true);
    EXPECT_EQ(Head(sent(HidI2cOptions).back(), 6), (std::vector<int>{1, 0x04, 0, 2, 0, 0}));
    i2c.setOption(i2c.extendHold, true);
    EXPECT_EQ(Head(sent(HidI2cOptions).back(), 6), (std::vector<int>{1, 0x04, 0, 2, 1, 0}));

    panel().readFirmwareVersion();
    EXPECT_EQ(Head(sent(HidFirmwareVersion).back(), 4), (std::vector<int>{1, 0x00, 0, 0}));

    McuAdcModel& adc = panel().mcuAdc;
    adc.readMode = 2;    // "2: Continuous 2"
    adc.sampleMode = 1;  // "1:  1 Sample"
    adc.convert();
    // The chosen list indices travel as they are: read mode 2 goes in byte 2 and sample mode 1 in
    // byte 3.
    EXPECT_EQ(Head(sent(HidAdcConvert).back(), 4), (std::vector<int>{1, 0x11, 2, 1}));

    adc.loopCount = "10";
    adc.writeLoopCount();
    // The loop count is typed as text and sent as a number: "10" arrives as 10 in byte 3.
    EXPECT_EQ(Head(board->requests.back(), 4), (std::vector<int>{1, 0x0E, 0, 10}));
}

TEST_F(BoardRequests, AdcModeReadChoosesContinuousOrSingle)
{
    McuAdcModel& adc = panel().mcuAdc;
    // A board answer of 1 shows as "01" in the third mode label and selects continuous; an answer
    // of 0 selects single.
    board->adcSettings[HidAdcMode] = 1;
    adc.readAdcMode();
    EXPECT_EQ(adc.modeLabels[2], "01");
    EXPECT_TRUE(adc.continuous);
    board->adcSettings[HidAdcMode] = 0;
    adc.readAdcMode();
    EXPECT_FALSE(adc.continuous);
}

TEST_F(BoardRequests, WriteEqualsReadCopiesOnlyWhenTicked)
{
    SfrModel& sfr = panel().sfr;
    // SFR row 0 holds register 0x80. Without "Write = Read" its written box keeps "00"; with it
    // ticked, the read value is copied there.
    board->sfr[0x80] = 0x5A;
    sfr.writeEqRead = false;
    sfr.readAll();
    EXPECT_EQ(sfr.rows[0].read, "5A");
    EXPECT_EQ(sfr.rows[0].written, "00");
    sfr.writeEqRead = true;
    sfr.readAll();
    EXPECT_EQ(sfr.rows[0].written, "5A");
}

TEST_F(BoardRequests, I2cReadTakesAtMost62Bytes)
{
    HidTransport& transport = context->transport;
    for (int i = 0; i < 62; ++i)
        board->i2cMemory[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> data(63, 0);
    EXPECT_EQ(transport.I2cRead(0x50, 62, data, {}), Status::Done);
    // Byte 2 carries the address with the read bit set (0x50 | 1 = 0x51), and byte 3 carries the
    // count of 62.
    EXPECT_EQ(Head(sent(HidI2cTransfer).back(), 5), (std::vector<int>{1, 0x06, 0x51, 62, 0}));
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(data[61], 62);

    const size_t before = board->requests.size();
    // A count of 63 is refused before any report is built, so the request count does not change.
    EXPECT_EQ(transport.I2cRead(0x50, 63, data, {}), Status::Refused);
    EXPECT_EQ(board->requests.size(), before);  // nothing sent
}

}  // namespace
