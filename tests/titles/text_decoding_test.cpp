// Title files as editors on Windows save them: the titles they give and the notice that says
// how they were read.

#include "support/encoded_text.h"
#include "support/temp_home.h"
#include "titles/text_decoding.h"
#include "titles/title_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// GoogleTest finds this overload by argument-dependent lookup, so it stays in the global namespace
// beside QString; failed comparisons then print the text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace lt {
namespace {

using test::encode_text;

struct EncodedCase {
    const char* what;
    QByteArray bytes;
    QString main, sub;
    // Compared as a whole list, so order counts: the UTF-16 file of white space expects its
    // encoding first and the empty-file notice second. An empty list means that UTF-8, with or
    // without a mark, is read without a word.
    QStringList notices;
};

const QString kGb = QStringLiteral("不是 UTF-8 编码，已按 GB18030 读取。");
const QString kBig5 = QStringLiteral("不是 UTF-8 编码，已按 Big5 读取。");
const QString kUtf16 = QStringLiteral("不是 UTF-8 编码，已按 UTF-16 读取。");
const QString kEmpty = QStringLiteral("标题文件为空，主标题使用文件名。");

std::vector<EncodedCase> encoded_cases() {
    const QString text = QStringLiteral("乡村振兴\r\n第一集　上\r\n");
    const QString traditional = QStringLiteral("鄉村振興的故事\r\n傳統節日與農業生產\r\n");
    return {
        {"Notepad ANSI on a Chinese system (GBK)", encode_text(text, "GBK"), "乡村振兴", "第一集　上", {kGb}},
        {"GB18030 beyond GBK", encode_text(QStringLiteral("𠀀乡\n"), "GB18030"), "𠀀乡", "", {kGb}},
        {"Big5", encode_text(traditional, "Big5"), "鄉村振興的故事", "傳統節日與農業生產", {kBig5}},
        {"Notepad Unicode (UTF-16 LE with a mark)", "\xFF\xFE" + encode_text(text, "UTF-16LE"), "乡村振兴", "第一集　上", {kUtf16}},
        {"UTF-16 BE with a mark", "\xFE\xFF" + encode_text(text, "UTF-16BE"), "乡村振兴", "第一集　上", {kUtf16}},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text.toUtf8(), "乡村振兴", "第一集　上", {}},
        {"UTF-8", text.toUtf8(), "乡村振兴", "第一集　上", {}},
        // A byte neither encoding reads is dropped; the characters around it stay whole.
        {"GBK with a stray byte", encode_text(QStringLiteral("乡村"), "GBK") + "\xFF" + encode_text(QStringLiteral("振兴"), "GBK"),
         "乡村振兴", "", {kGb}},
        {"UTF-16 with a last odd byte", "\xFF\xFE" + encode_text(QStringLiteral("标题"), "UTF-16LE") + "\x41", "标题", "", {kUtf16}},
        {"empty", QByteArray(), "第1集", "", {kEmpty}},
        {"only white space, in UTF-16", "\xFF\xFE" + encode_text(QStringLiteral(" \u3000\r\n\t\n"), "UTF-16LE"), "第1集", "",
         {kUtf16, kEmpty}},
    };
}

TEST(TextDecodingTest, EncodedTitleFilesGiveTheirTitlesAndSayHowTheyWereRead) {
    QTemporaryDir dir;
    // The cases without text expect 第1集 as the main title, the stem of this path. The path is
    // shared, so each case replaces the bytes of the one before.
    const QString path = dir.filePath(QStringLiteral("第1集.txt"));
    for (const EncodedCase& c : encoded_cases()) {
        SCOPED_TRACE(c.what);
        test::write_file(path, c.bytes);
        const TitleRead r = read_title_file(path);
        EXPECT_EQ(r.titles.main_title, c.main);
        EXPECT_EQ(r.titles.sub_title, c.sub);
        EXPECT_EQ(r.notices, c.notices);
    }
}

TEST(TextDecodingTest, AFileCutAtTheReadLimitInsideACharacterIsStillUtf8) {
    // The first MiB of a long UTF-8 file ends inside a three-byte character.
    QByteArray bytes = QStringLiteral("标题\n").toUtf8();
    while (bytes.size() < TITLE_READ_MAX_BYTES + 10) bytes += QStringLiteral("正文").toUtf8();
    ASSERT_NE(bytes.left(TITLE_READ_MAX_BYTES).size() % 3, 0);
    QTemporaryDir dir;
    const QString path = test::write_file(dir.filePath(QStringLiteral("长.txt")), bytes);
    const TitleRead r = read_title_file(path);
    EXPECT_EQ(r.titles.main_title, QStringLiteral("标题"));
    // A guess at another encoding would add a notice, so an empty list shows that the bytes were
    // taken as UTF-8.
    EXPECT_TRUE(r.notices.isEmpty());
}

}  // namespace
}  // namespace lt
