// Generated inputs for the three text services: random texts of digits, signs, points, commas, blanks,
// unit letters, colons and arbitrary bytes (also very long numbers). No input may crash them (this suite
// also runs under the address and undefined-behaviour sanitizers), and their results keep their shape.
#include "addin/core/durationservices.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

namespace horalux::core {
namespace {

// Each text has 0 to 24 parts. A part is a random byte with a chance of 1 in 20, a run of 1 to 400
// copies of one digit with a chance of 1 in 20, and otherwise one entry from the pieces table.
std::string randomText(std::mt19937& random) {
    // The pieces cover the digits, signs, separators, blanks, unit letters and words, and colons
    // that the three services read, in both upper and lower case.
    static const std::string pieces[] = {"0", "1", "5", "9", ".", ",", "-", "+", " ", "\t",  "\n",    "m",
                                         "h", "d", "H", "M", "D", ":", "e", "E", "x", "min", "hours", "days"};
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> kind(0, 19);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    // Runs of up to 400 digits produce numbers far beyond int32, which reach the overflow paths.
    std::uniform_int_distribution<int> digitRun(1, 400);
    std::string text;
    for (int i = length(random); i > 0; --i) {
        const int k = kind(random);
        if (k == 0) {
            text += static_cast<char>(byte(random));  // any byte, NUL and non-ASCII included
        } else if (k == 1) {
            // The value of a random byte modulo 10 picks which digit is repeated.
            text += std::string(static_cast<std::size_t>(digitRun(random)),
                                static_cast<char>('0' + byte(random) % 10));
        } else {
            text += pieces[piece(random)];
        }
    }
    return text;
}

// Only ASCII digits count; a non-ASCII byte that is not a digit leaves this false.
bool hasDigit(const std::string& text) {
    return text.find_first_of("0123456789") != std::string::npos;
}

TEST(DurationServicesProperty, GeneratedTextsKeepTheInvariants) {
    // A fixed seed generates the same 4000 texts on every run, so a failure can be repeated.
    std::mt19937 random(20261213);
    const base::RegionalSettings point{".", "M/d/yyyy", "HH:mm:ss"};
    const base::RegionalSettings comma{",", "dd.MM.yyyy", "HH:mm:ss"};
    // The singular form is allowed only for exactly 1. Any other value is an optionally negative
    // number with an optional fraction after either separator, followed by a plural unit.
    const std::regex words(R"(^(1 minute|1 hour|1 day|-?[0-9]+([.,][0-9]+)? (minutes|hours|days))$)");
    // Group 1 is the signed hours. Group 2 is a minus sign placed after the colon. Group 3 is the
    // minutes, with at least two digits.
    const std::regex startTime(R"(^(-?[0-9]+):(-?)([0-9]{2,})$)");
    for (int i = 0; i < 4000; ++i) {
        const std::string text = randomText(random);
        // On failure, the generated text is printed with its control and non-ASCII bytes escaped.
        SCOPED_TRACE(::testing::PrintToString(text));

        const std::int32_t minutes = intGetDuration(text);
        // A text with no digit has no number to read, whatever units or signs it contains.
        if (!hasDigit(text)) {
            EXPECT_EQ(minutes, 0);
        }
        for (const auto& regional : {point, comma}) {
            const std::string said = strGetDuration(text, regional);
            EXPECT_TRUE(std::regex_match(said, words)) << said;
            // Round trip: the words must read back to the same minute count, and formatting them
            // again must give the same words.
            EXPECT_EQ(intGetDuration(said), minutes) << said;
            EXPECT_EQ(strGetDuration(said, regional), said);

            const std::string start = strGetStartTime(text, regional);
            std::smatch parts;
            ASSERT_TRUE(std::regex_match(start, parts, startTime)) << start;
            const long hours = std::stol(parts[1].str());
            // The minus sign in group 2 belongs to the minutes, so it is applied to group 3 alone.
            const long startMinutes = std::stol(parts[3].str()) * (parts[2].str().empty() ? 1 : -1);
            // These are the widest ranges the results may take: hours from -32768 to 24 and
            // minutes from -32768 to 60.
            EXPECT_TRUE(hours >= -32768 && hours <= 24) << start;
            EXPECT_TRUE(startMinutes >= -32768 && startMinutes <= 60) << start;
            // Without a colon there is no start time to read, so the result under both settings is
            // the zero time.
            if (text.find(':') == std::string::npos) {
                EXPECT_EQ(start, "0:00");
            }
        }
    }
}

}  // namespace
}  // namespace horalux::core
