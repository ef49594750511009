// The filter language's syntax: what is read, how and/or/not bind, and which texts are refused.
#include "platform/store/filter.h"

#include <gtest/gtest.h>

namespace horalux::store {
namespace {

// Renders a parsed filter with explicit parentheses so the tree shape can be compared as text.
std::string render(const FilterNode& node) {
    // Each node kind renders differently, so the shape of the parsed tree shows up in the text
    // that is compared.
    switch (node.kind) {
        case FilterNode::Kind::Compare: {
            // The table is indexed by the numeric value of node.op, so its order must follow the
            // order of the operator enumerators for each comparison to print the right sign.
            static const char* ops[] = {"=", "<>", "<", ">", "<=", ">="};
            // The value goes inside braces with its quotes stripped, so an empty value still
            // shows: [Project]="" renders as [Project]={}.
            return "[" + node.field + "]" + ops[static_cast<int>(node.op)] + "{" + node.value + "}";
        }
        // And and Or read exactly two children, so a chain of three terms must come back nested
        // left first, as the first parse case expects.
        case FilterNode::Kind::And:
            return "(" + render(*node.children[0]) + " AND " + render(*node.children[1]) + ")";
        case FilterNode::Kind::Or:
            return "(" + render(*node.children[0]) + " OR " + render(*node.children[1]) + ")";
        case FilterNode::Kind::Not:
            return "NOT " + render(*node.children[0]);
    }
    // Reached only for a kind outside the four cases; the empty text then fails any comparison.
    return {};
}

struct ParseCase {
    const char* filter;
    const char* tree;
};

class FilterParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FilterParse, ReadsTheTree) {
    EXPECT_EQ(render(*parseFilter(GetParam().filter)), GetParam().tree);
}

// The cases cover a doubled quote as an escape inside its own kind of quote, the other quote kind
// kept as text, and binding tighter than or, keywords in any case, not binding to the next term
// only, and spaces and keywords inside brackets or quotes kept as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilterParse,
    ::testing::Values(ParseCase{R"([Begin] <= "3/15/2026" and [ExpenseType]="KM" and [Project]="" )",
                                "(([Begin]<={3/15/2026} AND [ExpenseType]={KM}) AND [Project]={})"},
                      ParseCase{R"([Subject] = 'O''Brien')", "[Subject]={O'Brien}"},
                      ParseCase{R"([Subject] = "say ""hi""")", "[Subject]={say \"hi\"}"},
                      ParseCase{R"([Subject] = "it's")", "[Subject]={it's}"},
                      ParseCase{R"([A]="1" or [B]="2" and [C]="3")", "([A]={1} OR ([B]={2} AND [C]={3}))"},
                      ParseCase{R"(([A]="1" OR [B]="2") AnD [C]<>"3")",
                                "(([A]={1} OR [B]={2}) AND [C]<>{3})"},
                      ParseCase{R"(not [A]="1" and NOT ([B]>="2"))", "(NOT [A]={1} AND NOT [B]>={2})"},
                      ParseCase{R"([Duration]>30)", "[Duration]>{30}"},
                      ParseCase{R"([Amount] < -2.5)", "[Amount]<{-2.5}"},
                      ParseCase{R"(([Start] < "1/2/2026") and ([Start] > "12/30/2025"))",
                                "([Start]<{1/2/2026} AND [Start]>{12/30/2025})"},
                      ParseCase{R"([Expense Type] = "a and b")", "[Expense Type]={a and b}"}));

class FilterMalformed : public ::testing::TestWithParam<const char*> {};

TEST_P(FilterMalformed, IsRefusedWithTheFilterInTheMessage) {
    try {
        parseFilter(GetParam());
        // Reached only if the parse returned, which marks the test failed.
        FAIL() << "accepted: " << GetParam();
    } catch (const FilterError& e) {
        // For the empty filter, find returns 0, so this check always passes and only the throw is
        // tested.
        EXPECT_NE(std::string(e.what()).find(GetParam()), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterMalformed,
                         ::testing::Values("", "   ", "[Project]", "[Project] =", "[Project] = alpha",
                                           R"([Project] == "a")", R"(([Project] = "a")",
                                           R"([Project] = "a"))", R"([Project = "a")", R"([Project] = "a)",
                                           R"([] = "a")", R"([Project] = "a" and)",
                                           R"([Project] = "a" [Mileage] = "b")", R"("a" = [Project])",
                                           R"([Project] = "a" xor [B] = "c")", R"([Project] => "a")",
                                           R"(and [A] = "1")"));

TEST(SortProperty, NeedsOneBracketedName) {
    EXPECT_EQ(parseSortProperty("[DateCompleted]"), "DateCompleted");
    EXPECT_EQ(parseSortProperty(" [Begin] "), "Begin");
    // The refused texts are a name without brackets, an unclosed bracket, an empty name, two names
    // and empty text.
    for (const char* bad : {"DateCompleted", "[DateCompleted", "[]", "[a][b]", ""}) {
        EXPECT_THROW(parseSortProperty(bad), FilterError) << bad;
    }
}

}  // namespace
}  // namespace horalux::store
