// Test decorators of a folder and its items: every call goes to the wrapped object, and a test derives
// from ForwardingItems to watch or break the calls it is about.
#pragma once

#include "addin/host/objectmodel.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace horalux::testsupport {

class ForwardingItems : public host::Items {
  public:
    explicit ForwardingItems(std::shared_ptr<host::Items> inner) : m_inner(std::move(inner)) {}
    std::int32_t Count() const override { return m_inner->Count(); }
    std::shared_ptr<host::Item> Item(std::int32_t index) const override { return m_inner->Item(index); }
    std::shared_ptr<host::Item> Add(std::string_view messageClass) override {
        return m_inner->Add(messageClass);
    }
    void Sort(std::string_view property, bool descending) override { m_inner->Sort(property, descending); }
    std::shared_ptr<host::Item> Find(std::string_view filter) const override { return m_inner->Find(filter); }
    std::shared_ptr<host::Items> Restrict(std::string_view filter) const override {
        return m_inner->Restrict(filter);
    }

  protected:
    std::shared_ptr<host::Items> m_inner;
};

// A folder whose Items come wrapped by `wrapItems` (a ForwardingItems of the test's own kind).
class ForwardingFolder : public host::MAPIFolder {
  public:
    using ItemsWrapper = std::function<std::shared_ptr<host::Items>(std::shared_ptr<host::Items>)>;
    ForwardingFolder(std::shared_ptr<host::MAPIFolder> inner, ItemsWrapper wrapItems)
        : m_inner(std::move(inner)), m_wrapItems(std::move(wrapItems)) {}
    std::shared_ptr<host::Folders> Folders() const override { return m_inner->Folders(); }
    std::shared_ptr<host::Items> Items() const override { return m_wrapItems(m_inner->Items()); }
    std::string Name() const override { return m_inner->Name(); }
    std::string WebViewURL() const override { return m_inner->WebViewURL(); }
    void setWebViewURL(std::string_view url) override { m_inner->setWebViewURL(url); }
    bool WebViewOn() const override { return m_inner->WebViewOn(); }
    void setWebViewOn(bool on) override { m_inner->setWebViewOn(on); }
    std::string EntryID() const override { return m_inner->EntryID(); }

  private:
    std::shared_ptr<host::MAPIFolder> m_inner;
    ItemsWrapper m_wrapItems;
};

// Wraps the folder's items in a `Decorator` made from the items and `args`.
template <typename Decorator, typename... Args>
std::shared_ptr<host::MAPIFolder> wrapFolderItems(std::shared_ptr<host::MAPIFolder> folder, Args&... args) {
    return std::make_shared<ForwardingFolder>(
        std::move(folder), [&args...](std::shared_ptr<host::Items> items) {
            return std::make_shared<Decorator>(std::move(items), args...);
        });
}

}  // namespace horalux::testsupport
