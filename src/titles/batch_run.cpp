#include "titles/batch_run.h"

#include "common/parse.h"
#include "render/compose.h"
#include "render/font.h"
#include "render/kept_glyphs.h"
#include "settings/cfg_fields.h"
#include "render/png_writer.h"
#include "settings/save_cfg.h"
#include "titles/batch_file_writer.h"
#include "titles/clip_pairing.h"
#include "titles/ordered_results.h"
#include "titles/output_names.h"
#include "titles/title_entries.h"
#include "titles/title_files.h"
#include "titles/title_table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <optional>
#include <set>

namespace lt {

namespace {

const QString kErrorTitle = QStringLiteral("错误");

// The clip beside a PNG: the same name ending in .mp4.
QString clip_name_for_png(const QString& png) {
    return png.endsWith(QStringLiteral(".png")) ? png.chopped(4) + QStringLiteral(".mp4") : png + QStringLiteral(".mp4");
}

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

}  // namespace

// A composed title ready to write, with what the composition found worth telling.
struct EncodedTitle {
    QByteArray png;
    QStringList hint_lines;  // whole "[提示]" lines, each naming what it is about
    Image overlay;  // kept only when a clip is written from it
};

QString BatchRun::_name_suffix() const {
    const bool main_on = ctx_.form.flag(form_name(&StickerConfig::gen_main));
    const bool bottom_on = ctx_.form.flag(form_name(&StickerConfig::gen_bottom));
    if (main_on && !bottom_on) return QStringLiteral("_main");
    if (!main_on && bottom_on) return QStringLiteral("_bottom");
    return {};
}

// What a run works from once its checks have passed.
struct BatchRun::Plan {
    std::vector<QString> files;
    std::vector<TitleEntry> entries;  // a title file, or one row of a table
    QString out_dir;
    QString out_folder;  // out_dir as Qt's file classes must see it to take it literally
    QString suffix;
    int copies = 0;
    bool write_base = true;
    int files_total = 0;
    QString save_failure;  // the "[失败]" line of a settings save that failed, or empty
    // With a video folder: each entry's clip (empty without one) and whether a cell named it.
    bool with_clips = false;
    std::vector<ClipPairing> clips;
    QStringList skipped_rows;  // table rows left out for a cell that could not be read
};

BatchResult BatchRun::generate_pngs() { return start(std::nullopt); }

BatchResult BatchRun::generate_selected_pngs() { return start(list_.selected_entries()); }

BatchResult BatchRun::start(const std::optional<std::vector<TitleEntry>>& only) {
    BatchResult result;
    const RunningMark running(ctx_.batch_running);
    if (stop_ == &own_stop_) own_stop_.clear();

    QString failure;
    const QString save_failure = prepare(failure, !only);
    if (!failure.isEmpty()) return fail(result, failure);
    std::optional<Plan> plan = check(result, only);
    if (!plan) return result;
    plan->save_failure = save_failure;
    if (!QDir().mkpath(plan->out_folder)) return fail(result, QStringLiteral("无法创建输出目录 %1").arg(plan->out_dir));
    // Temporary files of runs that were killed before they could remove them.
    remove_stale_temp_files(plan->out_folder);
    run(*plan, result);
    if (result.outcome == BatchOutcome::Completed) report(result);
    // A clip that could not be read does not stop the others, but the run did not complete.
    if (result.outcome == BatchOutcome::Completed && result.clip_failures > 0) result.outcome = BatchOutcome::Failed;
    return result;
}

// The form into the record, the list filled from the title folder when it is empty, the
// automatic output folder, and one save. Returns the save's "[失败]" line, if any; a title folder
// that cannot be listed puts its reason into failure.
QString BatchRun::prepare(QString& failure, bool whole_list) {
    form_actions_._sync_cfg_from_ui();

    if (whole_list && ctx_._title_items.empty()) {
        const QString dir = ctx_.cfg.txt_dir;
        if (!dir.isEmpty() && QFileInfo(dir).isDir()) {
            QStringList found, unusable;
            try {
                found = list_title_files(dir, &unusable);
            } catch (const std::exception& e) {
                failure = QStringLiteral("无法读取标题文件夹（%1）").arg(what_of(e));
                return {};
            }
            for (const QString& name : unusable) ctx_.ui->log_line(unusable_name_line(name));
            ctx_._title_items.assign(found.begin(), found.end());
            list_._rebuild_title_listbox(true);
        }
    }

    if (ctx_.cfg.user_set_out == 0 && ctx_.cfg.out_dir.isEmpty()) {
        list_._apply_auto_out_dir();
        form_actions_._sync_cfg_from_ui();
    }

    const QString save_error = write_cfg(ctx_);
    if (save_error.isEmpty()) return {};
    const QString save_failure = QStringLiteral("[失败] %1").arg(save_error);
    ctx_.ui->log_line(save_failure);
    return save_failure;
}

// The refusals, in order; nothing is written when one applies.
std::optional<BatchRun::Plan> BatchRun::check(BatchResult& result,
                                               const std::optional<std::vector<TitleEntry>>& only) {
    if (ctx_.cfg.gen_main == 0 && ctx_.cfg.gen_bottom == 0) {
        refuse(result, QStringLiteral("至少勾选一个生成内容（主标题或底部条）。"));
        return std::nullopt;
    }
    Plan plan;
    // A selection is run from the files its entries come from, each file once, in list order.
    std::set<QString> wanted;
    if (only) {
        for (const TitleEntry& e : *only) {
            if (e.path.isEmpty()) continue;
            wanted.insert(entry_key(e));
            if (std::find(plan.files.begin(), plan.files.end(), e.path) == plan.files.end()) plan.files.push_back(e.path);
        }
    } else {
        for (const QString& p : ctx_._title_items)
            if (!p.isEmpty()) plan.files.push_back(p);
    }
    if (plan.files.empty()) {
        refuse(result, QStringLiteral("没有选择任何标题。"));
        return std::nullopt;
    }
    plan.out_dir = ctx_.cfg.out_dir;
    if (plan.out_dir.isEmpty()) {
        refuse(result, QStringLiteral("输出目录为空。"));
        return std::nullopt;
    }
    // Tables are read afresh, all before the first PNG: one that has become unreadable since
    // it was listed stops the run with nothing written.
    TitleEntries expanded = expand_title_entries(plan.files);
    if (!expanded.failures.empty()) {
        fail(result, table_error_text(expanded.failures.front().path, expanded.failures.front().reason));
        return std::nullopt;
    }
    plan.skipped_rows = expanded.skipped;
    // Rows taken off the list stay off; a selection keeps only its own rows.
    for (TitleEntry& e : expanded.entries)
        if (list_.listed(e) && (!only || wanted.count(entry_key(e)))) plan.entries.push_back(std::move(e));
    if (plan.entries.empty()) {
        refuse(result, QStringLiteral("没有选择任何标题。"));
        return std::nullopt;
    }
    plan.suffix = _name_suffix();
    plan.copies = static_cast<int>(ctx_.cfg.make_variant_copies);
    // One title would silently overwrite (or remove) another's PNG: nothing is written then.
    std::vector<OutputSource> sources;
    sources.reserve(plan.entries.size());
    for (const TitleEntry& e : plan.entries) sources.push_back({entry_key(e), entry_output_stem(e), entry_label(e)});
    if (const auto clashes = find_output_clashes(sources, plan.suffix, plan.copies); !clashes.empty()) {
        refuse(result, output_clash_text(clashes));
        return std::nullopt;
    }
    // A name the file system cannot hold would stop the run halfway: refused before any write.
    if (const auto overlong = find_overlong_names(sources, plan.suffix, plan.copies); !overlong.empty()) {
        refuse(result, overlong_names_text(overlong));
        return std::nullopt;
    }
    // Names are joined to the folder, never interpreted: a title named ":开场" or "~x" stays
    // inside the output folder.
    plan.out_folder = literal_path(plan.out_dir);
    const QString video_dir = trim_ws(ctx_.cfg.video_dir);
    if (clip_maker_ && !video_dir.isEmpty()) {
        if (!QFileInfo(literal_path(video_dir)).isDir()) {
            refuse(result, QStringLiteral("视频文件夹不存在：%1").arg(video_dir));
            return std::nullopt;
        }
        plan.with_clips = true;
        // A clip written over its own source would destroy it: nothing is written then.
        for (const TitleEntry& e : plan.entries) {
            plan.clips.push_back(pair_clip(e, video_dir));
            const QString& clip = plan.clips.back().clip;
            if (clip.isEmpty()) continue;
            const QString dest = join_path(plan.out_folder, base_png_name_of_stem(entry_output_stem(e), plan.suffix));
            const QString dest_clip = clip_name_for_png(dest);
            const QFileInfo a(literal_path(clip)), b(dest_clip);
            if (a.absoluteFilePath() == b.absoluteFilePath() ||
                (b.exists() && a.exists() && a.canonicalFilePath() == b.canonicalFilePath())) {
                refuse(result, QStringLiteral("成片会覆盖源视频，请换一个输出目录：%1").arg(clip));
                return std::nullopt;
            }
        }
    }
    plan.write_base = plan.copies == 0 || ctx_.cfg.keep_base_png != 0;
    plan.files_total = static_cast<int>(plan.entries.size()) * ((plan.write_base ? 1 : 0) + plan.copies);
    return plan;
}

// The titles composed and encoded ahead on the workers, taken in list order.
struct BatchRun::Ahead {
    explicit Ahead(std::size_t titles)
        // A thread more than there are titles would only be started and stopped. A single
        // title is drawn on this thread: handing it to a worker and back would only add two
        // wake-ups.
        : threads(titles == 1 ? 0 : std::min(render_thread_count(), static_cast<int>(titles))),
          keep_canvas(threads > 0),
          pool(std::in_place, threads),
          results(*pool, static_cast<std::size_t>(pool->size()) + 2) {}

    const int threads;
    // Workers keep their canvas from title to title; this thread keeps none after the run.
    const bool keep_canvas;
    std::optional<WorkerPool> pool;
    OrderedResults<EncodedTitle> results;
    std::size_t next_to_start = 0;
    // How a file was read is told once per file: a table's notices come with its first row.
    std::set<QString> noticed_files;
};

void BatchRun::run(const Plan& plan, BatchResult& result) {
    log_run_start(plan);
    int files_done = 0;
    ctx_.ui->progress(0, plan.files_total);
    // Titles are composed and encoded ahead on the workers; this thread reads the title files
    // (they depend on the form) and writes files and log lines in list order, so when title k
    // fails no file of a later title has been written.
    Ahead ahead(plan.entries.size());
    const int total = static_cast<int>(plan.entries.size());
    for (std::size_t k = 0; k < plan.entries.size(); ++k) {
        // Asked only between titles: every title is written with all its files or not at all,
        // and no temporary file is left behind.
        if (stop_->requested()) {
            end_run(ahead);
            stopped(result, static_cast<int>(k), total);
            return;
        }
        try {
            queue_titles(plan, ahead);
            if (!write_next(plan, k, ahead, files_done, result)) {
                end_run(ahead);
                stopped(result, static_cast<int>(k) + 1, total);
                return;
            }
        } catch (const std::exception& e) {
            end_run(ahead);  // stop rendering titles that will never be written
            fail(result, QStringLiteral("%1：%2").arg(entry_label(plan.entries[k]), what_of(e)));
            return;
        }
    }
    end_run(ahead);
}

void BatchRun::log_run_start(const Plan& plan) {
    UiPort& ui = *ctx_.ui;
    ui.clear_log();
    if (!plan.save_failure.isEmpty()) ui.log_line(plan.save_failure);  // still worth knowing once the run starts
    QString title_folder = trim_ws(ctx_.form.text(form_name(&StickerConfig::txt_dir)));
    if (title_folder.isEmpty()) title_folder = parent_folder(plan.files.front());
    // One substitution pass: a folder name holding "%2" must not take the later values.
    ui.log_line(QStringLiteral("[开始] 标题文件夹=%1  选中=%2  输出=%3  画布=%4x%5")
                    .arg(title_folder, QString::number(plan.entries.size()), plan.out_dir, QString::number(ctx_.cfg.canvas_w),
                         QString::number(ctx_.cfg.canvas_h)));
    for (const QString& row : plan.skipped_rows) ui.log_line(QStringLiteral("[提示] %1").arg(row));
}

void BatchRun::queue_titles(const Plan& plan, Ahead& ahead) {
    while (ahead.next_to_start < plan.entries.size() && ahead.results.has_room()) {
        const TitleEntry& next = plan.entries[ahead.next_to_start];
        const EntryTitles read = list_.titles_for_entry(next);
        const TitlePair titles = read.titles;
        // How the file was read is about the file; what the drawing found is about the entry.
        QStringList lines;
        if (ahead.noticed_files.insert(next.path).second)
            for (const QString& notice : read.notices) lines << hint_line(file_name(next.path), notice);
        const QString entry_named = entry_name(next);
        // The form cannot change during a run: every title is drawn with its parameters, a
        // table row with its own cells in place of the form's values where it gives them.
        const ComposeParams entry_params = compose_params_for_entry(ctx_.form, next);
        const bool keep_overlay = plan.with_clips && !plan.clips[ahead.next_to_start].clip.isEmpty();
        const bool keep_canvas = ahead.keep_canvas;
        ahead.results.submit([entry_params, titles, lines, entry_named, keep_canvas, keep_overlay] {
            QStringList hint_lines = lines;
            auto noted = [&](const Overlay& overlay) {
                for (const QString& note : overlay.notes.texts()) hint_lines << hint_line(entry_named, note);
            };
            // A title that only becomes a PNG is written from its element layers: no canvas of
            // megabytes is drawn on, nor read back.
            if (!keep_overlay) {
                const Overlay overlay = _compose_overlay(entry_params, titles.main_title, titles.sub_title, Overlay{},
                                                         OverlayPixels::Layers);
                noted(overlay);
                return EncodedTitle{encode_png(entry_params.w, entry_params.h, overlay.layers), hint_lines, {}};
            }
            // A clip needs the picture itself. Each worker draws such titles on the one canvas it
            // keeps for the run.
            thread_local Overlay spent;
            Overlay overlay = _compose_overlay(entry_params, titles.main_title, titles.sub_title,
                                               keep_canvas ? std::move(spent) : Overlay{});
            noted(overlay);
            EncodedTitle encoded{encode_png(overlay.image, {overlay.main_reach, overlay.bottom_reach}), hint_lines,
                                 overlay.image};
            if (keep_canvas) spent = std::move(overlay);
            return encoded;
        });
        ++ahead.next_to_start;
    }
}

bool BatchRun::write_next(const Plan& plan, std::size_t k, Ahead& ahead, int& files_done, BatchResult& result) {
    UiPort& ui = *ctx_.ui;
    const EncodedTitle encoded = ahead.results.take();
    // Installed fonts skipped while drawing, told before the title that met them.
    for (const QString& notice : take_font_notices()) ui.log_line(QStringLiteral("[提示] %1").arg(notice));
    files_done += write_title(plan, plan.entries[k], encoded, result);
    ui.progress(files_done, plan.files_total);
    return !plan.with_clips || write_clip(plan, k, encoded, result);
}

void BatchRun::end_run(Ahead& ahead) {
    ahead.pool.reset();
    // The glyphs this run had to draw are there for the next without being drawn again.
    keep_new_glyphs();
    ctx_.ui->progress(0, 0);
}

// Writes one title's files with its log lines; returns how many files it wrote. Throws on a
// failed write.
int BatchRun::write_title(const Plan& plan, const TitleEntry& entry, const EncodedTitle& encoded, BatchResult& result) {
    UiPort& ui = *ctx_.ui;
    const QString stem = entry_output_stem(entry);
    const QByteArray& png = encoded.png;
    int written = 0;
    const QString base_name = base_png_name_of_stem(stem, plan.suffix);
    const QString base_path = join_path(plan.out_folder, base_name);
    if (plan.write_base) {
        write_file_replacing(base_path, png);
        ++result.base_count;
        ++written;
        ui.log_line(QStringLiteral("[生成] %1").arg(base_name));
    } else if (QFileInfo::exists(base_path)) {
        QFile::remove(base_path);  // a failure leaves the old file; the copies still follow
    }

    for (int i = 1; i <= plan.copies; ++i) {
        write_file_replacing(join_path(plan.out_folder, copy_png_name_of_stem(stem, plan.suffix, i)), png);
        ++result.copy_count;
        ++written;
    }
    if (plan.copies > 0) ui.log_line(QStringLiteral("        -> 裂变 _01.._%1").arg(copy_number(plan.copies)));
    for (const QString& line : encoded.hint_lines) ui.log_line(line);
    return written;
}

bool BatchRun::write_clip(const Plan& plan, std::size_t k, const EncodedTitle& encoded, BatchResult& result) {
    UiPort& ui = *ctx_.ui;
    const TitleEntry& entry = plan.entries[k];
    const ClipPairing& pairing = plan.clips[k];
    if (pairing.clip.isEmpty()) {
        ui.log_line(hint_line(entry_name(entry), QStringLiteral("视频文件夹中没有同名视频，只生成 PNG。")));
        return true;
    }
    const QString png = join_path(plan.out_folder, base_png_name_of_stem(entry_output_stem(entry), plan.suffix));
    ClipJob job;
    job.source = literal_path(pairing.clip);
    job.dest = clip_name_for_png(png);
    job.overlay = &encoded.overlay;
    job.opening = ctx_.cfg.opening_seconds;
    job.fade = ctx_.cfg.fade_seconds;
    job.reencode_all = ctx_.cfg.reencode_all != 0;
    job.stop_requested = [this] { return stop_->requested(); };
    const QString name = QFileInfo(job.dest).fileName();
    const int titles = static_cast<int>(plan.entries.size());
    job.progress = [&ui, &name, k, titles](std::int64_t done, std::int64_t total) {
        ui.clip_progress({name, static_cast<int>(k) + 1, titles, done, total});
    };
    try {
        const ClipDone done = clip_maker_->make(job);
        ++result.clip_count;
        ui.log_line(QStringLiteral("[成片] %1：%2").arg(name, done.summary));
        for (const QString& hint : done.hints) ui.log_line(hint_line(name, hint));
    } catch (const ClipStopped&) {
        // The title's PNG stays and is counted; the clip it was writing does not exist.
        ui.log_line(QStringLiteral("[停止] %1：成片未写完，已删除。").arg(name));
        return false;
    } catch (const ClipWriteError& e) {
        throw FileWriteError(QStringLiteral("无法写入 %1（%2）").arg(job.dest, what_of(e)).toStdString());
    } catch (const ClipError& e) {
        ++result.clip_failures;
        ui.log_line(QStringLiteral("[失败] %1：无法读取视频（%2）").arg(QFileInfo(pairing.clip).fileName(), what_of(e)));
    }
    return true;
}

void BatchRun::report(BatchResult& result) {
    before_box();
    const int total = result.base_count + result.copy_count;
    const QString clips = result.clip_count > 0 ? QStringLiteral(" 成片=%1").arg(result.clip_count) : QString();
    ctx_.ui->log_line(
        QStringLiteral("[完成] 基础PNG=%1  裂变PNG=%2  合计=%3").arg(result.base_count).arg(result.copy_count).arg(total) +
        clips);
    result.message = QStringLiteral("生成完成：基础PNG %1 张，裂变PNG %2 张，合计 %3 张。")
                         .arg(result.base_count)
                         .arg(result.copy_count)
                         .arg(total);
    if (result.clip_count > 0 || result.clip_failures > 0)
        result.message += QStringLiteral("成片 %1 个").arg(result.clip_count) +
                          (result.clip_failures > 0 ? QStringLiteral("，%1 个视频无法读取（见日志）。").arg(result.clip_failures)
                                                    : QStringLiteral("。"));
    if (ctx_.ui->message_with_action(MessageKind::Info, QStringLiteral("完成"), result.message, QStringLiteral("打开输出目录")))
        list_.open_out_dir();
}

BatchResult& BatchRun::refuse(BatchResult& result, const QString& text) {
    before_box();
    ctx_.ui->message(MessageKind::Error, kErrorTitle, text);
    result.outcome = BatchOutcome::Refused;
    result.message = text;
    return result;
}

// A failure in the middle of a run is shown where the user looks, in the log and in a box,
// instead of escaping the button's handler; files written so far stay.
BatchResult& BatchRun::fail(BatchResult& result, const QString& text) {
    before_box();
    ctx_.ui->log_line(QStringLiteral("[失败] %1").arg(text));
    ctx_.ui->message(MessageKind::Error, kErrorTitle, text);
    result.outcome = BatchOutcome::Failed;
    result.message = text;
    return result;
}

void BatchRun::stopped(BatchResult& result, int titles_done, int titles_total) {
    before_box();
    const int total = result.base_count + result.copy_count;
    ctx_.ui->log_line(QStringLiteral("[停止] 已生成标题=%1/%2  基础PNG=%3  裂变PNG=%4  合计=%5")
                          .arg(titles_done)
                          .arg(titles_total)
                          .arg(result.base_count)
                          .arg(result.copy_count)
                          .arg(total));
    result.outcome = BatchOutcome::Stopped;
    result.message = QStringLiteral("已停止生成：已写出基础PNG %1 张，裂变PNG %2 张，合计 %3 张；其余 %4 个标题未生成。")
                         .arg(result.base_count)
                         .arg(result.copy_count)
                         .arg(total)
                         .arg(titles_total - titles_done);
    ctx_.ui->message(MessageKind::Warning, QStringLiteral("提示"), result.message);
}

}  // namespace lt
