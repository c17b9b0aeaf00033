/*
 * Keeps the balance value dialog's twelve cells consistent across the hexadecimal text, the
 * decimal text, the up-down and the selected device's register image. Every edit goes through
 * update, which derives the other views from the hexadecimal text and marks the cell as typed for
 * that device. Reads fill cells from the chip through showValue without marking them. Writes go
 * through writeCell, which sends each addressed device its own image only when writable allows it;
 * refused devices are collected and reported once by tellLeftOut. The typed marks and
 * activatedDevice_ are valid only while the image's forgettings count matches marksMadeAt_, and
 * dropStaleMarks resets them before a new mark is made.
 */
#include "app/BalanceRegisters.h"

#include "app/BalanceAccess.h"
#include "app/DeviceMenu.h"
#include "core/AppInfo.h"
#include "core/UnexpectedError.h"

#include <algorithm>
#include <cmath>

namespace kvb {

namespace {

uint8_t addressOf(int reg)
{
    // Keeps the low six bits of the register index as the address sent on the page; for example,
    // index 70 gives address 6.
    return static_cast<uint8_t>(reg & 63);
}

}  // namespace

// Starting from the current count means no mark is voided by forgettings that happened before the
// dialog existed.
BalanceRegisters::BalanceRegisters(link::ChipLink& link, Services& services)
    : link_(link), services_(services), marksMadeAt_(link.image.forgettings())
{
    // The widths match what update writes: 7 hexadecimal digits and 9 decimal digits.
    hexText.fill("0000000");
    decText.fill("000000000");
}

std::string BalanceRegisters::windowCaption() const
{
    return link_.PartName1 + " Balance Value Registers";
}

std::string BalanceRegisters::titleCaption() const
{
    return link_.PartName1 + " Bal. Value Configuration Tool";
}

unsigned BalanceRegisters::hexValue(int cell) const
{
    // The mask keeps a typed hexadecimal text within kMaxBalanceValue even if it holds more.
    return BalanceFieldValue(hexText[cell], BalanceField::ValueHex) & kMaxBalanceValue;
}

void BalanceRegisters::update(int cell, From from)
{
    // Decimal input is capped at kMaxBalanceValue and converted to hexadecimal; for example,
    // "000000300" becomes "000012C". The decimal text itself is not rewritten, so the user's
    // typing stays as typed.
    if (from == From::Dec) {
        const unsigned v = std::min(BalanceFieldValue(decText[cell], BalanceField::ValueDec),
                                    kMaxBalanceValue);
        hexText[cell] = link::HexPadded(v, 7);
    }
    const unsigned value = hexValue(cell);
    if (from != From::Dec)
        decText[cell] = DecPadded(value, 9);
    // A value from the chip is already in the image, so it is neither stored again nor marked as
    // typed.
    if (from != From::Chip) {
        const int d = BalanceViewDevice(link_);
        dropStaleMarks();
        // The value is split into two 14-bit parts; for example, 16385 gives low 1 and high 1.
        link_.image.at(0, d, BalanceValueLow(cell)) = BalanceValueLowPart(value);
        link_.image.at(0, d, BalanceValueHigh(cell)) = BalanceValueHighPart(value);
        typed_[static_cast<size_t>(d)].set(static_cast<size_t>(cell));
    }
    // An up-down change already holds its own value, so setting it again is skipped.
    if (from != From::UpDown)
        upDown[cell] = static_cast<int>(value);
}

void BalanceRegisters::showValue(int cell, unsigned value)
{
    hexText[cell] = link::HexPadded(value, 7);
    update(cell, From::Chip);
}

void BalanceRegisters::dropStaleMarks()
{
    if (marksHold())
        return;
    // Any stale activation or typed mark could otherwise allow a write of an image the chips never
    // confirmed.
    activatedDevice_ = -1;
    typed_ = {};
    marksMadeAt_ = link_.image.forgettings();
}

void BalanceRegisters::Form_Activate()
{
    const int d = BalanceViewDevice(link_);
    dropStaleMarks();
    // This marks every cell of device d as shown, which makes all of them writable until the image
    // next forgets.
    activatedDevice_ = d;
    for (int i = 0; i < kBalanceCells; ++i)
        showValue(i, JoinBalanceValue(link_.image.at(0, d, BalanceValueLow(i)),
                                      link_.image.at(0, d, BalanceValueHigh(i))));
}

bool BalanceRegisters::readCell(int d, int cell)
{
    // The high register is read only after the low one answers. On failure the cell keeps its
    // previous text.
    if (!ReadBalanceReg(link_, d, addressOf(BalanceValueLow(cell))) ||
        !ReadBalanceReg(link_, d, addressOf(BalanceValueHigh(cell)))) {
        link_.log.AddToEvbLog("cbRead_Click: " + link_.PartName1 + " device " + std::to_string(d) +
                              " did not answer.");
        return false;
    }
    showValue(cell, JoinBalanceValue(link_.image.at(0, d, BalanceValueLow(cell)),
                                     link_.image.at(0, d, BalanceValueHigh(cell))));
    return true;
}

bool BalanceRegisters::writable(int d, int cell) const
{
    // The marks count only while they hold. Otherwise the cell must be known in both of its
    // registers, from a read or a loaded file.
    const bool marked =
        marksHold() &&
        (d == activatedDevice_ || typed_[static_cast<size_t>(d)].test(static_cast<size_t>(cell)));
    return marked || (link_.image.known(0, d, BalanceValueLow(cell)) &&
                      link_.image.known(0, d, BalanceValueHigh(cell)));
}

void BalanceRegisters::writeCell(const std::vector<int>& devices, int cell,
                                 const board::PipeLossWatch& watch, std::set<int>& leftOut)
{
    // Each addressed device receives its own image: edits reach only the
    // selected device, the others get what was read from them or loaded
    // for them from a configuration file. A value the user neither saw nor
    // typed for a device, and the program never had from it, is not sent:
    // it would overwrite the chip's own value with whatever the image
    // happens to hold. That includes the selected device when the list
    // moved to it while the boxes went on showing another device's values.
    const int low = BalanceValueLow(cell);
    const int high = BalanceValueHigh(cell);
    for (int d : devices) {
        // The board is checked before each register write, so a lost board stops the loop between
        // the low and high halves of a cell.
        if (BalanceBoardGone(link_, watch))
            return;
        if (!writable(d, cell)) {
            leftOut.insert(d);
            continue;
        }
        WriteBalanceReg(link_, d, addressOf(low), link_.image.at(0, d, low));
        if (BalanceBoardGone(link_, watch))
            return;
        WriteBalanceReg(link_, d, addressOf(high), link_.image.at(0, d, high));
    }
}

void BalanceRegisters::tellLeftOut(const std::set<int>& leftOut, const std::string& procedure)
{
    if (leftOut.empty())
        return;
    std::string list;
    // For example, devices {2, 5} give "2, 5" and the plural word "devices".
    for (int d : leftOut)
        list += (list.empty() ? "" : ", ") + std::to_string(d);
    const std::string text = "Balance values never read or loaded were not written to " +
                             link_.PartName1 + (leftOut.size() == 1 ? " device " : " devices ") +
                             list + ".";
    services_.prompter.tell(text, kProgramTitle);
    link_.log.AddToEvbLog(procedure + ": " + text);
}

void BalanceRegisters::cbRead_Click(int cell)
{
    const char* name = "cbRead_Click";
    RunHandler(services_.prompter, name, [&] {
        if (!valid(cell))
            return;
        const std::vector<int> devices =
            BalanceClickTargets(link_, services_.prompter, name, false);
        // Without `allDevices` the list holds at most one device, so only the front one is read.
        if (!devices.empty())
            readCell(devices.front(), cell);
    });
}

void BalanceRegisters::cbWrite_Click(int cell)
{
    const char* name = "cbWrite_Click";
    RunHandler(services_.prompter, name, [&] {
        if (!valid(cell))
            return;
        const std::vector<int> devices =
            BalanceClickTargets(link_, services_.prompter, name, modes.allDevices);
        const board::PipeLossWatch watch(link_.pipe());
        std::set<int> leftOut;
        writeCell(devices, cell, watch, leftOut);
        // After a lost board the user has already been told to reconnect, so the left-out list is
        // not reported.
        if (!BalanceBoardGone(link_, watch))
            tellLeftOut(leftOut, name);
    });
}

void BalanceRegisters::cbReadAll_Click()
{
    // The checks and the choice of device are made once for the twelve
    // cells, so that a refusal is told once.
    const char* name = "cbReadAll_Click";
    const std::vector<int> devices = BalanceClickTargets(link_, services_.prompter, name, false);
    if (devices.empty())
        return;
    const board::PipeLossWatch watch(link_.pipe());
    // Each cell gets its own RunHandler, so an error in one cell does not stop the reads of the
    // cells that follow.
    for (int cell = 0; cell < kBalanceCells && !BalanceBoardGone(link_, watch); ++cell) {
        // A cell that fails shows nothing; the next cell is read all the
        // same.
        RunHandler(services_.prompter, "cbRead_Click", [&] { readCell(devices.front(), cell); });
    }
}

void BalanceRegisters::cbWriteAll_Click()
{
    const char* name = "cbWriteAll_Click";
    const std::vector<int> devices =
        BalanceClickTargets(link_, services_.prompter, name, modes.allDevices);
    if (devices.empty())
        return;
    const board::PipeLossWatch watch(link_.pipe());
    std::set<int> leftOut;
    for (int cell = 0; cell < kBalanceCells && !BalanceBoardGone(link_, watch); ++cell) {
        RunHandler(services_.prompter, "cbWrite_Click",
                   [&] { writeCell(devices, cell, watch, leftOut); });
    }
    // After a lost board the user was told to reconnect; what a write that
    // stopped there would have left out does not matter any more.
    if (!BalanceBoardGone(link_, watch))
        RunHandler(services_.prompter, name, [&] { tellLeftOut(leftOut, name); });
}

void BalanceRegisters::updnRegData_Change(int cell, int value)
{
    if (!valid(cell))
        return;
    // Values from the control are clamped to 0 to kMaxBalanceValue before the hexadecimal text is
    // derived from them.
    upDown[cell] = std::clamp<int>(value, 0, static_cast<int>(kMaxBalanceValue));
    hexText[cell] = link::HexPadded(upDown[cell], 7);
    update(cell, From::UpDown);
}

bool BalanceRegisters::tbRegdataHex_KeyPress(int cell, HexEdit& edit, int key)
{
    // A refused key leaves both the cell text and the image unchanged, and the handler returns
    // false.
    if (!valid(cell) || !BalanceFieldKeyPress(edit, key, BalanceField::ValueHex, hexText[cell]))
        return false;
    hexText[cell] = edit.text;
    update(cell, From::Hex);
    return true;
}

bool BalanceRegisters::tbRegdataDec_KeyPress(int cell, HexEdit& edit, int key)
{
    if (!valid(cell) || !BalanceFieldKeyPress(edit, key, BalanceField::ValueDec, decText[cell]))
        return false;
    decText[cell] = edit.text;
    update(cell, From::Dec);
    return true;
}

bool BalanceRegisters::tbRegdataHex_Paste(int cell, HexEdit& edit, std::string_view pasted)
{
    if (!valid(cell) || !BalanceFieldPaste(edit, pasted, BalanceField::ValueHex, hexText[cell]))
        return false;
    hexText[cell] = edit.text;
    update(cell, From::Hex);
    return true;
}

bool BalanceRegisters::tbRegdataDec_Paste(int cell, HexEdit& edit, std::string_view pasted)
{
    if (!valid(cell) || !BalanceFieldPaste(edit, pasted, BalanceField::ValueDec, decText[cell]))
        return false;
    decText[cell] = edit.text;
    update(cell, From::Dec);
    return true;
}

void BalanceRegisters::tbRegdataHex_Deleted(int cell, const std::string& newText)
{
    // A text that does not fit the field is ignored, so the cell keeps its previous value.
    if (!valid(cell) || !IsBalanceFieldText(newText, BalanceField::ValueHex))
        return;
    hexText[cell] = newText;
    update(cell, From::Hex);
}

void BalanceRegisters::tbRegdataDec_Deleted(int cell, const std::string& newText)
{
    if (!valid(cell) || !IsBalanceFieldText(newText, BalanceField::ValueDec))
        return;
    decText[cell] = newText;
    update(cell, From::Dec);
}

void BalanceRegisters::cboDeviceNumber_Click(int entry, int entryCount)
{
    // The combo entry is mapped to a device number, and the same entry is then selected in the
    // other device lists, if any are attached.
    link_.selectDevice(static_cast<int16_t>(DeviceForComboEntry(entry, entryCount)));
    if (deviceLists_)
        deviceLists_->selectOtherDeviceLists(entry);
}

}  // namespace kvb
