// Rows (or columns) of one sheet as stable identities in sheet order. Template positions are their own
// identities; an inserted row joins the list that follows the row above it, so an insert never moves
// anything else and positions are only worked out when asked (logarithmic) or when the file is written.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace horalux::workbook {

class Axis {
  public:
    explicit Axis(std::uint32_t size);

    std::uint32_t size() const { return m_size; }
    // Every position in use: the sheet's size plus the inserted ones (some may lie past the sheet's end).
    std::uint64_t total() const { return m_size + m_owner.size(); }
    bool isInserted(std::uint32_t id) const { return id > m_size; }

    // The identity at a position (1-based); 0 when the position is past total().
    std::uint32_t idAt(std::uint64_t position) const;
    std::uint64_t positionOf(std::uint32_t id) const;
    // Inserts a new identity at `position` (1 <= position <= total()); what stood there and below moves on.
    std::uint32_t insertAt(std::uint64_t position);
    // Position of the last inserted identity (0 without inserts).
    std::uint64_t lastInsertedPosition() const;

    // Works out the positions of inserted identities once, for writing the file.
    void finalize();

  private:
    void add(std::uint32_t index, std::uint32_t delta);
    std::uint64_t prefix(std::uint32_t count) const;  // sum of the weights of elements [0, count)
    std::uint32_t findContaining(std::uint64_t position, std::uint64_t& start) const;

    std::uint32_t m_size;
    struct FreeTree {
        void operator()(std::uint32_t* tree) const;
    };
    // Fenwick tree over elements 0 (before the first) .. size, of the identities inserted after each.
    std::unique_ptr<std::uint32_t[], FreeTree> m_tree;
    std::uint32_t m_log = 0;
    std::map<std::uint32_t, std::vector<std::uint32_t>> m_follow;  // element -> identities inserted after it
    std::vector<std::uint32_t> m_owner;                            // inserted id - size - 1 -> element
    // Filled by finalize. Identities are 32-bit, so no position (at most one per identity) is larger.
    std::vector<std::uint32_t> m_insertedPosition;
    bool m_final = false;
    // Writers ask for the same position many times in a row (one row's cells): the last answer is kept
    // until the next insert.
    mutable std::uint64_t m_lastPosition = 0;
    mutable std::uint32_t m_lastId = 0;
    // Likewise the position of the last template identity asked for (the active cell's row, once per cell).
    mutable std::uint32_t m_lastPrefixId = 0;
    mutable std::uint64_t m_lastPrefix = 0;
};

}  // namespace horalux::workbook
