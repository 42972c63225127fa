// A batch run composes on several threads at once, sharing fonts and glyph caches.
#include "render/compose.h"
#include "render/font.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace lt;

// Overlays composed one after another on this thread are the expected images. Four threads then
// compose the same titles three times over, and each result must equal its expected image.
TEST(ComposeConcurrently, ThreadsSharingFontsGiveTheSameOverlaysAsOneThread) {
    const char* const titles[] = {"长安十二时辰", "春风十里", "江南烟雨", "落花时节又逢君", "山河故人", "《月》…，"};
    ComposeParams p;
    p.w = 360, p.h = 640, p.main_center_x = 180, p.main_center_y = 224, p.bottom_cx = 180, p.bottom_cy = 384;
    p.main_size = 70, p.seal_text = QStringLiteral("拾光"), p.left_tag = QStringLiteral("国风"), p.right_tag = QStringLiteral("首秒");
    std::vector<Image> expected;
    for (const char* t : titles) expected.push_back(_compose_overlay(p, QString::fromUtf8(t), QStringLiteral("副标题")).image);

    // The pass above used the same fonts, so the threads start from emptied caches and have to
    // fill them while the others run.
    clear_font_caches();
    constexpr int THREADS = 4, ROUNDS = 3;
    // Each thread adds only to its own element, so no lock is needed, and the totals are read
    // after the joins.
    std::vector<int> mismatches(THREADS, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < THREADS; ++t)
        pool.emplace_back([&, t] {
            for (int r = 0; r < ROUNDS; ++r)
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    // Thread 1 starts at title 1 while thread 0 starts at title 0, so different
                    // titles overlap in time.
                    const std::size_t k = (i + t) % expected.size();
                    if (_compose_overlay(p, QString::fromUtf8(titles[k]), QStringLiteral("副标题")).image != expected[k])
                        ++mismatches[t];
                }
        });
    for (auto& th : pool) th.join();
    for (int t = 0; t < THREADS; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}
