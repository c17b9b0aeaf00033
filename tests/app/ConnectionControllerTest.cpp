// Connect, disconnect and the manual configuration on the simulated board,
// without windows: what the link, the lamps and the board see, and what the
// window is told to show.

#include "app/BalanceRegisters.h"
#include "app/ConnectionFixture.h"
#include "support/Occurrences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kvb;
using test::ConnectionFixture;

TEST(Connection, ConnectBeforeAnyConfigurationOnlyShowsTheDialog)
{
    ConnectionFixture b;
    b.poller.ShowStartPoll(true);
    b.poller.boxes.startPoll = true;
    b.connection.Connect();
    EXPECT_EQ(b.shown, (std::vector<std::string>{"upr 0", "dialog"}));
    EXPECT_TRUE(b.board->requests.empty());
    EXPECT_FALSE(b.link.EvbConnected());
    // The auto-start box is hidden, not cleared.
    EXPECT_FALSE(b.poller.boxes.startPollShown);
    EXPECT_TRUE(b.poller.boxes.startPoll);
}

TEST(Connection, OkLetsPendingEventsRunOnceBeforeItRebuildsTheTabs)
{
    ConnectionFixture b;
    b.chain.setDevices(0, 1);
    b.t.pump.hook = [&b] { b.shown.push_back("yield"); };
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb71853Only, 1);
    ASSERT_GE(b.shown.size(), 3u);
    // OK's own yield, the tabs, then the yield the connect starts with.
    EXPECT_EQ(std::vector<std::string>(b.shown.begin(), b.shown.begin() + 3),
              (std::vector<std::string>{"yield", "tabs", "yield"}));
}

// OK's own steps fail: the box names OK, the configuration counts as not
// accepted and nothing connects, on both roads to the dialog.
TEST(Connection, AFailureInOkIsReportedAsOksAndConnectShowsTheDialogAgain)
{
    ConnectionFixture b;
    b.chain.setDevices(0, 2);
    const std::string okFailed =
        "Error in OKButton_Click Err.Number = 9, Err.Description = Subscript out of range";
    const size_t before = b.board->requests.size();
    b.failingStep = "tabs";
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb53960Only, 2);
    EXPECT_EQ(b.t.prompter.texts(), (std::vector<std::string>{okFailed}));
    EXPECT_FALSE(b.connection.config.done);
    EXPECT_EQ(b.board->requests.size(), before);
    EXPECT_EQ(b.caption, "");
    b.failingStep.clear();
    b.connection.Connect();
    EXPECT_EQ(b.shown.back(), "dialog");

    // From the menu: OK was pressed, so the menu goes on with the link as
    // chosen.
    b.t.prompter.asked.clear();
    b.dialogAnswer = [&b] {
        b.failingStep = "tabs";
        b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb53960Only, 5);
        b.failingStep.clear();
    };
    b.connection.ConfigureFromMenu();
    EXPECT_EQ(b.t.prompter.texts(), (std::vector<std::string>{okFailed}));
    EXPECT_FALSE(b.connection.config.done);
    EXPECT_EQ(b.link.DeviceCount1, 5);
    EXPECT_EQ(b.shown.back(), "connected 0");
}

// A failure inside the connect, the disconnect or the menu's own steps is
// reported by that handler, which ends there; OK, whose last step is the
// connect, has gone through.
TEST(Connection, AFailureInConnectDisconnectOrTheMenuIsReportedByThatHandler)
{
    ConnectionFixture b;
    b.chain.setDevices(0, 2);
    b.failingStep = "daisy 1";
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb53960Only, 2);
    EXPECT_EQ(b.t.prompter.texts(),
              (std::vector<std::string>{"Error in cmdConnect_Click Err.Number = 9, "
                                        "Err.Description = Subscript out of range"}));
    EXPECT_TRUE(b.connection.config.done);
    EXPECT_EQ(b.lamp(LampId::UsbConnected), kLampYellow);  // the state reached so far
    EXPECT_EQ(b.shown.back(), "daisy 1");

    b.t.prompter.asked.clear();
    b.failingStep = "not connected 0";
    b.connection.Disconnect();
    EXPECT_EQ(b.t.prompter.texts(),
              (std::vector<std::string>{"Error in cmdDisconnect_Click Err.Number = 9, "
                                        "Err.Description = Subscript out of range"}));
    EXPECT_FALSE(b.link.EvbConnected());

    b.t.prompter.asked.clear();
    b.dialogAnswer = [&b] {
        b.failingStep.clear();
        b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb53960Only, 5);
        b.failingStep = "daisy 1";
    };
    b.connection.ConfigureFromMenu();
    EXPECT_EQ(b.t.prompter.texts(),
              (std::vector<std::string>{"Error in mnuManualConfig_Click Err.Number = 9, "
                                        "Err.Description = Subscript out of range"}));
    EXPECT_EQ(b.shown.back(), "daisy 1");
}

TEST(Connection, ASingleDeviceLinkSelectsDeviceOne)
{
    ConnectionFixture b;
    b.chain.setDevices(0, 3);
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb53960Only, 3);
    b.link.selectDevice(3);
    b.accept(LinkChoice::NonDaisyChain, DeviceChoice::Kvb53960Only, 3);
    EXPECT_EQ(b.link.SelectedDevice, 1);

    // The same when the menu takes a single-device link without identifying.
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb53960Only, 3);
    b.link.selectDevice(2);
    b.dialogAnswer = [&] {
        b.link.selectDevice(2);  // as if the dialog's connect had left it
        b.connection.config.accept({LinkChoice::NonDaisyChain, DeviceChoice::Kvb53960Only, 3});
    };
    b.connection.ConfigureFromMenu();
    EXPECT_EQ(b.link.SelectedDevice, 1);

    // A daisy chain keeps the selection.
    b.link.selectDevice(3);
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb53960Only, 3);
    EXPECT_EQ(b.link.SelectedDevice, 3);
}

// The main window's load starts a session on the board the start-up form
// opened; its close ends it.
TEST(Connection, ASessionStartsFromTheBoardsClockAndEndsByClosingAConnectedBoard)
{
    ConnectionFixture b;
    b.chain.setDevices(0, 3);
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb71853Only, 3);
    ASSERT_TRUE(b.link.EvbConnected());
    // A fault device 2 reported is latched: read again, it is not logged again.
    b.chain.device(0, 2).regs[132] = 0x0004;
    auto readFaultStatus = [&b] {
        b.readReg(2, 2, 4);
        return test::Occurrences(b.link.log.faultStatus.text(), "Cell Open Fault");
    };
    ASSERT_EQ(readFaultStatus(), 1);
    ASSERT_EQ(readFaultStatus(), 1);
    ASSERT_NE(b.pipe.transferId(), 0);
    b.pipe.setCommandInProgress(true);
    b.link.definitions.tint25 = 100;

    const size_t before = b.board->requests.size();
    b.connection.startSession();
    // The board's SPI clock is read (report 08) and its list filled.
    ASSERT_GT(b.board->requests.size(), before);
    EXPECT_EQ(b.board->requests[before][1], 0x08);
    EXPECT_FALSE(b.spi.clockEntries.empty());
    EXPECT_TRUE(b.spi.readBack);
    EXPECT_EQ(b.pipe.pipeCommandCode(), 0x15);
    EXPECT_EQ(b.pipe.transferId(), 0);
    EXPECT_FALSE(b.pipe.commandInProgress());
    EXPECT_FALSE(b.transport.PipeOpen);
    EXPECT_EQ(b.link.definitions.tint25, 9217);
    EXPECT_TRUE(b.charts.ChartReady);
    // The board stays open, but is not a connection yet: closing leaves it
    // to the program's end.
    EXPECT_FALSE(b.link.EvbConnected());
    EXPECT_TRUE(b.transport.hasBoard());
    b.connection.endSession();
    EXPECT_TRUE(b.transport.hasBoard());
    EXPECT_FALSE(b.charts.ChartReady);

    // The latch was cleared: the fault still present is reported again.
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb71853Only, 3);
    EXPECT_EQ(readFaultStatus(), 2);

    // Connected, the close stops the poll timer and closes the board.
    b.charts.ChartReady = true;
    b.connection.Connect();
    ASSERT_TRUE(b.link.EvbConnected());
    b.poller.setPollingOn(true);
    ASSERT_TRUE(b.poller.timerRunning());
    b.connection.endSession();
    EXPECT_FALSE(b.poller.timerRunning());
    EXPECT_FALSE(b.charts.ChartReady);
    EXPECT_FALSE(b.transport.hasBoard());
}

TEST(Connection, TheMenusNewConnectionVoidsAValueTypedInTheBalanceDialog)
{
    ConnectionFixture b;
    BalanceRegisters values{b.link, b.t.services};
    b.chain.setDevices(0, 3);
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb71853Only, 3);
    values.cboDeviceNumber_Click(2, 16);
    HexEdit edit{"0000000", 7, 7, 0};
    ASSERT_TRUE(values.tbRegdataHex_KeyPress(0, edit, '5'));
    b.dialogAnswer = [&] { b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb71853Only, 3); };
    b.connection.ConfigureFromMenu();
    const size_t frames = b.chain.received.size();
    values.cbWrite_Click(0);
    EXPECT_EQ(b.chain.received.size(), frames);
    EXPECT_TRUE(b.logHas("cbWrite_Click: Balance values never read or loaded were not written to "
                         "KVB71853 device 2."));
}

}  // namespace
