// Font files that break or change on the machine while the program uses them: installed faces
// cut short after fontconfig listed them, unreadable or removed, and a file in use changed.
// This executable runs with a fontconfig configuration of its own (see main below), whose font
// folder holds a copy of the Kai font that is cut short once fontconfig has read it.

#include "render/compose.h"
#include "render/font.h"
#include "render/draw.h"
#include "render/font_face.h"
#include "render/font_fallback.h"
#include "render/text_layout.h"
#include "settings/cfg_fields.h"
#include "settings/cfg_file.h"
#include "settings/form_init.h"
#include "support/recording_ui.h"
#include "support/temp_home.h"
#include "titles/batch_run.h"
#include "settings/compose_from_form.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace lt {
namespace {

const QString UKAI = QStringLiteral("/usr/share/fonts/truetype/arphic/ukai.ttc");
const QString ZENHEI = QStringLiteral("/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc");

// The scratch font folder fontconfig is pointed at before anything asks it.
QString& scratch_fonts() {
    static QString path;
    return path;
}

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool cut_to(const QString& path, qint64 size) { return ::truncate(QFile::encodeName(path).constData(), size) == 0; }

struct LoaderFault {
    const char* name;
    // Breaks the copy of the Kai font at path after it was listed.
    std::function<void(const QString& path)> damage;
    const char* reason;  // what the skipped line says after the path; "" for nothing
    bool needs_non_root = false;
};

TEST(FontFaults, AnInstalledFaceThatFailsIsSkippedAndToldOnce) {
    const LoaderFault cases[] = {
        {"cut short after it was listed", [](const QString& p) { ASSERT_TRUE(cut_to(p, 4096)); }, ""},
        {"removed after it was listed", [](const QString& p) { ASSERT_TRUE(QFile::remove(p)); }, "（文件或文件夹不存在）"},
        {"emptied", [](const QString& p) { ASSERT_TRUE(cut_to(p, 0)); }, ""},
        {"replaced by a folder", [](const QString& p) { ASSERT_TRUE(QFile::remove(p) && QDir().mkdir(p)); },
         "（文件夹，不是普通文件）"},
        {"unreadable", [](const QString& p) { ASSERT_TRUE(QFile::setPermissions(p, QFileDevice::Permissions())); },
         "（没有权限）", true},
    };
    for (const LoaderFault& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needs_non_root && ::geteuid() == 0) continue;  // root reads any file
        QTemporaryDir dir;
        const QString broken = test::write_file(dir.filePath("ukai.ttc"), bytes_of(UKAI));
        const std::vector<FontLocation> installed{{broken, 0}, {UKAI, 0}};
        ASSERT_EQ(load_font_from(QString(), 40, [&] { return installed; }).location(), (FontLocation{broken, 0}));
        c.damage(broken);
        take_font_notices();

        // The next title takes the next installed face, at the size asked.
        const Font f = load_font_from(QString(), 50, [&] { return installed; });
        EXPECT_EQ(f.location(), (FontLocation{UKAI, 0}));
        EXPECT_EQ(f.pixel_size(), 50);
        const QString skipped = QStringLiteral("无法加载字体：%1%2").arg(broken, QString::fromUtf8(c.reason));
        EXPECT_EQ(take_font_notices(), QStringList{skipped + QStringLiteral("，已改用其他字体。")});
        // Told once: later titles say nothing more.
        EXPECT_EQ(load_font_from(QString(), 60, [&] { return installed; }).location(), (FontLocation{UKAI, 0}));
        EXPECT_TRUE(take_font_notices().isEmpty());
        QFile::setPermissions(broken, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QDir().rmdir(broken);
    }
}

struct FileChange {
    const char* name;
    std::function<void(const QString& path)> change;
    bool loads;  // whether the file as changed is a font
};

TEST(FontFaults, AFileChangedWhileInUseKeepsWhatItReadAndNamesWhatItCannotRead) {
    auto draw = [](const Font& f, const QString& title) {
        Image img(400, 120);
        draw_text_with_shadow(img, {10, 10}, title, f, TextPaint({255, 255, 255, 255}, {2, {0, 0, 0, 255}}, TextShadow(true)));
        return img.as_qimage().copy();  // the image goes when this returns
    };
    const FileChange cases[] = {
        {"cut short to a header", [](const QString& p) { ASSERT_TRUE(cut_to(p, 4096)); }, false},
        {"cut short mid-file", [](const QString& p) { ASSERT_TRUE(cut_to(p, 8000000)); }, false},
        {"overwritten with garbage", [](const QString& p) { test::write_file(p, QByteArray(100000, '\x5a')); }, false},
        {"replaced by another font", [](const QString& p) { test::write_file(p, bytes_of(ZENHEI)); }, true},
    };
    QTemporaryDir dir;
    const QString twin = test::write_file(dir.filePath("twin.ttc"), bytes_of(UKAI));
    const QString drawn = QStringLiteral("澜亭字幕");
    // Characters a face has not read yet, and the characters read before at a size not drawn
    // yet, as the same font draws them.
    const QString later = QStringLiteral("鬱鑿驪");
    const QImage later_expected = draw(load_font(twin, 60), later);
    const QImage drawn_at_48 = draw(load_font(twin, 48), drawn);
    int n = 0;
    for (const FileChange& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = test::write_file(dir.filePath(QStringLiteral("mine%1.ttc").arg(++n)), bytes_of(UKAI));
        const Font before = load_font(path, 60);
        const QImage first = draw(before, drawn);
        take_font_notices();
        const QString gone = QStringLiteral("无法读取字体：%1（文件在使用中已改变或被截短）").arg(path);

        // Changed under the face in use (a font manager rewriting it): what the face has read
        // draws as before; what it has not read yet is named, never taken from the file as it
        // is now.
        c.change(path);
        EXPECT_EQ(draw(before, drawn), first);
        try {
            draw(before, later);
            ADD_FAILURE() << "drew characters whose bytes are gone";
        } catch (const RenderError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), gone);
        }

        const Font next = load_font(path, 60);
        if (c.loads) {
            // The next title reads the new file.
            EXPECT_NE(next, before);
            EXPECT_NE(draw(next, later), later_expected);
            EXPECT_TRUE(take_font_notices().isEmpty());
            continue;
        }
        // The next titles go on with the face read before, told once, at the size in use and at
        // any other size a title tries: the glyphs read before draw at that size too.
        EXPECT_EQ(next, before);
        EXPECT_EQ(draw(next, drawn), first);
        EXPECT_EQ(take_font_notices(),
                  QStringList{QStringLiteral("字体文件已改变且无法读取：%1，继续使用之前读取的字体。").arg(path)});
        EXPECT_EQ(load_font(path, 60), before);
        const Font other_size = load_font(path, 48);
        EXPECT_EQ(other_size.location(), (FontLocation{path, 0}));
        EXPECT_EQ(draw(other_size, drawn), drawn_at_48);
        EXPECT_TRUE(take_font_notices().isEmpty());

        // Further changes that do not load (a file still being written) are not told again; one
        // that loads is used from then on, and a later break of it is told anew.
        ASSERT_TRUE(cut_to(path, 2048));
        EXPECT_EQ(load_font(path, 60), before);
        EXPECT_TRUE(take_font_notices().isEmpty());
        test::write_file(path, bytes_of(ZENHEI));
        const Font after = load_font(path, 60);
        EXPECT_NE(after, before);
        EXPECT_NE(draw(after, later), later_expected);
        EXPECT_TRUE(take_font_notices().isEmpty());
        ASSERT_TRUE(cut_to(path, 4096));
        EXPECT_EQ(load_font(path, 60), after);
        EXPECT_EQ(take_font_notices(),
                  QStringList{QStringLiteral("字体文件已改变且无法读取：%1，继续使用之前读取的字体。").arg(path)});
    }
    // A file that never loaded still fails.
    EXPECT_THROW(load_font(test::write_file(dir.filePath("never.ttc"), bytes_of(UKAI).left(8000000)), 60), RenderError);
}

// A run after the chosen font was cut short: titles whose glyphs were read before are written as
// before; the first title needing bytes no longer there stops the run with the reason, and
// leaves no file of its own, finished or not.
TEST(FontFaults, ARunStopsAtTheFirstTitleWhoseGlyphsTheCutFontNoLongerHas) {
    QTemporaryDir work;
    const QString font = test::write_file(work.filePath("mine.ttc"), bytes_of(UKAI));
    test::TempHome home;
    test::RecordingUi ui;
    AppContext ctx;
    ctx.ui = &ui;
    ctx.cfg_path = cfg_paths_in(home.path()).current;
    form_from_cfg(ctx.cfg, ctx.form);
    ctx.form.set_text(form_name(&StickerConfig::main_font), font);
    ctx.form.set_text(form_name(&StickerConfig::out_dir), work.filePath("out"));
    ctx.cfg.user_set_out = 1;
    TitleListActions list(ctx);
    FormActions form_actions(ctx);
    BatchRun run(ctx, list, form_actions);
    const QString read_before = test::write_file(work.filePath("澜亭.txt"), "澜亭\n");
    ctx._title_items = {read_before};
    ASSERT_EQ(run.generate_pngs().outcome, BatchOutcome::Completed);
    const QByteArray first = bytes_of(work.filePath("out/澜亭.png"));
    ASSERT_FALSE(first.isEmpty());

    ASSERT_TRUE(cut_to(font, 8000000));
    const QString needs_new = test::write_file(work.filePath("鬱鑿驪.txt"), "鬱鑿驪\n");
    ctx._title_items = {read_before, needs_new, test::write_file(work.filePath("亭澜.txt"), "亭澜\n")};
    ui.log.clear();
    const BatchResult r = run.generate_pngs();
    EXPECT_EQ(r.outcome, BatchOutcome::Failed);
    const QString reason = QStringLiteral("%1：无法读取字体：%2（文件在使用中已改变或被截短）").arg(needs_new, font);
    EXPECT_EQ(r.message, reason);
    EXPECT_EQ(ui.log.count(QStringLiteral("[失败] %1").arg(reason)), 1) << ui.log.join('\n').toStdString();
    EXPECT_EQ(bytes_of(work.filePath("out/澜亭.png")), first);
    EXPECT_EQ(QDir(work.filePath("out")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("澜亭.png")});
}

// The batch and per-character fallback over fontconfig's own list, whose first Kai face was cut
// short after fontconfig read it.
TEST(FontFaults, ABatchSkipsTheCutInstalledFaceAndSaysSoOnce) {
    const QString cut = scratch_fonts() + QStringLiteral("/ukai.ttc");
    ASSERT_EQ(find_system_cjk_font(), (FontLocation{cut, 0})) << "the scratch copy ranks first";
    ASSERT_TRUE(cut_to(cut, 4096));

    test::TempHome home;
    QTemporaryDir work;
    test::RecordingUi ui;
    AppContext ctx;
    ctx.ui = &ui;
    ctx.cfg_path = cfg_paths_in(home.path()).current;
    form_from_cfg(ctx.cfg, ctx.form);
    for (const char* name : {"甲.txt", "乙.txt"}) ctx._title_items.push_back(test::write_file(work.filePath(name), "标题\n副标题\n"));
    ctx.form.set_text(QStringLiteral("var_out_dir"), work.filePath("out"));
    ctx.cfg.user_set_out = 1;
    TitleListActions list(ctx);
    FormActions form_actions(ctx);
    BatchRun run(ctx, list, form_actions);

    const BatchResult r = run.generate_pngs();
    EXPECT_EQ(r.outcome, BatchOutcome::Completed) << r.message.toStdString();
    EXPECT_EQ(r.base_count, 2);
    const QString line = QStringLiteral("[提示] 无法加载字体：%1，已改用其他字体。").arg(cut);
    EXPECT_EQ(ui.log.count(line), 1) << ui.log.join('\n').toStdString();
    // Drawn with the installed Kai face that loads.
    EXPECT_EQ(load_font(QString(), 30).location(), (FontLocation{UKAI, 0}));
    const Overlay expected = _compose_overlay(ctx.form, QStringLiteral("甲"), QStringLiteral("副标题"));
    EXPECT_EQ(QImage(work.filePath("out/甲.png")).convertToFormat(QImage::Format_RGBA8888),
              expected.image.as_qimage().convertToFormat(QImage::Format_RGBA8888));
}

}  // namespace
}  // namespace lt

// Points fontconfig at a configuration of this test's own before anything asks it: the
// machine's Kai font and a scratch folder holding a copy of it, with a cache of its own.
int main(int argc, char** argv) {
    QTemporaryDir scratch;
    scratch.setAutoRemove(true);
    lt::scratch_fonts() = scratch.filePath(QStringLiteral("fonts"));
    QDir().mkpath(lt::scratch_fonts());
    lt::test::write_file(lt::scratch_fonts() + QStringLiteral("/ukai.ttc"), lt::bytes_of(lt::UKAI));
    const QString conf = scratch.filePath(QStringLiteral("fonts.conf"));
    lt::test::write_file(conf, QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                              "<fontconfig>\n<dir>%1</dir>\n<dir>/usr/share/fonts/truetype/arphic</dir>\n"
                                              "<dir>/usr/share/fonts/truetype/wqy</dir>\n<cachedir>%2</cachedir>\n</fontconfig>\n")
                                   .arg(lt::scratch_fonts(), scratch.filePath(QStringLiteral("cache")))
                                   .toUtf8());
    qputenv("FONTCONFIG_FILE", QFile::encodeName(conf));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("kept"))));
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // fontconfig reads the whole copy now, before the test cuts it.
    lt::find_system_cjk_fonts();
    lt::fallback_faces();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
