// The filter language of Find and Restrict: [Field] op "value", joined by and, or, not and parentheses.
// Parsing only; the meaning of a comparison depends on the field's type and is decided by the folder.
#pragma once

#include "addin/host/automation.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::store {

// A filter or sort property that cannot be read. The message quotes the text and says what is wrong.
class FilterError : public host::AutomationError {
  public:
    using host::AutomationError::AutomationError;
};

enum class CompareOp { Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual };

struct FilterNode {
    enum class Kind { Compare, And, Or, Not };
    Kind kind = Kind::Compare;
    // Compare: the field name as written between the brackets and the value as written between quotes.
    std::string field;
    CompareOp op = CompareOp::Equal;
    std::string value;
    // And, Or: two children; Not: one.
    std::vector<std::unique_ptr<FilterNode>> children;
};

// Throws FilterError for a malformed filter (including an empty one).
std::unique_ptr<FilterNode> parseFilter(std::string_view filter);

// "[Name]" -> "Name"; throws FilterError otherwise.
std::string parseSortProperty(std::string_view property);

}  // namespace horalux::store
