// A folder and a period of more items than the store reads in one go come back whole, once each, in the
// order the items were added, with their fields: on a fresh session that has held nothing of the folder.
// So do more ids than one read by ids takes, in the order asked.
#include "tests/platform/store/storesite.h"
#include "tests/support/storefixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace horalux::store {
namespace {

using base::makeDateTime;

constexpr int kItems = 12345;

struct Read {
    std::vector<int> subjects;  // the number in each subject, in the order handed over
    int fieldsWrong = 0;        // items whose "N" field is not their number
};

Read readAll(const host::Items& items) {
    Read read;
    EXPECT_TRUE(items.ReadAll([&](const host::ItemData& data) {
        const int n = std::stoi(data.subject.substr(1));
        read.subjects.push_back(n);
        const bool right = data.fields.size() == 1 && data.fields[0].name == "N" &&
                           std::get<double>(data.fields[0].value) == static_cast<double>(n);
        read.fieldsWrong += right ? 0 : 1;
    }));
    return read;
}

std::vector<int> numbers(int from, int to) {
    std::vector<int> result;
    for (int n = from; n < to; ++n) {
        result.push_back(n);
    }
    return result;
}

using LargeRead = horalux::testsupport::BothBackends;

TEST_P(LargeRead, AFolderAndAPeriodLargerThanOneReadComeBackWhole) {
    {
        auto store = site.create("Horalux", horalux::testsupport::usOptions());
        auto items = store->rootFolder()->Folders()->Add("Data")->Items();
        auto transaction = store->transaction();
        for (int n = 0; n < kItems; ++n) {
            auto item = items->Add("IPM.Activity.Time Entry");
            item->setSubject("s" + std::to_string(n));
            item->setStart(makeDateTime(2026, 1, 1) + std::chrono::minutes(n));
            item->UserProperties()->Add("N", host::PropertyType::Number)->setValue(static_cast<double>(n));
            item->Save();
        }
        transaction.commit();
    }
    // Minutes 1000 to 11999 of the year: from 1/1/2026 16:40 up to 1/9/2026 07:59.
    const auto period = [&] {
        return site.open(horalux::testsupport::usOptions())
            ->rootFolder()
            ->Folders()
            ->Item("Data")
            ->Items()
            ->Restrict("[Start] >= \"01/01/2026 16:40\" and [Start] < \"01/09/2026 08:00\"");
    };
    const Read inPeriod = readAll(*period());
    EXPECT_EQ(inPeriod.subjects, numbers(1000, 12000));
    EXPECT_EQ(inPeriod.fieldsWrong, 0);
    EXPECT_EQ(period()->Count(), 11000);

    // Newest first by id, as a large list reads them, with an id that is not in the folder among them.
    {
        const auto items =
            site.open(horalux::testsupport::usOptions())->rootFolder()->Folders()->Item("Data")->Items();
        auto ids = items->ReadOrder("[Start]", true, 0);
        ASSERT_TRUE(ids.has_value());
        ASSERT_EQ(ids->size(), static_cast<std::size_t>(kItems));
        ids->insert(ids->begin() + 5000, -1);
        std::vector<int> subjects;
        int fieldsWrong = 0;
        ASSERT_TRUE(items->ReadByIds(*ids, [&](const host::ItemData* data) {
            if (data == nullptr) {
                subjects.push_back(-1);
                return;
            }
            const int n = std::stoi(data->subject.substr(1));
            subjects.push_back(n);
            fieldsWrong += data->fields.size() == 1 && std::get<double>(data->fields[0].value) == n ? 0 : 1;
        }));
        std::vector<int> expected = numbers(0, kItems);
        std::reverse(expected.begin(), expected.end());
        expected.insert(expected.begin() + 5000, -1);
        EXPECT_EQ(subjects, expected);
        EXPECT_EQ(fieldsWrong, 0);
    }

    const auto folder = site.open(horalux::testsupport::usOptions())->rootFolder()->Folders()->Item("Data");
    EXPECT_EQ(folder->Items()->Count(), kItems);
    const Read whole = readAll(*folder->Items());
    EXPECT_EQ(whole.subjects, numbers(0, kItems));
    EXPECT_EQ(whole.fieldsWrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, LargeRead, horalux::testsupport::kBackends,
                         horalux::testsupport::backendName);

}  // namespace
}  // namespace horalux::store
