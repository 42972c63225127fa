#pragma once
// What the batch benchmarks share: generated title files, a run pointed at them, and a UI that
// turns an error box into an exception instead of waiting for a click.

#include "common/app_context.h"
#include "common/headless_ui.h"
#include "settings/form_init.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace lt::bench {

// count files "第001集.txt"... in folder, each with a title and a subtitle line.
inline QStringList make_titles(const QString& folder, int count) {
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 1; i <= count; ++i) {
        const QString path = QStringLiteral("%1/第%2集.txt").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write a title file");
        f.write(QStringLiteral("山河故人第%1回\n旧梦重温\n").arg(i).toUtf8());
        paths << path;
    }
    return paths;
}

// Default settings, the given titles listed, and the output in out_dir. The context's cfg_path
// stays empty, so the run saves no settings.
inline void list_titles_for_run(AppContext& ctx, const QString& title_dir, const QString& out_dir,
                                const QStringList& paths) {
    form_from_cfg(ctx.cfg, ctx.form);
    ctx._title_items.assign(paths.begin(), paths.end());
    ctx.form.set_text(QStringLiteral("var_txt_dir"), title_dir);
    ctx.form.set_text(QStringLiteral("var_out_dir"), out_dir);
}

// A headless run whose error boxes throw; the other boxes are dropped.
class ThrowingUi : public HeadlessUi {
public:
    void message(MessageKind kind, const QString&, const QString& text) override {
        if (kind == MessageKind::Error) throw std::runtime_error(text.toStdString());
    }
};

}  // namespace lt::bench
