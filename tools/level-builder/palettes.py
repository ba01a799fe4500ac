"""Level palettes: one per course, built round a hue so neighbouring levels read apart."""

import colorsys


def hsv(h, s, v):
    return list(colorsys.hsv_to_rgb(h % 1.0, max(0.0, min(1.0, s)), max(0.0, min(1.0, v))))


def palette(ground_hue, wall_hue, accent_hue, sky_hue, water_hue=0.55, far_hue=None, night=False):
    """Colours for ground, walls, accents, sky, far scenery and water, plus the toon shading."""
    far_hue = ground_hue if far_hue is None else far_hue
    dim = 0.82 if night else 1.0
    return {
        "ground": hsv(ground_hue, 0.42, 0.86 * dim),
        "ground2": hsv(ground_hue + 0.02, 0.50, 0.78 * dim),
        "wall": hsv(wall_hue, 0.30, 0.92 * dim),
        "accent": hsv(accent_hue, 0.72, 0.95),
        "accent2": hsv(accent_hue + 0.08, 0.35, 1.0),
        "tramp": hsv(accent_hue + 0.45, 0.65, 0.95),
        "tramp_big": hsv(accent_hue + 0.55, 0.75, 0.90),
        "mover": hsv(wall_hue + 0.5, 0.60, 0.90),
        "block": hsv(accent_hue + 0.25, 0.65, 0.92),
        "goal": hsv(0.13, 0.80, 1.0),
        "water": hsv(water_hue, 0.60, 0.85 * dim),
        "sky": (hsv(sky_hue, 0.62, 0.92 * dim), hsv(sky_hue + 0.03, 0.22, 1.0 * dim), hsv(sky_hue, 0.12, 1.0 * dim)),
        "far": hsv(far_hue, 0.30, 0.80 * dim),
        "far2": hsv(far_hue + 0.05, 0.25, 0.88 * dim),
        "trunk": hsv(0.07, 0.55, 0.55),
        "leaf": hsv(ground_hue + 0.03, 0.60, 0.70 * dim),
        "rock": hsv(wall_hue, 0.15, 0.75 * dim),
        "shading": {
            "shadow": hsv(sky_hue + 0.1, 0.55, 0.42) + [0.36],
            "dark": hsv(sky_hue + 0.05, 0.28, 0.86 * dim) + [1.0],
            "top": hsv(0.12, 0.22, 1.0) + [0.32],
            "bright": hsv(0.14, 0.08, 1.0) + [0.5],
            "outline2": hsv(accent_hue, 0.75, 1.0) + [1.0],
            "brightness": 1.0 if night else 1.05,
        },
    }
