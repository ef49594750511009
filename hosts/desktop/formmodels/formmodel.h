// The state of one item form without any widget: the item's fields as the texts the user edits, their
// validation with a message per field, and saving all fields or none. One subclass per message class.
#pragma once

#include "addin/host/objectmodel.h"
#include "addin/items/itemrecord.h"
#include "addin/items/itemschema.h"
#include "hosts/desktop/formmodels/addinclient.h"
#include "hosts/desktop/formmodels/formenvironment.h"
#include "hosts/desktop/formmodels/referencelist.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace horalux::desktop {

enum class FieldKind {
    Text,       // one line of free text
    LongText,   // several lines of free text
    Reference,  // a code of a reference folder, chosen from its list or typed
    Date,       // a day in the user's short date format
    StartTime,  // hours and minutes, tidied by strGetStartTime
    Duration,   // a typed duration, read by intGetDuration and shown by strGetDuration
    Number,     // a number with the user's decimal separator
    Flag,       // yes or no; its text is "1" or "0"
};

struct FieldSpec {
    std::string id;       // the model's name of the field: "Project", "Amount3"
    std::string caption;  // the label, with its "&" mnemonic: "&Project:"
    FieldKind kind = FieldKind::Text;
    std::string objectName;  // the editor's objectName: "cboProject", "txtAmount3"
    std::string folderKey;   // for references: "Projects"
    std::string toolTip;
    int line = -1;  // the expense line (0 to 9) the field belongs to, or -1

    // The schema's field, for expense line `line` with the line's digit after id and objectName.
    static FieldSpec of(const items::FieldDef& field, int line = -1);
};

using items::FieldError;
using items::FieldErrors;
using items::messageFor;

struct SaveResult {
    bool saved = false;
    FieldErrors errors;   // the fields that stopped the save; nothing was written
    std::string failure;  // why the store refused the save, when it did
    // Someone else saved the item since the form read it; nothing was written (see SaveMode).
    bool changedElsewhere = false;
};

// Whether a save of an item someone else saved since the form read it goes ahead.
enum class SaveMode { UnlessChangedElsewhere, Overwrite };

inline constexpr std::string_view kYes = "1";
inline constexpr std::string_view kNo = "0";

class FormModel {
  public:
    virtual ~FormModel();
    FormModel(const FormModel&) = delete;
    FormModel& operator=(const FormModel&) = delete;

    // The last part of the message class: "Time Entry", "Expense", "Project".
    const std::string& formName() const { return m_formName; }
    // Every field in form order (expense lines after the fields of the whole expense).
    const std::vector<FieldSpec>& fields() const { return m_specs; }
    const FieldSpec* spec(std::string_view id) const;

    std::string text(std::string_view id) const;
    // A reference field takes a code or a list's display text and keeps the code. Unknown ids are ignored.
    void setText(std::string_view id, std::string_view text);
    bool flag(std::string_view id) const { return text(id) == kYes; }
    void setFlag(std::string_view id, bool on) { setText(id, on ? kYes : kNo); }
    // Called when the user leaves a field: durations are shown in words, start times as H:MM, dates and
    // numbers in the user's format, as far as they can be read.
    void finishEditing(std::string_view id);

    // True until the item was first saved.
    bool isNew() const { return m_isNew; }
    // True when a field differs from what was loaded or last saved.
    bool isChanged() const { return m_texts != m_saved; }

    // Every field's problem, in form order; empty when the item can be saved.
    FieldErrors validate() const;
    // What a readable text that may surprise was read as ("2 minutes - only the first number counts" for
    // "2h 30m"); "" when the text reads as it looks (readingnote.cpp).
    std::string readingNote(std::string_view id) const;
    // Validates everything first; writes the fields and saves the item only when nothing is wrong and,
    // unless told to overwrite, nobody else saved the item since the form read it.
    SaveResult save(SaveMode mode = SaveMode::UnlessChangedElsewhere);
    // Drops the form's changes and reads the item again as it is stored now.
    void reload();

    // What to ask before saving what the form holds ("" when nothing): a time entry without a duration.
    virtual std::string saveQuestion() const { return {}; }
    // A new item the user has not changed: saving it would only store the defaults.
    bool isUntouchedNew() const { return m_isNew && !isChanged(); }

    // "<subject> - <form name>", or "Untitled - <form name>" for an item never saved.
    std::string title() const;
    // The reference list of a folder key the form uses (empty and unavailable for any other key).
    const ReferenceList& references(std::string_view folderKey) const;
    // What went wrong while the form loaded or filled a field (a list that cannot be opened, an amount
    // that cannot be looked up); newest last.
    const std::vector<std::string>& notices() const { return m_notices; }
    std::shared_ptr<host::Item> item() const { return m_item; }
    // How the user writes dates and numbers (for the fields' hints).
    const base::RegionalSettings& regional() const { return m_regional; }

  protected:
    FormModel(std::shared_ptr<host::Item> item, FormEnvironment environment, std::string formName);

    void addField(FieldSpec spec);
    // Every field of the kind, in the schema's order, with the reference lists they choose from.
    void addFields(items::ItemKind kind);
    void loadReferences(const std::string& folderKey);
    // Loading: sets a text without it counting as a change (call markLoaded once all are set).
    void initText(const std::string& id, std::string text);
    void markLoaded() { m_saved = m_texts; }
    void addNotice(std::string notice) { m_notices.push_back(std::move(notice)); }
    // Sets a text from inside the model (a looked-up amount), without the hook below.
    void putText(const std::string& id, std::string text) { m_texts[id] = std::move(text); }

    // Every field's problem: those of reading the texts into the kind's record, then the record's own.
    virtual FieldErrors check() const = 0;
    // Writes every field into the item; only called once check() found nothing.
    virtual void write(host::Item& item) const = 0;
    // What the title shows for a saved item.
    virtual std::string subject() const = 0;
    // After the user changed a field's text.
    virtual void textChanged(const std::string& id) { static_cast<void>(id); }
    // Sets every field from the item as it is stored (after a reload); the default keeps the texts.
    virtual void loadItem() {}

    const AddInClient& addIn() const { return m_addIn; }
    const FormEnvironment& environment() const { return m_environment; }
    // What a new item starts with: the user's Default_ settings read through the add-in, and the clock.
    items::NewItemDefaults newItemDefaults() const;
    // The codes of every reference list the form could read, and the codes the item was stored with that
    // are still in their fields: an entry keeps a code whose item was deleted from its list until the
    // user picks another.
    items::KnownCodes knownCodes() const;
    // A field keeps its reading problem only: a text that cannot be read is also an empty value to the
    // record.
    static FieldErrors merged(FieldErrors readErrors, const FieldErrors& recordErrors);
    // Loads the list of every reference field added so far.
    void loadFieldReferences();

    // --- reading texts into typed values: empty gives none; text that cannot be read adds its message ---
    std::optional<base::DateTime> readDate(FieldErrors& errors, const std::string& id) const;
    std::optional<double> readNumber(FieldErrors& errors, const std::string& id) const;
    std::optional<double> numberOf(const std::string& id) const;
    std::optional<base::DateTime> dateOf(const std::string& id) const;
    // --- and typed values into texts ---
    std::string dateText(const std::optional<base::DateTime>& day) const;
    std::string numberText(const std::optional<double>& number) const;

  private:
    std::string tidied(const FieldSpec& spec, const std::string& text) const;

    std::shared_ptr<host::Item> m_item;
    FormEnvironment m_environment;
    AddInClient m_addIn;
    base::RegionalSettings m_regional;
    std::string m_formName;
    bool m_isNew = false;
    std::vector<FieldSpec> m_specs;
    std::map<std::string, std::string, std::less<>> m_texts;
    std::map<std::string, std::string, std::less<>> m_saved;
    std::map<std::string, ReferenceList, std::less<>> m_references;
    std::vector<std::string> m_notices;
};

}  // namespace horalux::desktop
