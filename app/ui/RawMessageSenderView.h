#pragma once
// The raw message sender panel. It takes over the panel's controls that the
// main window has already created inside fraRawMessageSender, finding them
// by objectName: tbRawMsgHex_0..4 (RawFieldEdit), tbEncodedCommandHexByte_0..3,
// optRawDevicetype_0..1, optRawMsgNotConnectedMode_0..1 and cbSendRawMsg.
// Every key typed into a field, and every text pasted or composed into it,
// is applied by the field rules, and the frame is shown again after every
// change; Send reads or writes the register through the chip link.

#include "app/RawMessage.h"
#include "app/ui/KeyFieldEdit.h"

#include <QObject>

#include <array>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace kvb::ui {

// A field of the sender: a key-rule box of the field's width.
class RawFieldEdit : public KeyFieldEdit {
    Q_OBJECT
public:
    explicit RawFieldEdit(int field, QWidget* parent = nullptr);
};

class RawMessageSenderView : public QObject {
    Q_OBJECT
public:
    // Throws std::invalid_argument naming the first control it cannot find.
    RawMessageSenderView(QWidget* frame, link::ChipLink& link, Services& services);

    // Shows the frame the fields encode to, in the framing of the connected
    // link or, without a board, of the chosen not-connected mode.
    void EncodeRawMessage();
    void cbSendRawMsg_Click();
    // Applies one typed key (character code, 8 Backspace, 27 Escape) to a
    // field, then re-encodes.
    void tbRawMsgHex_KeyPress(int index, int key);
    // Applies pasted or input-method text to a field as typed keys (or
    // refuses it whole), then re-encodes.
    void tbRawMsgHex_Paste(int index, const QString& text);

    RawFieldTexts fields() const;
    bool daisyChainFraming() const;

    std::array<KeyFieldEdit*, kRawFields> tbRawMsgHex{};
    std::array<QLineEdit*, kMaxFrameBoxes> tbEncodedCommandHexByte{};
    std::array<QRadioButton*, 2> optRawDevicetype{};
    std::array<QRadioButton*, 2> optRawMsgNotConnectedMode{};
    QPushButton* cbSendRawMsg = nullptr;

private:
    link::ChipLink& link_;
    Services& services_;
    RawMessageSender sender_;
};

}  // namespace kvb::ui
