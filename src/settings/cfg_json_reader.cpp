/*
 * Checks and reads JSON text in a single forward pass. read_cfg_object tests the encoding, then a
 * Reader moves one cursor over the bytes: top_object handles the outer braces and keys, value
 * takes what follows each colon, and scalar handles anything that is not a container. Each step
 * returns false at the first violation, and that ends the whole read, so the cursor is never moved
 * back. A null out pointer means the syntax is checked but nothing is stored, which is how the
 * contents of nested containers are passed over.
 */
#include "settings/cfg_json_reader.h"

#include <QByteArrayView>

#include <charconv>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

namespace lt {

namespace {

// strtod in the C locale: the program's locale may use a decimal comma.
double c_strtod(const std::string& s) {
    static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    // No end pointer is needed, since number() has already checked the whole spelling.
    return strtod_l(s.c_str(), nullptr, c_locale);  // beyond the range: HUGE_VAL with its sign
}

// Holds only two pointers into the caller's text, so that text must outlive the Reader. An
// instance serves one top_object call, because the cursor is not reset.
class Reader {
public:
    explicit Reader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    std::optional<CfgJson> top_object(const std::function<bool(std::string_view)>& wanted) {
        skip_ws();
        if (!eat('{')) return std::nullopt;
        CfgJson obj = CfgJson::object();
        skip_ws();
        if (!eat('}')) {
            std::string key;
            for (;;) {
                skip_ws();
                if (!string(&key)) return std::nullopt;
                skip_ws();
                if (!eat(':')) return std::nullopt;
                skip_ws();
                CfgJson value;
                if (!this->value(&value)) return std::nullopt;
                // The value has been parsed by now even if its key is unwanted, because a syntax
                // error there must still refuse the text. Assigning through the key lets a later
                // duplicate replace an earlier one.
                if (wanted(key)) obj[key] = std::move(value);
                skip_ws();
                // A comma goes back to expecting a key, so {"a":1,} fails at the closing brace.
                if (eat(',')) continue;
                if (eat('}')) break;
                return std::nullopt;
            }
        }
        skip_ws();
        // Only whitespace may follow the closing brace.
        if (p_ != end_) return std::nullopt;
        return obj;
    }

private:
    // The cast keeps bytes from 0x80 up positive; as negative chars they could be taken for the
    // end marker -1 or for a control character in string().
    int peek() const { return p_ < end_ ? static_cast<unsigned char>(*p_) : -1; }
    bool eat(char c) {
        if (peek() != static_cast<unsigned char>(c)) return false;
        ++p_;
        return true;
    }
    void skip_ws() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
    }
    bool word(std::string_view w) {
        if (static_cast<std::size_t>(end_ - p_) < w.size() || std::string_view(p_, w.size()) != w) return false;
        p_ += w.size();
        return true;
    }

    bool hex4(std::uint32_t* out) {
        if (end_ - p_ < 4) return false;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            v <<= 4;
            if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
            else return false;
        }
        *out = v;
        return true;
    }

    // Encodes one code point in one to four bytes. U+4E2D takes the three-byte branch: 0xE0|4,
    // 0x80|0x38 and 0x80|0x2D give E4 B8 AD.
    static void put_utf8(std::string* out, std::uint32_t cp) {
        if (cp < 0x80) {
            out->push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // A JSON string; out may be null when only its validity matters. The text as a whole has
    // been checked to be UTF-8 already, so bytes other than quotes, backslashes and controls
    // are copied as they stand.
    bool string(std::string* out) {
        if (!eat('"')) return false;
        if (out) out->clear();
        for (;;) {
            const int c = peek();
            if (c < 0) return false;
            ++p_;
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                if (out) out->push_back(static_cast<char>(c));
                continue;
            }
            const int e = peek();
            if (e < 0) return false;
            ++p_;
            char plain = 0;
            switch (e) {
                case '"': plain = '"'; break;
                case '\\': plain = '\\'; break;
                case '/': plain = '/'; break;
                case 'b': plain = '\b'; break;
                case 'f': plain = '\f'; break;
                case 'n': plain = '\n'; break;
                case 'r': plain = '\r'; break;
                case 't': plain = '\t'; break;
                case 'u': {
                    std::uint32_t cp = 0;
                    if (!hex4(&cp)) return false;
                    // A low surrogate is valid only as the second half of a pair, which the next
                    // branch consumes, so one met here stands alone.
                    if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        std::uint32_t lo = 0;
                        if (!word("\\u") || !hex4(&lo) || lo < 0xDC00 || lo > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    if (out) put_utf8(out, cp);
                    continue;
                }
                default: return false;
            }
            if (out) out->push_back(plain);
        }
    }

    bool digits() {
        const char* start = p_;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') ++p_;
        return p_ != start;
    }

    // Integers as the JSON library holds them (signed when negative, unsigned otherwise, a real
    // when they do not fit); reals beyond the double range as infinity.
    bool number(CfgJson* out) {
        const char* start = p_;
        const bool negative = eat('-');
        // After a leading zero no further digits are taken. In 012 the number ends at 0, and the
        // caller then refuses the 1 because it expects a comma or a closing bracket.
        if (eat('0')) {
        } else if (!digits()) {
            return false;
        }
        bool integer = true;
        if (eat('.')) {
            integer = false;
            if (!digits()) return false;
        }
        if (peek() == 'e' || peek() == 'E') {
            ++p_;
            integer = false;
            if (!eat('+')) eat('-');
            if (!digits()) return false;
        }
        if (!out) return true;
        if (integer) {
            if (negative) {
                std::int64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                // An out-of-range integer fails here and falls through to the real conversion:
                // 18446744073709551615 stays unsigned, while 18446744073709551616 becomes a real.
                if (r.ec == std::errc() && r.ptr == p_) {
                    *out = v;
                    return true;
                }
            } else {
                std::uint64_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    *out = v;
                    return true;
                }
            }
        }
        *out = c_strtod(std::string(start, p_));
        return true;
    }

    bool scalar(CfgJson* out) {
        switch (peek()) {
            case '"': {
                std::string s;
                if (!string(out ? &s : nullptr)) return false;
                if (out) *out = std::move(s);
                return true;
            }
            case 't':
                // The result is set before the word is checked, so out has no meaning when scalar
                // returns false.
                if (out) *out = true;
                return word("true");
            case 'f':
                if (out) *out = false;
                return word("false");
            case 'n':
                if (out) *out = nullptr;
                return word("null");
            // End of text and stray characters also arrive here, and number() refuses them for
            // lack of a digit.
            default: return number(out);
        }
    }

    // One value; a container is walked with an explicit stack of its open brackets, keeping
    // only whether it is empty.
    bool value(CfgJson* out) {
        const int first = peek();
        if (first != '[' && first != '{') return scalar(out);
        std::string open;  // the closing bracket of every container still open
        open.push_back(first == '[' ? ']' : '}');
        ++p_;
        skip_ws();
        // The bracket is only peeked at, because the placeholder stored in out depends on the
        // answer before the cursor moves on.
        const bool empty = peek() == static_cast<unsigned char>(open.back());
        if (first == '[') *out = empty ? CfgJson::array() : CfgJson::array({nullptr});
        else *out = empty ? CfgJson::object() : CfgJson::object({{"", nullptr}});
        if (empty) {
            ++p_;
            return true;
        }
        // Each round reads one element of the innermost open container. For [[1],{"a":[]}] the
        // stack goes from ] to ]] and back to ], then to ]} and ]}], and the closing brackets
        // empty it again.
        for (;;) {
            // An element: a member's key first inside an object, then a value.
            if (open.back() == '}') {
                if (!string(nullptr)) return false;
                skip_ws();
                if (!eat(':')) return false;
                skip_ws();
            }
            const int c = peek();
            if (c == '[' || c == '{') {
                open.push_back(c == '[' ? ']' : '}');
                ++p_;
                skip_ws();
                // A container that is not empty starts a new round for its first element. An empty
                // one is closed at once and then counts as a finished element of its parent.
                if (!eat(open.back())) continue;
                open.pop_back();
            } else if (!scalar(nullptr)) {
                return false;
            }
            // After an element: a comma leads to the next one, brackets close containers.
            for (;;) {
                skip_ws();
                if (eat(',')) {
                    skip_ws();
                    // Leaving the inner loop after a comma makes another element compulsory, so
                    // [1,] is refused.
                    break;
                }
                // One element may close several containers in a row, so this repeats until a comma
                // comes or the stack is empty. A bracket of the wrong kind, as in [1}, does not
                // match the stack's top and fails.
                if (!eat(open.back())) return false;
                open.pop_back();
                if (open.empty()) return true;
            }
        }
    }

    const char* p_;
    const char* end_;
};

}  // namespace

std::optional<CfgJson> read_cfg_object(std::string_view text, const std::function<bool(std::string_view)>& wanted) {
    // The JSON library would skip a byte-order mark silently; the file format has none.
    if (text.starts_with("\xEF\xBB\xBF")) return std::nullopt;
    // This must come before the Reader runs, since string() copies bytes from 0x80 up without
    // looking at them.
    if (!QByteArrayView(text.data(), static_cast<qsizetype>(text.size())).isValidUtf8()) return std::nullopt;
    return Reader(text).top_object(wanted);
}

}  // namespace lt
