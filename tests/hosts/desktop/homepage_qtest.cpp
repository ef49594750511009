// The home page of a store's root folder: shown in place of the item list when its web view is on, the
// page the window opens on at a first start, and gone again for a folder without one.
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "hosts/desktop/homepageview.h"
#include "tests/hosts/desktop/desktopfixture.h"

#include <QStackedWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

namespace {

// Sets up a blank store with a local HTML page written into the fixture's directory, gives the
// root folder that page as a plain path, and turns its web view on.
struct StoreWithHomePage {
    StoreWithHomePage() {
        store = fixture.addBlankStore("horalux.pst");
        page = fixture.dir().writeFile(
            "app/horalux.html", "<html><body><h1>Welcome to Horalux</h1><p>Ctrl+Shift+T</p></body></html>");
        store->rootFolder()->setWebViewURL(page.string());
        store->rootFolder()->setWebViewOn(true);
    }
    host::HostServices services() const {
        // Only the message sink is passed and every other service is null, so the test can check
        // which messages were shown.
        return host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    }

    // Members are built in declaration order and destroyed in reverse, so the fixture outlives the
    // store kept in its directory.
    DesktopFixture fixture;
    std::shared_ptr<store::PersonalStore> store;
    std::filesystem::path page;
    std::shared_ptr<RecordingMessages> messages = std::make_shared<RecordingMessages>();
};

class HomePageTest : public QObject {
    Q_OBJECT
  private slots:
    void aFirstStartOpensOnTheRootFoldersHomePage();
    void anotherFolderShowsItsItemsAgain();
    void onlyAReadableLocalPageWithItsWebViewOnIsShown_data();
    void onlyAReadableLocalPageWithItsWebViewOnIsShown();
};

void HomePageTest::aFirstStartOpensOnTheRootFoldersHomePage() {
    StoreWithHomePage profile;
    DesktopHost host(profile.services());
    // On a first start the window selects the store's root folder, which is why its home page
    // shows without any navigation.
    ExplorerWindow* window = host.startInteractive();
    auto* tree = window->findChild<QTreeView*>("folderTree");
    auto* contents = window->findChild<QStackedWidget*>("folderContents");
    auto* page = window->findChild<QTextBrowser*>("homePage");
    QVERIFY(tree && contents && page);
    QCOMPARE(tree->currentIndex().data().toString(), QString("Horalux"));
    QCOMPARE(contents->currentWidget(), page);
    QVERIFY(page->toPlainText().contains("Welcome to Horalux"));
    // The folder holds a plain path, but the browser's source is the file URL made from it.
    QCOMPARE(page->source(), QUrl::fromLocalFile(QString::fromStdString(profile.page.string())));
    // An empty message list shows that loading the page reported nothing to the user.
    QVERIFY(profile.messages->texts.empty());
    window->close();
}

void HomePageTest::anotherFolderShowsItsItemsAgain() {
    StoreWithHomePage profile;
    DesktopHost host(profile.services());
    ExplorerWindow* window = host.startInteractive();
    auto* contents = window->findChild<QStackedWidget*>("folderContents");
    // Moving to a folder without a home page swaps the stack back to the item list; moving back to
    // the root shows the page again.
    host.application()->ActiveExplorer()->setCurrentFolder(folderOf(*profile.store, "1. Time Entries"));
    QCOMPARE(contents->currentWidget(), window->findChild<QTreeView*>("itemList"));
    host.application()->ActiveExplorer()->setCurrentFolder(profile.store->rootFolder());
    QCOMPARE(contents->currentWidget(), window->findChild<QTextBrowser*>("homePage"));
    window->close();
}

// "PAGE", "URL" and "MISSING" are placeholders, because the page's real path is known only once
// the temporary store exists.
void HomePageTest::onlyAReadableLocalPageWithItsWebViewOnIsShown_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("shown");
    QTest::newRow("path, on") << "PAGE" << true << true;
    QTest::newRow("file URL, on") << "URL" << true << true;
    QTest::newRow("path, off") << "PAGE" << false << false;
    QTest::newRow("missing file") << "MISSING" << true << false;
    QTest::newRow("web address") << "https://example.com/horalux.html" << true << false;
    QTest::newRow("empty") << "" << true << false;
}

void HomePageTest::onlyAReadableLocalPageWithItsWebViewOnIsShown() {
    QFETCH(QString, url);
    QFETCH(bool, on);
    QFETCH(bool, shown);
    StoreWithHomePage profile;
    const QString page = QString::fromStdString(profile.page.string());
    // Example: "MISSING" becomes the page path with ".gone" appended, a local file that cannot be
    // read, so nothing is shown.
    url = url == "PAGE"      ? page
          : url == "URL"     ? QUrl::fromLocalFile(page).toString()
          : url == "MISSING" ? page + ".gone"
                             : url;
    auto root = profile.store->rootFolder();
    root->setWebViewURL(url.toStdString());
    root->setWebViewOn(on);
    // The free check and the view must agree, so a URL refused by one is refused by the other.
    QCOMPARE(homePageFile(*root).has_value(), shown);
    HomePageView view;
    QCOMPARE(view.showHomePageOf(*root), shown);
    QCOMPARE(view.toPlainText().contains("Welcome to Horalux"), shown);
}

}  // namespace

// QTEST_MAIN creates the application and runs each private slot, feeding each row of a _data slot
// to the test of the same name.
QTEST_MAIN(HomePageTest)
#include "homepage_qtest.moc"
