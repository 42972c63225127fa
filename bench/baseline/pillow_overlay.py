#!/usr/bin/env python3
"""A plain Pillow rendering of the default title overlay, kept only as a speed baseline.

For every .txt file of TITLES_DIR it draws the overlay that title-sticker-cli draws with its
default settings - the main title set vertically, one character per line, with a stroke and a
blurred shadow, the subtitle under it, and the bottom bar of left tag, red rounded seal with
vertical text and right tag - on a transparent 1080x1920 canvas, and writes {stem}.png into
OUT_DIR. It is written the way one would write it plainly with Pillow: fonts loaded afresh for
every title, every element on a layer of the whole canvas, Pillow's own blur, compositing and PNG
defaults, one title after another. It is not meant to match the program pixel for pixel, only to
do the same drawing work, so that bench/baseline/pillow_batch.sh can compare the two.

usage: pillow_overlay.py [--title-from-text] TITLES_DIR OUT_DIR
As in the default settings the main title is the file's name; with --title-from-text it is the
file's first non-empty line instead. The subtitle is the second non-empty line.
"""
import argparse
import math
import os
import sys
from pathlib import Path

from PIL import Image, ImageDraw, ImageFilter, ImageFont

# The program's default settings.
CANVAS_W, CANVAS_H = 1080, 1920
MAIN_FONT = ""  # empty: the first installed fallback font
SMALL_FONT = ""
FALLBACK_FONTS = [
    "/usr/share/fonts/truetype/arphic/ukai.ttc",  # AR PL UKai
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",  # WenQuanYi Zen Hei
]
MAIN_SIZE, SMALL_SIZE = 160, 36
MAIN_COLOR, MAIN_COLOR_ALPHA = "#FFFFFF", 255
MAIN_STROKE, MAIN_STROKE_COLOR = 2, "#000000"
MAIN_SHADOW, MAIN_SHADOW_ALPHA = True, 140
SMALL_COLOR = "#FFFFFF"
BOTTOM_STROKE, BOTTOM_STROKE_COLOR, BOTTOM_STROKE_ALPHA = 2, "#000000", 255
BOTTOM_SHADOW, BOTTOM_SHADOW_ALPHA = True, 120
MAIN_X_RATIO, MAIN_Y_RATIO = 0.5, 0.35
BOTTOM_X_RATIO, BOTTOM_Y_RATIO = 0.5, 0.6
LEFT_TAG, RIGHT_TAG, SEAL_TEXT = "国风", "首秒", "拾光"
SEAL_W, SEAL_H, SEAL_R = 70, 88, 14
SEAL_COLOR = "#DC2323"


def load_font(path, size):
    if path and os.path.exists(path):
        return ImageFont.truetype(path, size)
    for candidate in FALLBACK_FONTS:
        if os.path.exists(candidate):
            return ImageFont.truetype(candidate, size)
    return ImageFont.load_default()


def hex_to_rgba(text, alpha=255):
    s = (text or "").strip()
    if s.startswith("#"):
        s = s[1:]
    if len(s) == 3:
        s = "".join(c * 2 for c in s)
    try:
        return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16), alpha)
    except ValueError:
        return (255, 255, 255, alpha)


def to_vertical(text):
    return "\n".join(c for c in (text or "") if not c.isspace())


def bbox_multiline(draw, text, font, spacing=0):
    if not text:
        return (0, 0, 0, 0)
    return draw.multiline_textbbox((0, 0), text, font=font, spacing=spacing, align="center")


def draw_text_with_shadow(img, pos, text, font, fill, stroke_width=0, stroke_fill=(0, 0, 0, 0),
                          shadow=False, shadow_offset=(2, 2), shadow_alpha=140, spacing=0, align="center"):
    if not text:
        return
    x, y = pos
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    if shadow:
        shadow_layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
        black = (0, 0, 0, shadow_alpha)
        ImageDraw.Draw(shadow_layer).multiline_text(
            (x + shadow_offset[0], y + shadow_offset[1]), text, font=font, fill=black,
            spacing=spacing, align=align, stroke_width=stroke_width, stroke_fill=black)
        shadow_layer = shadow_layer.filter(ImageFilter.GaussianBlur(2))
        layer = Image.alpha_composite(layer, shadow_layer)
    ImageDraw.Draw(layer).multiline_text(
        (x, y), text, font=font, fill=fill, spacing=spacing, align=align,
        stroke_width=stroke_width, stroke_fill=stroke_fill)
    img.alpha_composite(layer)


def draw_seal(img, center, text, font, w, h, bg, fg, radius=12, vertical=True):
    cx, cy = center
    x0, y0 = math.trunc(cx - w / 2), math.trunc(cy - h / 2)
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    draw = ImageDraw.Draw(layer)
    draw.rounded_rectangle((x0, y0, x0 + w, y0 + h), radius=radius, fill=bg)
    text = (text or "").strip() or "拾光"
    if vertical:
        text = "\n".join(text)
    left, top, right, bottom = bbox_multiline(draw, text, font, 2)
    tw, th = right - left, bottom - top
    draw.multiline_text((math.trunc(cx - tw / 2), math.trunc(cy - th / 2)), text, font=font, fill=fg,
                        spacing=2, align="center")
    img.alpha_composite(layer)


def compose_overlay(main_title, sub_title=""):
    w, h = CANVAS_W, CANVAS_H
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    measure = ImageDraw.Draw(img)
    main_cx, main_cy = math.trunc(w * MAIN_X_RATIO), math.trunc(h * MAIN_Y_RATIO)
    bottom_cx, bottom_cy = math.trunc(w * BOTTOM_X_RATIO), math.trunc(h * BOTTOM_Y_RATIO)

    main_font = load_font(MAIN_FONT, MAIN_SIZE)
    small_font = load_font(SMALL_FONT, SMALL_SIZE)
    seal_font = load_font(SMALL_FONT, max(10, min(180, math.trunc(SMALL_SIZE * 0.78))))

    main_fill = hex_to_rgba(MAIN_COLOR, MAIN_COLOR_ALPHA)
    main_stroke_fill = hex_to_rgba(MAIN_STROKE_COLOR, 200)
    small_fill = hex_to_rgba(SMALL_COLOR, 255)
    bottom_stroke_fill = hex_to_rgba(BOTTOM_STROKE_COLOR, BOTTOM_STROKE_ALPHA)

    # Main title, vertical, then the subtitle under it.
    text = to_vertical(main_title)
    left, top, right, bottom = bbox_multiline(measure, text, main_font, 8)
    tw, th = right - left, bottom - top
    x, y = math.trunc(main_cx - tw / 2), math.trunc(main_cy - th / 2)
    draw_text_with_shadow(img, (x, y), text, main_font, main_fill, MAIN_STROKE, main_stroke_fill,
                          MAIN_SHADOW, (2, 2), MAIN_SHADOW_ALPHA, 8)
    if sub_title:
        sub_font = load_font(SMALL_FONT, max(12, math.trunc(SMALL_SIZE * 0.82)))
        sub = sub_title.strip()
        left, top, right, bottom = bbox_multiline(measure, sub, sub_font, 2)
        sw = right - left
        draw_text_with_shadow(img, (math.trunc(main_cx - sw / 2), math.trunc(y + th + 14)), sub, sub_font,
                              (255, 255, 255, 220), 0, (0, 0, 0, 0), True, (1, 1), 120, 2)

    # Bottom bar: left tag, seal, right tag.
    gap = 16
    left, top, right, bottom = bbox_multiline(measure, LEFT_TAG, small_font, 2)
    wl, hl = right - left, bottom - top
    left, top, right, bottom = bbox_multiline(measure, RIGHT_TAG, small_font, 2)
    hr = bottom - top
    lx, ly = math.trunc(bottom_cx - SEAL_W / 2 - gap - wl), math.trunc(bottom_cy - hl / 2)
    rx, ry = math.trunc(bottom_cx + SEAL_W / 2 + gap), math.trunc(bottom_cy - hr / 2)
    draw_text_with_shadow(img, (lx, ly), LEFT_TAG, small_font, small_fill, BOTTOM_STROKE, bottom_stroke_fill,
                          BOTTOM_SHADOW, (1, 1), BOTTOM_SHADOW_ALPHA, 2)
    draw_seal(img, (bottom_cx, bottom_cy), SEAL_TEXT, seal_font, SEAL_W, SEAL_H,
              hex_to_rgba(SEAL_COLOR, 235), (255, 255, 255, 245), SEAL_R, True)
    draw_text_with_shadow(img, (rx, ry), RIGHT_TAG, small_font, small_fill, BOTTOM_STROKE, bottom_stroke_fill,
                          BOTTOM_SHADOW, (1, 1), BOTTOM_SHADOW_ALPHA, 2)
    return img


def read_titles(path):
    lines = [line.strip() for line in path.read_text(encoding="utf-8-sig").splitlines()]
    lines = [line for line in lines if line]
    return (lines[0] if lines else ""), (lines[1] if len(lines) > 1 else "")


def main():
    parser = argparse.ArgumentParser(description="Plain Pillow rendering of the default title overlay.")
    parser.add_argument("--title-from-text", action="store_true",
                        help="take the main title from the file's first line, not from its name")
    parser.add_argument("titles_dir", type=Path)
    parser.add_argument("out_dir", type=Path)
    args = parser.parse_args()

    files = sorted((p for p in args.titles_dir.iterdir() if p.is_file() and p.suffix.lower() == ".txt"),
                   key=lambda p: p.name.lower())
    args.out_dir.mkdir(parents=True, exist_ok=True)
    for path in files:
        main_title, sub_title = read_titles(path)
        if not args.title_from_text:
            main_title = path.stem
        compose_overlay(main_title, sub_title).save(args.out_dir / f"{path.stem}.png", "PNG")
    return 0


if __name__ == "__main__":
    sys.exit(main())
