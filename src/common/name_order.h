#pragma once
// The one order of file, title and style lists: Chinese collation (pinyin for Han characters,
// Latin letters alphabetically whatever their case) with runs of digits compared as numbers, so
// 第2集 comes before 第10集. ICU's collator for "zh" decides; the same on every machine.

#include <QByteArray>
#include <QString>

namespace lt {

// A key whose byte order is the names' order (compare with <).
QByteArray name_sort_key(const QString& name);

bool name_less(const QString& a, const QString& b);

}  // namespace lt
