// The desktop on the shared application object and profile opener: event handlers that throw are
// contained, and a store that cannot be opened is reported in the words the command line prints.
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "hosts/headless/profileopener.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <QMainWindow>
#include <QTest>

#include <filesystem>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

// Each slot builds its own DesktopFixture, so the stores, settings and registrations of one test
// are not seen by the other.
class ApplicationTest : public QObject {
    Q_OBJECT
  private slots:
    void handlersThatThrowLeaveTheWindowsWorking();
    void aStoreThatCannotBeOpenedIsReportedAsTheCommandLinePrintsIt();
};

void ApplicationTest::handlersThatThrowLeaveTheWindowsWorking() {
    DesktopFixture fixture;
    auto store = fixture.addBlankStore("horalux.pst");
    auto messages = std::make_shared<RecordingMessages>();
    DesktopHost host(
        host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    // One throwing handler serves every event. The generic lambda takes any argument list, so it
    // fits the explorer, inspector and close signatures alike.
    const auto fail = [](auto&&...) { throw host::AutomationError("a handler failed"); };
    const auto app = host.application();
    app->Explorers()->NewExplorer().connect(fail);
    app->Inspectors()->NewInspector().connect(fail);

    // The NewExplorer handler throws while the window is being made, yet the window must appear
    // and be counted as the active explorer.
    ExplorerWindow* window = host.startInteractive();
    QVERIFY(window->isVisible());
    QCOMPARE(app->Explorers()->Count(), 1);
    QCOMPARE(app->ActiveExplorer(), std::shared_ptr<host::Explorer>(window->explorer()));

    // The factory returns a plain QMainWindow, so no real item form is needed. Displaying still
    // registers one inspector.
    host.inspectors().setFactory([](std::shared_ptr<host::Item>) { return new QMainWindow; });
    QMainWindow* itemWindow =
        host.inspectors().display(store->rootFolder()->Items()->Add("IPM.Activity.Time Entry"));
    QVERIFY(itemWindow != nullptr);
    QCOMPARE(app->Inspectors()->Count(), 1);
    app->Inspectors()->Item(1)->Close().connect(fail);
    itemWindow->close();
    // QTRY_COMPARE runs the event loop until the count drops, since the close may be handled only
    // after close() returns.
    QTRY_COMPARE(app->Inspectors()->Count(), 0);

    window->explorer()->Close().connect(fail);
    window->close();
    QTRY_COMPARE(app->Explorers()->Count(), 0);
    QVERIFY(!app->ActiveExplorer());
}

void ApplicationTest::aStoreThatCannotBeOpenedIsReportedAsTheCommandLinePrintsIt() {
    DesktopFixture fixture;
    fixture.addBlankStore("gone.pst");
    fixture.addBlankStore("horalux.pst");
    // Deleting the file after it is listed leaves the profile naming a store that no longer
    // exists.
    std::filesystem::remove(fixture.dir() / "gone.pst");
    // The skipped list of openProfile holds the wording the command line prints, so it serves as
    // the expected text.
    const auto expected = openProfile(userProfile()).skipped;
    QCOMPARE(expected.size(), std::size_t{1});
    QVERIFY(expected[0].find((fixture.dir() / "gone.pst").string()) != std::string::npos);

    auto messages = std::make_shared<RecordingMessages>();
    DesktopHost host(
        host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    ExplorerWindow* window = host.startInteractive();
    QCOMPARE(messages->texts.size(), std::size_t{1});
    // The same line, begun as a sentence in the list of what could not be opened.
    std::string line = expected[0];
    // Capitalising needs a non-empty line, which the find above guarantees.
    line[0] = 'S';
    QVERIFY2(messages->texts[0].find("\n- " + line) != std::string::npos, messages->texts[0].c_str());
    // Only the store that still exists shows in the folder tree.
    QCOMPARE(window->folderTree().model()->rowCount(), 1);
    // Starting the desktop must not create the missing store again.
    QVERIFY(!std::filesystem::exists(fixture.dir() / "gone.pst"));
    window->close();
}

QTEST_MAIN(ApplicationTest)
#include "application_qtest.moc"
