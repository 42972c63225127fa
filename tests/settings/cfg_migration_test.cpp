// Loading settings stored by older versions: which steps run, what they make of the stored
// values, and how often the current file is written.
#include "print_cfg.h"
#include "settings/cfg_format.h"
#include "settings/cfg_load.h"
#include "support/temp_home.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lt {
namespace {

using test::read_file;
using test::TempHome;
using test::write_file;

// The cfg_version written by each step when the stored version lies below the first one. The
// numbers are not contiguous: no step ends at 153, 154 or 158, so a record stored at 158 goes on
// with the step to 159. A new migration step needs its number added at the end of both lists and
// of the shorter lists written out in the table.
const std::vector<std::int64_t> ALL_STEPS = {152, 155, 156, 157, 159, 160, 161};
// What remains for a record that has already passed step 152. A stored 153 gives the same list as
// a stored 152, because a step runs when its number is above the stored version, not when the two
// are adjacent.
const std::vector<std::int64_t> FROM_155 = {155, 156, 157, 159, 160, 161};

// One row of the table: the files found at start and what the load must make of them. Rows are
// filled by position, so the order of these fields is part of the table's format, and a new field
// belongs at the end, with a default.
struct MigrationCase {
    const char* name;
    // An empty optional means that the file does not exist, which differs from a file with
    // unusable content: without a current file the older one is read, with a broken current file
    // it is not.
    std::optional<QByteArray> current;         // the current settings file, when present
    std::optional<QByteArray> legacy;          // the older settings file, when present
    std::vector<std::int64_t> written;         // cfg_version of each write, in order
    // A row may leave this out, which means the same as an empty lambda: the load must give
    // exactly the default record. The default record already carries the newest cfg_version, so a
    // row names a version only when the result keeps another one, as the row for version 200 does.
    std::function<void(StickerConfig&)> expect = [](StickerConfig&) {};  // edits of a default record
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of MigrationCase. It makes a failure show the name of the row instead of a dump of the struct's
// bytes.
void PrintTo(const MigrationCase& c, std::ostream* os) { *os << c.name; }

// Builds the text of a settings file: at(159, R"("main_auto_shrink": 1)") gives {"cfg_version":
// 159, "main_auto_shrink": 1}. An empty member list must add no comma, since a trailing comma is
// not valid JSON and the file would then count as unreadable. The pointer is dereferenced, so it
// must not be null.
QByteArray at(int version, const char* members) {
    return QByteArray("{\"cfg_version\": ") + QByteArray::number(version) + (*members ? ", " : "") + members + "}";
}

// An empty edit often means that the stored value was turned into the default, not that it was
// ignored: black fills end as the default white, and a shadow of 2 ends as the default 1. Many
// rows come in pairs on both sides of a step: main alpha 0 becomes 255 when stored at 155 but
// stays 0 at 156, because the step that changes it has already run there. The rows copy ALL_STEPS
// and FROM_155 during static initialisation, so those lists must stay defined above the table.
const MigrationCase CASES[] = {
    {"no file", {}, {}, {}},
    {"older file without version: used as stored, nothing written", {},
     QByteArray(R"({"out_dir": "/旧/输出", "main_size": 200, "main_color": "black"})"), {},
     [](auto& c) { c.out_dir = QStringLiteral("/旧/输出"); c.main_size = 200; c.main_color = QStringLiteral("black"); }},
    {"older file at 150: migrated into the current file", {},
     at(150, R"("main_size": 200, "main_color": "black")"), ALL_STEPS,
     [](auto& c) { c.main_size = 200; }},
    {"current file holds an array: older file not read", QByteArray("[1, 2]"),
     QByteArray(R"({"main_size": 200})"), {}},
    {"current file is not JSON: older file not read", QByteArray("main_size = 200"),
     QByteArray(R"({"main_size": 200})"), {}},

    {"version 100", at(100, ""), {}, ALL_STEPS, [](auto&) {}},
    {"version 0", at(0, ""), {}, ALL_STEPS, [](auto&) {}},
    {"version null", QByteArray(R"({"cfg_version": null})"), {}, ALL_STEPS, [](auto&) {}},
    {"version text", QByteArray(R"({"cfg_version": "v1.5"})"), {}, ALL_STEPS, [](auto&) {}},
    {"version as text 153", QByteArray(R"({"cfg_version": " 153 "})"), {}, FROM_155, [](auto&) {}},
    {"version 151.9 counts as 151", QByteArray(R"({"cfg_version": 151.9})"), {}, ALL_STEPS, [](auto&) {}},
    {"version 150", at(150, ""), {}, ALL_STEPS, [](auto&) {}},
    {"version 152", at(152, ""), {}, FROM_155, [](auto&) {}},
    {"version 155", at(155, ""), {}, {156, 157, 159, 160, 161}, [](auto&) {}},
    {"version 156", at(156, ""), {}, {157, 159, 160, 161}, [](auto&) {}},
    {"version 157", at(157, ""), {}, {159, 160, 161}},
    {"version 158: fitting added, off", at(158, ""), {}, {159, 160, 161}},
    {"version 159 keeps the stored fitting switch", at(159, R"("main_auto_shrink": 1)"), {}, {160, 161},
     [](auto& c) { c.main_auto_shrink = 1; }},
    {"version 200", at(200, ""), {}, {}, [](auto& c) { c.cfg_version = 200; }},

    {"black and unreadable fills become white", at(150, R"("main_color": "#000", "small_color": " BLACK ")"), {}, ALL_STEPS,
     [](auto&) {}},
    {"empty fill becomes white", at(150, R"("main_color": "", "small_color": "000000")"), {}, ALL_STEPS,
     [](auto&) {}},
    {"five-digit and non-text fills become white", at(150, R"("main_color": "#12345", "small_color": 0)"), {}, ALL_STEPS,
     [](auto&) {}},
    {"a readable fill stays exactly as stored", at(150, R"("main_color": "#abc", "small_color": " #A1b2C3 ")"), {}, ALL_STEPS,
     [](auto& c) { c.main_color = QStringLiteral("#abc"); c.small_color = QStringLiteral(" #A1b2C3 "); }},
    {"black fill at 152 is left alone", at(152, R"("main_color": "black")"), {}, FROM_155,
     [](auto& c) { c.main_color = QStringLiteral("black"); }},

    {"stroke colour of three digits is normalised", at(150, R"("bottom_stroke_color": "abc")"), {}, ALL_STEPS,
     [](auto& c) { c.bottom_stroke_color = QStringLiteral("#AABBCC"); }},
    {"stroke colour of six digits is normalised", at(153, R"("bottom_stroke_color": " #a1b2c3")"), {}, FROM_155,
     [](auto& c) { c.bottom_stroke_color = QStringLiteral("#A1B2C3"); }},
    {"five-digit stroke colour becomes black", at(150, R"("bottom_stroke_color": "#12345")"), {}, ALL_STEPS,
     [](auto&) {}},
    {"non-text stroke colour becomes black", at(150, R"("bottom_stroke_color": null)"), {}, ALL_STEPS,
     [](auto&) {}},

    {"horizontal layout stays", at(150, R"("main_layout": "横排")"), {}, ALL_STEPS,
     [](auto& c) { c.main_layout = QStringLiteral("横排"); }},
    {"layout with blanks around stays as stored", at(150, R"("main_layout": " 横排 ")"), {}, ALL_STEPS,
     [](auto& c) { c.main_layout = QStringLiteral(" 横排 "); }},
    {"unknown layout becomes vertical", at(150, R"("main_layout": "斜排")"), {}, ALL_STEPS,
     [](auto&) {}},
    {"empty layout becomes vertical", at(150, R"("main_layout": "")"), {}, ALL_STEPS, [](auto&) {}},
    {"non-text layout becomes vertical", at(150, R"("main_layout": 1)"), {}, ALL_STEPS, [](auto&) {}},

    {"stored stroke 0 without switch becomes 2", at(150, R"("bottom_stroke": 0)"), {}, ALL_STEPS,
     [](auto&) {}},
    {"stroke switched off as 0", at(150, R"("bottom_stroke": 0, "bottom_stroke_on": 0)"), {}, ALL_STEPS,
     [](auto& c) { c.bottom_stroke = 0; c.bottom_stroke_on = 0; }},
    {"stroke switched off as false", at(150, R"("bottom_stroke": 5, "bottom_stroke_on": false)"), {}, ALL_STEPS,
     [](auto& c) { c.bottom_stroke = 0; c.bottom_stroke_on = 0; }},
    {"switch holding the text 0 is on", at(150, R"("bottom_stroke": 0, "bottom_stroke_on": "0")"), {}, ALL_STEPS,
     [](auto& c) { c.bottom_stroke = 2; c.bottom_stroke_on = 0; }},
    {"stroke 15 is clamped to 10", at(150, R"("bottom_stroke": 15)"), {}, ALL_STEPS,
     [](auto& c) { c.bottom_stroke = 10; }},
    {"stroke as text", at(150, R"("bottom_stroke": "4")"), {}, ALL_STEPS,
     [](auto& c) { c.bottom_stroke = 4; }},
    {"negative stroke is clamped to 0", at(150, R"("bottom_stroke": -3)"), {}, ALL_STEPS,
     [](auto& c) { c.bottom_stroke = 0; }},
    {"switch off at 155 is caught by step 156", at(155, R"("bottom_stroke": 4, "bottom_stroke_on": 0)"), {}, {156, 157, 159, 160, 161},
     [](auto& c) { c.bottom_stroke = 0; c.bottom_stroke_on = 0; }},
    {"switch off at 156 is left alone", at(156, R"("bottom_stroke": 4, "bottom_stroke_on": 0)"), {}, {157, 159, 160, 161},
     [](auto& c) { c.bottom_stroke = 4; c.bottom_stroke_on = 0; }},

    {"stroke alpha 0 becomes 255, shadow alpha 300 is clamped", at(150, R"("bottom_stroke_alpha": 0, "bottom_shadow_alpha": 300)"),
     {}, ALL_STEPS, [](auto& c) { c.bottom_shadow_alpha = 255; }},
    {"shadow alpha 0 becomes 120, text alpha is read", at(150, R"("bottom_shadow_alpha": 0, "bottom_stroke_alpha": "80")"),
     {}, ALL_STEPS, [](auto& c) { c.bottom_stroke_alpha = 80; }},
    {"main alpha 0 becomes 255 at 155", at(155, R"("main_color_alpha": 0)"), {}, {156, 157, 159, 160, 161},
     [](auto&) {}},
    {"main alpha -5 is clamped to 0", at(150, R"("main_color_alpha": -5)"), {}, ALL_STEPS,
     [](auto& c) { c.main_color_alpha = 0; }},
    {"main alpha 300 is clamped to 255", at(150, R"("main_color_alpha": 300)"), {}, ALL_STEPS,
     [](auto&) {}},
    {"main alpha 0 at 156 stays 0", at(156, R"("main_color_alpha": 0)"), {}, {157, 159, 160, 161},
     [](auto& c) { c.main_color_alpha = 0; }},

    {"shadow false is off", at(150, R"("bottom_shadow": false)"), {}, ALL_STEPS,
     [](auto& c) { c.bottom_shadow = 0; }},
    {"shadow as the text 0 is on", at(150, R"("bottom_shadow": "0")"), {}, ALL_STEPS,
     [](auto& c) { c.bottom_shadow = 1; }},
    {"shadow 2 becomes 1", at(150, R"("bottom_shadow": 2)"), {}, ALL_STEPS, [](auto&) {}},

    {"keep base 0.5 becomes 0", at(156, R"("keep_base_png": 0.5)"), {}, {157, 159, 160, 161}, [](auto&) {}},
    {"keep base as text 2 becomes 1", at(156, R"("keep_base_png": "2")"), {}, {157, 159, 160, 161},
     [](auto& c) { c.keep_base_png = 1; }},
    {"keep base true becomes 1", at(156, R"("keep_base_png": true)"), {}, {157, 159, 160, 161},
     [](auto& c) { c.keep_base_png = 1; }},
    {"keep base 3 at 157 stays 3", at(157, R"("keep_base_png": 3)"), {}, {159, 160, 161},
     [](auto& c) { c.keep_base_png = 3; }},

    {"safe-area guides stored before 160 start off", at(159, R"("preview_safe_area": 1)"), {}, {160, 161}},
    {"video frame time stored before 161 starts at half a second", at(160, R"("preview_bg_time": 3)"), {}, {161}},
    {"video frame time at 161 stays as stored", at(161, R"("preview_bg_time": 3.5)"), {}, {},
     [](auto& c) { c.preview_bg_time = 3.5; }},
    {"safe-area guides at 160 stay as stored", at(160, R"("preview_safe_area": 1)"), {}, {161},
     [](auto& c) { c.preview_safe_area = 1; }},

    {"unknown member is dropped", at(150, R"("window_zoom": 2, "seal_text": "印")"), {}, ALL_STEPS,
     [](auto& c) { c.seal_text = QStringLiteral("印"); }},
};

class Migration : public ::testing::TestWithParam<MigrationCase> {};

// Loads the same stored files twice: first with a callback that merely collects the records, then
// through _load_cfg, which writes the file. The order matters, for after the real load the current
// file would already be at the newest version and no step would be left to observe.
TEST_P(Migration, GivesTheRecordAndWritesOncePerStep) {
    const MigrationCase& mc = GetParam();
    TempHome home;
    const CfgPaths paths = cfg_paths_in(home.path());
    if (mc.current) write_file(paths.current, *mc.current);
    // The load accepts several older locations; the table exercises the first of them.
    if (mc.legacy) write_file(paths.legacy[0], *mc.legacy);

    // Starts from the defaults and applies the row's edits, so the comparison covers the whole
    // record. A step that disturbs a field the row doesn't mention fails the test too.
    StickerConfig expected;
    mc.expect(expected);

    // Holds a copy of the record as it was at each write, so changes made by later steps do not
    // show in earlier entries.
    std::vector<StickerConfig> writes;
    const StickerConfig loaded = load_cfg_with(paths, [&](const StickerConfig& c) { writes.push_back(c); });
    EXPECT_EQ(loaded, expected);
    // Comparing the list of versions checks number, order and target of the writes at once: a
    // record stored at 159 must give 160 and then 161, not a single write at the end.
    std::vector<std::int64_t> versions;
    for (const auto& w : writes) versions.push_back(w.cfg_version);
    EXPECT_EQ(versions, mc.written);
    // back() on an empty vector is undefined, and rows without steps have no write. For the
    // others, nothing may change between the last write and the returned record, or memory and
    // file would disagree.
    if (!writes.empty()) {
        EXPECT_EQ(writes.back(), loaded);
    }

    // The same load writing for real: the current file ends as the last step's whole record,
    // and is left exactly as it was when no step ran.
    EXPECT_EQ(_load_cfg(paths), expected);
    if (!mc.written.empty()) {
        EXPECT_EQ(read_file(paths.current), serialize_cfg(expected));
    } else if (mc.current) {
        // Also holds for content that is not an object, such as [1, 2]: the load falls back to the
        // defaults but leaves the bytes on disk alone.
        EXPECT_EQ(read_file(paths.current), *mc.current);
    } else {
        // Reached without any file and with an older file that has no version. Neither may create
        // the current file.
        EXPECT_FALSE(QFileInfo::exists(paths.current));
    }
    // Older files are read but not changed, even when their content was migrated into the current
    // file.
    if (mc.legacy) {
        EXPECT_EQ(read_file(paths.legacy[0]), *mc.legacy);
    }
}

// GoogleTest accepts letters, digits and underscores in these names and requires them to be
// unique. Other characters become underscores, and the index in front keeps two rows apart whose
// names come out alike: the row "version 0" is called 6_version_0.
INSTANTIATE_TEST_SUITE_P(Cases, Migration, ::testing::ValuesIn(CASES), [](const auto& case_info) {
    std::string name;
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (const char* p = case_info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return std::to_string(case_info.index) + "_" + name;
});

}  // namespace
}  // namespace lt
