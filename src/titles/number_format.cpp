/*
 * Turns a number and a spreadsheet format code into the text a cell would show. format_number
 * picks the section that fits the value's sign, cuts it into tokens and hands them to format_date
 * when a date or time token is among them, else to format_plain_number. Infinite values, fractions
 * and dates out of range fall back to general_text. The token order is the output order, so both
 * formatters first work out what the placeholders hold and then walk the tokens from left to
 * right. Nothing is kept between calls.
 */
#include "titles/number_format.h"

#include <QDate>

#include <cmath>
#include <vector>

namespace lt {

namespace {

// General: whole numbers without a decimal point, others with up to 15 significant digits.
QString general_text(double v) {
    // The 1e15 bound keeps the cast to qint64 in range and hands larger whole numbers to the
    // 15-digit form. Infinity fails the bound and NaN fails the equality, so neither reaches the
    // cast.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

// An exclusive limit: format_number tests with >=, so 2958465, which is 9999-12-31 in the 1900
// system, is still shown as a date.
constexpr double kLastDateSerial = 2958466;  // 10000-01-01

// What a stretch of the code stands for. DatePart, Elapsed and AmPm make the whole section a date;
// Digit, Point, Comma, Percent and Exponent shape a plain number.
enum class Kind { Literal, Digit, Point, Percent, Comma, Exponent, DatePart, Elapsed, AmPm, Text, General };

struct Token {
    Kind kind;
    // Point, Percent, Comma, Text and General leave it empty. format_date reads text[0] of
    // DatePart and Elapsed tokens unchecked, so tokenize must never create those two without a
    // letter.
    QString text;  // Literal: the text; Digit: "0", "#" or "?"; DatePart: the run ("yyyy", "mm"); Elapsed: "h"/"m"/"s";
                   // AmPm: the whole marker ("AM/PM", "A/P", "上午/下午"); Exponent: "+" or "-"
};

// The sections of a code, split at semicolons outside quotes, brackets and escapes.
QStringList split_sections(const QString& code) {
    // The pieces keep their quotes, brackets and backslashes, since tokenize reads them again.
    // There is at least one piece even for an empty code, so format_number can index section 0
    // without a check.
    QStringList sections;
    QString current;
    bool quoted = false, bracket = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        // An escaped character is copied together with its backslash, so \; does not end the
        // section and \" does not open a quotation. A lone backslash at the very end is copied as
        // an ordinary character.
        if (!quoted && !bracket && c == u'\\' && i + 1 < code.size()) {
            current += c;
            current += code[++i];
            continue;
        }
        // The two states exclude each other: a bracket inside quotes and a quote inside brackets
        // are plain text. The code 0;"a;b" therefore gives two sections, not three.
        if (c == u'"' && !bracket) quoted = !quoted;
        if (!quoted && c == u'[') bracket = true;
        if (!quoted && c == u']') bracket = false;
        if (!quoted && !bracket && c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// Reads one section from left to right. The order of the tests matters: the longer markers are
// tried before the single date letters, or the M of AM/PM would be taken for a month.
std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> tokens;
    // Neighbouring pieces of text are joined into one token. Even an empty pair of quotes leaves a
    // token behind, so such a section does not count as empty in format_number.
    auto literal = [&](const QString& text) {
        if (!tokens.empty() && tokens.back().kind == Kind::Literal)
            tokens.back().text += text;
        else
            tokens.push_back({Kind::Literal, text});
    };
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s[i];
        const char16_t lower = c.toLower().unicode();
        if (c == u'"') {
            const qsizetype end = s.indexOf(u'"', i + 1);
            // Without a closing quote the text runs to the end of the section, and i = n then ends
            // the loop.
            literal(s.mid(i + 1, (end < 0 ? n : end) - i - 1));
            i = end < 0 ? n : end;
        } else if (c == u'\\') {
            if (i + 1 < n) literal(QString(s[++i]));
        } else if (c == u'_') {
            ++i;  // room for the next character's width
            literal(QStringLiteral(" "));
        } else if (c == u'*') {
            ++i;  // a fill character that repeats to the cell's width
        } else if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i + 1);
            // The original case is kept for a currency symbol, while the lower-case copy serves
            // the tests. [$¥-804] gives the literal ¥, and [Red] gives no token at all.
            const QString raw = s.mid(i + 1, (end < 0 ? n : end) - i - 1);
            const QString inside = raw.toLower();
            i = end < 0 ? n : end;
            // [h], [mm], [ss]: elapsed time; [$¥-804]: a currency symbol with its locale; anything
            // else is a colour or a condition.
            if (!inside.isEmpty() && (inside.count(u'h') == inside.size() || inside.count(u'm') == inside.size() ||
                                      inside.count(u's') == inside.size()))
                tokens.push_back({Kind::Elapsed, inside.left(1)});
            else if (inside.startsWith(u'$'))
                literal(raw.mid(1).section(u'-', 0, 0));
        } else if (c == u'0' || c == u'#' || c == u'?') {
            tokens.push_back({Kind::Digit, QString(c)});
        } else if (c == u'.') {
            tokens.push_back({Kind::Point, {}});
        } else if (c == u'%') {
            tokens.push_back({Kind::Percent, {}});
        } else if (c == u',') {
            tokens.push_back({Kind::Comma, {}});
        } else if (lower == u'e' && i + 1 < n && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            // The sign is consumed with the letter, so it is not printed a second time as a
            // literal. An e without a sign after it falls through to plain text.
            tokens.push_back({Kind::Exponent, QString(s[++i])});
        } else if (s.mid(i, 5).compare(QStringLiteral("AM/PM"), Qt::CaseInsensitive) == 0) {
            tokens.push_back({Kind::AmPm, QStringLiteral("AM/PM")});
            i += 4;
        } else if (s.mid(i, 3).compare(QStringLiteral("A/P"), Qt::CaseInsensitive) == 0) {
            tokens.push_back({Kind::AmPm, QStringLiteral("A/P")});
            i += 2;
        } else if (s.mid(i, 5) == u"上午/下午") {
            tokens.push_back({Kind::AmPm, QStringLiteral("上午/下午")});
            i += 4;
        } else if (s.mid(i, 7).compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0) {
            tokens.push_back({Kind::General, {}});
            i += 6;
        } else if (lower == u'y' || lower == u'm' || lower == u'd' || lower == u'h' || lower == u's' || lower == u'a') {
            // The length of the run selects the form, as in m, mm or mmm, so the whole run becomes
            // one token.
            qsizetype end = i;
            while (end < n && s[end].toLower().unicode() == lower) ++end;
            // Only aaa and longer runs name a weekday; one or two letters are ordinary text.
            if (lower == u'a' && end - i < 3) {
                literal(s.mid(i, end - i));
            } else {
                tokens.push_back({Kind::DatePart, QString(end - i, QChar(lower))});
            }
            // The loop's own ++i then lands on the first character after the run.
            i = end - 1;
        } else if (c == u'@') {
            tokens.push_back({Kind::Text, {}});
        } else {
            literal(QString(c));
        }
    }
    return tokens;
}

// One such token is enough, even beside digit placeholders: mm:ss.0 is a time, and its 0 is
// handled by format_date.
bool is_date_format(const std::vector<Token>& tokens) {
    for (const Token& t : tokens)
        if (t.kind == Kind::DatePart || t.kind == Kind::Elapsed || t.kind == Kind::AmPm) return true;
    return false;
}

// Serial 59 gives 28 February 1900 and 61 gives 1 March 1900, the two branches bridging the
// missing day. With date1904, serial 0 is 1 January 1904 itself.
QDate date_of_serial(qint64 days, bool date1904) {
    if (date1904) return QDate(1904, 1, 1).addDays(days);
    // The 1900 system counts a 29 February 1900 that never was: serials from 61 on are one
    // day ahead of a plain count from 31 December 1899.
    if (days < 61) return QDate(1899, 12, 31).addDays(days);
    return QDate(1899, 12, 30).addDays(days);
}

// Monday comes first, to match QDate::dayOfWeek(), which counts from 1 for Monday to 7 for Sunday.
// An invalid date would give 0 and index before the array, so the range check in format_number has
// to come first.
const char16_t* const kWeekdays[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};

// Expects a value from 0 up to but not including kLastDateSerial, as checked by format_number. The
// whole part is the day and the rest the time: 0.75 gives 64800 seconds, which is 18:00:00.
QString format_date(double value, const std::vector<Token>& tokens, bool date1904) {
    qint64 days = static_cast<qint64>(std::floor(value));
    qint64 seconds = std::llround((value - static_cast<double>(days)) * 86400.0);
    // Rounding can reach a full day: a fraction of 0.999999 is 86399.9 seconds and becomes 86400.
    // It is carried into the next day before the date is taken, or the clock would read 24:00:00.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QDate date = date_of_serial(days, date1904);
    const qint64 hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;
    bool twelve_hours = false;
    // The marker may stand before or after the hour, so the whole section is searched before
    // anything is written.
    for (const Token& t : tokens) twelve_hours = twelve_hours || t.kind == Kind::AmPm;
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    auto padded = [&](qint64 v, qsizetype width) { return width >= 2 ? two(v) : QString::number(v); };
    QString out;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        switch (t.kind) {
            case Kind::DatePart: {
                const QChar part = t.text[0];
                const qsizetype width = t.text.size();
                if (part == u'y') {
                    // yy gives the last two digits, 05 for 2005; three letters or more give the
                    // full year.
                    out += width <= 2 ? two(date.year() % 100) : QString::number(date.year());
                } else if (part == u'd') {
                    if (width <= 2)
                        out += padded(date.day(), width);
                    else
                        out += (width == 3 ? QStringLiteral("周") : QStringLiteral("星期")) +
                               QString::fromUtf16(kWeekdays[date.dayOfWeek() - 1]);
                } else if (part == u'a') {
                    out += (width == 3 ? QString() : QStringLiteral("星期")) + QString::fromUtf16(kWeekdays[date.dayOfWeek() - 1]);
                } else if (part == u'h') {
                    qint64 h = hour;
                    // Midnight and noon both read 12, and 13 becomes 1.
                    if (twelve_hours) h = h % 12 == 0 ? 12 : h % 12;
                    out += padded(h, width);
                } else if (part == u's') {
                    out += padded(second, width);
                } else {  // m: minutes right after an hour or right before seconds, else the month
                    bool minutes = false;
                    // Only the nearest date or elapsed part on each side counts; literals and
                    // AM/PM markers are passed over. In yyyy/m/d h:mm the first m stands between y
                    // and d and is the month, while mm follows h and is the minutes. In mm:ss
                    // nothing comes before, so the seconds after it decide.
                    for (std::size_t b = k; b-- > 0;) {
                        if (tokens[b].kind == Kind::DatePart || tokens[b].kind == Kind::Elapsed) {
                            minutes = tokens[b].text[0] == u'h';
                            break;
                        }
                    }
                    for (std::size_t a = k + 1; a < tokens.size() && !minutes; ++a) {
                        if (tokens[a].kind == Kind::DatePart || tokens[a].kind == Kind::Elapsed) {
                            minutes = tokens[a].text[0] == u's';
                            break;
                        }
                    }
                    if (minutes)
                        out += padded(minute, width);
                    else if (width <= 2)
                        out += padded(date.month(), width);
                    else
                        out += QStringLiteral("%1月").arg(date.month());
                }
                break;
            }
            case Kind::Elapsed: {
                // Whole days count towards the total, so 1.5 under [h]:mm reads 36:00. The
                // division drops the remainder, which the parts after it show.
                const qint64 total = days * 86400 + seconds;
                if (t.text == u"h") out += QString::number(total / 3600);
                if (t.text == u"m") out += QString::number(total / 60);
                if (t.text == u"s") out += QString::number(total);
                break;
            }
            case Kind::AmPm: {
                // Uses the 24-hour value, not the one already folded to twelve.
                const bool pm = hour >= 12;
                if (t.text == u"上午/下午") out += pm ? QStringLiteral("下午") : QStringLiteral("上午");
                else if (t.text == u"A/P") out += pm ? QStringLiteral("P") : QStringLiteral("A");
                else out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
                break;
            }
            case Kind::Digit: out += t.text == u"0" ? QStringLiteral("0") : QString(); break;  // tenths of a second, roughly
            case Kind::Point: out += u'.'; break;
            case Kind::Comma: out += u','; break;
            case Kind::Percent: out += u'%'; break;
            case Kind::Literal: out += t.text; break;
            default: break;
        }
    }
    return out;
}

// The decimal digits of |value| rounded to `decimals` places, from 15 significant digits as
// the spreadsheet keeps them (2.675 rounds up to 2.68, as the sheet shows it).
void rounded_digits(double value, int decimals, QString& integer, QString& fraction) {
    // Works on decimal text because the binary value of 2.675 lies just below it. Here it is
    // 2.67500000000000e+00; with two decimals three digits are kept, the next is 5, and the result
    // is 2 and 68.
    const QString e = QString::number(std::fabs(value), 'e', 14);  // d.dddddddddddddde±x
    const qsizetype e_at = e.indexOf(u'e');
    QString digits = e.left(e_at).remove(u'.');
    const int exponent = e.mid(e_at + 1).toInt();
    int point = exponent + 1;  // digits before the decimal point
    // Small numbers need their leading zeros back: 0.00123 has exponent -3, so point is -2 and two
    // zeros go in front, giving 00123 with the decimal point before it.
    if (point < 0) {
        digits.prepend(QString(-point, u'0'));
        point = 0;
    }
    const int keep = point + decimals;
    // More places may be asked for than the 15 digits hold; they are filled with zeros, which also
    // gives 1e20 its full length.
    if (digits.size() < keep) digits += QString(keep - digits.size(), u'0');
    const bool round_up = digits.size() > keep && digits[keep].unicode() >= u'5';
    digits.truncate(keep);
    if (round_up) {
        // The carry runs left through the nines. When no digit stops it, a 1 goes in front and the
        // point moves: 9.99 to one decimal turns 99 into 100, read as 10 and 0. It also covers 0.7
        // to no decimals, where no digits are kept and the 1 is the whole result.
        qsizetype i = digits.size() - 1;
        for (; i >= 0 && digits[i] == u'9'; --i) digits[i] = u'0';
        if (i >= 0)
            digits[i] = QChar(digits[i].unicode() + 1);
        else {
            digits.prepend(u'1');
            ++point;
        }
    }
    // Leading zeros are stripped, so the integer part is empty below 1. The placeholders decide
    // later whether a zero shows: 0.5 is .50 under #.00 but 0.50 under 0.00.
    integer = digits.left(point);
    while (integer.startsWith(u'0')) integer.remove(0, 1);
    fraction = digits.mid(point);
}

// Works on the absolute value and puts the sign back at the end. It sorts the placeholders into
// integer, fraction and exponent slots, scales and rounds the number, gives each slot its text,
// and then writes the tokens in order.
QString format_plain_number(double value, const std::vector<Token>& tokens) {
    // Where the decimal point and the exponent stand, and what scales the value.
    qsizetype point_at = -1, exponent_at = -1;
    int percents = 0;
    for (qsizetype k = 0; k < static_cast<qsizetype>(tokens.size()); ++k) {
        // The first point before the exponent divides the number; a later one is still printed but
        // splits nothing.
        if (tokens[k].kind == Kind::Point && point_at < 0 && exponent_at < 0) point_at = k;
        if (tokens[k].kind == Kind::Exponent && exponent_at < 0) exponent_at = k;
        if (tokens[k].kind == Kind::Percent) ++percents;
    }
    const qsizetype integer_end = point_at >= 0 ? point_at : (exponent_at >= 0 ? exponent_at : static_cast<qsizetype>(tokens.size()));
    const qsizetype mantissa_end = exponent_at >= 0 ? exponent_at : static_cast<qsizetype>(tokens.size());
    // These hold token positions, not characters. For 0.00E+00 the integer slot is 0, the fraction
    // slots are 2 and 3, and the exponent slots are 5 and 6.
    std::vector<qsizetype> integer_slots, fraction_slots, exponent_slots;
    bool grouping = false;
    int thousands_scale = 0;
    for (qsizetype k = 0; k < static_cast<qsizetype>(tokens.size()); ++k) {
        const Token& t = tokens[k];
        if (t.kind == Kind::Digit) {
            if (k < integer_end) integer_slots.push_back(k);
            else if (k < mantissa_end) fraction_slots.push_back(k);
            else exponent_slots.push_back(k);
        } else if (t.kind == Kind::Comma && k < integer_end) {
            // Between digit placeholders it groups thousands; after the last one it divides by 1000.
            bool digit_after = false;
            // #,##0 has digits after its comma and groups. In 0,, both commas come last, so
            // 1234567 is divided by 1000 twice and shows as 1. Commas before the first placeholder
            // or after the decimal point have no effect.
            for (qsizetype a = k + 1; a < integer_end; ++a) digit_after = digit_after || tokens[a].kind == Kind::Digit;
            if (digit_after && !integer_slots.empty()) grouping = true;
            else if (!integer_slots.empty()) ++thousands_scale;
        }
    }
    // Each percent sign multiplies by 100, so 0.256 under 0% becomes 25.6 and shows as 26%.
    double v = std::fabs(value) * std::pow(100.0, percents) / std::pow(1000.0, thousands_scale);
    // Percent signs enough to overflow: the number says more than a row of digits would.
    if (!std::isfinite(v) || v > 1e300) return general_text(value);
    int exponent = 0;
    // Zero keeps exponent 0, as its logarithm is minus infinity. For 12345 under 0.00E+00 the
    // exponent is 4 and v becomes 1.2345, shown as 1.23E+04.
    if (exponent_at >= 0 && v != 0) {
        const int integer_digits = std::max<int>(1, static_cast<int>(integer_slots.size()));
        exponent = static_cast<int>(std::floor(std::log10(v))) - (integer_digits - 1);
        v /= std::pow(10.0, exponent);
    }
    // For the tiniest numbers the power of ten underflows to 0 and the division gives infinity,
    // which rounded_digits could not read.
    if (!std::isfinite(v)) return general_text(value);
    QString integer, fraction;
    rounded_digits(v, static_cast<int>(fraction_slots.size()), integer, fraction);
    if (exponent_at >= 0 && integer.size() > std::max<qsizetype>(1, static_cast<qsizetype>(integer_slots.size()))) {
        // 9.999 rounded up to 10.00: one place more in the exponent.
        ++exponent;
        rounded_digits(v / 10, static_cast<int>(fraction_slots.size()), integer, fraction);
    }
    if (grouping) {
        // The padding goes in before the commas so that the zeros are grouped too: 5 under 0,000
        // becomes 0005 and then 0,005.
        qsizetype zeros = 0;
        for (qsizetype k : integer_slots) zeros += tokens[k].text == u"0";
        if (integer.size() < zeros) integer.prepend(QString(zeros - integer.size(), u'0'));
        // Commas go in from the right, so the positions still to come do not shift: 1234567
        // becomes 1234,567 and then 1,234,567.
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3) integer.insert(at, u',');
    }
    // Integer digits fill the placeholders from the right; those left over go before the first.
    std::vector<QString> slot_text(tokens.size());
    qsizetype remaining = integer.size();
    // Filling slot by slot keeps literals between the digits in place: 1234567 under 000-0000
    // gives 123-4567. The first slot takes what is left over, so no digit is lost when the number
    // is longer than the code.
    for (std::size_t i = integer_slots.size(); i-- > 0;) {
        const qsizetype k = integer_slots[i];
        if (grouping) {
            // The commas no longer match single placeholders, so the first slot carries the whole
            // grouped text and the others stay empty.
            slot_text[k] = i == 0 ? integer : QString();
            continue;
        }
        if (remaining > 0) {
            slot_text[k] = i == 0 ? integer.left(remaining) : QString(integer[--remaining]);
            if (i == 0) remaining = 0;
        } else {
            slot_text[k] = tokens[k].text == u"0" ? QStringLiteral("0") : tokens[k].text == u"?" ? QStringLiteral(" ") : QString();
        }
    }
    // Index of the last non-zero decimal, or -1 when there is none. Under 0.0# the value 1.5 has
    // the decimals 50, so the index is 0 and the # stays empty.
    qsizetype last_significant = fraction.size() - 1;
    while (last_significant >= 0 && fraction[last_significant] == u'0') --last_significant;
    for (std::size_t i = 0; i < fraction_slots.size(); ++i) {
        const qsizetype k = fraction_slots[i];
        const QString& p = tokens[k].text;
        // rounded_digits returns exactly one decimal for each slot, so fraction[i] is always in
        // range.
        if (p == u"0" || static_cast<qsizetype>(i) <= last_significant) slot_text[k] = QString(fraction[i]);
        else if (p == u"?") slot_text[k] = QStringLiteral(" ");
    }
    // The digits go in without a sign, which the Exponent token writes; they fill their slots from
    // the right as the integer does, so 4 under E+00 gives 04.
    const QString exponent_digits = QString::number(std::abs(exponent));
    remaining = exponent_digits.size();
    for (std::size_t i = exponent_slots.size(); i-- > 0;) {
        const qsizetype k = exponent_slots[i];
        if (remaining > 0) {
            slot_text[k] = i == 0 ? exponent_digits.left(remaining) : QString(exponent_digits[--remaining]);
            if (i == 0) remaining = 0;
        } else {
            slot_text[k] = tokens[k].text == u"0" ? QStringLiteral("0") : QString();
        }
    }
    QString out;
    bool shown_digit = false;
    for (qsizetype k = 0; k < static_cast<qsizetype>(tokens.size()); ++k) {
        const Token& t = tokens[k];
        switch (t.kind) {
            case Kind::Digit:
                out += slot_text[k];
                break;
            case Kind::Point:
                // A code such as .00 has no slot for the integer part, so it is written here: 12.5
                // shows as 12.50.
                if (k == point_at && integer_slots.empty()) out += integer;
                out += u'.';
                break;
            case Kind::Percent: out += u'%'; break;
            case Kind::Exponent:
                out += u'E';
                // A negative exponent shows its minus whichever sign the code has; a plus appears
                // only for E+.
                if (exponent < 0) out += u'-';
                else if (t.text == u"+") out += u'+';
                break;
            case Kind::Literal: out += t.text; break;
            // Reached when General stands beside other tokens, as format_number answers a lone
            // General itself. The absolute value is used because the minus is added further down.
            case Kind::General: out += general_text(std::fabs(value)); break;
            case Kind::Text: out += general_text(std::fabs(value)); break;
            default: break;
        }
    }
    // A number that rounds to zero gets no minus: -0.001 under 0.00 shows 0.00. The rounded digits
    // are tested rather than out, where digits in literal text would count as well.
    for (const QChar c : integer + fraction) shown_digit = shown_digit || (c.isDigit() && c != u'0');
    if (value < 0 && shown_digit) out.prepend(u'-');
    return out;
}

}  // namespace

// The codes returned are meant for format_number and stay within what tokenize understands. An id
// outside the list gives nullopt, which is different from id 0, whose code is General.
std::optional<QString> builtin_number_format(int id) {
    switch (id) {
        case 0: return QStringLiteral("General");
        case 1: return QStringLiteral("0");
        case 2: return QStringLiteral("0.00");
        case 3: return QStringLiteral("#,##0");
        case 4: return QStringLiteral("#,##0.00");
        case 9: return QStringLiteral("0%");
        case 10: return QStringLiteral("0.00%");
        case 11: return QStringLiteral("0.00E+00");
        // The slash after a digit placeholder makes format_number show this code and the next as
        // General.
        case 12: return QStringLiteral("# ?/?");
        case 13: return QStringLiteral("# ?\?/?\?");
        case 14: return QStringLiteral("yyyy/m/d");
        // Three letters give the month in Chinese form, so 5 March 2024 shows as 5-3月-24.
        case 15: return QStringLiteral("d-mmm-yy");
        case 16: return QStringLiteral("d-mmm");
        case 17: return QStringLiteral("mmm-yy");
        case 18: return QStringLiteral("h:mm AM/PM");
        case 19: return QStringLiteral("h:mm:ss AM/PM");
        case 20: return QStringLiteral("h:mm");
        case 21: return QStringLiteral("h:mm:ss");
        case 22: return QStringLiteral("yyyy/m/d h:mm");
        case 27: case 36: case 50: case 52: case 57: return QStringLiteral("yyyy\"年\"m\"月\"");
        case 28: case 29: case 51: case 53: case 54: case 58: return QStringLiteral("m\"月\"d\"日\"");
        case 30: return QStringLiteral("m-d-yy");
        case 31: return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
        case 32: return QStringLiteral("h\"时\"mm\"分\"");
        case 33: return QStringLiteral("h\"时\"mm\"分\"ss\"秒\"");
        case 34: case 55: return QStringLiteral("上午/下午h\"时\"mm\"分\"");
        case 35: case 56: return QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"");
        // The second section brings its own parentheses and receives the positive number, so -1234
        // shows as (1,234).
        case 37: return QStringLiteral("#,##0 ;(#,##0)");
        case 38: return QStringLiteral("#,##0 ;[Red](#,##0)");
        case 39: return QStringLiteral("#,##0.00;(#,##0.00)");
        case 40: return QStringLiteral("#,##0.00;[Red](#,##0.00)");
        case 45: return QStringLiteral("mm:ss");
        case 46: return QStringLiteral("[h]:mm:ss");
        case 47: return QStringLiteral("mm:ss.0");
        case 48: return QStringLiteral("##0.0E+0");
        case 49: return QStringLiteral("@");
        default: return std::nullopt;
    }
}

QString format_number(double value, const QString& format_code, bool date1904) {
    // Must come before everything else: the casts and digit handling further on need a finite
    // number.
    if (!std::isfinite(value)) return general_text(value);
    const QStringList sections = split_sections(format_code);
    qsizetype which = 0;
    double shown = value;
    // With two sections zero still uses the first; the third is for zero alone. Sections after the
    // third are never chosen for a number.
    if (value < 0 && sections.size() >= 2) {
        which = 1;
        shown = -value;  // the section says how a negative number looks, sign included
    } else if (value == 0 && sections.size() >= 3) {
        which = 2;
    }
    const std::vector<Token> tokens = tokenize(sections[which]);
    // An empty first section means General, while an empty later one hides the value: -5 under 0;
    // gives an empty text.
    if (tokens.empty()) return which == 0 ? general_text(value) : QString();
    bool has_digits = false, general = false, fraction_bar = false;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        has_digits = has_digits || tokens[k].kind == Kind::Digit;
        general = general || tokens[k].kind == Kind::General;
        // The bar counts only in a literal right after a digit placeholder, so the slashes in
        // yyyy/m/d do not make a fraction.
        if (tokens[k].kind == Kind::Literal && tokens[k].text.contains(u'/') && k > 0 && tokens[k - 1].kind == Kind::Digit)
            fraction_bar = true;
    }
    // Excel shows ##### for dates before its first day or after 9999-12-31; the number says more.
    if (is_date_format(tokens))
        return value < 0 || value >= kLastDateSerial ? general_text(value) : format_date(value, tokens, date1904);
    // Fractions (# ?/?) are rare in a list of titles: shown as General rather than wrongly.
    if (fraction_bar) return general_text(value);
    if (general && tokens.size() == 1) return general_text(value);
    // Passes shown, not value: a negative number with a section of its own arrives positive and
    // gets no automatic minus, while under a single section it keeps its sign and gets one.
    return format_plain_number(shown, tokens);
}

}  // namespace lt
