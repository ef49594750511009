// The desktop of the report window tests: the built add-in registered, the starter reports and templates
// installed, a documents folder of the test's own, message boxes and file dialogs answered, and the clock
// at 15 February 2004; with small helpers to find and press widgets by objectName.
#pragma once

#include "addin/reports/installscripts.h"
#include "addin/settings/settingsstore.h"
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <deque>
#include <filesystem>
#include <fstream>

namespace horalux::testsupport {

// Answers each file dialog with the next answer (none left: cancelled) and keeps what it was asked.
class AnsweringFileDialogs : public host::FileDialogService {
  public:
    std::optional<std::string> openFile(const host::FileDialogRequest& request) override {
        asked.push_back(request);
        if (answers.empty()) {
            return std::nullopt;
        }
        std::optional<std::string> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<std::optional<std::string>> answers;
    std::vector<host::FileDialogRequest> asked;
};

// A desktop whose installation folder has the starter reports and templates, whose documents folder is
// named by the desktop's user-dirs file, and whose clock stands at 15 February 2004.
struct ReportsDesktop {
    ReportsDesktop() : configHome("XDG_CONFIG_HOME", (fixture.dir() / "config").string()) {
        store = fixture.addBlankStore("horalux.pst");
        registered = registerBuiltAddIn(HORALUX_PLUGIN_FILE);
        app = fixture.dir() / "app";
        std::filesystem::create_directories(app);
        reports::createReportDatabases(app, true);
        reports::installStarterTemplates(app / "templates");
        settings::WriteSetting(registry::Scope::Machine, "AppPath", app.string() + "/");
        documents = fixture.dir() / "my documents";
        std::filesystem::create_directories(fixture.dir() / "config");
        std::ofstream(fixture.dir() / "config" / "user-dirs.dirs")
            << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";
        host::HostServices services{nullptr, messages, fileDialogs, opener,
                                    nullptr, nullptr,  nullptr,     nullptr};
        services.clock = base::fixedClock(base::makeDateTime(2004, 2, 15, 10, 0));
        host = std::make_unique<desktop::DesktopHost>(services);
        window = host->startInteractive();
    }

    // "Reports" of the Horalux menu; the dialog it opens.
    // Clicks Horalux > Reports once the menu is there, and only once: called again while the dialog is
    // on its way (under QTRY_*), it only looks for the dialog.
    QWidget* openReports() {
        auto* menu = window->menuBar()->findChild<QMenu*>("menu_Horalux");
        if (menu == nullptr) {
            return nullptr;
        }
        for (QAction* action : menu->actions()) {
            if (action->text() == "&Reports" && !reportsClicked) {
                reportsClicked = true;
                action->trigger();
            }
        }
        return topLevel("frmReports");
    }
    bool reportsClicked = false;

    static int visibleCount(const QString& name) {
        int count = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            count += top->objectName() == name && top->isVisible() ? 1 : 0;
        }
        return count;
    }

    static QWidget* topLevel(const QString& name) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == name && top->isVisible()) {
                return top;
            }
        }
        return nullptr;
    }

    DesktopFixture fixture;
    ScopedEnv configHome;
    bool registered = false;
    std::filesystem::path app;
    std::filesystem::path documents;
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
    std::shared_ptr<RecordingDocuments> opener = std::make_shared<RecordingDocuments>();
    std::shared_ptr<AnsweringFileDialogs> fileDialogs = std::make_shared<AnsweringFileDialogs>();
    std::shared_ptr<store::PersonalStore> store;
    std::unique_ptr<desktop::DesktopHost> host;
    QPointer<desktop::ExplorerWindow> window;
};

template <typename T>
T* child(QWidget* parent, const char* name) {
    return parent != nullptr ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

inline QStringList entriesOf(QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}

inline void click(QWidget* parent, const char* name) {
    auto* button = child<QAbstractButton>(parent, name);
    QVERIFY2(button != nullptr, name);
    QVERIFY2(button->isEnabled(), name);
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace horalux::testsupport
