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

    // The entry is a running timer (as stored, or as the last start or stop left it).
    bool timerRunning() const { return m_timerRunning; }
    // Starts a timer on this entry: today and now's minute as its start, no duration, saved at once and
    // marked running; the employee's other running timer stops at the same minute.
    SaveResult startTimer();
    // Stops it: the minutes from start to now (at least one; a timer past midnight stops at the end of its
    // day, said in `note`), saved without the mark.
    SaveResult stopTimer(std::string* note = nullptr);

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
    // Saves with the running mark as `running`; the mark is as it was when the save fails.
    SaveResult saveTimer(bool running);

    bool m_timerRunning = false;
};

// Up to the first line break, at most `limit` characters (for titles).
std::string firstLine(std::string_view text, std::size_t limit = 60);

}  // namespace horalux::desktop
