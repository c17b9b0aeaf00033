// The start-up form's power-up of the board, as the board sees it: the port
// boxes reset and set from the pin table send nothing, then ports 0 to 2
// get their data, output modes and data again, and both are read back.

#include "app/AppContext.h"
#include "app/StartupSequence.h"
#include "sim/SimBoard.h"
#include "support/Transcript.h"

#include <gtest/gtest.h>

namespace {

using namespace kvb;
using namespace kvb::test;
using panel::PortRow;

class StartupScenario : public ::testing::Test {
protected:
    StartupScenario()
    {
        transcript.tap(t.prompter);
        transcript.tap(t.programEnd);
    }
    StartupSequence startup()
    {
        return {context.panel, context.grid, context.transport, t.services};
    }

    TestServices t;
    sim::SimHidBackend usb;
    std::shared_ptr<sim::SimBoard> board = usb.plug(t.clock);
    Transcript transcript;
    AppContext context{t.services, transcript.usb(usb)};
};

// Port data 0xFA, 0xFF, 0xFF; output modes 0x0F, 0x00 (0x01 with P1.0
// push-pull), 0x00: data, modes, data again, modes and data read back.
Steps PortsWrittenAndRead(const std::string& portOneMode)
{
    const Steps data{"board 12 00 80 FA", "board 12 00 90 FF", "board 12 00 A0 FF"};
    return data + Steps{"board 12 00 A4 0F", "board 12 00 A5 " + portOneMode, "board 12 00 A6 00"} +
           data + Steps{"board 12 01 A4", "board 12 01 A5", "board 12 01 A6",
                        "board 12 01 80", "board 12 01 90", "board 12 01 A0"};
}

TEST_F(StartupScenario, ChoosingTheBoardPowersItUpFromThePinTable)
{
    ASSERT_TRUE(context.panel.load());  // the form's load: the board opened, nothing sent
    EXPECT_TRUE(SameSteps(transcript.lines, {"usb search"}));
    // Boxes the user changed before are set from the table all the same.
    panel::PortModel& ports = context.panel.ports;
    ports.setBox(PortRow::Data, 0, 0, true);
    ports.setBox(PortRow::OutputMode, 1, 3, true);
    ports.setBox(PortRow::OutputMode, 2, 7, true);

    startup().PowerUp();
    EXPECT_TRUE(SameSteps(transcript.since(1), PortsWrittenAndRead("00")));
    EXPECT_EQ(ports.readLabel(PortRow::Data, 0), "FA");
    EXPECT_EQ(ports.readLabel(PortRow::OutputMode, 0), "0F");
    EXPECT_EQ(ports.readLabel(PortRow::OutputMode, 2), "00");
    EXPECT_EQ(ports.lamp(panel::PortModel::lampIndex(PortRow::Data, 2)), panel::Lamp::LightGreen);
    EXPECT_EQ(context.transport.BoardTitle, "KVB71853  Evaluation Board");
    EXPECT_EQ(context.panel.i2cAddress.I2cSlaveAddress, 0x50);
    EXPECT_TRUE(context.grid.random);
    EXPECT_TRUE(context.panel.spi.readBack);
}

// "Show Battery Board  GPIO": P1.0 push-pull, the ports made digital before
// and after (input modes 0xFF written, then read), a pause between groups.
TEST_F(StartupScenario, BatteryBoardGpioMakesThePortsDigitalAroundTheSameWrites)
{
    ASSERT_TRUE(context.panel.load());
    const auto before = t.clock.slept;
    startup().BatteryBoardGpio();
    const Steps digital{"board 12 00 F1 FF", "board 12 00 F2 FF", "board 12 00 F3 FF",
                        "board 12 01 F1",    "board 12 01 F2",    "board 12 01 F3"};
    EXPECT_TRUE(SameSteps(transcript.since(1), digital + PortsWrittenAndRead("01") + digital));
    EXPECT_GE(t.clock.slept - before, std::chrono::milliseconds(500));  // five pauses of 100 ms

    const size_t mark = transcript.mark();
    startup().PowerUp();  // the board chosen afterwards: port 1 open collector again
    EXPECT_TRUE(SameSteps(transcript.since(mark), PortsWrittenAndRead("00")));
}

}  // namespace
