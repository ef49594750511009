// The wizard's page order, its buttons' enabling and the checks made before a page is left with Next.
#pragma once

#include <optional>
#include <string>

namespace horalux::wizard {

inline constexpr int kFirstStep = 0;
inline constexpr int kCrossStep = 3;  // the cross report's page, skipped by plain reports
inline constexpr int kFinishStep = 7;
inline constexpr int kStepCount = 8;

class WizardNavigation {
  public:
    int CurrentStep = kFirstStep;

    // Move to the following or preceding page; nothing happens at either end.
    void GoNext(bool crossReport);
    void GoBack(bool crossReport);

    // The step label made bold: the cross report's page shares the label of the field page before it.
    int boldLabel() const { return CurrentStep == kCrossStep ? kCrossStep - 1 : CurrentStep; }
    bool backEnabled() const { return CurrentStep != kFirstStep; }
    bool nextEnabled() const { return CurrentStep != kFinishStep; }
    bool finishEnabled() const { return CurrentStep == kFinishStep; }
};

// What the pages hold that their checks look at.
struct PageInputs {
    std::string title{};
    std::string templateText{};
    int selectedFieldCount = 0;
    std::string crossFieldText{};
    std::string columnFieldText{};
};

struct PageCheck {
    enum class Focus { None, Title, Template };
    std::string message;
    Focus focus = Focus::None;
};

// The longest report title, in characters (Reports.Name).
inline constexpr std::size_t kMaxTitleLength = 64;

// Nothing when the page may be left with Next; else the message to show and where the focus goes.
std::optional<PageCheck> ValidateStep(int step, const PageInputs& inputs);

}  // namespace horalux::wizard
