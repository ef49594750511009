// The Explorers and Inspectors collections both hosts hand the add-in: the open windows in opening order,
// 1-based as the object model counts them, with the events that announce a new window.
#pragma once

#include "addin/host/automation.h"
#include "addin/host/objectmodel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace horalux::desktop {

// The windows a host keeps; E and I are its explorer and inspector classes.
template <typename E, typename I>
struct WindowLists {
    std::vector<std::shared_ptr<E>> explorers;
    std::vector<std::shared_ptr<I>> inspectors;
    host::Event<std::shared_ptr<host::Explorer>> newExplorer;
    host::Event<std::shared_ptr<host::Inspector>> newInspector;
};

template <typename T>
std::shared_ptr<T> windowAt(const std::vector<std::shared_ptr<T>>& list, std::int32_t index,
                            const char* what) {
    if (index < 1 || static_cast<std::size_t>(index) > list.size()) {
        throw host::AutomationError(std::string(what) + ": index " + std::to_string(index) +
                                    " is outside 1.." + std::to_string(list.size()));
    }
    return list[static_cast<std::size_t>(index - 1)];
}

// A live view of the lists: counts and items change as windows open and close.
template <typename Lists>
class ExplorerList : public host::Explorers {
  public:
    explicit ExplorerList(std::shared_ptr<Lists> lists) : m_lists(std::move(lists)) {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(m_lists->explorers.size()); }
    std::shared_ptr<host::Explorer> Item(std::int32_t index) const override {
        return windowAt(m_lists->explorers, index, "Explorers");
    }
    host::Event<std::shared_ptr<host::Explorer>>& NewExplorer() override { return m_lists->newExplorer; }

  private:
    std::shared_ptr<Lists> m_lists;
};

template <typename Lists>
class InspectorList : public host::Inspectors {
  public:
    explicit InspectorList(std::shared_ptr<Lists> lists) : m_lists(std::move(lists)) {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(m_lists->inspectors.size()); }
    std::shared_ptr<host::Inspector> Item(std::int32_t index) const override {
        return windowAt(m_lists->inspectors, index, "Inspectors");
    }
    host::Event<std::shared_ptr<host::Inspector>>& NewInspector() override { return m_lists->newInspector; }

  private:
    std::shared_ptr<Lists> m_lists;
};

}  // namespace horalux::desktop
