// The desktop on a profile of a file store and a team store on a private PostgreSQL server: the team
// store shows in the folder tree beside the file, and its list follows what someone else writes to it.
#include "hosts/desktop/desktophost.h"
#include "hosts/desktop/explorerwindow.h"
#include "platform/store/pgconnection.h"
#include "platform/store/teamstore.h"
#include "tests/hosts/desktop/desktopfixture.h"
#include "tests/support/pgcluster.h"

#include <QAbstractItemModel>
#include <QTest>
#include <QTreeView>

using namespace horalux;
using namespace horalux::desktop;
using namespace horalux::testsupport;

namespace {

QStringList topLevelNames(QAbstractItemModel* model) {
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row) {
        names << model->index(row, 0).data().toString();
    }
    return names;
}

}  // namespace

class TeamStoreTest : public QObject {
    Q_OBJECT
  private slots:
    void teamStoreBesideAFileFollowsSomeoneElsesWrites();
};

void TeamStoreTest::teamStoreBesideAFileFollowsSomeoneElsesWrites() {
    PgCluster cluster;
    if (!cluster.available()) {
        QSKIP(cluster.whyUnavailable().c_str());
    }
    {
        store::pg::PgConnection server(cluster.address());
        server.script("CREATE DATABASE team");
    }
    const std::string address = cluster.address("team");
    DesktopFixture fixture;
    auto team = store::createTeamStore(address, regionalOptions(kUsRegional));
    addReference(*folderOf(*team, "1. Time Entries\\Projects"), "P1", "Apollo");
    addTimeEntry(*folderOf(*team, "1. Time Entries"), base::makeDateTime(2026, 11, 2, 8, 0), 60, "P1",
                 "before the desktop opened");
    fixture.addStore("archive.pst", "Archive");
    fixture.listStore(address);

    auto messages = std::make_shared<RecordingMessages>();
    DesktopHost host(host::HostServices{nullptr, messages, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr});
    ExplorerWindow* window = host.startInteractive();
    QCOMPARE(topLevelNames(window->findChild<QTreeView*>("folderTree")->model()),
             QStringList({"Archive", "Horalux"}));
    auto* list = window->findChild<QTreeView*>("itemList");
    QCOMPARE(list->model()->rowCount(), 1);

    // Someone else, on a connection of their own, adds an entry: it shows without pressing F5.
    auto other = store::openTeamStore(address, regionalOptions(kUsRegional));
    addTimeEntry(*folderOf(*other, "1. Time Entries"), base::makeDateTime(2026, 11, 3, 9, 0), 30, "P1",
                 "from another desktop");
    QTRY_COMPARE_WITH_TIMEOUT(list->model()->rowCount(), 2, 10000);
    QStringList purposes;
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < list->model()->columnCount(); ++column) {
            purposes << list->model()->index(row, column).data().toString();
        }
    }
    QVERIFY(purposes.contains("from another desktop"));
    QVERIFY(messages->texts.empty());
    window->close();
}

QTEST_MAIN(TeamStoreTest)
#include "teamstore_qtest.moc"
