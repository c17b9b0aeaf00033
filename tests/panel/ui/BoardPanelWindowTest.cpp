/*
 * Drives the loaded board panel window on a simulated board through its named controls and checks
 * what it shows, what reports reach the board and what ends up in the shared panel and grid
 * models. Clicks, and setText followed by an emitted textEdited, act as user edits. Keys reach a
 * box in one of two ways: type sends them straight to the box and bypasses the window system,
 * while QueueKey with RunEventLoopUntilIdle lets focus, shortcuts and event filters act as they
 * would for a real key. Each test gets a fresh fixture, so no state carries over from one test to
 * the next.
 */
#include "panel/ui/PanelWindowFixture.h"
#include "panel/ui/KeyFilter.h"
#include "support/ui/WindowSystemInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kvb;

namespace {

using BoardPanelWindow = test::PanelWindowTest;

// Checks one sample of each kind of control after load (labels, write and read boxes, check
// states, combo selections and item texts), so a change to a starting value or a control name
// fails here.
TEST_F(BoardPanelWindow, LoadShowsTheStartingTexts)
{
    EXPECT_EQ(window->windowTitle(), "HID Firmware Basic I/O ");
    EXPECT_EQ(find<QLabel>("lblRegAddr_63")->text(), "3F");
    EXPECT_EQ(find<QLineEdit>("txtWriteVal_63")->text(), "00");
    EXPECT_EQ(find<QLineEdit>("txtReadVal_0")->text(), "");
    EXPECT_EQ(find<QLineEdit>("txtNumToWrite")->text(), "1");
    EXPECT_EQ(find<QLineEdit>("txtI2Caddress")->text(), "50");
    EXPECT_TRUE(find<QCheckBox>("chkADDRbit_3")->isChecked());
    EXPECT_EQ(find<QComboBox>("cboAnamux_0")->currentText(), "0B - P4.0");
    EXPECT_EQ(find<QComboBox>("cboAnamux_1")->currentText(), "1F - GND");
    EXPECT_EQ(find<QComboBox>("cboADCReadMode_1")->itemText(1), "1:  1 Sample");
    EXPECT_EQ(find<QCheckBox>("chkOpenCollectorP0_3")->text(), "PO.3 A");
    EXPECT_EQ(find<QCheckBox>("chkOpenCollectorP1_1")->text(), "P1.1 A");
    EXPECT_TRUE(find<QCheckBox>("chkOpenCollectorP3_2")->isChecked());
    EXPECT_EQ(find<QLabel>("lblWrGPData_4")->text(), "--");
    EXPECT_EQ(find<QLineEdit>("txtSFRAddress")->text(), "80");
    EXPECT_EQ(find<QLabel>("lblPbuf_25")->text(), "F8: SPI0CN");
    EXPECT_EQ(find<QLineEdit>("txtADDec")->text(), "XXXX");
    EXPECT_EQ(find<QComboBox>("cboEVBinstance")->itemText(0), "0");
    // Only the lamp's presence is checked here; its colour is checked by
    // PinBoxWithAutoWriteReadPaintsTheLamp.
    EXPECT_NE(find<QLabel>("ShpGPIOStat_14"), nullptr);
}

TEST_F(BoardPanelWindow, McbSpiSendsTheGridThroughThePipeAndShowsIt)
{
    // Qt's setText does not emit textEdited, so the test emits it itself to push the value into
    // the grid as a user edit would.
    find<QLineEdit>("txtNumToWrite")->setText("3");
    emit find<QLineEdit>("txtNumToWrite")->textEdited("3");
    find<QLineEdit>("txtWriteVal_0")->setText("22");
    emit find<QLineEdit>("txtWriteVal_0")->textEdited("22");
    find<QPushButton>("cmdMCBSPI")->click();

    // The last report written carries the daisy-chain pipe code at byte 1, the count of 3 at byte
    // 3 and the first write value 0x22 at byte 5.
    const board::Report& sent = board->requests.back();
    EXPECT_EQ(sent[1], board::HidSpiPipeDaisyChain);
    EXPECT_EQ(sent[3], 3);
    EXPECT_EQ(sent[5], 0x22);
    EXPECT_EQ(find<QLineEdit>("txtWriteRaw_1")->text(), "16");
    // Both report counters are expected to show one report, padded with a leading blank.
    EXPECT_EQ(find<QLabel>("lblReportCount_0")->text(), " 1");
    EXPECT_EQ(find<QLabel>("lblReportCount_1")->text(), " 1");
    // The button is enabled again once the send has finished.
    EXPECT_TRUE(find<QPushButton>("cmdMCBSPI")->isEnabled());
}

TEST_F(BoardPanelWindow, EncodeLengthAndPauseOnNackFollowTheirOwners)
{
    // A hidden panel catches up with the grid when it is shown; a shown one
    // follows it at once.
    context->grid.encodeLength = "3";
    context->grid.notify();
    window->show();
    EXPECT_EQ(find<QLabel>("lblEncodeLength")->text(), "3");
    context->grid.encodeLength = "4";
    context->grid.notify();
    EXPECT_EQ(find<QLabel>("lblEncodeLength")->text(), "4");

    // The check box writes PauseOnNack into the panel model, but a change to the model reaches the
    // box only through refresh.
    auto* pause = find<QCheckBox>("ChkPauseOnNack");
    pause->click();
    EXPECT_TRUE(context->panel.PauseOnNack);
    context->panel.PauseOnNack = false;
    window->refresh();
    EXPECT_FALSE(pause->isChecked());
}

// With auto write-read on, ticking the P2.0 value box is expected to write 0x01 to register A0 of
// the simulated board, read it back into the port 2 read label, paint lamp 7 light green and leave
// A0 in the SFR address box.
TEST_F(BoardPanelWindow, PinBoxWithAutoWriteReadPaintsTheLamp)
{
    find<QCheckBox>("chkAutoWriteRead")->click();
    find<QCheckBox>("chkGPvalueP2_0")->click();
    EXPECT_EQ(board->sfr[0xA0], 0x01);
    EXPECT_EQ(find<QLabel>("lblRdGPData_2")->text(), "01");
    EXPECT_EQ(find<QLabel>("ShpGPIOStat_7")->property("lamp").toString(), "lightgreen");
    EXPECT_EQ(find<QLineEdit>("txtSFRAddress")->text(), "A0");
}

TEST_F(BoardPanelWindow, KeyFiltersAndEditKeys)
{
    // type sends each key straight to the box: the hex filter turns "a" into "A", drops "g" and
    // keeps "1", so both the box and the model hold A1.
    auto* address = find<QLineEdit>("txtSFRAddress");
    address->clear();
    type(address, Qt::Key_A, "a");
    type(address, Qt::Key_G, "g");
    type(address, Qt::Key_1, "1");
    EXPECT_EQ(address->text(), "A1");
    EXPECT_EQ(context->panel.sfr.address, "A1");

    auto* count = find<QLineEdit>("txtNumToRead");
    // The count box takes digits only, so "b" leaves its "1" unchanged.
    type(count, Qt::Key_B, "b");
    EXPECT_EQ(count->text(), "1");

    QApplication::clipboard()->setText("zz");
    auto* box = find<QLineEdit>("txtWriteVal_5");
    // Ctrl+Shift+V must not paste; only plain Ctrl+V, on the next line, does.
    type(box, Qt::Key_V, "\x16", Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->text(), "00");
    type(box, Qt::Key_V, "\x16", Qt::ControlModifier);
    EXPECT_EQ(box->text(), "zz");  // pasted unfiltered, over the whole text
    EXPECT_EQ(context->grid.writeVal[5], "zz");
}

// The loop-count, SFR address and SFR write boxes have a key filter only:
// Ctrl+A, Ctrl+C and Ctrl+V give control characters that the filter drops,
// so neither the edit keys nor the box's own select, copy and paste act.
TEST_F(BoardPanelWindow, BoxesWithOnlyAKeyFilterIgnoreTheEditKeys)
{
    // Each box is paired with the model string it writes, so the test can check that a dropped key
    // leaves the model unchanged too.
    struct Box {
        const char* name;
        const std::string* model;
    };
    for (Box b : {Box{"txtADCLoopCount", &context->panel.mcuAdc.loopCount},
                  Box{"txtSFRAddress", &context->panel.sfr.address},
                  Box{"txtPBuf_0", &context->panel.sfr.rows[0].written}}) {
        auto* box = find<QLineEdit>(b.name);
        // The box must be on the current tab and its window active, or setFocus does not take and
        // the queued keys go elsewhere. The ASSERT stops at the first box where this fails.
        showTabOf(box);
        window->show();
        QApplication::setActiveWindow(window.get());
        box->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), box) << b.name;
        const QString before = box->text();

        // With nothing selected, a working Ctrl+A would leave the whole text selected.
        box->deselect();
        test::QueueKey(box, Qt::Key_A, Qt::ControlModifier, "\x01");
        test::RunEventLoopUntilIdle();
        EXPECT_FALSE(box->hasSelectedText()) << b.name;

        box->selectAll();
        // The clipboard is preset so that a working copy would show up as the selected box text
        // replacing "zz".
        QApplication::clipboard()->setText("zz");
        test::QueueKey(box, Qt::Key_C, Qt::ControlModifier, "\x03");
        test::RunEventLoopUntilIdle();
        EXPECT_EQ(QApplication::clipboard()->text(), "zz") << b.name;

        // The cursor goes to the end, so a working paste would add "zz" to the text.
        box->end(false);
        QApplication::clipboard()->setText("zz");
        test::QueueKey(box, Qt::Key_V, Qt::ControlModifier, "\x16");
        test::RunEventLoopUntilIdle();
        EXPECT_EQ(box->text(), before) << b.name;
        EXPECT_EQ(*b.model, before.toStdString()) << b.name;

        // The key rules still hold for typed characters.
        test::QueueKey(box, Qt::Key_7, {}, "7");
        test::RunEventLoopUntilIdle();
        EXPECT_EQ(box->text(), before + "7") << b.name;
    }
}

// The count boxes clamp when they lose the focus, and only then: Return
// leaves what was typed.
TEST_F(BoardPanelWindow, CountBoxesClampOnLosingTheFocusOnly)
{
    // A case is the text typed and the text expected once the box has lost the focus.
    struct Case {
        const char* typed;
        const char* left;
    };
    struct Box {
        const char* name;
        const std::string* model;
        std::vector<Case> cases;
    };
    // A second window to bring to the front; activation alone must not count as losing the focus.
    QWidget other;
    other.show();
    // Read and write counts are expected to clamp into 1 to 32: 45 gives 32, while 0 and an empty
    // box give 1. The ADC loop count clamps into 1 to 255.
    const std::vector<Case> counts{{"45", "32"}, {"33", "32"}, {"32", "32"},
                                   {"1", "1"},   {"0", "1"},   {"", "1"}};
    for (const Box& b :
         {Box{"txtADCLoopCount", &context->panel.mcuAdc.loopCount,
              {{"300", "255"}, {"256", "255"}, {"255", "255"}, {"1", "1"}, {"0", "1"}, {"", "1"}}},
          Box{"txtNumToRead", &context->grid.numToRead, counts},
          Box{"txtNumToWrite", &context->grid.numToWrite, counts}}) {
        auto* box = find<QLineEdit>(b.name);
        showTabOf(box);
        window->show();
        window->activateWindow();
        test::RunEventLoopUntilIdle();
        for (const Case& c : b.cases) {
            box->setFocus();
            box->selectAll();
            // Select all, then Backspace, empties the box before the digits are typed.
            test::QueueKey(box, Qt::Key_Backspace, {}, "\b");
            for (const char* p = c.typed; *p; ++p)
                test::QueueKey(box, Qt::Key_0 + (*p - '0'), {}, QString(QChar(*p)));
            test::QueueKey(box, Qt::Key_Return, {}, "\r");
            test::RunEventLoopUntilIdle();
            EXPECT_EQ(box->text().toStdString(), c.typed) << b.name;
            EXPECT_EQ(*b.model, c.typed) << b.name;

            // Another window in front takes nothing from the box.
            other.activateWindow();
            test::RunEventLoopUntilIdle();
            EXPECT_EQ(box->text().toStdString(), c.typed) << b.name;
            window->activateWindow();
            test::RunEventLoopUntilIdle();
            ASSERT_EQ(QApplication::focusWidget(), box) << b.name;

            // Tab moves the focus out, and only now is the clamp expected: typed "300" becomes
            // "255" in both the ADC box and its model.
            test::QueueKey(box, Qt::Key_Tab, {}, "\t");
            test::RunEventLoopUntilIdle();
            ASSERT_NE(QApplication::focusWidget(), box) << b.name;
            EXPECT_EQ(box->text().toStdString(), c.left) << b.name << " " << c.typed;
            EXPECT_EQ(*b.model, c.left) << b.name << " " << c.typed;
        }
    }
}

// Uses a bare form with a hex KeyFilter and no panel, so the check rests on the filter alone: Tab
// sent to the filtered box must move the focus to the next box and type nothing.
TEST(PanelKeyFilter, TabStillMovesTheFocusOutOfAFilteredBox)
{
    QWidget form;
    auto* hex = new QLineEdit(&form);
    auto* next = new QLineEdit(&form);
    ui::KeyFilter filter(ui::KeyFilter::Kind::Hex, true);
    hex->installEventFilter(&filter);
    form.show();
    QApplication::setActiveWindow(&form);
    hex->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), hex);

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, "\t");
    QApplication::sendEvent(hex, &tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(hex->text(), "");
}

// Closing the window is expected to start the program's end, quit exactly once and leave the
// transport without a board.
TEST_F(BoardPanelWindow, ClosingThePanelEndsTheProgramInOrder)
{
    window->close();
    EXPECT_TRUE(t.programEnd.ending());
    EXPECT_EQ(t.programEnd.quits, 1);
    EXPECT_FALSE(context->transport.hasBoard());
}

}  // namespace
