// The forms of reference items (project, activity, employee, expense type, rate): code, name, status
// and, for a project, its rate code. A code is unique within its list.
#pragma once

#include "hosts/desktop/formmodels/formmodel.h"

namespace horalux::desktop {

class ReferenceModel : public FormModel {
  public:
    // `kind`: one of the reference kinds, or none for an item of a class no form knows (code, name and
    // status, with no list its code must be unique in). `formName` is what the title shows.
    ReferenceModel(std::shared_ptr<host::Item> item, FormEnvironment environment,
                   std::optional<items::ItemKind> kind, std::string formName);

  protected:
    FieldErrors check() const override;
    void write(host::Item& item) const override;
    std::string subject() const override;
    void loadItem() override;

  private:
    items::ReferenceRecord record() const;

    std::optional<items::ItemKind> m_kind;
    std::string m_loadedCode;
};

}  // namespace horalux::desktop
