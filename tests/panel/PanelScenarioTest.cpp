// The board panel's multi-step commands as the board sees them: every port
// register written and read back in the order the commands take them, to
// the last bit of port 4, and what follows a lost answer, a failed write,
// a Retry or a Cancel.

#include "panel/PanelFixture.h"
#include "support/HexBytes.h"

#include <algorithm>
#include <functional>

using namespace kvb;
using namespace kvb::panel;
using namespace kvb::test;

namespace {

// A special-function register written, then read back.
Steps Wr(const std::string& adr, int value)
{
    return {"board 12 00 " + adr + " " + HexDigits(value, 2), "board 12 01 " + adr};
}

const std::string kCheck = "box Please check USB connection.\ncheckStatus";
const Steps kRetried{kCheck, "usb close", "usb search"};
const Steps kCancelled{kCheck, "usb close", "end"};

class PanelScenario : public PanelTest {
protected:
    // Sets a row's eight boxes to a byte (input mode: ticked = analog).
    void setRow(PortRow row, int port, int byte)
    {
        for (int bit = 0; bit < 8; ++bit)
            panel().ports.setBox(row, port, bit, (byte >> bit & 1) != 0);
    }
    // The board leaves the first request `line` unanswered.
    void loseAnswerAfter(const std::string& line)
    {
        transcript.onLine = [this, line, armed = true](const std::string& l) mutable {
            if (armed && l == line)
                board->faults.noAnswer = true, armed = false;
            else if (l.rfind("box ", 0) == 0)
                board->faults.noAnswer = false;
        };
    }
    PortModel& ports() { return panel().ports; }
};

// "Reset GPIO" bit by bit: the output modes, port 3 high, the other ports
// high, the input modes; port 3 goes high with the first pass, so never
// through low. Each change is written and read back at once.
TEST_F(PanelScenario, ResetGpio)
{
    // Without Auto Write / Read nothing is sent; a label follows only a row
    // whose boxes changed.
    ports().resetGpio();
    EXPECT_TRUE(transcript.lines.empty());
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(ports().writeLabel(PortRow::OutputMode, p), p < 4 ? "00" : "--") << p;
        EXPECT_EQ(ports().writeLabel(PortRow::Data, p), "FF") << p;
        EXPECT_EQ(ports().writeLabel(PortRow::InputMode, p), "--") << p;
    }

    // Every data pin low, push-pull on P0.0 and P4.7, analog on P0.0 and P4.7.
    for (int p = 0; p < 5; ++p) {
        setRow(PortRow::Data, p, 0x00);
        setRow(PortRow::OutputMode, p, p == 0 ? 0x01 : p == 4 ? 0x80 : 0x00);
        setRow(PortRow::InputMode, p, p == 0 ? 0x01 : p == 4 ? 0x80 : 0x00);
    }
    ports().autoWriteRead = true;
    auto reset = [](bool portZero) {
        Steps s;
        for (int bit = 0; bit < 8; ++bit) {
            const int high = (2 << bit) - 1;  // bits 0 to `bit`
            if (bit == 0 && portZero)
                s = s + Wr("A4", 0x00);
            if (bit == 7)
                s = s + Wr("AE", 0x00);
            for (const char* adr : {"B0", "80", "90", "A0", "C7"})
                s = s + Wr(adr, high);
            if (bit == 0 && portZero)
                s = s + Wr("F1", 0xFF);
            if (bit == 7)
                s = s + Wr("F5", 0xFF);
        }
        return s;
    };
    size_t mark = transcript.mark();
    ports().resetGpio();
    EXPECT_TRUE(SameSteps(transcript.since(mark), reset(true)));

    // A read-back lost on the way: one box, and the rest all the same.
    for (int p = 0; p < 5; ++p)
        setRow(PortRow::Data, p, 0x00);
    setRow(PortRow::OutputMode, 4, 0x80);
    setRow(PortRow::InputMode, 4, 0x80);
    loseAnswerAfter("board 12 01 AE");
    t.prompter.script = {Answer::Retry};
    mark = transcript.mark();
    ports().resetGpio();
    Steps expected = reset(false);
    const auto lost = std::find(expected.begin(), expected.end(), "board 12 01 AE") + 1;
    expected.insert(lost, kRetried.begin(), kRetried.end());
    EXPECT_TRUE(SameSteps(transcript.since(mark), expected));
}

// "Write Read All" from the pins' starting states: output modes, data, input
// modes of ports 0 to 4, each written and read back. A failed write is not
// told; its read-back shows the mismatch.
TEST_F(PanelScenario, WriteReadAll)
{
    transcript.onLine = [this](const std::string& line) {
        board->faults.failWrite = line == "board 12 00 90 09";
    };
    ports().writeReadAll();
    EXPECT_TRUE(SameSteps(transcript.lines, Wr("A4", 0xC0) + Wr("A5", 0xF6) + Wr("A6", 0xF0) +
                                                Wr("A7", 0x04) + Wr("AE", 0x00) + Wr("80", 0x00) +
                                                Wr("90", 0x09) + Wr("A0", 0x00) + Wr("B0", 0x00) +
                                                Wr("C7", 0x00) + Wr("F1", 0xFF) + Wr("F2", 0xFF) +
                                                Wr("F3", 0xFF) + Wr("F4", 0xFF) + Wr("F5", 0xFF)));
    EXPECT_FALSE(ports().autoWriteRead);
    EXPECT_EQ(ports().readLabel(PortRow::Data, 1), "FF");
    for (int lamp = 0; lamp < 15; ++lamp)
        EXPECT_EQ(ports().lamp(lamp), lamp == 6 ? Lamp::LightRed : Lamp::LightGreen) << lamp;
}

// "Sample GP": the 26 listed registers read in row order, the data boxes set
// from rows 0, 1, 2, 16 and 17, then every port's data row once more.
TEST_F(PanelScenario, SampleGp)
{
    Steps reads;
    for (const char* adr :
         {"80", "90", "A0", "A1", "A2", "A3", "A4", "A5", "A6", "D4", "F5", "D5", "D6",
          "F1", "F2", "F3", "B0", "C7", "F4", "A7", "AE", "DF", "E1", "E2", "E3", "F8"})
        reads.push_back("board 12 01 " + std::string(adr));
    auto rows = [](int port0) {
        return Wr("80", port0) + Wr("90", 0x00) + Wr("A0", 0x00) + Wr("B0", 0x02) + Wr("C7", 0x80);
    };
    board->sfr[0x80] = 0x81;
    board->sfr[0x90] = 0x00;  // P1.0 and P1.3 go low
    board->sfr[0xA0] = 0x00;
    board->sfr[0xB0] = 0x02;
    board->sfr[0xC7] = 0x80;
    ports().autoWriteRead = true;
    ports().sampleGp();
    EXPECT_TRUE(SameSteps(transcript.lines, reads + Wr("80", 0x01) + Wr("80", 0x81) +
                                                Wr("90", 0x08) + Wr("90", 0x00) + Wr("B0", 0x02) +
                                                Wr("C7", 0x80) + rows(0x81)));

    // Port 0's answer lost: one box, its boxes kept and written as they are.
    board->sfr[0x80] = 0x00;
    loseAnswerAfter("board 12 01 80");
    t.prompter.script = {Answer::Retry};
    size_t mark = transcript.mark();
    ports().sampleGp();
    Steps retried = reads;
    retried.insert(retried.begin() + 1, kRetried.begin(), kRetried.end());
    EXPECT_TRUE(SameSteps(transcript.since(mark), retried + rows(0x81)));

    // An answer whose flag byte is not 0 still carries the port's value.
    board->sfr[0x80] = 0x80;
    board->faults.sfrReadFlag = 0x01;
    mark = transcript.mark();
    ports().sampleGp();
    EXPECT_TRUE(SameSteps(transcript.since(mark), reads + Wr("80", 0x80) + rows(0x80)));
    EXPECT_EQ(panel().sfr.rows[0].lamp, Lamp::LightRed);
}

// "Clear Analog" makes each analog pin digital as it goes, then writes ports 0
// to 2 and reads them back. The multiplexer write starts with it, clears
// ports 3 and 4 as well, then makes the positive input's pin analog, then the
// negative one's, and sends the inputs last.
TEST_F(PanelScenario, ClearAnalogAndTheMultiplexerWrite)
{
    setRow(PortRow::InputMode, 0, 0x01);
    setRow(PortRow::InputMode, 4, 0x80);
    ports().autoWriteRead = true;
    ports().clearAnalog();
    const Steps cleared{"board 12 00 F1 FF", "board 12 00 F2 FF", "board 12 00 F3 FF",
                        "board 12 01 F1",    "board 12 01 F2",    "board 12 01 F3"};
    EXPECT_TRUE(SameSteps(transcript.lines, Wr("F1", 0xFF) + Wr("F5", 0xFF) + cleared));

    ports().autoWriteRead = false;
    McuAdcModel& adc = panel().mcuAdc;
    adc.muxPositive = 11;  // P4.0
    adc.muxNegative = 18;  // P0.4
    const size_t mark = transcript.mark();
    adc.writeMux();
    EXPECT_EQ(adc.modeByte, (std::array<std::string, 2>{"11", "18"}));
    EXPECT_TRUE(
        SameSteps(transcript.since(mark),
                  cleared + Steps{"board 12 00 F4 FF", "board 12 00 F5 FF", "board 12 00 F5 FE",
                                  "board 12 00 F1 EF", "board 0C 00 0B 12"}));
}

TEST_F(PanelScenario, InitializeAdIo)
{
    // From the pins' starting states: mode, read, data, read; P1.5 to P1.7 kept.
    panel().adcChip.initAdcIo();
    EXPECT_TRUE(SameSteps(transcript.lines, Wr("A5", 0xF6) + Wr("90", 0x0B)));
    EXPECT_EQ(ports().lamp(PortModel::lampIndex(PortRow::Data, 1)), Lamp::LightGreen);

    // With Auto Write / Read, each box set goes out as it changes: the modes
    // of bits 0 to 4, then the levels of bits 0, 1, 3, 2, 4.
    setRow(PortRow::OutputMode, 1, 0xA9);
    setRow(PortRow::Data, 1, 0x54);
    ports().autoWriteRead = true;
    size_t mark = transcript.mark();
    panel().adcChip.initAdcIo();
    EXPECT_TRUE(SameSteps(transcript.since(mark),
                          Wr("A5", 0xA8) + Wr("A5", 0xAA) + Wr("A5", 0xAE) + Wr("A5", 0xA6) +
                              Wr("A5", 0xB6) + Wr("90", 0x55) + Wr("90", 0x57) + Wr("90", 0x5F) +
                              Wr("90", 0x5B) + Wr("90", 0x4B) + Wr("A5", 0xB6) + Wr("90", 0x4B)));

    // A lost read-back: one box, and the data still written and read.
    ports().autoWriteRead = false;
    loseAnswerAfter("board 12 01 A5");
    t.prompter.script = {Answer::Retry};
    mark = transcript.mark();
    panel().adcChip.initAdcIo();
    EXPECT_TRUE(SameSteps(transcript.since(mark), Wr("A5", 0xB6) + kRetried + Wr("90", 0x4B)));
    EXPECT_EQ(ports().lamp(PortModel::lampIndex(PortRow::OutputMode, 1)), Lamp::LightRed);
}

// A board that stops answering: the first read-back's box, whose Cancel
// ends the program; nothing more goes out and no second box comes.
TEST(PanelScenarioCancel, EachCommandStopsAtTheFirstLostAnswer)
{
    struct Command {
        const char* name;
        std::function<void(BoardPanel&)> run;
        Steps sent;
    };
    const Command commands[] = {
        {"Reset GPIO", [](BoardPanel& p) { p.ports.resetGpio(); }, Wr("90", 0x08)},
        {"Write Read All", [](BoardPanel& p) { p.ports.writeReadAll(); }, Wr("A4", 0xC0)},
        {"Clear Analog",
         [](BoardPanel& p) { p.ports.clearAnalog(); },
         {"board 12 00 F1 FF", "board 12 00 F2 FF", "board 12 00 F3 FF", "board 12 01 F1"}},
        {"Sample GP", [](BoardPanel& p) { p.ports.sampleGp(); }, {"board 12 01 80"}},
        {"Initialize AD IO",
         [](BoardPanel& p) {
             p.ports.autoWriteRead = false;
             p.ports.setBox(PortRow::OutputMode, 1, 0, true);  // P1.0 and P1.1 to change
             p.ports.setBox(PortRow::OutputMode, 1, 1, false);
             p.ports.autoWriteRead = true;
             p.adcChip.initAdcIo();
         },
         Wr("A5", 0xF4)},
    };
    for (const Command& command : commands) {
        TestServices t;
        sim::SimHidBackend usb;
        auto board = usb.plug(t.clock);
        Transcript transcript;
        transcript.tap(t.prompter);
        transcript.tap(t.programEnd);
        AppContext context(t.services, transcript.usb(usb));
        ASSERT_TRUE(context.panel.load());
        context.panel.ports.autoWriteRead = true;
        board->faults.noAnswer = true;
        const size_t mark = transcript.mark();
        command.run(context.panel);
        EXPECT_TRUE(SameSteps(transcript.since(mark), command.sent + kCancelled)) << command.name;
    }
}

}  // namespace
