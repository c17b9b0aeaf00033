/*
 * Takes over the raw message controls that already exist in a frame, finding each by object name,
 * and keeps the encoded frame boxes in step with the five field boxes. Typed keys, pastes, Delete
 * and edits the field makes by itself each re-encode. The framing follows the link's daisy-chain
 * mode while a board is connected, and the not-connected radio choice otherwise. Send passes the
 * field texts and chosen device type to the RawMessageSender.
 */
#include "app/ui/RawMessageSenderView.h"

#include "core/ControlNames.h"
#include "core/ui/Widgets.h"
#include "core/UnexpectedError.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <stdexcept>

namespace kvb::ui {

namespace {

template <typename T>
T* control(QWidget* frame, const QString& name)
{
    // findChild searches the whole frame, not only its direct children; a missing control throws
    // instead of leaving a null pointer in the arrays.
    T* found = frame->findChild<T*>(name);
    if (!found)
        throw std::invalid_argument("raw message sender: no control " + name.toStdString());
    return found;
}

}  // namespace

// The key rule captures the field index, so each box accepts text by its own field's rules and has
// its own field's width.
RawFieldEdit::RawFieldEdit(int field, QWidget* parent)
    : KeyFieldEdit([field](std::string_view text) { return IsRawFieldText(text, field); },
                   RawFieldWidth(field), parent)
{
}

// With the frame as QObject parent, the view is deleted together with the frame.
RawMessageSenderView::RawMessageSenderView(QWidget* frame, link::ChipLink& link,
                                           Services& services)
    : QObject(frame), link_(link), services_(services), sender_(link, services)
{
    setObjectName("RawMessageSender");
    for (int i = 0; i < kRawFields; ++i) {
        KeyFieldEdit* box = control<KeyFieldEdit>(frame, ElementName<QString>("tbRawMsgHex", i));
        tbRawMsgHex[i] = box;
        box->setText(QString::fromStdString(RawFieldZero(i)));
        connect(box, &KeyFieldEdit::keyTyped, this,
                [this, i](int key) { tbRawMsgHex_KeyPress(i, key); });
        connect(box, &KeyFieldEdit::pasteRequested, this,
                [this, i](const QString& text) { tbRawMsgHex_Paste(i, text); });
        // What Delete left is what the frame shows.
        connect(box, &KeyFieldEdit::deleteReleased, this, [this] { EncodeRawMessage(); });
        connect(box, &KeyFieldEdit::editedByItself, this, [this] { EncodeRawMessage(); });
    }
    for (int i = 0; i < kMaxFrameBoxes; ++i) {
        tbEncodedCommandHexByte[i] =
            control<QLineEdit>(frame, ElementName<QString>("tbEncodedCommandHexByte", i));
        showReadOnly(tbEncodedCommandHexByte[i]);
        tbEncodedCommandHexByte[i]->setText("00");
    }
    for (int i = 0; i < 2; ++i) {
        optRawDevicetype[i] =
            control<QRadioButton>(frame, ElementName<QString>("optRawDevicetype", i));
        optRawMsgNotConnectedMode[i] =
            control<QRadioButton>(frame, ElementName<QString>("optRawMsgNotConnectedMode", i));
        // toggled fires for both radios on a change; only the one turning on re-encodes, and only
        // with no board, since a connected link sets the framing itself.
        connect(optRawMsgNotConnectedMode[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on && !link_.EvbConnected())
                EncodeRawMessage();
        });
    }
    cbSendRawMsg = control<QPushButton>(frame, "cbSendRawMsg");
    connect(cbSendRawMsg, &QPushButton::clicked, this, [this] { cbSendRawMsg_Click(); });
}

RawFieldTexts RawMessageSenderView::fields() const
{
    RawFieldTexts texts;
    for (int i = 0; i < kRawFields; ++i)
        texts[i] = tbRawMsgHex[i]->text().toStdString();
    return texts;
}

bool RawMessageSenderView::daisyChainFraming() const
{
    // Index 0 of the not-connected radios stands for daisy-chain framing.
    return link_.EvbConnected() ? link_.DaisyChainMode : optRawMsgNotConnectedMode[0]->isChecked();
}

void RawMessageSenderView::EncodeRawMessage()
{
    RunHandler(services_.prompter, "EncodeRawMessage", [&] {
        if (link_.EvbConnected()) {
            // The not-connected choice follows the real link, quietly.
            const bool daisy = link_.DaisyChainMode;
            for (int i = 0; i < 2; ++i) {
                // The blocker keeps these setChecked calls from firing the toggled handler and
                // re-entering EncodeRawMessage.
                QSignalBlocker quiet(optRawMsgNotConnectedMode[i]);
                optRawMsgNotConnectedMode[i]->setChecked(daisy == (i == 0));
            }
        }
        const bool daisy = daisyChainFraming();
        const int type = optRawDevicetype[0]->isChecked() ? 0 : 1;
        const RawFrameDisplay shown = DisplayRawFrame(BuildRawMessage(fields(), daisy, type), daisy);
        // In daisy-chain framing the CRC4 field is overwritten with the value computed for the
        // frame.
        if (daisy)
            tbRawMsgHex[RawCrc4]->setText(QString::fromStdString(shown.crc4));
        // Only as many boxes as the frame has bytes are shown; a 3-byte frame shows boxes 0 to 2
        // and hides the rest.
        for (int i = 0; i < kMaxFrameBoxes; ++i) {
            const bool used = i < static_cast<int>(shown.bytes.size());
            tbEncodedCommandHexByte[i]->setVisible(used);
            if (used)
                tbEncodedCommandHexByte[i]->setText(QString::fromStdString(shown.bytes[i]));
        }
    });
}

void RawMessageSenderView::cbSendRawMsg_Click()
{
    // Device type 0 is sent when the first radio is checked; otherwise type 1.
    sender_.cbSendRawMsg_Click(fields(), optRawDevicetype[0]->isChecked() ? 0 : 1);
}

void RawMessageSenderView::tbRawMsgHex_KeyPress(int index, int key)
{
    // The edit is applied to a copy and shown only if the rules accept the key, but the frame is
    // re-encoded either way.
    HexEdit edit = tbRawMsgHex[index]->edit();
    if (RawFieldKeyPress(edit, index, key))
        tbRawMsgHex[index]->showEdit(edit);
    EncodeRawMessage();
}

void RawMessageSenderView::tbRawMsgHex_Paste(int index, const QString& text)
{
    HexEdit edit = tbRawMsgHex[index]->edit();
    // The pasted text is handed to the field rules as its Latin-1 bytes.
    const QByteArray bytes = text.toLatin1();
    if (RawFieldPaste(edit, index,
                      std::string_view(bytes.data(), static_cast<size_t>(bytes.size()))))
        tbRawMsgHex[index]->showEdit(edit);
    EncodeRawMessage();
}

}  // namespace kvb::ui
