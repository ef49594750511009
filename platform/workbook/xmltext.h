// Text as spreadsheet XML carries it: escaping for elements and attributes, and the "_xHHHH_" form that
// keeps control characters (and literal "_x...._" sequences) intact in cell text.
#pragma once

#include <string>
#include <string_view>

namespace horalux::workbook {

void appendEscaped(std::string& out, std::string_view text);    // element text
void appendAttribute(std::string& out, std::string_view text);  // attribute value in double quotes
void appendCellText(std::string& out, std::string_view text);   // element text, cell string rules
std::string decodeCellText(std::string_view text);              // inverse of the cell string rules
bool needsSpacePreserve(std::string_view text);

}  // namespace horalux::workbook
