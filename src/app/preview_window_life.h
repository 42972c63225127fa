#pragma once
// The second half of PreviewController (preview_window_life.cpp): how the preview window
// opens where it was, keeps its box size, 1:1 and safe-area options, stores its geometry and
// closes. The class is declared whole in preview_controller.h and stays one class, because
// both halves work on the same window, drag and refresh state; the file split only keeps what
// the window shows (preview_controller.cpp) apart from the window's life.

#include "app/preview_controller.h"
