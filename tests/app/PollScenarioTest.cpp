// The chip command buttons, the check of the chain's unprompted responses
// and polling, step by step as the board, the boxes, the link log, the poll
// timer and the lamps see them: chains of 14 of each type, each type alone,
// the single-device link, and the failures on the way.

#include "app/TickFixture.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace kvb;
using namespace kvb::test;

// --- Expected steps ---------------------------------------------------------

std::string Part(int type)
{
    return type == 0 ? "KVB71853" : "KVB53961";
}

// A command to one device of the chain (0 on the single-device link, which
// carries no device); a scan goes one byte short.
Steps Cmd(int type, int dev, int cat, int adr, bool scan = false)
{
    const std::string d = dev ? ",dev0x" + HexDigits(dev, 2) : "";
    const std::string frame = dev ? " dev" + HexDigits(dev, 2) : "";
    return {"log cmd," + Part(type) + d + ",cat0x" + HexDigits(cat, 2) + ",adr0x" + HexDigits(adr, 2) +
                ",dat0x0000",
            "chip " + std::to_string(type) + frame + " cat" + HexDigits(cat, 2) + " adr" + HexDigits(adr, 2) +
                " dat00" + (scan ? (dev ? " count 3" : " count 2") : "")};
}

// Devices 1..n0 of type 0, then 1..n1 of type 1.
Steps Quick(int cat, int adr, int n0, int n1, bool scan = false)
{
    Steps s;
    for (int dev = 1; dev <= n0; ++dev)
        s = s + Cmd(0, dev, cat, adr, scan);
    for (int dev = 1; dev <= n1; ++dev)
        s = s + Cmd(1, dev, cat, adr, scan);
    return s;
}

Steps Paused(const Steps& s)
{
    return Steps{"timer off"} + s + Steps{"timer on"};
}

// A write of 0 to fault register 128 + adr, and its echo on the chain.
Steps Write(int type, int dev, int adr)
{
    const std::string d = dev ? ",dev0x" + HexDigits(dev, 2) : "";
    const std::string frame = dev ? " dev" + HexDigits(dev, 2) : "";
    return {"log wrt," + Part(type) + d + ",cat0x0A,adr0x" + HexDigits(adr, 2) + ",dat0x0000",
            "chip " + std::to_string(type) + frame + " cat0A adr" + HexDigits(adr, 2) + " dat0000" +
                (dev ? "" : " +00 00")};
}
Steps Cleared(int type, int dev, int adr)
{
    return Write(type, dev, adr) + Steps{"log rcv," + Part(type) + ",dev0x" + HexDigits(dev, 2) +
                                         ",cat0x0A,adr0x" + HexDigits(adr, 2) + ",dat0x0000"};
}

// Clear All Faults: every device of a type cleared of one register before
// the next; registers 128, 129, 130, 134, 132 of type 0, 128, 129, 132 of
// type 1. The single-device link (daisy false) parses no echo.
Steps Clears(int n0, int n1, bool daisy = true)
{
    const std::vector<int> registers[2] = {{0, 1, 2, 6, 4}, {0, 1, 4}};
    Steps s;
    for (int type = 0; type < 2; ++type)
        for (int adr : registers[type])
            for (int dev = 1; dev <= (type ? n1 : n0); ++dev)
                s = s + (daisy ? Cleared(type, dev, adr) : Write(type, 0, adr));
    return s;
}

const Steps kFaultLampsGrey{"lamp led53960Fault grey", "lamp led53961Fault grey",
                            "lamp ledUPRStatus grey"};
const std::string kLost =
    "box USB Communications lost, Disconnect and Reconnect, Polling Terminated";

// The lines without the request and answer lines of the link log.
Steps Quiet(const Steps& s)
{
    Steps out;
    for (const std::string& line : s)
        if (line.rfind("log cmd,", 0) && line.rfind("log wrt,", 0) && line.rfind("log rcv,", 0))
            out.push_back(line);
    return out;
}

std::string Colour(int colour)
{
    switch (colour) {
    case kLampGrey:
        return "grey";
    case kLampRed:
        return "red";
    case kLampGreen:
        return "green";
    case kLampYellow:
        return "yellow";
    default:
        return HexDigits(colour, 2);
    }
}

class PollScenario : public ::testing::Test, public TickFixture {
protected:
    PollScenario()
    {
        poller.attachView(&transcript.pollingView);
        poller.hooks.clearLogs = [this] { transcript.logCleared(); };
        pipeHost.stopPollingStep = [this] { poller.stopPolling(); };
        link.lamps.changed = [this](LampId id, int colour) {
            if (id == LampId::Polling || id == LampId::UprStatus || id == LampId::Fault0 ||
                id == LampId::Fault1)
                transcript.add(std::string("lamp ") + LampName(id) + " " + Colour(colour));
        };
    }
    // Connected with these devices, polling ticked or not; the steps from here.
    void start(bool daisy, int n0, int n1, bool pollingOn = true)
    {
        connect(daisy, n0, n1);
        ASSERT_EQ(link.DeviceCount1, n0);
        ASSERT_EQ(link.DeviceCount2, n1);
        poller.setPollingOn(pollingOn);
        mark = transcript.mark();
    }
    Steps steps() const { return transcript.since(mark); }
    ::testing::AssertionResult quietly(const Steps& expected) const
    {
        return SameSteps(Quiet(steps()), Quiet(expected));
    }

    size_t mark = 0;
};

// --- Chip commands ------------------------------------------------------------

// Quick: each present device in turn, type 0 first, with the poll timer
// held around the loop; broadcast: once per present type to device 15.
// Each type alone; the single-device link holds no timer.
TEST_F(PollScenario, QuickAndBroadcastSendersWalkThePresentTypes)
{
    start(true, 14, 14);
    commands.cbScanAllVolts_Click();
    commands.cbDaisyChainSleep_Click();
    EXPECT_TRUE(
        SameSteps(steps(), Paused(Quick(3, 0x01, 14, 14, true)) +
                               Paused(Cmd(0, 15, 3, 0x0A, true) + Cmd(1, 15, 3, 0x0A, true))));
    EXPECT_FALSE(pipe.commandInProgress());

    start(true, 0, 3);
    commands.cbScanAllContinuous_Click();
    commands.cbDaisyChainWake_Click();
    EXPECT_TRUE(
        SameSteps(steps(), Paused(Quick(3, 0x06, 0, 3, true)) + Paused(Cmd(1, 15, 3, 0x0F, true))));

    start(true, 3, 0);
    commands.cbDaisyChainSleep_Click();
    EXPECT_TRUE(SameSteps(steps(), Paused(Cmd(0, 15, 3, 0x0A, true))));

    start(false, 1, 1);
    commands.cbScanAllInhibit_Click();
    commands.cbDaisyChainSleep_Click();
    EXPECT_TRUE(SameSteps(steps(), Cmd(0, 0, 3, 0x07, true) + Cmd(1, 0, 3, 0x07, true) +
                                       Cmd(0, 0, 3, 0x0A, true) + Cmd(1, 0, 3, 0x0A, true)));
}

// A read-all goes to the types that have it, each type's answers land in
// its own image; "Read Volts" (type 0 only) then takes a chart sample when
// the board is connected and the chart menu checked.
TEST_F(PollScenario, ReadAllsAndTheChartSample)
{
    start(true, 14, 14);
    chain.device(0, 14).regs[132] = 3;
    chain.device(1, 14).regs[132] = 5;
    commands.cbReadAllFaults_Click();
    commands.cbReadAllVolts_Click();
    // Each type's fault bits named by that type, after its last answer.
    EXPECT_TRUE(
        quietly(Paused(Quick(2, 0x0F, 14, 0) +
                       Steps{"lamp led53960Fault red", "fault KVB71853 device 14 Cell OV Fault",
                             "fault KVB71853 device 14 Cell UV Fault"} +
                       Quick(2, 0x0F, 0, 14) +
                       Steps{"lamp led53961Fault red", "fault KVB53961 device 14 Cell OV Fault",
                             "fault KVB53961 device 14 Cell Open Fault"}) +
                Paused(Quick(1, 0x0F, 14, 0)) + Steps{"view chart sample"}));
    EXPECT_EQ(link.image.at(0, 14, 132), 3);
    EXPECT_EQ(link.image.at(1, 14, 132), 5);

    updateChart = false;
    mark = transcript.mark();
    commands.cbReadAllVolts_Click();
    EXPECT_TRUE(quietly(Paused(Quick(1, 0x0F, 14, 0))));

    updateChart = true;
    transport.EvbConnected = false;
    mark = transcript.mark();
    commands.cbReadAllVolts_Click();
    EXPECT_TRUE(SameSteps(steps(), {"box KVB71853 EVB not connected!",
                                    "log cbReadAllVolts_Click: EVB not detected. Please check "
                                    "connections."}));

    start(true, 0, 3);
    chain.device(1, 3).regs[132] = 6;
    commands.cbReadAllVolts_Click();
    commands.cbReadAllFaults_Click();
    EXPECT_TRUE(
        quietly(Paused({}) + Steps{"view chart sample"} +
                Paused(Quick(2, 0x0F, 0, 3) + Steps{"lamp led53961Fault red",
                                                    "fault KVB53961 device 3 Cell UV Fault",
                                                    "fault KVB53961 device 3 Cell Open Fault"})));
    EXPECT_EQ(link.image.at(1, 3, 132), 6);
    EXPECT_EQ(link.image.at(0, 3, 132), 0);

    // One register at a time, 64 to 76, no timer held, then the sample.
    start(false, 1, 0);
    commands.cbReadAllVolts_Click();
    const Steps s = transcript.since(mark, {"chip", "timer", "view"});
    ASSERT_EQ(s.size(), 14u);
    EXPECT_EQ(s[0], "chip 0 cat01 adr00 dat00 +00 00");
    EXPECT_EQ(s[12].rfind("chip 0 cat01 adr0C dat", 0), 0u);
    EXPECT_EQ(s[13], "view chart sample");
}

// The lamps grey before the first write, the timer held around it all, the
// tab laid out again before polling resumes; each type alone; the
// single-device link.
TEST_F(PollScenario, ClearAllFaultsRegisterByRegister)
{
    start(true, 14, 14);
    link.image.at(0, 14, 134) = 5;
    link.image.at(1, 14, 132) = 5;
    link.image.at(1, 14, 130) = 5;
    commands.cbClearAllFaults_Click();
    EXPECT_TRUE(
        SameSteps(steps(), kFaultLampsGrey + Paused(Clears(14, 14) + Steps{"view relayout"})));
    EXPECT_EQ(link.image.at(0, 14, 134), 0);
    EXPECT_EQ(link.image.at(1, 14, 132), 0);
    EXPECT_EQ(link.image.at(1, 14, 130), 5);  // not a fault register of type 1

    start(true, 0, 2);
    commands.cbClearAllFaults_Click();
    EXPECT_TRUE(
        SameSteps(steps(), kFaultLampsGrey + Paused(Clears(0, 2) + Steps{"view relayout"})));

    start(false, 1, 1);
    commands.cbClearAllFaults_Click();
    EXPECT_TRUE(SameSteps(steps(), kFaultLampsGrey + Clears(1, 1, false) + Steps{"view relayout"}));
}

// An echo that fails its CRC and a device that does not answer are logged
// and the clearing goes on; the image keeps what the chips did not take. A
// lost board ends it with one box; without a board nothing changes.
TEST_F(PollScenario, ClearAllFaultsAfterAFailedWrite)
{
    start(true, 1, 1);
    link.image.at(0, 1, 128) = 5;
    link.image.at(1, 1, 128) = 5;
    chain.faults.corruptCrc = 1;
    chain.faults.silentFrom[1] = 1;
    commands.cbClearAllFaults_Click();
    EXPECT_TRUE(SameSteps(
        steps(), kFaultLampsGrey + Steps{"timer off"} + Cleared(0, 1, 0) +
                     Steps{"log ParseDaisyChainResponse: KVB71853 CRC4 checksum error",
                           "comerr CRC4 Error "} +
                     Cleared(0, 1, 1) + Cleared(0, 1, 2) + Cleared(0, 1, 6) + Cleared(0, 1, 4) +
                     Write(1, 1, 0) + Steps{"comerr No Response Sent: 1A 00 00 03 "} +
                     Write(1, 1, 1) + Steps{"comerr No Response Sent: 1A 04 00 0A "} +
                     Write(1, 1, 4) +
                     Steps{"comerr No Response Sent: 1A 10 00 01 ", "view relayout", "timer on"}));
    EXPECT_EQ(link.image.at(0, 1, 128), 5);
    EXPECT_EQ(link.image.at(1, 1, 128), 5);

    chain.faults = {};
    start(true, 2, 1);
    board->faults.noAnswer = true;
    commands.cbClearAllFaults_Click();
    EXPECT_TRUE(
        SameSteps(steps(), kFaultLampsGrey + Steps{"timer off"} + Write(0, 1, 0) +
                               Steps{"chip 0 dev01 cat0A adr00 dat0000", "polling off",
                                     "lamp ledPolling grey", kLost,
                                     "comerr No Response Sent: 1A 00 00 03 ", "view relayout"}));

    transport.EvbConnected = false;
    mark = transcript.mark();
    commands.cbClearAllFaults_Click();
    EXPECT_TRUE(SameSteps(steps(), {"box KVB71853 EVB not connected!",
                                    "log cbClearAllFaults_Click: EVB not detected. Please check "
                                    "connections."}));
}

// A board lost at the first frame of an action: the pipe tries once more,
// stops polling and tells once; nothing more goes out.
TEST_F(PollScenario, ALostBoardEndsEachActionWithOneBox)
{
    struct Case {
        bool daisy;
        int n0, n1;
        ChipCommand command;
        std::string frame;
    };
    const Case cases[] = {
        {true, 3, 0, ChipCommand::ReadAllVolts, "chip 0 dev01 cat01 adr0F dat00"},
        {true, 3, 0, ChipCommand::ScanAllVolts, "chip 0 dev01 cat03 adr01 dat00 count 3"},
        {true, 2, 1, ChipCommand::DaisyChainSleep, "chip 0 dev0F cat03 adr0A dat00 count 3"},
        {false, 1, 0, ChipCommand::ReadAllVolts, "chip 0 cat01 adr00 dat00 +00 00"},
        {false, 1, 1, ChipCommand::BalEnableAll, "chip 0 cat03 adr10 dat00"},
    };
    for (const Case& c : cases) {
        start(c.daisy, c.n0, c.n1);
        board->faults.noAnswer = true;
        commands.press(c.command);
        const Steps lost = c.daisy ? Steps{"timer off", c.frame, c.frame, "polling off", kLost}
                                   : Steps{c.frame, c.frame, "polling off", "timer off", kLost};
        EXPECT_TRUE(SameSteps(transcript.since(mark, {"chip", "box", "polling", "timer"}), lost))
            << c.frame;
        board->faults.noAnswer = false;
    }
}

// Without a board each button tells once and sends nothing; a sender or
// the buffer read called on the other link is a programming error.
TEST_F(PollScenario, RefusalsSendNothing)
{
    const char* handlers[] = {"cbReadAllVolts",      "cbReadAllTemps",    "cbReadAllFaults",
                              "cbReadAllSetup",      "cbScanAllVolts",    "cbScanAllTemps",
                              "cbScanAllMixed",      "cbScanAllWires",    "cbScanAllAll",
                              "cbScanAllContinuous", "cbScanAllInhibit",  "cbBalEnableAll",
                              "cbBalInhibitAll",     "cbDaisyChainSleep", "cbDaisyChainWake",
                              "cmdSendMeasure",      "cbClearAllFaults"};
    for (int i = 0; i < kChipCommands; ++i) {
        mark = transcript.mark();
        commands.press(static_cast<ChipCommand>(i));
        EXPECT_TRUE(
            SameSteps(steps(), {"box KVB71853 EVB not connected!",
                                std::string("log ") + handlers[i] +
                                    "_Click: EVB not detected. Please check connections."}));
    }
    mark = transcript.mark();
    upr.cmdUPRRead_Click(0);
    EXPECT_TRUE(
        SameSteps(steps(), {"box KVB71853 EVB not connected!",
                            "log ReadUPRBuffers: EVB not detected. Please check connections."}));

    const auto wrongLink = [](const std::string& name, const std::string& mode) {
        return Steps{
            "box Programming error. " + name + "() should not be called when in " + mode + " mode!",
            "log " + name + ": Was called when in " + mode + " mode. This should not happen."};
    };
    start(false, 1, 0);
    link::ChipMessage m(0, 3, 1);
    commands.DaisyChainQuickCommand(m);
    commands.DaisyChainBroadcastCommand(m);
    upr.cmdUPRRead_Click(1);
    EXPECT_TRUE(SameSteps(steps(), wrongLink("DaisyChainQuickCommand", "non-daisychain") +
                                       wrongLink("DaisyChainBroadcastCommand", "non-daisychain") +
                                       wrongLink("ReadUPRBuffers", "non-daisychain")));
    start(true, 1, 0);
    commands.NonDaisyChainQuickCommand(m);
    commands.NonDaisyChainBroadcastCommand(m);
    EXPECT_TRUE(SameSteps(steps(), wrongLink("NonDaisyChainQuickCommand", "daisychain") +
                                       wrongLink("NonDaisyChainBroadcastCommand", "daisychain")));
}

// --- Polling --------------------------------------------------------------------

// The dialog's OK with only the unprompted responses and the auto-start box,
// polling off: the enable box's start sequence (buffers of type 0 then 1),
// then the dialog's own (type 0 twice). Buffer reads of a start sequence
// only empty the buffers: a pending response stops nothing.
TEST_F(PollScenario, OkRunsTheStartSequenceOfTheBoxThenItsOwn)
{
    start(true, 2, 1, false);
    chain.raiseFault(0, 2, 0x0004);
    poller.boxes.upr = true;
    poller.boxes.startPoll = true;
    poller.OKButton_Click();
    const Steps lamps{"lamp ledUPRStatus grey", "lamp ledPolling grey"};
    const Steps inhibit = Quick(3, 0x07, 2, 1, true);
    const Steps clear = kFaultLampsGrey + Paused(Clears(2, 1) + Steps{"view relayout"});
    const Steps continuous = Paused(Quick(3, 0x06, 2, 1, true));
    const Steps own =
        Paused(inhibit) + clear + Steps{"chip 0 buffer", "chip 0 buffer"} + continuous;
    EXPECT_TRUE(SameSteps(steps(), lamps + Steps{"polling on"} + inhibit + Steps{"timer on"} +
                                       clear + Steps{"chip 0 buffer", "chip 1 buffer"} +
                                       continuous + own));
    EXPECT_TRUE(link.UprPollingEnabled);
    EXPECT_TRUE(poller.timerRunning());

    // Polling on already: the dialog's own sequence only.
    mark = transcript.mark();
    poller.OKButton_Click();
    EXPECT_TRUE(SameSteps(steps(), lamps + own));

    // A scan or read-all chosen unticks the auto-start box: nothing is sent.
    poller.boxes.actions[PollAction::ReadFaults] = true;
    mark = transcript.mark();
    poller.OKButton_Click();
    EXPECT_TRUE(SameSteps(steps(), lamps));
    EXPECT_FALSE(poller.boxes.startPoll);

    // Without a board neither sequence runs and polling stays off.
    poller.setPollingOn(false);
    poller.boxes.startPoll = true;
    poller.boxes.actions = {};
    transport.EvbConnected = false;
    mark = transcript.mark();
    poller.OKButton_Click();
    EXPECT_TRUE(SameSteps(steps(), lamps));

    // A board lost in the first sequence: one box, polling stays off, no
    // timer started, no second sequence.
    transport.EvbConnected = true;
    board->faults.noAnswer = true;
    mark = transcript.mark();
    poller.OKButton_Click();
    EXPECT_TRUE(quietly(lamps + Steps{"polling on", "chip 0 dev01 cat03 adr07 dat00 count 3",
                                      "chip 0 dev01 cat03 adr07 dat00 count 3", "polling off",
                                      "lamp ledPolling grey", kLost}));
    EXPECT_FALSE(poller.timerRunning());
}

// Nothing chosen leaves polling off; the quick set-up starts it with its
// four commands, without the unprompted responses or a start sequence. The
// enable box ticked by hand with a command chosen empties the logs first.
TEST_F(PollScenario, OkWithNothingTheQuickSetupAndTheBoxByHand)
{
    start(true, 1, 0, false);
    const Steps lamps{"lamp ledUPRStatus grey", "lamp ledPolling grey"};
    poller.OKButton_Click();
    EXPECT_TRUE(SameSteps(steps(), lamps));

    poller.boxes.upr = true;
    poller.boxes.startPoll = true;
    poller.cmdQuickSetup_Click();
    mark = transcript.mark();
    poller.OKButton_Click();
    EXPECT_TRUE(SameSteps(steps(), lamps + Steps{"polling on", "log cleared", "timer on"}));
    PollOptions chosen;
    for (PollAction a : {PollAction::ScanAll, PollAction::ReadVolts, PollAction::ReadTemps,
                         PollAction::ReadFaults})
        chosen[a] = true;
    EXPECT_EQ(poller.options.actions, chosen.actions);
    EXPECT_FALSE(link.UprPollingEnabled);

    poller.setPollingOn(false);
    poller.boxes.startPoll = true;
    mark = transcript.mark();
    poller.setPollingOn(true);
    EXPECT_TRUE(quietly(
        Steps{"polling on", "log cleared"} + Quick(3, 0x07, 1, 0, true) + Steps{"timer on"} +
        kFaultLampsGrey + Paused(Clears(1, 0) + Steps{"view relayout"}) +
        Steps{"chip 0 buffer", "chip 1 buffer"} + Paused(Quick(3, 0x06, 1, 0, true))));
}

// The tick: the buffers of the present types, the logs emptied, then the
// scans and read-alls in the table's order, the timer held around each.
TEST_F(PollScenario, TheTickRunsItsActionsInTheirFixedOrder)
{
    start(true, 2, 1);
    for (bool& on : poller.options.actions)
        on = true;
    link.setUprPollingEnabled(true);
    poller.Timer2_Timer();
    EXPECT_TRUE(quietly(Steps{"lamp ledPolling yellow", "chip 0 buffer", "lamp ledUPRStatus green",
                              "chip 1 buffer", "lamp ledUPRStatus yellow", "log cleared"} +
                        Paused(Quick(3, 0x05, 2, 0, true)) + Paused(Quick(3, 0x03, 2, 0, true)) +
                        Paused(Quick(3, 0x01, 2, 1, true)) + Paused(Quick(3, 0x02, 2, 0, true)) +
                        Paused(Quick(3, 0x04, 2, 0, true)) + Paused(Quick(1, 0x0F, 2, 0)) +
                        Steps{"view chart sample"} + Paused(Quick(1, 0x1F, 2, 0)) +
                        Paused(Quick(2, 0x0F, 2, 1)) + Paused(Quick(2, 0x1F, 2, 1)) +
                        Steps{"lamp ledPolling grey"}));
    EXPECT_TRUE(poller.timerRunning());

    // Each type alone: only its buffer. Nothing chosen: only the lamp.
    start(true, 0, 2);
    link.setUprPollingEnabled(true);
    poller.options = {};
    poller.Timer2_Timer();
    EXPECT_TRUE(SameSteps(steps(), {"lamp ledPolling yellow", "chip 1 buffer",
                                    "lamp ledUPRStatus green", "lamp ledPolling grey"}));
    start(true, 3, 0);
    link.setUprPollingEnabled(true);
    poller.options[PollAction::ReadSetups] = true;
    poller.Timer2_Timer();
    EXPECT_TRUE(quietly(Steps{"lamp ledPolling yellow", "chip 0 buffer", "lamp ledUPRStatus yellow",
                              "log cleared"} +
                        Paused(Quick(2, 0x1F, 3, 0)) + Steps{"lamp ledPolling grey"}));
    link.setUprPollingEnabled(false);
    poller.options = {};
    mark = transcript.mark();
    poller.Timer2_Timer();
    EXPECT_TRUE(SameSteps(steps(), {"lamp ledPolling yellow", "lamp ledPolling grey"}));

    // The single-device link reads no buffers and holds no timer.
    start(false, 1, 1);
    link.setUprPollingEnabled(true);
    poller.options[PollAction::ScanVolts] = true;
    poller.Timer2_Timer();
    EXPECT_TRUE(SameSteps(steps(), Steps{"lamp ledPolling yellow", "log cleared"} +
                                       Cmd(0, 0, 3, 0x01, true) + Cmd(1, 0, 3, 0x01, true) +
                                       Steps{"lamp ledPolling grey"}));
}

// A pending unprompted response: the lamp red, polling stopped, the second
// tab selected, faults then voltages read; the tick's own commands are
// skipped and the logs kept. A board lost in those reads tells once.
TEST_F(PollScenario, APendingResponseStopsPollingThenReadsFaultsAndVolts)
{
    start(true, 2, 1);
    poller.options[PollAction::ScanAll] = true;
    poller.options[PollAction::ReadVolts] = true;
    link.setUprPollingEnabled(true);
    chain.raiseFault(0, 2, 0x0004);
    poller.Timer2_Timer();
    const Steps stopped{"lamp ledPolling yellow",
                        "chip 0 buffer",
                        "lamp ledUPRStatus red",
                        "polling off",
                        "timer off",
                        "lamp ledPolling grey",
                        "view tab 2"};
    EXPECT_TRUE(quietly(stopped + Quick(2, 0x0F, 2, 0) +
                        Steps{"lamp led53960Fault red", "fault KVB71853 device 2 Cell Open Fault"} +
                        Quick(2, 0x0F, 0, 1) + Quick(1, 0x0F, 2, 0) +
                        Steps{"view chart sample", "chip 1 buffer", "lamp ledUPRStatus green",
                              "lamp ledPolling grey"}));
    EXPECT_EQ(link.image.at(0, 2, 132) & 0x0004, 0x0004);
    EXPECT_FALSE(poller.timerRunning());

    start(true, 2, 1);
    link.setUprPollingEnabled(true);
    chain.raiseFault(0, 2, 0x0004);
    commandView.selectTabStep = [this](int) { board->faults.noAnswer = true; };
    poller.Timer2_Timer();
    EXPECT_TRUE(quietly(
        stopped + Steps{"chip 0 dev01 cat02 adr0F dat00", "chip 0 dev01 cat02 adr0F dat00", kLost,
                        "comerr No Response Sent: 12 3C 07 ", "lamp ledPolling grey"}));
}

// Stopped by the box, by a lost board (one box, the rest of the tick
// skipped), without a board (one box, then ticks that send nothing), and by
// the link's disable.
TEST_F(PollScenario, PollingStopsByTheBoxALostBoardNoBoardAndTheLink)
{
    start(true, 2, 1);
    poller.options[PollAction::ScanAll] = true;
    poller.options[PollAction::ReadVolts] = true;
    poller.setPollingOn(false);
    poller.Timer2_Timer();  // a late event of the stopped timer
    EXPECT_TRUE(SameSteps(steps(), {"polling off", "timer off", "lamp ledPolling grey",
                                    "lamp ledPolling yellow", "lamp ledPolling grey"}));

    poller.setPollingOn(true);
    board->faults.noAnswer = true;
    mark = transcript.mark();
    poller.Timer2_Timer();
    EXPECT_TRUE(
        quietly({"lamp ledPolling yellow", "log cleared", "timer off",
                 "chip 0 dev01 cat03 adr05 dat00 count 3", "chip 0 dev01 cat03 adr05 dat00 count 3",
                 "polling off", "lamp ledPolling grey", kLost, "lamp ledPolling grey"}));
    // Lost at the first buffer: the other type's is not tried.
    poller.setPollingOn(true);
    link.setUprPollingEnabled(true);
    mark = transcript.mark();
    poller.Timer2_Timer();
    EXPECT_TRUE(SameSteps(steps(), {"lamp ledPolling yellow", "chip 0 buffer", "chip 0 buffer",
                                    "polling off", "timer off", "lamp ledPolling grey", kLost,
                                    "lamp ledPolling grey"}));

    board->faults.noAnswer = false;
    transport.EvbConnected = false;
    poller.setPollingOn(true);
    mark = transcript.mark();
    poller.Timer2_Timer();
    poller.Timer2_Timer();
    EXPECT_TRUE(SameSteps(steps(), {"lamp ledPolling yellow", "polling off", "timer off",
                                    "lamp ledPolling grey", "lamp ledPolling grey",
                                    "box KVB71853 EVB not connected!",
                                    "log Timer2_Timer: EVB not detected. Please check connections.",
                                    "lamp ledPolling yellow", "lamp ledPolling grey"}));
    poller.options = {};
    poller.setPollingOn(true);
    mark = transcript.mark();
    poller.Timer2_Timer();
    EXPECT_TRUE(SameSteps(steps(), {"lamp ledPolling yellow", "lamp ledPolling grey"}));
    EXPECT_TRUE(poller.timerRunning());

    link.setUprPollingEnabled(true);
    mark = transcript.mark();
    link.DisableUprPolling();
    EXPECT_TRUE(SameSteps(steps(), {"polling off", "timer off", "lamp ledPolling grey"}));
    EXPECT_FALSE(link.UprPollingEnabled);
}

}  // namespace
