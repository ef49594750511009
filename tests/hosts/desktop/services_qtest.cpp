// Host services on a (virtual) display: the key observer's conversion of real key events, that it never
// swallows a key, and the help viewer opening a topic by context number in its named window.
#include "hosts/desktop/helpviewer.h"
#include "hosts/desktop/keyobserver.h"
#include "hosts/desktop/shortcutsdialog.h"
#include "tests/support/tempdir.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <zip.h>

using namespace horalux;
using namespace horalux::desktop;

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class ServicesTest : public QObject {
    Q_OBJECT
  private slots:
    void keyEventsReachTheObserver_data();
    void keyEventsReachTheObserver();
    void lettersUnderAnotherLayoutAreTheBaseLayoutKeys_data();
    void lettersUnderAnotherLayoutAreTheBaseLayoutKeys();
    void observerNeverSwallowsAndStopsWhenRemoved();
    void helpOpensTheTopicOfAContextNumber();
    void messageBoxesShowTheirWholeTitle();
};

void ServicesTest::keyEventsReachTheObserver_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("press");
    QTest::addColumn<int>("virtualKey");
    QTest::addColumn<bool>("shiftDown");
    QTest::addColumn<bool>("ctrlDown");

    const auto none = Qt::KeyboardModifiers();
    const auto ctrlShift = Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("T with Ctrl+Shift") << Qt::Key_T << ctrlShift << true << 84 << true << true;
    QTest::newRow("X with Ctrl+Shift") << Qt::Key_X << ctrlShift << true << 88 << true << true;
    QTest::newRow("T alone") << Qt::Key_T << none << true << 84 << false << false;
    QTest::newRow("T with Ctrl") << Qt::Key_T << Qt::KeyboardModifiers(Qt::ControlModifier) << true << 84
                                 << false << true;
    QTest::newRow("A") << Qt::Key_A << none << true << 65 << false << false;
    QTest::newRow("Z released") << Qt::Key_Z << none << false << 90 << false << false;
    QTest::newRow("digit 0") << Qt::Key_0 << none << true << 48 << false << false;
    QTest::newRow("digit 9") << Qt::Key_9 << none << true << 57 << false << false;
    QTest::newRow("Shift pressed") << Qt::Key_Shift << none << true << 16 << true << false;
    QTest::newRow("Shift released, Ctrl held") << Qt::Key_Shift << ctrlShift << false << 16 << false << true;
    QTest::newRow("Ctrl released, Shift held")
        << Qt::Key_Control << ctrlShift << false << 17 << true << false;
    QTest::newRow("Ctrl pressed") << Qt::Key_Control << none << true << 17 << false << true;
    QTest::newRow("Alt pressed") << Qt::Key_Alt << none << true << 18 << false << false;
    QTest::newRow("F5") << Qt::Key_F5 << none << true << 116 << false << false;
}

void ServicesTest::keyEventsReachTheObserver() {
    QFETCH(Qt::Key, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, press);
    QFETCH(int, virtualKey);
    QFETCH(bool, shiftDown);
    QFETCH(bool, ctrlDown);

    // The observer sits above the widgets: a field inside a window gets the key.
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    field->setFocus();
    KeyObserver observer;
    std::vector<host::KeyEvent> seen;
    observer.install([&seen](const host::KeyEvent& event) { seen.push_back(event); });
    if (press) {
        QTest::keyPress(field, key, modifiers);
    } else {
        QTest::keyRelease(field, key, modifiers);
    }
    // QTest presses the modifiers before the key and lets go of them after it; each is a key event too.
    const std::size_t modifierKeys =
        (modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) + (modifiers.testFlag(Qt::ControlModifier) ? 1 : 0);
    QCOMPARE(seen.size(), 1 + modifierKeys);
    const host::KeyEvent& event = press ? seen.back() : seen.front();
    QCOMPARE(event.virtualKey, virtualKey);
    QCOMPARE(event.keyDown, press);
    QCOMPARE(event.shiftDown, shiftDown);
    QCOMPARE(event.ctrlDown, ctrlDown);
    QVERIFY(!event.autoRepeat);
}

void ServicesTest::lettersUnderAnotherLayoutAreTheBaseLayoutKeys_data() {
    // What the platform delivers with a Cyrillic or Greek layout active: the active layout's symbol as the
    // key, the key's position as the native scan code (XKB key code), the typed letter as text.
    QTest::addColumn<QString>("layouts");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("scanCode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ctrlShift");
    QTest::addColumn<int>("virtualKey");

    QTest::newRow("Ctrl+Shift+T, Russian") << "ru" << 0x0415 << 28 << "\u0415" << true << 84;
    QTest::newRow("Ctrl+Shift+X, Russian") << "ru" << 0x0427 << 53 << "\u0427" << true << 88;
    QTest::newRow("Ctrl+Shift+T, Russian then US") << "ru,us" << 0x0415 << 28 << "\u0415" << true << 84;
    QTest::newRow("Ctrl+Shift+T, Greek") << "gr" << 0x03A4 << 28 << "\u03A4" << true << 84;
    QTest::newRow("Ctrl+Shift+X, Greek") << "gr" << 0x03A7 << 53 << "\u03A7" << true << 88;
    QTest::newRow("typed Cyrillic letter") << "ru" << 0x0415 << 28 << "\u0435" << false << 84;
    // The position's letter in a Latin base layout that moves letters: Z on the German Y key.
    QTest::newRow("Ctrl+Shift+Z key, German base, Russian active")
        << "de,ru" << 0x041D << 29 << "\u041D" << true << 90;
    // A key with no letter in any layout stays without a code.
    QTest::newRow("Cyrillic IO on the grave key") << "ru" << 0x0401 << 49 << "\u0451" << false << 0;
}

void ServicesTest::lettersUnderAnotherLayoutAreTheBaseLayoutKeys() {
    QFETCH(QString, layouts);
    QFETCH(int, key);
    QFETCH(int, scanCode);
    QFETCH(QString, text);
    QFETCH(bool, ctrlShift);
    QFETCH(int, virtualKey);

    const auto layout = BaseLayout::fromNames({"evdev", "pc105", layouts.toStdString(), "", ""});
    QVERIFY(layout != nullptr);
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    field->setFocus();
    KeyObserver observer(nullptr, layout);
    std::vector<host::KeyEvent> seen;
    observer.install([&seen](const host::KeyEvent& event) { seen.push_back(event); });

    const auto modifiers =
        ctrlShift ? Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) : Qt::KeyboardModifiers();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, static_cast<quint32>(scanCode), 0, 0, text);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, static_cast<quint32>(scanCode), 0, 0, text);
    QApplication::sendEvent(field, &press);
    QApplication::sendEvent(field, &release);

    QCOMPARE(seen.size(), std::size_t{2});
    QCOMPARE(seen[0].virtualKey, virtualKey);
    QVERIFY(seen[0].keyDown);
    QCOMPARE(seen[1].virtualKey, virtualKey);
    QVERIFY(!seen[1].keyDown);
    QCOMPARE(seen[0].ctrlDown, ctrlShift);
    QCOMPARE(seen[0].shiftDown, ctrlShift);
    // The letter itself still reaches the field.
    if (!ctrlShift) {
        QCOMPARE(field->text(), text);
    }
}

void ServicesTest::observerNeverSwallowsAndStopsWhenRemoved() {
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    field->setFocus();
    KeyObserver observer;
    int seen = 0;
    const auto token = observer.install([&seen](const host::KeyEvent&) { ++seen; });
    QVERIFY(token != 0);
    QTest::keyClicks(field, "tx");
    QCOMPARE(field->text(), QString("tx"));
    QCOMPARE(seen, 4);  // two presses, two releases
    observer.remove(token);
    observer.remove(token);
    QTest::keyClick(field, Qt::Key_Y);
    QCOMPARE(seen, 4);
    QCOMPARE(field->text(), QString("txy"));
}

void ServicesTest::helpOpensTheTopicOfAContextNumber() {
    testsupport::TempDir dir;
    const std::string path = (dir / "horalux.chm").string();
    {
        const std::vector<std::pair<std::string, std::string>> files = {
            {"map.json",
             R"({"title": "Horalux Help", "default": "index.html", "contexts": {"2001": "topics/reports.html"}})"},
            {"index.html",
             "<html><body><h1>Welcome</h1><a href=\"topics/reports.html\">Reports</a></body></html>"},
            {"topics/reports.html",
             "<html><body><h1>Running reports</h1><a href=\"../index.html\">Back</a></body></html>"},
        };
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        QVERIFY(zip != nullptr);
        for (const auto& [name, content] : files) {
            zip_file_add(zip, name.c_str(), zip_source_buffer(zip, content.data(), content.size(), 0), 0);
        }
        QCOMPARE(zip_close(zip), 0);
    }
    QtHelpViewer viewer;
    QVERIFY(viewer.showContext(path + ">Main_window", 2001));
    HelpWindow* window = viewer.window("Main_window");
    QVERIFY(window != nullptr);
    QCOMPARE(window->objectName(), QString("Main_window"));
    QCOMPARE(window->windowTitle(), QString("Horalux Help"));
    QVERIFY(window->browser()->toPlainText().contains("Running reports"));

    // A link between topics is followed inside the file.
    emit window->browser()->anchorClicked(window->browser()->source().resolved(QUrl("../index.html")));
    QVERIFY(window->browser()->toPlainText().contains("Welcome"));

    // An unmapped number shows the default topic, in the same window.
    QVERIFY(viewer.showContext(path + ">Main_window", 7));
    QCOMPARE(viewer.window("Main_window"), window);
    QVERIFY(window->browser()->toPlainText().contains("Welcome"));
    QVERIFY(!viewer.showTopic((dir / "missing.chm").string() + ">Main_window"));

    // Escape closes help, from the page as from anywhere in its window.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->browser()->setFocus();
    QTest::keyClick(window->browser(), Qt::Key_Escape);
    QTRY_VERIFY(viewer.window("Main_window") == nullptr);
}

void ServicesTest::messageBoxesShowTheirWholeTitle() {
    // A short text under a long title: the box is as wide as the title needs beside the title bar's buttons.
    QMessageBox box(QMessageBox::Information, "Horalux: the store could not be opened for writing", "No.",
                    QMessageBox::Ok);
    fitTitle(box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    QVERIFY2(box.width() >= metrics.horizontalAdvance(box.windowTitle()) + 100,
             qPrintable(QString::number(box.width())));
    box.close();
}

QTEST_MAIN(ServicesTest)
#include "services_qtest.moc"
