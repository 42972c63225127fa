// The window's runs with a video folder set: each title's clip written beside its PNG, the
// progress bar counting the clip's frames, and 停止 pressed while a clip is written ending it
// and leaving no part of it behind.

#include "app_fixture.h"
#include "support/test_clips.h"

#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

namespace lt::test {
namespace {

// Each run goes through the window's own generate buttons, and the output folder, the log and the
// progress calls show what was written. Every test clip has this many frames, and since there are
// only two titles, a progress call with this total is one that counts frames. To stop a run in the
// middle of a clip, the last test puts a forwarding desktop in front of the window's own and lets
// it post a click on the stop button from inside a progress call.
constexpr int kClipFrames = 40;

// Storing and starting are separate steps here, so a test can still alter the settings in between.
class WindowClipsTest : public AppTest {
protected:
    QTemporaryDir tmp;

    // Two titles, t1 and t2, each with its clip in the video folder.
    void store_titles_with_clips(bool reencode_all = false) {
        ASSERT_TRUE(tmp.isValid());
        StickerConfig cfg;
        cfg.auto_open_preview = 0;
        cfg.txt_dir = tmp.filePath(QStringLiteral("稿件"));
        cfg.out_dir = tmp.filePath(QStringLiteral("out"));
        cfg.video_dir = tmp.filePath(QStringLiteral("原片"));
        cfg.user_set_out = 1;
        cfg.canvas_w = 72;
        cfg.canvas_h = 128;
        cfg.opening_seconds = 0.5;
        cfg.fade_seconds = 0.2;
        cfg.reencode_all = reencode_all ? 1 : 0;
        ClipShape shape;
        shape.frames = kClipFrames;
        shape.key_interval = 10;
        // The folder has to exist before the clips are written into it.
        QDir().mkpath(cfg.video_dir);
        for (const char* name : {"t1", "t2"}) {
            write_file(cfg.txt_dir + QStringLiteral("/%1.txt").arg(QLatin1String(name)), "标题\n");
            // An empty result means that the clip was written, and anything else is shown as the
            // reason for the failure.
            ASSERT_EQ(write_test_clip(cfg.video_dir + QStringLiteral("/%1.mp4").arg(QLatin1String(name)), shape), QString());
        }
        store(cfg);
    }
    QStringList out_entries() const {
        // Hidden entries are listed as well, so an unfinished clip left under a hidden name would
        // be noticed.
        return QDir(tmp.filePath(QStringLiteral("out")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

TEST_F(WindowClipsTest, GeneratingWritesEachTitlesClipAndCountsItsFrames) {
    store_titles_with_clips();
    start_shown();
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_generate")), Qt::LeftButton);

    EXPECT_EQ(out_entries(), (QStringList{QStringLiteral("t1.mp4"), QStringLiteral("t1.png"), QStringLiteral("t2.mp4"),
                                          QStringLiteral("t2.png")}));
    EXPECT_TRUE(ui.log.filter(QStringLiteral("[成片] t1.mp4：")).size() == 1) << ui.log.join('\n').toStdString();
    EXPECT_TRUE(ui.log.last().endsWith(QStringLiteral(" 成片=2"))) << ui.log.last().toStdString();
    // The bar counts each clip's frames up to its last.
    int frame_steps = 0;
    // Calls that count titles have another total and are passed over. Two clips of 40 frames must
    // give at least 80 steps.
    for (const auto& [done, total] : ui.progress_calls)
        if (total == kClipFrames) ++frame_steps;
    EXPECT_GE(frame_steps, 2 * kClipFrames);
    // Enough steps alone would not show that the bar got to the end, so the call with 40 of 40 is
    // looked for as well.
    EXPECT_NE(std::find(ui.progress_calls.begin(), ui.progress_calls.end(), std::pair(kClipFrames, kClipFrames)),
              ui.progress_calls.end());
}

TEST_F(WindowClipsTest, GeneratingTheSelectionWritesOnlyItsClip) {
    store_titles_with_clips();
    start_shown();
    // Rows count from zero, so this selects t2.
    ui.selected_rows = std::vector<int>{1};
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_generate_selected")), Qt::LeftButton);
    EXPECT_EQ(out_entries(), (QStringList{QStringLiteral("t2.mp4"), QStringLiteral("t2.png")}));
}

TEST_F(WindowClipsTest, WithoutAVideoFolderOnlyThePngsAreWritten) {
    store_titles_with_clips();
    // Only the folder setting is cleared, and before the window starts. The clips remain on disk,
    // so it is the setting that decides.
    StickerConfig cfg = stored();
    cfg.video_dir.clear();
    store(cfg);
    start_shown();
    QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_generate")), Qt::LeftButton);
    EXPECT_EQ(out_entries(), (QStringList{QStringLiteral("t1.png"), QStringLiteral("t2.png")}));
    EXPECT_FALSE(ui.log.last().contains(QStringLiteral("成片")));
}

// The window's own desktop, its boxes answered at once: a press on 停止 reaches the run only
// through the events the window takes while the clip is being written.
class ClickStopWhileWriting : public UiPort {
public:
    // Neither the window's port nor the button is owned, and both must outlive this object.
    ClickStopWhileWriting(UiPort& window, QPushButton* stop) : window_(window), stop_(stop) {}

    void message(MessageKind kind, const QString& title, const QString& text) override {
        messages.push_back({kind, title, text});
    }
    // Recorded like a plain message and answered as if the extra action had not been chosen.
    bool message_with_action(MessageKind kind, const QString& title, const QString& text, const QString&) override {
        message(kind, title, text);
        return false;
    }
    void log_line(const QString& text) override {
        // Kept here for the test and also passed on, so the window still shows its log.
        log << text;
        window_.log_line(text);
    }
    void clear_log() override { window_.clear_log(); }
    void progress(int done, int total) override {
        // Frame 5 of 40 leaves plenty of the clip unwritten, and clicked limits this to one press
        // per run.
        if (total == kClipFrames && done == 5 && !clicked) {
            // As the window system delivers a click: queued, for the window's thread to take.
            const QPointF at = QRectF(stop_->rect()).center();
            // postEvent takes ownership of the event, which is why it is created with new and not
            // deleted here.
            QCoreApplication::postEvent(stop_, new QMouseEvent(QEvent::MouseButtonPress, at, stop_->mapToGlobal(at),
                                                               Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(stop_, new QMouseEvent(QEvent::MouseButtonRelease, at, stop_->mapToGlobal(at),
                                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            clicked = true;
            // The window takes events at most once a frame: the click waits for the next one.
            QThread::msleep(20);
        }
        // Follows the frames reported from the click onward, beginning with 5, so its last value
        // shows where the clip ended.
        if (clicked && total == kClipFrames) last_frame_done = done;
        window_.progress(done, total);
    }
    // The file, folder, colour and text questions are answered as if cancelled, so no dialog can
    // hold up the run.
    QStringList ask_open_files(const QString&, const QString&, const QList<FileFilter>&) override { return {}; }
    QString ask_open_file(const QString&, const QString&, const QList<FileFilter>&) override { return {}; }
    QString ask_folder(const QString&, const QString&) override { return {}; }
    QString ask_color(const QString&, const QString&) override { return {}; }
    std::optional<QString> ask_text(const QString&, const QString&, const QString&) override { return {}; }
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    // Delayed work is dropped and never runs.
    void single_shot(int, std::function<void()>) override {}
    bool open_folder(const QString&) override { return true; }
    // The rows and the selection stay with the real window, so a run works from the titles it
    // shows.
    void show_title_rows(const QStringList& rows, const QString& count, std::optional<int> select) override {
        window_.show_title_rows(rows, count, select);
    }
    void retext_title_rows(const QStringList& rows) override { window_.retext_title_rows(rows); }
    std::optional<int> selected_title_row() const override { return window_.selected_title_row(); }
    std::vector<int> selected_title_rows() const override { return window_.selected_title_rows(); }
    void show_title_count(const QString& count) override { window_.show_title_count(count); }

    std::vector<ShownMessage> messages;
    QStringList log;
    bool clicked = false;
    int last_frame_done = 0;

private:
    UiPort& window_;
    QPushButton* stop_;
};

TEST_F(WindowClipsTest, StopEndsTheClipBeingWrittenAndRemovesIt) {
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "whole re-encode" : "smart render");
        QDir(tmp.filePath(QStringLiteral("out"))).removeRecursively();
        store_titles_with_clips(whole);
        // Built directly, with no desktop passed in, so the window uses its own and takes real
        // events while it writes.
        app = std::make_unique<App>(App::Options{nullptr, [] { return true; }});
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        auto* stop = find<QPushButton>(QStringLiteral("btn_stop"));
        // Must wrap the present desktop before the next line replaces it, or its calls would be
        // forwarded to itself.
        ClickStopWhileWriting desktop(*app->context().ui, stop);
        app->context().ui = &desktop;

        QTest::mouseClick(find<QPushButton>(QStringLiteral("btn_generate")), Qt::LeftButton);

        EXPECT_TRUE(desktop.clicked);
        EXPECT_LT(desktop.last_frame_done, kClipFrames) << "the clip ended before its last frame";
        // The title's PNG was finished before its clip began, so it stays, and t2 is never
        // started.
        EXPECT_EQ(out_entries(), QStringList{QStringLiteral("t1.png")}) << "no clip, no temporary file";
        // Guards the index two from the end used below.
        ASSERT_GE(desktop.log.size(), 2);
        EXPECT_EQ(desktop.log[desktop.log.size() - 2], QStringLiteral("[停止] t1.mp4：成片未写完，已删除。"));
        EXPECT_EQ(desktop.log.last(), QStringLiteral("[停止] 已生成标题=1/2  基础PNG=1  裂变PNG=0  合计=1"));
        ASSERT_EQ(desktop.messages.size(), 1u);
        EXPECT_EQ(desktop.messages[0].title, QStringLiteral("提示"));
        EXPECT_FALSE(stop->isEnabled());
        // The window's context points at desktop, which ends with this pass of the loop, so the
        // window has to be destroyed first.
        app.reset();
    }
}

}  // namespace
}  // namespace lt::test
