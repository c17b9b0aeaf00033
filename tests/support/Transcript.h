#pragma once
// One ordered record of what the program does in a test, a line per step,
// so that a scenario test can state a whole sequence and fail on a step
// missing, added or moved.
//
// How a scenario test uses it:
//  1. Build the transport over `transcript.usb(simulatedUsb)`, before it
//     (LinkFixture does): every report that reaches the simulated board
//     becomes a line, chip frames decoded by the test's own reading of the
//     frame layouts (never the program's encoder). Tap the other peers and
//     services the test has: `tap(prompter)` for message boxes (after the
//     test's own `onAsk`, which it keeps),
//     `tap(programEnd)`, `tap(errorLogWindow, "comerr")`, `pollingView` for
//     the ENABLE POLLING box and Timer2, `gpib(bus)` for a GPIB driver; send
//     the link log's text to `logText` / `logCleared` (LinkFixture's view
//     does) and call `file(path)` when a step has written a file.
//  2. Take `mark()` before the step under test, run it, then compare the
//     lines since the mark, all or only some kinds, with the steps of the
//     procedure written out as literal lines:
//         EXPECT_TRUE(test::SameSteps(transcript.since(mark, {"chip", "box"}),
//                                     {"chip 0 dev00 cat03 adr09 dat00", ...}));
//     SameSteps shows a diff of both lists when they differ.
//  3. `onLine` runs after each line is added: a test can make a peer fail at
//     an exact step (unplug the board when the first chip frame goes out).
//
// Lines, by their first word:
//   chip 0 dev03 cat0A adr14 dat0ABC  a daisy-chain frame: device type (select
//                                     bit 6), device, category, address, data
//                                     (2 digits for a read or command, 4 for a
//                                     write); " badcrc", " select XX" or
//                                     " count N" follow when the CRC, the
//                                     select byte or the byte count do not fit
//   chip 0 cat02 adr16 dat00 +00 00   a single-device frame, with any bytes sent
//                                     after it
//   chip 1 buffer                     a read of a chain's unprompted responses
//   board 12 00 80 FA                 any other board command: code, sub-command
//                                     (or address), payload
//   usb search, usb close             a search for boards; a board's handle closed
//   box <text>                        a message box
//   log <line>, log cleared           a link-log line (when it ends); the box emptied
//   comerr <text>, fault <text>       a line of the communication-error or
//                                     fault-status window, without its time stamp
//   polling on|off, timer on|off      the ENABLE POLLING box; the poll timer
//   gpib <address> <text>             a GPIB write; "clear", "offline",
//                                     "read" for those calls
//   file <name>, file | <line>        a file written, then each of its lines
//   end                               the program ends
//   view <step>                       a window step a fixture records
//
// Its own checks (the frame layouts' worked frames, the other taps) are the
// TranscriptReading tests beside the connect scenarios.

#include "app/Polling.h"
#include "bench/GpibDriver.h"
#include "board/HidBackend.h"
#include "link/ErrorLogWindow.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kvb::test {

// A report the program wrote to the board, as a transcript line.
std::string DescribeRequest(std::span<const uint8_t> report);
// The chips' 4-bit CRC of a frame, as the frame layouts define it (for test
// peers that forge an answer).
int Crc4(std::span<const uint8_t> frame);

// Expected steps, written as pieces and joined.
using Steps = std::vector<std::string>;
inline Steps operator+(Steps a, const Steps& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class Transcript {
public:
    Transcript() = default;
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    std::vector<std::string> lines;
    std::function<void(const std::string&)> onLine;

    void add(std::string line);
    size_t mark() const { return lines.size(); }
    // The lines from `from` on, only those of the given kinds (all when
    // none are given).
    std::vector<std::string> since(size_t from,
                                   std::initializer_list<std::string> kinds = {}) const;

    // --- Taps ------------------------------------------------------------
    // A HID backend that passes everything to `inner` and records it; it
    // belongs to the transcript, which must outlive the transport.
    board::HidBackend& usb(board::HidBackend& inner);
    bench::GpibDriver& gpib(bench::GpibDriver& inner);
    void tap(ScriptedPrompter& prompter);
    void tap(ProgramEnd& programEnd);
    void tap(link::ErrorLogWindow& window, const std::string& kind);

    // The link log box's text as the link appends it.
    void logText(const std::string& text);
    void logCleared();
    // A file a step wrote, read back whole.
    void file(const std::string& path);

    struct PollingLines final : PollingView {
        Transcript& t;
        explicit PollingLines(Transcript& transcript) : t(transcript) {}
        void enableBox(bool ticked) override { t.add(ticked ? "polling on" : "polling off"); }
        void timer(bool running) override { t.add(running ? "timer on" : "timer off"); }
        void interval(int) override {}
    } pollingView{*this};

private:
    std::string pendingLog_;
    std::vector<std::unique_ptr<board::HidBackend>> usbTaps_;
    std::vector<std::unique_ptr<bench::GpibDriver>> gpibTaps_;
    std::map<const link::ErrorLogWindow*, size_t> shownText_;
};

// Exact equality of two step lists; on a difference, a diff of both (with
// "-" for an expected step missing and "+" for a step not expected).
::testing::AssertionResult SameSteps(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected);

}  // namespace kvb::test
