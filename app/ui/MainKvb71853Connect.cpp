// The main window's connection: configuration, connect, disconnect, the
// register-definition file, and the link's view of the window.

#include "app/AppContext.h"
#include "app/ui/FrmManualConfig.h"
#include "app/ui/MainKvb71853.h"
#include "app/ui/RegisterRowsView.h"
#include "app/RegisterRowActions.h"
#include "app/ui/DeviceCommandsFrame.h"
#include "app/ui/Lamp.h"
#include "app/ui/LampPanel.h"
#include "app/ui/MainTabPage.h"
#include "app/ui/MonitorTabPage.h"
#include "app/ui/PendingRefresh.h"
#include "app/ui/RawMessageSenderView.h"
#include "link/RegisterDefinitionFile.h"
#include "link/ui/FrmErrorLog.h"
#include "link/StatusLamps.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTimer>

namespace kvb::ui {

// Builds the window's side of the link in a fixed order. First the two gathered page refreshes are
// built, then the link, pages and connection views are attached, each with a detach registered on
// hooks_. The log windows and the manual configuration dialog are created next. The buttons and
// menus are connected last. frmManualConfig is made before wireConnection attaches the connection
// view, because the connection view's dialog calls dereference it.
void MainKvb71853::wireLink()
{
    link::ChipLink& link = context_.link;
    // The pages refresh after every answer, and after every row change while
    // they are shown; during a poll tick the refreshes are gathered into one
    // that runs before the window can show anything.
    auto whileTicking = [this] { return context_.polling.ticking(); };
    mainPageRefresh_ = new PendingRefresh(
        this,
        [this] {
            // The page is tested again inside the refresh, since a refresh gathered during a poll
            // tick runs later, at the tick's end, when the page may no longer be shown or built.
            if (mainTabPage_ && !mainTabFrames[0]->isHidden())
                mainTabPage_->UpdateMainTabDeviceStatusControls();
        },
        whileTicking);
    monitorPageRefresh_ = new PendingRefresh(
        this,
        [this] {
            if (monitorTabPage_ && !fraDeviceVoltagesFaults[0]->isHidden())
                monitorTabPage_->UpdateMonitorTabControls();
        },
        whileTicking);
    // The detach registered on hooks_ just below pairs with this, so that once the hooks are
    // cleared the link holds no pointer into this window.
    link.attachView(&linkView_);
    hooks_.onClear([&link] { link.attachView(nullptr); });
    // Flushing at the end of each poll tick runs at most one gathered refresh per page, main page
    // first, however many answers the tick brought.
    hooks_.own(context_.polling.hooks.tickEnded) = [this] {
        mainPageRefresh_->flush();
        monitorPageRefresh_->flush();
    };
    // The two menu toggles only forward their checked state to the link; the link decides what
    // showing activity logs or updating controls changes.
    connect(mnuShowActivityLogs, &QAction::toggled, this,
            [this](bool on) { context_.link.setShowActivityLogs(on); });
    connect(mnuUpdateGUIControls, &QAction::toggled, this,
            [this](bool on) { context_.link.setUpdateGuiControls(on); });

    // Like the link view, the pages view is detached again when the hooks are cleared.
    rowsView->attachPages(&pagesView_);
    hooks_.onClear([this] { rowsView->attachPages(nullptr); });

    // The link's two log windows come up by themselves when a line arrives.
    frmComErrors_ =
        std::make_unique<FrmErrorLog>(link.log.comErrors, link.PartName1, "frmComErrors");
    frmFaultStatusLog_ =
        std::make_unique<FrmErrorLog>(link.log.faultStatus, link.PartName1, "frmFaultStatusLog");

    // The dialog must exist before the accepted and rejected connections below and before any
    // configuration request from the connection controller.
    frmManualConfig = std::make_unique<FrmManualConfig>();
    wireConnection();
    connect(frmManualConfig.get(), &QDialog::accepted, this, [this] { ManualConfigAccepted(); });
    // QDialog emits rejected for Cancel, Escape and the close button alike, so each of them
    // reaches the controller as a cancel.
    connect(frmManualConfig.get(), &QDialog::rejected, this,
            [this] { context_.connection.CancelButton_Click(); });
    connect(cmdConnect, &QPushButton::clicked, this, [this] { cmdConnect_Click(); });
    connect(cmdDisconnect, &QPushButton::clicked, this, [this] { cmdDisconnect_Click(); });
    connect(mnuManualConfig, &QAction::triggered, this, [this] { mnuManualConfig_Click(); });
}

// Connects the lamp state to the lamp widgets, builds the register-row actions over the rows view
// and binds their buttons and the UPR read buttons. It then attaches the command view with a
// detach on clear.
void MainKvb71853::wireCommands()
{
    link::ChipLink& link = context_.link;
    // Lamps follow the link's lamp state.
    hooks_.own(link.lamps.changed) = [this](LampId id, int colour) {
        // The lamp panel gets the first chance at each lamp; only lamps it does not take fall to
        // the three standalone LEDs, and any other id changes nothing.
        if (lampPanel->apply(id, colour))
            return;
        if (id == LampId::UsbConnected)
            ledUSBConnected->setColour(colour);
        else if (id == LampId::Polling)
            ledPolling->setColour(colour);
        else if (id == LampId::UprStatus)
            ledUPRStatus->setColour(colour);
    };

    // rowsView must already hold its rows here, since the actions are built over rowsView->rows().
    rowActions = std::make_unique<RegisterRowActions>(link, rowsView->rows(), context_.services);
    BindRegisterRowButtons(*rowsView, *rowActions);
    BindUprReadButtons(cmdUPRRead, context_.upr);

    ChipCommands& commands = context_.commands;
    commands.attachView(&commandView_);
    hooks_.onClear([&commands] { commands.attachView(nullptr); });
}

// The chart is updated only while the Update Chart menu item is checked.
bool MainKvb71853::CommandViewOfWindow::updateChart() const
{
    return w_.mnuUpdateChart->isChecked();
}

// Each sample is taken from the link's current register image, with the time from the services
// clock.
void MainKvb71853::CommandViewOfWindow::addChartSample()
{
    w_.context_.charts.AddNewVoltageDataToChartArray(w_.context_.link.image,
                                                     w_.context_.services.clock);
}

void MainKvb71853::CommandViewOfWindow::relayoutTab()
{
    w_.TabStrip1_Click();
}

void MainKvb71853::CommandViewOfWindow::selectTab(int position)
{
    // position counts from 1, so position 1 selects tab index 0.
    w_.TabStrip1->setCurrentIndex(position - 1);
}

// The main page counts as shown exactly when its first frame is not hidden.
bool MainKvb71853::PagesOfWindow::mainPageShown() const
{
    return !w_.mainTabFrames[0]->isHidden();
}

// Requests the refresh without testing visibility; the refresh itself skips a hidden page, unlike
// refreshMainTab, which tests before requesting.
void MainKvb71853::PagesOfWindow::refreshMainPage()
{
    w_.mainPageRefresh_->request();
}

bool MainKvb71853::PagesOfWindow::monitorPageShown() const
{
    return !w_.fraDeviceVoltagesFaults[0]->isHidden();
}

void MainKvb71853::PagesOfWindow::refreshMonitorPage()
{
    w_.monitorPageRefresh_->request();
}

void MainKvb71853::LinkViewOfWindow::showRegisterValue(int reg, int16_t value)
{
    w_.showRegisterValue(reg, value);
}

// A hidden main tab gets no refresh request at all.
void MainKvb71853::LinkViewOfWindow::refreshMainTab()
{
    if (!w_.mainTabFrames[0]->isHidden())
        w_.mainPageRefresh_->request();
}

void MainKvb71853::LinkViewOfWindow::refreshMonitorTab()
{
    if (!w_.fraDeviceVoltagesFaults[0]->isHidden())
        w_.monitorPageRefresh_->request();
}

void MainKvb71853::LinkViewOfWindow::appendLog(const std::string& text)
{
    // The text goes to the EVB log with an empty second argument.
    w_.AddToEvbLog(QString::fromStdString(text), QString());
}

void MainKvb71853::LinkViewOfWindow::clearLog()
{
    // Only log box 0 is cleared.
    w_.clearLogBox(0);
}

void MainKvb71853::LinkViewOfWindow::appendHexLog(int type, const std::string& text)
{
    w_.AppendHexLog(type, QString::fromStdString(text));
}

// Does nothing while the rows scroll area is hidden. Otherwise every row that currently shows reg
// gets the value, so a register shown in two rows updates both, and one shown in none changes
// nothing.
void MainKvb71853::showRegisterValue(int reg, int16_t value)
{
    if (rowsScroll->isHidden())
        return;
    for (int row : rowsView->rowsShowing(reg))
        rowsView->setRowValue(row, value);
}

// --- Register-definition file -------------------------------------------------

void MainKvb71853::applyTypeControls()
{
    // The type-0 option, menu and hex-log label always take the plan's type-0 texts; only the
    // type-1 controls depend on the plan's hide flag.
    link::TypeControlsPlan plan = link::PlanTypeControls(context_.link.PartName2);
    opt53960->setText(QString::fromStdString(plan.typeZeroOption));
    mnuKVB53960->setTitle(QString::fromStdString(plan.typeZeroLabel));
    lbl53960HexLog->setText(QString::fromStdString(plan.typeZeroLabel));
    // "NONE" hides every type-1 control; any other name, also "NA" before
    // the first configuration and the empty name of a configuration without
    // a type-1 device, shows them under that name.
    const bool typeOne = !plan.hideTypeOne;
    opt53961->setVisible(typeOne);
    if (typeOne) {
        const QString caption = QString::fromStdString(plan.typeOneCaption);
        opt53961->setText(caption);
        mnuKVB53961->setTitle(caption);
        lbl53961HexLog->setText(caption);
    }
    // The type-1 hex log, its Clear button and its label are shown only when type 1 is shown and
    // the plan asks for the hex log too.
    const bool hexLog = typeOne && plan.showTypeOneHexLog;
    txt53961HexLog->setVisible(hexLog);
    cmdClear53961HexLog->setVisible(hexLog);
    lbl53961HexLog->setVisible(hexLog);
    lampPanel->setSecondTypeShown(typeOne);
    const QString typeZeroLabel = QString::fromStdString(plan.typeZeroLabel);
    const QString typeOneLabel = QString::fromStdString(plan.typeOneCaption);
    mainTabPage_->setPartNames(typeZeroLabel, typeOne, typeOneLabel);
    monitorTabPage_->setPartNames(typeZeroLabel, typeOne, typeOneLabel);
    // The type-1 caption is set only when type 1 is shown, and the type-0 caption is always set.
    if (typeOne)
        lampPanel->setTypeCaption(1, QString::fromStdString(plan.typeOneCaption));
    lampPanel->setTypeCaption(0, QString::fromStdString(plan.typeZeroLabel));
}

// Loads the register-definition file from the program folder into the link's definitions and
// image, writing each load message to the EVB log. If the load fails, it returns at once and
// leaves the title, type controls and tabs as they were. Otherwise it applies the file's results
// and rebuilds the tabs for device type 0.
void MainKvb71853::ParseTabsefsCreateTabs()
{
    link::ChipLink& link = context_.link;
    const std::string path = context_.programFolder + "/" + link::kTabdefsFileName;
    link::RegisterFileResult result =
        link::LoadTabdefs(context_.services, path, link.definitions, link.image,
                          [&link](const std::string& line) { link.log.AddToEvbLog(line); });
    if (!result.ok())
        return;
    if (result.titleBarSeen)
        setWindowTitle(QString::fromStdString(link::TitleBarCaption()));
    applyTypeControls();
    // The type controls are applied before device type 0 is selected and the tab strip is rebuilt,
    // so the tabs are built under the new part names.
    link.selectDeviceType(0);
    RebuildTabStrip(0);
    TabStrip1_Click();
}

// --- Configuration, connect and disconnect ------------------------------------

void MainKvb71853::wireConnection()
{
    ConnectionController& connection = context_.connection;
    connection.attachView(&connectionView_);
    hooks_.onClear([&connection] { connection.attachView(nullptr); });
}

// Modeless: the dialog is shown and raised, and this call returns at once.
void MainKvb71853::ConnectionViewOfWindow::showConfigDialog()
{
    w_.ShowManualConfig(false);
}

// Modal: this call returns only after the dialog is closed.
void MainKvb71853::ConnectionViewOfWindow::runConfigDialog()
{
    w_.ShowManualConfig(true);
}

void MainKvb71853::ConnectionViewOfWindow::showUprControls(bool shown)
{
    // Both UPR read buttons and the UPR frame are shown or hidden together.
    w_.cmdUPRRead[0]->setVisible(shown);
    w_.cmdUPRRead[1]->setVisible(shown);
    w_.Frupr->setVisible(shown);
}

// While a board is being searched for, the SPI speed and timeout menus stay available.
void MainKvb71853::ConnectionViewOfWindow::searching()
{
    w_.mnuSetSpiSpeed->setEnabled(true);
    w_.mnuSetSpiTimeout->setEnabled(true);
}

void MainKvb71853::ConnectionViewOfWindow::linkMode(bool daisyChain)
{
    if (daisyChain) {
        w_.EnableDaisyChainControls();
        w_.ShowDaisyChainControls();
    } else {
        w_.DisableDaisyChainControls();
        w_.HideDaisyChainControls();
    }
}

// The flag is ignored; every connection takes the same connected state.
void MainKvb71853::ConnectionViewOfWindow::connected(bool)
{
    w_.ConnectedState();
}

void MainKvb71853::ConnectionViewOfWindow::notConnected(bool withoutDevices)
{
    if (withoutDevices)
        w_.NotConnectedWithoutDevices();
    else
        w_.NotConnectedState();
}

// The choice is made once for both raw device type options, from r.hideRawDeviceTypes.
void MainKvb71853::ConnectionViewOfWindow::configurationTaken(const ManualConfigResult& r)
{
    // A daisy chain relabels the raw sender's type options; a single
    // device hides them and keeps their captions.
    for (int i = 0; i < 2; ++i) {
        if (r.hideRawDeviceTypes)
            w_.optRawDevicetype[i]->setVisible(false);
        else
            w_.optRawDevicetype[i]->setText(QString::fromStdString(r.rawDeviceTypeCaptions[i]));
    }
}

void MainKvb71853::ConnectionViewOfWindow::rebuildRegisterTabs()
{
    w_.ParseTabsefsCreateTabs();
}

void MainKvb71853::ConnectionViewOfWindow::setCaption(const std::string& caption)
{
    w_.setWindowTitle(QString::fromStdString(caption));
}

// exec still emits accepted or rejected, so ManualConfigAccepted or the cancel runs in both modes;
// show plus raise brings an already open dialog to the front.
void MainKvb71853::ShowManualConfig(bool modal)
{
    if (modal) {
        frmManualConfig->exec();
    } else {
        frmManualConfig->show();
        frmManualConfig->raise();
    }
}

void MainKvb71853::ManualConfigAccepted()
{
    // The controller receives whatever the dialog holds at the moment it is accepted.
    context_.connection.OKButton_Click(frmManualConfig->choices());
}

// Puts the raw sender in its not-connected form, with the mode choice shown and the device-type
// choice and Send hidden. It disables loading and saving configuration. It then re-encodes so the
// frame boxes show the not-connected framing.
void MainKvb71853::NotConnectedState()
{
    cmdConnect->setEnabled(true);
    cmdDisconnect->setEnabled(false);
    mnuSetSpiSpeed->setEnabled(true);
    mnuSetSpiTimeout->setEnabled(true);
    DisableDaisyChainControls();
    HideDaisyChainControls();
    fraRawMsgNotConnected->setVisible(true);
    fraRawMsgNotConnected->setEnabled(true);
    fraRawMsgDevType->setVisible(false);
    fraRawMsgDevType->setEnabled(false);
    cbSendRawMsg->setVisible(false);
    cbSendRawMsg->setEnabled(false);
    mnuLoadConfig->setEnabled(false);
    mnuSaveConfig->setEnabled(false);
    rawSender_->EncodeRawMessage();
}

void MainKvb71853::ConnectedState()
{
    const link::ChipLink& link = context_.link;
    cmdConnect->setEnabled(false);
    cmdDisconnect->setEnabled(true);
    // Each device-type option is enabled only when the link counted at least one device of that
    // type.
    opt53960->setEnabled(link.DeviceCount1 > 0);
    opt53961->setEnabled(link.DeviceCount2 > 0);
    fraRawMsgNotConnected->setVisible(false);
    fraRawMsgNotConnected->setEnabled(false);
    fraRawMsgDevType->setVisible(true);
    fraRawMsgDevType->setEnabled(true);
    cbSendRawMsg->setVisible(true);
    cbSendRawMsg->setEnabled(true);
    mnuLoadConfig->setEnabled(true);
    mnuSaveConfig->setEnabled(true);
    rawSender_->EncodeRawMessage();
    RefreshDeviceMenu();
    // On a daisy chain the combos redraw the rows; a single device's rows
    // are redrawn here for device 1.
    if (!link.DaisyChainMode)
        TabStrip1_Click();
}

// NotConnectedState leaves the device-type options alone, so they are disabled here afterwards and
// the device menu is rebuilt.
void MainKvb71853::NotConnectedWithoutDevices()
{
    NotConnectedState();
    opt53960->setEnabled(false);
    opt53961->setEnabled(false);
    RefreshDeviceMenu();
}

// Connect, Disconnect and the Manual Config menu only forward to the connection controller, which
// reports back through the connection view.
void MainKvb71853::cmdConnect_Click()
{
    context_.connection.Connect();
}

void MainKvb71853::cmdDisconnect_Click()
{
    context_.connection.Disconnect();
}

void MainKvb71853::mnuManualConfig_Click()
{
    context_.connection.ConfigureFromMenu();
}

}  // namespace kvb::ui
