#pragma once
// The file names a batch run gives its PNGs, and the titles that would write the same file.

#include <QString>
#include <QStringList>

#include <vector>

namespace lt {

// Copy numbers have at least two digits: 01 … 09, 10 … 99, 100 … 200.
QString copy_number(int i);

// "{stem}{suffix}.png" and "{stem}{suffix}_{index}.png", stem being the title file's.
QString base_png_name(const QString& title_file, const QString& suffix);
QString copy_png_name(const QString& title_file, const QString& suffix, int i);
// The same from a given stem (a table row's output name).
QString base_png_name_of_stem(const QString& stem, const QString& suffix);
QString copy_png_name_of_stem(const QString& stem, const QString& suffix, int i);

// A file name that two or more listed titles would write (or, for a title whose un-numbered
// file is removed in copy mode, delete), with those titles in list order.
struct OutputClash {
    QString png_name;
    QStringList title_files;
};

// Every clash among the titles' output names, in list order of the name's first title. A
// title listed twice under the same path counts once. copies is the number of numbered copies
// per title (0 for none); with copies, each title's un-numbered name counts whether it is
// written or removed.
std::vector<OutputClash> find_output_clashes(const std::vector<QString>& title_files, const QString& suffix, int copies);

// One title of a run: what tells it apart (a title listed twice counts once), the stem its PNGs
// are named by, and how a refusal names it.
struct OutputSource {
    QString key;
    QString stem;
    QString label;
};
std::vector<OutputClash> find_output_clashes(const std::vector<OutputSource>& sources, const QString& suffix, int copies);

// The refusal's text: each clashing name with its titles, at most ten, then "……".
QString output_clash_text(const std::vector<OutputClash>& clashes);

// A name longer than a file name may be (NAME_MAX bytes as the file system stores it).
inline constexpr int PNG_NAME_MAX_BYTES = 255;

// A title whose longest PNG name (its last numbered copy, else its un-numbered name) is too
// long for the file system, with that name and its length in bytes.
struct OverlongName {
    QString label;
    QString png_name;
    qsizetype bytes = 0;
};

// Every such title, in list order, checked before anything is written.
std::vector<OverlongName> find_overlong_names(const std::vector<OutputSource>& sources, const QString& suffix, int copies);

// The refusal's text: each title with its name's length, at most ten, then "……".
QString overlong_names_text(const std::vector<OverlongName>& names);

}  // namespace lt
