/*
 * Checks the panel's ADC models against the simulated board: the external chip's 24-bit conversion
 * and register read-back, the MCU ADC's mux, sample rate, enable, loop count and conversion, and
 * the firmware text, LEDs, unload and board list. The free conversion helpers are called directly.
 * The fixture tests drive `panel()` models, then check what the board received through `sent` and
 * the text the models show. Board faults are paired with one scripted prompter answer so a failed
 * request is answered and the test goes on.
 */
#include "panel/PanelFixture.h"

using namespace kvb;
using namespace kvb::board;
using namespace kvb::panel;
using kvb::test::PanelTest;

namespace {

TEST(AdcChipValues, TwentyFourBitCountsAndMillivolts)
{
    // Three bytes read as a 24-bit two's-complement count: 0x7FFFFF is the largest, 0x800000 the
    // most negative, all ones -1.
    EXPECT_EQ(AdcChipValue(0x7F, 0xFF, 0xFF), 8388607);
    EXPECT_EQ(AdcChipValue(0x80, 0x00, 0x00), -8388608);
    EXPECT_EQ(AdcChipValue(0xFF, 0xFF, 0xFF), -1);
    // The two ends of the 24-bit range map to +2500.00 and -2500.00 mV.
    EXPECT_EQ(FormatMillivolts(AdcChipMillivolts(8388607)), "2500.00");
    EXPECT_EQ(FormatMillivolts(AdcChipMillivolts(-8388608)), "-2500.00");
    EXPECT_EQ(FormatMillivolts(AdcChipMillivolts(0)), "0.00");
    EXPECT_EQ(AdcChipRegisterValue(0x01, 0xFF), 0xFF);
    EXPECT_EQ(AdcChipRegisterValue(0x00, 0x03), 0x01);
}

using AdcTest = PanelTest;

TEST_F(AdcTest, ChipConversionAndRegisterReadBack)
{
    AdcChipModel& chip = panel().adcChip;
    // All ones in the conversion is shown as decimal -1, through the same sign extension.
    board->adcChipConversion = 0xFFFFFF;
    ASSERT_TRUE(chip.readConversion());
    EXPECT_EQ(chip.decimal, "-1");
    EXPECT_EQ(sent(HidAdcChipRegister).back()[3], 0x84);

    chip.reg[1] = "C5";
    ASSERT_TRUE(chip.writeReadRegister());
    EXPECT_EQ(chip.registerRead, "C5");
    EXPECT_EQ(chip.received[0], "00");

    // A request that could not be written: the last conversion stays shown.
    board->adcChipConversion = 0x7FFFFF;
    ASSERT_TRUE(chip.readConversion());
    board->faults.failWrite = true;
    // One Retry answer for the prompt the failed write raises.
    t.prompter.script = {Answer::Retry};
    EXPECT_FALSE(chip.readConversion());
    EXPECT_EQ(chip.decimal, "8388607");
    EXPECT_EQ(chip.millivolts, "2500.00");
    // Cleared so the next case fails only for want of an answer.
    board->faults.failWrite = false;

    // No answer: "--", never the request's bytes taken as a conversion.
    board->faults.noAnswer = true;
    t.prompter.script = {Answer::Retry};
    EXPECT_FALSE(chip.readConversion());
    EXPECT_EQ(chip.decimal, "--");
    EXPECT_EQ(chip.millivolts, "--");
}

TEST_F(AdcTest, MuxWriteOfInputsThatAreNoPins)
{
    McuAdcModel& adc = panel().mcuAdc;
    adc.muxPositive = 11;  // P4.0
    adc.muxNegative = 18;  // P0.4
    adc.writeMux();
    // Inputs that are no pins return both pins to digital.
    adc.muxPositive = 21;
    adc.muxNegative = 22;
    adc.writeMux();
    EXPECT_EQ(adc.modeByte, (std::array<std::string, 2>{"30", "31"}));
    EXPECT_EQ(board->sfr[0xF1], 0xFF);
    EXPECT_EQ(board->sfr[0xF5], 0xFF);
    adc.readMux();
    EXPECT_EQ(adc.muxLabels[2], "1E");
    EXPECT_EQ(adc.muxLabels[4], "FF");
}

TEST_F(AdcTest, SettingsConversionAndLoopCount)
{
    McuAdcModel& adc = panel().mcuAdc;
    adc.writeSampleRate();
    auto rate = sent(HidAdcSampleRate).back();
    EXPECT_EQ(rate[3], 0);
    EXPECT_EQ(rate[4], 0);

    adc.loopCount = "300";
    // The loop count is kept in 1..255: 300 clamps to 255, and empty text becomes 1.
    adc.clampLoopCount();
    EXPECT_EQ(adc.loopCount, "255");
    adc.loopCount = "";
    adc.clampLoopCount();
    EXPECT_EQ(adc.loopCount, "1");

    adc.enable = true;
    adc.writeEnable();
    adc.readEnable();
    EXPECT_EQ(adc.enableLabels[2], "01");
    EXPECT_EQ(adc.enabledLamp, Lamp::LightRed);

    board->adcConversion = 0x03FF;
    adc.convert();
    // 0x03FF is 1023, shown right-aligned with a leading space.
    EXPECT_EQ(adc.count, " 1023");
    EXPECT_EQ(adc.bytesSucceeded, " 64");

    // The reference-control write only shows a box and sends nothing.
    t.prompter.script = {Answer::Ok};
    adc.writeRefControl();
    EXPECT_EQ(t.prompter.asked.back().text, "Underconstruction");
    EXPECT_TRUE(sent(HidAdcRefControl).empty());
}

TEST_F(AdcTest, FirmwareVersionLedsAndUnload)
{
    // Major, minor, year as high and low byte (0x07DC is 2012), month, day; month 10 is named
    // October.
    board->firmware = {2, 5, 0x07, 0xDC, 10, 31};
    ASSERT_TRUE(panel().readFirmwareVersion());
    EXPECT_EQ(panel().firmwareVersion, "Firmware Version 2.5 - 2012/October/31");
    EXPECT_EQ(panel().firmwareVersionCopy, panel().firmwareVersion);
    // 0x8001 is year 32769, and month 0 has no name, so its number is shown.
    board->firmware = {1, 0, 0x80, 0x01, 0, 1};
    panel().readFirmwareVersion();
    EXPECT_EQ(panel().firmwareVersion, "Firmware Version 1.0 - 32769/0/1");
    board->faults.noAnswer = true;
    t.prompter.script = {Answer::Retry};
    EXPECT_FALSE(panel().readFirmwareVersion());
    EXPECT_EQ(panel().firmwareVersion, "--");
    board->faults.noAnswer = false;

    // LED n sets bit n of the board's LED byte: LED 1 gives 2, then LED 0 adds 1 for 3.
    panel().setLed(1, true);
    EXPECT_EQ(board->leds, 2);
    panel().setLed(0, true);
    EXPECT_EQ(board->leds, 3);

    // Unloading ends the program and drops the board connection.
    panel().unload();
    EXPECT_TRUE(t.programEnd.ending());
    EXPECT_FALSE(context->transport.hasBoard());
}

TEST_F(AdcTest, FirmwareMonthIsNamedInTheUsersLanguage)
{
    // Month names come from the user's formats, not a fixed English list.
    t.format.months = {"Januar", "Februar", "März",     "April",   "Mai",      "Juni",
                       "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    board->firmware = {1, 4, 0x07, 0xDB, 3, 15};
    ASSERT_TRUE(panel().readFirmwareVersion());
    EXPECT_EQ(panel().firmwareVersion, "Firmware Version 1.4 - 2011/März/15");
    EXPECT_EQ(panel().firmwareVersionCopy, panel().firmwareVersion);
    board->firmware = {1, 4, 0x07, 0xDB, 13, 15};  // no such month: its number
    panel().readFirmwareVersion();
    EXPECT_EQ(panel().firmwareVersion, "Firmware Version 1.4 - 2011/13/15");
}

TEST_F(AdcTest, BoardInstanceListFollowsTheSearch)
{
    // Plugged before the search, so the search lists two instances; choosing 1 sends the LED write
    // to this second board.
    auto second = usb.plug(t.clock);
    ASSERT_TRUE(context->transport.InitUsbHidConnection());
    EXPECT_EQ(panel().instances, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(panel().selectedInstance, 0);
    panel().selectInstance(1);
    panel().setLed(0, true);
    EXPECT_EQ(second->leds, 1);
}

}  // namespace
