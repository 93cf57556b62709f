#!/usr/bin/env python3
"""Generates the game map: the ground's heights and colours, the water surface, the scenery (trees, rocks,
bushes, grass, reeds, landmarks), the map's edge and the spawn boxes of every area.

    tools/mapgen/mapgen.py [--data DIR] [--seed N]

Everything is worked out from the area table below and the seed, so the same seed always writes the same
files. docs/map.md describes the areas and the files written.
"""

import argparse
import json
import math
import os
import random

WORLD = 384.0  # m, x and z run over [-192, 192]
SAMPLES = 129  # height samples along each axis: one every 3 m
EDGE = 180.0  # the inner faces of the walls round the map
STEEPEST = 0.5  # the steepest rise between neighbouring samples inside the edge (per metre)

# name, centre x, centre z, radius, spawn layer, pool keys
AREAS = [
    ("Meadow", 0.0, -15.0, 35.0, 20, ["Zebra", "Zebra", "Boar", "Boar"]),
    ("Grassland", 95.0, 15.0, 70.0, 21, ["Zebra", "Zebra", "Zebra", "Elephant", "Rhinoceros", "Lion"]),
    ("Woods", -85.0, 85.0, 65.0, 22, ["Wolf", "Wolf", "Boar", "Boar", "Snake", "Human"]),
    ("Lake", 75.0, -105.0, 50.0, 23, ["Crocodile", "Crocodile", "Hippo", "Hippo", "Zebra"]),
    ("Hills", 80.0, 125.0, 50.0, 24, ["Wolf", "Wolf", "Lion", "Rhinoceros"]),
    ("Marsh", -95.0, -95.0, 60.0, 25, ["Snake", "Snake", "Crocodile", "Boar"]),
]
# Mice (and more snakes) come out of burrows all over the map, the meadow and the marsh included: they are
# left out of the area tables, since a mouse the area spawner gives back to the pool would be taken up
# again by the burrows' spawner at once.
CRITTER_LAYER = 26
CRITTER_KEYS = ["Mouse", "Mouse", "Snake"]
BASE = (0.0, -15.0)
LAKE_LEVEL = -0.6
MARSH_LEVEL = -0.35
RIVER = [(60, 150), (50, 118), (36, 82), (28, 45), (27, 12), (33, -22), (46, -52), (60, -76), (70, -92)]
# Places the base's things stand on and the herd waits at: kept flat and free of trunks and rocks.
KEEP_CLEAR = [(0, -15, 16), (15, -8, 7), (7, 11, 4), (-9, 10, 5), (-11, -6, 4), (4, -10, 4), (-20, 4, 4),
              (-20, -28, 4), (-12, 16, 4), (-33, 27, 5), (-14, 24, 4), (26, 26, 4), (-24, -20, 4),
              (18, -28, 4), (-34, 6, 4), (32, 4, 4)]


def smoothstep(a, b, x):
    t = min(max((x - a) / (b - a), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def mix(a, b, t):
    return a + (b - a) * t


class Noise:
    """Value noise on a lattice, summed over octaves; the same seed gives the same field."""

    def __init__(self, seed):
        rng = random.Random(seed)
        self.table = [rng.random() * 2 - 1 for _ in range(1024)]

    def lattice(self, i, j):
        return self.table[(i * 73856093 ^ j * 19349663) & 1023]

    def value(self, x, z):
        i, j = math.floor(x), math.floor(z)
        fx, fz = x - i, z - j
        fx, fz = fx * fx * (3 - 2 * fx), fz * fz * (3 - 2 * fz)
        a = mix(self.lattice(i, j), self.lattice(i + 1, j), fx)
        b = mix(self.lattice(i, j + 1), self.lattice(i + 1, j + 1), fx)
        return mix(a, b, fz)

    def fbm(self, x, z, scale, octaves=4):
        total, amplitude, norm = 0.0, 1.0, 0.0
        for o in range(octaves):
            total += self.value(x / scale * 2**o + o * 17.3, z / scale * 2**o - o * 9.1) * amplitude
            norm += amplitude
            amplitude *= 0.5
        return total / norm


def area(name):
    return next(a for a in AREAS if a[0] == name)


def area_distance(a, x, z):
    """Distance from the area's centre in units of its radius."""
    return math.hypot(x - a[1], z - a[2]) / a[3]


def polyline_distance(points, x, z):
    """Distance to the polyline and how far along it (0..1) the nearest point is."""
    best, best_t, walked = 1e9, 0.0, 0.0
    lengths = [math.dist(points[i], points[i + 1]) for i in range(len(points) - 1)]
    total = sum(lengths)
    for i, length in enumerate(lengths):
        (ax, az), (bx, bz) = points[i], points[i + 1]
        t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (z - az) * (bz - az)) / (length * length)))
        d = math.hypot(x - (ax + (bx - ax) * t), z - (az + (bz - az) * t))
        if d < best:
            best, best_t = d, (walked + t * length) / total
        walked += length
    return best, best_t


class Map:
    def __init__(self, seed):
        self.seed = seed
        self.noise = Noise(seed)
        self.step = WORLD / (SAMPLES - 1)
        rng = random.Random(seed + 1)
        marsh = area("Marsh")
        self.pools = []
        for _ in range(9):
            angle, reach = rng.uniform(0, 2 * math.pi), rng.uniform(0.1, 0.75) * marsh[3]
            self.pools.append((marsh[1] + math.cos(angle) * reach, marsh[2] + math.sin(angle) * reach,
                               rng.uniform(5, 10)))
        self.paths = [[BASE, (a[1] * 0.5 + 4, a[2] * 0.5 - 4), (a[1] * 0.85, a[2] * 0.85)] for a in AREAS[1:]]
        self.heights = [[self.shape(self.x(c), self.z(r)) for c in range(SAMPLES)] for r in range(SAMPLES)]
        self.carve_river()
        self.limit_slopes()
        self.smooth(3)

    def x(self, column):
        return -WORLD / 2 + column * self.step

    def z(self, row):
        return -WORLD / 2 + row * self.step

    # ---- the ground's shape ----

    def lake_radii(self, x, z):
        lake = area("Lake")
        angle = math.atan2(z - lake[2], x - lake[1])
        wobble = self.noise.value(math.cos(angle) * 2 + 40, math.sin(angle) * 2 + 40)
        return math.hypot(x - lake[1], z - lake[2]), 30 + 5 * wobble, 42 + 5 * wobble

    def shape(self, x, z):
        n = self.noise
        h = 1.5 + 1.6 * n.fbm(x, z, 60) + 1.2 * n.fbm(x + 300, z, 25, 3)
        # Grassland: long low swells.
        w = 1 - smoothstep(0.7, 1.3, area_distance(area("Grassland"), x, z))
        h = mix(h, 1.2 + 2.2 * n.fbm(x - 50, z + 80, 45), w)
        # Woods: hummocky ground.
        w = 1 - smoothstep(0.7, 1.3, area_distance(area("Woods"), x, z))
        h = mix(h, 3.5 + 3.5 * n.fbm(x + 90, z - 20, 30), w)
        # Rocky hills: a broad cone rising to the lookout's flat top, with ridges.
        hills = area("Hills")
        r = math.hypot(x - hills[1], z - hills[2])
        ridge = 6 * n.fbm(x * 0.7 + 11, z * 0.7 - 7, 22)
        h = max(h, 40 - 0.5 * max(r - 8, 0) + ridge * smoothstep(10, 30, r))
        # Marsh: low and wet, with pools.
        w = 1 - smoothstep(0.7, 1.25, area_distance(area("Marsh"), x, z))
        h = mix(h, 0.05 + 0.35 * n.fbm(x, z - 60, 18), w)
        for px, pz, pr in self.pools:
            d = math.hypot(x - px, z - pz)
            h = min(h, mix(MARSH_LEVEL - 0.7, h, smoothstep(pr * 0.4, pr * 1.4, d)))
        # The lake: a deep middle, a shelving shore, a beach.
        d, deep, shore = self.lake_radii(x, z)
        bed = -3.6 if d < deep else mix(-1.8, 0.5, smoothstep(deep, shore + 4, d))
        h = mix(bed, h, smoothstep(shore, shore + 16, d))
        # The home meadow: flat round the base, gently rolling further out.
        d = math.hypot(x - BASE[0], z - BASE[1])
        h = mix(0.0 + 0.6 * smoothstep(25, 40, d) * n.fbm(x, z, 20), h, smoothstep(32, 60, d))
        # The rim: the ground rises towards the edge and turns to cliffs beyond it.
        edge = max(abs(x), abs(z))
        h += 4 * smoothstep(150, EDGE, edge) + max(edge - EDGE, 0) * 2.2
        return h

    def carve_river(self):
        """A bed from the hills down to the lake, falling all the way, and its water level."""
        centre = [self.ground(*p) for p in RIVER]
        for i in range(1, len(centre)):
            centre[i] = min(centre[i], centre[i - 1] - 0.3)
        self.river_levels = centre
        for r in range(SAMPLES):
            for c in range(SAMPLES):
                x, z = self.x(c), self.z(r)
                d, t = polyline_distance(RIVER, x, z)
                if d > 12:
                    continue
                level = self.river_level(t)
                banks = mix(level - 0.9, self.heights[r][c], smoothstep(2.5, 11, d))
                self.heights[r][c] = min(self.heights[r][c], banks)

    def river_level(self, t):
        f = t * (len(RIVER) - 1)
        i = min(int(f), len(RIVER) - 2)
        return mix(self.river_levels[i], self.river_levels[i + 1], f - i) - 0.2

    def limit_slopes(self):
        """No sample inside the edge rises more than STEEPEST per metre above a neighbour: the animal can stand
        on every slope it can reach (a cell's two triangles are then at most sqrt(2) times as steep)."""
        inside = [[max(abs(self.x(c)), abs(self.z(r))) <= EDGE + self.step for c in range(SAMPLES)]
                  for r in range(SAMPLES)]
        rise = STEEPEST * self.step
        changed = True
        while changed:
            changed = False
            for r in range(SAMPLES):
                for c in range(SAMPLES):
                    if not inside[r][c]:
                        continue
                    h = self.heights[r][c]
                    for dr, dc in ((0, 1), (1, 0), (0, -1), (-1, 0)):
                        rr, cc = r + dr, c + dc
                        if 0 <= rr < SAMPLES and 0 <= cc < SAMPLES and h > self.heights[rr][cc] + rise + 1e-6:
                            h = self.heights[rr][cc] + rise
                    if h < self.heights[r][c]:
                        self.heights[r][c] = h
                        changed = True

    def smooth(self, passes):
        """Rounds off the folds the slope limit leaves, so the ground under a walking animal bends gently.
        Averaging never makes a slope steeper."""
        for _ in range(passes):
            old = [row[:] for row in self.heights]
            for r in range(1, SAMPLES - 1):
                for c in range(1, SAMPLES - 1):
                    if max(abs(self.x(c)), abs(self.z(r))) > EDGE + self.step:
                        continue
                    total = sum(old[r + dr][c + dc] for dr in (-1, 0, 1) for dc in (-1, 0, 1))
                    self.heights[r][c] = 0.5 * old[r][c] + 0.5 * total / 9

    def ground(self, x, z):
        """The height under (x, z), split into triangles as the engine does."""
        gx = min(max((x + WORLD / 2) / self.step, 0), SAMPLES - 1)
        gz = min(max((z + WORLD / 2) / self.step, 0), SAMPLES - 1)
        c, r = min(int(gx), SAMPLES - 2), min(int(gz), SAMPLES - 2)
        fx, fz = gx - c, gz - r
        if not hasattr(self, "heights"):
            return self.shape(x, z)
        h00, h10 = self.heights[r][c], self.heights[r][c + 1]
        h01, h11 = self.heights[r + 1][c], self.heights[r + 1][c + 1]
        if fx >= fz:
            return h00 + (h10 - h00) * fx + (h11 - h10) * fz
        return h00 + (h11 - h01) * fx + (h01 - h00) * fz

    def gradient(self, x, z):
        e = 0.5
        return math.hypot(self.ground(x + e, z) - self.ground(x - e, z),
                          self.ground(x, z + e) - self.ground(x, z - e)) / (2 * e)

    def water_level(self, x, z):
        """The level of the water over (x, z), or None where no water can be."""
        d, _, shore = self.lake_radii(x, z)
        if d < shore + 10:
            return LAKE_LEVEL
        rd, t = polyline_distance(RIVER, x, z)
        if rd < 10:
            return self.river_level(t)
        if area_distance(area("Marsh"), x, z) < 1.3:
            return MARSH_LEVEL
        return None

    def wet(self, x, z, margin=0.15):
        level = self.water_level(x, z)
        return level is not None and self.ground(x, z) < level + margin

    def on_path(self, x, z, width):
        return any(polyline_distance(p, x, z)[0] < width for p in self.paths)

    # ---- colours ----

    def ground_color(self, x, z):
        n = self.noise
        palette = {
            "Meadow": (0.40, 0.63, 0.25), "Grassland": (0.70, 0.66, 0.34), "Woods": (0.25, 0.42, 0.18),
            "Lake": (0.45, 0.60, 0.28), "Hills": (0.55, 0.53, 0.40), "Marsh": (0.34, 0.43, 0.24),
        }
        wild = (0.46, 0.58, 0.28)
        weights, total = [], 0.0
        for a in AREAS:
            w = max(0.0, 1.35 - area_distance(a, x, z)) ** 3
            weights.append((w, palette[a[0]]))
            total += w
        color = list(wild)
        if total > 0:
            blend = min(total * 3, 1.0)
            mixed = [sum(w * p[i] for w, p in weights) / total for i in range(3)]
            color = [mix(wild[i], mixed[i], blend) for i in range(3)]
        h = self.ground(x, z)
        level = self.water_level(x, z)
        if level is not None:
            mud = (0.36, 0.31, 0.22) if level == MARSH_LEVEL else (0.78, 0.72, 0.52)
            color = [mix(color[i], mud[i], 1 - smoothstep(level + 0.3, level + 1.4, h)) for i in range(3)]
        rock = (0.52, 0.49, 0.45)
        steep = smoothstep(0.35, 0.65, self.gradient(x, z)) + smoothstep(24, 34, h) * 0.6
        steep = max(steep, smoothstep(EDGE - 2, EDGE + 4, max(abs(x), abs(z))))
        color = [mix(color[i], rock[i], min(steep, 1.0)) for i in range(3)]
        if self.on_path(x, z, 2.6):
            color = [mix(color[i], (0.58, 0.48, 0.33)[i], 0.75) for i in range(3)]
        forest_floor = smoothstep(0.2, 0.6, n.fbm(x + 7, z + 3, 14)) * (1 - smoothstep(0.6, 1.0, area_distance(area("Woods"), x, z)))
        color = [mix(color[i], (0.33, 0.28, 0.18)[i], forest_floor * 0.5) for i in range(3)]
        shade = 1 + 0.12 * n.fbm(x - 13, z + 29, 9, 3)
        return pack([c * shade for c in color])

    def water_color(self, x, z, depth):
        shallow, deep = (0.33, 0.62, 0.72), (0.11, 0.32, 0.52)
        t = smoothstep(0.0, 2.5, depth)
        shade = 1 + 0.05 * self.noise.value(x / 6, z / 6)
        return pack([mix(shallow[i], deep[i], t) * shade for i in range(3)])


def pack(color):
    r, g, b = (max(0, min(255, round(c * 255))) for c in color)
    return (r << 16) | (g << 8) | b


def round2(v):
    return round(v, 2)


# ---- scenery ----

class Scatter:
    """Places things with a least spacing between them, so nothing stands inside anything else."""

    def __init__(self, cell=4.0):
        self.cell = cell
        self.grid = {}

    def free(self, x, z, radius):
        ci, cj = int(math.floor(x / self.cell)), int(math.floor(z / self.cell))
        reach = int(math.ceil(6 / self.cell)) + 1
        for i in range(ci - reach, ci + reach + 1):
            for j in range(cj - reach, cj + reach + 1):
                for ox, oz, orad in self.grid.get((i, j), ()):
                    if math.hypot(x - ox, z - oz) < radius + orad:
                        return False
        return True

    def take(self, x, z, radius):
        key = (int(math.floor(x / self.cell)), int(math.floor(z / self.cell)))
        self.grid.setdefault(key, []).append((x, z, radius))


def blocked(m, x, z, radius):
    """Where a solid thing (a trunk, a rock) must not stand."""
    if max(abs(x), abs(z)) > EDGE - 22 or m.wet(x, z, 0.4) or m.gradient(x, z) > 0.45:
        return True
    if any(math.hypot(x - cx, z - cz) < r + radius for cx, cz, r in KEEP_CLEAR):
        return True
    if any(math.hypot(x - a[1], z - a[2]) < 8 for a in AREAS):  # the middle of each area stays open
        return True
    return m.on_path(x, z, 3.5 + radius) or polyline_distance(RIVER, x, z)[0] < 6


def scatter(m, rng, spacing, count, density, radius, solid, tries=150):
    """Up to `count` copies where density(x, z) (0..1) allows, each `radius` clear of the others."""
    placed = []
    for _ in range(count * tries):
        if len(placed) >= count:
            break
        x, z = rng.uniform(-EDGE, EDGE), rng.uniform(-EDGE, EDGE)
        if rng.random() > density(x, z):
            continue
        if solid and blocked(m, x, z, radius):
            continue
        if not solid and (m.wet(x, z, 0.1) or max(abs(x), abs(z)) > EDGE - 2):
            continue
        if not spacing.free(x, z, radius):
            continue
        spacing.take(x, z, radius)
        placed.append((x, z))
    return placed


def instance(m, rng, x, z, scale_range=(0.8, 1.25), sink=0.05):
    s = rng.uniform(*scale_range)
    return [round2(x), round2(m.ground(x, z) - sink), round2(z), round(rng.uniform(0, 360), 1), round(s, 2),
            round(rng.uniform(0.85, 1.1), 2)]


def near(a, x, z, inner=0.0, outer=1.0):
    d = area_distance(a, x, z)
    return 1 - smoothstep(inner, outer, d)


def build_scenery(m):
    rng = random.Random(m.seed + 2)
    solid = Scatter()
    woods, grass, hills, marsh, meadow, lake = (area(n) for n in ("Woods", "Grassland", "Hills", "Marsh",
                                                                    "Meadow", "Lake"))
    clearing = Noise(m.seed + 3)

    def woods_density(x, z):
        glade = smoothstep(0.15, 0.35, clearing.fbm(x, z, 28))  # clearings where the noise is low
        return near(woods, x, z, 0.55, 1.1) * (0.15 + 0.85 * glade)

    kinds = {}
    kinds["tree"] = [instance(m, rng, x, z) for x, z in scatter(
        m, rng, solid, 420, lambda x, z: woods_density(x, z) * 0.9 + 0.5 * near(hills, x, z, 0.6, 1.3) * 0.3 +
        0.04 * (1 - near(grass, x, z, 0.3, 1.0)), 2.2, True)]
    kinds["oak"] = [instance(m, rng, x, z, (0.8, 1.3)) for x, z in scatter(
        m, rng, solid, 140, lambda x, z: woods_density(x, z) * 0.6 + 0.25 * near(meadow, x, z, 1.0, 1.8) * 0.5,
        3.0, True)]
    kinds["acacia"] = [instance(m, rng, x, z, (0.9, 1.4)) for x, z in scatter(
        m, rng, solid, 70, lambda x, z: near(grass, x, z, 0.3, 1.1) * 0.5, 4.0, True)]
    kinds["dead_tree"] = [instance(m, rng, x, z, (0.8, 1.3)) for x, z in scatter(
        m, rng, solid, 45, lambda x, z: near(marsh, x, z, 0.3, 1.0) * 0.6, 2.0, True)]
    kinds["boulder"] = [instance(m, rng, x, z, (0.7, 1.8), 0.3) for x, z in scatter(
        m, rng, solid, 130, lambda x, z: near(hills, x, z, 0.2, 1.3) + 0.02, 2.5, True)]
    kinds["rock"] = [instance(m, rng, x, z, (0.6, 1.4), 0.15) for x, z in scatter(
        m, rng, solid, 170, lambda x, z: 0.25 + near(hills, x, z, 0.4, 1.5) * 0.5 + near(lake, x, z, 0.6, 1.2) * 0.3,
        1.6, True)]
    soft = Scatter()
    kinds["bush"] = [instance(m, rng, x, z, (0.6, 1.3), 0.1) for x, z in scatter(
        m, rng, soft, 450, lambda x, z: 0.15 + near(marsh, x, z, 0.2, 1.1) * 0.8 + woods_density(x, z) * 0.4 +
        near(meadow, x, z, 0.7, 1.6) * 0.2, 1.2, False)]
    # Grass and reeds grow in clumps round seeds.
    tufts, reeds = [], []
    for cx, cz in scatter(m, rng, Scatter(), 450, lambda x, z: 0.3 + near(grass, x, z, 0.5, 1.2) * 0.7 +
                          near(meadow, x, z, 0.5, 1.5) * 0.5, 3.0, False):
        for _ in range(rng.randint(5, 12)):
            x, z = cx + rng.gauss(0, 2.0), cz + rng.gauss(0, 2.0)
            if not m.wet(x, z) and max(abs(x), abs(z)) < EDGE:
                tufts.append(instance(m, rng, x, z, (0.7, 1.5), 0.02))
    for _ in range(2400):
        x, z = rng.uniform(-EDGE, EDGE), rng.uniform(-EDGE, EDGE)
        level = m.water_level(x, z)
        if level is None:
            continue
        h = m.ground(x, z)
        if level - 0.5 < h < level + 0.35:  # the shallow edge of the water
            for _ in range(rng.randint(2, 5)):
                rx, rz = x + rng.gauss(0, 0.8), z + rng.gauss(0, 0.8)
                reeds.append(instance(m, rng, rx, rz, (0.7, 1.3), 0.0))
        if len(reeds) > 1400:
            break
    kinds["grass"] = tufts
    kinds["reeds"] = reeds
    return kinds


# Colliders by model: a trunk's capsule (radius, height), or a rock's sphere (radius, centre height).
TRUNKS = {"tree": (0.35, 4.0), "oak": (0.45, 4.0), "acacia": (0.3, 4.0), "dead_tree": (0.3, 4.0)}
STONES = {"rock": (1.0, 0.5), "boulder": (1.6, 0.9)}


def collider_objects(kinds):
    objects = []
    for model, (radius, height) in TRUNKS.items():
        for i, (x, y, z, _, s, _) in enumerate(kinds[model]):
            objects.append({"name": f"{model} {i}", "position": [x, y, z], "components": [
                {"type": "CapsuleCollider", "radius": round2(radius * s), "height": round2(height * s),
                 "center": [0, round2(height * s / 2), 0]}]})
    for model, (radius, centre) in STONES.items():
        for i, (x, y, z, _, s, _) in enumerate(kinds[model]):
            objects.append({"name": f"{model} {i}", "position": [x, y, z], "components": [
                {"type": "SphereCollider", "radius": round2(radius * s), "center": [0, round2(centre * s), 0]}]})
    return objects


def landmarks(m):
    """Things seen from far off that lead the eye to each area."""
    hills, grass, woods, marsh, lake = (area(n) for n in ("Hills", "Grassland", "Woods", "Marsh", "Lake"))
    spots = [
        ("lookout", hills[1] + 3, hills[2] + 2, 1.0, "LookoutRock", (3.5, 5.0)),
        ("baobab", grass[1] + 12, grass[2] - 6, 1.0, "GreatBaobab", (1.6, 9.0)),
        ("oak", woods[1] + 2, woods[2] - 14, 2.6, "OldOak", (1.2, 9.0)),
        ("dead_tree", marsh[1] + 14, marsh[2] + 9, 3.0, "DrownedTree", (0.9, 12.0)),
        ("boulder", lake[1] - 38, lake[2] + 22, 2.6, "ShoreStone", (3.2, 2.0)),
    ]
    scenery, colliders = [], []
    for model, x, z, scale, name, (radius, height) in spots:
        y = round2(m.ground(x, z) - 0.2)
        scenery.append({"name": name, "components": [
            {"type": "Scenery", "model": model, "instances": [[round2(x), y, round2(z), 20.0, scale, 1.0]]}]})
        shape = ({"type": "CapsuleCollider", "radius": radius, "height": height, "center": [0, height / 2, 0]}
                 if model != "boulder" else {"type": "SphereCollider", "radius": radius, "center": [0, 1.5, 0]})
        colliders.append({"name": name, "position": [round2(x), y, round2(z)], "components": [shape]})
    return scenery, colliders


def water_parts(m):
    """The drinking places along the lake's beach and the river, and walls round the deep water."""
    lake = area("Lake")
    walls, drinks = [], []
    sides = 32
    ring = []
    for i in range(sides):
        angle = 2 * math.pi * i / sides
        # Out from the middle to where the water is a metre deep.
        r = 10.0
        while r < 60 and m.ground(lake[1] + math.cos(angle) * r, lake[2] + math.sin(angle) * r) < LAKE_LEVEL - 1.0:
            r += 0.5
        ring.append((lake[1] + math.cos(angle) * r, lake[2] + math.sin(angle) * r))
    for i in range(sides):
        (ax, az), (bx, bz) = ring[i], ring[(i + 1) % sides]
        length = math.dist((ax, az), (bx, bz)) + 1.0
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        walls.append({"name": f"Wall {i}", "position": [round2((ax + bx) / 2), 0, round2((az + bz) / 2)],
                      "rotation": [0, round(yaw, 1), 0],
                      "components": [{"type": "BoxCollider", "size": [1, 12, round2(length)]}]})
    for i in range(0, sides, 4):
        angle = 2 * math.pi * (i + 0.5) / sides
        r = 10.0
        while r < 70 and m.ground(lake[1] + math.cos(angle) * r, lake[2] + math.sin(angle) * r) < LAKE_LEVEL + 0.1:
            r += 0.5
        x, z = lake[1] + math.cos(angle) * r, lake[2] + math.sin(angle) * r
        drinks.append((x, z))
    for t in (0.25, 0.5, 0.75):
        f = t * (len(RIVER) - 1)
        i = int(f)
        (ax, az), (bx, bz) = RIVER[i], RIVER[i + 1]
        x, z = mix(ax, bx, f - i), mix(az, bz, f - i)
        drinks.append((x + 3.5, z))
    marsh_pools = sorted(m.pools, key=lambda p: -p[2])[:3]
    drinks += [(px, pz) for px, pz, _ in marsh_pools]
    drink_objects = [{"name": f"Drink {i}", "position": [round2(x), round2(m.ground(x, z)), round2(z)],
                      "components": [
                          {"type": "SphereCollider", "is_trigger": True, "radius": 5, "center": [0, 0.5, 0]},
                          {"type": "Food", "values": [{"type": "energy", "value": 20}],
                           "type_of_food": "WaterEndless", "task_key": ["water"]}]}
                     for i, (x, z) in enumerate(drinks)]
    return walls, drink_objects


def spawn_boxes(m):
    """A checkerboard of boxes on the ground: area boxes on one colour, critter burrows on the other, so a
    ray straight down meets the box of one table or the other and never both. A box lies on the highest
    ground under it, at most 2 m above the lowest, so a creature placed in it lands within moments: where a
    16 m square is too steep for one big box, it is split into four 8 m squares with a smaller box each."""
    spacing = 16.0
    count = int(2 * (EDGE - 8) // spacing) + 1
    start = -(count - 1) * spacing / 2
    by_area = {a[0]: [] for a in AREAS}
    critters = []

    def fit(cx, cz, sizes):
        if m.wet(cx, cz, 0.3):
            return None
        for size in sizes:
            samples = [(cx + u * size / 8 - size / 2, cz + v * size / 8 - size / 2) for u in range(9)
                       for v in range(9)]
            heights = [m.ground(x, z) for x, z in samples]
            if max(heights) - min(heights) <= 2.0 and not any(m.wet(x, z, 0.2) for x, z in samples[::4]):
                return {"position": [round2(cx), round2(max(heights)), round2(cz)], "size": [size, 0.4, size]}
        return None

    def place(box, burrow):
        if box is None:
            return
        if burrow:
            critters.append(box)
        else:
            x, z = box["position"][0], box["position"][2]
            by_area[min(AREAS, key=lambda a: area_distance(a, x, z))[0]].append(box)

    for i in range(count):
        for j in range(count):
            cx, cz = start + i * spacing, start + j * spacing
            box = fit(cx, cz, (15.0, 10.0))
            if box is not None:
                place(box, (i + j) % 2)
                continue
            for si in range(2):
                for sj in range(2):
                    place(fit(cx + (si - 0.5) * 8, cz + (sj - 0.5) * 8, (7.0, 5.0, 3.5, 2.5)), (si + sj) % 2)
    return by_area, critters


def box_objects(boxes, layer):
    return [{"name": f"Box {i}", "layer": layer, "position": b["position"],
             "components": [{"type": "BoxCollider", "is_trigger": True, "size": b["size"]}]}
            for i, b in enumerate(boxes)]


def edge_walls():
    half = WORLD / 2
    thick = half - EDGE
    walls = []
    for name, x, z, sx, sz in (("North", 0, EDGE + thick / 2, WORLD, thick), ("South", 0, -EDGE - thick / 2, WORLD, thick),
                               ("East", EDGE + thick / 2, 0, thick, WORLD), ("West", -EDGE - thick / 2, 0, thick, WORLD)):
        walls.append({"name": name, "position": [x, 40, z],
                      "components": [{"type": "BoxCollider", "size": [sx, 140, sz]}]})
    return walls


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, separators=(",", ":"))
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "..", "data"))
    parser.add_argument("--seed", type=int, default=2026)
    args = parser.parse_args()
    m = Map(args.seed)
    terrain, prefabs = os.path.join(args.data, "terrain"), os.path.join(args.data, "prefabs")

    heights = [round2(h) for row in m.heights for h in row]
    write(os.path.join(terrain, "game.json"), {"heights": heights})
    colors, water, water_colors = [], [], []
    for r in range(SAMPLES):
        for c in range(SAMPLES):
            x, z = m.x(c), m.z(r)
            h = m.heights[r][c]
            colors.append(m.ground_color(x, z))
            level = m.water_level(x, z)
            if level is not None and h < level:
                water.append(round2(level))
            else:
                water.append(-100.0)  # far under the ground: the renderer leaves out cells with no water
            water_colors.append(m.water_color(x, z, (level if level is not None else h) - h))
    write(os.path.join(terrain, "game_colors.json"), {"colors": colors})
    write(os.path.join(terrain, "game_water.json"), {"heights": water})
    write(os.path.join(terrain, "game_water_colors.json"), {"colors": water_colors})

    kinds = build_scenery(m)
    marks, mark_colliders = landmarks(m)
    # Beyond the fog's end (300 m) nothing shows; small things stop much sooner.
    draw_distance = {"grass": 50.0, "reeds": 60.0, "bush": 80.0, "rock": 120.0}
    flora = [{"name": model.replace("_", " ").title().replace(" ", ""), "components": [
        {"type": "Scenery", "model": model, "instances": instances, "cell_size": 32.0,
         "draw_distance": draw_distance.get(model, 280.0)}]} for model, instances in kinds.items()]
    write(os.path.join(prefabs, "map_scenery.json"), {"object": {"name": "Scenery", "children": flora + marks}})
    write(os.path.join(prefabs, "map_obstacles.json"), {"object": {
        "name": "Obstacles", "children": collider_objects(kinds) + mark_colliders}})

    walls, drinks = water_parts(m)
    water_field = {"columns": SAMPLES, "rows": SAMPLES, "size": [WORLD, WORLD], "origin": [-WORLD / 2, 0, -WORLD / 2],
                   "heights_file": "game_water"}
    write(os.path.join(prefabs, "map_water.json"), {"object": {"name": "Water", "children": [
        {"name": "Surface", "components": [{"type": "TerrainRenderer", "height_field": water_field,
                                            "colors_file": "game_water_colors", "hide_below": -50}]},
        {"name": "DeepWater", "children": walls},
        {"name": "Drinking", "children": drinks}]}})
    write(os.path.join(prefabs, "map_edge.json"), {"object": {"name": "MapEdge", "children": edge_walls()}})

    by_area, critters = spawn_boxes(m)
    write(os.path.join(prefabs, "map_spawn_locations.json"), {"object": {
        "name": "SpawnLocations",
        "components": [{"type": "SpawnLocations", "Keys": [{"layer": 1 << a[4], "Keys": a[5]} for a in AREAS]},
                       {"type": "LayerFinder", "NeedLayer": "Meadow"}],
        "children": [{"name": a[0], "layer": a[4], "children": box_objects(by_area[a[0]], a[4])} for a in AREAS]}})
    write(os.path.join(prefabs, "map_critter_locations.json"), {"object": {
        "name": "CritterLocations",
        "components": [{"type": "SpawnLocations", "Keys": [{"layer": 1 << CRITTER_LAYER, "Keys": CRITTER_KEYS}]}],
        "children": [{"name": "Burrows", "layer": CRITTER_LAYER,
                      "children": box_objects(critters, CRITTER_LAYER)}]}})

    flat = [h for row in m.heights for h in row]
    print(f"heights {min(flat):.1f}..{max(flat):.1f} m; " +
          ", ".join(f"{k} {len(v)}" for k, v in kinds.items()) +
          f"; spawn boxes {sum(len(b) for b in by_area.values())} + {len(critters)} burrows")


if __name__ == "__main__":
    main()
