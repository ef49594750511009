// Rows or columns as stable identities in sheet order.
#include "platform/workbook/axis.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace horalux::workbook {

void Axis::FreeTree::operator()(std::uint32_t* tree) const {
    std::free(tree);
}

// Zeroed by the allocator, which for a large block usually hands out fresh pages it need not clear: a row
// axis then costs memory only where rows were inserted.
Axis::Axis(std::uint32_t size)
    : m_size(size),
      m_tree(static_cast<std::uint32_t*>(
          std::calloc(static_cast<std::size_t>(size) + 2, sizeof(std::uint32_t)))) {
    if (!m_tree) {
        throw std::bad_alloc();
    }
    const std::size_t n = static_cast<std::size_t>(size) + 1;
    while ((std::size_t{1} << (m_log + 1)) <= n) {
        ++m_log;
    }
}

void Axis::add(std::uint32_t index, std::uint32_t delta) {
    const std::size_t n = static_cast<std::size_t>(m_size) + 1;
    for (std::size_t i = static_cast<std::size_t>(index) + 1; i <= n; i += i & (~i + 1)) {
        m_tree[i] += delta;
    }
}

std::uint64_t Axis::prefix(std::uint32_t count) const {
    std::uint64_t sum = count;  // each element weighs 1 for itself, the tree holds what follows it
    for (std::size_t i = count; i > 0; i -= i & (~i + 1)) {
        sum += m_tree[i];
    }
    return sum;
}

// The element whose block (itself and what follows it) holds `position`; `start` gets its position.
std::uint32_t Axis::findContaining(std::uint64_t position, std::uint64_t& start) const {
    const std::size_t n = static_cast<std::size_t>(m_size) + 1;
    std::size_t index = 0;
    std::uint64_t sum = 0;
    for (std::size_t step = std::size_t{1} << m_log; step > 0; step >>= 1) {
        const std::size_t next = index + step;
        // The tree node at `next` covers `step` elements, each weighing 1 and what the tree adds.
        if (next <= n && sum + step + m_tree[next] <= position) {
            index = next;
            sum += step + m_tree[next];
        }
    }
    start = sum;  // elements [0, index) end before `position`
    return static_cast<std::uint32_t>(index);
}

std::uint32_t Axis::idAt(std::uint64_t position) const {
    if (position == 0 || position > total()) {
        return 0;
    }
    if (m_owner.empty() || position <= m_follow.begin()->first) {
        // Nothing inserted above: the identity is the position (the anchor above a written body).
        return static_cast<std::uint32_t>(position);
    }
    if (position == m_lastPosition) {
        return m_lastId;
    }
    std::uint64_t start = 0;
    const std::uint32_t element = findContaining(position, start);
    const std::uint64_t offset = position - start;
    m_lastPosition = position;
    m_lastId = offset == 0 ? element : m_follow.at(element)[offset - 1];
    return m_lastId;
}

std::uint64_t Axis::positionOf(std::uint32_t id) const {
    if (!isInserted(id)) {
        if (m_owner.empty() || id <= m_follow.begin()->first) {
            return id;
        }
        if (id != m_lastPrefixId) {
            m_lastPrefixId = id;
            m_lastPrefix = prefix(id);
        }
        return m_lastPrefix;
    }
    const std::size_t index = id - m_size - 1;
    if (m_final) {
        return m_insertedPosition[index];
    }
    const std::uint32_t owner = m_owner[index];
    const auto& list = m_follow.at(owner);
    const auto found = std::find(list.begin(), list.end(), id);
    return prefix(owner) + 1 + static_cast<std::uint64_t>(found - list.begin());
}

std::uint32_t Axis::insertAt(std::uint64_t position) {
    if (position == 0 || position > total()) {
        throw std::out_of_range("insert position outside the sheet");
    }
    std::uint64_t start = 0;
    const std::uint32_t element = findContaining(position - 1, start);
    const std::uint64_t offset = position - 1 - start;
    const auto id = static_cast<std::uint32_t>(m_size + 1 + m_owner.size());
    auto& list = m_follow[element];
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(offset), id);
    m_owner.push_back(element);
    add(element, 1);
    m_final = false;
    // Writers fill the row they have just inserted next.
    m_lastPosition = position;
    m_lastId = id;
    m_lastPrefixId = 0;
    return id;
}

std::uint64_t Axis::lastInsertedPosition() const {
    if (m_follow.empty()) {
        return 0;
    }
    const auto& [element, list] = *m_follow.rbegin();
    return prefix(element) + list.size();
}

void Axis::finalize() {
    m_insertedPosition.assign(m_owner.size(), 0);
    for (const auto& [element, list] : m_follow) {
        const std::uint64_t base = prefix(element);
        for (std::size_t k = 0; k < list.size(); ++k) {
            m_insertedPosition[list[k] - m_size - 1] = static_cast<std::uint32_t>(base + 1 + k);
        }
    }
    m_final = true;
}

}  // namespace horalux::workbook
