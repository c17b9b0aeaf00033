/*
 * Checks the port and SFR models against the simulated board. Ticked boxes become row bytes and
 * labels, and with Auto Write / Read each change goes out as a write followed by a read-back.
 * Read-backs paint the lamps, the SFR list is read in row order, and lost or failed requests leave
 * the shown values alone. The fixture clears the board's requests after loading, so
 * `board->requests` holds only each test's own traffic.
 */
#include "core/Hex.h"
#include "panel/PanelFixture.h"
#include "support/ReportBytes.h"

using namespace kvb;
using namespace kvb::board;
using namespace kvb::panel;
using kvb::test::PanelTest;

namespace {

using PortTest = PanelTest;

TEST_F(PortTest, BoxesMakeTheRowBytes)
{
    PortModel& ports = panel().ports;
    // Ticking an input-mode box clears its bit: 0xFF minus 0x08 gives "F7".
    ports.setBox(PortRow::InputMode, 1, 3, true);
    EXPECT_EQ(ports.writeLabel(PortRow::InputMode, 1), "F7");
    ports.setBox(PortRow::Data, 0, 0, true);
    ports.setBox(PortRow::Data, 0, 7, true);
    EXPECT_EQ(ports.writeLabel(PortRow::Data, 0), "81");
    EXPECT_TRUE(board->requests.empty());  // Auto Write / Read is off

    ports.autoWriteRead = true;
    // With Auto Write / Read on, the new byte 0x83 (bits 0, 1 and 7) goes out as a set to 0x80,
    // port 0's data register, then a get. The SFR address box follows that access.
    ports.setBox(PortRow::Data, 0, 1, true);
    ASSERT_EQ(board->requests.size(), 2u);
    EXPECT_EQ(board->requests[0][2], kSubSet);
    EXPECT_EQ(board->requests[0][3], 0x80);
    EXPECT_EQ(board->requests[0][4], 0x83);
    EXPECT_EQ(board->requests[1][2], kSubGet);
    EXPECT_EQ(board->sfr[0x80], 0x83);
    EXPECT_EQ(panel().sfr.address, "80");

    // A box already in the requested state changes no byte, so nothing is sent.
    ports.setBox(PortRow::Data, 0, 1, true);  // no change: nothing runs
    EXPECT_EQ(board->requests.size(), 2u);
}

TEST_F(PortTest, LampAlternatesOnMatchesAndTurnsRedOnMismatchOrSilence)
{
    PortModel& ports = panel().ports;
    const int lamp = PortModel::lampIndex(PortRow::OutputMode, 2);
    ports.rowChanged(PortRow::OutputMode, 2);  // label from the boxes: F0
    ports.write(PortRow::OutputMode, 2);
    // Matching read-backs alternate light and dark green, so each new read is visible even when
    // the value is unchanged.
    EXPECT_TRUE(ports.read(PortRow::OutputMode, 2));
    EXPECT_EQ(ports.lamp(lamp), Lamp::LightGreen);
    ports.read(PortRow::OutputMode, 2);
    EXPECT_EQ(ports.lamp(lamp), Lamp::DarkGreen);
    ports.read(PortRow::OutputMode, 2);
    EXPECT_EQ(ports.lamp(lamp), Lamp::LightGreen);

    // Changing the board's register behind the panel's back makes the read fail; the label shows
    // the board's value and the lamp turns red.
    board->sfr[0xA6] = 0x11;
    EXPECT_FALSE(ports.read(PortRow::OutputMode, 2));
    EXPECT_EQ(ports.readLabel(PortRow::OutputMode, 2), "11");
    EXPECT_EQ(ports.lamp(lamp), Lamp::LightRed);

    // No answer: the connection box once, then "--" and red, never the
    // request's own bytes.
    board->faults.noAnswer = true;
    t.prompter.script = {Answer::Retry};
    EXPECT_FALSE(ports.read(PortRow::OutputMode, 2));
    EXPECT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(ports.readLabel(PortRow::OutputMode, 2), "--");
    EXPECT_EQ(ports.lamp(lamp), Lamp::LightRed);
}

TEST_F(PortTest, SfrReadAllGoesInRowOrderAndCopiesWhenAsked)
{
    SfrModel& sfr = panel().sfr;
    board->sfr[0xE1] = 0x42;
    sfr.writeEqRead = true;
    sfr.readAll();
    auto reads = sent(HidSfr);
    ASSERT_EQ(reads.size(), 26u);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(reads[i][3], HexStrToInt(sfr.rows[i].caption.substr(0, 2))) << i;
    EXPECT_EQ(sfr.address, "F8");
    EXPECT_EQ(sfr.rows[22].read, "42");
    for (const auto& row : sfr.rows) {
        EXPECT_EQ(row.written, row.read);
        EXPECT_EQ(row.lamp, Lamp::LightGreen);
    }
    // The 26 reads yield to the pump at least twice each.
    EXPECT_GE(t.pump.yields, 52);
}

TEST_F(PortTest, SingleSfrAccessValidatesItsBoxes)
{
    SfrModel& sfr = panel().sfr;
    // The default boxes write 0xAA to register 0x80, and reading it back shows "AA" in the fourth
    // buffer box.
    ASSERT_TRUE(sfr.writeSfr());
    EXPECT_EQ(board->sfr[0x80], 0xAA);
    EXPECT_EQ(sfr.readSfr(), 0xAA);
    EXPECT_EQ(sfr.buffer[3], "AA");

    // "180" does not fit in a byte, so both calls stop at an "SFR Address" box. The SFR request
    // count stays at the two from the first pair.
    sfr.address = "180";
    EXPECT_FALSE(sfr.writeSfr());
    EXPECT_FALSE(sfr.readSfr());
    ASSERT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_NE(t.prompter.asked[0].text.find("SFR Address"), std::string::npos);
    EXPECT_EQ(sent(HidSfr).size(), 2u);
}

TEST_F(PortTest, ReadRequestThatCannotBeWrittenKeepsTheShownValues)
{
    PortModel& ports = panel().ports;
    SfrModel& sfr = panel().sfr;
    ports.rowChanged(PortRow::Data, 1);
    ports.write(PortRow::Data, 1);
    ASSERT_TRUE(ports.read(PortRow::Data, 1));
    sfr.address = "80";
    ASSERT_EQ(sfr.readSfr(), 0xFF);

    // The write fails; Retry finds the board again, the request is not repeated.
    board->faults.failWrite = true;
    t.prompter.script = {Answer::Retry, Answer::Retry};
    EXPECT_FALSE(ports.read(PortRow::Data, 1));
    EXPECT_EQ(ports.readLabel(PortRow::Data, 1), "09");
    EXPECT_EQ(ports.lamp(PortModel::lampIndex(PortRow::Data, 1)), Lamp::LightRed);
    sfr.address = "80";
    EXPECT_FALSE(sfr.readSfr());
    EXPECT_EQ(sfr.buffer[3], "FF");
    EXPECT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_FALSE(t.programEnd.ending());
}

// A lost sample still has its write label recomputed from the boxes; with
// "Write = Read" its "--" is copied like any other read.
TEST_F(PortTest, LostSampleRecomputesItsLabelAndIsCopiedAsRead)
{
    PortModel& ports = panel().ports;
    SfrModel& sfr = panel().sfr;
    sfr.writeEqRead = true;
    // Only the first answer is dropped: port 0's data, the first row that `sampleGp` reads.
    board->faults.dropAnswers = 1;  // port 0's data, the first row read
    t.prompter.script = {Answer::Retry};
    ports.sampleGp();
    EXPECT_EQ(sfr.rows[0].read, "--");
    EXPECT_EQ(sfr.rows[0].written, "--");
    EXPECT_EQ(ports.writeLabel(PortRow::Data, 0), "00");
    // Auto Write / Read is off, so sampling must send only gets.
    for (const auto& r : board->requests)
        EXPECT_NE(r[2], kSubSet) << "written without Auto Write / Read";
}

// A row whose label still shows "--" writes what its boxes show: on the
// input-mode row 0 would make every pin analog while the boxes show digital.
TEST_F(PortTest, AWriteBeforeAnyBoxChangedSendsWhatTheBoxesShow)
{
    PortModel& ports = panel().ports;
    ASSERT_EQ(ports.writeLabel(PortRow::InputMode, 1), "--");
    ports.write(PortRow::InputMode, 1);
    const Report write = board->requests.back();
    // Even though the label shows "--", the write sends 0xFF to F2 from the unticked boxes, and
    // the label then shows what was sent.
    EXPECT_EQ(test::Head(write, 5), (std::vector<int>{0x01, 0x12, 0x00, 0xF2, 0xFF}));
    EXPECT_EQ(ports.writeLabel(PortRow::InputMode, 1), "FF");
}

TEST_F(PortTest, PortConfiguration)
{
    PortModel& ports = panel().ports;
    ports.setWeakPullUpDisable(true);
    auto config = sent(HidGpioConfig);
    ASSERT_EQ(config.size(), 1u);
    // Byte 3 carries port 1's output modes, byte 4 port 2's low nibble of 0xF0, which is 0, and
    // byte 5 the weak pull-up disable flag.
    EXPECT_EQ(config[0][3], 0xF6);  // port 1 push-pull pins 1, 2, 4..7
    EXPECT_EQ(config[0][4], 0x00);  // port 2: only bits 0..3 travel
    EXPECT_EQ(config[0][5], 1);
}

}  // namespace
