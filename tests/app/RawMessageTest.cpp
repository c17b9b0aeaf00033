/*
 * Tests the raw-message editor and encoder. RawFieldKeyPress edits a HexEdit field one key at a
 * time. BuildRawMessage turns five field texts and a daisy-chain flag into a link::ChipMessage,
 * and DisplayRawFrame shows its bytes and CRC nibble as hex text.
 */
#include "app/RawMessage.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace kvb;

// Builds an edit whose two positions both sit at the text's end with a zero third value, so each
// key acts as if typed after the last digit.
HexEdit atEnd(std::string text)
{
    const int n = static_cast<int>(text.size());
    return HexEdit{std::move(text), n, n, 0};
}

TEST(RawMessageKeys, FieldsShiftLikeACalculatorWithinTheirWidth)
{
    // Digits enter on the right and the leftmost drops off, keeping the width: "0000" then '7' and
    // 'a' gives "007A", with letters upper-cased, then '1' gives "07A1".
    HexEdit data = atEnd("0000");
    RawFieldKeyPress(data, RawData, '7');
    RawFieldKeyPress(data, RawData, 'a');
    EXPECT_EQ(data.text, "007A");
    RawFieldKeyPress(data, RawData, '1');
    EXPECT_EQ(data.text, "07A1");

    // When the values cover the whole text, the key replaces it and the width shrinks to one
    // character.
    HexEdit selected{"07A1", 4, 0, 4};
    RawFieldKeyPress(selected, RawData, '7');
    EXPECT_EQ(selected.text, "7");

    HexEdit one = atEnd("5");
    RawFieldKeyPress(one, RawDataType, kKeyBackspace);
    EXPECT_EQ(one.text, "0");

    HexEdit address = atEnd("3C");
    // Escape zeroes the field and reports the key handled; 'G' is not hex, so it reports false and
    // leaves the text.
    EXPECT_TRUE(RawFieldKeyPress(address, RawAddress, kKeyEscape));
    EXPECT_EQ(address.text, "00");
    EXPECT_FALSE(RawFieldKeyPress(address, RawAddress, 'G'));
    EXPECT_EQ(address.text, "00");
}

struct Example {
    RawFieldTexts fields;
    std::vector<std::string> bytes;
    std::string crc;
};

TEST(RawMessageEncoding, DaisyChainFramesCarryTheirCrc)
{
    const Example examples[] = {
        {{"1", "3", "12", "0000", "0"}, {"13", "48", "0C"}, "C"},
        {{"0", "3", "09", "0000", "0"}, {"03", "24", "04"}, "4"},
        {{"0", "3", "09", "0002", "0"}, {"03", "24", "26"}, "6"},
        {{"0", "3", "09", "003F", "0"}, {"03", "27", "FE"}, "E"},
    };
    for (const Example& e : examples) {
        // In every example the CRC nibble equals the low nibble of the last byte: "0C" gives "C",
        // "FE" gives "E".
        const RawFrameDisplay shown = DisplayRawFrame(BuildRawMessage(e.fields, true, 0), true);
        EXPECT_EQ(shown.bytes, e.bytes);
        EXPECT_EQ(shown.crc4, e.crc);
    }
    const link::ChipMessage write = BuildRawMessage({"2", "A", "10", "1234", "0"}, true, 0);
    EXPECT_EQ(write.FrameBytes.size(), 4u);
}

TEST(RawMessageEncoding, SingleDeviceFramesHaveNoDeviceNorCrc)
{
    const link::ChipMessage read = BuildRawMessage({"F", "1", "05", "0000", "7"}, false, 0);
    EXPECT_EQ(read.dev, 0);
    const RawFrameDisplay shown = DisplayRawFrame(read, false);
    EXPECT_EQ(shown.bytes, (std::vector<std::string>{"11", "40"}));
    EXPECT_EQ(shown.crc4, "");
    EXPECT_EQ(BuildRawMessage({"0", "9", "05", "1234", "0"}, false, 0).FrameBytes.size(), 3u);
}

TEST(RawMessageEncoding, DataBeyondSixteenBitsIsRefused)
{
    EXPECT_THROW(BuildRawMessage({"0", "8", "00", "FFFF", "0"}, true, 0), std::overflow_error);
    // 0x7FFF is the largest data accepted; 0x8000 and above throw overflow_error, while a non-hex
    // type text throws invalid_argument.
    EXPECT_THROW(BuildRawMessage({"0", "8", "00", "8000", "0"}, true, 0), std::overflow_error);
    EXPECT_THROW(BuildRawMessage({"0", "x", "00", "0000", "0"}, true, 0), std::invalid_argument);
    EXPECT_NO_THROW(BuildRawMessage({"0", "8", "00", "7FFF", "0"}, true, 0));
}

}  // namespace
