// clsHelp.Show: the target it builds and the call it makes on the help viewer, directly and by name.
#include "addin/core/clshelp.h"
#include "tests/addin/core/addinhost.h"

#include <gtest/gtest.h>

namespace horalux::core {
namespace {

using horalux::testsupport::RecordingHelpViewer;
using Call = RecordingHelpViewer::Call;

// Each row gives Show's three arguments and the one viewer call expected; an empty optional pane
// or context stands for an argument the caller left out.
struct ShowCase {
    const char* name;
    std::string file;
    std::optional<std::string> pane;
    std::optional<host::Variant> context;
    std::optional<Call> expected;  // none: the viewer is not called
};

TEST(clsHelp, ShowBuildsTheTargetAndChoosesTopicOrContext) {
    // The rows pin the rules: file and pane are trimmed and joined with ">" only when the pane is
    // non-empty, and an empty pane leaves the file untouched. A context selects showContext after
    // conversion to 32 bits, with halves rounding to even (10000.5 gives 10000), text parsed after
    // trimming, and an empty Variant read as 0. A context beyond 32 bits or text with no number
    // suppresses the call.
    const std::vector<ShowCase> cases = {
        {"file alone", "/app/horalux.chm", std::nullopt, std::nullopt,
         Call{"/app/horalux.chm", std::nullopt}},
        {"window pane", "/app/horalux.chm", "Main_window", std::nullopt,
         Call{"/app/horalux.chm>Main_window", std::nullopt}},
        {"blanks trimmed with a pane", "  /app/horalux.chm ", " Main_window  ", std::nullopt,
         Call{"/app/horalux.chm>Main_window", std::nullopt}},
        {"empty pane keeps the file as given", " /app/horalux.chm ", "", std::nullopt,
         Call{" /app/horalux.chm ", std::nullopt}},
        {"Long context", "h.chm", "Main_window", host::Variant{std::int32_t{10001}},
         Call{"h.chm>Main_window", 10001}},
        {"Integer context", "h.chm", std::nullopt, host::Variant{std::int16_t{12}}, Call{"h.chm", 12}},
        {"fraction rounds halves to even", "h.chm", std::nullopt, host::Variant{10000.5},
         Call{"h.chm", 10000}},
        {"numeric text", "h.chm", std::nullopt, host::Variant{std::string(" 10001 ")}, Call{"h.chm", 10001}},
        {"Empty is 0", "h.chm", std::nullopt, host::Variant{}, Call{"h.chm", 0}},
        {"beyond 32 bits: nothing shown", "h.chm", std::nullopt, host::Variant{3e10}, std::nullopt},
        {"text that is no number: nothing shown", "h.chm", std::nullopt, host::Variant{std::string("intro")},
         std::nullopt},
    };
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new viewer, so the calls recorded by earlier cases cannot leak into
        // this comparison.
        auto viewer = std::make_shared<RecordingHelpViewer>();
        clsHelp(viewer).Show(c.file, c.pane, c.context);
        if (c.expected) {
            EXPECT_EQ(viewer->calls, std::vector<Call>{*c.expected});
        } else {
            EXPECT_TRUE(viewer->calls.empty());
        }
    }
}

TEST(clsHelp, WithoutAViewerNothingHappensAndAFailingViewerIsIgnored) {
    // With no viewer Show must return quietly even with a valid context.
    EXPECT_NO_THROW(clsHelp(nullptr).Show("h.chm", "Main_window", host::Variant{std::int32_t{1}}));
    class ThrowingViewer : public host::HelpViewer {
      public:
        bool showTopic(const std::string&) override { throw std::runtime_error("no window"); }
        bool showContext(const std::string&, std::int32_t) override { throw std::runtime_error("no window"); }
    };
    // Both viewer methods throw, so this passes only if Show absorbs the exception from showTopic.
    EXPECT_NO_THROW(clsHelp(std::make_shared<ThrowingViewer>()).Show("h.chm"));
}

TEST(clsHelp, ShowByNameTakesOneToThreeArguments) {
    auto viewer = std::make_shared<RecordingHelpViewer>();
    const auto help = makeHelpDispatch(viewer);
    host::Variant file = std::string("/app/horalux.chm");
    host::Variant pane = std::string("Main_window");
    host::Variant context = std::int32_t{10001};
    // Member names match case-insensitively, and a single argument leaves pane and context absent,
    // so this call goes to showTopic.
    help->callByName("show", {&file});
    help->callByName("Show", {&file, &pane, &context});
    EXPECT_EQ(viewer->calls, (std::vector<Call>{{"/app/horalux.chm", std::nullopt},
                                                {"/app/horalux.chm>Main_window", 10001}}));
    // Show needs at least the file, and an unknown member name is rejected too, both as
    // AutomationError.
    EXPECT_THROW(help->callByName("Show", {}), host::AutomationError);
    EXPECT_THROW(help->callByName("Hide", {&file}), host::AutomationError);
}

}  // namespace
}  // namespace horalux::core
