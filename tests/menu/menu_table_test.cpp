/*
 * Checks the static menu table and the visibility rule that filters it. The shape tests walk the
 * data rows before the closing end row and compare ids, parents, depths, kinds, value types and
 * duplicated ids with fixed expectations. A parameter table checks FindRow and ParentOf. The
 * visibility tests write the model, cof flag, mode and test mode into g_runtime, then ask
 * IsVisible about a rule, either directly or through the visible children of a parent. ChildrenOf
 * and VisibleChildIds return rows in table order, so every expected list here is in table order
 * too.
 */
#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "firmware/menu/menu_state.h"
#include "firmware/menu/menu_table.h"
#include "firmware/app/scheduler.h"
#include "firmware/runtime/runtime_state.h"
#include "firmware/runtime/settings.h"
#include "support/test_host.h"

namespace gztest {
namespace {

// The closing row, at index kMenuDataRows, just past the data rows that the loops here scan.
const MenuEntry& EndRow() { return MenuTable[kMenuDataRows]; }

// Returns the indices of every data row whose parent is id, in table order; the result is empty
// when id has no children.
std::vector<int> ChildrenOf(uint32_t id) {
    std::vector<int> rows;
    for (int i = 0; i < kMenuDataRows; ++i) {
        if (MenuTable[i].parent == id) rows.push_back(i);
    }
    return rows;
}

// Keeps only the children that IsVisible admits under the current g_runtime settings, in the same
// table order as ChildrenOf.
std::vector<uint32_t> VisibleChildIds(uint32_t id) {
    std::vector<uint32_t> ids;
    for (int i : ChildrenOf(id)) {
        if (IsVisible(MenuTable[i].visibility)) ids.push_back(MenuTable[i].id);
    }
    return ids;
}

// An Option row of any value type except Choice; these rows hold a value instead of naming one
// pick among siblings.
bool IsValueRow(const MenuEntry& row) {
    return row.kind == MenuKind::Option && row.valueType != ValueType::Choice;
}

// The end row is a blank top-level submenu that carries kMenuEndId as both its id and its parent.
// No data row may use that id in either field, so the end row cannot be mistaken for data.
TEST(MenuTableShape, EndRowClosesTheTable) {
    EXPECT_EQ(EndRow().parent, kMenuEndId);
    EXPECT_EQ(EndRow().id, kMenuEndId);
    EXPECT_STREQ(EndRow().label, "");
    EXPECT_EQ(EndRow().kind, MenuKind::Submenu);
    EXPECT_EQ(EndRow().valueType, ValueType::Choice);
    EXPECT_EQ(EndRow().visibility, Visibility::BothModels);
    EXPECT_EQ(EndRow().depth, 0);
    for (int i = 0; i < kMenuDataRows; ++i) {
        EXPECT_NE(MenuTable[i].id, kMenuEndId) << "row " << i;
        EXPECT_NE(MenuTable[i].parent, kMenuEndId) << "row " << i;
    }
}

// The loop bound is kMenuRowCount, the same count the text code walks, not kMenuDataRows.
TEST(MenuTableShape, FieldsStayInTheirRanges) {
    // The only value types the table may use; a row with any other type fails.
    const std::set<uint32_t> usedTypes = {0, 3, 5, 6, 7, 8, 9, 10, 11, 13, 15, 16, 17};
    for (int i = 0; i < kMenuRowCount; ++i) {
        const MenuEntry& row = MenuTable[i];
        SCOPED_TRACE(testing::Message() << "row " << i << " id " << row.id);
        EXPECT_GE(row.id, 1001u);
        EXPECT_LE(row.id, 1231u);
        EXPECT_LE(static_cast<uint32_t>(row.kind), 3u);
        EXPECT_TRUE(usedTypes.count(static_cast<uint32_t>(row.valueType)));
        // Valid visibility rules run from 1 to 5; the visibility cases below feed rules 0 and 6
        // only as inputs that must stay hidden.
        EXPECT_GE(static_cast<uint32_t>(row.visibility), 1u);
        EXPECT_LE(static_cast<uint32_t>(row.visibility), 5u);
        // A nonzero valueSource must be the id of an existing row; zero means the row has none.
        if (row.valueSource != 0) {
            EXPECT_NE(FindRow(row.valueSource), kNoRow);
        }
    }
}

// Exactly these five ids may have a null label. 1172 and 1173 also sit under two parents, and
// every copy of them must be null too.
TEST(MenuTableShape, OnlyTheActionRowsOfTheTestScreenHaveNoLabel) {
    std::set<uint32_t> unlabelled;
    for (int i = 0; i < kMenuDataRows; ++i) {
        if (MenuTable[i].label == nullptr) unlabelled.insert(MenuTable[i].id);
    }
    EXPECT_EQ(unlabelled, (std::set<uint32_t>{1163, 1164, 1165, 1172, 1173}));
}

// Counting copies of each id catches a parent id that two rows share. kTopLevelParent marks
// top-level rows and must never be a row's own id.
TEST(MenuTableShape, EveryParentIsExactlyOneRow) {
    std::map<uint32_t, int> rowsWithId;
    for (int i = 0; i < kMenuDataRows; ++i) ++rowsWithId[MenuTable[i].id];
    for (int i = 0; i < kMenuDataRows; ++i) {
        const uint32_t parent = MenuTable[i].parent;
        if (parent == kTopLevelParent) continue;
        EXPECT_EQ(rowsWithId[parent], 1) << "parent " << parent << " of row " << i;
    }
    EXPECT_EQ(rowsWithId.count(kTopLevelParent), 0u);
}

// Maps each id to the parents of its copies, in table order, and keeps the ids that have more than
// one copy. The expected map fixes both which ids repeat and the order of their parents. For
// example, 1107 sits first under 1230, then under 1099, 1101 and 1102, so moving one of those rows
// changes the result.
TEST(MenuTableShape, DuplicatedIdsAreTheListedChoices) {
    std::map<uint32_t, std::vector<uint32_t>> parentsOf;
    for (int i = 0; i < kMenuDataRows; ++i) parentsOf[MenuTable[i].id].push_back(MenuTable[i].parent);
    std::map<uint32_t, std::vector<uint32_t>> duplicated;
    for (const auto& [id, parents] : parentsOf) {
        if (parents.size() > 1) duplicated[id] = parents;
    }
    const std::map<uint32_t, std::vector<uint32_t>> expected = {
        {1024, {1023, 1086, 1140}}, {1025, {1023, 1086, 1140}}, {1026, {1023, 1086, 1140}},
        {1058, {1057, 1065, 1071}}, {1059, {1057, 1065, 1071}}, {1083, {1082, 1209}},
        {1085, {1084, 1210}},       {1107, {1230, 1099, 1101, 1102}},
        {1108, {1230, 1099, 1101, 1102}},
        {1167, {1141, 1142}}, {1168, {1141, 1142}}, {1169, {1141, 1142}}, {1170, {1141, 1142}},
        {1171, {1141, 1142}}, {1172, {1141, 1142}}, {1173, {1141, 1142}},
    };
    EXPECT_EQ(duplicated, expected);
}

// FindRow gives the first row with an id. The parent check above keeps parent ids unique, so the
// row found is the only candidate whose depth can be compared.
TEST(MenuTableShape, ChildrenAreOneLevelBelowTheirParent) {
    for (int i = 0; i < kMenuDataRows; ++i) {
        const MenuEntry& row = MenuTable[i];
        if (row.parent == kTopLevelParent) {
            EXPECT_EQ(row.depth, 0) << "row " << i;
        } else {
            const int parent = FindRow(row.parent);
            ASSERT_NE(parent, kNoRow) << "row " << i;
            EXPECT_EQ(row.depth, MenuTable[parent].depth + 1) << "row " << i;
        }
    }
}

// A value row must be the only child of a Submenu whose valueSource points back at it. The final
// count makes sure the check does not pass on a table with no value rows at all.
TEST(MenuTableShape, ValueRowsAreTheOnlyChildOfASubmenuShowingThem) {
    int valueRows = 0;
    for (int i = 0; i < kMenuDataRows; ++i) {
        const MenuEntry& row = MenuTable[i];
        if (!IsValueRow(row)) continue;
        ++valueRows;
        SCOPED_TRACE(testing::Message() << "value row " << i << " id " << row.id);
        EXPECT_EQ(ChildrenOf(row.parent), std::vector<int>{i});
        const MenuEntry& parent = MenuTable[FindRow(row.parent)];
        EXPECT_EQ(parent.kind, MenuKind::Submenu);
        EXPECT_EQ(parent.valueSource, row.id);
    }
    EXPECT_GT(valueRows, 0);
}

// Every Submenu and OptionSubmenu row must have at least one child row.
TEST(MenuTableShape, EveryListRowHasChildren) {
    for (int i = 0; i < kMenuDataRows; ++i) {
        const MenuEntry& row = MenuTable[i];
        if (row.kind == MenuKind::Submenu || row.kind == MenuKind::OptionSubmenu) {
            EXPECT_FALSE(ChildrenOf(row.id).empty()) << "row " << i << " id " << row.id;
        }
    }
}

// Submenus use the Choice type, except three named ids: 1038 and 1040 use MemoryCount, and 1072
// uses Force.
TEST(MenuTableShape, SubmenuValueTypesMatterOnlyWhereNamed) {
    for (int i = 0; i < kMenuDataRows; ++i) {
        const MenuEntry& row = MenuTable[i];
        if (row.kind != MenuKind::Submenu) continue;
        ValueType expected = ValueType::Choice;
        if (row.id == 1038 || row.id == 1040) expected = ValueType::MemoryCount;
        if (row.id == 1072) expected = ValueType::Force;
        EXPECT_EQ(row.valueType, expected) << "row " << i;
    }
}

// One expectation: row is the first index holding id, or kNoRow, and parent is what ParentOf
// returns, which is 0 for an absent id.
struct FindCase {
    uint32_t id;
    int32_t row;
    uint32_t parent;
    friend void PrintTo(const FindCase& c, std::ostream* os) { *os << "id " << c.id; }
};

class FindRowCases : public testing::TestWithParam<FindCase> {};

TEST_P(FindRowCases, FirstRowWithTheId) {
    EXPECT_EQ(FindRow(GetParam().id), GetParam().row);
    EXPECT_EQ(ParentOf(GetParam().id), GetParam().parent);
}

// Duplicated ids resolve to their first copy: 1058 to row 51 under 1057, and 1107 to row 148 under
// 1230. Ids absent from the data rows give kNoRow and parent 0: these include 0, 1 (which appears
// only as a parent) and kMenuEndId.
INSTANTIATE_TEST_SUITE_P(MenuTable, FindRowCases,
                         testing::Values(FindCase{1012, 0, 1}, FindCase{1058, 51, 1057},
                                         FindCase{1024, 10, 1023}, FindCase{1107, 148, 1230},
                                         FindCase{1083, 83, 1082}, FindCase{1155, 197, 1148},
                                         FindCase{1047, kNoRow, 0}, FindCase{1002, kNoRow, 0},
                                         FindCase{0, kNoRow, 0}, FindCase{1, kNoRow, 0},
                                         FindCase{kMenuEndId, kNoRow, 0}));

// Inputs for one IsVisible check: the rule number, then the model, cof flag, mode and test mode
// written to g_runtime before the call.
struct VisibilityCase {
    uint32_t rule;
    uint8_t model;
    uint8_t cof;
    int32_t mode;
    int32_t testMode;
    bool shown;
    friend void PrintTo(const VisibilityCase& c, std::ostream* os) {
        *os << "rule " << c.rule << " model " << int{c.model} << " cof " << int{c.cof} << " mode " << c.mode
            << " test " << c.testMode;
    }
};

class VisibilityCases : public FirmwareTest, public testing::WithParamInterface<VisibilityCase> {};

TEST_P(VisibilityCases, RuleOnSettingsAndModel) {
    const VisibilityCase& c = GetParam();
    g_runtime.model = c.model;
    g_runtime.settings.cof_enabled = c.cof;
    g_runtime.settings.mode = c.mode;
    g_runtime.settings.test_mode = c.testMode;
    EXPECT_EQ(IsVisible(static_cast<Visibility>(c.rule)), c.shown);
}

// The realtime mode and load-test mode settings that the cases use.
constexpr int32_t kRealtime = 1013;
constexpr int32_t kLoadTest = 1053;

// As the cases read: rule 1 shows only on model 0, and rule 2 shows on models 0 and 1 but not 2.
// Rule 3 needs cof on, average mode and test mode off. Rule 4 needs a test mode. Rule 5 hides when
// cof and average mode are both on, or when a test mode is set. Rules 0 and 6 never show.
INSTANTIATE_TEST_SUITE_P(
    MenuTable, VisibilityCases,
    testing::Values(VisibilityCase{1, 0, 0, kRealtime, kTestModeOff, true},
                    VisibilityCase{1, 1, 0, kRealtime, kTestModeOff, false},
                    VisibilityCase{2, 0, 0, kRealtime, kTestModeOff, true},
                    VisibilityCase{2, 1, 1, kModeAverage, kLoadTest, true},
                    VisibilityCase{3, 0, 1, kModeAverage, kTestModeOff, true},
                    VisibilityCase{3, 1, 1, kModeAverage, kTestModeOff, true},
                    VisibilityCase{3, 0, 0, kModeAverage, kTestModeOff, false},
                    VisibilityCase{3, 0, 1, kRealtime, kTestModeOff, false},
                    VisibilityCase{3, 0, 1, kModeAverage, kLoadTest, false},
                    VisibilityCase{4, 0, 0, kRealtime, kLoadTest, true},
                    VisibilityCase{4, 0, 0, kRealtime, kTestModeOff, false},
                    VisibilityCase{5, 0, 0, kRealtime, kTestModeOff, true},
                    VisibilityCase{5, 0, 1, kRealtime, kTestModeOff, true},
                    VisibilityCase{5, 0, 0, kModeAverage, kTestModeOff, true},
                    VisibilityCase{5, 0, 1, kModeAverage, kTestModeOff, false},
                    VisibilityCase{5, 0, 0, kRealtime, kLoadTest, false},
                    VisibilityCase{0, 0, 0, kRealtime, kTestModeOff, false},
                    VisibilityCase{0, 1, 0, kRealtime, kTestModeOff, false},
                    VisibilityCase{6, 0, 0, kRealtime, kTestModeOff, false},
                    VisibilityCase{6, 1, 0, kRealtime, kTestModeOff, false},
                    VisibilityCase{2, 2, 0, kRealtime, kTestModeOff, false}));

// Writes the four settings IsVisible reads, so each list check starts from a stated configuration.
class MenuLists : public FirmwareTest {
protected:
    void Set(uint8_t m, uint8_t cof, int32_t mode, int32_t testMode) {
        g_runtime.model = m;
        g_runtime.settings.cof_enabled = cof;
        g_runtime.settings.mode = mode;
        g_runtime.settings.test_mode = testMode;
    }
};

// On model 1, 1016 drops from the list under 1012 and 1050 drops from the top level. 1172 and 1173
// also leave both lists under 1141 and 1142. Model 0 brings all of them back.
TEST_F(MenuLists, SecondModelHidesFirstModelRows) {
    Set(1, 0, kRealtime, kTestModeOff);
    EXPECT_EQ(VisibleChildIds(1012), (std::vector<uint32_t>{1013, 1014, 1015}));
    EXPECT_EQ(VisibleChildIds(1001), (std::vector<uint32_t>{1003, 1004, 1005, 1006, 1007}));
    EXPECT_EQ(VisibleChildIds(1), (std::vector<uint32_t>{1012, 1001, 1038, 1078, 1139, 1186}));
    EXPECT_EQ(VisibleChildIds(1089), (std::vector<uint32_t>{1182, 1090, 1091}));
    EXPECT_EQ(VisibleChildIds(1141), (std::vector<uint32_t>{1167, 1168, 1169, 1170, 1171}));
    EXPECT_EQ(VisibleChildIds(1142), (std::vector<uint32_t>{1167, 1168, 1169, 1170, 1171}));

    Set(0, 0, kRealtime, kTestModeOff);
    EXPECT_EQ(VisibleChildIds(1012), (std::vector<uint32_t>{1013, 1014, 1015, 1016}));
    EXPECT_EQ(VisibleChildIds(1), (std::vector<uint32_t>{1012, 1001, 1038, 1050, 1078, 1139, 1186}));
    EXPECT_EQ(VisibleChildIds(1141).back(), 1173u);
}

// The middle two tolerance children change with the settings. Load test gives 1194 and 1193, and
// cof with average mode on model 0 gives 1195 and 1196. Every other case here gives 1082 and 1084,
// including model 1 with cof off.
TEST_F(MenuLists, ToleranceListFollowsTestModeAndCofAverage) {
    Set(0, 0, kRealtime, kLoadTest);
    EXPECT_EQ(VisibleChildIds(1078), (std::vector<uint32_t>{1079, 1194, 1193, 1086}));
    Set(0, 1, kModeAverage, kTestModeOff);
    EXPECT_EQ(VisibleChildIds(1078), (std::vector<uint32_t>{1079, 1195, 1196, 1086}));
    Set(0, 1, kRealtime, kTestModeOff);
    EXPECT_EQ(VisibleChildIds(1078), (std::vector<uint32_t>{1079, 1082, 1084, 1086}));
    Set(1, 0, kModeAverage, kTestModeOff);
    EXPECT_EQ(VisibleChildIds(1078), (std::vector<uint32_t>{1079, 1082, 1084, 1086}));
}

// ResetFirmware must zero any text offset left behind in g_menu.
TEST_F(MenuLists, ResetClearsTextOffsets) {
    g_menu.text.textOffset[5] = 1234;
    ResetFirmware();
    EXPECT_EQ(g_menu.text.textOffset[5], 0u);
}

}  // namespace
}  // namespace gztest
