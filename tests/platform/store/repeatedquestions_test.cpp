// The same text question asked of a folder again and again (the first answer is walked, later ones come
// from an index) answers alike each time, before and after the folder changes.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace horalux::store {
namespace {

// Subjects are returned in Item order, so each expected list checks order as well as membership.
std::vector<std::string> subjects(const host::Items& items) {
    std::vector<std::string> result;
    for (std::int32_t i = 1; i <= items.Count(); ++i) {
        result.push_back(items.Item(i)->Subject());
    }
    return result;
}

class RepeatedQuestions : public horalux::testsupport::BothBackends {
  protected:
    void SetUp() override {
        BothBackends::SetUp();
        if (IsSkipped()) {
            return;
        }
        m_store = site.create("Horalux", horalux::testsupport::usOptions());
        m_items = m_store->rootFolder()->Folders()->Add("Data")->Items();
        const struct {
            const char* subject;
            const char* mileage;
            const char* project;  // none when null
        } rows[] = {{"a", "M1", "Alpha"},
                    {"b", "m1", "beta"},
                    {"c", "M2", nullptr},
                    {"d", "", "ALPHA"},
                    {"e", "M1", ""}};
        // The rows vary mileage only by case ("M1", "m1") and leave the project absent, empty or
        // in other cases, so the filters below test both case and absence.
        for (const auto& row : rows) {
            auto item = m_items->Add("IPM.Activity.Time Entry");
            item->setSubject(row.subject);
            item->setMileage(row.mileage);
            // A null project leaves the field absent, unlike "", which creates it holding empty
            // text. The [Project] = "" case expects both c and e.
            if (row.project != nullptr) {
                horalux::testsupport::setText(*item, "Project", row.project);
            }
            item->Save();
        }
    }

    std::shared_ptr<PersonalStore> m_store;
    std::shared_ptr<host::Items> m_items;
};

// Matching is case-insensitive ("m1" finds a, b and e), and a missing field counts as equal to an
// empty one.
TEST_P(RepeatedQuestions, AnswerAlikeEachTimeAndFollowChanges) {
    const struct {
        const char* filter;
        std::vector<std::string> expected;
        std::vector<std::string> afterChange;  // once "c" carries mileage M1 and project alpha
    } cases[] = {
        {"[Mileage] = \"m1\"", {"a", "b", "e"}, {"a", "b", "c", "e"}},
        {"[Mileage] = \"\"", {"d"}, {"d"}},
        {"[Project] = \"alpha\"", {"a", "d"}, {"a", "c", "d"}},
        {"[Project] = \"\"", {"c", "e"}, {"e"}},
        {"[Project] = \"gamma\"", {}, {}},
        {"[Mileage] = \"M1\" and [Project] = \"Beta\"", {"b"}, {"b"}},
    };
    for (const auto& c : cases) {
        for (int round = 1; round <= 3; ++round) {
            // Each filter is asked three times, so the first answer and every later one must
            // agree.
            EXPECT_EQ(subjects(*m_items->Restrict(c.filter)), c.expected) << c.filter << ", asked " << round;
        }
        const auto first = m_items->Find(c.filter);
        // Find must give the first item that Restrict lists, or null when that list is empty.
        EXPECT_EQ(first ? first->Subject() : "", c.expected.empty() ? "" : c.expected.front()) << c.filter;
    }
    // Giving c mileage M1 and project alpha adds it to the m1 and alpha answers and removes it
    // from the empty-project one. The combined filter stays b, because c's project is not Beta.
    auto changed = m_items->Find("[Subject] = \"c\"");
    ASSERT_NE(changed, nullptr);
    changed->setMileage("M1");
    horalux::testsupport::setText(*changed, "Project", "alpha");
    changed->Save();
    for (const auto& c : cases) {
        // Each filter is asked twice after the change, so an answer kept from before the save
        // would show in either round.
        for (int round = 1; round <= 2; ++round) {
            EXPECT_EQ(subjects(*m_items->Restrict(c.filter)), c.afterChange)
                << c.filter << " after the change, asked " << round;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RepeatedQuestions, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

}  // namespace
}  // namespace horalux::store
