#include "app/Polling.h"

#include "app/TickFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace {

using kvb::LampId;
using kvb::PollAction;

// The poll's work played by plain state that records every call; a test may
// put its own step in place of a command or of the unprompted-response read.
struct RecordingWork final : kvb::PollWork {
    std::vector<std::string> calls;
    std::array<std::function<void()>, kvb::kPollActions> commands;
    std::function<void(int16_t&)> readUprBuffersStep;

    void run(PollAction action) override
    {
        if (commands[static_cast<size_t>(action)])
            commands[static_cast<size_t>(action)]();
        else
            calls.push_back(kvb::PollActionBoxName(action));
    }
    void readUprBuffers(int16_t& type) override
    {
        if (readUprBuffersStep)
            readUprBuffersStep(type);
        else
            calls.push_back("upr" + std::to_string(type));
    }
    void scanAllInhibit() override { calls.push_back("inhibit"); }
    void clearAllFaults() override { calls.push_back("clear"); }
    void scanAllContinuous() override { calls.push_back("continuous"); }
};

// A poller on the simulated chain over the recording work.
struct PollFixture : kvb::test::LinkFixture {
    RecordingWork work;
    kvb::Poller poller{link, work, t.services};
    std::vector<std::string>& calls = work.calls;
    std::vector<std::pair<LampId, int>> lampChanges;

    PollFixture()
    {
        poller.hooks.clearLogs = [this] { calls.push_back("logs"); };
        link.lamps.changed = [this](LampId id, int colour) { lampChanges.push_back({id, colour}); };
    }

    void setBox(bool ticked) { poller.setPollingOn(ticked); }
    bool timer() const { return poller.timerRunning(); }
    bool ticked() const { return poller.pollingOn(); }
};

// A command that stops the timer cancels the rest of the tick.
TEST(PollTick, ACommandThatStopsTheTimerCancelsTheRestOfTheTick)
{
    PollFixture b;
    ASSERT_TRUE(b.connect(true, 2));
    b.poller.options[PollAction::ScanAll] = true;
    b.poller.options[PollAction::ReadVolts] = true;
    b.setBox(true);
    b.work.commands[0] = [&] {
        b.calls.push_back("scan");
        b.poller.setTimerRunning(false);
    };
    b.calls.clear();
    b.poller.Timer2_Timer();
    EXPECT_EQ(b.calls, (std::vector<std::string>{"logs", "scan"}));
}

TEST(PollTick, NeverReenters)
{
    PollFixture b;
    ASSERT_TRUE(b.connect(true, 1));
    b.poller.options[PollAction::ReadVolts] = true;
    b.setBox(true);
    int nested = 0;
    b.work.commands[static_cast<int>(PollAction::ReadVolts)] = [&] {
        ++nested;
        b.poller.Timer2_Timer();  // a timer event let through by an exchange
    };
    b.poller.Timer2_Timer();
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(b.poller.ticking());
}

// Without a board, the unprompted-response option on the chain would
// exchange: polling stops with one box.
TEST(PollTick, WithoutABoardTheUnpromptedResponsesStopPolling)
{
    PollFixture b;
    ASSERT_TRUE(b.connect(true, 1));
    b.setBox(true);
    b.transport.EvbConnected = false;
    b.link.setUprPollingEnabled(true);
    b.poller.Timer2_Timer();
    EXPECT_FALSE(b.ticked());
    EXPECT_FALSE(b.timer());
    ASSERT_EQ(b.t.prompter.asked.size(), 1u);
    EXPECT_EQ(b.t.prompter.asked[0].text, "KVB71853 EVB not connected!");
}

TEST(PollInterval, BoxTextClampsAndRefusesSixteenBitOverflow)
{
    using kvb::PollIntervalFromBox;
    EXPECT_EQ(PollIntervalFromBox(""), 50);
    EXPECT_EQ(PollIntervalFromBox("abc"), 50);
    EXPECT_EQ(PollIntervalFromBox("10"), 50);
    EXPECT_EQ(PollIntervalFromBox("500"), 500);
    EXPECT_EQ(PollIntervalFromBox(" 75ms"), 75);
    EXPECT_EQ(PollIntervalFromBox("120.5"), 120);  // halves round to even
    EXPECT_EQ(PollIntervalFromBox("9999"), 5000);
    EXPECT_EQ(PollIntervalFromBox("-32768"), 50);
    EXPECT_EQ(PollIntervalFromBox("40000"), std::nullopt);
    EXPECT_EQ(PollIntervalFromBox("1e400"), std::nullopt);
}

TEST(PollOptions, ActivationFollowsTheLink)
{
    PollFixture b;
    ASSERT_TRUE(b.connect(false, 1));
    b.link.setUprPollingEnabled(true);
    b.poller.boxes.upr = true;
    b.poller.options[PollAction::ReadTemps] = true;
    b.poller.Form_Activate();
    EXPECT_FALSE(b.poller.boxes.uprEnabled);
    EXPECT_FALSE(b.poller.boxes.upr);
    EXPECT_TRUE(b.poller.boxes.actions[PollAction::ReadTemps]);
}

}  // namespace

namespace {

// The poller owns whether polling is on and whether its timer runs; the
// enable box and Timer2 only follow it.
TEST(PollState, TheBoxAndTheTimerFollowThePoller)
{
    PollFixture b;
    ASSERT_TRUE(b.connect(true, 2));
    // The box and the timer as the window shows them.
    struct ShownView final : kvb::PollingView {
        std::vector<std::string> shown;
        void enableBox(bool on) override { shown.push_back(on ? "box on" : "box off"); }
        void timer(bool on) override { shown.push_back(on ? "timer on" : "timer off"); }
        void interval(int) override {}
    } view;
    std::vector<std::string>& shown = view.shown;
    b.poller.attachView(&view);
    b.poller.boxes.startPoll = true;

    // The box shows its new value before its handling runs; a value it
    // already has runs nothing.
    b.setBox(true);
    b.setBox(true);
    EXPECT_EQ(shown, (std::vector<std::string>{"box on", "timer on"}));
    EXPECT_EQ(b.poller.startSequences(), 1);

    // Stopped for good: the box is cleared (its handling greys the lamp) and
    // the timer stops, once.
    shown.clear();
    b.poller.stopPolling();
    b.poller.stopPolling();
    EXPECT_EQ(shown, (std::vector<std::string>{"box off", "timer off"}));
    EXPECT_EQ(b.lampChanges.back(), (std::pair<LampId, int>{LampId::Polling, kvb::kLampGrey}));

    // The link holds the timer around an exchange only while polling is on.
    shown.clear();
    kvb::link::ChipMessage read(1, 2, 4, 0, 0);
    b.link.ReadSingleReg(read);
    EXPECT_TRUE(shown.empty());
    b.setBox(true);
    shown.clear();
    b.link.ReadSingleReg(read);
    EXPECT_EQ(shown, (std::vector<std::string>{"timer off", "timer on"}));
    EXPECT_TRUE(b.ticked());
}

TEST(PollTick, ATickInsideAnExchangeLeavesTheWorkToTheNextTick)
{
    PollFixture b;
    ASSERT_TRUE(b.connect(true, 2));
    b.poller.options[PollAction::ReadVolts] = true;
    b.poller.boxes.upr = true;
    b.setBox(true);
    b.calls.clear();
    b.lampChanges.clear();
    {
        kvb::link::ChipLink::ExchangeScope exchange(b.link);
        b.poller.Timer2_Timer();
    }
    EXPECT_TRUE(b.calls.empty());
    EXPECT_TRUE(b.lampChanges.empty());
    b.poller.Timer2_Timer();
    EXPECT_EQ(b.calls, (std::vector<std::string>{"upr0", "logs", "chkReadVolts"}));
}

}  // namespace
