// Text as the sheet's XML carries it: element text escapes only what XML needs, cell text also keeps control
// characters, literal "_xHHHH_" sequences and broken UTF-8 from spoiling the file, and reads back as written.
#include "platform/workbook/xmltext.h"

#include <gtest/gtest.h>

#include <string>

namespace horalux::workbook {
namespace {

struct TextCase {
    std::string text;
    std::string element;  // appendEscaped
    std::string cell;     // appendCellText
};

TEST(XmlText, EscapesWhatEachKindOfTextNeeds) {
    const TextCase cases[] = {
        {"", "", ""},
        {"Work on item 42", "Work on item 42", "Work on item 42"},
        {"a&b<c>d", "a&amp;b&lt;c&gt;d", "a&amp;b&lt;c&gt;d"},
        {"<&>", "&lt;&amp;&gt;", "&lt;&amp;&gt;"},
        {"tab\tand\nline", "tab\tand\nline", "tab\tand\nline"},
        {"bell\x07 and \x1F", "bell\x07 and \x1F", "bell_x0007_ and _x001F_"},
        {"_x0041_", "_x0041_", "_x005F_x0041_"},
        {"snake_case_x1_", "snake_case_x1_", "snake_case_x1_"},
        {"Zürich € 𝄞", "Zürich € 𝄞", "Zürich € 𝄞"},
        {"bad\xFF" "byte\xC3", "bad\xFF" "byte\xC3", "bad\xEF\xBF\xBD" "byte\xEF\xBF\xBD"},
        {std::string(70000, 'x') + "&", std::string(70000, 'x') + "&amp;", std::string(70000, 'x') + "&amp;"},
    };
    for (const auto& c : cases) {
        std::string element = "<t>";
        appendEscaped(element, c.text);
        EXPECT_EQ(element, "<t>" + c.element) << c.text.substr(0, 40);
        std::string cell = "<t>";
        appendCellText(cell, c.text);
        EXPECT_EQ(cell, "<t>" + c.cell) << c.text.substr(0, 40);
    }
}

TEST(XmlText, CellTextReadsBackAsWritten) {
    for (const std::string text : {"plain", "_x0041_ twice _x0041_", "bell\x07", "tab\t", "Zürich"}) {
        std::string cell;
        appendCellText(cell, text);
        // The reader undoes the "_xHHHH_" forms; XML entities are the XML parser's.
        EXPECT_EQ(decodeCellText(cell), text);
    }
}

TEST(XmlText, SpaceIsKeptWhereAReaderWouldDropIt) {
    const std::pair<const char*, bool> cases[] = {{"", false},         {"word", false},    {" lead", true},
                                                  {"trail ", true},    {"in side", false}, {"tab\tin", true},
                                                  {"line\nbreak", true}, {"\tlead", true}};
    for (const auto& [text, preserve] : cases) {
        EXPECT_EQ(needsSpacePreserve(text), preserve) << text;
    }
}

}  // namespace
}  // namespace horalux::workbook
