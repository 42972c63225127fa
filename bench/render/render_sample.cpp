// Writes the overlay of one title with the default form to a PNG, to look at the drawing, and
// prints the boxes, the faces each run of the main title came from and any hints:
//   render-sample OUT.png TITLE.txt      main title from the file's name, subtitle its 2nd line
//   render-sample OUT.png MAIN [SUB]
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "render/font.h"
#include "render/text_layout.h"
#include "render/vertical_text.h"
#include "render/png_writer.h"
#include "settings/form_init.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

// Non-empty trimmed lines of a title file; the file's name stands for the main title.
lt::TitlePair titles_from_file(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {QFileInfo(path).completeBaseName(), {}};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (!t.isEmpty()) lines << t;
    }
    return {QFileInfo(path).completeBaseName(), lines.size() > 1 ? lines[1] : QString()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.png (TITLE.txt | MAIN [SUB])\n", argv[0]);
        return 2;
    }
    const QString arg = QString::fromLocal8Bit(argv[2]);
    lt::TitlePair titles = arg.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive) && QFileInfo::exists(arg)
                               ? titles_from_file(arg)
                               : lt::TitlePair{arg, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString()};
    try {
        const lt::Overlay o = lt::_compose_overlay(lt::default_form_values(), titles.main_title, titles.sub_title);
        QFile out(QString::fromLocal8Bit(argv[1]));
        if (!out.open(QIODevice::WriteOnly) || out.write(lt::encode_png(o.image)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", argv[1]);
            return 1;
        }
        const auto& m = o.meta;
        std::printf("%dx%d main_box %d,%d,%d,%d bottom_box %d,%d,%d,%d\n", m.canvas_w, m.canvas_h,
                    m.main_box ? m.main_box->x0 : 0, m.main_box ? m.main_box->y0 : 0, m.main_box ? m.main_box->x1 : 0,
                    m.main_box ? m.main_box->y1 : 0, m.bottom_box ? m.bottom_box->x0 : 0,
                    m.bottom_box ? m.bottom_box->y0 : 0, m.bottom_box ? m.bottom_box->x1 : 0,
                    m.bottom_box ? m.bottom_box->y1 : 0);
        const lt::TextBlock block = lt::layout_text(lt::load_font(QString(), 160), lt::to_vertical(titles.main_title), 8,
                                                    lt::Align::Center, true);
        for (const lt::FontRun& run : block.runs()) {
            const lt::FontLocation& where = block.fonts()[run.font].location();
            std::printf("run \"%s\": %s #%d\n", qUtf8Printable(QString(run.text).replace(QLatin1Char('\n'), QLatin1Char(' '))),
                        qUtf8Printable(where.path), where.index);
        }
        for (const QString& hint : o.notes.texts()) std::printf("[提示] %s\n", qUtf8Printable(hint));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
