#pragma once
// Small video files made at test time through FFmpeg's own encoders and muxers, for the
// preview's video backgrounds: every frame shows, upright, a red band over its top quarter and
// below it a grey whose level tells the frame apart (frame_grey).

#include <QByteArray>
#include <QString>

namespace lt::test {

struct ClipShape {
    int width = 72;    // upright size
    int height = 128;
    int frames = 10;
    int fps = 10;
    // Stored turned a quarter counterclockwise, with a display matrix saying to turn it back
    // clockwise, as phones store portrait video.
    bool stored_rotated = false;
    int key_interval = 250;  // frames between key frames
    // Fine grain over the whole picture, changing from frame to frame, so that the encoder
    // spends bits as on filmed material (for measuring; the colours are then only roughly kept).
    bool grain = false;
    // The encoder: "libx264", "libx265" or "libvpx-vp9".
    QString encoder = QStringLiteral("libx264");
    bool ten_bit = false;    // 10-bit 4:2:0 instead of 8-bit
    bool aac_audio = false;  // a mono AAC track (a quiet tone) as long as the video
    int b_frames = 2;
};

// The grey level of frame i.
int frame_grey(int i);

// Writes a clip (H.264 unless the shape names another encoder) in the container the file name's extension calls for (.mp4, .mov, .mkv).
// Returns an empty text on success, else what failed.
QString write_test_clip(const QString& path, const ClipShape& shape);
// A QuickTime file holding a fifth of a second of silent PCM audio and no video.
QString write_audio_only_clip(const QString& path);

}  // namespace lt::test
