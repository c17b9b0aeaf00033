/*
 * Turns a click on a register row, or on a group button, into one register read or write over the
 * chip link. Each row handler runs inside RunHandler and checks the board. It maps the row index
 * to its register through rowRegister and builds the message with rowMessage, which puts the
 * register's page of 64 in the data-type byte and adds kWriteFlag for writes. Group buttons walk a
 * list of rows through runGroup. runGroup calls the same row handler for each row, blocks a second
 * run of the same group, and greys that group's button while it runs.
 */
#include "app/RegisterRowActions.h"

#include "core/AppInfo.h"
#include "core/UnexpectedError.h"
#include "link/BoardCheck.h"

namespace kvb {

using link::ChipMessage;

RegisterRowActions::RegisterRowActions(link::ChipLink& link, RegisterRows& rows,
                                       Services& services)
    : link_(link), rows_(rows), services_(services)
{
}

// Gives the register a row shows, or -1 in three cases: the index is outside 0..kTabRows-1, the
// row is hidden, or its register is outside 0..kRegisters-1. The read and write handlers treat -1
// as nothing to do.
int RegisterRowActions::rowRegister(int index) const
{
    if (index < 0 || index >= link::kTabRows)
        return -1;
    const RegisterRow& row = rows_.row(index);
    return row.shown && row.reg >= 0 && row.reg < link::kRegisters ? row.reg : -1;
}

// Takes the device and type from the link's current selection. The register splits into a page
// (reg / 64), which becomes the data-type byte, plus kWriteFlag for a write, and an address (reg %
// 64). For example, register 130 gives page 2 and address 2. Data starts at 0, and the type index
// goes in as the last constructor argument.
ChipMessage RegisterRowActions::rowMessage(int reg, bool write)
{
    // The single-device link has one device, numbered 1.
    if (!link_.DaisyChainMode)
        link_.selectDevice(1);
    const int type = link::TypeIndex(link_.SelectedDeviceType);
    const int page = reg / 64;
    return ChipMessage(static_cast<uint8_t>(link_.SelectedDevice),
                       static_cast<uint8_t>(write ? page + link::kWriteFlag : page),
                       static_cast<uint8_t>(reg % 64), 0, static_cast<int16_t>(type));
}

// Reads one row's register. Nothing is sent when the board is absent (the user is told) or when
// the row maps to no register.
void RegisterRowActions::cbRead_Click(int index)
{
    RunHandler(services_.prompter, "cbRead_Click", [&] {
        if (!EvbConnectedOrTell(link_, services_.prompter, "cbRead_Click"))
            return;
        const int reg = rowRegister(index);
        if (reg < 0)
            return;
        ChipMessage m = rowMessage(reg, false);
        // The kind is looked up for the message's device type, so it follows the type rowMessage
        // took from the link. Kinds other than the two command kinds keep the data 0 that
        // rowMessage set.
        const int kind = link_.definitions.kind(m.DeviceType, reg);
        // Commands that carry data send the low six bits of the row's value.
        if (kind == link::KindCommandData || kind == link::KindCommandData4)
            m.dat = static_cast<int16_t>(link_.image.at(m.DeviceType, m.dev, reg) & 0x3F);
        // Pauses polling, logs the "cmd," line, exchanges and parses "rcv,".
        link_.ReadSingleReg(m);
    });
}

// Writes one row's register with its stored value from the link's image, keyed by device type,
// device and register. The value is masked to 14 bits (0x3FFF), so it always fits the non-negative
// range of the int16 data field.
void RegisterRowActions::cbWrite_Click(int index)
{
    RunHandler(services_.prompter, "cbWrite_Click", [&] {
        if (!EvbConnectedOrTell(link_, services_.prompter, "cbWrite_Click"))
            return;
        const int reg = rowRegister(index);
        if (reg < 0)
            return;
        ChipMessage m = rowMessage(reg, true);
        // The value the row's editors last stored for the register.
        m.dat = static_cast<int16_t>(link_.image.at(m.DeviceType, m.dev, reg) & 0x3FFF);
        // Only KindReadWrite registers are written. A refusal goes to the log, not to a prompt, so
        // a group write carries on to its next row.
        if (link_.definitions.kind(m.DeviceType, reg) != link::KindReadWrite) {
            link_.log.AddToEvbLog("cbWrite_Click: " + link_.partName(m.DeviceType) + ",cat" +
                                  link::HexPrefixed(m.cat, 2) + ",adr" +
                                  link::HexPrefixed(m.adr, 2) + " write not supported");
            return;
        }
        // Pauses polling, logs the "wrt," line, exchanges and, on the daisy
        // chain, parses the answer.
        link_.WriteSingleReg(m);
    });
}

// Presses each listed row in turn through the given member handler (read or write). Between rows
// the link waits with TimerDelay(3). The run stops before the next row when the program is ending
// or when the board pipe was lost during the run.
void RegisterRowActions::runGroup(RowGroup group, const std::vector<int>& rows,
                                  void (RegisterRowActions::*press)(int))
{
    // The flag is per RowGroup: only a second run of the same group is stopped here.
    bool& running = running_[static_cast<int>(group)];
    if (running)
        return;
    // The guard sets the flag and disables the group's button on entry, and undoes both in its
    // destructor. So an early return, or an exception leaving a row handler, still clears the flag
    // and re-enables the button. When groupButtonEnabled is empty, only the flag changes.
    struct Running {
        RegisterRowActions& self;
        RowGroup group;
        bool& flag;
        Running(RegisterRowActions& s, RowGroup g, bool& f) : self(s), group(g), flag(f)
        {
            flag = true;
            if (self.groupButtonEnabled)
                self.groupButtonEnabled(group, false);
        }
        ~Running()
        {
            flag = false;
            if (self.groupButtonEnabled)
                self.groupButtonEnabled(group, true);
        }
    } guard(*this, group, running);

    // A lost board has been told once; the next rows would only tell it again.
    const board::PipeLossWatch watch(link_.pipe());
    // Each row goes through its own handler, with that handler's own RunHandler and connection
    // check.
    for (int row : rows) {
        if (services_.programEnd.ending() || watch.lost())
            return;
        (this->*press)(row);
        link_.TimerDelay(3);
    }
}

// Reads the rows groupReadRows lists. A press while the read group runs does nothing. Without a
// board the user is told once, before any row and before the header line is logged.
void RegisterRowActions::cbReadRegs_Click()
{
    RunHandler(services_.prompter, "cbReadRegs_Click", [&] {
        if (groupRunning(RowGroup::Read))
            return;
        if (!EvbConnectedOrTell(link_, services_.prompter, "Error"))
            return;
        link_.log.AddToEvbLog("Reading register group:");
        // Only kinds 0 and 1: a group read never sends a command.
        runGroup(RowGroup::Read, rows_.groupReadRows(), &RegisterRowActions::cbRead_Click);
        link_.log.AddToEvbLog("");
    });
}

// The header and the closing blank log line are written even without a board, because the only
// connection test is the one inside each row write.
void RegisterRowActions::cbWriteRegs_Click()
{
    RunHandler(services_.prompter, "cbWriteRegs_Click", [&] {
        if (groupRunning(RowGroup::Write))
            return;
        link_.log.AddToEvbLog("Writing register group:");
        // Each row write makes its own connection test.
        runGroup(RowGroup::Write, rows_.groupWriteRows(), &RegisterRowActions::cbWrite_Click);
        link_.log.AddToEvbLog("");
    });
}

void RegisterRowActions::cbReadAllRegs_Click()
{
    RunHandler(services_.prompter, "cbReadAllRegs_Click", [&] {
        link_.log.AddToEvbLog("Reading all device registers:");
        services_.prompter.tell("Not yet implemented", kProgramTitle);
    });
}

}  // namespace kvb
