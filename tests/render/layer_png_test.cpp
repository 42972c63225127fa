// A PNG written from the element layers, row by row, must be the very file written from the
// canvas those layers are composited onto.
#include "render/compose.h"
#include "render/png_writer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

using namespace lt;

namespace {

// Canvas, layers composited onto it in order, and its PNG with the layers' rows as the inked ones.
QByteArray png_through_canvas(int w, int h, const std::vector<Layer>& layers) {
    // The rectangles are united as the layers go on, so a row inside a layer's rectangle counts as
    // possibly inked even if what was drawn there is transparent. encode_png gets that one
    // rectangle and may treat the rows outside it as blank.
    Image canvas(w, h);
    PixelRect inked;
    for (const Layer& layer : layers) {
        composite_over(canvas, layer);
        inked = inked.united(layer.rect);
    }
    return encode_png(canvas, {inked});
}

// Rows and columns count from the layer's own top left corner, not from the canvas: y = 0 is
// canvas row r.y0. A layer with a negative origin is therefore filled in full, including the part
// that falls off the canvas.
Layer filled(const PixelRect& r, Rgba c) {
    Layer layer(r);
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            std::uint8_t* p = layer.pixels.row(y) + 4 * x;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return layer;
}

TEST(LayerPng, OverlappingLayersPutTogetherInTheirOrder) {
    // Semi-transparent layers over each other, one with transparent rows inside it (a short
    // blank run within the inked rows) and one that hangs over the top left corner.
    Layer gapped = filled({10, 20, 50, 40}, {200, 30, 30, 160});
    // Rows 5 to 7 of this layer are canvas rows 25 to 27, since it starts at 20. The blue layer
    // ends before row 25 and the green one starts at 30, so these three rows are blank in the
    // finished picture too.
    for (int y = 5; y < 8; ++y) std::memset(gapped.pixels.row(y), 0, gapped.pixels.stride());
    std::vector<Layer> layers;
    layers.push_back(filled({-8, -6, 30, 25}, {0, 0, 255, 90}));
    layers.push_back(std::move(gapped));
    layers.push_back(filled({40, 30, 64, 90}, {20, 255, 20, 255}));
    layers.push_back(filled({0, 60, 64, 62}, {0, 0, 0, 0}));  // covers rows, draws nothing
    const QByteArray png = encode_png(64, 100, layers);
    EXPECT_TRUE(png == png_through_canvas(64, 100, layers));

    // The two layers share columns 10 to 29 of rows 20 to 24 and both are semi-transparent there,
    // so source-over gives another colour when they change places.
    std::swap(layers[0], layers[1]);
    const QByteArray swapped = encode_png(64, 100, layers);
    EXPECT_TRUE(swapped == png_through_canvas(64, 100, layers));
    EXPECT_FALSE(swapped == png) << "order matters where the layers overlap";
}

TEST(LayerPng, NoLayersIsATransparentPicture) {
    EXPECT_TRUE(encode_png(720, 1280, {}) == encode_png(Image(720, 1280)));
    EXPECT_THROW(encode_png(0, 10, {}), std::runtime_error);
}

struct Case {
    const char* name;
    std::function<void(ComposeParams&)> change;
    const char* main_title;
    const char* sub_title;
};

// ReadsBackAsTheCanvasPixels picks cases[6] by position, so a case inserted before the one with
// the main group on the bottom bar would change what that test draws.
const Case cases[] = {
    {"vertical, defaults, no subtitle", [](ComposeParams&) {}, "第01集", ""},
    {"vertical with subtitle", [](ComposeParams&) {}, "长安十二时辰", "大唐风云录"},
    {"vertical, wide spacing: blank rows between characters",
     [](ComposeParams& p) { p.main_spacing = 60, p.main_shadow = false; }, "月下独酌", ""},
    {"horizontal with subtitle", [](ComposeParams& p) { p.horizontal = true; }, "山河故人 一别经年", "第二季"},
    {"horizontal, no stroke, no shadows",
     [](ComposeParams& p) {
         p.horizontal = true, p.main_stroke = 0, p.bottom_stroke = 0, p.main_shadow = false, p.bottom_shadow = false;
     },
     "无影无边", "副标题"},
    {"wide semi-transparent stroke and opaque shadow",
     [](ComposeParams& p) {
         p.main_stroke = 10, p.main_stroke_color = {20, 40, 200, 90}, p.main_fill = {250, 200, 40, 120};
         p.main_shadow_alpha = 255;
     },
     "描边", "影子"},
    {"main group moved onto the bottom bar",
     [](ComposeParams& p) {
         // Both groups get the same centre so that they overlap, and the semi-transparent fill
         // lets a wrong order or blend show in the bytes.
         p.horizontal = true, p.main_center_x = p.bottom_cx, p.main_center_y = p.bottom_cy;
         p.main_fill = {250, 200, 40, 160};
     },
     "压住底栏", "重叠"},
    {"partly off the canvas",
     [](ComposeParams& p) { p.main_center_x = 10, p.main_center_y = 40, p.bottom_cx = 1070, p.bottom_cy = 1915; },
     "出界的标题", "边上"},
    {"colour emoji from a fallback face",
     [](ComposeParams& p) {
         p.left_tag = QStringLiteral("第1集♥"), p.seal_text = QStringLiteral("✨"), p.right_tag = QStringLiteral("🇨🇳");
     },
     "爆笑✨🔥\u2764\uFE0F", "副标题♪▶🎵"},
    {"720 x 1280 canvas",
     [](ComposeParams& p) {
         p.w = 720, p.h = 1280, p.main_center_x = 360, p.main_center_y = 448, p.bottom_cx = 360, p.bottom_cy = 768;
         p.main_size = 107;
     },
     "小画布", "副"},
    {"main title off", [](ComposeParams& p) { p.draw_main = false; }, "不画", "不画"},
    {"both groups off", [](ComposeParams& p) { p.draw_main = false, p.draw_bottom = false; }, "不画", "不画"},
};

// The tags and seal text are set before the change runs, so that a case may replace them, as the
// emoji one does. The other way round its texts would be lost.
ComposeParams params_for(const Case& c) {
    ComposeParams p;
    p.seal_text = QStringLiteral("拾光");
    p.left_tag = QStringLiteral("国风");
    p.right_tag = QStringLiteral("首秒");
    c.change(p);
    return p;
}

TEST(LayerPng, SameFileAsTheCanvasForEveryKindOfOverlay) {
    for (const Case& c : cases) {
        const ComposeParams p = params_for(c);
        const QString main = QString::fromUtf8(c.main_title), sub = QString::fromUtf8(c.sub_title);
        const Overlay canvas = _compose_overlay(p, main, sub);
        const Overlay layers = _compose_overlay(p, main, sub, Overlay{}, OverlayPixels::Layers);
        EXPECT_TRUE(layers.image.empty()) << c.name << ": no canvas is drawn";
        EXPECT_TRUE(canvas.layers.empty()) << c.name;
        EXPECT_EQ(layers.meta, canvas.meta) << c.name;
        EXPECT_EQ(layers.notes, canvas.notes) << c.name;
        EXPECT_EQ(layers.main_reach, canvas.main_reach) << c.name;
        EXPECT_EQ(layers.bottom_reach, canvas.bottom_reach) << c.name;
        EXPECT_EQ(layers.main_columns, canvas.main_columns) << c.name;
        // Layers are expected as soon as one group is drawn and none when both are off. In that
        // last case the file must still equal the one from the blank canvas.
        const bool drawn = p.draw_main || p.draw_bottom;
        EXPECT_EQ(layers.layers.empty(), !drawn) << c.name;
        const QByteArray from_canvas = encode_png(canvas.image, {canvas.main_reach, canvas.bottom_reach});
        EXPECT_TRUE(encode_png(p.w, p.h, layers.layers) == from_canvas) << c.name;
    }
}

TEST(LayerPng, ReadsBackAsTheCanvasPixels) {
    const ComposeParams p = params_for(cases[6]);  // overlapping layers
    const Overlay canvas = _compose_overlay(p, QStringLiteral("压住底栏"), QStringLiteral("重叠"));
    const Overlay layers = _compose_overlay(p, QStringLiteral("压住底栏"), QStringLiteral("重叠"), Overlay{},
                                            OverlayPixels::Layers);
    // Equal bytes in the test above do not show that the file decodes to the right picture, so
    // here it goes through Qt's reader. A null image means it could not be decoded.
    const QImage back = QImage::fromData(encode_png(p.w, p.h, layers.layers), "PNG");
    ASSERT_FALSE(back.isNull());
    // This format holds straight alpha in R, G, B, A byte order, so no colour is rounded by
    // premultiplying and the comparison can be exact.
    const Image pixels = Image::from_qimage(back.convertToFormat(QImage::Format_RGBA8888));
    ASSERT_EQ(pixels.width(), p.w);
    ASSERT_EQ(pixels.height(), p.h);
    EXPECT_TRUE(pixels == canvas.image);
}

}  // namespace
