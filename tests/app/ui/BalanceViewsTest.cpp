/*
 * Tests the Qt views for cell balancing and the SPI dialogs against a simulated board and chip
 * chain. The fixture loads the register definitions, wires the board's chip bus to the chain, and
 * gives BalanceUi a frame and a sixteen-entry device list; connectChain then brings the link up.
 * Tests drive the widgets by clicks, synthetic key and input-method events and queued
 * window-system input. They then check the text shown, the link's register image, and what reached
 * the board or the prompter.
 */
#include "app/AppContext.h"
#include "app/ui/BalanceDialogs.h"
#include "app/ui/BalanceUi.h"
#include "app/ui/KeyFieldEdit.h"
#include "app/ui/SpiDialogsView.h"
#include "link/RegisterDefinitionFile.h"
#include "sim/SimBoard.h"
#include "sim/SimChipChain.h"
#include "support/TestServices.h"
#include "support/ui/WindowSystemInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

using namespace kvb;

// Types the characters into a widget as key presses and releases.
void typeKeys(QWidget* w, const QString& text)
{
    // Letters map to Qt::Key_A plus their upper-case offset, and everything else to Qt::Key_0 plus
    // its offset from '0'; each press carries the character as text and is followed by its
    // release.
    for (QChar c : text) {
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                                     : Qt::Key_0 + (c.unicode() - '0');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

class BalanceViews : public ::testing::Test {
protected:
    BalanceViews()
    {
        // The definition file is read from the working directory, so the tests must run where it
        // lies; the chain member loads the same file.
        link::LoadRegisterDefinitionFile(std::string("./") + link::kTabdefsFileName,
                                         context.link.definitions);
        // This runs in the constructor body, after every member is built, so both board and chain
        // already exist.
        board->setChipBus(&chain);
        frame = new QGroupBox(&window);
        deviceList = new QComboBox(&window);
        for (int i = 0; i < 16; ++i)
            deviceList->addItem(QString("Device %1").arg(i));
    }

    // The GPIO set-up byte and the daisy-chain pipe code are set before initialising; then the
    // driver is brought up, and the board only if the driver succeeded.
    bool connectChain(int devices)
    {
        chain.setDevices(0, devices);
        context.link.takeGpioSetupByte(8);
        context.pipe.setPipeCommandCode(board::HidSpiPipeDaisyChain);
        return context.link.InitializeDriver() && context.link.InitializeEvb();
    }

    test::TestServices t;
    sim::SimHidBackend usb;
    std::shared_ptr<sim::SimBoard> board = usb.plug(t.clock);
    AppContext context{t.services, usb};
    sim::SimChipChain chain{sim::SimRegisterMap::Load(std::string("./") + link::kTabdefsFileName)};
    QWidget window;
    QGroupBox* frame;
    QComboBox* deviceList;
};

TEST_F(BalanceViews, FrameControlsShowSettingsWithoutSending)
{
    ui::BalanceUi ui(context, &window, frame, deviceList);
    EXPECT_EQ(frame->title(), "Cell Balance Controls");
    auto* mode = frame->findChild<QComboBox*>("cboBalanceMode");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->itemText(3), "Auto");
    EXPECT_EQ(frame->findChild<QComboBox*>("cboBalanceTimeout")->itemText(4), "1.33 Minutes");
    EXPECT_EQ(frame->findChild<QCheckBox*>("chkEnableCellBalance")->text(),
              "Enable Cell Balancing");
    EXPECT_EQ(frame->findChild<QPushButton*>("cbConfigureBalanceSequence")->text(), "Sequence...");
    QStringList labels;
    for (const QLabel* label : frame->findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Balance Mode", "Timeout", "Wait Time"}));

    // Showing settings only sets the widgets: the mode index and the enable box follow, nothing is
    // sent, and ComboSync stays false.
    ui.showBalanceSettings({2, 127, 7, true});
    EXPECT_EQ(mode->currentIndex(), 2);
    EXPECT_TRUE(ui.chkEnableCellBalance->isChecked());
    EXPECT_TRUE(t.prompter.asked.empty());  // nothing tried to reach the board
    EXPECT_FALSE(context.cellBalancing.ComboSync);
}

TEST_F(BalanceViews, SequenceDialogReadsABankAndFollowsTheDeviceLists)
{
    ASSERT_TRUE(connectChain(2));
    // Bank 12 of device 2 holds 0x0801, which the read below must show.
    chain.device(0, 2).balanceBanks[12] = 0x0801;
    ui::BalanceUi ui(context, &window, frame, deviceList);
    ui.fillDialogCombos({"Device 0", "Device 1", "Device 2", "Device 15"});
    ui.showDaisyChainGroups(true);
    ui.enableDaisyChainGroups(true);
    ui::FrmBalanceSequence& dialog = ui.sequenceDialog();
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "KVB71853 Balance Sequence");
    EXPECT_EQ(dialog.findChild<QGroupBox*>("fraDeviceNumber")->title(), "DEVIVE NUMBER");
    EXPECT_EQ(dialog.findChild<QRadioButton*>("optMode_1")->text(), "All KVB71853's");
    EXPECT_EQ(dialog.findChild<QLabel*>("lblBitName_11")->text(), "BAL11");
    EXPECT_TRUE(context.balanceSequence.shown);

    dialog.cboDeviceNumber->setCurrentIndex(2);
    // Choosing device 2 here also selects it on the link, in the main device list and in the
    // registers dialog.
    emit dialog.cboDeviceNumber->activated(2);
    EXPECT_EQ(context.link.SelectedDevice, 2);
    EXPECT_EQ(deviceList->currentIndex(), 2);
    EXPECT_EQ(ui.registersDialog().cboDeviceNumber->currentIndex(), 2);

    dialog.findChild<QPushButton*>("cbRead_12")->click();
    EXPECT_EQ(dialog.findChild<QLineEdit*>("tbRegdata_12")->text(), "0801");
    // The toggle buttons show single bits of the read value, one set and its neighbour clear.
    EXPECT_EQ(dialog.findChild<QPushButton*>("cbRegToggleBit_155")->text(), "1");
    EXPECT_EQ(dialog.findChild<QPushButton*>("cbRegToggleBit_154")->text(), "0");

    // The all-devices mode hides the per-bank reads and the device frame; OK then marks the dialog
    // as not shown.
    dialog.findChild<QRadioButton*>("optMode_1")->click();
    EXPECT_TRUE(dialog.findChild<QPushButton*>("cbRead_0")->isHidden());
    EXPECT_TRUE(dialog.fraDeviceNumber->isHidden());
    dialog.findChild<QPushButton*>("OKButton")->click();
    EXPECT_FALSE(context.balanceSequence.shown);
}

TEST_F(BalanceViews, ValueDialogTypesDecimalDigits)
{
    ui::BalanceUi ui(context, &window, frame, deviceList);
    ui::FrmBalanceRegisters& dialog = ui.registersDialog();
    dialog.show();
    EXPECT_EQ(dialog.findChild<QLabel*>("lblRegName_11")->text(),
              "Cell 12 Balance Value (28-bit integer)");
    auto* dec = dialog.findChild<ui::KeyFieldEdit*>("tbRegdataDec_0");
    dec->setFocus();
    // With the caret at the end of the nine-digit box, '7' shifts in and 'x' is refused. The hex
    // box shows the same value in seven digits, and the spin box and register 160 of device 1
    // follow.
    dec->setCursorPosition(9);
    typeKeys(dec, "7x");
    EXPECT_EQ(dec->text(), "000000007");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("tbRegdataHex_0")->text(), "0000007");
    EXPECT_EQ(dialog.findChild<QSpinBox*>("updnRegData_0")->value(), 7);
    EXPECT_EQ(context.link.image.at(0, 1, 160), 7);

    // Every digit can be seen, and Enter in a box reads nothing over it
    // (without a board a read would tell so).
    EXPECT_GE(dec->width(), dec->fontMetrics().horizontalAdvance("000000000"));
    auto* bank = ui.sequenceDialog().findChild<QLineEdit*>("tbRegdata_0");
    ui.sequenceDialog().show();
    EXPECT_GE(bank->width(), bank->fontMetrics().horizontalAdvance("0000"));
    for (QWidget* box : {static_cast<QWidget*>(dec), static_cast<QWidget*>(bank)}) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(box, &enter);
    }
    EXPECT_TRUE(t.prompter.asked.empty());
}

// Text reaches the value boxes only through their key rules: typed keys,
// a paste or an input-method commit is typed digit by digit or refused
// whole, and what Delete leaves is what the dialog works with.
TEST_F(BalanceViews, ValueBoxesTakeTextOnlyThroughTheirKeyRules)
{
    ui::BalanceUi ui(context, &window, frame, deviceList);
    ui::FrmBalanceRegisters& dialog = ui.registersDialog();
    dialog.show();
    dialog.activateWindow();
    auto* hex = dialog.findChild<QLineEdit*>("tbRegdataHex_0");
    auto* dec = dialog.findChild<QLineEdit*>("tbRegdataDec_0");
    hex->setFocus();
    hex->setCursorPosition(7);
    const auto commit = [](QWidget* box, const QString& text) {
        QInputMethodEvent ime;
        ime.setCommitString(text);
        QApplication::sendEvent(box, &ime);
    };
    // The commit holds non-hex characters, so it is refused whole and the box stays zero.
    commit(hex, "ZZ90000");
    EXPECT_EQ(hex->text(), "0000000");
    // "1a" is typed digit by digit, shifting in from the right to "000001A"; the decimal box shows
    // 0x1A as 26.
    commit(hex, "1a");
    EXPECT_EQ(hex->text(), "000001A");
    EXPECT_EQ(dec->text(), "000000026");
    EXPECT_EQ(context.link.image.at(0, 1, 160), 0x1A);

    // A paste containing 'x' is refused whole, so the decimal box keeps 26.
    emit static_cast<ui::KeyFieldEdit*>(dec)->pasteRequested("7x");
    EXPECT_EQ(dec->text(), "000000026");

    // Delete through the window system: the box deletes, the dialog takes
    // the text.
    hex->setCursorPosition(6);
    test::QueueKey(hex, Qt::Key_Delete);
    test::RunEventLoopUntilIdle();
    // Deleting the last character leaves six hex digits, "000001", which the dialog reads as 1 and
    // passes to the image and the decimal box.
    EXPECT_EQ(hex->text(), "000001");
    EXPECT_EQ(dec->text(), "000000001");
    EXPECT_EQ(context.link.image.at(0, 1, 160), 1);

    // The selection paste of a middle click, where the platform has one;
    // elsewhere the box's own insert, which that paste uses (into a box with
    // room for one more character).
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection()) {
        clipboard->setText("ZZ90000", QClipboard::Selection);
        test::QueueClick(hex, Qt::MiddleButton);
        test::RunEventLoopUntilIdle();
    } else {
        hex->insert("ZZ90000");
    }
    // The non-hex text is refused whichever route it takes, so text and image stay at 1.
    EXPECT_EQ(hex->text(), "000001");
    EXPECT_EQ(context.link.image.at(0, 1, 160), 1);

    // A bank's box overtypes with the caret left at the start.
    ui::FrmBalanceSequence& sequence = ui.sequenceDialog();
    sequence.show();
    sequence.activateWindow();
    auto* bank = sequence.findChild<QLineEdit*>("tbRegdata_0");
    bank->setFocus();
    commit(bank, "12");
    // A two-digit commit into the four-digit bank box shifts in from the right.
    EXPECT_EQ(bank->text(), "0012");
    bank->setCursorPosition(1);
    test::QueueKey(bank, Qt::Key_5, {}, "5");
    test::QueueKey(bank, Qt::Key_2, {}, "2");
    test::RunEventLoopUntilIdle();
    EXPECT_EQ(bank->text(), "0512");
    EXPECT_EQ(bank->cursorPosition(), 1);
    commit(bank, "ZZ9");
    // A commit with non-hex characters is refused whole here too.
    EXPECT_EQ(bank->text(), "0512");
}

// The time-out box takes digits and Backspace only, whichever way text
// comes to it; Return is the dialog's OK.
TEST_F(BalanceViews, SpiTimeoutBoxTakesDigitsWhicheverWayTheyCome)
{
    ui::FrmSpiTimeout timeout(context.spiTimeout);
    timeout.show();
    timeout.activateWindow();
    test::RunEventLoopUntilIdle();
    auto* box = timeout.tbSpiTimeout;
    box->setFocus();
    // The caret goes to the end with nothing selected; the box starts from the link's 5272.
    box->end(false);
    EXPECT_EQ(box->text(), "5272");

    // Refused: letters, the keyboard's pastes, a middle click's selection
    // (where the platform has one), text with a non-digit and a drop.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard and, where one exists, the selection hold "1e9", so every paste route offers a
    // non-digit.
    clipboard->setText("1e9");
    if (clipboard->supportsSelection())
        clipboard->setText("1e9", QClipboard::Selection);
    test::QueueKey(box, Qt::Key_E, {}, "e");
    test::QueueKey(box, Qt::Key_V, Qt::ControlModifier, "\x16");
    test::QueueKey(box, Qt::Key_Insert, Qt::ShiftModifier);
    test::QueueClick(box, Qt::MiddleButton);
    test::RunEventLoopUntilIdle();
    // "x7" is refused whole rather than keeping its digit.
    ASSERT_TRUE(test::CommitInputMethodText("x7"));
    test::DropText(box, "7");
    EXPECT_EQ(box->text(), "5272");

    // Digits go in over the selection, Backspace deletes.
    test::QueueKey(box, Qt::Key_A, Qt::ControlModifier, "\x01");
    test::RunEventLoopUntilIdle();
    // Ctrl+A selected all, so the commit replaces the text; Backspace then removes its last digit,
    // leaving "40000".
    ASSERT_TRUE(test::CommitInputMethodText("400009"));
    test::QueueKey(box, Qt::Key_Backspace, {}, "\b");
    test::RunEventLoopUntilIdle();
    EXPECT_EQ(box->text(), "40000");
    test::QueueKey(box, Qt::Key_Return, {}, "\r");
    test::RunEventLoopUntilIdle();
    EXPECT_FALSE(timeout.isVisible());
    // 40000 is stored as the 0xEA60 ceiling.
    EXPECT_EQ(context.link.spiTimeoutHigh(), 0xEA);
    EXPECT_EQ(context.link.spiTimeoutLow(), 0x60);
}

TEST_F(BalanceViews, SpiDialogsApplyOnOk)
{
    ui::FrmSpiTimeout timeout(context.spiTimeout);
    // A number beyond 32 bits fails OK before the dialog is hidden.
    timeout.show();
    // Typing over the selection leaves "2147483648", one past the 32-bit maximum.
    timeout.tbSpiTimeout->selectAll();
    typeKeys(timeout.tbSpiTimeout, "2147483648");
    timeout.OKButton->click();
    // The failed OK keeps the dialog open, prompts once and leaves the stored low byte at 0x30.
    EXPECT_TRUE(timeout.isVisible());
    ASSERT_EQ(t.prompter.asked.size(), 1u);
    EXPECT_EQ(t.prompter.asked[0].text,
              "Error in OKButton_Click Err.Number = 6, Err.Description = Overflow");
    EXPECT_EQ(context.link.spiTimeoutLow(), 0x30);
    timeout.CancelButton->click();

    ui::FrmSpiClockSpeed clock(context.spiClock);
    EXPECT_EQ(clock.windowTitle(), "SPI Setup : Non Daisiy Chain / Full Duplex / Synchronous ");
    clock.show();
    // Option 1 applies only on OK: Cancel leaves code 2, and OK sets 23.
    clock.optSpiClkSpeed[1]->click();
    clock.CancelButton->click();
    EXPECT_EQ(context.link.spiClockCode(), 2);
    clock.show();
    clock.optSpiClkSpeed[1]->click();
    clock.OKButton->click();
    EXPECT_EQ(context.link.spiClockCode(), 23);
}

}  // namespace
