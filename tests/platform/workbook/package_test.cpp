// A part packed while it is written reads back as the text that went in, from the archive and before it.
#include "platform/workbook/package.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace horalux::workbook {
namespace {

using testsupport::TempDir;

struct PackedCase {
    const char* what;
    std::vector<std::string> pieces;
    bool handedWhole = false;  // through appendAndClear, as the sheet writer hands its pieces
};

// Text that hardly packs, so that the packed form spans several of its internal pieces.
std::string noise(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string text(size, '\0');
    for (auto& c : text) {
        c = static_cast<char>(random() & 0xFF);
    }
    return text;
}

// Some 2 MB of sheet rows.
std::string sheetRows() {
    std::string rows;
    for (int i = 0; i < 50000; ++i) {
        rows += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7) + "</v></c></row>";
    }
    return rows;
}

std::vector<PackedCase> packedCases() {
    const std::string rows = sheetRows();
    return {
        {"nothing", {}},
        {"an empty piece", {""}},
        {"one short text", {"<worksheet/>"}},
        {"many small pieces", std::vector<std::string>(1000, "<c r=\"A1\"><v>1</v></c>")},
        {"rows that pack well", {rows, rows}},
        {"text that does not pack", {noise(3u << 20, 7), noise(100, 8)}},
        // Packed pieces end on byte boundaries and start primed with the text before them: a piece that
        // begins one byte either side of a boundary, or a match reaching back across one, must read back.
        {"texts across the piece boundaries",
         {rows.substr(0, 1), rows.substr(1, (128u << 10) - 2), rows.substr(0, 3), rows.substr(7, 300000),
          noise(200000, 9), rows.substr(11, 5)}},
        {"large pieces handed over whole",
         {rows.substr(0, 200000), "<c/>", rows.substr(5, 140000), rows.substr(9, 70000), rows, ""},
         true},
    };
}

class PackedPart : public ::testing::TestWithParam<PackedCase> {};

TEST_P(PackedPart, ReadsBackAsWritten) {
    TempDir folder;
    std::string whole;
    DeflatedPart part;
    for (const auto& piece : GetParam().pieces) {
        whole += piece;
        if (GetParam().handedWhole) {
            std::string handed = piece;
            part.appendAndClear(handed);
            EXPECT_TRUE(handed.empty());
        } else {
            part.append(piece);
        }
    }
    Package package;
    package.setPart("first.xml", "<a/>");
    package.setPart("packed.xml", std::move(part));
    package.setPart("last.xml", "<b/>");
    package.write(folder / "out.zip");

    const Package back = Package::read(folder / "out.zip");
    EXPECT_EQ(back.names(), (std::vector<std::string>{"first.xml", "packed.xml", "last.xml"}));
    EXPECT_EQ(back.part("packed.xml"), whole);
    EXPECT_EQ(back.part("last.xml"), "<b/>");
    // Read before the archive is written, it is unpacked in place; written again, it is the same.
    EXPECT_EQ(package.part("packed.xml"), whole);
    package.write(folder / "again.zip");
    EXPECT_EQ(Package::read(folder / "again.zip").part("packed.xml"), whole);
}

INSTANTIATE_TEST_SUITE_P(Texts, PackedPart, ::testing::ValuesIn(packedCases()), [](const auto& test) {
    std::string name;
    for (const char* c = test.param.what; *c; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
});

TEST(PackedPart, ReplacesAPartOfTheSameName) {
    TempDir folder;
    Package package;
    package.setPart("sheet.xml", "old");
    DeflatedPart part;
    part.append("new");
    package.setPart("sheet.xml", std::move(part));
    package.write(folder / "out.zip");
    const Package back = Package::read(folder / "out.zip");
    EXPECT_EQ(back.names(), std::vector<std::string>{"sheet.xml"});
    EXPECT_EQ(back.part("sheet.xml"), "new");
}

// A piece that cannot be packed, by the packing thread or by the caller, fails the part: the error reaches
// the writer as a WorkbookError, every later step fails too, and the package never gets the part.
TEST(PackedPart, APieceThatCannotBePackedFailsThePartAndNeverBecomesAPart) {
    const std::string rows = sheetRows();
    for (const std::size_t size : {std::size_t{0}, std::size_t{100}, std::size_t{1} << 20, rows.size() * 3}) {
        SCOPED_TRACE(size);
        Package package;
        package.setPart("first.xml", "<a/>");
        DeflatedPart part(42);  // no deflate level
        std::string failure;
        try {
            for (std::size_t done = 0; done < size; done += 150000) {
                std::string piece = rows.substr(done % rows.size(), std::min<std::size_t>(150000, size - done));
                part.appendAndClear(piece);
            }
            part.finish();
        } catch (const WorkbookError& e) {
            failure = e.what();
        }
        EXPECT_NE(failure.find("cannot pack"), std::string::npos) << "the part was finished: " << failure;
        EXPECT_THROW(part.append(rows), WorkbookError);
        EXPECT_THROW(part.finish(), WorkbookError);
        EXPECT_THROW(package.setPart("packed.xml", std::move(part)), WorkbookError);
        EXPECT_EQ(package.names(), std::vector<std::string>{"first.xml"});
    }
}

TEST(PackedPart, TakesNothingOnceFinished) {
    DeflatedPart part;
    part.append("text");
    part.finish();
    EXPECT_THROW(part.append("more"), WorkbookError);
}

}  // namespace
}  // namespace horalux::workbook
