// The item schema: every kind is found again by its folder key and message class, and the names that are
// stored in settings follow the rules the settings files rely on.
#include "addin/items/itemschema.h"
#include "addin/items/codename.h"

#include <gtest/gtest.h>

#include <set>

namespace horalux::items {
namespace {

TEST(ItemSchema, EveryKindRoundTripsThroughItsKeyAndClass) {
    std::set<std::string_view> keys, classes, objectNames;
    // Each kind must be found again from its folder key and its message class, and its settings
    // names, default path and form-based class must follow the fixed patterns.
    for (const KindDef& def : allKinds()) {
        EXPECT_EQ(kindOfFolderKey(def.folderKey), def.kind) << def.folderKey;
        EXPECT_EQ(kindOfMessageClass(def.messageClass), def.kind) << def.messageClass;
        EXPECT_EQ(def.pathSetting, "Path_" + std::string(def.folderKey));
        EXPECT_EQ(def.defaultPath.substr(0, 9), "\\Horalux\\") << def.folderKey;
        EXPECT_EQ(def.messageClass, "IPM.Activity." + std::string(def.formName));
        // Exactly the reference kinds have a naming setting and an order setting.
        EXPECT_EQ(def.isReference, !def.namingSetting.empty()) << def.folderKey;
        EXPECT_EQ(def.isReference, !def.orderSetting.empty()) << def.folderKey;
        EXPECT_TRUE(keys.insert(def.folderKey).second) << def.folderKey;
        EXPECT_TRUE(classes.insert(def.messageClass).second) << def.messageClass;
        EXPECT_FALSE(def.fields.empty()) << def.folderKey;
        for (const FieldDef& field : def.fields) {
            // Comparing pointers shows that findField returns the element inside def.fields, not a
            // copy, and finds every field by its name.
            EXPECT_EQ(findField(def.kind, field.name), &field) << def.folderKey << " " << field.name;
            // A field takes Reference input exactly when it names a target kind, and that target
            // must be a reference kind.
            EXPECT_EQ(field.input == FieldInput::Reference, field.reference.has_value()) << field.name;
            if (field.reference) {
                EXPECT_TRUE(kindDef(*field.reference).isReference) << field.name;
            }
        }
    }
    // With the unique-key check above, this shows that allKinds lists kItemKindCount distinct
    // kinds.
    EXPECT_EQ(keys.size(), kItemKindCount);
}

TEST(ItemSchema, LookupsAreExactAndKnowExpenseLines) {
    // Lookups are exact: a key in a different case, an empty key, or the class prefix without a
    // form name finds nothing.
    EXPECT_FALSE(kindOfFolderKey("projects"));  // folder keys match case-sensitively
    EXPECT_FALSE(kindOfFolderKey(""));
    EXPECT_FALSE(kindOfMessageClass("IPM.Activity"));
    // Among Expense fields, a numbered name such as "Amount3" resolves to the line field, whose
    // base name numbered with 3 gives "Amount3" again.
    const FieldDef* amount = findField(ItemKind::Expense, "Amount3");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->input, FieldInput::Money);
    EXPECT_EQ(lineFieldName(amount->name, 3), "Amount3");
    EXPECT_EQ(findField(ItemKind::TimeEntry, "Amount3"), nullptr);
    EXPECT_EQ(findField(ItemKind::Expense, "Nothing3"), nullptr);
    // The list follows the order of allKinds, joined with ", ".
    EXPECT_EQ(
        folderKeyList(),
        "TimeEntries, Expenses, Activities, Employees, ExpenseTypes, ExpenseTypesData, Projects, Rates, "
        "RatesData");
}

TEST(CodeAndName, EveryOrderAndEmptyPart) {
    struct Case {
        const char* code;
        const char* name;
        bool nameFirst;
        const char* shown;
    };
    // Both parts give "code (name)" or "name (code)"; when one part is empty the other stands
    // alone, whatever the order; both empty give "".
    for (const Case& c : {Case{"P1", "Alpha", false, "P1 (Alpha)"}, Case{"P1", "Alpha", true, "Alpha (P1)"},
                          Case{"P1", "", false, "P1"}, Case{"P1", "", true, "P1"},
                          Case{"", "Alpha", false, "Alpha"}, Case{"", "", true, ""}}) {
        EXPECT_EQ(codeAndName(c.code, c.name, c.nameFirst), c.shown) << c.code << "/" << c.name;
    }
    // Only "1" turns name-first on here; empty and "0" leave it off.
    EXPECT_TRUE(nameFirstSetting("1"));
    EXPECT_FALSE(nameFirstSetting(""));
    EXPECT_FALSE(nameFirstSetting("0"));
}

}  // namespace
}  // namespace horalux::items
