/*
 * Tests the two balance dialogs that the fixture provides. `sequence` edits balance status banks
 * in four-hex-digit boxes held to twelve bits (0x0FFF). `values` edits 28-bit balance values in
 * seven-digit hex and nine-digit decimal boxes; each value is stored as two 14-bit registers, with
 * row n at image registers 160 + 2n and 161 + 2n. The tests cover typing, overtyping, Escape,
 * paste and Delete against those limits. They also check that the broadcast address 15 and the
 * identify address 0 are refused before any frame is sent, and that values nobody read, loaded or
 * typed for the device now chosen are never written.
 */
#include "app/BalanceFixture.h"
#include "link/RegisterDefinitionFile.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace kvb::test {
namespace {

// The balance setup register that every bank access rewrites before touching the status register.
constexpr int kSetup = 147;

class BalanceDialogsTest : public BalanceFixture, public ::testing::Test {};

TEST_F(BalanceDialogsTest, BankEditorsStayInStep)
{
    // "0FF1" is 0x0FF1, which is 4081: the text, the up-down control and the bit boxes of row 0
    // must all agree after one key.
    HexEdit edit{"0FFF", 4, 4, 0};
    ASSERT_TRUE(sequence.tbRegdata_KeyPress(0, edit, '1'));
    EXPECT_EQ(edit.text, "0FF1");
    EXPECT_EQ(edit.caret, 1);
    EXPECT_EQ(sequence.upDown[0], 4081);
    EXPECT_EQ(sequence.bits[0], 0x0FF1);
    EXPECT_FALSE(sequence.tbRegdata_KeyPress(0, edit, 'x'));

    // A one-digit box emptied by Backspace still shows "0", never an empty text.
    HexEdit one{"0", 1, 1, 0};
    ASSERT_TRUE(sequence.tbRegdata_KeyPress(1, one, kKeyBackspace));
    EXPECT_EQ(one.text, "0");

    // Bit cells are numbered box * 12 + bit, so 2 * 12 + 11 is bit 11 of box 2, giving 0x800.
    sequence.cbRegToggleBit_Click(2 * 12 + 11);
    EXPECT_EQ(sequence.text[2], "0800");
    EXPECT_EQ(sequence.upDown[2], 0x800);
    sequence.updnRegData_Change(2, 5);
    EXPECT_EQ(sequence.text[2], "0005");
    EXPECT_EQ(sequence.bits[2], 5);
}

// "3001" carries bits 12 and 13 (0x3000): the up-down control and the bit boxes keep only the low
// twelve bits, 0x001, while the text stays as the chip sent it.
TEST_F(BalanceDialogsTest, AValueAboveTwelveBitsIsShownInFull)
{
    // As a chip with bits 12 and 13 set would answer.
    sequence.tbRegdata_Deleted(4, "3001");
    EXPECT_EQ(sequence.upDown[4], 1);
    EXPECT_EQ(sequence.bits[4], 1);
    EXPECT_EQ(sequence.text[4], "3001");

    // Written, the chip keeps twelve bits: the image and the bank hold what
    // it echoed, not what was sent.
    ASSERT_TRUE(connect(true, 2));
    link.selectDevice(2);
    sequence.cbWrite_Click(4);
    ASSERT_EQ(chip(2).balanceBanks[4], 0x0001);
    // A bank write lands in the image's status register 148, taking the chip's echo (0x0001)
    // rather than the 0x3001 that was sent.
    EXPECT_EQ(link.image.at(0, 2, 148), 0x0001);
    EXPECT_EQ(banks.value(2, 4), 0x0001);
}

TEST_F(BalanceDialogsTest, SingleDeviceLinkWorksOnDeviceOne)
{
    // On the single-device link, choosing device 3 still reads and writes the one chip as device
    // 1.
    ASSERT_TRUE(connect(false, 1));
    link.selectDevice(3);
    chip(1).balanceBanks[2] = 0x0123;
    sequence.cbRead_Click(2);
    EXPECT_EQ(sequence.text[2], "0123");
    EXPECT_EQ(banks.value(1, 2), 0x0123);
    // 16384 is 1 << 14: the low 14-bit half (register 160) is 0 and the high half (161) is 1, and
    // device 3's image stays untouched.
    values.updnRegData_Change(0, 16384);
    EXPECT_EQ(link.image.at(0, 1, 161), 1);
    EXPECT_EQ(link.image.at(0, 3, 161), 0);
}

TEST_F(BalanceDialogsTest, TheBroadcastAndIdentifyAddressesReachNoSetupRegister)
{
    // Every bank access first rewrites the addressed device's setup
    // register; through address 15 that would give all three the same one.
    ASSERT_TRUE(connect(true, 3));
    chipReg(1, kSetup) = 0x0201;
    chipReg(2, kSetup) = 0x0206;
    chipReg(3, kSetup) = 0x0003;
    // 15 is the broadcast address and 0 the identify address; neither Read nor Write may send a
    // frame, so the chain's received list keeps its length.
    for (int device : {15, 0}) {
        link.selectDevice(static_cast<int16_t>(device));
        const size_t before = chain.received.size();
        sequence.cbRead_Click(3);
        sequence.cbWrite_Click(3);
        EXPECT_EQ(chain.received.size(), before) << device;
    }
    // All three setup registers keep their different bank pointers, which one broadcast rewrite
    // would have made equal.
    EXPECT_EQ(chipReg(1, kSetup), 0x0201);
    EXPECT_EQ(chipReg(2, kSetup), 0x0206);
    EXPECT_EQ(chipReg(3, kSetup), 0x0003);
    EXPECT_TRUE(logHas("cbWrite_Click: device 0 is not a chain position, nothing sent."));
}

TEST_F(BalanceDialogsTest, ARefusedDeviceIsToldOncePerReadAllOrWriteAll)
{
    // Device 15 and device 0 are no chain positions: each Read All and
    // Write All of both dialogs tells so in one box and one log line and
    // sends nothing, instead of once per bank or cell.
    ASSERT_TRUE(connect(true, 3));
    const std::string refusal =
        "Select one KVB71853 device (Device 1 to Device 3) to change its balance settings.";
    for (int device : {15, 0}) {
        link.selectDevice(static_cast<int16_t>(device));
        const std::string dev = std::to_string(device);
        // Both dialogs name their Read All and Write All handlers the same way, so the expected
        // log line uses only the handler name.
        const std::vector<std::pair<std::string, std::function<void()>>> clicks = {
            {"cbReadAll_Click", [&] { sequence.cbReadAll_Click(); }},
            {"cbWriteAll_Click", [&] { sequence.cbWriteAll_Click(); }},
            {"cbReadAll_Click", [&] { values.cbReadAll_Click(); }},
            {"cbWriteAll_Click", [&] { values.cbWriteAll_Click(); }},
        };
        for (const auto& [name, click] : clicks) {
            t.prompter.asked.clear();
            log.clear();
            const size_t before = chain.received.size();
            click();
            // Exactly one prompt and one log line per click, not one per bank or cell.
            ASSERT_EQ(t.prompter.asked.size(), 1u) << name << " " << dev;
            EXPECT_EQ(t.prompter.asked[0].text, refusal);
            EXPECT_EQ(log, name + ": device " + dev + " is not a chain position, nothing sent.\r\n");
            EXPECT_EQ(chain.received.size(), before) << name << " " << dev;
        }
    }
}

TEST_F(BalanceDialogsTest, EscapeClearsTheBoxWithTheCaretAtTheStart)
{
    // The next digit overtypes the first zero. In a bank's box a "1" there
    // makes 0x1000, above 0x0FFF, which the limit turns back into "0000".
    HexEdit bank{"0A5A", 2, 2, 0};
    // Escape zeroes every digit and puts the caret at 0.
    ASSERT_TRUE(sequence.tbRegdata_KeyPress(0, bank, kKeyEscape));
    EXPECT_EQ(bank.text, "0000");
    EXPECT_EQ(bank.caret, 0);
    // Typing "1" over the first digit makes 0x1000, above 0x0FFF, so the box falls back to "0000";
    // "5" then makes 0x0500, which fits.
    ASSERT_TRUE(sequence.tbRegdata_KeyPress(0, bank, '1'));
    EXPECT_EQ(bank.text, "0000");
    EXPECT_EQ(sequence.text[0], "0000");
    ASSERT_TRUE(sequence.tbRegdata_KeyPress(0, bank, '5'));
    EXPECT_EQ(bank.text, "0500");

    HexEdit hex{"00ABCDE", 3, 3, 0};
    ASSERT_TRUE(values.tbRegdataHex_KeyPress(0, hex, kKeyEscape));
    EXPECT_EQ(hex.text, "0000000");
    EXPECT_EQ(hex.caret, 0);
    // "1000000" is 0x1000000, which is 16777216, and the decimal box follows it.
    ASSERT_TRUE(values.tbRegdataHex_KeyPress(0, hex, '1'));
    EXPECT_EQ(hex.text, "1000000");
    EXPECT_EQ(values.decText[0], "016777216");

    HexEdit dec{"000012345", 5, 5, 0};
    ASSERT_TRUE(values.tbRegdataDec_KeyPress(1, dec, kKeyEscape));
    EXPECT_EQ(dec.text, "000000000");
    EXPECT_EQ(dec.caret, 0);
    // 200000000 in decimal is 0xBEBC200.
    ASSERT_TRUE(values.tbRegdataDec_KeyPress(1, dec, '2'));
    EXPECT_EQ(dec.text, "200000000");
    EXPECT_EQ(values.hexText[1], "BEBC200");
}

TEST_F(BalanceDialogsTest, OvertypeLeavesTheCaretAtTheStart)
{
    // The overtyped text is rewritten whole, so the next digit overtypes
    // the first one; in a bank's box that takes "2512" above 0x0FFF.
    HexEdit bank{"0012", 1, 1, 0};
    // Overtyping "1" in "0012" at caret 1 gives "0512" and sends the caret to 0.
    ASSERT_TRUE(sequence.tbRegdata_KeyPress(0, bank, '5'));
    EXPECT_EQ(bank.text, "0512");
    EXPECT_EQ(bank.caret, 0);
    // "2" at caret 0 would give 0x2512, above 0x0FFF: the bank box refuses it and keeps "0512",
    // and the caret moves to 1.
    ASSERT_TRUE(sequence.tbRegdata_KeyPress(0, bank, '2'));
    EXPECT_EQ(bank.text, "0512");
    EXPECT_EQ(bank.caret, 1);
    EXPECT_EQ(sequence.upDown[0], 0x512);

    HexEdit hex{"0000123", 4, 4, 0};
    ASSERT_TRUE(values.tbRegdataHex_KeyPress(0, hex, '5'));
    EXPECT_EQ(hex.text, "0000523");
    EXPECT_EQ(hex.caret, 0);
    // "7000523" is 0x7000523, which is 117441827, within 28 bits, so the hex box takes it and
    // returns the caret to 0.
    ASSERT_TRUE(values.tbRegdataHex_KeyPress(0, hex, '7'));
    EXPECT_EQ(hex.text, "7000523");
    EXPECT_EQ(hex.caret, 0);
    EXPECT_EQ(values.decText[0], "117441827");

    HexEdit dec{"000000123", 6, 6, 0};
    ASSERT_TRUE(values.tbRegdataDec_KeyPress(1, dec, '5'));
    EXPECT_EQ(dec.text, "000000523");
    EXPECT_EQ(dec.caret, 0);
    // Unlike the bank box, the decimal box clamps: 900000523 exceeds 2^28 - 1, so it becomes
    // 268435455, 0xFFFFFFF.
    ASSERT_TRUE(values.tbRegdataDec_KeyPress(1, dec, '9'));
    EXPECT_EQ(dec.text, "268435455");  // 900000523 is above 28 bits
    EXPECT_EQ(dec.caret, 1);
    EXPECT_EQ(values.hexText[1], "FFFFFFF");
}

TEST_F(BalanceDialogsTest, PastedTextIsTypedOrRefusedWhole)
{
    HexEdit bank{"0000", 4, 4, 0};
    // A paste with any non-hex character changes neither the box nor the dialog's text.
    EXPECT_FALSE(sequence.tbRegdata_Paste(0, bank, "ZZ9"));
    EXPECT_EQ(bank.text, "0000");
    EXPECT_EQ(sequence.text[0], "0000");
    // A good paste is upper-cased and padded to the box width: "a5" becomes "00A5".
    EXPECT_TRUE(sequence.tbRegdata_Paste(0, bank, "a5"));
    EXPECT_EQ(bank.text, "00A5");
    EXPECT_EQ(sequence.text[0], "00A5");
    EXPECT_EQ(sequence.bits[0], 0xA5);

    HexEdit hex{"0000000", 7, 7, 0};
    // Rejected pastes include the empty text, embedded spaces, a "0x" prefix, and Escape or
    // Backspace pasted as characters.
    for (const char* bad : {"ZZ90000", "", "1 2", "0x12", "\x1b", "\b"}) {
        EXPECT_FALSE(values.tbRegdataHex_Paste(0, hex, bad)) << bad;
        EXPECT_EQ(hex.text, "0000000");
    }
    EXPECT_EQ(values.hexText[0], "0000000");
    // 0x1A is 26, and it lands as register 160, row 0's low half.
    EXPECT_TRUE(values.tbRegdataHex_Paste(0, hex, "1a"));
    EXPECT_EQ(values.hexText[0], "000001A");
    EXPECT_EQ(values.decText[0], "000000026");
    EXPECT_EQ(link.image.at(0, 1, 160), 0x1A);

    HexEdit dec{"000000000", 9, 9, 0};
    EXPECT_FALSE(values.tbRegdataDec_Paste(1, dec, "12a"));
    EXPECT_EQ(values.decText[1], "000000000");
    // 16384 is 0x4000, exactly 1 << 14: row 1's low half (162) is 0 and its high half (163) is 1.
    EXPECT_TRUE(values.tbRegdataDec_Paste(1, dec, "16384"));
    EXPECT_EQ(values.hexText[1], "0004000");
    EXPECT_EQ(link.image.at(0, 1, 162), 0);
    EXPECT_EQ(link.image.at(0, 1, 163), 1);
}

TEST_F(BalanceDialogsTest, ATextTheBoxCouldNotHoldIsNeverTaken)
{
    // A key typed into such a text works on the dialog's own text.
    HexEdit typed{"ZZ90000", 7, 7, 0};
    // The key is applied to the dialog's own text for row 2 ("0000000"), not to the invalid box
    // text, so row 2's low register 164 becomes 1.
    ASSERT_TRUE(values.tbRegdataHex_KeyPress(2, typed, '1'));
    EXPECT_EQ(typed.text, "0000001");
    EXPECT_EQ(link.image.at(0, 1, 164), 1);
    HexEdit pasted{"12a", 9, 9, 0};
    ASSERT_TRUE(values.tbRegdataDec_Paste(3, pasted, "5"));
    EXPECT_EQ(values.decText[3], "000000005");

    // What the box left after Delete is taken; any other text is refused
    // and the dialog keeps the value it shows.
    values.tbRegdataHex_Deleted(0, "01A");
    EXPECT_EQ(values.hexText[0], "01A");
    EXPECT_EQ(values.decText[0], "000000026");
    EXPECT_EQ(link.image.at(0, 1, 160), 0x1A);
    // Refused are invalid characters, lower case, eight digits in a seven-digit box, and embedded
    // spaces; the dialog keeps "01A" and register 160.
    for (const char* bad : {"ZZ90000", "00001a", "00000001", "1 2"}) {
        values.tbRegdataHex_Deleted(0, bad);
        EXPECT_EQ(values.hexText[0], "01A") << bad;
        EXPECT_EQ(link.image.at(0, 1, 160), 0x1A) << bad;
    }
    // Refused are "12a" (not decimal), 999999999 (above 2^28 - 1) and ten digits in a nine-digit
    // box.
    values.tbRegdataDec_Deleted(1, "12a");
    values.tbRegdataDec_Deleted(1, "999999999");
    values.tbRegdataDec_Deleted(1, "0000000001");
    EXPECT_EQ(values.decText[1], "000000000");
    EXPECT_EQ(values.hexText[1], "0000000");
    // An empty decimal text is kept as text, but the value behind it stays 0.
    values.tbRegdataDec_Deleted(1, "");
    EXPECT_EQ(values.decText[1], "");
    EXPECT_EQ(values.hexText[1], "0000000");

    // "ZZ9" and a five-digit text are refused, and the bank stays unknown; "A5" is then taken.
    sequence.tbRegdata_Deleted(2, "ZZ9");
    sequence.tbRegdata_Deleted(2, "00000");
    EXPECT_EQ(sequence.text[2], "0000");
    EXPECT_FALSE(banks.known(1, 2));
    sequence.tbRegdata_Deleted(2, "A5");
    EXPECT_EQ(sequence.bits[2], 0xA5);
}

TEST_F(BalanceDialogsTest, AfterTheDeviceListMovesOnlyValuesShownTypedOrReadAreWritten)
{
    ASSERT_TRUE(connect(true, 2));
    for (int reg = 160; reg <= 183; ++reg) {
        chipReg(1, reg) = 0x0101;
        chipReg(2, reg) = 0x1234;
    }
    link.selectDevice(1);
    values.Form_Activate();
    values.cbReadAll_Click();
    // Registers 166 and 167 both hold 0x0101: (0x0101 << 14) | 0x0101 is 0x404101.
    EXPECT_EQ(values.hexText[3], "0404101");
    // The list moves to device 2; the boxes still show device 1's values,
    // and device 2's own were never read.
    values.cboDeviceNumber_Click(2, 16);
    ASSERT_EQ(link.SelectedDevice, 2);
    EXPECT_EQ(values.hexText[3], "0404101");
    takeWrites();
    t.prompter.asked.clear();
    const std::string note =
        "Balance values never read or loaded were not written to KVB71853 device 2.";
    // Write and Write All each send nothing and each show the note once, so two prompts follow.
    values.cbWrite_Click(0);
    values.cbWriteAll_Click();
    EXPECT_TRUE(takeWrites().empty());
    for (int reg = 160; reg <= 183; ++reg)
        EXPECT_EQ(chipReg(2, reg), 0x1234) << reg;
    ASSERT_EQ(t.prompter.asked.size(), 2u);
    EXPECT_EQ(t.prompter.asked[0].text, note);
    EXPECT_EQ(t.prompter.asked[1].text, note);

    // A value typed now is typed for device 2: that cell goes out.
    HexEdit edit{"0404101", 7, 7, 0};
    // A key typed now counts as typed for device 2, so Write All sends only cell 3's two registers
    // and still notes the cells it skipped.
    ASSERT_TRUE(values.tbRegdataHex_KeyPress(3, edit, '7'));
    t.prompter.asked.clear();
    values.cbWriteAll_Click();
    EXPECT_EQ(takeWrites(),
              (std::vector<std::string>{"wrt,KVB71853,dev0x02,cat0x0A,adr0x26,dat0x1017",
                                        "wrt,KVB71853,dev0x02,cat0x0A,adr0x27,dat0x1010"}));
    EXPECT_EQ(chipReg(2, 160), 0x1234);
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text, note);

    // Once the dialog has shown device 2's image, its zeros were seen and
    // go out with the rest.
    values.Form_Activate();
    EXPECT_EQ(values.hexText[0], "0000000");
    t.prompter.asked.clear();
    values.cbWriteAll_Click();
    EXPECT_EQ(takeWrites().size(), 24u);
    EXPECT_EQ(chipReg(2, 160), 0);
    EXPECT_EQ(chipReg(2, 166), 0x1017);
    EXPECT_TRUE(t.prompter.asked.empty());
}

TEST_F(BalanceDialogsTest, AValueTypedBeforeANewConnectionOrDefinitionsFileIsNotWritten)
{
    // Two ways to invalidate a typed value: a new connection, or reloading the register
    // definitions file.
    const std::function<void()> roads[] = {
        [&] { ASSERT_TRUE(connect(true, 3)); },
        [&] {
            ASSERT_TRUE(link::LoadTabdefs(t.services, std::string("./") + link::kTabdefsFileName,
                                          link.definitions, link.image, {})
                            .ok());
        },
    };
    for (const auto& road : roads) {
        ASSERT_TRUE(connect(true, 3));
        values.cboDeviceNumber_Click(2, 16);
        HexEdit edit{"0000000", 7, 7, 0};
        ASSERT_TRUE(values.tbRegdataHex_KeyPress(0, edit, '5'));
        road();
        chipReg(1, 160) = 0x0111;
        chipReg(2, 160) = 0x1234;
        values.cboDeviceNumber_Click(1, 16);
        values.Form_Activate();
        // Device 1 is read so the dialog holds a real value before moving back to device 2.
        values.cbRead_Click(0);
        ASSERT_EQ(values.hexText[0], "0000111");
        values.cboDeviceNumber_Click(2, 16);
        const size_t frames = chain.received.size();
        const size_t mark = log.size();
        t.prompter.asked.clear();
        // The value typed for device 2 before the reconnect or reload must not be written: no
        // frame, one log line and one prompt.
        values.cbWriteAll_Click();
        EXPECT_EQ(chain.received.size(), frames);
        EXPECT_EQ(log.substr(mark), "cbWriteAll_Click: Balance values never read or loaded were "
                                    "not written to KVB71853 device 2.\r\n");
        ASSERT_EQ(t.prompter.asked.size(), 1u);
        EXPECT_EQ(t.prompter.asked[0].text,
                  "Balance values never read or loaded were not written to KVB71853 device 2.");
        EXPECT_EQ(chipReg(2, 160), 0x1234);
    }
}

TEST_F(BalanceDialogsTest, BalanceValuesSplitIntoFourteenBitHalves)
{
    HexEdit dec{"000000000", 9, 9, 0};
    // Decimal 1 puts 1 in the low half (160) and 0 in the high half (161).
    ASSERT_TRUE(values.tbRegdataDec_KeyPress(0, dec, '1'));
    EXPECT_EQ(values.hexText[0], "0000001");
    EXPECT_EQ(link.image.at(0, 1, 160), 1);
    EXPECT_EQ(link.image.at(0, 1, 161), 0);

    HexEdit big{"268435455", 9, 9, 0};
    // At 268435455 (2^28 - 1) another "9" would overflow, so the text stays and both 14-bit halves
    // hold 0x3FFF.
    ASSERT_TRUE(values.tbRegdataDec_KeyPress(1, big, '9'));
    EXPECT_EQ(big.text, "268435455");
    EXPECT_EQ(values.hexText[1], "FFFFFFF");
    EXPECT_EQ(link.image.at(0, 1, 162), 0x3FFF);
    EXPECT_EQ(link.image.at(0, 1, 163), 0x3FFF);

    HexEdit hex{"0000000", 7, 7, 0};
    ASSERT_TRUE(values.tbRegdataHex_KeyPress(2, hex, '4'));
    EXPECT_EQ(values.decText[2], "000000004");
    // The decimal box refuses a hex letter.
    EXPECT_FALSE(values.tbRegdataDec_KeyPress(2, dec, 'A'));
}

}  // namespace
}  // namespace kvb::test
