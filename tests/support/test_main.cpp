// Test entry point: a headless QApplication with a fixed DPI, so text metrics and widgets
// behave the same on every machine.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QT_FONT_DPI")) qputenv("QT_FONT_DPI", "96");
    // Only the fonts the tests name, whatever else the machine has installed; programs the
    // tests start inherit it. fontconfig reads it when first asked, which is later.
    qputenv("FONTCONFIG_FILE", LT_TEST_FONTCONFIG);
    qputenv("LC_ALL", "C.UTF-8");
    // Answers kept between runs (the installed fonts) go to a cache folder of this process, never
    // the user's, and the programs it starts share it.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
