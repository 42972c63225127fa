// The field table against the record it describes and the file written through it.

#include "settings/cfg_fields.h"
#include "settings/cfg_file.h"
#include "settings/cfg_format.h"
#include "sample_records.h"

#include <gtest/gtest.h>

#include <QList>

#include <cstddef>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace lt {
namespace {

// Where a member lies inside the record, in bytes from its start.
struct Span {
    std::size_t offset, size, align;
};

// The table holds pointers to members of different types in a variant, so the visitor is
// instantiated for each type. The offset is the distance between the member's address and the
// record's, measured on a real object because offsetof needs a member's name and cannot take a
// pointer to member.
Span span_of(const CfgField& f) {
    static const StickerConfig record;
    return std::visit(
        [](auto m) {
            using V = std::remove_cvref_t<decltype(record.*m)>;
            const auto* base = reinterpret_cast<const char*>(&record);
            return Span{static_cast<std::size_t>(reinterpret_cast<const char*>(&(record.*m)) - base), sizeof(V), alignof(V)};
        },
        f.member);
}

// Gives the next multiple of align that is not below n: 20 with 8 gives 27 / 8 * 8 = 24, and 24
// stays 24.
std::size_t round_up(std::size_t n, std::size_t align) { return (n + align - 1) / align * align; }

TEST(CfgFields, TheTableNamesEveryMemberOfTheRecordOnceInItsOrder) {
    // Each row's member starts where the one before ends (up to alignment) and the last ends
    // the record: no member is missing, repeated or out of order.
    std::size_t end = 0;
    for (const CfgField& f : cfg_fields()) {
        const Span s = span_of(f);
        // If the member before ends at byte 20 and this one needs alignment 8, it must start at
        // 24. A skipped member would leave a larger gap, and a repeated one would start too early.
        EXPECT_EQ(s.offset, round_up(end, s.align)) << f.key;
        end = s.offset + s.size;
    }
    // The record's size includes the padding after its last member, hence the rounding here.
    EXPECT_EQ(round_up(end, alignof(StickerConfig)), sizeof(StickerConfig));
}

// Works on the text rather than through a JSON parser, because a parsed object would hide repeated
// keys and need not keep their order.
TEST(CfgFields, TheFileWritesEveryKeyOnceInTheTablesOrder) {
    std::vector<std::string> written;
    const QList<QByteArray> lines = serialize_cfg(every_field_changed()).split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        // Relies on the writer putting each key at the start of its own line; the lines with the
        // braces are skipped.
        if (!line.startsWith('"')) continue;
        // Takes what stands between the first two quotes: for "main_size" the closing quote is at
        // index 10, so 9 characters are taken from index 1.
        written.emplace_back(line.mid(1, line.indexOf('"', 1) - 1).toStdString());
    }
    std::vector<std::string> table;
    for (const CfgField& f : cfg_fields()) table.emplace_back(f.key);
    EXPECT_EQ(written, table);
    // A set drops repeated keys, so equal sizes mean that each key is unique.
    EXPECT_EQ(std::set<std::string>(table.begin(), table.end()).size(), table.size());
}

TEST(CfgFields, FormValuesAreUniqueAndDefaultsLieInTheirRanges) {
    std::set<std::string> forms;
    for (const CfgField& f : cfg_fields()) {
        if (f.form) {
            // The second part of the insert result is false when the name was already there.
            EXPECT_TRUE(forms.insert(f.form).second) << f.form;
        }
        // Fields of kind Record are exactly those without a form value.
        EXPECT_EQ(f.kind == FieldKind::Record, f.form == nullptr) << f.key;
        if (!f.is_number()) continue;
        std::visit(
            [&](auto m) {
                // The visitor is compiled for text members too, and a QString cannot be cast to
                // double, so the branch has to be discarded at compile time.
                if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(cfg_defaults().*m)>, QString>) {
                    EXPECT_LE(f.lo, static_cast<double>(cfg_defaults().*m)) << f.key;
                    EXPECT_GE(f.hi, static_cast<double>(cfg_defaults().*m)) << f.key;
                }
            },
            f.member);
    }
}

TEST(CfgFields, EachMemberReachesItsFormValueAndBackAndAMisspeltNameReachesNone) {
    int shown = 0;
    for (const CfgField& f : cfg_fields()) {
        std::visit(
            [&](auto m) {
                // A field without a form value must be refused with an exception, so that asking
                // for its name cannot pass unnoticed.
                if (!f.form) {
                    EXPECT_THROW(form_name(m), std::logic_error) << f.key << ": the form does not show it";
                    return;
                }
                ++shown;
                EXPECT_EQ(form_name(m), QString::fromLatin1(f.form)) << f.key;
                // Compares addresses: the lookup has to return this very row of the table, not a
                // copy.
                EXPECT_EQ(cfg_field_of_form(form_name(m)), &f) << f.key;
            },
            f.member);
    }
    // Keeps the test from passing on a table that has lost its form names.
    EXPECT_GE(shown, 40);
    // Swapped letters, a trailing space, a missing prefix, another case and an empty name: the
    // lookup matches whole names exactly.
    for (const char* misspelt : {"var_mian_size", "var_main_size ", "main_size", "var_Main_size", ""})
        EXPECT_EQ(cfg_field_of_form(QString::fromLatin1(misspelt)), nullptr) << misspelt;
}

}  // namespace
}  // namespace lt
