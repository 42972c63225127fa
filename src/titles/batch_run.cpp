#include "titles/batch_run.h"

#include "common/parse.h"
#include "render/compose.h"
#include "settings/compose_from_form.h"
#include "render/png_writer.h"
#include "titles/batch_file_writer.h"
#include "titles/batch_pipeline.h"
#include "titles/output_names.h"
#include "titles/title_files.h"
#include "settings/save_cfg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>
#include <optional>

namespace lt {

namespace {

const QString kErrorTitle = QStringLiteral("错误");

QString what_of(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Marks the run for its whole length, however it ends.
class RunningMark {
public:
    explicit RunningMark(bool& flag) : flag_(flag) { flag_ = true; }
    ~RunningMark() { flag_ = false; }
    RunningMark(const RunningMark&) = delete;
    RunningMark& operator=(const RunningMark&) = delete;

private:
    bool& flag_;
};

// A composed title ready to write, with what the composition found worth telling.
struct EncodedTitle {
    QByteArray png;
    QStringList hints;
};

}  // namespace

QString BatchRun::_name_suffix() const {
    const bool main_on = ctx_.form.flag(QStringLiteral("var_draw_main"));
    const bool bottom_on = ctx_.form.flag(QStringLiteral("var_draw_bottom"));
    if (main_on && !bottom_on) return QStringLiteral("_main");
    if (!main_on && bottom_on) return QStringLiteral("_bottom");
    return {};
}

BatchResult BatchRun::generate_pngs() {
    UiPort& ui = *ctx_.ui;
    BatchResult result;
    const RunningMark running(ctx_.batch_running);
    if (stop_ == &own_stop_) own_stop_.clear();

    auto refuse = [&](const QString& text) {
        ui.message(MessageKind::Error, kErrorTitle, text);
        result.outcome = BatchOutcome::Refused;
        result.message = text;
        return result;
    };
    // A failure in the middle of a run is shown where the user looks, in the log and in a box,
    // instead of escaping the button's handler; files written so far stay.
    auto fail = [&](const QString& text) {
        ui.log_line(QStringLiteral("[失败] %1").arg(text));
        ui.message(MessageKind::Error, kErrorTitle, text);
        result.outcome = BatchOutcome::Failed;
        result.message = text;
        return result;
    };

    auto stopped = [&](int titles_done, int titles_total) {
        const int total = result.base_count + result.copy_count;
        ui.log_line(QStringLiteral("[停止] 已生成TXT=%1/%2  基础PNG=%3  裂变PNG=%4  合计=%5")
                        .arg(titles_done)
                        .arg(titles_total)
                        .arg(result.base_count)
                        .arg(result.copy_count)
                        .arg(total));
        result.outcome = BatchOutcome::Stopped;
        result.message = QStringLiteral("已停止生成：已写出基础PNG %1 张，裂变PNG %2 张，合计 %3 张；其余 %4 个TXT未生成。")
                             .arg(result.base_count)
                             .arg(result.copy_count)
                             .arg(total)
                             .arg(titles_total - titles_done);
        ui.message(MessageKind::Warning, QStringLiteral("提示"), result.message);
        return result;
    };

    form_actions_._sync_cfg_from_ui();

    if (ctx_._txt_items.empty()) {
        const QString dir = ctx_.cfg.txt_dir;
        if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
            QStringList found;
            try {
                found = list_title_files(dir);
            } catch (const std::exception& e) {
                return fail(QStringLiteral("无法读取TXT文件夹（%1）").arg(what_of(e)));
            }
            ctx_._txt_items.assign(found.begin(), found.end());
            list_._rebuild_txt_listbox(true);
        }
    }

    if (ctx_.cfg.user_set_out == 0 && ctx_.cfg.out_dir.isEmpty()) {
        list_._apply_auto_out_dir();
        form_actions_._sync_cfg_from_ui();
    }

    const QString save_error = write_cfg(ctx_);
    const QString save_failure = QStringLiteral("[失败] %1").arg(save_error);
    if (!save_error.isEmpty()) ui.log_line(save_failure);

    if (ctx_.cfg.gen_main == 0 && ctx_.cfg.gen_bottom == 0)
        return refuse(QStringLiteral("至少勾选一个生成内容（主标题或底部条）。"));

    std::vector<QString> files;
    for (const QString& p : ctx_._txt_items)
        if (!p.isEmpty()) files.push_back(p);
    if (files.empty()) return refuse(QStringLiteral("没有选择任何 TXT 文件。"));

    const QString out_dir = ctx_.cfg.out_dir;
    if (out_dir.isEmpty()) return refuse(QStringLiteral("输出目录为空。"));

    const QString suffix = _name_suffix();
    const bool keep_base = ctx_.cfg.keep_base_png != 0;
    const int n = static_cast<int>(ctx_.cfg.make_variant_copies);
    // One title would silently overwrite (or remove) another's PNG: nothing is written then.
    if (const auto clashes = find_output_clashes(files, suffix, n); !clashes.empty())
        return refuse(output_clash_text(clashes));

    // Names are joined to the folder, never interpreted: a title named ":开场" or "~x" stays
    // inside the output folder.
    const QString out_folder = literal_path(out_dir);
    if (!QDir().mkpath(out_folder)) return fail(QStringLiteral("无法创建输出目录 %1").arg(out_dir));

    ui.clear_log();
    if (!save_error.isEmpty()) ui.log_line(save_failure);  // still worth knowing once the run starts
    QString txt_folder = trim_ws(ctx_.form.text(QStringLiteral("var_txt_dir")));
    if (txt_folder.isEmpty()) txt_folder = parent_folder(files.front());
    // One substitution pass: a folder name holding "%2" must not take the later values.
    ui.log_line(QStringLiteral("[开始] TXT=%1  选中=%2  输出=%3  画布=%4x%5")
                    .arg(txt_folder, QString::number(files.size()), out_dir, QString::number(ctx_.cfg.canvas_w),
                         QString::number(ctx_.cfg.canvas_h)));

    const bool write_base = n == 0 || keep_base;
    const int files_per_title = (write_base ? 1 : 0) + n;
    const int files_total = static_cast<int>(files.size()) * files_per_title;
    int files_done = 0;
    ui.progress(0, files_total);

    // Every title is drawn with the same parameters: the form cannot change during a run.
    const ComposeParams params = compose_params_from_form(ctx_.form);

    // Titles are composed and encoded ahead on the workers; this thread reads the title files
    // (they depend on the form) and writes files and log lines in list order, so when title k
    // fails no file of a later title has been written.
    // A thread more than there are titles would only be started and stopped. A single title is
    // drawn on this thread: handing it to a worker and back would only add two wake-ups.
    const int threads = files.size() == 1 ? 0 : std::min(render_thread_count(), static_cast<int>(files.size()));
    std::optional<WorkerPool> pool(std::in_place, threads);
    OrderedResults<EncodedTitle> ahead(*pool, static_cast<std::size_t>(pool->size()) + 2);
    // Workers keep their canvas from title to title; this thread keeps none after the run.
    const bool keep_canvas = threads > 0;
    std::size_t next_to_start = 0;

    for (std::size_t k = 0; k < files.size(); ++k) {
        const QString& p = files[k];
        // Asked only between titles: every title is written with all its files or not at all,
        // and no temporary file is left behind.
        if (stop_->requested()) {
            pool.reset();
            ui.progress(0, 0);
            return stopped(static_cast<int>(k), static_cast<int>(files.size()));
        }
        try {
            while (next_to_start < files.size() && ahead.has_room()) {
                const TitlePair titles = list_._get_titles_for_path(files[next_to_start]);
                ahead.submit([params, titles, keep_canvas] {
                    // Each worker draws every title on the one canvas it keeps for the run.
                    thread_local Overlay spent;
                    Overlay overlay = _compose_overlay(params, titles.main_title, titles.sub_title,
                                                       keep_canvas ? std::move(spent) : Overlay{});
                    EncodedTitle encoded{encode_png(overlay.image, {overlay.main_reach, overlay.bottom_reach}),
                                         overlay.notes.texts()};
                    if (keep_canvas) spent = std::move(overlay);
                    return encoded;
                });
                ++next_to_start;
            }
            const EncodedTitle encoded = ahead.take();
            const QByteArray& png = encoded.png;

            const QString base_name = base_png_name(p, suffix);
            const QString base_path = join_path(out_folder, base_name);
            if (write_base) {
                write_file_replacing(base_path, png);
                ++result.base_count;
                ++files_done;
                ui.log_line(QStringLiteral("[生成] %1").arg(base_name));
            } else if (QFileInfo::exists(base_path)) {
                QFile::remove(base_path);  // a failure leaves the old file; the copies still follow
            }

            for (int i = 1; i <= n; ++i) {
                write_file_replacing(join_path(out_folder, copy_png_name(p, suffix, i)), png);
                ++result.copy_count;
                ++files_done;
            }
            if (n > 0) ui.log_line(QStringLiteral("        -> 裂变 _01.._%1").arg(copy_number(n)));
            for (const QString& hint : encoded.hints)
                ui.log_line(QStringLiteral("[提示] %1：%2").arg(QFileInfo(p).fileName(), hint));
            ui.progress(files_done, files_total);
        } catch (const std::exception& e) {
            pool.reset();  // stop rendering titles that will never be written
            ui.progress(0, 0);
            return fail(QStringLiteral("%1：%2").arg(p, what_of(e)));
        }
    }
    pool.reset();
    ui.progress(0, 0);

    const int total = result.base_count + result.copy_count;
    ui.log_line(QStringLiteral("[完成] 基础PNG=%1  裂变PNG=%2  合计=%3").arg(result.base_count).arg(result.copy_count).arg(total));
    result.message = QStringLiteral("生成完成：基础PNG %1 张，裂变PNG %2 张，合计 %3 张。")
                         .arg(result.base_count)
                         .arg(result.copy_count)
                         .arg(total);
    ui.message(MessageKind::Info, QStringLiteral("完成"), result.message);
    return result;
}

}  // namespace lt
