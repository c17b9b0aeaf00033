/*
 * Drives the start-up form as a user would, then saves a PNG of the main window, the board panel
 * or the chart window. It picks a board, fills the manual configuration dialog for a daisy chain
 * of the given number of devices, selects a tab by its caption, and grabs the chosen window once
 * pending events have been processed.
 */
#include "app/ui/Screenshot.h"

#include "app/AppContext.h"
#include "app/ui/FrmStartup.h"
#include "app/ui/MainKvb71853.h"
#include "data/ui/FrmCharting.h"
#include "panel/ui/FrmMainF340.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

namespace kvb::ui {

bool RenderMainWindow(AppContext& context, const std::string& file, int devices,
                      const std::string& tab, const std::string& window)
{
    FrmStartup form(context);
    // The user chooses the board.
    auto* boards = form.findChild<QComboBox*>("cboDeviceSelect");
    boards->setCurrentIndex(1);
    // Setting the index from code does not raise activated, and activated is the signal the form
    // acts on, so it is emitted by hand.
    emit boards->activated(1);
    MainKvb71853* main = form.mainWindow();
    if (!main)
        return false;
    // The configuration dialog is a window of its own.
    QDialog* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == "frmManualConfig")
            dialog = qobject_cast<QDialog*>(top);
    }
    if (!dialog)
        return false;
    dialog->findChild<QRadioButton*>("optDaisyChain_1")->setChecked(true);
    dialog->findChild<QRadioButton*>("optDevices_0")->setChecked(true);
    auto* size = dialog->findChild<QLineEdit*>("txtStackSize");
    size->setText(QString::number(devices));
    // setText raises no textEdited, so the edit is announced by hand and handlers that watch for
    // typing see the new size before the dialog is accepted.
    emit size->textEdited(size->text());
    dialog->accept();
    auto* tabs = main->findChild<QTabBar*>("TabStrip1");
    // A tab name that matches no caption, such as the empty default, leaves the current tab shown.
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i).toStdString() == tab)
            tabs->setCurrentIndex(i);
    }
    main->show();
    QApplication::processEvents();
    QWidget* shown = main;
    if (window == "panel") {
        shown = &form.boardPanel();
        shown->show();
    } else if (window == "chart") {
        // A few samples so the charts have lines.
        for (int i = 0; i < 20; ++i) {
            context.commands.cbReadAllVolts_Click();
            context.services.clock.sleep(std::chrono::milliseconds(500));
        }
        main->findChild<QPushButton*>("cmdShowChart")->click();
        shown = &main->chartWindow();
    }
    QApplication::processEvents();
    return shown->grab().save(QString::fromStdString(file), "PNG");
}

}  // namespace kvb::ui
