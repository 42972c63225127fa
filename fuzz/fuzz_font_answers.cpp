// The kept answer of the installed fonts, as a damaged disk or another program may leave the
// file: reading it must never crash, and whatever it yields is a list of faces with sensible
// indexes. The environment is fixed so that a seed kept under it is read to the end.
#include "render/font_answers.h"
#include "fuzz_check.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool fixed = [] {
        for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            unsetenv(name);
        setenv("HOME", "/nonexistent-home", 1);
        return true;
    }();
    (void)fixed;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const bool stands : {true, false}) {
        const auto fonts = lt::read_kept_cjk_fonts(bytes, [&](const std::string&, const std::string&) { return stands; });
        if (!fonts) continue;
        check(stands);
        for (const lt::FontLocation& f : *fonts) check(f.index >= 0 && f.index <= 0xFFFF);
    }
    return 0;
}
