// The widgets of one form, built from its model's fields: a labelled editor per field with a message
// line under it, and for an expense the grid of its ten lines. Every edit goes straight to the model.
#pragma once

#include "hosts/desktop/formmodels/formmodel.h"

#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

class QLabel;
class QFormLayout;
class QGridLayout;

namespace horalux::desktop {

class FormView : public QWidget {
    Q_OBJECT

  public:
    FormView(FormModel& model, QWidget* parent = nullptr);

    // Shows the model's texts in every editor except `except` (the one the user is typing in).
    void refresh(const QWidget* except = nullptr);
    // Puts each message under its field and clears the others. A message stays until its field reads
    // well; fields whose text may read unexpectedly show what it was read as meanwhile.
    void showErrors(const FieldErrors& errors);
    // Tidies every field as leaving it would (before a save).
    void finishAll();
    QWidget* editor(const std::string& id) const;

  signals:
    // After every change the user makes.
    void edited();

  private:
    struct Binding {
        const FieldSpec* spec = nullptr;
        QWidget* editor = nullptr;
        QLabel* error = nullptr;
    };

    QWidget* createEditor(const FieldSpec& spec);
    QLabel* createErrorLabel(const FieldSpec& spec);
    void addMainFields(QFormLayout* layout);
    QWidget* createLinesGrid();
    void userChanged(const std::string& id, const std::string& text, QWidget* from);
    void userLeft(const std::string& id);
    void show(const Binding& binding);
    // The message lines after an edit: errors that no longer hold go, reading notes follow the text.
    void recheck();
    void present(const FieldErrors& errors);

    FormModel& m_model;
    std::vector<Binding> m_bindings;
    bool m_refreshing = false;
    // The fields whose errors are on show.
    std::set<std::string> m_errorFields;
    // What the user's own text in a field was read as, kept after leaving tidies the text.
    std::map<std::string, QString> m_notes;
};

}  // namespace horalux::desktop
