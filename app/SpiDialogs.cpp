/*
 * Implements the SPI clock and daisy-chain time-out dialogs. It also converts between the time-out
 * box's decimal microseconds and the two half-microsecond bytes the link keeps. The clock dialog
 * holds a pending divider code chosen by its options and mirrors the board panel's clock list.
 * Picking a list entry writes the board's clock at once, while OK only stores the pending code on
 * the link. The time-out dialog limits keys and pastes to digits. On OK it turns its text into
 * bytes, stores them on the link and sends the daisy-chain set-up.
 */
#include "app/SpiDialogs.h"

#include "core/Hex.h"
#include "core/UnexpectedError.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace kvb {

const std::array<SpiClockOption, 5>& SpiClockOptions()
{
    // By the header's divider formula, code 11 gives 24 MHz / (2 * 12) = 1 MHz, and code 59 gives
    // 24 MHz / 120 = 200 kHz.
    static const std::array<SpiClockOption, 5> options{{
        {"200 kHz", 59}, {"500 kHz", 23}, {"1 MHz", 11}, {"2 MHz", 5}, {"4 MHz", 2}}};
    return options;
}

// Copies the panel's list and selection into the dialog's fields. It runs after activation, after
// a refill and after a pick, so the dialog's copy follows the panel each time.
void SpiClockDialog::mirror()
{
    clockList = clocks_.clockEntries;
    clockEntry = clocks_.selectedClock;
}

void SpiClockDialog::clockListFilled()
{
    mirror();
    // A negative selection means the panel chose no entry, so nothing is written to the board.
    if (clockEntry >= 0)
        cboSPICLock_Click(clockEntry);
}

void SpiClockDialog::Form_Activate()
{
    pendingCode = link_.spiClockCode();
    mirror();
}

void SpiClockDialog::optSpiClkSpeed_Click(int index)
{
    const auto& options = SpiClockOptions();
    // An out-of-range index falls back to option 4, the 4 MHz option with code 2, which matches
    // the fields' starting values.
    if (index < 0 || index >= static_cast<int>(options.size()))
        index = 4;
    option = index;
    pendingCode = options[static_cast<size_t>(index)].code;
}

void SpiClockDialog::cboSPICLock_Click(int entry)
{
    // An entry outside the panel's list is ignored: no selection, no write and no mirror.
    if (entry < 0 || entry >= static_cast<int>(clocks_.clockEntries.size()))
        return;
    // The panel's list sends the code when its position changes; its click
    // then sends the selected code once more.
    clocks_.selectClock(entry);
    // Pending events are processed between selecting, writing and mirroring, so what each step
    // queued runs before the next one.
    pump_.yield();
    clocks_.writeClock();
    pump_.yield();
    mirror();
}

int SpiTimeoutMicroseconds(uint8_t high, uint8_t low)
{
    // The two bytes count half-microseconds. Halving and rounding with nearbyint
    // (round-half-to-even in the default mode) gives microseconds. For example, 0x00,0xC9 is 201
    // halves, or 100.5 us, and shows as 100.
    return static_cast<int>(std::nearbyint((high * 256 + low) / 2.0));
}

std::array<uint8_t, 2> SpiTimeoutBytes(const std::string& text)
{
    // The box holds digits only; anything else ends the number.
    const DigitsRead read = ReadDigits(text, {.base = 10, .leadingOnly = true, .max = INT32_MAX});
    // Only a number beyond INT32_MAX is an error. A text with no leading digit reads as 0 and is
    // clamped up to 100 us.
    if (read.tooLarge)
        throw std::overflow_error("Overflow");
    const auto us = static_cast<long long>(read.value.value_or(0));
    // x is the time-out in half-microseconds, at most 60000, so it fits two bytes. For example,
    // 1500 us gives x = 3000 = 0x0BB8, so the bytes are 0x0B and 0xB8.
    const int x = 2 * static_cast<int>(std::clamp<long long>(us, kMinSpiTimeoutUs, kMaxSpiTimeoutUs));
    return {static_cast<uint8_t>((x & 0xFF00) / 256), static_cast<uint8_t>(x & 0xFF)};
}

void SpiTimeoutDialog::Form_Activate()
{
    pendingHigh = link_.spiTimeoutHigh();
    pendingLow = link_.spiTimeoutLow();
    upDown = SpiTimeoutMicroseconds(pendingHigh, pendingLow);
    text = std::to_string(upDown);
}

bool SpiTimeoutDialog::tbSpiTimeout_KeyPress(int key)
{
    return (key >= '0' && key <= '9') || key == 8;
}

bool SpiTimeoutDialog::tbSpiTimeout_KeyPress(HexEdit& e, int key)
{
    if (!tbSpiTimeout_KeyPress(key))
        return false;
    // Caret and selection are clamped to the text first, so positions left from a longer text
    // cannot erase or insert out of range.
    const int size = static_cast<int>(e.text.size());
    e.caret = std::clamp(e.caret, 0, size);
    e.selStart = std::clamp(e.selStart, 0, size);
    e.selLength = std::clamp(e.selLength, 0, size - e.selStart);
    // Either key removes a selection. Backspace with no selection removes the character before the
    // caret. At caret 0 it changes nothing but still returns true.
    if (e.selLength > 0) {
        e.text.erase(static_cast<size_t>(e.selStart), static_cast<size_t>(e.selLength));
        e.caret = e.selStart;
    } else if (key == kKeyBackspace && e.caret > 0) {
        e.text.erase(static_cast<size_t>(--e.caret), 1);
    }
    // A digit goes in at the caret, which moves past it. For example, "12" with the caret at 1 and
    // key '5' becomes "152" with the caret at 2.
    if (key != kKeyBackspace)
        e.text.insert(static_cast<size_t>(e.caret++), 1, static_cast<char>(key));
    e.selStart = e.caret;
    e.selLength = 0;
    return true;
}

bool SpiTimeoutDialog::tbSpiTimeout_Paste(HexEdit& edit, std::string_view pasted)
{
    // Every character is checked before any is applied, so a refused paste leaves the box
    // untouched.
    if (pasted.empty() || !IsTimeoutText(pasted))
        return false;
    for (char c : pasted)
        tbSpiTimeout_KeyPress(edit, c);
    return true;
}

bool SpiTimeoutDialog::IsTimeoutText(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SpiTimeoutDialog::OKButton_Click(const std::function<void()>& hide)
{
    // SpiTimeoutBytes runs first. When it throws, no byte is stored, hide is not called and
    // nothing is sent.
    return RunHandler(prompter_, "OKButton_Click", false, [&] {
        const auto bytes = SpiTimeoutBytes(text);
        pendingHigh = bytes[0];
        pendingLow = bytes[1];
        link_.setSpiTimeout(pendingHigh, pendingLow);
        if (hide)
            hide();
        // The dialog is already hidden when the set-up goes out, and the send's result becomes
        // OK's result.
        return link_.SetGpioSpiSetupDaisy();
    });
}

}  // namespace kvb
