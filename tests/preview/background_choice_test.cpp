// What the preview shows behind a title: the chosen background, else the title's own clip from
// the video folder, else the fill.
#include "preview/background_choice.h"

#include "settings/cfg_fields.h"
#include "settings/form_init.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

namespace lt {
namespace {

using test::TempHome;
using test::write_file;

TEST(BackgroundChoice, TheChosenBackgroundElseTheTitlesOwnClipElseTheFill) {
    TempHome home;
    const QString folder = home.file(QStringLiteral("原片"));
    // The title file is 第01集.txt in 稿件, so the clip is matched by its stem alone, across folders,
    // and the upper-case .MOV has to count as a video extension.
    const QString clip = write_file(folder + QStringLiteral("/第01集.MOV"), "clip");
    write_file(folder + QStringLiteral("/片单 行.mp4"), "clip");
    const QString table = home.file(QStringLiteral("稿件/片单.csv"));
    const TitleEntry file_entry{home.file(QStringLiteral("稿件/第01集.txt")), std::nullopt, {}};
    const TitleEntry unpaired{home.file(QStringLiteral("稿件/第09集.txt")), std::nullopt, {}};
    TableRow by_name;
    by_name.output_stem = QStringLiteral("片单 行");
    // The output name stays set, so this row would also match 片单 行.mp4 in the video folder; the
    // path expected for it shows that the cell goes first.
    TableRow by_cell = by_name;
    by_cell.video = QStringLiteral("素材/a.mp4");
    // A relative cell is resolved against the table's folder: 素材/a.mp4 in a row of 稿件/片单.csv
    // becomes 稿件/素材/a.mp4, although no such file is created here. Blanks around the background and
    // before the folder have to be trimmed, and an empty result stands for the fill.
    const struct {
        const char* what;
        QString background, video_folder;
        TitleEntry entry;
        QString shown;
    } cases[] = {
        {"a chosen background wins", QStringLiteral(" /图/背景.png "), folder, file_entry, QStringLiteral("/图/背景.png")},
        {"a title file's clip of the same name", QString(), QStringLiteral("  ") + folder, file_entry, clip},
        {"a title without a clip", QString(), folder, unpaired, QString()},
        {"no video folder", QString(), QString(), file_entry, QString()},
        {"a row by its output name", QString(), folder, {table, by_name, {}}, folder + QStringLiteral("/片单 行.mp4")},
        {"a row by its 视频 cell", QString(), folder, {table, by_cell, {}}, home.file(QStringLiteral("稿件/素材/a.mp4"))},
    };
    for (const auto& c : cases) {
        FormValues form = default_form_values();
        form.set_text(form_name(&StickerConfig::preview_bg), c.background);
        form.set_text(form_name(&StickerConfig::video_dir), c.video_folder);
        EXPECT_EQ(preview_background_for(form, c.entry), c.shown) << c.what;
    }
}

}  // namespace
}  // namespace lt
