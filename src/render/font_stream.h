#pragma once
// A font file's bytes as FreeType asks for them: positioned reads on a descriptor the program
// holds, never a mapping (a mapping faults with SIGBUS once the file is cut short), and never the
// whole file up front. The small reads FreeType makes for glyphs are kept in blocks once read, so
// what a run has drawn stays drawable whatever happens to the file afterwards; a read that the file
// as it stands can no longer answer truthfully fails, which FreeType reports as an error.

#include "render/font.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct FT_StreamRec_;

namespace lt {

// "无法加载字体：{path}", with the reason in brackets when there is one.
std::string font_load_failure(const FontLocation& where, const QString& reason = {});

class FontStream {
public:
    // Throws RenderError when the path is no regular file, cannot be opened or is empty.
    explicit FontStream(const FontLocation& where);
    ~FontStream();
    FontStream(const FontStream&) = delete;
    FontStream& operator=(const FontStream&) = delete;

    // What FT_Open_Face reads through; it must outlive the FreeType face. Reads are not
    // thread-safe: the face's lock serialises them as it serialises every FreeType call.
    FT_StreamRec_* ft_stream() const { return stream_.get(); }

    // Whether a read was refused since the last call because the file no longer holds the bytes
    // it held when opened (cut short, rewritten or unreadable); clears the mark.
    bool take_refusal();

    // Bytes read from the file so far, kept in blocks or handed over whole.
    std::uint64_t read_bytes() const { return read_bytes_; }

    // The file's state when opened as one text (times of change of its contents and of its entry,
    // size, inode, device): what glyphs drawn from it may be kept under. Empty when its contents
    // changed so recently that a further change within the same tick of the clock could keep the
    // same time, and so go unseen.
    const std::string& state() const { return state_; }

    // Reads up to this size are served from kept blocks; larger ones are tables, which whoever
    // asked keeps, and go straight into the caller's buffer.
    static constexpr std::size_t BLOCK = 16u << 10;
    static constexpr std::size_t LARGEST_KEPT_READ = 64u << 10;
    // Seconds after a change of its contents from which a file's state is taken as settled.
    static constexpr std::time_t SETTLED_SECONDS = 2;

private:
    static unsigned long read(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer, unsigned long count);
    unsigned long read_at(unsigned long offset, unsigned char* buffer, unsigned long count);
    bool read_whole(std::uint64_t offset, unsigned char* buffer, std::size_t count);
    // Whether the file's size and modification time are those it had when opened.
    bool unchanged() const;

    int fd_ = -1;
    std::uint64_t size_ = 0;
    std::timespec mtime_{};
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;  // by block number, empty until read
    std::uint64_t read_bytes_ = 0;
    std::string state_;
    bool refused_ = false;
    std::unique_ptr<FT_StreamRec_> stream_;
};

}  // namespace lt
