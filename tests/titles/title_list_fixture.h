#pragma once
// A main-window context without a window: default form, a recorder for the desktop, the
// settings file inside a temporary home, and a temporary folder for title files.

#include "common/app_context.h"
#include "settings/cfg_file.h"
#include "settings/cfg_format.h"
#include "settings/form_init.h"
#include "support/recording_ui.h"
#include "support/temp_home.h"
#include "titles/title_list.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lt::test {

class TitleListFixture : public ::testing::Test {
protected:
    TitleListFixture() {
        ctx.form = default_form_values();
        ctx.ui = &ui;
        ctx.cfg_path = cfg_paths_in(home.path()).current;
        ctx.refresh_preview = [this] { ++previews_refreshed; };
        ctx.maybe_open_preview_and_refresh = [this] { ++previews_opened; };
    }

    // A path below the temporary folder (nothing is created).
    QString at(const QString& rel) const { return tmp.filePath(rel); }
    QString make_dir(const QString& rel) const {
        QDir().mkpath(at(rel));
        return at(rel);
    }
    QString make_txt(const QString& rel, const QByteArray& text = "标题\n副标题\n") const {
        return write_file(at(rel), text);
    }

    bool cfg_written() const { return QFileInfo::exists(ctx.cfg_path); }
    // The settings file holds exactly the record as it is now.
    void expect_cfg_file_matches_record() const {
        ASSERT_TRUE(cfg_written());
        EXPECT_EQ(read_file(ctx.cfg_path), serialize_cfg(ctx.cfg));
    }
    QString out_dir() const { return ctx.form.text(QStringLiteral("var_out_dir")); }
    QString txt_dir() const { return ctx.form.text(QStringLiteral("var_txt_dir")); }
    QStringList items() const { return QStringList(ctx._title_items.begin(), ctx._title_items.end()); }

    TempHome home;
    QTemporaryDir tmp;
    RecordingUi ui;
    AppContext ctx;
    TitleListActions list{ctx};
    int previews_refreshed = 0;
    int previews_opened = 0;
};

}  // namespace lt::test
