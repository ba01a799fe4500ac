#!/usr/bin/env python3
"""Writes the designed levels to content/Levels and their palettes to content/Palettes, and paints
the hand-made tutorial from its palette.

    python3 tools/level-builder/build_levels.py [content-dir]

Each level is a function below, in the order of the difficulty ramp. The opponents' policy
aims straight at the next objective and rolls about three quarters of the way there, give or
take eleven metres, so objectives sit on wide lanes (about 10 m) a dozen metres apart, with a
wall or rising ground behind each one to catch a long roll, and nothing between one objective
and the next that a straight roll cannot cross.
"""

import json
import math
import os
import sys

from course import Course
from palettes import palette

LEVELS = []


def level(fn):
    LEVELS.append(fn)
    return fn


def dress(c, cx, cz, trees=(), rocks=(), seed=1, radius=95):
    c.water()
    c.horizon(cx, cz, radius=radius, seed=seed)
    for t in trees:
        c.tree(*t, island=True) if len(t) < 4 else c.tree(t[0], t[1], t[2], t[3], island=True)
    for r in rocks:
        c.rock(*r)


def finish(c, pts, goal_yaw=0.0, every=11.0, look_ahead=25.0, w=10.0):
    """Objectives along the route, the goal pit at its end, the camera's point beyond and the
    course's name over the first stretch."""
    c.objectives_along(pts, every=every)
    c.sign(pts[0][0], pts[0][1] - 1, y=2.6)
    x, z, y = pts[-1]
    c.goal(x, z, y, w=w, yaw=goal_yaw)
    r = math.radians(goal_yaw)
    c.look(x + math.sin(r) * look_ahead, z + math.cos(r) * look_ahead)


# --- 1: a first bend and a gentle climb ---------------------------------------------------------
@level
def meadow_bend():
    c = Course("MeadowBend", "Meadow Bend", palette(0.30, 0.60, 0.02, 0.57))
    pts = [(0, -4, 0), (0, 12, 0), (8, 24, 0), (8, 36, 1.25), (2, 46, 1.25), (2, 58, 2.5), (2, 64, 2.5)]
    c.lane(pts, 10, start_cap=True)
    c.start(0, 0)
    finish(c, pts[1:])
    c.bumper(4.5, 18)
    dress(c, 4, 30, trees=[(-8, 4), (-9, 14), (-5, 26), (16, 14), (17, 30), (15, 46), (-5, 44), (-6, 58, 0, 1.3)],
          rocks=[(12, 8), (-3, 36)], seed=1)
    return c


# --- 2: stairs up to a sunny terrace ----------------------------------------------------------
@level
def sunny_steps():
    c = Course("SunnySteps", "Sunny Steps", palette(0.11, 0.95, 0.58, 0.55))
    pts = [(0, -4, 0), (0, 10, 0), (-7, 22, 0), (-7, 32, 1.25), (-7, 40, 1.25), (0, 50, 1.25), (0, 60, 2.5),
           (0, 66, 2.5)]
    c.lane(pts, 10, start_cap=True, stairs={2: 5, 5: 5})
    c.start(0, 0)
    finish(c, pts[1:])
    c.bumper(-3, 16)
    c.bumper(-3.5, 45, 1.25)
    dress(c, -3, 32, trees=[(8, 6), (9, 20), (-15, 10), (-16, 30), (7, 36), (-10, 56), (9, 58)], rocks=[(6, 28)], seed=2)
    return c


# --- 3: a garden of bumpers ---------------------------------------------------------------------
@level
def bumper_garden():
    c = Course("BumperGarden", "Bumper Garden", palette(0.92, 0.75, 0.50, 0.62))
    pts = [(0, -4, 0), (0, 14, 0), (9, 26, 0), (9, 38, 0), (0, 50, 0), (0, 60, 1.25), (0, 64, 1.25), (0, 74, 2.5), (0, 80, 2.5)]
    c.lane(pts, 11, start_cap=True)
    c.start(0, 0)
    finish(c, pts[1:])
    for x, z in [(-3, 9), (3, 9), (4.5, 20), (11.5, 30), (6.5, 33), (12, 40), (2, 45)]:
        c.bumper(x, z)
    dress(c, 4, 30, trees=[(-9, 6), (-8, 24), (19, 24), (18, 44), (-9, 40), (10, 56)], rocks=[(-6, 16)], seed=3)
    return c


# --- 4: sweepers across the lane ------------------------------------------------------------------
@level
def sweeper_lane():
    c = Course("SweeperLane", "Sweeper Lane", palette(0.55, 0.08, 0.95, 0.60))
    pts = [(0, -4, 0), (0, 14, 0), (-6, 26, 0), (-6, 40, 0), (0, 52, 0), (0, 62, 1.25), (0, 66, 1.25), (0, 76, 2.5), (0, 84, 2.5)]
    c.lane(pts, 10, start_cap=True)
    c.start(0, 0)
    finish(c, pts[1:])
    c.mover([(-3, 18), (3, 20)], (3.0, 0.9, 0.8))
    c.mover([(-9, 33), (-3, 33)], (3.5, 0.9, 0.8))
    c.mover([(-3, 79), (3, 79)], (3.0, 0.9, 0.8), top=2.5)
    dress(c, -2, 34, trees=[(8, 4), (9, 24), (-14, 16), (-15, 40), (7, 40), (-8, 56)], rocks=[(10, 14)], seed=4)
    return c


# --- 5: a fork by the lagoon: the narrow bridge or the long shore -------------------------------------
@level
def lagoon_fork():
    c = Course("LagoonFork", "Lagoon Fork", palette(0.16, 0.52, 0.85, 0.52, water_hue=0.48))
    # The safe way round the lagoon's shore.
    pts = [(0, -4, 0), (0, 10, 0), (10, 20, 0), (12, 32, 0), (6, 42, 0), (0, 48, 0), (0, 58, 1.25), (0, 62, 1.25), (0, 72, 2.5), (0, 78, 2.5)]
    # The lagoon side of the shore is open: a long roll there ends in the water.
    c.lane(pts, 10, start_cap=True, left=[0, 2, 5, 6, 7, 8])
    # The short way: a bare plank straight over the water, no rails.
    c.slab(-1.5, 27, 2.4, 32, top=0.0, color=c.p["wall"], base="Bridge")
    c.start(0, 0)
    finish(c, pts[1:])
    c.bumper(6, 28)
    dress(c, 4, 30, trees=[(-10, 6), (20, 14), (22, 36), (-9, 44), (12, 54)], rocks=[(5, 27, 0, 1.0)], seed=5)
    return c


# --- 6: tap blocks open a shortcut ---------------------------------------------------------------------
@level
def tap_tap_gate():
    c = Course("TapTapGate", "Tap Tap Gate", palette(0.75, 0.15, 0.32, 0.70))
    pts = [(0, -4, 0), (0, 12, 0), (-8, 22, 0), (-8, 34, 0), (-8, 44, 1.25), (0, 54, 1.25), (0, 64, 2.5),
           (0, 72, 2.5)]
    c.lane(pts, 10, start_cap=True, stairs={5: 5})
    c.start(0, 0)
    finish(c, pts[1:])
    # Gates that hop across the lane on every tap: a quick tap can shut an opponent's line.
    c.block([(4, 6), (-4, 6)], (2.0, 0.9, 1.0))
    c.block([(-11.5, 30), (-4.5, 30)], (3.0, 0.9, 1.0))
    c.mover([(-3, 58), (3, 58)], (3.0, 0.9, 0.8), top=1.25)
    c.bumper(-4, 17)
    dress(c, -3, 34, trees=[(9, 6), (-16, 14), (-17, 36), (6, 30), (9, 50), (-9, 58)], rocks=[(-14, 24)], seed=6)
    return c


# --- 7: switchbacks up the canyon ----------------------------------------------------------------------
@level
def canyon_climb():
    c = Course("CanyonClimb", "Canyon Climb", palette(0.04, 0.08, 0.55, 0.58, far_hue=0.06))
    pts = [(0, -4, 0), (0, 12, 0), (0, 22, 1.25), (10, 32, 1.25), (10, 44, 2.5), (0, 54, 2.5), (0, 64, 3.75),
           (-8, 74, 3.75), (-8, 84, 5.0), (-8, 90, 5.0)]
    c.lane(pts, 10, start_cap=True, stairs={3: 6, 5: 5})
    c.start(0, 0)
    finish(c, pts[1:])
    c.bumper(5, 30, 1.25)
    c.mover([(2, 50), (8, 50)], (3.0, 0.9, 0.8), top=2.5)
    c.bumper(-4, 71, 3.75)
    dress(c, 2, 40, trees=[(-10, 8), (12, 12), (-8, 30), (20, 40), (-12, 48), (10, 70)],
          rocks=[(10, 20), (-4, 40), (6, 62), (-18, 80)], seed=7)
    return c


# --- 8: trampolines between terraces ----------------------------------------------------------------------
@level
def bounce_terraces():
    c = Course("BounceTerraces", "Bounce Terraces", palette(0.45, 0.88, 0.12, 0.56))
    pts = [(0, -4, 0), (0, 14, 0), (8, 26, 0), (8, 38, 1.25), (0, 48, 1.25), (0, 60, 2.5), (0, 66, 2.5)]
    c.lane(pts, 10, start_cap=True)
    c.start(0, 0)
    finish(c, pts[1:])
    c.trampoline(2.5, 8, 0.0, d=2.4)
    c.bumper(4, 43, 1.25)
    c.trampoline(-2, 44, 1.25, d=2.2)
    dress(c, 4, 32, trees=[(-9, 6), (-8, 26), (18, 20), (17, 44), (-9, 44), (9, 60)], rocks=[(14, 8)], seed=8)
    return c


# --- 9: bridges over the ice water ------------------------------------------------------------------------
@level
def frost_bridges():
    c = Course("FrostBridges", "Frost Bridges", palette(0.62, 0.58, 0.90, 0.60, water_hue=0.56))
    pts = [(0, -4, 0), (0, 10, 0), (0, 18, 0), (8, 28, 0), (8, 40, 0), (0, 50, 0), (0, 60, 1.25), (0, 64, 1.25), (0, 74, 2.5), (0, 80, 2.5)]
    c.lane(pts, 9, start_cap=True, left=[0, 1, 3, 4, 5, 6, 7, 8], right=[0, 1, 3, 4, 5, 6, 7, 8])
    c.start(0, 0)
    finish(c, pts[1:])
    # Open edges along the bridges: a bumper throws the careless into the water.
    c.bumper(-2, 15)
    c.bumper(4, 34)
    c.mover([(4, 45), (-2, 47)], (3.0, 0.9, 0.8))
    # A float out on the ice water: a creature thrown far off the bridges bounces high on it.
    c.trampoline(-14, 30, -1.6, d=3.0, big=True, in_water=True)
    dress(c, 4, 32, trees=[(-10, 20), (18, 24), (17, 46), (-9, 50)], rocks=[(-6, 6), (14, 12)], seed=9)
    return c


# --- 10: sweepers on the stairs ---------------------------------------------------------------------------
@level
def autumn_stairs():
    c = Course("AutumnStairs", "Autumn Stairs", palette(0.07, 0.62, 0.98, 0.05, far_hue=0.03))
    pts = [(0, -4, 0), (0, 12, 0), (0, 22, 1.25), (-8, 32, 1.25), (-8, 44, 1.25), (0, 54, 1.25), (0, 64, 2.5),
           (0, 70, 2.5)]
    c.lane(pts, 10, start_cap=True, stairs={1: 5, 5: 5})
    c.start(0, 0)
    finish(c, pts[1:])
    c.mover([(-11, 36), (-5, 38)], (3.0, 0.9, 0.8), top=1.25)
    c.block([(-11.5, 44), (-4.5, 44)], (3.0, 0.9, 1.0), top=1.25)
    c.bumper(-3, 27, 1.25)
    c.bumper(-4, 50, 1.25)
    dress(c, -3, 34, trees=[(9, 8), (-10, 10), (8, 30), (-16, 24), (-16, 48), (8, 46)], rocks=[(6, 60)], seed=10)
    return c


# --- 11: hopping between islands --------------------------------------------------------------------------
@level
def island_hop():
    c = Course("IslandHop", "Island Hop", palette(0.40, 0.05, 0.08, 0.53, water_hue=0.50))
    pts = [(0, -4, 0), (0, 12, 0), (-6, 24, 0), (-6, 36, 0), (2, 48, 0), (2, 58, 1.25), (2, 62, 1.25), (2, 72, 2.5), (2, 78, 2.5)]
    c.lane(pts, 10, start_cap=True, left=[0, 2, 3, 4, 5, 6, 7], right=[0, 2, 4, 5, 6, 7])
    c.start(0, 0)
    finish(c, pts[1:])
    c.bumper(3, 18)
    c.bumper(-9, 40)
    c.mover([(-1, 44), (5, 44)], (3.0, 0.9, 0.8))
    # A float in the water by the open stretch throws a fallen creature high (and back down).
    c.trampoline(12, 52, -1.6, d=3.0, big=True, in_water=True)
    dress(c, -2, 32, trees=[(10, 6), (-14, 16), (4, 30), (-16, 44), (12, 52)], rocks=[(-3, 8)], seed=11)
    return c


# --- 12: the summit: everything at once --------------------------------------------------------------------
@level
def summit_rush():
    c = Course("SummitRush", "Summit Rush", palette(0.80, 0.45, 0.13, 0.72, night=True, water_hue=0.66))
    pts = [(0, -4, 0), (0, 12, 0), (8, 22, 0), (8, 32, 1.25), (0, 42, 1.25), (-6, 52, 1.25), (-6, 64, 2.5),
           (0, 72, 2.5), (0, 78, 2.5)]
    c.lane(pts, 10, start_cap=True, stairs={2: 5}, left=[0, 1, 2, 3, 5, 6, 7], right=[0, 1, 2, 3, 5, 6, 7])
    c.start(0, 0)
    finish(c, pts[1:])
    c.bumper(3, 7)
    c.block([(2, 16), (6, 19)], (4.0, 0.9, 1.0))
    c.mover([(3, 37), (-2, 40)], (3.0, 0.9, 0.8), top=1.25)
    c.bumper(-6, 46, 1.25)
    c.trampoline(-1, 45, 1.25, d=2.2)
    dress(c, 0, 36, trees=[(-9, 8), (18, 18), (16, 40), (-14, 40), (-14, 64), (9, 60)], rocks=[(-8, 26)], seed=12)
    return c


# --- 0: the tutorial is laid out by hand; only its colours come from here ---------------------------
TUTORIAL_PALETTE = palette(0.40, 0.92, 0.55, 0.56)


def paint_tutorial(content):
    """Gives the hand-made tutorial its palette (floor, stripes and walls painted from it, the
    palette asset written and named, the sky set) and the scenery round it."""
    c = Course("Tutorial", "Tutorial", TUTORIAL_PALETTE)
    path = os.path.join(content, "Levels", "Tutorial.json")
    with open(path) as f:
        t = json.load(f)
    paint = {"Floor": c.p["ground"], "Stripe": c.p["ground2"], "Wall": c.p["wall"]}
    for node in t["children"][0]["children"]:
        for prefix, colour in paint.items():
            if node["name"].startswith(prefix):
                node["components"][0]["fields"]["color"] = [round(v, 3) for v in colour]
    # The world round it, like every course's: the lake, a ring of far hills and a few trees.
    c.course = t["children"][0]["children"]
    c.water()
    c.horizon(0, 8, radius=90, seed=13)
    for x, z in [(-9, 2), (9, 8), (-9, 16), (10, 22), (-7, 28)]:
        c.tree(x, z, island=True)
    c.rock(8, -4)
    t["children"] = [n for n in t["children"] if n["name"] != "Scenery"]
    t["children"].insert(1, {"name": "Scenery", "components": [{"type": "Scenery"}], "children": c.decor})
    sky = c.p["sky"]
    t["components"] = [comp for comp in t["components"] if comp["type"] not in ("ColorsManager", "LevelSky")]
    t["components"] += [{"type": "ColorsManager", "fields": {"paletteResource": "Palettes/Tutorial"}},
                        {"type": "LevelSky", "fields": {"skyTop": [round(v, 3) for v in sky[0]],
                                                        "skyHorizon": [round(v, 3) for v in sky[1]],
                                                        "skyBottom": [round(v, 3) for v in sky[2]]}}]
    with open(path, "w") as f:
        json.dump(t, f, indent=1)
        f.write("\n")
    with open(os.path.join(content, "Palettes", "Tutorial.json"), "w") as f:
        json.dump(c.palette_asset(), f, indent=2)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content")
    paint_tutorial(content)
    print("Tutorial")
    for fn in LEVELS:
        c = fn()
        c.write(content)
        print(c.name)


if __name__ == "__main__":
    main()
