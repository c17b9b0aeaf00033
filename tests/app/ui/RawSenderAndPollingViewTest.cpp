/*
 * Tests the raw message sender and the polling controls on real Qt widgets. SenderFrame builds the
 * named controls that RawMessageSenderView binds to, and `type` or the window-system input helpers
 * push keys, input-method text, pastes, clicks and drops through the fields. The tests then
 * compare the field texts, the encoded bytes left visible and the frames the simulated chain
 * received. The polling test wires PollingControls and FrmPollOptions to one Poller, with a stub
 * work object that counts full scans.
 */
#include "app/ui/FrmPollOptions.h"
#include "app/ui/PollingControls.h"
#include "app/ui/RawMessageSenderView.h"

#include "link/LinkFixture.h"
#include "support/HexBytes.h"
#include "support/ui/WindowSystemInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using namespace kvb;

// The sender's controls as the main window creates them, side by side.
QGroupBox* SenderFrame(QWidget* parent)
{
    // The object names set below are how the view finds its controls; BindingNeedsEveryControl
    // shows that a frame without them is refused with std::invalid_argument.
    auto* frame = new QGroupBox(parent);
    frame->setObjectName("fraRawMessageSender");
    auto* layout = new QGridLayout(frame);
    auto named = [](QWidget* w, const QString& name) { w->setObjectName(name); };
    // Five editable fields in row 0, each RawFieldEdit given its own index, and four encoded-byte
    // boxes in row 1 that the view fills and hides as the framing needs.
    for (int i = 0; i < 5; ++i) {
        auto* field = new ui::RawFieldEdit(i, frame);
        named(field, QString("tbRawMsgHex_%1").arg(i));
        layout->addWidget(field, 0, i);
    }
    for (int i = 0; i < 4; ++i) {
        auto* byte = new QLineEdit(frame);
        named(byte, QString("tbEncodedCommandHexByte_%1").arg(i));
        layout->addWidget(byte, 1, i);
    }
    auto* types = new QGroupBox(frame);
    auto* modes = new QGroupBox(frame);
    auto* typeLayout = new QVBoxLayout(types);
    auto* modeLayout = new QVBoxLayout(modes);
    for (int i = 0; i < 2; ++i) {
        auto* type = new QRadioButton(types);
        named(type, QString("optRawDevicetype_%1").arg(i));
        typeLayout->addWidget(type);
        auto* mode = new QRadioButton(modes);
        named(mode, QString("optRawMsgNotConnectedMode_%1").arg(i));
        modeLayout->addWidget(mode);
    }
    layout->addWidget(types, 2, 0);
    layout->addWidget(modes, 2, 1);
    // The first radio of each group starts checked, so the view reads a defined device type and
    // offline mode before any click.
    frame->findChild<QRadioButton*>("optRawDevicetype_0")->setChecked(true);
    frame->findChild<QRadioButton*>("optRawMsgNotConnectedMode_0")->setChecked(true);
    auto* send = new QPushButton("Send", frame);
    named(send, "cbSendRawMsg");
    layout->addWidget(send, 2, 2);
    (new QVBoxLayout(parent))->addWidget(frame);
    return frame;
}

// Sends only key presses, synchronously, with key code 0 and the character as text, so each
// character passes through the field's own key handling without an event loop.
void type(QLineEdit* box, const QString& keys)
{
    for (QChar c : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

TEST(RawMessageSenderView, TypedFieldsEncodeAtOnceInBothFramings)
{
    test::LinkFixture fixture;
    QWidget window;
    QGroupBox* frame = SenderFrame(&window);
    ui::RawMessageSenderView view(frame, fixture.link, fixture.t.services);
    window.show();
    // Before any typing the data field shows four zeros and the address two.
    EXPECT_EQ(view.tbRawMsgHex[RawData]->text(), "0000");
    EXPECT_EQ(view.tbRawMsgHex[RawAddress]->text(), "00");

    QLineEdit* address = view.tbRawMsgHex[RawAddress];
    // The cursor goes to the end of "00", so the later "12" is typed from there.
    address->setCursorPosition(2);
    type(view.tbRawMsgHex[RawDevice], "1");
    view.tbRawMsgHex[RawDataType]->setCursorPosition(1);
    type(view.tbRawMsgHex[RawDataType], "3");
    type(address, "12");
    EXPECT_EQ(view.tbEncodedCommandHexByte[2]->text(), "0C");
    EXPECT_TRUE(view.tbEncodedCommandHexByte[3]->isHidden());

    // Escape is sent as its control character, like any typed key.
    type(address, "\x1b");
    view.optRawMsgNotConnectedMode[1]->setChecked(true);
    EXPECT_EQ(view.tbEncodedCommandHexByte[0]->text(), "30");
    EXPECT_FALSE(view.tbEncodedCommandHexByte[1]->isHidden());
    EXPECT_TRUE(view.tbEncodedCommandHexByte[2]->isHidden());

    // Connected, the framing follows the link and the offline choice with it.
    ASSERT_TRUE(fixture.connect(true, 1));
    // Called directly so the view encodes again now that the link is connected.
    view.EncodeRawMessage();
    EXPECT_TRUE(view.optRawMsgNotConnectedMode[0]->isChecked());
    EXPECT_FALSE(view.tbEncodedCommandHexByte[2]->isHidden());
}

// Whichever way text comes into a field (input method, keyboard paste,
// middle click, drop, keys), it goes through the field's key rules or is
// refused; the frame shown and the frame sent follow every change.
TEST(RawMessageSenderView, EveryRoadIntoAFieldGoesThroughTheKeyRules)
{
    test::LinkFixture fixture;
    // Connecting before the view is built means the frame sent at the end reaches a live link.
    ASSERT_TRUE(fixture.connect(true, 1));
    QWidget window;
    ui::RawMessageSenderView view(SenderFrame(&window), fixture.link, fixture.t.services);
    window.show();
    window.activateWindow();
    // Running the loop lets activation and focus settle before input-method text and queued keys
    // arrive.
    test::RunEventLoopUntilIdle();
    // Focuses a field and moves the cursor to its end without selecting, so committed text goes
    // after what is there.
    const auto field = [&](int i) {
        QLineEdit* box = view.tbRawMsgHex[i];
        box->setFocus();
        box->end(false);
        return box;
    };
    // The five field texts in order, joined by spaces; the fifth is never typed here, yet its
    // value changes with the other four.
    const auto texts = [&] {
        QStringList all;
        for (const QLineEdit* box : view.tbRawMsgHex)
            all << box->text();
        return all.join(' ').toStdString();
    };
    // Only the encoded bytes not hidden, so a frame's length shows as well as its bytes.
    const auto frameShown = [&] {
        QStringList bytes;
        for (const QLineEdit* box : view.tbEncodedCommandHexByte)
            if (!box->isHidden())
                bytes << box->text();
        return bytes.join(' ').toStdString();
    };
    // Queues every key of the list, then runs the loop once so all of them are handled before the
    // caller checks.
    const auto keys = [](QWidget* box, std::initializer_list<std::pair<int, const char*>> list) {
        for (const auto& [key, text] : list)
            test::QueueKey(box, key, {}, text);
        test::RunEventLoopUntilIdle();
    };

    // Composed text is typed digit by digit: the reset command to device 1.
    field(RawDevice);
    ASSERT_TRUE(test::CommitInputMethodText("F1"));
    field(RawDataType);
    ASSERT_TRUE(test::CommitInputMethodText("13"));
    field(RawAddress);
    ASSERT_TRUE(test::CommitInputMethodText("112"));
    // Each committed string is longer than its field; the expected texts show what the key rules
    // kept.
    EXPECT_EQ(texts(), "1 3 12 0000 C");
    EXPECT_EQ(frameShown(), "13 48 0C");

    // A write of 0x3A5A to device 1, page 2, address 0x16.
    field(RawDataType);
    ASSERT_TRUE(test::CommitInputMethodText("a"));
    field(RawAddress);
    ASSERT_TRUE(test::CommitInputMethodText("16"));
    QLineEdit* data = field(RawData);
    ASSERT_TRUE(test::CommitInputMethodText("3a5a"));
    EXPECT_EQ(texts(), "1 A 16 3A5A B");
    EXPECT_EQ(frameShown(), "1A 5B A5 AB");

    // Refused: text with a non-digit, the keyboard's pastes and the
    // selection of a middle click (where the platform has one).
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard holds a valid digit, so a paste that changes nothing was refused for the way
    // it came in, not for its content.
    clipboard->setText("7");
    if (clipboard->supportsSelection())
        clipboard->setText("x7", QClipboard::Selection);
    ASSERT_TRUE(test::CommitInputMethodText("x7"));
    test::QueueKey(data, Qt::Key_V, Qt::ControlModifier, "\x16");
    test::QueueKey(data, Qt::Key_Insert, Qt::ShiftModifier);
    test::QueueClick(data, Qt::MiddleButton);
    test::RunEventLoopUntilIdle();
    EXPECT_EQ(texts(), "1 A 16 3A5A B");
    EXPECT_EQ(frameShown(), "1A 5B A5 AB");

    // Send writes what the fields show.
    const size_t before = fixture.chain.received.size();
    test::QueueClick(view.cbSendRawMsg);
    test::RunEventLoopUntilIdle();
    ASSERT_EQ(fixture.chain.received.size(), before + 1);
    EXPECT_EQ(test::HexBytes(fixture.chain.received.back().frame), "1A 5B A5 AB");
    // The chain's device 1 holds the written value at index 150.
    EXPECT_EQ(fixture.chain.device(0, 1).regs[150], 0x3A5A);

    // Escape, Backspace and Delete keep their rules, and the frame follows:
    // identify device 2, then identify.
    keys(field(RawDevice), {{Qt::Key_Escape, "\x1b"}});
    keys(field(RawDataType), {{Qt::Key_Backspace, "\b"}, {Qt::Key_3, "3"}});
    keys(field(RawAddress), {{Qt::Key_Escape, "\x1b"}, {Qt::Key_End, ""}, {Qt::Key_9, "9"}});
    keys(field(RawData), {{Qt::Key_Escape, "\x1b"}, {Qt::Key_End, ""}, {Qt::Key_2, "2"}});
    EXPECT_EQ(texts(), "0 3 09 0002 6");
    EXPECT_EQ(frameShown(), "03 24 26");
    // Left puts the cursor before the last digit of "0002" and Delete removes it, leaving "000".
    keys(data, {{Qt::Key_Left, ""}, {Qt::Key_Delete, ""}});
    EXPECT_EQ(texts(), "0 3 09 000 4");
    EXPECT_EQ(frameShown(), "03 24 04");
    // A drop is refused, also where the field has room.
    test::DropText(data, "7");
    EXPECT_EQ(texts(), "0 3 09 000 4");
}

TEST(RawMessageSenderView, SendReadsTheRegisterThroughTheLink)
{
    test::LinkFixture fixture;
    ASSERT_TRUE(fixture.connect(true, 2));
    QWidget window;
    ui::RawMessageSenderView view(SenderFrame(&window), fixture.link, fixture.t.services);
    // The value is placed on the simulated device before the send, so it can only reach the link's
    // image through the read.
    fixture.chain.device(0, 2).regs[145] = 0x155;
    view.tbRawMsgHex[RawDevice]->setText("2");
    view.tbRawMsgHex[RawDataType]->setText("2");
    view.tbRawMsgHex[RawAddress]->setText("11");
    // The click is handled at once, with no event loop, so the image is checked right after it.
    view.cbSendRawMsg->click();
    EXPECT_EQ(fixture.link.image.at(0, 2, 145), 0x155);
    // No box was asked for, so the read went through without an error.
    EXPECT_TRUE(fixture.t.prompter.asked.empty());
}

TEST(RawMessageSenderView, BindingNeedsEveryControl)
{
    test::LinkFixture fixture;
    // A bare widget with none of the named children.
    QWidget frame;
    EXPECT_THROW(ui::RawMessageSenderView(&frame, fixture.link, fixture.t.services),
                 std::invalid_argument);
}

TEST(PollingControlsView, IntervalBoxEnableBoxAndDialogDrivePolling)
{
    test::LinkFixture fixture;
    ASSERT_TRUE(fixture.connect(true, 1));
    // The poll's work counts the full scans it is asked for.
    struct CountingWork final : PollWork {
        // Counts only ScanAll actions; the other work calls do nothing.
        int scans = 0;
        void run(PollAction action) override { scans += action == PollAction::ScanAll ? 1 : 0; }
        void readUprBuffers(int16_t&) override {}
        void scanAllInhibit() override {}
        void clearAllFaults() override {}
        void scanAllContinuous() override {}
    } work;
    Poller poller(fixture.link, work, fixture.t.services);
    QWidget window;
    // Filled in declaration order (enable box, interval text starting at "500", spin box, button,
    // timer), all parented to the window so they are freed with it.
    ui::PollingWidgets widgets{new QCheckBox(&window), new QLineEdit("500", &window),
                               new QSpinBox(&window), new QPushButton(&window),
                               new QTimer(&window)};
    widgets.updnPollingInterval->setRange(50, 5000);
    ui::FrmPollOptions dialog(poller, fixture.link);
    ui::PollingControls controls(widgets, poller, dialog, fixture.t.prompter);
    // "10" is below the spin box's minimum; the timer ends at 50, the range's lower bound.
    widgets.tbPollingInterval->setText("10");
    EXPECT_EQ(widgets.Timer2->interval(), 50);
    // Moving the spin box rewrites the text box and the timer interval together.
    widgets.updnPollingInterval->setValue(750);
    EXPECT_EQ(widgets.tbPollingInterval->text(), "750");
    EXPECT_EQ(widgets.Timer2->interval(), 750);
    // "40000" is above the range: the interval stays at 750 and one prompt is raised whose text
    // names tbPollingInterval_Change.
    widgets.tbPollingInterval->setText("40000");
    EXPECT_EQ(widgets.Timer2->interval(), 750);
    ASSERT_EQ(fixture.t.prompter.asked.size(), 1u);
    EXPECT_NE(fixture.t.prompter.asked[0].text.find("tbPollingInterval_Change"), std::string::npos);

    // A reference, so each later check reads the current count.
    const int& scans = work.scans;
    // The caption names the part the configuration chose.
    fixture.link.SetFittedParts(fixture.link.SecondTypePresent, "KVB53960", fixture.link.PartName2);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "KVB53960 Eval Polling Setup");
    // Quick setup checks the first action box; OK then hides the dialog, checks the enable box and
    // starts the timer.
    dialog.cmdQuickSetup->click();
    EXPECT_TRUE(dialog.actionBoxes[0]->isChecked());
    dialog.OKButton->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(widgets.chkEnablePolling->isChecked());
    EXPECT_TRUE(widgets.Timer2->isActive());

    // Called directly rather than waiting for the timer; with the quick-setup actions, one tick
    // asks for one full scan.
    poller.Timer2_Timer();
    EXPECT_EQ(scans, 1);
    widgets.chkEnablePolling->setChecked(false);
    EXPECT_FALSE(widgets.Timer2->isActive());
}

}  // namespace
