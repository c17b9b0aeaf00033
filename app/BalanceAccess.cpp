/*
 * Holds the checks and register access that the balance dialogs run before and during chip
 * exchanges. BalanceClickTargets first confirms that the board is connected and that type-0
 * devices are present, then picks the devices a change addresses; the user is told at most once
 * when either step refuses. ReadBalanceReg and WriteBalanceReg wrap a single exchange on the
 * balance page, and SelectBalanceBank builds on ReadModifyWrite from the header. BalanceBoardGone
 * and LogNoAnswer serve loops that exchange with several devices in turn.
 */
#include "app/BalanceAccess.h"

#include "core/AppInfo.h"
#include "link/BalanceStatus.h"
#include "link/BoardCheck.h"

#include <algorithm>

namespace kvb {

namespace {

// Chain positions run from 1 to this value, which leaves out the identify address 0 and the
// broadcast address 15 named in the header.
constexpr int kMaxChainDevices = 14;

int typeZeroDevices(const link::ChipLink& link)
{
    // A negative count gives no targets, and a reported count of 20 still yields only devices 1 to
    // 14.
    return std::clamp<int>(link.DeviceCount1, 0, kMaxChainDevices);
}

}  // namespace

bool BalanceDevicesOrTell(link::ChipLink& link, Prompter& prompter, const std::string& procedure)
{
    if (!EvbConnectedOrTell(link, prompter, procedure))
        return false;
    // Presence is judged only by the type-0 count, so devices of the other type do not satisfy
    // this check.
    if (link.DeviceCount1 > 0)
        return true;
    prompter.tell(link.PartName1 + " not present!", kProgramTitle);
    link.log.AddToEvbLog(procedure + ": " + link.PartName1 +
                         " not present. Please check connections.");
    return false;
}

int BalanceViewDevice(const link::ChipLink& link)
{
    // The clamp keeps the result a valid image index. A selection of 0 stays 0 here, although
    // BalanceTargetsOrTell would refuse it as a target.
    return link.DaisyChainMode ? std::clamp<int>(link.SelectedDevice, 0, link::kDevices - 1) : 1;
}

std::vector<int> BalanceTargetsOrTell(link::ChipLink& link, Prompter& prompter,
                                      const std::string& procedure, bool allDevices)
{
    // On a single-device link the selection is ignored, so neither `allDevices` nor the selected
    // device has any effect.
    if (!link.DaisyChainMode)
        return {1};
    const int count = typeZeroDevices(link);
    std::vector<int> devices;
    if (allDevices) {
        for (int d = 1; d <= count; ++d)
            devices.push_back(d);
        return devices;
    }
    const int selected = link.SelectedDevice;
    // For example, with 3 devices a selection of 5, 0 or 15 falls through to the message, and
    // nothing is sent.
    if (selected >= 1 && selected <= count)
        return {selected};
    prompter.tell("Select one " + link.PartName1 + " device (Device 1 to Device " +
                      std::to_string(count) + ") to change its balance settings.",
                  kProgramTitle);
    link.log.AddToEvbLog(procedure + ": device " + std::to_string(selected) +
                         " is not a chain position, nothing sent.");
    // The vector is still empty at this point, so callers treat the result as a refusal.
    return devices;
}

std::vector<int> BalanceClickTargets(link::ChipLink& link, Prompter& prompter,
                                     const std::string& procedure, bool allDevices)
{
    if (!BalanceDevicesOrTell(link, prompter, procedure))
        return {};
    return BalanceTargetsOrTell(link, prompter, procedure, allDevices);
}

bool ReadBalanceReg(link::ChipLink& link, int device, uint8_t address)
{
    link::ChipMessage m(static_cast<uint8_t>(device), balance_reg::kPage, address, 0, 0);
    return link.ReadSingleReg(m);
}

bool WriteBalanceReg(link::ChipLink& link, int device, uint8_t address, int16_t value)
{
    link::ChipMessage m(static_cast<uint8_t>(device), balance_reg::kPage, address, value, 0);
    return link.WriteSingleReg(m);
}

bool SelectBalanceBank(link::ChipLink& link, int device, int bank)
{
    // Out-of-range banks are pulled to the nearest end, so 20 becomes kBalanceBanks - 1 and -1
    // becomes 0.
    bank = std::clamp(bank, 0, kBalanceBanks - 1);
    return ReadModifyWrite(link, device, balance_reg::SetupAddress,
                           [bank](int16_t setup) { return BankPointerValue(setup, bank); });
}

bool BalanceBoardGone(const link::ChipLink& link, const board::PipeLossWatch& watch)
{
    // Either condition ends a loop: the watch catches a loss already reported, and the connection
    // check catches a board that is gone.
    return watch.lost() || !link.EvbConnected();
}

void LogNoAnswer(link::ChipLink& link, const std::string& procedure, int device)
{
    link.log.AddToEvbLog(procedure + ": " + link.PartName1 + " device " + std::to_string(device) +
                         " did not answer, nothing written.");
}

}  // namespace kvb
