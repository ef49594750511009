// Item windows as the add-in sees them: each displayed item opens in a window made by the item window
// factory, wrapped as an Inspector that joins the application's inspectors (NewInspector fires) and fires
// its Close when the window has really closed.
#pragma once

#include "addin/host/objectmodel.h"
#include "hosts/headless/application.h"

#include <QMainWindow>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

namespace horalux::desktop {

// Makes the window of an item. The window may declare the signals itemSaved() and windowClosed(); without
// windowClosed(), its destruction counts as closing.
using ItemWindowFactory = std::function<QMainWindow*(std::shared_ptr<host::Item>)>;

class DesktopInspector : public host::Inspector {
  public:
    DesktopInspector(std::shared_ptr<host::Item> item, QMainWindow* window)
        : m_item(std::move(item)), m_window(window) {}
    std::shared_ptr<host::Item> CurrentItem() const override { return m_item; }
    host::Event<>& Close() override { return m_close; }
    QMainWindow* window() const { return m_window.data(); }

  private:
    std::shared_ptr<host::Item> m_item;
    QPointer<QMainWindow> m_window;
    host::Event<> m_close;
};

class InspectorManager : public QObject {
    Q_OBJECT
  public:
    InspectorManager(std::shared_ptr<Application> application, ItemWindowFactory factory,
                     QObject* parent = nullptr);

    // Opens the item in a new window and shows it; the window, or none when the factory made none. An
    // item already open in a window of this desktop brings that window to the front instead, so no two
    // windows edit one item.
    QMainWindow* display(std::shared_ptr<host::Item> item);
    void setFactory(ItemWindowFactory factory) { m_factory = std::move(factory); }

  signals:
    // An item window saved its item (lists showing its folder read again).
    void itemSaved();

  private slots:
    void windowSaved();
    void windowClosed();

  private:
    void closed(QObject* window);
    // The open window of the stored item `item` is, or none.
    QMainWindow* openWindowOf(const host::Item& item) const;

    std::shared_ptr<Application> m_application;
    ItemWindowFactory m_factory;
    std::map<QObject*, std::shared_ptr<DesktopInspector>> m_open;
};

}  // namespace horalux::desktop
