"""Building blocks for Kwimbo's level templates.

A course is written as lanes (polylines of way points with a width and a floor height at each
point), plus obstacles placed on them. `Course.write()` turns it into the template JSON the game
loads from content/Levels, and the palette asset it names into content/Palettes.

Conventions are the game's: metres, Y up, Z forward, X right, yaw in degrees (0 = +Z, 90 = +X).
The creature is a ball of diameter 1; the water surface is at WATER_Y everywhere.
"""

import json
import math
import os

WATER_Y = -1.5
#: Floors and cliffs reach down into the water, so every course stands on the lake.
BASE_Y = -2.2
#: Side walls: a ball rolling into them at its centre height is stopped, and the aiming camera
#: (several metres up, behind the creature) sees over them.
WALL_H = 0.9
WALL_T = 0.8
#: Ground tiles: metres a side of the two-shade pattern on every floor, so speed and distance read.
TILE = 2.0


def r3(v):
    return [round(float(c), 3) for c in v]


def yaw_of(dx, dz):
    return math.degrees(math.atan2(dx, dz))


def shade(c, k):
    return [min(1.0, max(0.0, x * k)) for x in c[:3]]


class Course:
    def __init__(self, name, title, palette):
        self.name = name
        self.title = title
        self.p = palette
        self.course = []
        self.decor = []
        self.spawns = []
        self.objectives = []
        self.looks = []
        self.counts = {}

    # --- naming ---------------------------------------------------------------------------
    def uid(self, base):
        n = self.counts.get(base, 0)
        self.counts[base] = n + 1
        return f"{base}{n}"

    @staticmethod
    def body(shape, size, color=None, **fields):
        f = {"shape": shape, "size": r3(size)}
        if color is not None:
            f["color"] = r3(color[:4]) if len(color) > 3 else r3(color)
        f.update(fields)
        return {"type": "PrimitiveBody", "fields": f}

    def node(self, base, position, components=(), rotation=None, tag=None, children=None, where=None):
        n = {"name": self.uid(base)}
        if tag:
            n["tag"] = tag
        n["position"] = r3(position)
        if rotation is not None and any(abs(a) > 1e-6 for a in rotation):
            n["rotation"] = r3(rotation)
        if components:
            n["components"] = list(components)
        if children:
            n["children"] = children
        (self.course if where is None else where).append(n)
        return n

    # --- ground -----------------------------------------------------------------------------
    def slab(self, x, z, w, l, top=0.0, yaw=0.0, color=None, bottom=BASE_Y, base="Floor"):
        """A solid block of ground, top face at `top`, reaching down to `bottom`."""
        h = top - bottom
        return self.node(base, (x, bottom + h / 2, z),
                         [self.body("Box", (w, h, l), color or self.p["ground"], pattern=TILE)], rotation=(0, yaw, 0))

    def pad(self, x, z, d, top=0.0, color=None, bottom=BASE_Y, solid=True, where=None):
        h = top - bottom
        return self.node("Pad", (x, bottom + h / 2, z),
                         [self.body("Cylinder", (d, h, d), color or self.p["ground"], pattern=TILE,
                                    **({} if solid else {"solid": False}))],
                         where=where)

    def slope(self, x1, z1, y1, x2, z2, y2, w, color=None, visible=True):
        """A sloping floor from (x1, z1) at height y1 to (x2, z2) at height y2: a tilted slab
        with a solid wedge under it down to the lake."""
        dx, dz, dy = x2 - x1, z2 - z1, y2 - y1
        run = math.hypot(dx, dz)
        length = math.hypot(run, dy)
        pitch = -math.degrees(math.atan2(dy, run))
        yaw = yaw_of(dx, dz)
        t = 0.6
        mx, mz, my = (x1 + x2) / 2, (z1 + z2) / 2, (y1 + y2) / 2
        # The slab's top face passes through the two end points.
        c = math.cos(math.radians(pitch))
        extra = {} if visible else {"visible": False}
        self.node("Slope", (mx, my - t / 2 / c, mz),
                  [self.body("Box", (w, t, length), color or self.p["ground"], pattern=TILE, **extra)],
                  rotation=(pitch, yaw, 0))
        lo = min(y1, y2)
        if lo - BASE_Y > 0.05:
            u = self.slab(mx, mz, w * 0.98, run * 0.98, top=lo - 0.05, yaw=yaw, color=shade(self.p["ground"], 0.8),
                          base="Under")
            u["components"][0]["fields"].update(extra)

    def stairs(self, x1, z1, y1, x2, z2, y2, w, steps, color=None):
        """Steps from (x1, z1, y1) up or down to (x2, z2, y2). A ball would bounce off every
        riser, so the steps are what the eye sees and a smooth slope along their noses is what
        the creature rolls on."""
        dx, dz = x2 - x1, z2 - z1
        run = math.hypot(dx, dz)
        yaw = yaw_of(dx, dz)
        ux, uz = dx / run, dz / run
        depth = run / steps
        for i in range(steps):
            top = y1 + (y2 - y1) * (i + 1) / steps
            cx = x1 + ux * depth * (i + 0.5)
            cz = z1 + uz * depth * (i + 0.5)
            col = color or (self.p["ground"] if i % 2 == 0 else self.p["ground2"])
            h = top - BASE_Y
            self.node("Step", (cx, BASE_Y + h / 2, cz),
                      [self.body("Box", (w, h, depth + 0.02), col, solid=False, pattern=TILE)], rotation=(0, yaw, 0))
        rise = (y2 - y1) / steps
        # The rolling surface runs from the first riser's foot to the last step's nose.
        self.slope(x1, z1, y1 + rise * 0.15, x2 - ux * depth * 0.5, z2 - uz * depth * 0.5, y2, w, visible=False)
        self.slab(x2 - ux * depth * 0.25, z2 - uz * depth * 0.25, w, depth * 0.5, top=y2, yaw=yaw, color=col,
                  base="Landing")

    # --- walls ------------------------------------------------------------------------------
    def wall(self, x1, z1, x2, z2, top=0.0, h=WALL_H, t=WALL_T, color=None, base="Wall"):
        dx, dz = x2 - x1, z2 - z1
        length = math.hypot(dx, dz) + t * 0.5
        return self.node(base, ((x1 + x2) / 2, top + h / 2, (z1 + z2) / 2),
                         [self.body("Box", (t, h, length), color or self.p["wall"], friction=0.3)],
                         rotation=(0, yaw_of(dx, dz), 0))

    def slope_wall(self, x1, z1, y1, x2, z2, y2, h=WALL_H, t=WALL_T, color=None):
        dx, dz, dy = x2 - x1, z2 - z1, y2 - y1
        run = math.hypot(dx, dz)
        length = math.hypot(run, dy)
        pitch = -math.degrees(math.atan2(dy, run))
        self.node("Wall", ((x1 + x2) / 2, (y1 + y2) / 2 + h / 2, (z1 + z2) / 2),
                  [self.body("Box", (t, h, length + t * 0.5), color or self.p["wall"], friction=0.3)],
                  rotation=(pitch, yaw_of(dx, dz), 0))

    # --- lanes ------------------------------------------------------------------------------
    def lane(self, pts, w, left=True, right=True, stairs=None, start_cap=False, end_cap=False, alt=True):
        """A walled lane through way points (x, z, floor height). Level stretches are slabs,
        rising or falling ones slopes (or stairs, for the segment indices in `stairs`, a dict
        index -> step count). Joints get a round pad so bends have no gaps. `left`/`right` are
        booleans or lists of segment indices that have that wall."""
        stairs = stairs or {}

        def has(side, i):
            return side is True or (isinstance(side, (list, tuple, set)) and i in side)

        # Bends happen on the level: where a slope tops out into a bend, a short level stretch
        # is added first, so the joint pad that fills the bend's outer corner is flush.
        new_pts, seg_of = [pts[0]], []
        for i in range(1, len(pts)):
            x, z, y = pts[i]
            new_pts.append(pts[i])
            seg_of.append(i - 1)
            if i < len(pts) - 1 and pts[i - 1][2] < y - 1e-6:
                a = yaw_of(x - pts[i - 1][0], z - pts[i - 1][1])
                b = yaw_of(pts[i + 1][0] - x, pts[i + 1][1] - z)
                if abs((b - a + 180) % 360 - 180) > 1:
                    dx, dz = x - pts[i - 1][0], z - pts[i - 1][1]
                    L = math.hypot(dx, dz)
                    new_pts.append((x + dx / L * 3.0, z + dz / L * 3.0, y))
                    seg_of.append(i)
        stairs = {k: stairs[seg_of[k]] for k in range(len(seg_of)) if seg_of[k] in stairs
                  and (k == 0 or seg_of[k - 1] != seg_of[k])}
        left = left if left is True else [k for k in range(len(seg_of)) if has(left, seg_of[k])]
        right = right if right is True else [k for k in range(len(seg_of)) if has(right, seg_of[k])]
        pts = new_pts
        n = len(pts)
        segs = list(range(n - 1))

        for i in segs:
            (x1, z1, y1), (x2, z2, y2) = pts[i], pts[i + 1]
            col = self.p["ground"] if (i % 2 == 0 or not alt) else self.p["ground2"]
            if i in stairs:
                self.stairs(x1, z1, y1, x2, z2, y2, w, stairs[i])
            elif abs(y2 - y1) < 1e-6:
                length = math.hypot(x2 - x1, z2 - z1)
                self.slab((x1 + x2) / 2, (z1 + z2) / 2, w, length, top=y1, yaw=yaw_of(x2 - x1, z2 - z1), color=col)
            else:
                self.slope(x1, z1, y1, x2, z2, y2, w, color=col)
        for i in range(1, n - 1):
            x, z, y = pts[i]
            # A round pad fills the outer corner of a bend. Where a slope climbs to the joint
            # the pad would stand proud of it, so such joints must run straight on instead.
            climbs_in = pts[i - 1][2] < y - 1e-6 or pts[i + 1][2] < y - 1e-6
            if climbs_in:
                a = yaw_of(x - pts[i - 1][0], z - pts[i - 1][1])
                b = yaw_of(pts[i + 1][0] - x, pts[i + 1][1] - z)
                if abs((b - a + 180) % 360 - 180) > 1:
                    raise ValueError(f"{self.name}: the lane bends at {pts[i]} where a slope arrives")
                continue
            self.pad(x, z, w, top=y, color=self.p["ground"] if i % 2 else self.p["ground2"])

        # Mitred wall lines on both sides.
        def offset(side):
            out = []
            for i in range(n):
                x, z, y = pts[i]
                dirs = []
                if i > 0:
                    dirs.append((x - pts[i - 1][0], z - pts[i - 1][1]))
                if i < n - 1:
                    dirs.append((pts[i + 1][0] - x, pts[i + 1][1] - z))
                nx = nz = 0.0
                for dx, dz in dirs:
                    L = math.hypot(dx, dz)
                    nx += dz / L
                    nz += -dx / L
                L = math.hypot(nx, nz)
                nx, nz = nx / L, nz / L
                # Normal of the first adjoining segment, for the mitre length.
                dx, dz = dirs[0]
                L0 = math.hypot(dx, dz)
                cosang = (nx * dz / L0 + nz * -dx / L0)
                k = (w / 2 + WALL_T / 2) / max(cosang, 0.35)
                out.append((x + side * nx * k, z + side * nz * k, y))
            return out

        for side, flag in ((-1, left), (1, right)):
            line = offset(side)
            for i in segs:
                if not has(flag, i):
                    continue
                (ax, az, ay), (bx, bz, by) = line[i], line[i + 1]
                if abs(ay - by) < 1e-6:
                    self.wall(ax, az, bx, bz, top=ay)
                else:
                    # Beside a rise the wall is a bank from the lower floor to above the upper
                    # one: nothing can come to rest on a sloping wall top.
                    self.wall(ax, az, bx, bz, top=min(ay, by), h=WALL_H + abs(by - ay))
        if start_cap:
            l, r = offset(-1)[0], offset(1)[0]
            self.wall(l[0], l[1], r[0], r[1], top=pts[0][2])
        if end_cap:
            l, r = offset(-1)[-1], offset(1)[-1]
            self.wall(l[0], l[1], r[0], r[1], top=pts[-1][2])

    # --- things on the course -----------------------------------------------------------------
    def bumper(self, x, z, top=0.0, d=1.6, h=1.2):
        vfx = {"name": "VFX", "position": [0, h / 2, 0],
               "components": [{"type": "ParticleSystem", "fields": {"duration": 0.3, "startLifetime": 0.3}}]}
        n = self.node("Bumper", (x, top + h / 2, z),
                      [self.body("Cylinder", (d, h, d), visible=False, bounciness=1.0, bounceCombine="Maximum",
                                 friction=0.2)], tag="Bumper")
        name = n["name"]
        n["children"] = [{"name": "Visual",
                          "components": [self.body("Cylinder", (d, h, d), self.p["accent"], solid=False),
                                         {"type": "Bumper", "fields": {"bumperVFX": f"Course/{name}/Visual/VFX"}}],
                          "children": [vfx,
                                       {"name": "Cap", "position": [0, h / 2 + 0.05, 0],
                                        "components": [self.body("Cylinder", (d * 0.7, 0.12, d * 0.7),
                                                                 self.p["accent2"], solid=False)]}]}]
        return n

    def trampoline(self, x, z, top=0.0, d=3.0, big=False, in_water=False):
        tag = "BigTrampoline" if big else "SmallTrampoline"
        n = self.node("Trampoline", (x, top + 0.3, z),
                      [self.body("Box", (d * 0.8, 0.6, d * 0.8), isTrigger=True, visible=False)], tag=tag)
        name = n["name"]
        col = self.p["tramp_big"] if big else self.p["tramp"]
        n["children"] = [{"name": "Pad", "position": [0, -0.35, 0],
                          "components": [self.body("Cylinder", (d, 0.2, d), col), {"type": "Animator"},
                                         {"type": "Trampoline", "fields": {"inWater": in_water,
                                                                          "animator": f"Course/{name}/Pad"}}]},
                         {"name": "Rim", "position": [0, -0.4, 0],
                          "components": [self.body("Cylinder", (d + 0.5, 0.18, d + 0.5), self.p["accent2"],
                                                   solid=False)]}]
        if in_water:
            # A float under the pad, so it reads as sitting on the lake.
            n["children"].append({"name": "Float", "position": [0, -0.55, 0],
                                  "components": [self.body("Cylinder", (d + 0.9, 0.3, d + 0.9), self.p["wall"],
                                                           solid=False)]})
        return n

    def mover(self, points, size, top=0.0, color=None):
        """A wall that slides for ever between `points` (x, z), 2 s a leg; creatures it touches
        ride along."""
        name = self.uid("Mover")
        kids = [{"name": "Platform", "tag": "Platform", "position": r3((points[0][0], top + size[1] / 2, points[0][1])),
                 "components": [self.body("Box", size, color or self.p["mover"], motion="Kinematic", friction=0.3)]}]
        for i, (x, z) in enumerate(points):
            kids.append({"name": f"P{i}", "position": r3((x, top + size[1] / 2, z))})
        self.course.append({"name": name, "components": [
            {"type": "Wall", "fields": {"platform": f"Course/{name}/Platform",
                                        "changesPosList": [f"Course/{name}/P{i}" for i in range(len(points))]}}],
                            "children": kids})

    def block(self, points, size, top=0.0, color=None):
        """A block that hops to its next position on every tap of the screen."""
        name = self.uid("TapBlock")
        kids = [{"name": "Platform", "tag": "Platform", "position": r3((points[0][0], top + size[1] / 2, points[0][1])),
                 "components": [self.body("Box", size, color or self.p["block"], motion="Kinematic", friction=0.5)]}]
        for i, (x, z) in enumerate(points):
            kids.append({"name": f"P{i}", "position": r3((x, top + size[1] / 2, z))})
        self.course.append({"name": name, "components": [
            {"type": "Block", "fields": {"cube": f"Course/{name}/Platform",
                                         "changesPosList": [f"Course/{name}/P{i}" for i in range(len(points))]}}],
                            "children": kids})

    def goal(self, x, z, top=3.0, w=10.0, l=7.0, yaw=0.0, depth=3.0, fall=0.8):
        """The goal: a pit below the lane's end at (x, z), running `l` metres along `yaw`. An
        arrival is stopped where it meets the trigger and then drops to the pit's floor, so
        arrivals never block the way in. The trigger lies more than the ground probe's reach
        above the floor, so a creature stopped in it is still falling, never resting in the air."""
        r = math.radians(yaw)
        fx, fz = math.sin(r), math.cos(r)
        rx, rz = fz, -fx

        def at(u, v):  # u across, v along from the entrance
            return x + rx * u + fx * v, z + rz * u + fz * v

        # The floor falls away from the way in, so arrivals roll to the back and the next ones
        # drop onto the bare slope, not onto a creature (which would stop them in the air).
        front, floor = top - depth, top - depth - fall
        cx, cz = at(0, l / 2)
        self.slope(*at(0, 0), front, *at(0, l), floor, w + WALL_T * 2, color=self.p["goal"])
        h = top + WALL_H - floor
        for s in (-1, 1):
            self.wall(*at(s * (w / 2 + WALL_T / 2), 0), *at(s * (w / 2 + WALL_T / 2), l + WALL_T / 2), top=floor,
                      h=h, color=self.p["accent2"])
        self.wall(*at(-(w / 2 + WALL_T), l + WALL_T / 2), *at(w / 2 + WALL_T, l + WALL_T / 2), top=floor, h=h,
                  color=self.p["accent2"])
        # Two goal volumes: one in the air over the pit, met while falling (well beyond the
        # ground probe's reach, so the arrival drops on down instead of resting in the air), and
        # one along the back wall for creatures that rolled in under it.
        trig_top, lip = top - 0.3, 1.1
        tx, tz = at(0, (l + lip) / 2)
        n = self.node("Goal", (tx, trig_top - 0.35, tz),
                      [self.body("Box", (w, 0.7, l - lip), isTrigger=True, visible=False)],
                      rotation=(0, yaw, 0), tag="Goal")
        bx, bz = at(0, l - 1.0)
        self.node("GoalBack", (bx, floor + 0.8, bz), [self.body("Box", (w, 1.6 + fall, 2.0), isTrigger=True,
                                                                   visible=False)], rotation=(0, yaw, 0), tag="Goal")
        gold, acc = self.p["goal"], self.p["accent"]
        rel = top - n["position"][1]
        back = -(l - lip) / 2
        # A round arch over the way in: a tube along half an ellipse from one foot to the other.
        half, rise, feet = w / 2 + 0.5, 3.6, back - lip
        arch = []
        for k in range(9):
            a = math.pi * (1 - k / 8)
            arch += [half * math.cos(a), rel + rise * math.sin(a), feet]
        kids = [{"name": "Arch", "components": [self.body("Rail", (1, 1, 1), acc, solid=False, points=r3(arch),
                                                          tubeRadius=0.35)]}]
        kids.append({"name": "Pole", "position": r3((0, rel + rise + 0.9, feet)),
                     "components": [self.body("Cylinder", (0.14, 1.8, 0.14), self.p["wall"], solid=False)]})
        # The cloth hangs from the pole's top and waves in the wind.
        kids.append({"name": "Flag", "position": r3((0.07, rel + rise + 1.4, feet)),
                     "components": [self.body("Flag", (1.4, 0.8, 0), gold, solid=False, wave=0.28)]})
        n["children"] = kids
        self.objective(*at(0, l - 1.0), floor)

    def water(self, x=0.0, z=0.0, w=400.0, l=400.0):
        self.node("Water", (x, WATER_Y, z), [self.body("Water", (w, 1, l), self.p["water"] + [0.85])], where=self.decor)

    # --- the level's points -------------------------------------------------------------------
    def start(self, x, z, top=0.0, yaw=0.0, gap=1.6):
        """Four spawns in a row across the heading `yaw`."""
        r = math.radians(yaw)
        rx, rz = math.cos(r), -math.sin(r)
        for k in range(4):
            o = (k - 1.5) * gap
            self.spawns.append(((x + rx * o, top + 0.5, z + rz * o), yaw))

    def objectives_along(self, pts, every=12.0, skip_first=6.0):
        """Objectives on the centre line of a way-point polyline, one every `every` metres
        (the first `skip_first` metres in), heights following the floor."""
        segs = []
        total = 0.0
        for (x1, z1, y1), (x2, z2, y2) in zip(pts, pts[1:]):
            L = math.hypot(x2 - x1, z2 - z1)
            segs.append((total, L, (x1, z1, y1), (x2, z2, y2)))
            total += L
        d = skip_first
        while d < total - 1.0:
            for start, L, (x1, z1, y1), (x2, z2, y2) in segs:
                if start <= d <= start + L:
                    t = (d - start) / L
                    self.objective(x1 + (x2 - x1) * t, z1 + (z2 - z1) * t, y1 + (y2 - y1) * t)
                    break
            d += every
        return total

    def objective(self, x, z, top=0.0):
        self.objectives.append((x, top + 0.5, z))

    def look(self, x, z, y=0.0):
        self.looks.append((x, y, z))

    def sign(self, x, z, y=4.5):
        """The course's name, hung in the air where the aiming view at the start shows it."""
        self.node("Sign", (x, y, z), [{"type": "TextLabel", "fields": {"text": self.title, "size": 0.8,
                                                                      "color": r3(self.p["goal"]), "onTop": True}}],
                  where=self.decor)

    # --- scenery ------------------------------------------------------------------------------
    def footprints(self):
        """The ground plan of every body on the course: ("box", x, z, yaw, half_w, half_l) or
        ("disc", x, z, radius), in world metres."""
        out = []

        def walk(node, px, pz, pyaw):
            lx, _, lz = node.get("position", [0.0, 0.0, 0.0])
            r = math.radians(pyaw)
            x = px + lx * math.cos(r) + lz * math.sin(r)
            z = pz - lx * math.sin(r) + lz * math.cos(r)
            yaw = pyaw + node.get("rotation", [0.0, 0.0, 0.0])[1]
            for comp in node.get("components", []):
                if comp["type"] != "PrimitiveBody":
                    continue
                f = comp["fields"]
                size = f["size"]
                if f["shape"] in ("Box", "Ramp"):
                    out.append(("box", x, z, yaw, size[0] / 2, size[2] / 2))
                elif f["shape"] in ("Cylinder", "Sphere"):
                    out.append(("disc", x, z, size[0] / 2))
            for child in node.get("children", []):
                walk(child, x, z, yaw)

        for n in self.course:
            walk(n, 0.0, 0.0, 0.0)
        return out

    def clearance(self, x, z, radius, margin=0.4):
        """How far the disc at (x, z) must still move to stand clear of the course (0: clear),
        and the way out."""
        worst, away = 0.0, (0.0, 0.0)
        for fp in self.footprints():
            if fp[0] == "box":
                _, bx, bz, yaw, hw, hl = fp
                r = math.radians(yaw)
                # Into the box's frame: u across (its x), v along (its z).
                dx, dz = x - bx, z - bz
                u = dx * math.cos(r) - dz * math.sin(r)
                v = dx * math.sin(r) + dz * math.cos(r)
                cu, cv = max(-hw, min(hw, u)), max(-hl, min(hl, v))
                du, dv = u - cu, v - cv
                d = math.hypot(du, dv)
                if d < 1e-6:  # inside: out through the nearest side
                    du, dv = (math.copysign(1, u), 0) if hw - abs(u) < hl - abs(v) else (0, math.copysign(1, v))
                    d = -min(hw - abs(u), hl - abs(v))
                else:
                    du, dv = du / d, dv / d
                ox, oz = du * math.cos(r) + dv * math.sin(r), -du * math.sin(r) + dv * math.cos(r)
            else:
                _, bx, bz, br = fp
                dx, dz = x - bx, z - bz
                L = math.hypot(dx, dz)
                ox, oz = (dx / L, dz / L) if L > 1e-6 else (1.0, 0.0)
                d = L - br
            need = radius + margin - d
            if need > worst:
                worst, away = need, (ox, oz)
        return worst, away

    def clear_spot(self, x, z, radius):
        """(x, z) moved off the course until a disc of `radius` stands clear of it."""
        for _ in range(200):
            need, (ox, oz) = self.clearance(x, z, radius)
            if need <= 0:
                return x, z
            step = min(max(need, 0.1), 1.0)
            x, z = x + ox * step, z + oz * step
        raise ValueError(f"{self.name}: no room for scenery near ({x:.1f}, {z:.1f})")

    def tree(self, x, z, top=0.0, s=1.0, island=False):
        """A lollipop tree; with `island`, on a little isle of its own (scenery: nothing on it is
        solid, so a creature that flies there drops into the lake and is put back). It is moved
        off the course if it would stand on it."""
        x, z = self.clear_spot(x, z, (1.6 if island else 0.95) * s)
        if island:
            self.pad(x, z, 3.2 * s, top=top, color=self.p["ground2"], solid=False, where=self.decor)
        self.node("Tree", (x, top, z), where=self.decor, children=[
            {"name": "Trunk", "position": r3((0, 0.9 * s, 0)),
             "components": [self.body("Cylinder", (0.35 * s, 1.8 * s, 0.35 * s), self.p["trunk"], solid=False)]},
            {"name": "Crown", "position": r3((0, 2.3 * s, 0)),
             "components": [self.body("Sphere", (1.9 * s, 0, 0), self.p["leaf"], solid=False)]}])

    def hill(self, x, z, d, color=None):
        self.node("Hill", (x, WATER_Y - d * 0.18, z), [self.body("Sphere", (d, 0, 0), color or self.p["far"], solid=False)],
                  where=self.decor)

    def rock(self, x, z, d=1.2, top=0.0):
        x, z = self.clear_spot(x, z, d / 2)
        self.node("Rock", (x, top + d * 0.25, z), [self.body("Sphere", (d, 0, 0), self.p["rock"], solid=False)],
                  where=self.decor)

    def horizon(self, cx, cz, radius=90.0, count=14, seed=1):
        """A ring of far hills round the course, in the palette's far colours."""
        import random
        rnd = random.Random(seed)
        for i in range(count):
            a = 2 * math.pi * (i + rnd.random() * 0.6) / count
            d = rnd.uniform(28, 55)
            rr = radius + rnd.uniform(-10, 15)
            col = self.p["far"] if i % 2 == 0 else self.p["far2"]
            # Out along its own bearing until it stands clear of the course.
            while self.clearance(cx + math.sin(a) * rr, cz + math.cos(a) * rr, d / 2)[0] > 0:
                rr += 2.0
            self.hill(cx + math.sin(a) * rr, cz + math.cos(a) * rr, d, col)

    # --- output -------------------------------------------------------------------------------
    def template(self):
        spawns = [{"name": f"Spawn{i}", "position": r3(p), "rotation": r3((0, yaw, 0))}
                  for i, (p, yaw) in enumerate(self.spawns)]
        objs = [{"name": f"Objective{i}", "position": r3(p)} for i, p in enumerate(self.objectives)]
        looks = [{"name": f"Look{i}", "position": r3(p)} for i, p in enumerate(self.looks)]
        sky = self.p["sky"]
        return {
            "name": self.name,
            "components": [
                {"type": "LevelStage", "fields": {
                    "kwimboSpawns": [f"Spawns/Spawn{i}" for i in range(len(spawns))],
                    "objectives": [f"Objectives/Objective{i}" for i in range(len(objs))],
                    "cameraObjectives": [f"CameraObjectives/Look{i}" for i in range(len(looks))]}},
                {"type": "ColorsManager", "fields": {"paletteResource": "Palettes/" + self.name}},
                {"type": "LevelSky", "fields": {"skyTop": r3(sky[0]), "skyHorizon": r3(sky[1]),
                                                "skyBottom": r3(sky[2])}},
            ],
            "children": [
                {"name": "Course", "children": self.course},
                {"name": "Scenery", "components": [{"type": "Scenery"}], "children": self.decor},
                {"name": "Spawns", "children": spawns},
                {"name": "Objectives", "children": objs},
                {"name": "CameraObjectives", "children": looks},
            ],
        }

    def palette_asset(self):
        s = self.p["shading"]

        def c(v):
            return {"r": v[0], "g": v[1], "b": v[2], "a": v[3]}

        def opaque(v):
            return c(list(v[:3]) + [1.0])

        p = self.p
        return {"FloorShadowColor": c(s["shadow"]), "DarkColor": c(s["dark"]), "TopColor": c(s["top"]),
                "BrightColor": c(s["bright"]), "SecondOutlineColor": c(s["outline2"]), "OutlineWidth": 0.025,
                "SecondOutlineWidth": 0.06, "Brightness": s.get("brightness", 1.05),
                "Ground": opaque(p["ground"]), "Wall": opaque(p["wall"]), "Accent": opaque(p["accent"]),
                "SkyTop": opaque(p["sky"][0]), "SkyHorizon": opaque(p["sky"][1]), "Far": opaque(p["far"]),
                "Water": opaque(p["water"])}

    def write(self, content_dir):
        with open(os.path.join(content_dir, "Levels", self.name + ".json"), "w") as f:
            json.dump(self.template(), f, indent=1)
            f.write("\n")
        with open(os.path.join(content_dir, "Palettes", self.name + ".json"), "w") as f:
            json.dump(self.palette_asset(), f, indent=2)
            f.write("\n")
