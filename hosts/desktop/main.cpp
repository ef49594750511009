// horalux-desktop: the desktop program. With a display it opens the explorer window on the user's profile;
// with --automation it only connects the add-ins and waits, for programs that drive the object model.
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "hosts/desktop/firststart.h"
#include "hosts/desktop/qtservices.h"
#include "platform/registry/registrysettings.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kDescription =
    "Horalux: time and expense tracking.\n\n"
    "Opens the explorer window on the stores of your profile (the one `horalux profile` lists) and loads\n"
    "the add-ins registered for you. Settings come from HORALUX_USER_REGISTRY / HORALUX_MACHINE_REGISTRY\n"
    "when they are set.\n\n"
    "--automation opens no window: the add-ins are connected with no explorer or inspector, and the\n"
    "program runs until its standard input is closed (end of file) or it receives SIGTERM or SIGINT.";

int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    // Nothing else is safe in a signal handler; the event loop reads the byte and quits.
    static_cast<void>(::write(g_signalPipe[1], &byte, 1));
}

// Quits the event loop on SIGTERM/SIGINT and, when asked, on end of file of standard input.
void quitOnSignalsAndEndOfInput(QCoreApplication& app, bool endOfInput) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] { app.quit(); });
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    if (endOfInput) {
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &app);
        QObject::connect(input, &QSocketNotifier::activated, &app, [&app, input] {
            char buffer[256];
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0) {
                input->setEnabled(false);
                app.quit();
            }
        });
    }
}

// --automation, and the options that only print, run without a display.
bool needsNoDisplay(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--automation" || arg == "--help" || arg == "-h" || arg == "--help-all" ||
            arg == "--version" || arg == "-v") {
            return true;
        }
    }
    return false;
}

void describeOptions(QCoreApplication& app, QCommandLineParser& parser) {
    parser.setApplicationDescription(kDescription);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({"automation", "Start without any window (see above)."});
    parser.process(app);
}

int runAutomation(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    app.setApplicationName("Horalux");
    app.setApplicationVersion(HORALUX_VERSION);
    QCommandLineParser parser;
    describeOptions(app, parser);
    horalux::desktop::DesktopHost host;
    host.startAutomation();
    for (const auto& problem : host.problems()) {
        std::fprintf(stderr, "horalux-desktop: %s\n", problem.c_str());
    }
    quitOnSignalsAndEndOfInput(app, true);
    const int rc = app.exec();
    host.shutdown();
    return rc;
}

int runInteractive(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Horalux");
    // No display name: Qt would append it to every title, and item windows are titled exactly
    // "<subject> - <form name>"; the explorer names the program in its own title.
    app.setApplicationVersion(HORALUX_VERSION);
    app.setDesktopFileName("horalux");
    app.setWindowIcon(QIcon(":/horalux/horalux.png"));
    QCommandLineParser parser;
    describeOptions(app, parser);
    // A user without a store is offered one before the profile opens, so the window opens on it.
    horalux::host::setSettingsService(std::make_shared<horalux::registry::RegistrySettings>());
    horalux::desktop::offerFirstStore(horalux::desktop::desktopFirstStartEnvironment(
        std::make_shared<horalux::desktop::QtMessageService>()));
    horalux::desktop::DesktopHost host;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &host, [&host] { host.shutdown(); });
    quitOnSignalsAndEndOfInput(app, false);
    host.startInteractive();
    return app.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // The icon lives in the desktop library's resources, which a static library must register itself.
    Q_INIT_RESOURCE(desktop);
    return needsNoDisplay(argc, argv) ? runAutomation(argc, argv) : runInteractive(argc, argv);
}
