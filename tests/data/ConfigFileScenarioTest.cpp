// Saving and loading device configuration files as the user, the file and
// the board see them: every line of the saved files, every frame a load
// sends in file order, the boxes, after the ordinary run and after a cancel,
// a failed write, a rejected or failing line and a lost board, for chains of
// both types out to 14 devices each.

#include "data/DeviceConfigFiles.h"
#include "link/LinkFixture.h"

#include "support/HexBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace kvb::test {
namespace {

std::string Line(const std::string& part, int d, const char* cat, int adr, int value)
{
    return "wrt," + part + ",dev0x" + HexDigits(d, 2) + ",cat" + cat + ",adr0x" + HexDigits(adr, 2) + ",dat0x" +
           HexDigits(value, 4);
}
// Values the image holds: distinct per type, device and register.
int Value(int type, int d, int reg)
{
    return type << 12 | d << 8 | (reg & 0xFF);
}
int SetupValue(int d)
{
    return 0x3FE0 | d;  // bits 10-13, enable and pointer 15 set; mode and wait d
}
int Bank(int d, int b)
{
    return d << 8 | b;
}

// Device d's type-0 block; `unknownBanks` banks from 0 on are not known.
Steps TypeZero(int d, int unknownBanks = 0)
{
    const std::string p = "KVB71853";
    Steps s{"", "**** Parameters for 53960 at device address " + std::to_string(d) + " ****"};
    const auto single = [&](const std::string& title, int adr, int value) {
        s.push_back("53960 " + title);
        s.push_back(Line(p, d, "0x0A", adr, value));
    };
    single("Fault Setup Register", 0x03, Value(0, d, 131));
    single("Cell Setup Register", 0x05, Value(0, d, 133));
    single("OV Limit Register", 0x10, Value(0, d, 144));
    single("UV Limit Register", 0x11, Value(0, d, 145));
    single("ET Limit Register", 0x12, Value(0, d, 146));
    s.push_back("53960 Balance Status Registers");
    for (int b = 0; b < 13; ++b) {
        if (b < unknownBanks) {
            s.push_back("53960 Balance Status bank " + std::to_string(b) + " not read - not saved");
            continue;
        }
        s.push_back(Line(p, d, "0x0A", 0x13, 0x0200 + d + 32 * b));  // SetupValue(d) AND 0x21F
        s.push_back(Line(p, d, "0x0A", 0x14, Bank(d, b)));
    }
    single("Balance Setup Register", 0x13, SetupValue(d));
    single("Watchdog and Balance Time Register", 0x15, Value(0, d, 149));
    single("User Register 01", 0x16, Value(0, d, 150));
    single("User Register 23", 0x17, Value(0, d, 151));
    s.push_back("53960 Balance Value Registers");
    for (int i = 0; i < 24; ++i)
        s.push_back(Line(p, d, "0x0A", 0x20 + i, Value(0, d, 160 + i)));
    return s;
}

Steps TypeOne(int d)
{
    Steps s{"", "**** Parameters for 53961 at device address " + std::to_string(d) + " ****"};
    for (const auto& [title, adr] :
         {std::pair{"Scan Setup Register", 0x03}, std::pair{"Cell Setup Register", 0x05},
          std::pair{"User Register 01", 0x16}, std::pair{"User Register 23", 0x17}}) {
        s.push_back(std::string("53961 ") + title);
        s.push_back(Line("KVB53961", d, "0x0A", adr, Value(1, d, 128 + adr)));
    }
    return s;
}

Steps Chain(int type0, int type1, int failedDevice = 0, int unknownBanks = 0)
{
    Steps s;
    for (int d = 1; d <= type0; ++d)
        s = s + TypeZero(d, d == failedDevice ? unknownBanks : 0);
    for (int d = 1; d <= type1; ++d)
        s = s + TypeOne(d);
    return s;
}

// A file's lines as the transcript shows them.
Steps File(const std::string& name, const Steps& lines)
{
    Steps s{"file " + name};
    for (const std::string& l : lines)
        s.push_back("file | " + l);
    return s;
}

// The frame a saved register line sends: "wrt,<part>,dev0x..,cat0x..,adr0x..,dat0x....".
Steps Frames(const Steps& lines)
{
    Steps s;
    for (const std::string& l : lines) {
        if (l.rfind("wrt,", 0) != 0)
            continue;
        const size_t dev = l.find(",dev0x") + 6;
        s.push_back(std::string("chip ") + (l.find("KVB53961") == 4 ? "1" : "0") + " dev" +
                    l.substr(dev, 2) + " cat" + l.substr(dev + 8, 2) + " adr" +
                    l.substr(dev + 16, 2) + " dat" + l.substr(dev + 24, 4));
    }
    return s;
}

const std::string kLost =
    "box USB Communications lost, Disconnect and Reconnect, Polling Terminated";

class ConfigFileScenario : public LinkFixture, public ::testing::Test {
protected:
    // A folder of the test's own: ctest runs the tests side by side.
    std::string folder = ::testing::TempDir() + "config_scenario_" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    data::DocumentsFolder documents;
    data::DataLogging logging{t.services, documents};
    data::DeviceConfigFiles files{link, logging, t.services, documents};
    size_t mark_ = 0;

    ConfigFileScenario()
    {
        std::filesystem::create_directories(folder);
        documents.pointAt(folder);
    }
    ~ConfigFileScenario() override
    {
        transcript.onLine = nullptr;
        std::filesystem::remove_all(folder);
    }
    void start() { mark_ = transcript.mark(); }
    Steps steps() const
    {
        Steps out;
        for (const std::string& l : transcript.since(mark_))
            if (l.rfind("log wrt,", 0) && l.rfind("log rcv,", 0) && l.rfind("comerr", 0))
                out.push_back(l);
        return out;
    }
    // The values above, known as read from the chips.
    void know(int type0, int type1)
    {
        for (int d = 1; d <= type0; ++d) {
            for (int reg : {131, 133, 144, 145, 146, 149, 150, 151})
                link.image.store(0, d, reg, static_cast<int16_t>(Value(0, d, reg)));
            for (int reg = 160; reg < 184; ++reg)
                link.image.store(0, d, reg, static_cast<int16_t>(Value(0, d, reg)));
            for (int reg = 256; reg < 344; ++reg)
                link.image.store(0, d, reg, static_cast<int16_t>(Value(0, d, reg)));
            link.image.store(0, d, 147, static_cast<int16_t>(SetupValue(d)));
            for (int b = 0; b < 13; ++b)
                link.image.banks.set(d, b, static_cast<int16_t>(Bank(d, b)));
        }
        for (int d = 1; d <= type1; ++d)
            for (int reg : {131, 133, 150, 151})
                link.image.store(1, d, reg, static_cast<int16_t>(Value(1, d, reg)));
    }
    std::string save(const std::string& name, bool ee = false)
    {
        const std::string path = folder + name;
        t.files.saveAnswers = {path};
        ee ? files.Save_EE_Test_Regs() : files.SaveDeviceConfig();
        transcript.file(path);
        return path;
    }
    std::string load(const std::string& path)
    {
        t.files.openAnswers = {path};
        return files.LoadDeviceConfig();
    }
};

// Saved, the chain's file holds a block per device, type 0 then type 1;
// loaded into fresh chips, every line is written in file order, the bank
// pairs land in their banks and the setup register ends at its saved value,
// so that a second save gives the same file.
TEST_F(ConfigFileScenario, SaveAndLoadAChainOfBothTypes)
{
    EXPECT_EQ(TypeZero(1).size(), 72u);
    EXPECT_EQ(TypeOne(1).size(), 10u);
    for (const auto& [type0, type1] : {std::pair{3, 2}, std::pair{14, 14}}) {
        SCOPED_TRACE(std::to_string(type0) + "+" + std::to_string(type1));
        ASSERT_TRUE(connect(true, type0, type1));
        know(type0, type1);
        start();
        const std::string path = save("chain.txt");
        EXPECT_TRUE(SameSteps(steps(), File("chain.txt", Chain(type0, type1))));

        ASSERT_TRUE(connect(true, type0, type1));
        start();
        EXPECT_EQ(load(path), path);
        EXPECT_TRUE(SameSteps(steps(), Frames(Chain(type0, type1))));
        for (int d = 1; d <= type0; ++d) {
            EXPECT_EQ(chain.device(0, d).regs[147], SetupValue(d)) << d;
            for (int b = 0; b < 13; ++b)
                EXPECT_EQ(chain.device(0, d).balanceBanks[b], Bank(d, b)) << d << " " << b;
        }
        EXPECT_EQ(chain.device(1, type1).regs[151], Value(1, type1, 151));
        start();
        save("again.txt");
        EXPECT_TRUE(SameSteps(steps(), File("again.txt", Chain(type0, type1))));
    }
}

// A single device: one type-0 block of 72 lines. The EEPROM and test file
// holds device 1 only, on a chain too, and leaves the device count alone.
TEST_F(ConfigFileScenario, SingleDeviceAndEepromFiles)
{
    ASSERT_TRUE(connect(false, 1));
    know(1, 0);
    start();
    save("single.txt");
    EXPECT_TRUE(SameSteps(steps(), File("single.txt", TypeZero(1))));

    ASSERT_TRUE(connect(true, 3));
    know(3, 0);
    Steps ee{"", "**** Parameters for 53960 at device address EEPROM1 ****",
             "53960 EEPROM Value Registers"};
    for (int a = 0; a < 64; ++a)
        ee.push_back(Line("KVB71853", 1, "0x0C", a, 0x0100 + a));
    ee.push_back("53960 Test Value Registers");
    for (int a = 0; a < 24; ++a)
        ee.push_back(Line("KVB71853", 1, "0x0D", a, 0x0140 + a));
    ASSERT_EQ(ee.size(), 92u);
    start();
    save("ee.txt", true);
    EXPECT_TRUE(SameSteps(steps(), File("ee.txt", ee)));
    EXPECT_EQ(link.DeviceCount1, 3);
}

// Cancelled dialogs: the savers say so and write no file, the loader says
// nothing. A file that cannot be written is told once and never claimed as
// saved.
TEST_F(ConfigFileScenario, CancelsAndAFailedSave)
{
    ASSERT_TRUE(connect(true, 2));
    start();
    files.SaveDeviceConfig();
    files.Save_EE_Test_Regs();
    EXPECT_EQ(files.LoadDeviceConfig(), "");
    EXPECT_TRUE(SameSteps(steps(), {"box Save Device Configuration cancelled, configuration file "
                                    "not created.",
                                    "box Save Device EE_Test cancelled, configuration file not "
                                    "created."}));

    t.files.saveAnswers = {folder + "missing/chain.txt", "/dev/full"};
    start();
    files.SaveDeviceConfig();
    files.SaveDeviceConfig();  // nothing known: a good save would tell what it left out
    EXPECT_TRUE(SameSteps(steps(), {"box OpenFileForExportTxt failed due to the following:\r\n"
                                    "Error 2:\r\nNo such file or directory",
                                    "box AddLineToExportTxt failed due to the following:\r\n"
                                    "Error 28:\r\nNo space left on device"}));
}

// Hand-written lines: "ALL" writes every device of the part named, in
// order, whatever the letter case; a "cmd" line carries two digits; lines
// that are not register writes, or name a register that is not read/write,
// are skipped without a word.
TEST_F(ConfigFileScenario, AllLinesAndSkippedLines)
{
    ASSERT_TRUE(connect(true, 13, 14));
    const std::string path = folder + "hand.txt";
    std::ofstream(path, std::ios::binary) << "My settings\r\n"
                                             "wrt,KVB71853,ALL,cat0x0A,adr0x10,dat0x0123\r\n"
                                             "wrt,KVB71853,dev0x01,cat0x0A,adr0x10\r\n"
                                             "wrt,KVB71853, dev0x02,cat0x0A,adr0x10,dat0x0001\r\n"
                                             "wrt,KVB53960,dev0x03,cat0x0A,adr0x10,dat0x0001\r\n"
                                             "wrt,KVB71853,dev0x004,cat0x0A,adr0x10,dat0x0001\r\n"
                                             "wrt,KVB71853,dev0x05,cat0x0A,adr0x10,dat0x001\r\n"
                                             "cmd,KVB71853,dev0x06,cat0x0A,adr0x11,dat0x05\r\n"
                                             "wrt,KVB71853,dev0x07,cat0x01,adr0x01,dat0x0000\r\n"
                                             "Wrt,kvb53961,all,CAT0x0a,adr0x16,dat0x0abc\r\n";
    start();
    EXPECT_EQ(load(path), path);
    Steps want;
    for (int d = 1; d <= 13; ++d)
        want.push_back("chip 0 dev" + HexDigits(d, 2) + " cat0A adr10 dat0123");
    want.push_back("chip 0 dev06 cat0A adr11 dat0005");
    for (int d = 1; d <= 14; ++d)
        want.push_back("chip 1 dev" + HexDigits(d, 2) + " cat0A adr16 dat0ABC");
    EXPECT_TRUE(SameSteps(steps(), want));

    // A line that cannot be sent stops the load before anything is written.
    std::ofstream(path, std::ios::binary) << "wrt,KVB71853,dev0x01,cat0x0A,adr0x10,dat0x0100\r\n"
                                             "wrt,KVB71853,dev0x10,cat0x0A,adr0x10,dat0x0100\r\n";
    start();
    EXPECT_EQ(load(path), "");
    EXPECT_TRUE(SameSteps(steps(), {"box ParseConfigFile: line 2: device 16 is above 15.\r\n"
                                    "wrt,KVB71853,dev0x10,cat0x0A,adr0x10,dat0x0100\r\n"
                                    "Nothing was loaded from " +
                                    path + "."}));
}

// A bank pointer whose echo fails: the load goes on in file order, and the
// device's banks written before it, or while its pointer was unknown, are
// not saved as known. A lost board ends the load with one box.
TEST_F(ConfigFileScenario, ALoadAfterAFailedWrite)
{
    ASSERT_TRUE(connect(true, 3, 2));
    know(3, 2);
    const std::string path = save("chain.txt");
    ASSERT_TRUE(connect(true, 3, 2));
    const std::string pointer = "chip 0 dev02 cat0A adr13 dat02A2";  // bank 5
    transcript.onLine = [this, pointer](const std::string& l) {
        if (l == pointer)
            chain.faults.corruptCrc = 1;
    };
    start();
    EXPECT_EQ(load(path), path);
    Steps want = Frames(Chain(3, 2));
    want.insert(std::find(want.begin(), want.end(), pointer) + 1,
                "log ParseDaisyChainResponse: KVB71853 CRC4 checksum error");
    EXPECT_TRUE(SameSteps(steps(), want));
    start();
    const std::string again = save("again.txt");
    EXPECT_TRUE(SameSteps(steps(), Steps{"box Saved to " + again +
                                         ".\n\nRegisters not saved: 6 (no chip gave their values "
                                         "since connecting; the file notes each one)."} +
                                       File("again.txt", Chain(3, 2, 2, 6))));

    const std::string lostAt = "chip 0 dev02 cat0A adr10 dat0290";
    transcript.onLine = [this, lostAt](const std::string& l) {
        if (l == lostAt)
            board->faults.noAnswer = true;
    };
    start();
    load(path);
    want = Frames(Chain(3, 2));
    want.erase(std::find(want.begin(), want.end(), lostAt) + 1, want.end());
    EXPECT_TRUE(SameSteps(steps(), want + Steps{lostAt, kLost}));

    // Lost at the first line: nothing more is told.
    board->faults.noAnswer = false;
    ASSERT_TRUE(connect(true, 3, 2));
    board->faults.noAnswer = true;
    start();
    EXPECT_EQ(load(path), "");
    const std::string first = Frames(Chain(3, 2))[0];
    EXPECT_TRUE(SameSteps(steps(), {first, first, kLost}));
}

}  // namespace
}  // namespace kvb::test
