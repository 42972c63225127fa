#pragma once
// Fonts: where a font comes from (a named file, the Windows fonts folder, the installed CJK fonts,
// the built-in default) and the loaded faces, which are shared and reused while their file is
// unchanged.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace lt {

class FontFace;

// Where a face lives: its file and the face index inside it (a .ttc holds several faces).
struct FontLocation {
    QString path;
    int index = 0;
    friend bool operator==(const FontLocation&, const FontLocation&) = default;
};

// A loaded face at one pixel size. Cheap to copy; the face lives while any copy does, and one
// face may be used from several threads at once.
class Font {
public:
    Font() = default;
    explicit Font(std::shared_ptr<const FontFace> face) : face_(std::move(face)) {}

    bool valid() const { return face_ != nullptr; }
    const FontFace& face() const { return *face_; }
    int pixel_size() const;
    const FontLocation& location() const;
    friend bool operator==(const Font&, const Font&) = default;

private:
    std::shared_ptr<const FontFace> face_;
};

// The size of the built-in default font, which ignores the size asked for.
inline constexpr int DEFAULT_FONT_SIZE = 24;

// What the path names when it exists but is no regular file ("文件夹", "命名管道", "设备",
// "套接字", "特殊文件"); absent for a regular file or a path that does not exist. Fonts are
// opened from regular files only: opening a pipe would wait for a writer.
std::optional<QString> non_regular_kind(const QString& path);

// The path of the first name that exists in the Windows fonts folder: WINDIR, or "C:\Windows"
// when it is unset, joined with "Fonts". Absent when none exists.
std::optional<QString> try_windows_font(const QStringList& names);

// The installed faces to use when no named file and no Windows font exists, in the order they
// are tried: Kai faces first, then Hei faces, then Song faces, then any other face made for
// Simplified Chinese, preferring the Simplified Chinese member of a family; empty when no CJK
// font is installed. Asked once per process.
const std::vector<FontLocation>& find_system_cjk_fonts();
// The first of them; absent when there is none.
std::optional<FontLocation> find_system_cjk_font();
// Starts find_system_cjk_font on a thread of its own, then opens the face it finds at `size`, and
// returns that thread. Finding the face (when fontconfig has to be asked) and opening it (FreeType's
// start, the face's tables) take milliseconds; a short run started this way does its other
// preparations meanwhile, and a later find_system_cjk_font waits for the answer. A face that
// does not open is left to the run, which tells it.
std::jthread find_system_cjk_font_early(int size);
// The face fontconfig gives for an empty request.
std::optional<FontLocation> find_default_font();

// The font at `font_path` when that entry exists (its first face), else the first Windows
// fallback font, else the first installed CJK font that loads, each at `size`; else the default
// font at DEFAULT_FONT_SIZE. Throws RenderError when the named file or the Windows font is not a
// usable font; once loaded, either goes on as read before when its file changes into something
// that does not load (told among the notices). An installed face that fails to load is skipped
// and told once (font_notices).
Font load_font(const QString& font_path, int size);
// The same chain with the installed-font lookup given by the caller.
Font load_font_with(const QString& font_path, int size,
                    const std::function<std::optional<FontLocation>()>& system_cjk_font);
Font load_font_from(const QString& font_path, int size,
                    const std::function<std::vector<FontLocation>()>& system_cjk_fonts);

// Notes that an installed face was skipped because it failed to load with failure ("无法加载
// 字体：{path}…"); each file is told once per process.
void note_skipped_font(const FontLocation& where, const QString& failure);
// The texts noted since the last call, for "[提示]" lines: "{failure}，已改用其他字体。" for a
// skipped face, "字体文件已改变且无法读取：{path}，继续使用之前读取的字体。" for a file that
// changed into something that does not load (once until the file loads again; see ChangedFont).
QStringList take_font_notices();

// What open_font does with a file that loaded before and has changed into something that does
// not load: fail, so that the caller tries its next face, or go on with the bytes read before
// and say so among the notices (a font the user named has no next face to take).
enum class ChangedFont { Fail, KeepEarlier };

// The face at that location and pixel size, reused from the cache while the file's time and size
// are unchanged. Throws RenderError when the file is not a usable font (see ChangedFont for one
// that was).
Font open_font(const FontLocation& where, int size, ChangedFont changed = ChangedFont::Fail);

// Forgets every cached face and glyph (cold starts in benchmarks; memory is bounded without it).
void clear_font_caches();

}  // namespace lt
