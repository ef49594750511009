// The forms of reference items (project, activity, employee, expense type, rate): code, name, status
// and, for a project, its rate code. A code is unique within its list.
#pragma once

#include "hosts/desktop/forms/formmodel.h"

namespace horalux::desktop {

struct ReferenceKind {
    std::string formName;   // "Project"
    std::string folderKey;  // "Projects": the list the code must be unique in
    bool hasStatus = true;  // rates carry no status
    bool hasRate = false;   // projects name their rate
};

class ReferenceModel : public FormModel {
  public:
    ReferenceModel(std::shared_ptr<host::Item> item, FormEnvironment environment, ReferenceKind kind);

  protected:
    FieldErrors check() const override;
    void write(host::Item& item) const override;
    std::string subject() const override;

  private:
    ReferenceKind m_kind;
    std::string m_loadedCode;
};

}  // namespace horalux::desktop
