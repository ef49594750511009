#include "addin/ui/addinwindows.h"

#include "addin/ui/frmreports.h"

#include <QApplication>

namespace horalux::ui {

// Each entry opens its window once that window is part of the add-in; until then it does nothing.

void AddInWindows::showReports() {
    // Modal over the host's window, but not a nested event loop: the menu's click returns at once.
    auto* dialog = new FrmReports(connectedReportServices(), QApplication::activeWindow());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
}

void AddInWindows::showOptions() {}

void AddInWindows::showAbout() {}

void AddInWindows::offerTipOfTheDay() {}

}  // namespace horalux::ui
