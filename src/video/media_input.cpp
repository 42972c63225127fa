/*
 * Opens a clip from a path or from bytes in memory and leaves both as the same MediaInput, with
 * the stream information already read. Both ways pass the same container whitelist to
 * avformat_open_input and end in finish_open. In the memory case FFmpeg reads through the
 * callbacks of memory_io, whose state lives in a MemoryReader that the MediaInput keeps alive.
 */
#include "video/media_input.h"

#include "common/io_errors.h"
#include "video/clip_probe.h"
#include "video/memory_io.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern "C" {
#include <libavutil/error.h>
}

namespace lt {

namespace {

// Names of FFmpeg demuxers, not file extensions: MP4 files are read by the one called "mov".
constexpr const char* kContainers = "mov,matroska,avi";

struct MemoryReader {
    MemoryFile file;
    AVIOContext* io = nullptr;
    ~MemoryReader() {
        if (!io) return;
        av_freep(&io->buffer);  // the reader may have replaced the buffer it was given
        avio_context_free(&io);
    }
};

void finish_open(MediaInput& in) {
    if (avformat_find_stream_info(in.fmt.get(), nullptr) < 0) throw ClipError("无法读取视频信息");
}

// The caller owns the dictionary and must free it even after a successful open, since
// avformat_open_input leaves the options it did not use in it.
AVDictionary* open_options(const char* protocols) {
    AVDictionary* opts = nullptr;
    av_dict_set(&opts, "format_whitelist", kContainers, 0);
    av_dict_set(&opts, "protocol_whitelist", protocols, 0);
    return opts;
}

}  // namespace

MediaInput open_media_file(const QString& path) {
    // This level holds for the whole process, not just for this input.
    av_log_set_level(AV_LOG_QUIET);
    MediaInput in;
    AVFormatContext* raw = nullptr;
    AVDictionary* opts = open_options("file");
    const QByteArray url = "file:" + QFile::encodeName(path);  // a colon in the name is no protocol
    const int r = avformat_open_input(&raw, url.constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        if (r == AVERROR(ENOENT)) throw ClipError("文件不存在");
        if (r == AVERROR(EACCES)) throw ClipError("没有读取权限");
        throw ClipError("文件已损坏或不是可识别的视频");
    }
    // Ownership is taken after the check, because avformat_open_input frees the context itself
    // when it fails.
    in.fmt.reset(raw);
    finish_open(in);
    return in;
}

MediaInput open_media_memory(const std::uint8_t* data, std::size_t size) {
    av_log_set_level(AV_LOG_QUIET);
    MediaInput in;
    // The reader sits on the heap so that the address of `file`, given to FFmpeg as opaque, stays
    // the same when the MediaInput is moved. The bytes are not copied: `data` must outlive the
    // MediaInput.
    auto reader = std::make_shared<MemoryReader>();
    reader->file = MemoryFile{data, static_cast<std::int64_t>(size)};
    constexpr int kBuffer = 4096;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBuffer));
    if (!buffer) throw ClipError("内存不足");
    reader->io = avio_alloc_context(buffer, kBuffer, 0, &reader->file, read_memory, nullptr, seek_memory);
    // Until the I/O context exists nobody else owns the buffer, so it is freed here; afterwards
    // ~MemoryReader does it.
    if (!reader->io) {
        av_free(buffer);
        throw ClipError("内存不足");
    }
    in.io = reader;
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) throw ClipError("内存不足");
    raw->pb = reader->io;
    // Tells FFmpeg that pb belongs to the caller, so closing the input leaves it for
    // ~MemoryReader.
    raw->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* opts = open_options("");
    const int r = avformat_open_input(&raw, nullptr, nullptr, &opts);  // frees raw on failure
    av_dict_free(&opts);
    if (r < 0) throw ClipError("文件已损坏或不是可识别的视频");
    in.fmt.reset(raw);
    finish_open(in);
    return in;
}

int find_video_stream(const AVFormatContext* fmt) {
    for (unsigned i = 0; i < fmt->nb_streams; ++i) {
        const AVStream* st = fmt->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            return static_cast<int>(i);
    }
    return -1;
}

QString media_error_reason(int code) {
    if (code == AVERROR(ENOENT)) return QStringLiteral("文件不存在");
    if (code == AVERROR(ENOMEM)) return QStringLiteral("内存不足");
    if (code == AVERROR_INVALIDDATA) return QStringLiteral("数据已损坏");
    // The system's errors in the words the PNGs' failures use; FFmpeg's own codes are tags far
    // beyond them.
    if (code < 0 && code > -4096) return io_error_reason(-code);
    // av_strerror fills in a generic text even for a code it does not know, so the result is
    // usable without checking its return value.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

}  // namespace lt
