/*
 * Steps the wizard through its pages, stepping over the cross report's page for plain reports, and
 * checks a page's inputs before Next leaves it; the title length is counted in characters of its
 * UTF-8 text.
 */
#include "addin/wizard/wizardnavigation.h"

namespace horalux::wizard {

namespace {

std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (const char c : text) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "é", two
        // bytes, counts as one.
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) {
            ++count;
        }
    }
    return count;
}

}  // namespace

void WizardNavigation::GoNext(bool crossReport) {
    if (CurrentStep >= kFinishStep) {
        return;
    }
    // A plain report jumps from page 2 straight to 4; GoBack does the reverse.
    if (!crossReport && CurrentStep == kCrossStep - 1) {
        ++CurrentStep;
    }
    ++CurrentStep;
}

void WizardNavigation::GoBack(bool crossReport) {
    if (CurrentStep <= kFirstStep) {
        return;
    }
    if (!crossReport && CurrentStep == kCrossStep + 1) {
        --CurrentStep;
    }
    --CurrentStep;
}

std::optional<PageCheck> ValidateStep(int step, const PageInputs& inputs) {
    using Focus = PageCheck::Focus;
    switch (step) {
        case 1: {
            const std::size_t length = characterCount(inputs.title);
            // The title is checked before the template, so the focus goes to the first failing
            // box.
            if (length == 0 || length > kMaxTitleLength) {
                return PageCheck{"A query name must be between 1 and 64 characters.", Focus::Title};
            }
            if (inputs.templateText.empty()) {
                return PageCheck{"You must select template for the report before you continue.",
                                 Focus::Template};
            }
            return std::nullopt;
        }
        case 2:
            if (inputs.selectedFieldCount == 0) {
                return PageCheck{"You must select at least one field.", Focus::None};
            }
            return std::nullopt;
        case kCrossStep:
            if (inputs.crossFieldText.empty() || inputs.columnFieldText.empty()) {
                return PageCheck{"You must select fields for the report before you continue.", Focus::None};
            }
            return std::nullopt;
        // Steps other than 1, 2 and the cross page always pass.
        default:
            return std::nullopt;
    }
}

}  // namespace horalux::wizard
