/*
 * Qt dialogs over SpiClockDialog and SpiTimeoutDialog: each click, key and paste is handed to the
 * model, and the widgets are refilled from the model's fields. When shown, each dialog calls the
 * model's Form_Activate and then refills its controls. On OK it hands control to the model's
 * OKButton_Click, while Cancel goes straight to reject and tells the model nothing.
 */
#include "app/ui/SpiDialogsView.h"

#include "app/ui/KeyFieldEdit.h"
#include "app/ui/Widgets.h"
#include "core/ControlNames.h"
#include "core/ui/ScreenFit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace kvb::ui {

namespace {

// Stores the new buttons through the reference arguments. OK is the default button, so Return in
// the dialog presses it. The buttons are wired to accept and reject, and the dialogs override
// accept to reach the model.
QHBoxLayout* okCancel(QDialog* dialog, QPushButton*& ok, QPushButton*& cancel)
{
    ok = Named<QPushButton>(dialog, "OKButton", "OK");
    ok->setDefault(true);
    cancel = Named<QPushButton>(dialog, "CancelButton", "Cancel");
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace

FrmSpiClockSpeed::FrmSpiClockSpeed(SpiClockDialog& model, QWidget* parent)
    : QDialog(parent), model_(model)
{
    OpenOnScreen(this);
    setObjectName("frmSpiClockSpeed");
    setWindowTitle("SPI Setup : Non Daisiy Chain / Full Duplex / Synchronous ");
    auto* layout = new QVBoxLayout(this);
    Label1 = Named<QLabel>(this, "Label1", "Select SPI Clock Speed:");
    layout->addWidget(Label1);
    const auto& options = SpiClockOptions();
    // One radio button per entry of SpiClockOptions; each click passes its own index to the model,
    // so the third button calls optSpiClkSpeed_Click(2).
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        optSpiClkSpeed[i] = Named<QRadioButton>(this, ElementName<QString>("optSpiClkSpeed", i),
                                                options[static_cast<size_t>(i)].caption);
        layout->addWidget(optSpiClkSpeed[i]);
        connect(optSpiClkSpeed[i], &QRadioButton::clicked, this,
                [this, i] { model_.optSpiClkSpeed_Click(i); });
    }
    // The fifth button starts checked, and the model is not told, since setChecked raises no
    // clicked signal.
    optSpiClkSpeed[4]->setChecked(true);
    auto* clockRow = new QHBoxLayout;
    cboSPICLock = Named<QComboBox>(this, "cboSPICLock");
    Label2 = Named<QLabel>(this, "Label2", "MHz");
    clockRow->addWidget(cboSPICLock);
    clockRow->addWidget(Label2);
    layout->addLayout(clockRow);
    // Once the model takes the chosen entry, the list is rebuilt from the model, which may change
    // both its items and its selected entry.
    connect(cboSPICLock, &QComboBox::activated, this, [this](int entry) {
        model_.cboSPICLock_Click(entry);
        showClocks();
    });
    layout->addLayout(okCancel(this, OKButton, CancelButton));
}

void FrmSpiClockSpeed::showClocks()
{
    // Signals stay blocked while the list is cleared and refilled, so the passing index changes
    // reach no handler.
    const QSignalBlocker quiet(cboSPICLock);
    cboSPICLock->clear();
    for (const panel::SpiClockEntry& e : model_.clockList)
        cboSPICLock->addItem(QString::fromStdString(e.text));
    cboSPICLock->setCurrentIndex(model_.clockEntry);
}

void FrmSpiClockSpeed::showEvent(QShowEvent* event)
{
    // Form_Activate runs before the list is filled, so the combo shows the model's state for this
    // showing.
    model_.Form_Activate();
    showClocks();
    QDialog::showEvent(event);
}

void FrmSpiClockSpeed::accept()
{
    model_.OKButton_Click();
    QDialog::accept();
}

FrmSpiTimeout::FrmSpiTimeout(SpiTimeoutDialog& model, QWidget* parent)
    : QDialog(parent), model_(model)
{
    OpenOnScreen(this);
    setObjectName("frmSpiTimeout");
    setWindowTitle(
        "SPI Setup  Daisy Chain: Maximum Timeout / Asynchronous Full Message  Transfer Time");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label1 = Named<QLabel>(this, "Label1", "SPI Daisy Chain Timeout (usec)");
    // The box takes digits and Backspace only, whichever way they come;
    // it is as long as a text box can be. Return and Esc are OK and Cancel.
    tbSpiTimeout = new KeyFieldEdit(&SpiTimeoutDialog::IsTimeoutText, 32767, this);
    tbSpiTimeout->setObjectName("tbSpiTimeout");
    tbSpiTimeout->leaveDialogKeys();
    connect(tbSpiTimeout, &KeyFieldEdit::keyTyped, this, [this](int key) {  // tbSpiTimeout_KeyPress
        // The model works on a copy of the box's edit state and reports whether the key changed
        // it. Only then is the copy shown, so a refused key leaves the box as it was.
        HexEdit e = tbSpiTimeout->edit();
        if (SpiTimeoutDialog::tbSpiTimeout_KeyPress(e, key))
            tbSpiTimeout->showEdit(e);
    });
    connect(tbSpiTimeout, &KeyFieldEdit::pasteRequested, this, [this](const QString& text) {
        HexEdit e = tbSpiTimeout->edit();
        // The paste reaches the model as Latin-1 bytes. The string_view points into bytes, which
        // lives until the lambda returns.
        const QByteArray bytes = text.toLatin1();
        if (SpiTimeoutDialog::tbSpiTimeout_Paste(
                e, std::string_view(bytes.data(), static_cast<size_t>(bytes.size()))))
            tbSpiTimeout->showEdit(e);
    });
    updnSpiTimeout = Named<QSpinBox>(this, "updnSpiTimeout");
    updnSpiTimeout->setRange(kMinSpiTimeoutUs, kMaxSpiTimeoutUs);
    updnSpiTimeout->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    row->addWidget(Label1);
    row->addWidget(tbSpiTimeout);
    row->addWidget(updnSpiTimeout);
    layout->addLayout(row);
    layout->addLayout(okCancel(this, OKButton, CancelButton));
    // The up-down is paired with the box: moving it writes the box.
    connect(updnSpiTimeout, &QSpinBox::valueChanged, this,
            [this](int v) { tbSpiTimeout->setText(QString::number(v)); });
}

void FrmSpiTimeout::showEvent(QShowEvent* event)
{
    model_.Form_Activate();
    {
        // Blocked so that setting the spin box does not write its value into the box, which is set
        // from the model's text just after.
        const QSignalBlocker quiet(updnSpiTimeout);
        updnSpiTimeout->setValue(model_.upDown);
    }
    tbSpiTimeout->setText(QString::fromStdString(model_.text));
    QDialog::showEvent(event);
}

void FrmSpiTimeout::accept()
{
    // The model reads the typed text, so it is copied in before OKButton_Click.
    model_.text = tbSpiTimeout->text().toStdString();
    // Hidden once the time-out is taken, before the set-up goes out; a
    // time-out that fails leaves the dialog up.
    model_.OKButton_Click([this] { QDialog::accept(); });
}

}  // namespace kvb::ui
