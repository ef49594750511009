// Store to store copy through the object model: a folder walk, and per folder a count of the target's
// items by content so that a second run recognises what the first one wrote.
#include "platform/store/storecopy.h"

#include "addin/host/itemdata.h"
#include "base/text.h"
#include "platform/store/storeerror.h"
#include "platform/store/teamstoreaddress.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace horalux::store {
namespace {

// Every item of the collection in Item order, read in bulk where the backend can.
void readItems(const host::Items& items, const std::function<void(const host::ItemData&)>& visit) {
    if (items.ReadAll(visit)) {
        return;
    }
    const std::int32_t count = items.Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        visit(host::itemDataOf(*items.Item(i)));
    }
}

// Each part is written with its length or a fixed form, so that no two different items give one key.
void appendText(std::string& key, std::string_view text) {
    key += std::to_string(text.size());
    key += ':';
    key += text;
}

void appendDate(std::string& key, const std::optional<base::DateTime>& date) {
    key += date ? std::to_string(date->time_since_epoch().count()) + ';' : std::string("-;");
}

void appendValue(std::string& key, const host::PropertyValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) {
        key += 'T';
        appendText(key, *text);
    } else if (const auto* number = std::get_if<double>(&value)) {
        // The shortest form that reads back as the same double: equal numbers, equal keys.
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, *number);
        key += 'N';
        appendText(key, std::string_view(buffer, static_cast<std::size_t>(written.ptr - buffer)));
    } else if (const auto* yes = std::get_if<bool>(&value)) {
        key += *yes ? "Y1" : "Y0";
    } else if (const auto* date = std::get_if<base::DateTime>(&value)) {
        key += 'D';
        appendDate(key, *date);
    } else {
        key += 'E';
    }
}

// What makes two items the same for the copy. User field names are folded and sorted, as the store
// matches them case-insensitively and an item made elsewhere may have added its fields in another order.
std::string contentKey(const host::ItemData& data) {
    std::string key;
    appendText(key, data.messageClass);
    appendDate(key, data.start);
    key += std::to_string(data.duration) + ';';
    appendText(key, data.subject);
    appendText(key, data.mileage);
    appendText(key, data.role);
    appendDate(key, data.dateCompleted);
    std::vector<std::pair<std::string, const host::ItemField*>> fields;
    fields.reserve(data.fields.size());
    for (const host::ItemField& field : data.fields) {
        fields.emplace_back(base::foldCase(field.name), &field);
    }
    std::sort(fields.begin(), fields.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, field] : fields) {
        appendText(key, name);
        key += std::to_string(static_cast<int>(field->type));
        appendValue(key, field->value);
    }
    return key;
}


std::shared_ptr<host::MAPIFolder> subfolderNamed(const host::Folders& folders, std::string_view name) {
    const std::int32_t count = folders.Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        auto folder = folders.Item(i);
        if (base::equalsIgnoreCase(folder->Name(), name)) {
            return folder;
        }
    }
    return nullptr;
}

void copyFolder(const host::MAPIFolder& source, const host::MAPIFolder& target, FolderCopyCount count,
                StoreCopyResult& result) {
    const auto targetItems = target.Items();
    // Counted, not just flagged: two identical items in the source need two in the target.
    std::unordered_map<std::string, std::int64_t> present;
    readItems(*targetItems, [&](const host::ItemData& data) { ++present[contentKey(data)]; });
    readItems(*source.Items(), [&](const host::ItemData& data) {
        const auto found = present.find(contentKey(data));
        if (found != present.end() && found->second > 0) {
            --found->second;
            ++count.alreadyThere;
        } else {
            host::addItemFrom(*targetItems, data);
            ++count.copied;
        }
    });
    const std::string path = count.path;
    result.folders.push_back(std::move(count));

    const auto sourceFolders = source.Folders();
    const auto targetFolders = target.Folders();
    const std::int32_t subfolders = sourceFolders->Count();
    for (std::int32_t i = 1; i <= subfolders; ++i) {
        const auto child = sourceFolders->Item(i);
        FolderCopyCount childCount;
        childCount.path = path.empty() ? child->Name() : path + "\\" + child->Name();
        auto into = subfolderNamed(*targetFolders, child->Name());
        if (!into) {
            into = targetFolders->Add(child->Name());
            into->setWebViewURL(child->WebViewURL());
            into->setWebViewOn(child->WebViewOn());
            childCount.created = true;
        }
        copyFolder(*child, *into, std::move(childCount), result);
    }
}

bool sameStore(const PersonalStore& a, const PersonalStore& b) {
    const std::string first = a.location();
    const std::string second = b.location();
    if (isTeamStoreAddress(first) || isTeamStoreAddress(second)) {
        return first == second;
    }
    std::error_code error;
    return std::filesystem::equivalent(first, second, error);
}

}  // namespace

std::int64_t StoreCopyResult::copied() const {
    std::int64_t total = 0;
    for (const FolderCopyCount& folder : folders) {
        total += folder.copied;
    }
    return total;
}

std::int64_t StoreCopyResult::alreadyThere() const {
    std::int64_t total = 0;
    for (const FolderCopyCount& folder : folders) {
        total += folder.alreadyThere;
    }
    return total;
}

StoreCopyResult copyStore(PersonalStore& from, PersonalStore& to) {
    if (sameStore(from, to)) {
        throw StoreError(from.location() + " cannot be copied into itself");
    }
    // The source's transaction gives one consistent reading: its other writers wait for the copy to end.
    StoreTransaction reading = from.transaction();
    StoreTransaction writing = to.transaction();
    StoreCopyResult result;
    copyFolder(*from.rootFolder(), *to.rootFolder(), FolderCopyCount{}, result);
    writing.commit();
    reading.commit();
    return result;
}

}  // namespace horalux::store
