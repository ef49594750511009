/*
 * Copies one item into a plain ItemData and makes a new saved item from such a copy. itemDataOf
 * reads the built-in fields, then each user field's name, type and value in UserProperties order.
 * addItemFrom sets the same built-in fields on a new item of the copied message class and adds
 * each user field back with its type.
 */
#include "addin/host/itemdata.h"

#include <variant>

namespace horalux::host {

ItemData itemDataOf(Item& item) {
    ItemData data;
    data.messageClass = item.MessageClass();
    data.start = item.Start();
    data.duration = item.Duration();
    data.subject = item.Subject();
    data.mileage = item.Mileage();
    data.role = item.Role();
    data.dateCompleted = item.DateCompleted();
    const auto properties = item.UserProperties();
    const std::int32_t count = properties->Count();
    data.fields.reserve(static_cast<std::size_t>(count));
    // User fields are numbered from 1 to Count, so a count of 0 leaves fields empty.
    for (std::int32_t i = 1; i <= count; ++i) {
        const auto property = properties->Item(i);
        data.fields.push_back({property->Name(), property->Type(), property->Value()});
    }
    return data;
}

std::shared_ptr<Item> addItemFrom(Items& items, const ItemData& data) {
    auto item = items.Add(data.messageClass);
    item->setStart(data.start);
    item->setDuration(data.duration);
    item->setSubject(data.subject);
    item->setMileage(data.mileage);
    item->setRole(data.role);
    item->setDateCompleted(data.dateCompleted);
    const auto properties = item->UserProperties();
    for (const ItemField& field : data.fields) {
        const auto property = properties->Add(field.name, field.type);
        // A field that held nothing is added with its type only, so it stays empty in the new
        // item.
        if (!std::holds_alternative<std::monostate>(field.value)) {
            property->setValue(field.value);
        }
    }
    // Save comes last, so the item joins its folder with every field already set.
    item->Save();
    return item;
}

}  // namespace horalux::host
