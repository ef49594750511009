// Start-up with add-ins: the interactive start reports every add-in that could not be loaded in one
// message and starts all the same; --automation connects the add-ins with no window and ends when its
// input closes.
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

namespace {

// Splits the plug-in log into lines, dropping empty ones such as the one after a trailing newline.
QStringList logLines(const std::filesystem::path& file) {
    return QString::fromStdString(testsupport::readFile(file)).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

class AutomationTest : public QObject {
    Q_OBJECT
  private slots:
    void interactiveStartReportsBrokenAddInsOnceAndStarts();
    void anEmptyProfileIsReported();
    void automationOpensNoWindow();
    void automationProgramEndsWhenItsInputCloses();
};

void AutomationTest::interactiveStartReportsBrokenAddInsOnceAndStarts() {
    DesktopFixture fixture;
    fixture.addBlankStore("horalux.pst");
    const auto log = fixture.dir() / "plugin.log";
    testsupport::ScopedEnv logEnv("HORALUX_TEST_PLUGIN_LOG", log.string());
    // The good one is registered as the product's add-in, whose object the item forms call.
    DesktopFixture::registerAddIn("Horalux.Connect", TEST_PLUGIN_good);
    // One path that does not exist and one library without the entry point. Both must be named in
    // the single message, while the good add-in is left out of it and connects.
    DesktopFixture::registerAddIn("Test.Missing", (fixture.dir() / "gone.so").string());
    DesktopFixture::registerAddIn("Test.Broken", TEST_PLUGIN_noentry);
    auto messages = std::make_shared<RecordingMessages>();
    {
        DesktopHost host(
            host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
        ExplorerWindow* window = host.startInteractive();
        QVERIFY(window->isVisible());
        QCOMPARE(messages->texts.size(), std::size_t{1});
        const QString text = QString::fromStdString(messages->texts[0]);
        QVERIFY(text.contains("Test.Missing"));
        QVERIFY(text.contains("Test.Broken"));
        QVERIFY(!text.contains("Horalux.Connect"));
        QCOMPARE(host.addIns().connectedCount(), std::size_t{1});
        // The good add-in's object is what the forms call.
        host::Variant value = std::string("x");
        QVERIFY(host.addInObject()->callByName("Echo", {&value}) == host::Variant(std::string("x")));
        window->close();
    }
    // explorers=1 here, unlike the automation start, because the add-ins connect after the
    // explorer window exists. The version comes from hostVersion().
    QCOMPARE(logLines(log), QStringList({QString("OnConnection mode=1 explorers=1 inspectors=0 version=%1 "
                                                 "progid=Horalux.Connect messages=yes")
                                             .arg(hostVersion()),
                                         "OnStartupComplete", "OnBeginShutdown", "OnDisconnection mode=0"}));
}

// With no store in the profile, the one message points at `horalux profile add` and the folder
// tree stays empty.
void AutomationTest::anEmptyProfileIsReported() {
    DesktopFixture fixture;
    auto messages = std::make_shared<RecordingMessages>();
    DesktopHost host(
        host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    ExplorerWindow* window = host.startInteractive();
    QCOMPARE(messages->texts.size(), std::size_t{1});
    QVERIFY(QString::fromStdString(messages->texts[0]).contains("horalux profile add"));
    QCOMPARE(window->folderTree().model()->rowCount(), 0);
    window->close();
}

void AutomationTest::automationOpensNoWindow() {
    DesktopFixture fixture;
    fixture.addBlankStore("horalux.pst");
    const auto log = fixture.dir() / "plugin.log";
    testsupport::ScopedEnv logEnv("HORALUX_TEST_PLUGIN_LOG", log.string());
    DesktopFixture::registerAddIn("Test.Good", TEST_PLUGIN_good);
    // A host built with no services logs messages=no, as the expected line below shows.
    DesktopHost host;
    host.startAutomation();
    // Lets any window that was queued get shown before the check that there is none.
    QCoreApplication::processEvents();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    QCOMPARE(host.application()->Explorers()->Count(), 0);
    QVERIFY(!host.application()->ActiveExplorer());
    QCOMPARE(
        logLines(log),
        QStringList(
            {QString("OnConnection mode=1 explorers=0 inspectors=0 version=%1 progid=Test.Good messages=no")
                 .arg(hostVersion()),
             "OnStartupComplete"}));
    // shutdown adds OnBeginShutdown and OnDisconnection, making four lines.
    host.shutdown();
    QCOMPARE(logLines(log).size(), 4);
}

// Runs the real desktop binary as a child process and drives it only through its environment and
// standard input.
void AutomationTest::automationProgramEndsWhenItsInputCloses() {
    DesktopFixture fixture;
    fixture.addBlankStore("horalux.pst");
    const auto log = fixture.dir() / "plugin.log";
    DesktopFixture::registerAddIn("Test.Good", TEST_PLUGIN_good);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HORALUX_TEST_PLUGIN_LOG", QString::fromStdString(log.string()));
    // No display at all: the automation start must not need one.
    environment.remove("QT_QPA_PLATFORM");
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    program.setProcessEnvironment(environment);
    program.start(HORALUX_DESKTOP_BINARY, {"--automation"});
    QVERIFY(program.waitForStarted());
    // Two lines, OnConnection and OnStartupComplete, show the add-in is connected. The program
    // must then still be running, waiting on its input.
    QTRY_COMPARE_WITH_TIMEOUT(logLines(log).size(), 2, 30000);
    QCOMPARE(program.state(), QProcess::Running);
    // Closing its standard input is what ends the program. It must exit normally with code 0 after
    // logging both shutdown events.
    program.closeWriteChannel();
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(
        logLines(log),
        QStringList(
            {QString("OnConnection mode=1 explorers=0 inspectors=0 version=%1 progid=Test.Good messages=no")
                 .arg(hostVersion()),
             "OnStartupComplete", "OnBeginShutdown", "OnDisconnection mode=0"}));
}

QTEST_MAIN(AutomationTest)
#include "automation_qtest.moc"
