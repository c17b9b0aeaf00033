/*
 * Turns the raw message dialog's hexadecimal fields into a ChipMessage and sends it as a single
 * read or write. The field helpers set each field's width and zero text, filter keys and pastes,
 * and check deleted text. BuildRawMessage parses and range-checks the fields, throwing when a
 * value is not hexadecimal or is too large, and then encodes the frame for the link mode.
 * DisplayRawFrame turns the frame bytes into text. The send handler checks the board and the
 * device type before it builds the message.
 */
#include "app/RawMessage.h"

#include "core/AppInfo.h"
#include "core/Hex.h"
#include "core/UnexpectedError.h"
#include "link/LinkText.h"

#include <algorithm>
#include <stdexcept>

namespace kvb {

namespace {

// A field read as an unsigned hexadecimal number; an empty field reads 0.
unsigned hexField(const std::string& text)
{
    // An emptied field therefore counts as zero rather than an error.
    if (text.empty())
        return 0;
    const std::optional<unsigned> value = ParseHex(text, 0xFFFFFFFFu);
    // The exception leaves the send handler before a polling pause is made or anything is sent.
    if (!value)
        throw std::invalid_argument("Type mismatch");
    return *value;
}

uint8_t byteField(const std::string& text)
{
    const unsigned v = hexField(text);
    // For example, "100" reads as 256 and throws.
    if (v > 0xFF)
        throw std::overflow_error("Overflow");
    return static_cast<uint8_t>(v);
}

}  // namespace

int RawFieldWidth(int field)
{
    // The address field is two digits wide, the data field four, and every other field one.
    return field == RawAddress ? 2 : field == RawData ? 4 : 1;
}

std::string RawFieldZero(int field)
{
    return std::string(static_cast<size_t>(RawFieldWidth(field)), '0');
}

RawFieldTexts RawFieldZeros()
{
    RawFieldTexts zeros;
    for (int i = 0; i < kRawFields; ++i)
        zeros[i] = RawFieldZero(i);
    return zeros;
}

bool RawFieldKeyPress(HexEdit& edit, int field, int key)
{
    if (key == kKeyEscape) {
        // Escape empties the field and goes on as the digit 0 typed at its
        // start, which leaves the zero text.
        edit = HexEdit{RawFieldZero(field), 0, 0, 0};
        // The field becomes its zero text, so pressing Escape in the address field leaves "00".
        key = '0';
    }
    return HexDigitKey(edit, key, RawFieldWidth(field));
}

bool RawFieldPaste(HexEdit& edit, int field, std::string_view pasted)
{
    // A paste is all or nothing: "1G" is refused whole. Each character of an accepted paste goes
    // through the same path as a typed key.
    if (pasted.empty() || !std::all_of(pasted.begin(), pasted.end(), IsHexDigit))
        return false;
    for (char c : pasted)
        RawFieldKeyPress(edit, field, static_cast<unsigned char>(c));
    return true;
}

bool IsRawFieldText(std::string_view text, int field)
{
    // Lowercase a to f are rejected, and empty text is accepted.
    return static_cast<int>(text.size()) <= RawFieldWidth(field) &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return IsHexDigit(c) && !(c >= 'a' && c <= 'f'); });
}

link::ChipMessage BuildRawMessage(const RawFieldTexts& fields, bool daisyChain, int deviceType)
{
    link::ChipMessage m;
    m.DeviceType = static_cast<int16_t>(deviceType);
    // On a single-device link the device field is never parsed, so even bad text there does not
    // throw.
    if (daisyChain)
        m.dev = byteField(fields[RawDevice]);
    m.cat = byteField(fields[RawDataType]);
    m.adr = byteField(fields[RawAddress]);
    const unsigned data = hexField(fields[RawData]);
    // The limit keeps the value within int16_t; for example, "8000" throws.
    if (data > 0x7FFF)
        throw std::overflow_error("Overflow");
    m.dat = static_cast<int16_t>(data);
    if (daisyChain)
        link::EncodeDaisyChainMessage(m);
    else
        link::EncodeNonDaisyMessage(m);
    return m;
}

RawFrameDisplay DisplayRawFrame(const link::ChipMessage& message, bool daisyChain)
{
    RawFrameDisplay shown;
    for (uint8_t b : message.FrameBytes)
        shown.bytes.push_back(link::HexPadded(b, 2));
    // The CRC is shown as the low four bits of the last frame byte, and only in daisy-chain mode.
    if (daisyChain && !message.FrameBytes.empty())
        shown.crc4 = link::HexPadded(message.FrameBytes.back() & 0x0F, 1);
    return shown;
}

void RawMessageSender::cbSendRawMsg_Click(const RawFieldTexts& fields, int deviceType)
{
    RunHandler(services_.prompter, "cbSendRawMsg_Click", [&] {
        if (!link_.EvbConnected()) {
            services_.prompter.tell(link_.PartName1 + " EVB not connected!", kProgramTitle);
            link_.log.AddToEvbLog(
                "cbSendRawMsg_Click: EVB not detected. Please check connections.");
            return;
        }
        const int type = link::TypeIndex(deviceType);
        // Presence is checked for the chosen device type, not only for type 0.
        if (link_.deviceCount(type) == 0) {
            const std::string& name = link_.partName(type);
            services_.prompter.tell(name + " not present!", kProgramTitle);
            link_.log.AddToEvbLog("cbSendRawMsg_Click: " + name +
                                  " not present. Please check connections.");
            link_.ResumeUprPolling();
            return;
        }
        link::ChipMessage m = BuildRawMessage(fields, link_.DaisyChainMode, type);
        // The pause is made only after the message has been built, so a field that fails to parse
        // never pauses polling.
        link::PollingPause pause(link_);
        // A data-type byte at or above kWriteFlag selects a write, and any smaller value a read.
        if (m.cat >= link::kWriteFlag)
            link_.WriteSingleReg(m);
        else
            link_.ReadSingleReg(m);
    });
}

}  // namespace kvb
