// Recursive-descent reader for the filter language; keywords are case-insensitive, values are quoted
// with " or ' (the quote doubled stands for itself), and a bare number is accepted as a value.
#include "platform/store/filter.h"

#include "base/text.h"

#include <cctype>

namespace horalux::store {
namespace {

enum class TokenKind { Field, Op, Value, And, Or, Not, Open, Close, End };

// text is the field name without brackets, the value without quotes, or a keyword as written; op
// is meaningful only for Op tokens.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;
    CompareOp op = CompareOp::Equal;
};

using base::equalsIgnoreCase;

class Lexer {
  public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    // The message quotes the whole filter, not the position where reading stopped.
    [[noreturn]] void fail(const std::string& what) const {
        throw FilterError("malformed filter '" + std::string(m_text) + "': " + what);
    }

    // Once the input is used up, every further call returns End. A field name is everything up to
    // the next ']', taken verbatim, so "[Due Date]" keeps its space and a name cannot contain ']'.
    Token next() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos]))) {
            ++m_pos;
        }
        if (m_pos >= m_text.size()) {
            return {TokenKind::End, {}, {}};
        }
        const char c = m_text[m_pos];
        if (c == '[') {
            const auto close = m_text.find(']', m_pos + 1);
            if (close == std::string_view::npos) {
                fail("a field name has no closing ']'");
            }
            std::string name(m_text.substr(m_pos + 1, close - m_pos - 1));
            m_pos = close + 1;
            if (name.empty()) {
                fail("empty field name");
            }
            return {TokenKind::Field, name, {}};
        }
        if (c == '(' || c == ')') {
            ++m_pos;
            return {c == '(' ? TokenKind::Open : TokenKind::Close, std::string(1, c), {}};
        }
        if (c == '=' || c == '<' || c == '>') {
            return readOperator();
        }
        if (c == '"' || c == '\'') {
            return readQuoted(c);
        }
        return readWord();
    }

  private:
    // Two-character operators are tried first. "=>" is read as "=" followed by ">", which the
    // parser then rejects because a value must follow the comparison.
    Token readOperator() {
        const char c = m_text[m_pos++];
        const char d = m_pos < m_text.size() ? m_text[m_pos] : '\0';
        if (c == '<' && d == '>') {
            ++m_pos;
            return {TokenKind::Op, "<>", CompareOp::NotEqual};
        }
        if (c == '<' && d == '=') {
            ++m_pos;
            return {TokenKind::Op, "<=", CompareOp::LessEqual};
        }
        if (c == '>' && d == '=') {
            ++m_pos;
            return {TokenKind::Op, ">=", CompareOp::GreaterEqual};
        }
        if (c == '=') {
            return {TokenKind::Op, "=", CompareOp::Equal};
        }
        return {TokenKind::Op, std::string(1, c), c == '<' ? CompareOp::Less : CompareOp::Greater};
    }

    // The doubled opening quote stands for itself: 'it''s' reads as it's. The other quote
    // character is ordinary text, so "it's" works too.
    Token readQuoted(char quote) {
        std::string value;
        ++m_pos;
        while (true) {
            if (m_pos >= m_text.size()) {
                fail("a quoted value is not closed");
            }
            const char c = m_text[m_pos++];
            if (c == quote) {
                if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                    value += quote;
                    ++m_pos;
                    continue;
                }
                return {TokenKind::Value, value, {}};
            }
            value += c;
        }
    }

    // A word ends at whitespace or at any character that starts another token, so "and(" splits
    // into "and" and "(". A ']' does not end it, so "5]" stays one word and fails.
    Token readWord() {
        const std::size_t begin = m_pos;
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos];
            if (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == '[' || c == '=' ||
                c == '<' || c == '>' || c == '"' || c == '\'') {
                break;
            }
            ++m_pos;
        }
        const std::string_view word = m_text.substr(begin, m_pos - begin);
        if (equalsIgnoreCase(word, "and")) {
            return {TokenKind::And, std::string(word), {}};
        }
        if (equalsIgnoreCase(word, "or")) {
            return {TokenKind::Or, std::string(word), {}};
        }
        if (equalsIgnoreCase(word, "not")) {
            return {TokenKind::Not, std::string(word), {}};
        }
        if (isNumber(word)) {
            return {TokenKind::Value, std::string(word), {}};
        }
        // Any other bare word is an error, so text values must be quoted.
        fail("unexpected '" + std::string(word) + "'");
    }

    // Accepts an optional sign, at least one digit, and at most one '.' or ',' as the decimal
    // mark: "-3,5", "+.5" and "5." pass; "1.2.3", "-" and "." fail. The word is kept as text, and
    // converting it is left to the caller.
    static bool isNumber(std::string_view word) {
        std::size_t i = 0;
        if (i < word.size() && (word[i] == '-' || word[i] == '+')) {
            ++i;
        }
        bool digits = false;
        bool point = false;
        for (; i < word.size(); ++i) {
            if (std::isdigit(static_cast<unsigned char>(word[i]))) {
                digits = true;
            } else if ((word[i] == '.' || word[i] == ',') && !point) {
                point = true;
            } else {
                return false;
            }
        }
        return digits;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

class Parser {
  public:
    // Reading the first token here keeps m_token as the current lookahead for every parse step.
    explicit Parser(std::string_view text) : m_lexer(text) { advance(); }

    // Precedence runs from or (lowest) through and and not down to a comparison or a parenthesised
    // group. Both binary operators group to the left: "[A]=1 or [B]=2 or [C]=3" gives
    // Or(Or(A,B),C).
    std::unique_ptr<FilterNode> parse() {
        if (m_token.kind == TokenKind::End) {
            m_lexer.fail("the filter is empty");
        }
        auto node = parseOr();
        // A stray ')' or a second comparison without and or or ends up here.
        if (m_token.kind != TokenKind::End) {
            m_lexer.fail("unexpected '" + m_token.text + "'");
        }
        return node;
    }

  private:
    void advance() { m_token = m_lexer.next(); }

    static std::unique_ptr<FilterNode> join(FilterNode::Kind kind, std::unique_ptr<FilterNode> left,
                                            std::unique_ptr<FilterNode> right) {
        auto node = std::make_unique<FilterNode>();
        node->kind = kind;
        node->children.push_back(std::move(left));
        node->children.push_back(std::move(right));
        return node;
    }

    std::unique_ptr<FilterNode> parseOr() {
        auto left = parseAnd();
        while (m_token.kind == TokenKind::Or) {
            advance();
            left = join(FilterNode::Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    std::unique_ptr<FilterNode> parseAnd() {
        auto left = parseNot();
        while (m_token.kind == TokenKind::And) {
            advance();
            left = join(FilterNode::Kind::And, std::move(left), parseNot());
        }
        return left;
    }

    // not binds tighter than and: "not [A]=1 and [B]=2" gives And(Not(A),B). Repeated nots nest
    // one node each.
    std::unique_ptr<FilterNode> parseNot() {
        if (m_token.kind == TokenKind::Not) {
            advance();
            auto node = std::make_unique<FilterNode>();
            node->kind = FilterNode::Kind::Not;
            node->children.push_back(parseNot());
            return node;
        }
        return parsePrimary();
    }

    std::unique_ptr<FilterNode> parsePrimary() {
        // Parentheses only group; they add no node to the tree.
        if (m_token.kind == TokenKind::Open) {
            advance();
            auto inner = parseOr();
            if (m_token.kind != TokenKind::Close) {
                m_lexer.fail("a '(' is not closed");
            }
            advance();
            return inner;
        }
        if (m_token.kind != TokenKind::Field) {
            m_lexer.fail(m_token.kind == TokenKind::End ? "the filter ends too early"
                                                        : "expected a [field] before '" + m_token.text + "'");
        }
        // The new node's kind defaults to Compare.
        auto node = std::make_unique<FilterNode>();
        node->field = m_token.text;
        advance();
        if (m_token.kind != TokenKind::Op) {
            m_lexer.fail("expected a comparison after [" + node->field + "]");
        }
        node->op = m_token.op;
        advance();
        // A bare number also arrives as a Value token, so it is accepted here even though the
        // message asks for a quoted value.
        if (m_token.kind != TokenKind::Value) {
            m_lexer.fail("expected a quoted value after [" + node->field + "]");
        }
        node->value = m_token.text;
        advance();
        return node;
    }

    Lexer m_lexer;
    Token m_token;
};

}  // namespace

std::unique_ptr<FilterNode> parseFilter(std::string_view filter) {
    return Parser(filter).parse();
}

// Surrounding whitespace is trimmed, but inner spaces are kept: " [Subject] " gives "Subject" and
// "[ Due ]" gives " Due ". "[]" fails the length check and "[a]b]" fails the bracket check. The
// error message quotes the untrimmed input.
std::string parseSortProperty(std::string_view property) {
    std::size_t begin = 0;
    std::size_t end = property.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(property[begin]))) {
        ++begin;
    }
    while (end > begin && std::isspace(static_cast<unsigned char>(property[end - 1]))) {
        --end;
    }
    const std::string_view trimmed = property.substr(begin, end - begin);
    if (trimmed.size() < 3 || trimmed.front() != '[' || trimmed.back() != ']' ||
        trimmed.substr(1, trimmed.size() - 2).find_first_of("[]") != std::string_view::npos) {
        throw FilterError("malformed sort property '" + std::string(property) + "': expected [Field]");
    }
    return std::string(trimmed.substr(1, trimmed.size() - 2));
}

}  // namespace horalux::store
