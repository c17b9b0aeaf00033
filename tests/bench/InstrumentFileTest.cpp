/*
 * Tests how InstrumentPanel loads an instrument CSV file into its grid and into the addresses and
 * captions of the source-measure and voltmeter panels. The fixture writes the file to a
 * per-process temporary path, queues that path as the file dialog's answer and removes the file in
 * TearDown. The tests cover a file with and without its end record, an end record alone, a
 * cancelled dialog, a missing path, a folder and a named pipe.
 */
#include "bench/InstrumentPanel.h"
#include "sim/SimGpibBus.h"
#include "support/TestServices.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kvb;
using namespace kvb::bench;

namespace {

class InstrumentFileTest : public ::testing::Test {
protected:
    std::string write(const std::string& text)
    {
        // The process id keeps parallel test processes apart; within one process every call
        // returns the same path, so a second write replaces the first.
        std::string path = (std::filesystem::temp_directory_path() /
                            ("kvb_instruments_" + std::to_string(::getpid()) + ".csv"))
                               .string();
        // Binary mode keeps the "\r\n" record ends byte for byte on every platform.
        std::ofstream(path, std::ios::binary) << text;
        paths.push_back(path);
        return path;
    }
    void TearDown() override
    {
        for (const auto& p : paths)
            std::filesystem::remove(p);
    }

    test::TestServices t;
    sim::SimGpibBus bus;
    InstrumentPanel panel{t.services, bus};
    std::vector<std::string> paths;
};

// Row r is "R<r>", then the address r+1 padded with spaces, then "x", then a quoted name
// containing a comma; row 3 therefore carries address 4, which the tests expect to reach
// source-measure panel 0 trimmed to "4".
std::string records(int count)
{
    std::string text;
    for (int r = 0; r < count; ++r)
        text += "R" + std::to_string(r) + ", " + std::to_string(r + 1) + " ,x,\"Unit " +
                std::to_string(r) + ", bay\"\r\n";
    return text;
}

}  // namespace

TEST_F(InstrumentFileTest, AppliesAddressesAndNamesOnceTheEndRecordIsRead)
{
    t.files.openAnswers = {write(records(20) + "EOF,,,\r\n")};
    panel.cmdloadInstConfig_Click();
    EXPECT_EQ(panel.lblInstConfigFIle, paths[0]);
    EXPECT_EQ(panel.Grid1[3][0], "R3");
    EXPECT_EQ(panel.Grid1[19][3], "Unit 19, bay");
    EXPECT_EQ(panel.smus.panels[0].txtVIAddress, "4");
    // The name keeps its comma, showing the quoted field was not split.
    EXPECT_EQ(panel.smus.panels[0].FrVIContol, "VI# 1 Unit 3, bay");
    EXPECT_EQ(panel.smus.panels[4].txtVIAddress, "8");
    EXPECT_EQ(panel.voltmeters.panels[0].txtDVMAddress, "12");
    EXPECT_EQ(panel.voltmeters.panels[8].frDVMSet, "VM# 9 Unit 19, bay");
}

TEST_F(InstrumentFileTest, AFileEndingBeforeTheEndRecordOnlyFillsTheGrid)
{
    // Without the end record the grid fills but the panels keep their defaults, address "14" and
    // caption "VM Control 1".
    t.files.openAnswers = {write(records(20))};
    panel.cmdloadInstConfig_Click();
    EXPECT_EQ(panel.Grid1[19][0], "R19");
    EXPECT_EQ(panel.smus.panels[0].txtVIAddress, "14");
    EXPECT_EQ(panel.voltmeters.panels[0].frDVMSet, "VM Control 1");
}

TEST_F(InstrumentFileTest, AnEndRecordFirstEmptiesTheGridAndThePanelAddresses)
{
    t.files.openAnswers = {write("EOF\r\n")};
    panel.cmdloadInstConfig_Click();
    EXPECT_EQ(panel.Grid1[0][0], "");
    EXPECT_EQ(panel.smus.panels[2].txtVIAddress, "");
    // The caption keeps its prefix and an empty name.
    EXPECT_EQ(panel.smus.panels[2].FrVIContol, "VI# 3 ");
    EXPECT_EQ(panel.voltmeters.panels[0].txtDVMAddress, "");
}

TEST_F(InstrumentFileTest, CancellingOrAMissingFileChangesNothing)
{
    panel.Grid1[0][0] = "kept";
    // No answer is queued, so the dialog returns as cancelled.
    panel.cmdloadInstConfig_Click();  // dialog cancelled
    // The panel's own dialog, with the CSV entry second and chosen.
    ASSERT_EQ(t.files.opened.size(), 1u);
    const FileDialogRequest& asked = t.files.opened[0];
    EXPECT_EQ(asked.owner, DialogOwner::InstrumentPanel);
    EXPECT_EQ(asked.title, "Select Instruments File to Load");
    EXPECT_EQ(asked.filters,
              (std::vector<std::string>{"All Files (*.*)", "Instrument Files(*.csv)"}));
    EXPECT_EQ(asked.chosenFilter, 1u);
    EXPECT_EQ(panel.Grid1[0][0], "kept");
    EXPECT_EQ(panel.lblInstConfigFIle, "");
    // A path that cannot be opened leaves the grid and panels as they were and raises no box.
    panel.Read_Instrument_FIle("/nonexistent/instruments.csv");
    EXPECT_EQ(panel.Grid1[0][0], "kept");
    EXPECT_EQ(panel.smus.panels[0].txtVIAddress, "14");
    EXPECT_TRUE(t.prompter.asked.empty());
}

TEST_F(InstrumentFileTest, AFolderChosenAsTheFileKeepsTheRowsRead)
{
    t.files.openAnswers = {write(records(20) + "EOF,,,\r\n")};
    panel.cmdloadInstConfig_Click();
    ASSERT_EQ(panel.Grid1[19][0], "R19");
    // The folder's label is shown, but the rows and panel values from the previous load stay.
    const std::string folder = std::filesystem::temp_directory_path().string();
    t.files.openAnswers = {folder};
    panel.cmdloadInstConfig_Click();
    EXPECT_EQ(panel.lblInstConfigFIle, folder);
    EXPECT_EQ(panel.Grid1[0][0], "R0");
    EXPECT_EQ(panel.Grid1[19][3], "Unit 19, bay");
    EXPECT_EQ(panel.smus.panels[0].txtVIAddress, "4");
    EXPECT_EQ(panel.voltmeters.panels[8].frDVMSet, "VM# 9 Unit 19, bay");
    EXPECT_TRUE(t.prompter.asked.empty());
}

TEST_F(InstrumentFileTest, APipeChosenAsTheFileReturnsAtOnceAndChangesNothing)
{
    panel.Grid1[0][0] = "kept";
    // A path distinct from the CSV file, also removed in TearDown.
    const std::string fifo = write("") + ".fifo";
    paths.push_back(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read runs on its own thread, so a read that blocks on the pipe cannot hang the test; two
    // seconds is the limit.
    auto read = std::async(std::launch::async, [&] { panel.Read_Instrument_FIle(fifo); });
    const bool prompt = read.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    if (!prompt) {  // free a reader waiting for a writer: one comes and goes
        ::close(::open(fifo.c_str(), O_WRONLY | O_NONBLOCK));
        read.wait();
    }
    EXPECT_TRUE(prompt);
    EXPECT_EQ(panel.lblInstConfigFIle, fifo);
    EXPECT_EQ(panel.Grid1[0][0], "kept");
    EXPECT_TRUE(t.prompter.asked.empty());
}
