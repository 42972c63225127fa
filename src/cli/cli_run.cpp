#include "cli/cli_run.h"

#include "cli/cli_help.h"
#include "cli/cli_options.h"
#include "cli/cli_style.h"
#include "cli/cli_title_paths.h"
#include "cli/console_ui.h"
#include "cli/stop_signals.h"
#include "common/app_context.h"
#include "common/parse.h"
#include "settings/cfg_file.h"
#include "settings/cfg_file_read.h"
#include "settings/cfg_load.h"
#include "settings/form_actions.h"
#include "settings/form_init.h"
#include "settings/style_fields.h"
#include "settings/style_store.h"
#include "titles/batch_run.h"
#include "titles/title_files.h"
#include "titles/title_list.h"

#include <QFileInfo>

#include <optional>

namespace lt::cli {

namespace {

void print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

int run_cli(const QStringList& args, std::FILE* out, std::FILE* err, const ClipWriting& clips) {
    CliOptions options;
    TitleSelection titles;
    CfgPaths paths;
    std::optional<StickerConfig> style;
    try {
        options = parse_cli_args(args);
        if (options.help) {
            print(out, cli_help_text());
            return kExitComplete;
        }
        if (options.version) {
            print(out, cli_version_text());
            return kExitComplete;
        }
        titles = select_title_files(options.paths);
        paths = options.settings_file.isEmpty() ? cfg_paths_in(home_folder())
                                                : CfgPaths{QFileInfo(options.settings_file).absoluteFilePath(), {}};
        if (options.style) style = read_cli_style(*options.style, styles_folder_beside(paths.current));
    } catch (const UsageError& e) {
        print(err, QStringLiteral("title-sticker-cli: %1\n用法见 / see: title-sticker-cli --help\n").arg(QString::fromUtf8(e.what())));
        return kExitUsage;
    }

    // The command line never writes settings: an older file is upgraded in memory only, and
    // cfg_path stays empty, so the batch run's save stores nothing.
    AppContext ctx;
    bool home_unreadable = false;
    ctx.cfg = load_cfg_with(paths, [](const StickerConfig&) {}, &home_unreadable);
    // Clips come from --video or from the settings' video folder. This program leaves them to the
    // one that writes them before it has said or written anything, so nothing happens twice.
    if (!clips.maker && (options.video_dir || !trim_ws(ctx.cfg.video_dir).isEmpty())) {
        const QString reason = clips.hand_over ? clips.hand_over() : QStringLiteral("没有写成片的程序");
        print(err, QStringLiteral("title-sticker-cli: 无法写成片（%1）\nerror: cannot write clips (see the Chinese text)\n").arg(reason));
        return kExitFailed;
    }
    // As the window does, a damaged settings file gives way to the defaults, but not in silence.
    if (home_unreadable) {
        const QString reason = read_cfg_file_object(paths.current, [](std::string_view) { return false; }).reason;
        print(err, QStringLiteral("[提示] 设置文件 %1 无法读取（%2），本次使用默认设置。\n").arg(paths.current, reason));
    }
    // The style stands in for the settings' look for this run; the options below still win.
    if (style) copy_style_fields(*style, ctx.cfg);
    form_from_cfg(ctx.cfg, ctx.form);
    ConsoleUi ui(out, err, options.quiet);
    ctx.ui = &ui;
    TitleListActions title_list(ctx);
    FormActions form_actions(ctx);
    BatchRun run(ctx, title_list, form_actions);
    if (clips.maker) run.set_clip_maker(clips.maker);

    // Paths on the command line stand for a folder load or an addition in the window: the
    // title folder moves, and an automatic output folder follows it. With --out the automatic
    // folder would only be created empty and then replaced, so it is left alone.
    for (const QString& name : titles.unusable_names) ui.log_line(unusable_name_line(name));
    if (!titles.files.empty()) {
        ctx._title_items = titles.files;
        ctx.form.set_text(form_name(&StickerConfig::txt_dir), titles.title_folder);
        ctx.cfg.txt_dir = titles.title_folder;
        if (ctx.cfg.user_set_out == 0 && !options.out_dir) title_list._apply_auto_out_dir();
    }
    apply_to_form(options, ctx.form);

    // Static: the handler may still fire after the run returns. A stop asked before the first
    // title still counts, as this source is never cleared.
    static BatchStop stop;
    run.set_stop_source(stop);
    install_stop_signals(stop);
    const BatchResult result = run.generate_pngs();
    switch (result.outcome) {
        case BatchOutcome::Completed: return kExitComplete;
        case BatchOutcome::Refused: return kExitRefused;
        case BatchOutcome::Failed: return kExitFailed;
        case BatchOutcome::Stopped: return stop_signal() != 0 ? exit_code_for_signal(stop_signal()) : kExitFailed;
    }
    return kExitFailed;
}

}  // namespace lt::cli
