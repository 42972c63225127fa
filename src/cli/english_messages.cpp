/*
 * Builds the English line for a message box from its Chinese title and text. The title picks the
 * word before the colon; the text is then looked up among whole sentences, next among known
 * beginnings, and a general sentence serves when neither fits.
 */
#include "cli/english_messages.h"

#include <QStringList>

#include <utility>

namespace lt::cli {

QString english_message(const QString& title, const QString& text) {
    const QString what = title == QStringLiteral("错误") ? QStringLiteral("error") : QStringLiteral("note");
    static const std::pair<const char*, const char*> whole[] = {
        {"没有选择任何标题。", "no titles given, and the settings name no title folder that holds any"},
        {"输出目录为空。", "the output folder is empty"},
        {"至少勾选一个生成内容（主标题或底部条）。", "nothing to draw: both the main title and the bottom bar are off"},
        {"输出目录无效。", "the output folder is not valid"},
        {"标题文件夹不存在。", "the title folder does not exist"},
        {"该文件夹里没有找到 .txt 文件。", "the folder holds no .txt files"},
    };
    for (const auto& [zh, en] : whole)
        if (text == QString::fromUtf8(zh)) return what + QStringLiteral(": ") + QString::fromUtf8(en);
    // Texts that start the same way and name a path or the titles after it.
    static const std::pair<const char*, const char*> starts[] = {
        {"无法创建输出目录 ", "cannot create the output folder "},
        {"无法读取表格：", "cannot read the table: "},
        {"无法读取标题文件夹", "cannot list the title folder"},
        {"以下 PNG 会被多个标题写出", "several titles would write the same PNG; nothing was written"},
    };
    for (const auto& [zh, en] : starts) {
        const QString prefix = QString::fromUtf8(zh);
        if (!text.startsWith(prefix)) continue;
        // What follows the beginning is kept only when that ends in a space or a full-width colon:
        // "无法创建输出目录 /a/b（没有权限）" gives "cannot create the output folder /a/b".
        const QString rest = text.mid(prefix.size());
        // A path follows: the English names it too, up to the Chinese reason in brackets.
        if (prefix.endsWith(u' ') || prefix.endsWith(QStringLiteral("：")))
            return what + QStringLiteral(": ") + QString::fromUtf8(en) + rest.section(QStringLiteral("（"), 0, 0);
        // The other beginnings have no separator, so what follows them is left to the Chinese
        // text.
        return what + QStringLiteral(": ") + QString::fromUtf8(en);
    }
    return what + QStringLiteral(": the run could not go on (see the Chinese text)");
}

}  // namespace lt::cli
