// The way from a configuration to identified devices, step by step as the
// board, the boxes, the link log and the window see it: the set-up and the
// identification on a daisy chain and a single device (each type alone,
// both, neither, the ends of the chain), their failures, the configuration
// dialog's OK, the menu's configuration, connect and disconnect.

#include "app/ConnectionFixture.h"
#include "sim/SimGpibBus.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace kvb;
using namespace kvb::test;

// --- Expected steps ---------------------------------------------------------

std::string Chip(int type, const std::string& fields)
{
    return "chip " + std::to_string(type) + " " + fields;
}

// The board search and the single-device set-up, then the mode line (the
// "Success:" line is left open for it). `open`: text an earlier search left
// open in the log, which its first line continues.
Steps Start(const std::string& part, bool daisy, const std::string& open = "")
{
    Steps s{"usb search", "log " + open + "Initializing driver for " + part + "EVB...",
            "log cleared", "board 14 00 FF FF 80 03 00 00 02 29 30", "board 14 01"};
    if (!daisy)
        return s +
               Steps{"log Success: " + part + "EVB detected, InitializeEvb: non-daisy chain mode"};
    return s + Steps{"log Success: " + part +
                         "EVB detected, InitializeEvb: daisy chain mode has been detected",
                     "board 14 00 FF FF 80 03 80 00 02 29 30", "board 14 01"};
}

const std::string kIdentifyLog = "log IdentifyDaisyChain: ";

Steps Identify(int type, const std::string& name)
{
    return {kIdentifyLog + "Sending Identify command to " + name,
            Chip(type, "dev00 cat03 adr09 dat00")};
}

Steps Reset(int type, const std::string& name)
{
    return {kIdentifyLog + "Sending RESET command to " + name,
            Chip(type, "dev01 cat03 adr12 dat00")};
}

// Identify device n for n = from .. to.
Steps Number(int type, const std::string& name, int from, int to)
{
    Steps s;
    for (int n = from; n <= to; ++n)
        s = s + Steps{kIdentifyLog + "Sending Identify Device " + std::to_string(n) +
                          " command to " + name,
                      Chip(type, "dev00 cat03 adr09 dat" + HexDigits(n, 2))};
    return s;
}

Steps Completed(int type, const std::string& name, int found)
{
    return {Chip(type, "dev00 cat03 adr09 dat3F"),
            kIdentifyLog + "Found " + std::to_string(found) + " " + name + " devices"};
}

// A whole chain numbered in one pass.
Steps Chain(int type, const std::string& name, int devices)
{
    return Identify(type, name) + Number(type, name, 2, devices) + Completed(type, name, devices);
}

// Three identify tries, a reset between them, and no acknowledge.
Steps NoAck(int type, const std::string& name)
{
    return Identify(type, name) + Reset(type, name) + Identify(type, name) + Reset(type, name) +
           Identify(type, name) + Steps{kIdentifyLog + name + " did not respond with ACK"};
}

const std::string kSingleLog = "log IdentifyNonDaisyChain: ";

// The user register read, the test pattern, the read-back and the saved
// value written back; each frame of a readable register carries two bytes
// for its answer.
Steps UserRegister(int type, const std::string& name, const std::string& saved)
{
    return {kSingleLog + "Testing " + name + " user register.",
            Chip(type, "cat02 adr16 dat00 +00 00"), Chip(type, "cat0A adr16 dat3A5A +00 00"),
            Chip(type, "cat02 adr16 dat00 +00 00"),
            Chip(type, "cat0A adr16 dat" + saved + " +00 00")};
}

// A device that does not answer the first read of its test.
Steps NoAnswer(int type, const std::string& name)
{
    return {kSingleLog + "Testing " + name + " user register.",
            Chip(type, "cat02 adr16 dat00 +00 00"), "comerr Unrecognized Response ",
            kSingleLog + name + " pipe communication error", "comerr Pipe Communication Error"};
}

Steps Serial(int type, const std::string& name, const std::string& serial)
{
    return {kSingleLog + "Reading 28-bit " + name + " serial number.",
            Chip(type, "cat02 adr1B dat00 +00 00"), Chip(type, "cat02 adr1C dat00 +00 00"),
            kSingleLog + "Found " + name + "serial number = 0x" + serial};
}

// --- The chips' answers changed on their way ----------------------------------

struct EditedAnswers : sim::SimChipBus {
    explicit EditedAnswers(sim::SimChipBus& to) : chips(to) {}
    std::vector<uint8_t> exchange(uint8_t code, uint8_t select,
                                  std::span<const uint8_t> frame) override
    {
        auto answer = chips.exchange(code, select, frame);
        ++exchanges;
        if (edit)
            edit(std::vector<uint8_t>(frame.begin(), frame.end()), answer);
        return answer;
    }
    sim::SimChipBus& chips;
    int exchanges = 0;
    std::function<void(const std::vector<uint8_t>&, std::vector<uint8_t>&)> edit;
};

const std::vector<uint8_t> kIdentifyFrame{0x03, 0x24, 0x04};
const std::vector<uint8_t> kIdentifyDevice2{0x03, 0x24, 0x26};
const std::vector<uint8_t> kIdentifyDevice14{0x03, 0x24, 0xEA};

class ConnectScenario : public ::testing::Test, public ConnectionFixture {
protected:
    ConnectScenario() { board->setChipBus(&edited); }

    // The link brought up for the devices fitted now, as the connect
    // button's set-up and identification do.
    void bringUp(bool daisy, bool secondType)
    {
        link.takeGpioSetupByte(daisy ? 8 : 0);
        link.SetFittedParts(secondType, "KVB71853", "KVB53961");
        pipe.setPipeCommandCode(daisy ? 0x16 : 0x15);
        mark = transcript.mark();
        if (link.InitializeDriver())
            link.InitializeEvb();
    }
    void fit(int type0, int type1)
    {
        chain.setDevices(0, type0);
        chain.setDevices(1, type1);
    }
    Steps steps(std::initializer_list<std::string> kinds = {}) const
    {
        return transcript.since(mark, kinds);
    }

    EditedAnswers edited{chain};
    size_t mark = 0;
    int corrupted = 0, corruptAcks = 0;
};

// --- Reading the board's traffic -------------------------------------------

std::string Described(uint8_t code, uint8_t select, std::vector<uint8_t> bytes, int count = -1)
{
    board::Report r{1, code, 1, static_cast<uint8_t>(count < 0 ? bytes.size() + 1 : count), select};
    std::copy(bytes.begin(), bytes.end(), r.begin() + 5);
    return DescribeRequest(r);
}

TEST(TranscriptReading, TheWorkedFramesOfTheFrameLayouts)
{
    EXPECT_EQ(Described(0x16, 0x00, {0x13, 0x48, 0x0C}), "chip 0 dev01 cat03 adr12 dat00");
    EXPECT_EQ(Described(0x16, 0x00, {0x03, 0x24, 0xEA}), "chip 0 dev00 cat03 adr09 dat0E");
    EXPECT_EQ(Described(0x16, 0x00, {0x03, 0x27, 0xFE}), "chip 0 dev00 cat03 adr09 dat3F");
    EXPECT_EQ(Described(0x16, 0x40, {0xF3, 0x28, 0x0E}), "chip 1 dev0F cat03 adr0A dat00");
    EXPECT_EQ(Described(0x16, 0x80, {0x1A, 0x5B, 0xA5, 0xAB}), "chip 0 dev01 cat0A adr16 dat3A5A");
    EXPECT_EQ(Described(0x16, 0x00, {0x13, 0x48, 0x0D}), "chip 0 dev01 cat03 adr12 dat00 badcrc");
    EXPECT_EQ(Described(0x16, 0x00, {0x1A, 0x5B, 0xA5, 0xAB}, 4),
              "chip 0 dev01 cat0A adr16 dat3A badcrc select 00");
    EXPECT_EQ(Described(0x16, 0x00, {0x13, 0x04, 0x0C}, 3),
              "chip 0 dev01 cat03 adr01 dat00 count 3");
    EXPECT_EQ(Described(0x15, 0x00, {0x25, 0x80, 0, 0}), "chip 0 cat02 adr16 dat00 +00 00");
    EXPECT_EQ(Described(0x15, 0x40, {0xA5, 0xBA, 0x5A}), "chip 1 cat0A adr16 dat3A5A");
    EXPECT_EQ(Described(0x18, 0x70, {}), "chip 1 buffer");
    board::Report sfrWrite{1, 0x12, 0x00, 0xA5, 0x00};
    EXPECT_EQ(DescribeRequest(sfrWrite), "board 12 00 A5 00");
}

// The other taps: a GPIB write by the instrument's address, a log line when
// it ends, a file's lines.
TEST(TranscriptReading, GpibWritesLogLinesAndFiles)
{
    Transcript transcript;
    sim::SimGpibBus bus;
    bench::GpibDriver& gpib = transcript.gpib(bus);
    const int32_t device = gpib.ibdev(0, 22, 0, 12, 1, 0);
    gpib.ibwrt(device, "F1R0", 4);
    gpib.ibclr(device);
    transcript.logText("Success: found, ");
    transcript.logText("next\r\nopen");
    const std::string path = ::testing::TempDir() + "transcript_file.txt";
    std::ofstream(path, std::ios::binary) << "first\r\nsecond\r\n";
    transcript.file(path);
    EXPECT_TRUE(SameSteps(transcript.lines,
                          {"gpib 22 F1R0", "gpib 22 clear", "log Success: found, next",
                           "file transcript_file.txt", "file | first", "file | second"}));
}

// --- Identification on a daisy chain ------------------------------------------

TEST_F(ConnectScenario, ADaisyChainIsSetUpThenNumberedOnceTypeZeroFirst)
{
    fit(3, 0);
    bringUp(true, false);
    EXPECT_TRUE(SameSteps(steps(), Start("KVB71853", true) + Chain(0, "KVB71853", 3)));
    EXPECT_EQ(link.DeviceCount1, 3);
    EXPECT_EQ(link.DeviceCount2, 0);
    EXPECT_EQ(link.gpioSpiSetup()[0], 8);  // the chosen mode, whatever the board returned
    EXPECT_EQ(link.gpioSpiSetup()[4], 0x80);

    fit(3, 2);
    bringUp(true, true);
    EXPECT_TRUE(SameSteps(steps(), Steps{"usb close"} + Start("KVB71853", true) +
                                       Chain(0, "KVB71853", 3) + Chain(1, "KVB53961", 2)));
    EXPECT_EQ(link.DeviceCount1, 3);
    EXPECT_EQ(link.DeviceCount2, 2);

    // No link mode chosen: the set-up, and nothing identified.
    link.takeGpioSetupByte(0x18);
    mark = transcript.mark();
    ASSERT_TRUE(link.InitializeDriver());
    EXPECT_FALSE(link.InitializeEvb());
    EXPECT_TRUE(SameSteps(steps(), {"usb close", "usb search",
                                    "log Initializing driver for KVB71853EVB...", "log cleared",
                                    "board 14 00 FF FF 80 03 00 00 02 29 30", "board 14 01"}));
    EXPECT_EQ(link.DeviceCount1, 0);
    EXPECT_EQ(link.DeviceCount2, 0);
}

// Each type without the other, and neither: a type that does not answer is
// tried three times, and the other type is numbered all the same.
TEST_F(ConnectScenario, EachTypeAloneAndNeither)
{
    const Steps again = Steps{"usb close"} + Start("KVB71853", true);
    fit(0, 2);
    bringUp(true, true);
    EXPECT_TRUE(SameSteps(steps(), Start("KVB71853", true) + NoAck(0, "KVB71853") +
                                       Chain(1, "KVB53961", 2)));
    EXPECT_EQ(link.DeviceCount1, 0);
    EXPECT_EQ(link.DeviceCount2, 2);

    fit(2, 1);
    chain.faults.silentFrom[1] = 1;
    bringUp(true, true);
    EXPECT_TRUE(SameSteps(steps(), again + Chain(0, "KVB71853", 2) + NoAck(1, "KVB53961")));
    EXPECT_EQ(link.DeviceCount1, 2);
    EXPECT_EQ(link.DeviceCount2, 0);

    chain.faults.silentFrom[0] = 1;
    bringUp(true, true);
    EXPECT_TRUE(SameSteps(steps(), again + NoAck(0, "KVB71853") + NoAck(1, "KVB53961")));
    EXPECT_EQ(link.DeviceCount1, 0);
    EXPECT_EQ(link.DeviceCount2, 0);
}

// Fourteen of each type; a lone device, above which numbers 2 to 14 are
// answered by nobody's identify answer; and a chain whose device 14 has
// another above it, which ends the numbering at 15 with 14 counted.
TEST_F(ConnectScenario, TheEndsOfTheChain)
{
    fit(14, 14);
    bringUp(true, true);
    EXPECT_TRUE(SameSteps(steps(), Start("KVB71853", true) + Chain(0, "KVB71853", 14) +
                                       Chain(1, "KVB53961", 14)));
    EXPECT_EQ(link.DeviceCount1, 14);
    EXPECT_EQ(link.DeviceCount2, 14);

    const Steps again = Steps{"usb close"} + Start("KVB71853", true);
    fit(1, 0);
    bringUp(true, false);
    EXPECT_TRUE(SameSteps(steps(), again + Identify(0, "KVB71853") + Number(0, "KVB71853", 2, 14) +
                                       Completed(0, "KVB71853", 1)));
    EXPECT_EQ(link.DeviceCount1, 1);

    fit(14, 0);
    edited.edit = [](const std::vector<uint8_t>& frame, std::vector<uint8_t>& answer) {
        if (frame != kIdentifyDevice14)
            return;
        answer.at(1) |= 0x01;  // data bit 12: more devices above
        answer.at(3) = static_cast<uint8_t>((answer[3] & 0xF0) | Crc4(answer));
    };
    bringUp(true, false);
    EXPECT_TRUE(SameSteps(steps(), again + Identify(0, "KVB71853") + Number(0, "KVB71853", 2, 14) +
                                       Completed(0, "KVB71853", 15)));
    EXPECT_EQ(link.DeviceCount1, 14);
}

// An acknowledge that fails its CRC counts as none, without an error
// logged: the third try is still taken, and one that fails three times
// ends the identification. A short answer while numbering starts a new
// pass with a reset; a chain that breaks off three times is given up with
// the count its passes reached.
TEST_F(ConnectScenario, CorruptShortAndMissingAnswers)
{
    fit(3, 0);
    edited.edit = [this](const std::vector<uint8_t>& frame, std::vector<uint8_t>& answer) {
        if (frame == kIdentifyFrame && corrupted++ < corruptAcks)
            answer.at(3) ^= 0x01;
    };
    corruptAcks = 2;
    bringUp(true, false);
    const Steps twoTries = Identify(0, "KVB71853") + Reset(0, "KVB71853") +
                           Identify(0, "KVB71853") + Reset(0, "KVB71853");
    EXPECT_TRUE(SameSteps(steps(), Start("KVB71853", true) + twoTries + Chain(0, "KVB71853", 3)));
    EXPECT_EQ(link.DeviceCount1, 3);

    corrupted = 0;
    corruptAcks = 3;
    bringUp(true, false);
    const Steps again = Steps{"usb close"} + Start("KVB71853", true);
    EXPECT_TRUE(SameSteps(steps(), again + NoAck(0, "KVB71853")));
    EXPECT_EQ(link.DeviceCount1, 0);
    EXPECT_EQ(sampleFlags, 0);

    bool cut = false;
    edited.edit = [&cut](const std::vector<uint8_t>& frame, std::vector<uint8_t>& answer) {
        if (frame == kIdentifyDevice2 && !cut) {
            cut = true;
            answer.resize(3);  // the board counts 4: below 5
        }
    };
    bringUp(true, false);
    EXPECT_TRUE(SameSteps(steps(), again + Identify(0, "KVB71853") + Number(0, "KVB71853", 2, 2) +
                                       Reset(0, "KVB71853") + Chain(0, "KVB71853", 3)));
    EXPECT_EQ(link.DeviceCount1, 3);

    edited.edit = nullptr;
    chain.faults.silentFrom[0] = 3;
    bringUp(true, false);
    const Steps pass = Identify(0, "KVB71853") + Number(0, "KVB71853", 2, 3);
    EXPECT_TRUE(SameSteps(
        steps(), again + pass + Reset(0, "KVB71853") + pass + Reset(0, "KVB71853") + pass +
                     Steps{kIdentifyLog + "KVB71853 responded incorrectly to Identify command"}));
    EXPECT_EQ(link.DeviceCount1, 2);
}

// The board lost at the first chip frame: the pipe sends it once more,
// tells the loss once, and nothing more goes out for either type.
TEST_F(ConnectScenario, ALostBoardIsToldOnceAndEndsTheIdentification)
{
    fit(3, 2);
    transcript.onLine = [this](const std::string& line) {
        if (line.rfind("chip", 0) == 0)
            board->faults.noAnswer = true;
    };
    bringUp(true, true);
    EXPECT_TRUE(SameSteps(
        steps(),
        Start("KVB71853", true) + Identify(0, "KVB71853") +
            Steps{Chip(0, "dev00 cat03 adr09 dat00"),
                  "box USB Communications lost, Disconnect and Reconnect, Polling Terminated"}));
    EXPECT_EQ(link.DeviceCount1, 0);
    EXPECT_EQ(link.DeviceCount2, 0);

    // The same on a single device: neither the pattern nor the saved value
    // is written to a lost board.
    board->faults.noAnswer = false;
    bringUp(false, true);
    EXPECT_TRUE(SameSteps(
        steps(),
        Steps{"usb close"} + Start("KVB71853", false) +
            Steps{kSingleLog + "Testing KVB71853 user register.",
                  Chip(0, "cat02 adr16 dat00 +00 00"), Chip(0, "cat02 adr16 dat00 +00 00"),
                  "box USB Communications lost, Disconnect and Reconnect, Polling Terminated",
                  "comerr Unrecognized Response ", kSingleLog + "KVB71853 pipe communication error",
                  "comerr Pipe Communication Error"}));
}

TEST_F(ConnectScenario, NoBoardEndsTheProgramOnCancel)
{
    usb.unplugAll();
    bringUp(true, false);
    EXPECT_TRUE(SameSteps(
        steps(), {"usb search",
                  "box Please check USB connection.\nDravonel HID USB (PID 2035)  KVB71853  "
                  "Evaluation Board not found.",
                  "end", "log Initializing driver for KVB71853EVB...",
                  "log Error: KVB71853EVB not detected. Please check connections."}));
}

// --- Identification of a single device ----------------------------------------

TEST_F(ConnectScenario, ASingleDeviceOfEachTypeIsTestedAndKeepsItsUserRegister)
{
    fit(1, 1);
    auto& zero = chain.device(0, 1).regs;
    auto& one = chain.device(1, 1).regs;
    zero[150] = 0x1234;
    zero[155] = 2;  // serial number: high 1, low 2
    zero[156] = 1;
    one[150] = 0x0ABC;
    one[155] = 0x3FFF;  // the largest 28-bit serial number
    one[156] = 0x3FFF;
    bringUp(false, true);
    EXPECT_TRUE(SameSteps(steps(), Start("KVB71853", false) + UserRegister(0, "KVB71853", "1234") +
                                       Serial(0, "KVB71853", "00004002") +
                                       UserRegister(1, "KVB53961", "0ABC") +
                                       Serial(1, "KVB53961", "0FFFFFFF")));
    EXPECT_EQ(zero[150], 0x1234);
    EXPECT_EQ(one[150], 0x0ABC);
    EXPECT_EQ(link.DeviceCount1, 1);
    EXPECT_EQ(link.DeviceCount2, 1);
    EXPECT_FALSE(link.DaisyChainMode);
}

// A type that does not answer its first read: nothing more is sent to it.
// An answer cut short after the test pattern: the saved value goes back.
// A register that does not hold the pattern: not found, no serial number.
TEST_F(ConnectScenario, ASingleDeviceThatFailsItsTest)
{
    fit(1, 0);
    chain.device(0, 1).regs[150] = 0x1234;
    bringUp(false, true);
    EXPECT_TRUE(SameSteps(steps(), Start("KVB71853", false) + UserRegister(0, "KVB71853", "1234") +
                                       Serial(0, "KVB71853", "00123401") +
                                       NoAnswer(1, "KVB53961")));
    EXPECT_EQ(link.DeviceCount1, 1);
    EXPECT_EQ(link.DeviceCount2, 0);
    EXPECT_EQ(sampleFlags, link::FlagUnrecognized | link::FlagPipeError);

    const int start = edited.exchanges;
    edited.edit = [&](const std::vector<uint8_t>&, std::vector<uint8_t>& answer) {
        if (edited.exchanges == start + 3)
            answer.clear();  // the read-back of the pattern
    };
    bringUp(false, false);
    const Steps again = Steps{"usb close"} + Start("KVB71853", false);
    EXPECT_TRUE(SameSteps(
        steps(),
        again + Steps{kSingleLog + "Testing KVB71853 user register.",
                      Chip(0, "cat02 adr16 dat00 +00 00"), Chip(0, "cat0A adr16 dat3A5A +00 00"),
                      Chip(0, "cat02 adr16 dat00 +00 00"), "comerr Unrecognized Response ",
                      kSingleLog + "KVB71853 pipe communication error",
                      "comerr Pipe Communication Error", Chip(0, "cat0A adr16 dat1234 +00 00")}));
    EXPECT_EQ(chain.device(0, 1).regs[150], 0x1234);
    EXPECT_EQ(link.DeviceCount1, 0);

    edited.edit = nullptr;
    chain.registers().kinds[0][150] = sim::SimRegisterMap::kReadOnly;
    bringUp(false, false);
    EXPECT_TRUE(SameSteps(steps(), again + UserRegister(0, "KVB71853", "1234") +
                                       Steps{kSingleLog + "KVB71853 not found"}));
    EXPECT_EQ(link.DeviceCount1, 0);
}

// --- The configuration dialog's OK, the menu, connect and disconnect ------------

const std::string kLost =
    "box USB Communications lost, Disconnect and Reconnect, Polling Terminated";
const std::string kNotFound =
    "log InitializeEvb: Did not find KVB5396x / 71853 IC. Check connections and power";

// The connect after a link was found and identified: the link mode's
// controls, then the connected state, which stops polling.
Steps Connected(bool daisy)
{
    if (daisy)
        return {"view daisy 1", "view upr 1", "polling off", "timer off", "view connected 1"};
    return {"polling off", "timer off", "view daisy 0", "view upr 0", "view connected 0"};
}

// OK with each link and device option, on a chain of two devices of each
// type and a stack size of 5: the parts named, the set-up of the link
// chosen, the types fitted identified, and the connected state.
TEST(ConnectScenarioOk, EachLinkAndDeviceOptionConnects)
{
    struct Row {
        LinkChoice link;
        DeviceChoice devices;
        std::string part2;
        Steps identified;
        int count1, count2;
    };
    const Steps serial0 = Serial(0, "KVB53960", "00123401");
    const Row rows[] = {
        {LinkChoice::DaisyChain, DeviceChoice::Kvb71853Only, "NONE", Chain(0, "KVB71853", 2), 2, 0},
        {LinkChoice::DaisyChain, DeviceChoice::Kvb53960Only, "", Chain(0, "KVB53960", 2), 2, 0},
        {LinkChoice::DaisyChain, DeviceChoice::Kvb53960And53961, "KVB53961",
         Chain(0, "KVB53960", 2) + Chain(1, "KVB53961", 2), 2, 2},
        {LinkChoice::NonDaisyChain, DeviceChoice::Kvb71853Only, "",
         UserRegister(0, "KVB71853", "0000") + Serial(0, "KVB71853", "00123401"), 1, 0},
        {LinkChoice::NonDaisyChain, DeviceChoice::Kvb53960Only, "",
         UserRegister(0, "KVB53960", "0000") + serial0, 1, 0},
        {LinkChoice::NonDaisyChain, DeviceChoice::Kvb53960And53961, "KVB53961",
         UserRegister(0, "KVB53960", "0000") + serial0 + UserRegister(1, "KVB53961", "0000") +
             Serial(1, "KVB53961", "00123501"),
         1, 1},
    };
    for (const Row& row : rows) {
        ConnectionFixture b;
        b.chain.setDevices(0, 2);
        b.chain.setDevices(1, 2);
        b.poller.boxes.startPoll = true;
        const bool daisy = row.link == LinkChoice::DaisyChain;
        const std::string part1 =
            row.devices == DeviceChoice::Kvb71853Only ? "KVB71853" : "KVB53960";
        b.accept(row.link, row.devices, 5);
        SCOPED_TRACE(part1 + "/" + row.part2 + (daisy ? " daisy chain" : " single device"));
        EXPECT_TRUE(SameSteps(b.transcript.lines, Steps{"view tabs", "view upr 0"} +
                                                      Start(part1, daisy) + row.identified +
                                                      Connected(daisy)));
        EXPECT_EQ(b.link.PartName2, row.part2);
        EXPECT_EQ(b.link.DeviceCount1, row.count1);
        EXPECT_EQ(b.link.DeviceCount2, row.count2);
        EXPECT_EQ(b.link.UprPollingEnabled, daisy);
        EXPECT_EQ(b.caption.rfind(daisy ? "KVB71853 Device: Daisy Chain  Version "
                                        : "KVB71853 Device: Non-Daisy Chain  Version ",
                                  0),
                  0u);
        EXPECT_EQ(b.lamp(LampId::UsbConnected), kLampGreen);
        EXPECT_EQ(b.lamp(LampId::Pres1), row.count2 ? kLampGreen : kLampGrey);
        // The auto-start box: shown after a daisy-chain connect, hidden and
        // cleared after a single-device one.
        EXPECT_EQ(b.poller.boxes.startPollShown, daisy);
        EXPECT_EQ(b.poller.boxes.startPoll, daisy);
    }
}

// The menu: the dialog's OK connects with identification, then the menu
// searches for the board again and takes the link and the counts as chosen,
// without set-up or identification and with unprompted responses off.
TEST(ConnectScenarioMenu, TheMenuTakesTheChosenCountsWithoutSetUpOrIdentification)
{
    ConnectionFixture b;
    b.chain.setDevices(0, 2);
    b.chain.setDevices(1, 2);
    b.dialogAnswer = [&b] { b.connection.CancelButton_Click(); };
    b.connection.ConfigureFromMenu();
    EXPECT_TRUE(SameSteps(b.transcript.lines, {"view modal dialog"}));

    const Steps search{"usb close", "usb search", "log Initializing driver for KVB53960EVB...",
                       "log cleared"};
    b.dialogAnswer = [&b] { b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb53960And53961, 5); };
    size_t mark = b.transcript.mark();
    b.connection.ConfigureFromMenu();
    EXPECT_TRUE(
        SameSteps(b.transcript.since(mark), Steps{"view modal dialog", "view tabs", "view upr 0"} +
                                                Start("KVB53960", true) + Chain(0, "KVB53960", 2) +
                                                Chain(1, "KVB53961", 2) + Connected(true) + search +
                                                Steps{"view daisy 1", "view connected 0"}));
    EXPECT_EQ(b.link.DeviceCount1, 5);
    EXPECT_EQ(b.link.DeviceCount2, 5);
    EXPECT_TRUE(b.link.DaisyChainMode);
    EXPECT_FALSE(b.link.UprPollingEnabled);

    b.dialogAnswer = [&b] {
        b.accept(LinkChoice::NonDaisyChain, DeviceChoice::Kvb53960And53961, 5);
    };
    b.chain.setDevices(0, 1);
    b.chain.setDevices(1, 0);  // the dialog's connect finds no type-1 device
    mark = b.transcript.mark();
    b.connection.ConfigureFromMenu();
    EXPECT_TRUE(SameSteps(b.transcript.since(mark),
                          Steps{"view modal dialog", "view tabs", "view upr 0", "usb close"} +
                              Start("KVB53960", false, "Success: KVB53960EVB detected, ") +
                              UserRegister(0, "KVB53960", "0000") +
                              Serial(0, "KVB53960", "00123401") + NoAnswer(1, "KVB53961") +
                              Steps{"view daisy 0", "view upr 0", "view connected 0"} + search +
                              Steps{"view daisy 0", "view connected 0"}));
    EXPECT_EQ(b.link.DeviceCount1, 1);
    EXPECT_EQ(b.link.DeviceCount2, 1);
    EXPECT_FALSE(b.link.DaisyChainMode);
    EXPECT_EQ(b.lamp(LampId::Pres1), kLampGreen);
}

// Disconnect while polling: polling stopped for good, the board closed,
// the counts kept; a poll tick then sends nothing; Connect searches again.
TEST(ConnectScenarioConnect, DisconnectThenConnectAgain)
{
    ConnectionFixture b;
    b.chain.setDevices(0, 3);
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb71853Only, 3);
    b.poller.setPollingOn(true);
    size_t mark = b.transcript.mark();
    b.connection.Disconnect();
    b.poller.Timer2_Timer();
    EXPECT_TRUE(SameSteps(b.transcript.since(mark),
                          {"polling off", "timer off", "usb close", "view not connected 0"}));
    EXPECT_EQ(b.link.DeviceCount1, 3);
    EXPECT_FALSE(b.link.UprPollingEnabled);
    EXPECT_EQ(b.lamp(LampId::UsbConnected), kLampGrey);
    EXPECT_EQ(b.lamp(LampId::Pres0), kLampGrey);

    mark = b.transcript.mark();
    b.connection.Connect();
    EXPECT_TRUE(SameSteps(b.transcript.since(mark),
                          Steps{"view upr 0"} + Start("KVB71853", true) + Chain(0, "KVB71853", 3) +
                              Steps{"view daisy 1", "view upr 1", "view connected 1"}));
}

// A connect that finds no device, or loses the board, leaves the window not
// connected: the line that says so, one box at most, polling left as it
// was, no timer started, no unprompted responses to read; the board stays
// open, and Connect tries again.
TEST(ConnectScenarioConnect, NothingFoundOrABoardLostLeavesTheWindowNotConnected)
{
    ConnectionFixture b;
    b.chain.setDevices(0, 0);
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb71853Only, 3);
    const Steps notConnected{"view daisy 1", "view upr 1", kNotFound, "view not connected 1"};
    EXPECT_TRUE(SameSteps(b.transcript.lines, Steps{"view tabs", "view upr 0"} +
                                                  Start("KVB71853", true) + NoAck(0, "KVB71853") +
                                                  notConnected));
    EXPECT_TRUE(b.poller.pollingOn());
    EXPECT_EQ(b.lamp(LampId::UsbConnected), kLampGrey);
    EXPECT_EQ(b.lamp(LampId::Pres0), kLampGrey);
    EXPECT_TRUE(b.link.EvbConnected());

    b.chain.setDevices(0, 2);
    size_t mark = b.transcript.mark();
    b.connection.Connect();
    const Steps again = Steps{"view upr 0", "usb close"} + Start("KVB71853", true);
    EXPECT_TRUE(
        SameSteps(b.transcript.since(mark), again + Chain(0, "KVB71853", 2) + Connected(true)));
    ASSERT_TRUE(b.link.UprPollingEnabled);

    b.transcript.onLine = [&b](const std::string& line) {
        if (line.rfind("chip", 0) == 0)
            b.board->faults.noAnswer = true;
    };
    mark = b.transcript.mark();
    b.connection.Connect();
    EXPECT_TRUE(SameSteps(b.transcript.since(mark),
                          again + Identify(0, "KVB71853") +
                              Steps{Chip(0, "dev00 cat03 adr09 dat00"), kLost} + notConnected));
    EXPECT_EQ(b.link.DeviceCount1, 0);
    EXPECT_FALSE(b.link.UprPollingEnabled);
}

// No board: Cancel in the search's box ends the program; nothing is sent
// and the window is left as it was.
TEST(ConnectScenarioConnect, NoBoardAndCancelEndsTheProgram)
{
    ConnectionFixture b;
    b.usb.unplugAll();
    b.accept(LinkChoice::DaisyChain, DeviceChoice::Kvb71853Only, 3);
    EXPECT_TRUE(SameSteps(b.transcript.lines,
                          {"view tabs", "view upr 0", "usb search",
                           "box Please check USB connection.\nDravonel HID USB (PID 2035)  "
                           "KVB71853  Evaluation Board "
                           "not found.",
                           "end", "log Initializing driver for KVB71853EVB...",
                           "log Error: KVB71853EVB not detected. Please check connections."}));
}

}  // namespace
