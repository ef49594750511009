// A part packed while it is written reads back as the text that went in, from the archive and before it.
#include "platform/workbook/package.h"

#include "tests/support/tempdir.h"

#include <gtest/gtest.h>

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

std::vector<PackedCase> packedCases() {
    std::string rows;
    for (int i = 0; i < 50000; ++i) {
        rows += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7) + "</v></c></row>";
    }
    return {
        {"nothing", {}},
        {"an empty piece", {""}},
        {"one short text", {"<worksheet/>"}},
        {"many small pieces", std::vector<std::string>(1000, "<c r=\"A1\"><v>1</v></c>")},
        {"rows that pack well", {rows, rows}},
        {"text that does not pack", {noise(3u << 20, 7), noise(100, 8)}},
    };
}

class PackedPart : public ::testing::TestWithParam<PackedCase> {};

TEST_P(PackedPart, ReadsBackAsWritten) {
    TempDir folder;
    std::string whole;
    DeflatedPart part;
    for (const auto& piece : GetParam().pieces) {
        part.append(piece);
        whole += piece;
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

TEST(PackedPart, TakesNothingOnceFinished) {
    DeflatedPart part;
    part.append("text");
    part.finish();
    EXPECT_THROW(part.append("more"), WorkbookError);
}

}  // namespace
}  // namespace horalux::workbook
