// The instrument panel's initialisations, clears and close as the GPIB bus
// sees them: each call in order, and after a failed write, a read that times
// out, a device that does not listen or an instrument not yet initialised,
// the one box, the device taken off line and nothing more.

#include "BenchFixture.h"

#include <functional>
#include <set>

using namespace kvb;
using namespace kvb::bench;
using namespace kvb::test;

namespace {

const std::string kWriteError = "box Unable to write to device\nibsta = &H8000\niberr = ";
const std::string kReadTimeout = "box Unable to read from device\nibsta = &HC000\niberr = 6 <EABO>";

class BenchScenario : public BenchTest {
protected:
    // Runs `act` when `line` goes out for the `nth` time.
    void at(const std::string& line, int nth, std::function<void()> act)
    {
        transcript.onLine = [=, seen = 0](const std::string& l) mutable {
            if (l == line && ++seen == nth)
                act();
        };
    }
    void failAt(const std::string& line)
    {
        at(line, 1, [this] { bus.faults.failNextCalls = 1; });
    }
    void timeOutAfter(const std::string& line, int nth = 1)
    {
        at(line, nth, [this] { bus.faults.timeoutReads = 1; });
    }
    Steps since(size_t mark) const { return transcript.since(mark); }
};

const Steps kCounterInit{"gpib 3 clear", "gpib 3 *IDN?",  "gpib 3 read",   "gpib 3 *RST",
                         "gpib 3 *CLS",  "gpib 3 *SRE 0", "gpib 3 *ESE 0", "gpib 3 :STAT:PRES"};

TEST_F(BenchScenario, CounterInit)
{
    panel.counter.cmd53141Init_Click();
    EXPECT_TRUE(SameSteps(transcript.lines, kCounterInit));
    EXPECT_EQ(panel.counter.ReadingsList53131_1,
              std::vector<std::string>{"HEWLETT-PACKARD,53131A,0,4806"});

    // A failed write: its box, the counter off line, no further command; the
    // next init opens it again and runs whole.
    failAt("gpib 3 *CLS");
    size_t mark = transcript.mark();
    panel.counter.cmd53141Init_Click();
    EXPECT_TRUE(SameSteps(since(mark), Steps(kCounterInit.begin(), kCounterInit.begin() + 5) +
                                           Steps{kWriteError + "0 <EDVR>", "gpib 3 offline"}));
    mark = transcript.mark();
    panel.counter.cmd53141Init_Click();
    EXPECT_TRUE(SameSteps(since(mark), kCounterInit));
    EXPECT_EQ(bus.opens, 2);

    // The identity's reply timed out: no reset commands.
    timeOutAfter("gpib 3 *IDN?");
    mark = transcript.mark();
    panel.counter.cmd53141Init_Click();
    EXPECT_TRUE(SameSteps(since(mark), {"gpib 3 clear", "gpib 3 *IDN?", "gpib 3 read", kReadTimeout,
                                        "gpib 3 offline"}));

    // Not initialised: the set-up is refused with a hint and sends nothing.
    mark = transcript.mark();
    panel.counter.cmd53131_2_Click(0);
    EXPECT_TRUE(SameSteps(since(mark), {"box The 53131 counter has not been initialized.\n"
                                        "Click on Send Init Command first."}));
}

const Steps kSupplyClear{"gpib 5 OUTP:STAT OFF", "gpib 5 MEAS:VOLT:DC?", "gpib 5 read",
                         "gpib 5 MEAS:VOLT:DC?", "gpib 5 read",          "gpib 5 MEAS:VOLT:DC?",
                         "gpib 5 read"};

// The supply's init and "Clear": output off, then three measurements.
TEST_F(BenchScenario, SupplyInitAndClear)
{
    // Not initialised: a hint, nothing sent.
    panel.supply.cmdClearRdgAuxPS_Click();
    EXPECT_TRUE(SameSteps(transcript.lines, {"box The E3631 supply has not been initialized.\n"
                                             "Click on Send Init Command first."}));

    // A supply that does not listen: the clear fails, no identity query.
    bus.faults.noListener = {5};
    size_t mark = transcript.mark();
    panel.supply.cmdInitAuxPS_Click();
    EXPECT_TRUE(SameSteps(since(mark), {"gpib 5 clear",
                                        "box Unable to clear device E3631\nibsta = &H8000\n"
                                        "iberr = 2 <ENOL>",
                                        "gpib 5 offline"}));
    bus.faults.noListener.clear();
    mark = transcript.mark();
    panel.supply.cmdInitAuxPS_Click();
    panel.supply.cmdClearRdgAuxPS_Click();
    EXPECT_TRUE(SameSteps(since(mark),
                          Steps{"gpib 5 clear", "gpib 5 *IDN?", "gpib 5 read"} + kSupplyClear));
    EXPECT_EQ(panel.supply.ReadingsListAuxPS_2.size(), 3u);

    // The second measurement's reply timed out: no third one.
    timeOutAfter("gpib 5 MEAS:VOLT:DC?", 2);
    mark = transcript.mark();
    panel.supply.cmdClearRdgAuxPS_Click();
    EXPECT_TRUE(SameSteps(since(mark), Steps(kSupplyClear.begin(), kSupplyClear.begin() + 5) +
                                           Steps{kReadTimeout, "gpib 5 offline"}));
    EXPECT_EQ(panel.supply.ReadingsListAuxPS_2.size(), 4u);
}

// "Set VI" on each of the five source-measure units resets the second unit
// first; "Clear VIs" then resets units 2 and 1, in that order, and leaves
// units 3 to 5 as they were.
TEST_F(BenchScenario, SourceMeasureUnitsSetUpAndCleared)
{
    for (int i = 0; i < 5; ++i)
        panel.smus.cmdSetVIMODE_Click(i);
    // Before unit 2 is opened its reset reaches no device.
    EXPECT_TRUE(SameSteps(transcript.lines,
                          {"gpib ? J0X", "gpib 14 J0XF0,0L.001,7B1.2,2,0P4S3G5,2,0X", "gpib 16 J0X",
                           "gpib 16 J0XF0,0L.1,9B12.0,3,0T0,0,0,1P4S3G5,2,0X", "gpib 16 J0X",
                           "gpib 16 J0XF0,0", "gpib 16 J0X", "gpib 17 J0XF0,0", "gpib 16 J0X",
                           "gpib 18 J0XF0,0"}));
    size_t mark = transcript.mark();
    panel.smus.cmdVIsOFf_Click();
    EXPECT_TRUE(SameSteps(since(mark), {"gpib 16 J0X", "gpib 14 J0X"}));
    for (int i = 0; i < 5; ++i) {
        const SmuPanel& p = panel.smus.panels[i];
        EXPECT_EQ(p.cmdVIDOMeasVisible, i >= 2) << i;
        EXPECT_EQ(p.lblVIMeasureB, i < 2 ? "STBY.  uA" : "-000.000 mA") << i;
    }

    // Unit 2 does not listen: its error, and unit 1 still reset.
    panel.smus.cmdSetVIMODE_Click(1);
    bus.faults.noListener = {16};
    mark = transcript.mark();
    panel.smus.cmdVIsOFf_Click();
    EXPECT_TRUE(SameSteps(
        since(mark), {"gpib 16 J0X", kWriteError + "2 <ENOL>", "gpib 16 offline", "gpib 14 J0X"}));
    EXPECT_TRUE(panel.smus.panels[1].cmdVIDOMeasVisible);
}

// The main window's close with instruments in use: the units' reset, then
// the supply's "Clear"; a supply never initialised is left in peace.
TEST_F(BenchScenario, CloseInstruments)
{
    panel.closeInstruments();
    EXPECT_TRUE(SameSteps(transcript.lines, {"gpib 16 J0X", "gpib 14 J0X"}));
    panel.supply.cmdInitAuxPS_Click();
    const size_t mark = transcript.mark();
    panel.closeInstruments();
    EXPECT_TRUE(SameSteps(since(mark), Steps{"gpib 16 J0X", "gpib 14 J0X"} + kSupplyClear));
}

// One channel selector set to channel `close` (none for -1): the others
// opened first.
Steps Select(std::initializer_list<int> open, int close)
{
    Steps s;
    for (int channel : open)
        s.push_back("gpib 10 OPEN " + std::to_string(channel));
    if (close >= 0)
        s.push_back("gpib 10 CLOSE " + std::to_string(close));
    return s;
}

TEST_F(BenchScenario, SwitchInitAndSelectors)
{
    // Not initialised: a hint, nothing sent.
    panel.switchUnit.OptS1B_Click(1);
    EXPECT_TRUE(SameSteps(transcript.lines, {"box The 3488 switch has not been initialized.\n"
                                             "Click on INIT first."}));

    // An open that failed shows no box of its own; the clear tells.
    bus.faults.failNextCalls = 1;
    size_t mark = transcript.mark();
    panel.switchUnit.cmdSWINIT_Click();
    EXPECT_TRUE(SameSteps(since(mark), {"gpib 10 clear",
                                        "box Unable to clear device HP3488 SWITCH BOX\n"
                                        "ibsta = &H8000\niberr = 0 <EDVR>",
                                        "gpib 10 offline"}));

    // The card type's reply timed out: no monitor or reset command.
    timeOutAfter("gpib 10 CTYPE 1");
    mark = transcript.mark();
    panel.switchUnit.cmdSWINIT_Click();
    const Steps init{"gpib 10 clear", "gpib 10 ID?",    "gpib 10 read",    "gpib 10 CTYPE 1",
                     "gpib 10 read",  "gpib 10 CMON 1", "gpib 10 CRESET 1"};
    EXPECT_TRUE(SameSteps(since(mark), Steps(init.begin(), init.begin() + 5) +
                                           Steps{kReadTimeout, "gpib 10 offline"}));
    EXPECT_EQ(panel.switchUnit.lbl3488ID, "HP3488A");
    EXPECT_EQ(panel.switchUnit.FrCrd1, "Card1");

    mark = transcript.mark();
    panel.switchUnit.cmdSWINIT_Click();
    EXPECT_TRUE(SameSteps(since(mark), init));
    EXPECT_EQ(panel.switchUnit.FrCrd1, "44470 10 CHANNEL RELAY MUX");

    // Every channel of both selectors, then "CLR"; a selector write that
    // fails is not told and the others still go out.
    mark = transcript.mark();
    for (int option = 0; option < 5; ++option)
        panel.switchUnit.OptS1A_Click(option);
    failAt("gpib 10 OPEN 110");
    for (int option = 0; option < 5; ++option)
        panel.switchUnit.OptS1B_Click(option);
    EXPECT_TRUE(SameSteps(since(mark),
                          Select({101, 102, 103}, 100) + Select({100, 102, 103}, 101) +
                              Select({100, 101, 103}, 102) + Select({100, 101, 102}, 103) +
                              Select({100, 101, 102, 103}, -1) + Select({111, 112, 113}, 110) +
                              Select({110, 112, 113}, 111) + Select({110, 111, 113}, 112) +
                              Select({110, 111, 112}, 113) + Select({110, 111, 112, 113}, -1)));
    panel.switchUnit.OptS1A_Click(2);
    panel.switchUnit.OptS1B_Click(0);
    EXPECT_EQ(bus.instrument<sim::SimSwitch>(10)->closedChannels, (std::set<int>{102, 110}));
}

}  // namespace
