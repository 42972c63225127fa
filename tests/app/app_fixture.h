#pragma once
// A main window started in a temporary home with a recording desktop, and drops synthesized
// the way the window system delivers them: to the window, at the point over a widget.

#include "app/app_window.h"
#include "settings/cfg_file.h"
#include "support/recording_ui.h"
#include "support/temp_home.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>

namespace lt::test {

class AppTest : public ::testing::Test {
protected:
    // Members go in reverse: the window before the recorder and the home it uses.
    TempHome home;
    RecordingUi ui;
    std::unique_ptr<App> app;

    App& start(bool imaging = true) {
        app = std::make_unique<App>(App::Options{&ui, [imaging] { return imaging; }});
        return *app;
    }
    App& start_shown() {
        start();
        app->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        return *app;
    }

    QString cfg_file() const { return home.file(QStringLiteral(".title_sticker_cn_v1_5.json")); }
    void store(const StickerConfig& cfg) { ASSERT_TRUE(_save_cfg(cfg, cfg_file())); }
    StickerConfig stored() const { return _load_cfg(cfg_paths_in(home.path())); }
    // Stores cfg (automatic preview off) with a title folder in dir that holds one title,
    // 第1集.txt, and an output folder beside it; returns what was stored.
    StickerConfig store_with_a_title(StickerConfig cfg, const QTemporaryDir& dir) {
        cfg.auto_open_preview = 0;
        cfg.txt_dir = dir.filePath(QStringLiteral("稿件"));
        cfg.out_dir = dir.filePath(QStringLiteral("out"));
        cfg.user_set_out = 1;
        write_file(cfg.txt_dir + QStringLiteral("/第1集.txt"), "山河故人\n一别经年\n");
        store(cfg);
        return cfg;
    }

    template <class W>
    W* find(const QString& object_name) const {
        W* w = app->findChild<W*>(object_name);
        EXPECT_NE(w, nullptr) << object_name.toStdString();
        return w;
    }
    QString form(const char* name) const { return app->context().form.text(QString::fromLatin1(name)); }

    // Drags the data over the widget's centre and drops it there; false when nothing took it.
    bool drop_on(QWidget* onto, const QMimeData& data) {
        QWindow* window = app->windowHandle();
        const QPoint pos = onto->mapTo(app.get(), onto->rect().center());
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        if (!enter.isAccepted()) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(window, &leave);
            return false;
        }
        QDragMoveEvent move(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent drop(QPointF(pos), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &drop);
        return drop.isAccepted();
    }

    static std::unique_ptr<QMimeData> files(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        return data;
    }
};

}  // namespace lt::test
