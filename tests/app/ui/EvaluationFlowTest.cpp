// The way in, end to end on the simulated board: start-up form, power-up,
// main window, configuration, connect.

#include "app/AppContext.h"
#include "app/ui/FrmAbout2.h"
#include "app/ui/FrmStartup.h"
#include "app/ui/MainKvb71853.h"
#include "support/SimulatedChain.h"
#include "support/ui/WindowControls.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include <gtest/gtest.h>

namespace {

using namespace kvb;

// Each test gets its own simulated board, chip chain and AppContext, and starts by building an
// FrmStartup on that context.
class EvaluationFlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three chips answer on chain 0. A test that needs another count resets it before it
        // builds its form, as the no-chip test does.
        chain->setDevices(0, 3);
    }

    // Chooses the board in the start-up form: power-up, main window.
    ui::MainKvb71853* powerUp(ui::FrmStartup& form)
    {
        // Item 1 is the board entry; item 0 is the combo's other entry. Choosing the board is what
        // runs power-up.
        test::Choose(test::Control<QComboBox>(&form, "cboDeviceSelect"), 1);
        // Null until the choice has opened the main window, so callers assert on the result before
        // using it.
        return form.mainWindow();
    }

    // Declaration order is construction order. sim needs t, the two references alias sim's
    // members, and context needs both t.services and sim.usb, so reordering these fields breaks
    // initialisation.
    test::TestServices t;
    test::SimulatedChain sim{t};
    std::shared_ptr<sim::SimBoard>& board = sim.board;
    std::unique_ptr<sim::SimChipChain>& chain = sim.chain;
    AppContext context{t.services, sim.usb};
};

TEST_F(EvaluationFlow, StartingOpensTheBoardBeforeTheFormIsShown)
{
    ui::FrmStartup form(context);
    EXPECT_TRUE(context.transport.hasBoard());
    auto* boards = test::Control<QComboBox>(&form, "cboDeviceSelect");
    // The board entry sits at index 1, after one other entry.
    EXPECT_EQ(boards->count(), 2);
    EXPECT_EQ(boards->itemText(1), "KVB71853 Evaluation Board Connected");
    EXPECT_EQ(form.mainWindow(), nullptr);
    EXPECT_TRUE(board->requests.empty() || board->requests.back()[1] != 0x12);
}

TEST_F(EvaluationFlow, PowerUpWritesThePortBytesAndOpensTheMainWindow)
{
    ui::FrmStartup form(context);
    ui::MainKvb71853* main = powerUp(form);
    ASSERT_NE(main, nullptr);
    // Power-up writes these special-function register bytes. They are compared exactly, so any
    // change to the power-up sequence must update them.
    EXPECT_EQ(board->sfr[0x80], 0xFA);
    EXPECT_EQ(board->sfr[0xA4], 0x0F);
    EXPECT_EQ(board->sfr[0x90], 0xFF);
    EXPECT_EQ(board->sfr[0xA5], 0x00);
    EXPECT_EQ(board->sfr[0xA0], 0xFF);
    EXPECT_EQ(board->sfr[0xA6], 0x00);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(context.transport.BoardTitle, "KVB71853  Evaluation Board");
    // The main window's defaults and its tabs from the register file.
    EXPECT_EQ(context.link.SelectedDevice, 1);
    // This code is 0x15 after power-up and becomes 0x16 once a chain has been configured and
    // connected.
    EXPECT_EQ(context.pipe.pipeCommandCode(), 0x15);
    auto* tabs = test::Control<QTabBar>(main, "TabStrip1");
    EXPECT_GT(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(1), "MAIN");
    EXPECT_FALSE(test::Control<QPushButton>(main, "cmdDisconnect")->isEnabled());
}

TEST_F(EvaluationFlow, BatteryBoardGpioLeavesPortOnePushPullAndTheFormUp)
{
    ui::FrmStartup form(context);
    form.show();
    // Command3 leaves the form up and writes 0x01 to register 0xA5. The later power-up writes 0x00
    // there, overriding it.
    test::Control<QPushButton>(&form, "Command3")->click();
    EXPECT_EQ(board->sfr[0xA5], 0x01);
    EXPECT_EQ(form.mainWindow(), nullptr);
    ui::MainKvb71853* main = powerUp(form);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(board->sfr[0xA5], 0x00);
}

TEST_F(EvaluationFlow, ConfiguringAThreeDeviceChainConnectsOnce)
{
    ui::FrmStartup form(context);
    ui::MainKvb71853* main = powerUp(form);
    ASSERT_NE(main, nullptr);
    // The second argument becomes DeviceCount2 and the third DeviceCount1, as the checks below
    // show.
    test::ConfigureManually(true, 0, 3);
    auto* connect = test::Control<QPushButton>(main, "cmdConnect");
    auto* disconnect = test::Control<QPushButton>(main, "cmdDisconnect");
    auto* devices = test::Control<QComboBox>(main, "cboDeviceNumber");

    EXPECT_TRUE(context.link.DaisyChainMode);
    EXPECT_EQ(context.link.DeviceCount1, 3);
    EXPECT_EQ(context.link.DeviceCount2, 0);
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_TRUE(disconnect->isEnabled());
    EXPECT_TRUE(test::Control<QRadioButton>(main, "opt53960")->isEnabled());
    EXPECT_EQ(devices->count(), 5);
    EXPECT_EQ(devices->itemText(4), "Device 15");
    EXPECT_EQ(context.pipe.pipeCommandCode(), 0x16);
    EXPECT_TRUE(context.link.UprPollingEnabled);

    // Read the first cell of device 1 from its register row.
    test::SelectTab(main, "CELLS 1-8");
    auto* read = test::Control<QPushButton>(main, "cbRead_0");
    auto* value = test::Control<QLineEdit>(main, "tbRegdata_0");
    read->click();
    // Chain 0, device 1, register 65 of the register image that the Read button filled.
    const int16_t cell = context.link.image.at(0, 1, 65);
    EXPECT_NE(cell, 0);
    // The box shows the value as four upper-case hex digits with leading zeros, for example 419 as
    // "01A3".
    EXPECT_EQ(value->text(), QString("%1").arg(cell, 4, 16, QChar('0')).toUpper());
    // The image agrees with the simulated chip, so the value came over the chain.
    EXPECT_EQ(chain->device(0, 1).regs[65], cell);

    // Disconnect closes the board but leaves the configured counts as they were.
    disconnect->click();
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_FALSE(context.transport.hasBoard());
    EXPECT_EQ(context.link.DeviceCount1, 3);  // counts stay
}

TEST_F(EvaluationFlow, ConnectWithNoChipAnsweringKeepsTheBoardOpen)
{
    // No chip answers, so the configuration finds no devices.
    chain->setDevices(0, 0);
    ui::FrmStartup form(context);
    ui::MainKvb71853* main = powerUp(form);
    ASSERT_NE(main, nullptr);
    test::ConfigureManually(true, 0, 3);
    // A failed connect leaves DeviceCount1 at 0 and Connect enabled, but the board stays open and
    // EvbConnected stays true.
    EXPECT_EQ(context.link.DeviceCount1, 0);
    EXPECT_TRUE(test::Control<QPushButton>(main, "cmdConnect")->isEnabled());
    EXPECT_FALSE(test::Control<QPushButton>(main, "cmdDisconnect")->isEnabled());
    EXPECT_TRUE(context.transport.hasBoard());
    EXPECT_TRUE(context.transport.EvbConnected);
    EXPECT_FALSE(test::Control<QRadioButton>(main, "opt53960")->isEnabled());
    EXPECT_FALSE(test::Control<QAction>(main, "mnuLoadConfig")->isEnabled());
}

// OK unloads the about box: opened again it is loaded anew, and its firmware
// label shows nothing until the board is asked again, not the version an
// earlier board gave.
TEST_F(EvaluationFlow, OkUnloadsTheAboutBox)
{
    ui::FrmStartup form(context);
    auto* menu = test::Control<QAction>(&form, "mnuAbout");
    menu->trigger();
    // QPointer becomes null when the box is deleted, which is how the unload is detected below.
    QPointer<ui::FrmAbout2> first = &form.aboutBox();
    ASSERT_TRUE(first->isVisible());
    auto* label = test::Control<QLabel>(first.data(), "lblfirmwareVer");
    EXPECT_EQ(label->text(), "");
    test::Control<QPushButton>(first.data(), "cmdReadFirmware")->click();
    EXPECT_EQ(label->text(), "Firmware Version 2.1 - 2026/December/8");

    test::Control<QPushButton>(first.data(), "cmdOK")->click();
    // OK deletes the box through a deferred delete. Without delivering these events the pointer
    // would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    board->firmware = {1, 1, 0x07, 0xDF, 12, 16};  // another board: 1.1 of 2015
    menu->trigger();
    // The old box is gone, so aboutBox() builds a new one. Its label starts empty instead of
    // showing the earlier board's version.
    ui::FrmAbout2& second = form.aboutBox();
    EXPECT_TRUE(second.isVisible());
    label = test::Control<QLabel>(&second, "lblfirmwareVer");
    EXPECT_EQ(label->text(), "");
    EXPECT_TRUE(label->isVisible());  // the board is connected
    test::Control<QPushButton>(&second, "cmdReadFirmware")->click();
    EXPECT_EQ(label->text(), "Firmware Version 1.1 - 2015/December/16");
    second.close();
}

}  // namespace
