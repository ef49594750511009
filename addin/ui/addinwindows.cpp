#include "addin/ui/addinwindows.h"

#include "addin/core/connect.h"
#include "addin/core/folderresolution.h"
#include "addin/core/hostapplication.h"
#include "addin/settings/aboutbox.h"
#include "addin/ui/aboutdialog.h"
#include "addin/ui/frmreports.h"
#include "addin/ui/optionsdialog.h"
#include "addin/ui/tipsdialog.h"

#include <QApplication>

namespace horalux::ui {
namespace {

// The windows need a widget application; a host without one (automation start) gets none.
QWidget* ownerWindow(bool& canShow) {
    canShow = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    return canShow ? QApplication::activeWindow() : nullptr;
}

DialogServices dialogServices() {
    DialogServices services;
    services.messages = core::connectedServices().messages;
    services.write = settings::userSettingWriter();
    services.stores = []() -> std::shared_ptr<host::Folders> {
        const auto application = core::hostApplication();
        const auto nameSpace = application ? application->GetNamespace("MAPI") : nullptr;
        return nameSpace ? nameSpace->Folders() : nullptr;
    };
    return services;
}

}  // namespace

// Every window is made when opened and reads its values anew.

void AddInWindows::showReports() {
    bool canShow = false;
    QWidget* owner = ownerWindow(canShow);
    if (!canShow) {
        return;
    }
    // A closed one may still wait for its deletion.
    if (m_reports && m_reports->isVisible()) {
        m_reports->raise();
        m_reports->activateWindow();
        return;
    }
    // Modal over the host's window, but not a nested event loop: the menu's click returns at once.
    auto* dialog = new FrmReports(connectedReportServices(), owner);
    dialog->setWindowModality(Qt::ApplicationModal);
    m_reports = dialog;
    dialog->show();
}

void AddInWindows::showOptions() {
    bool canShow = false;
    QWidget* owner = ownerWindow(canShow);
    if (!canShow) {
        return;
    }
    auto state = settings::OptionsState::load([](items::ItemKind kind) { return core::GetFolder(kind); });
    OptionsDialog dialog(std::move(state), dialogServices(), owner);
    dialog.exec();
}

void AddInWindows::showAbout() {
    bool canShow = false;
    QWidget* owner = ownerWindow(canShow);
    if (!canShow) {
        return;
    }
    AboutDialog dialog(
        [](const std::string& target) {
            const host::HostServices& services = core::connectedServices();
            settings::OpenDocument(target, services.documents.get(), services.messages.get());
        },
        owner);
    dialog.exec();
}

void AddInWindows::offerTipOfTheDay() {
    bool canShow = false;
    QWidget* owner = ownerWindow(canShow);
    if (!canShow) {
        return;
    }
    const DialogServices services = dialogServices();
    auto tip = settings::tipForStartup(settings::TipOfTheDay::clockSeededRandom(), services.write);
    if (!tip) {
        return;
    }
    TipsDialog dialog(std::move(*tip), services, owner);
    dialog.exec();
}

}  // namespace horalux::ui
