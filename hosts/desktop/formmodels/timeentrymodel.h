// The time entry form: day, start time, duration, project, activity, employee, billable and purpose.
#pragma once

#include "hosts/desktop/formmodels/formmodel.h"

namespace horalux::desktop {

class TimeEntryModel : public FormModel {
  public:
    // A new item takes the user's defaults (Default_... settings) for what it does not hold yet.
    TimeEntryModel(std::shared_ptr<host::Item> item, FormEnvironment environment);

    // The minutes of the duration field as the add-in reads them; none when the text is no duration.
    std::optional<std::int32_t> minutes() const;
    // A time entry of no duration is asked about before it is saved.
    std::string saveQuestion() const override;

  protected:
    FieldErrors check() const override;
    void write(host::Item& item) const override;
    std::string subject() const override;
    void loadItem() override;

  private:
    void load(const items::TimeEntryRecord& record);
    void loadDefaults(items::TimeEntryRecord record);
    items::TimeEntryRecord record(FieldErrors& readErrors) const;
    std::string durationText(std::int64_t minutes) const;
    std::optional<int> startMinutes() const;
};

// Up to the first line break, at most `limit` characters (for titles).
std::string firstLine(std::string_view text, std::size_t limit = 60);

}  // namespace horalux::desktop
