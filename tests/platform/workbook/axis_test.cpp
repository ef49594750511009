// The row and column identities against a plain list that really moves its elements.
#include "platform/workbook/axis.h"

#include <gtest/gtest.h>

#include <random>

namespace horalux::workbook {
namespace {

struct AxisScript {
    const char* what;
    std::vector<std::uint64_t> inserts;  // positions, in order
};

class AxisAgainstList : public ::testing::TestWithParam<AxisScript> {};

void expectSame(const Axis& axis, const std::vector<std::uint32_t>& list) {
    ASSERT_EQ(axis.total(), list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        ASSERT_EQ(axis.idAt(i + 1), list[i]) << "position " << i + 1;
        ASSERT_EQ(axis.positionOf(list[i]), i + 1) << "id " << list[i];
    }
    EXPECT_EQ(axis.idAt(list.size() + 1), 0u);
}

TEST_P(AxisAgainstList, PositionsAndIdentitiesAgree) {
    constexpr std::uint32_t size = 12;
    Axis axis(size);
    std::vector<std::uint32_t> list;
    for (std::uint32_t i = 1; i <= size; ++i) {
        list.push_back(i);
    }
    for (auto position : GetParam().inserts) {
        const auto id = axis.insertAt(position);
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(position - 1), id);
        expectSame(axis, list);
    }
    axis.finalize();
    expectSame(axis, list);
}

std::vector<std::uint64_t> scattered() {
    std::mt19937 random(7);
    std::vector<std::uint64_t> positions;
    for (std::uint64_t total = 12; total < 60; ++total) {
        positions.push_back(std::uniform_int_distribution<std::uint64_t>(1, total)(random));
    }
    return positions;
}

INSTANTIATE_TEST_SUITE_P(Inserts, AxisAgainstList,
                         ::testing::Values(AxisScript{"below the row being written", {4, 5, 6, 7, 8}},
                                           AxisScript{"always at the same place", {3, 3, 3, 3}},
                                           AxisScript{"at the top", {1, 1, 2}},
                                           AxisScript{"at the very end", {12, 13, 14}},
                                           AxisScript{"grouped report pattern", {4, 6, 5, 9, 2, 12}},
                                           AxisScript{"scattered", scattered()}),
                         [](const auto& param) {
                             std::string name = param.param.what;
                             for (auto& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(Axis, RejectsPositionsOutsideIt) {
    Axis axis(5);
    EXPECT_THROW(axis.insertAt(0), std::out_of_range);
    EXPECT_THROW(axis.insertAt(6), std::out_of_range);
    EXPECT_EQ(axis.lastInsertedPosition(), 0u);
    axis.insertAt(3);
    EXPECT_EQ(axis.lastInsertedPosition(), 3u);
}

}  // namespace
}  // namespace horalux::workbook
