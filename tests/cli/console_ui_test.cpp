// The command line's progress line: on a terminal (a pseudo-terminal here) one line that
// rewrites itself and is cleared before the next log line; nothing of it in a file or pipe.

#include "cli/console_ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace lt::cli {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A pseudo-terminal: the program side as a stream, the screen side read back raw.
class Terminal {
public:
    Terminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        const int slave = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        if (slave < 0) return;
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);  // the bytes as written, no "\n" turned into "\r\n"
        tcsetattr(slave, TCSANOW, &raw);
        stream_.reset(fdopen(slave, "w"));
        fcntl(master_, F_SETFL, O_NONBLOCK);
    }
    ~Terminal() {
        stream_.reset();
        if (master_ >= 0) ::close(master_);
    }
    std::FILE* stream() const { return stream_.get(); }
    std::string screen() {
        std::string all;
        char buf[4096];
        for (ssize_t n; (n = ::read(master_, buf, sizeof buf)) > 0;) all.append(buf, static_cast<std::size_t>(n));
        return all;
    }

private:
    int master_ = -1;
    FilePtr stream_;
};

std::string contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string all;
    for (int c; (c = std::fgetc(f)) != EOF;) all += static_cast<char>(c);
    return all;
}

const ClipProgress kClip{QStringLiteral("第03集.mp4"), 3, 11, 45, 180};

TEST(ConsoleUi, OnATerminalOneLineShowsTheClipsFramesAndTheTitleCountAndGivesWayToTheLog) {
    Terminal terminal;
    ASSERT_NE(terminal.stream(), nullptr);
    FilePtr out(std::tmpfile());
    ConsoleUi ui(out.get(), terminal.stream(), false);

    ui.progress(2, 11);
    ui.clip_progress(kClip);
    EXPECT_EQ(terminal.screen(),
              "\r生成 / writing 2/11\033[K"
              "\r成片 / clip 3/11 第03集.mp4  帧 / frames 45/180\033[K");
    ui.log_line(QStringLiteral("[成片] 第03集.mp4：整段重编码"));
    EXPECT_EQ(terminal.screen(), "\r\033[K");
    EXPECT_EQ(contents(out.get()), "[成片] 第03集.mp4：整段重编码\n");
    ui.log_line(QStringLiteral("[完成]"));
    EXPECT_EQ(terminal.screen(), "");  // nothing left to clear
}

TEST(ConsoleUi, NoProgressInAFileOrWhenQuiet) {
    FilePtr out(std::tmpfile()), err(std::tmpfile());
    ConsoleUi ui(out.get(), err.get(), false);
    ui.progress(1, 2);
    ui.clip_progress(kClip);
    ui.log_line(QStringLiteral("[生成] 第03集.png"));
    EXPECT_EQ(contents(err.get()), "");
    EXPECT_EQ(contents(out.get()), "[生成] 第03集.png\n");

    Terminal terminal;
    ASSERT_NE(terminal.stream(), nullptr);
    ConsoleUi quiet(out.get(), terminal.stream(), true);
    quiet.progress(1, 2);
    quiet.clip_progress(kClip);
    EXPECT_EQ(terminal.screen(), "");
}

}  // namespace
}  // namespace lt::cli
