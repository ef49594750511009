// The compact cell: its format, type and value kept apart although they share words, and its text found
// again in the pool however many blocks the pool has grown to.
#include "platform/workbook/cellmodel.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace horalux::workbook {
namespace {

TEST(TextPool, GivesBackEveryTextAcrossBlocks) {
    TextPool pool;
    std::vector<std::string> texts;
    // Short texts past a block's end, one longer than a block, an empty one, and short ones after them.
    for (int i = 0; i < 60000; ++i) {
        texts.push_back("Work on item " + std::to_string(i));
    }
    texts.push_back(std::string(3u << 20, 'x'));
    texts.push_back("");
    texts.push_back(std::string(1, '\0') + "after");
    for (int i = 0; i < 10; ++i) {
        texts.push_back(std::string(static_cast<std::size_t>(i) * 100000, static_cast<char>('a' + i)));
    }
    std::vector<std::uint64_t> ids;
    for (const auto& text : texts) {
        ids.push_back(pool.add(text));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(pool.get(ids[i]), texts[i]) << "text " << i;
    }
}

struct CellCase {
    int style;
    CellType type;
    double number;
};

class CompactCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(CompactCell, KeepsFormatTypeAndNumberApart) {
    const CellCase& c = GetParam();
    Cell cell;
    EXPECT_EQ(cell.style(), -1);
    EXPECT_EQ(cell.type(), CellType::Empty);
    cell.col = 16384;
    cell.setNumber(c.number);
    cell.setType(c.type);
    cell.setStyle(c.style);
    EXPECT_EQ(cell.style(), c.style);
    EXPECT_EQ(cell.type(), c.type);
    EXPECT_EQ(cell.number(), c.number);
    EXPECT_EQ(cell.col, 16384u);
    // Changing one leaves the others.
    cell.setType(CellType::Boolean);
    EXPECT_EQ(cell.style(), c.style);
    cell.setStyle(-1);
    EXPECT_EQ(cell.type(), CellType::Boolean);
    EXPECT_EQ(cell.number(), c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompactCell,
    ::testing::Values(CellCase{-1, CellType::Number, 0.0}, CellCase{0, CellType::Number, -1.5},
                      CellCase{7, CellType::ArrayFormula, 45292.375},
                      CellCase{Cell::kMaxStyle, CellType::Error, std::numeric_limits<double>::max()},
                      CellCase{123456, CellType::InlineRich, 1e-300}));

TEST(CompactCell, RefusesAFormatItCannotHold) {
    Cell cell;
    for (int style : {-2, Cell::kMaxStyle + 1, std::numeric_limits<int>::max()}) {
        EXPECT_THROW(cell.setStyle(style), WorkbookError) << style;
        EXPECT_EQ(cell.style(), -1) << style;
    }
}

TEST(CompactCell, NamesItsTextInThePool) {
    TextPool pool;
    Cell a;
    Cell b;
    a.setText(pool, "Sheet1!$A$1");
    b.setText(pool, "Project");
    EXPECT_EQ(a.text(pool), "Sheet1!$A$1");
    EXPECT_EQ(b.text(pool), "Project");
    a.setText(pool, "replaced");
    EXPECT_EQ(a.text(pool), "replaced");
    EXPECT_EQ(b.text(pool), "Project");
}

}  // namespace
}  // namespace horalux::workbook
