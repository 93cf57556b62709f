#!/usr/bin/env python3
"""Writes the level's ambient life and level-dependent objects as prefabs, standing on the ground.

    python3 tools/world/place_life.py [--data DIR]

Reads the terrain of data/scenes/game.json (its TerrainCollider and heights file) and writes
data/prefabs/ambient_life.json (birds, standing, circling, pinned and hopping animals) and
data/prefabs/level_holders.json (one holder per level, with the objects of the levels that need them).
Places are given by area below; run it again after the terrain changes so that everything stands on it.
"""
import argparse
import json
import math
import os

AMBIENT_LAYER = 26  # drawn only near the camera (CullDistances on the player's camera)
LEVELS = 31         # free play and missions 1..30


class Ground:
    def __init__(self, data):
        scene = json.load(open(os.path.join(data, "scenes", "game.json")))
        terrain = next(o for o in scene["objects"] if o.get("name") == "Terrain")
        field = next(c for c in terrain["components"] if c["type"] == "TerrainCollider")["height_field"]
        self.columns, self.rows = field["columns"], field["rows"]
        self.size, self.origin = field["size"], field["origin"]
        if "heights" in field:
            self.heights = field["heights"]
        else:
            path = os.path.join(data, "terrain", field["heights_file"] + ".json")
            self.heights = json.load(open(path))["heights"]

    def at(self, x, z):
        """The terrain's height at (x, z), interpolated over the same triangles as the engine."""
        cx = (x - self.origin[0]) / self.size[0] * (self.columns - 1)
        cz = (z - self.origin[2]) / self.size[1] * (self.rows - 1)
        cx = min(max(cx, 0.0), self.columns - 1.0)
        cz = min(max(cz, 0.0), self.rows - 1.0)
        c, r = min(int(cx), self.columns - 2), min(int(cz), self.rows - 2)
        fx, fz = cx - c, cz - r
        h = lambda cc, rr: self.heights[rr * self.columns + cc]
        h00, h10, h01, h11 = h(c, r), h(c + 1, r), h(c, r + 1), h(c + 1, r + 1)
        if fx >= fz:
            y = h00 + (h10 - h00) * fx + (h11 - h10) * fz
        else:
            y = h00 + (h11 - h01) * fx + (h01 - h00) * fz
        return self.origin[1] + y


def rounded(v):
    return [round(c, 2) for c in v]


class Placer:
    def __init__(self, ground):
        self.ground = ground

    def on_ground(self, x, z, lift=0.0):
        """(x, z) on the ground, kept 2 m inside the terrain's edge: off it nothing would stand."""
        g = self.ground
        x = min(max(x, g.origin[0] + 2), g.origin[0] + g.size[0] - 2)
        z = min(max(z, g.origin[2] + 2), g.origin[2] + g.size[1] - 2)
        return rounded([x, g.at(x, z) + lift, z])

    # ---- ambient animals ----

    def flight(self, name, root, x, z, height, direction, turn, markers=False):
        """A circling bird `height` above the ground at (x, z); the first flight carries the radii."""
        path = f"{root}/{name}"
        obj = {"name": name, "position": self.on_ground(x, z, height),
               "components": [{"type": "FlyingNeutralController", "Bird": f"{path}/Bird", "FlySpeed": 0.01,
                               "RotationSpeed": turn, "FlyingDirection": direction}],
               "children": [{"name": "Bird", "layer": AMBIENT_LAYER,
                             "components": [{"type": "ModelRenderer", "model": "bird", "blob_shadow": False}]}]}
        if markers:
            # Marker shapes only: disabled, so they neither collide nor catch rays.
            obj["children"] += [
                {"name": "TargetPoint", "position": [0, 0, 0]},
                {"name": "RangeMin", "components": [{"type": "SphereCollider", "enabled": False, "radius": 9}]},
                {"name": "RangeMax", "components": [{"type": "SphereCollider", "enabled": False, "radius": 24}]},
                {"name": "HeightLimits",
                 "components": [{"type": "BoxCollider", "enabled": False, "size": [48, 12, 48]}]}]
        return obj

    def standing(self, name, model, x, z, yaw, radius, height, scale=1.0):
        """An animal that only stands (IdleAnimal), solid but without a body of its own."""
        return {"name": name, "layer": AMBIENT_LAYER, "position": self.on_ground(x, z), "rotation": [0, yaw, 0],
                "scale": [scale] * 3,
                "components": [{"type": "CapsuleCollider", "radius": radius, "height": height, "direction": "Z",
                                "center": [0, radius, 0]},
                               {"type": "Animator", "controller": "ambient"},
                               {"type": "ModelRenderer", "model": model}, {"type": "IdleAnimal"}]}

    def dancer(self, name, model, x, z, yaw, target, speed, turn):
        """An animal walking round `target` (NPCDance); moved by its transform, no body or collider."""
        return {"name": name, "layer": AMBIENT_LAYER, "position": self.on_ground(x, z), "rotation": [0, yaw, 0],
                "components": [{"type": "Animator", "controller": "ambient_walk"},
                               {"type": "ModelRenderer", "model": model},
                               {"type": "NPCDance", "speed": speed, "rotation_speed": turn, "target": target}]}

    def body(self, mass, radius, length):
        return [{"type": "Rigidbody", "mass": mass, "freeze_rotation_x": True, "freeze_rotation_y": True,
                 "freeze_rotation_z": True},
                {"type": "CapsuleCollider", "radius": radius, "height": length, "direction": "Z",
                 "center": [0, radius, 0]}]

    def pinned(self, name, model, x, z, yaw, mass, radius, length, free_within):
        """An animal that is put back where it stood unless the player is near (NPCDontMove)."""
        return {"name": name, "layer": AMBIENT_LAYER, "position": self.on_ground(x, z, 0.1),
                "rotation": [0, yaw, 0],
                "components": self.body(mass, radius, length) + [
                    {"type": "Animator", "controller": "ambient"}, {"type": "ModelRenderer", "model": model},
                    {"type": "IdleAnimal"}, {"type": "NPCDontMove", "canMoveWhenPlayerCloserThan": free_within}]}

    def hopper(self, name, model, x, z, yaw, mass, radius, length, impulse):
        """An animal hopping on the spot (NPCJump)."""
        return {"name": name, "layer": AMBIENT_LAYER, "position": self.on_ground(x, z, 0.05),
                "rotation": [0, yaw, 0],
                "components": self.body(mass, radius, length) + [
                    {"type": "Animator", "controller": "ambient"}, {"type": "ModelRenderer", "model": model},
                    {"type": "NPCJump", "jumpForce": impulse}]}

    def water_hole(self, name, x, z):
        """A drinking place like the home pond: endless water."""
        return {"name": name, "position": self.on_ground(x, z),
                "components": [{"type": "BoxCollider", "is_trigger": True, "size": [6, 1, 5], "center": [0, 0.5, 0]},
                               {"type": "ModelRenderer", "model": "pond", "blob_shadow": False},
                               {"type": "Food", "values": [{"type": "energy", "value": 20}],
                                "type_of_food": "WaterEndless", "task_key": ["water"]}]}

    # ---- level objects ----

    def confined(self, name, prefab, x, z, yaw, wake_within, scale=1.0, **behaviour):
        """A hand-placed creature that sleeps until the player comes near (ConfineBot); `scale` gives a young
        one's size, and `behaviour` the NPCBehaviour fields in which this one differs from its kind."""
        obj = {"prefab": prefab, "name": name, "position": self.on_ground(x, z, 0.2), "rotation": [0, yaw, 0],
               "components": [{"type": "ConfineBot", "canMoveWhenPlayerCloserThan": wake_within}]}
        if scale != 1.0:
            obj["scale"] = [scale] * 3
        if behaviour:
            obj["overrides"] = [{"component": "NPCBehaviour", "field": field, "value": value}
                                for field, value in behaviour.items()]
        return obj

    def prop(self, name, model, x, z, yaw, collider=None, y_lift=0.0):
        obj = {"name": name, "position": self.on_ground(x, z, y_lift), "rotation": [0, yaw, 0],
               "components": [{"type": "ModelRenderer", "model": model}]}
        if collider:
            obj["components"].insert(0, collider)
        return obj

    def fence(self, name, x0, z0, x1, z1):
        """A fence from (x0, z0) to (x1, z1) in 4 m sections, each a solid box."""
        length = math.hypot(x1 - x0, z1 - z0)
        sections = max(1, round(length / 4))
        yaw = math.degrees(math.atan2(z1 - z0, x1 - x0))
        out = []
        for i in range(sections):
            t = (i + 0.5) / sections
            x, z = x0 + (x1 - x0) * t, z0 + (z1 - z0) * t
            out.append(self.prop(f"{name} {i + 1}", "fence", x, z, -yaw,
                                 {"type": "BoxCollider", "size": [4, 1.3, 0.2], "center": [0, 0.65, 0]}))
        return out


def ambient_life(p):
    root = "AmbientLife"
    flights = [  # name, x, z, height, direction, degrees per step
        ("Meadow flight", 8, -5, 24, "Clockwise", 0.4),
        ("Meadow flight 2", -12, -28, 30, "CounterClockwise", 0.35),
        ("Grassland flight", 100, 20, 28, "Clockwise", 0.3),
        ("Woods flight", -85, 85, 26, "CounterClockwise", 0.4),
        ("Lake flight", 75, -105, 22, "Clockwise", 0.3),
        ("Hills flight", 80, 125, 20, "CounterClockwise", 0.35),
        ("Marsh flight", -95, -95, 24, "Clockwise", 0.4),
    ]
    birds = {"name": "Birds", "children": [
        p.flight(n, f"{root}/Birds", x, z, h, d, t, markers=i == 0) for i, (n, x, z, h, d, t) in enumerate(flights)]}

    hole = (112, -8)  # a water hole in the grassland that zebras walk round
    grassland = {"name": "Grassland", "children": [
        p.water_hole("Water hole", *hole),
        p.dancer("Zebra dancing 1", "zebra", hole[0] + 6, hole[1], 0, f"{root}/Grassland/Water hole", 1.6, 0.22),
        p.dancer("Zebra dancing 2", "zebra", hole[0] - 6, hole[1], 180, f"{root}/Grassland/Water hole", 1.6, 0.22),
        p.standing("Elephant standing 1", "elephant", 148, 52, 200, 1.1, 4.2),
        p.standing("Elephant standing 2", "elephant", 152, 47, 230, 1.1, 4.2),
        p.standing("Elephant calf", "elephant", 150, 50, 215, 0.7, 2.6, scale=0.55),
    ]}
    hills = {"name": "Hills", "children": [
        p.pinned("Rhinoceros resting", "rhinoceros", 104, 142, 140, 2200, 0.9, 3.6, 25),
    ]}
    marsh = {"name": "Marsh", "children": [
        p.hopper(f"Mouse hopping {i + 1}", "mouse", -82 + dx, -108 + dz, yaw, 0.5, 0.12, 0.4, 0.12)
        for i, (dx, dz, yaw) in enumerate([(0, 0, 30), (1.5, 0.8, 200), (-1.0, 1.6, 120)])
    ]}
    return {"object": {"name": root, "children": [birds, grassland, hills, marsh]}}


def level_holders(p):
    root = "LevelObjects"
    content = {}

    # Level 1, walk to the pond: a foal lost at the edge of the meadow comes running to the player and follows
    # it to its mother at the pond.
    content[1] = [
        {"name": "Foal", "layer": AMBIENT_LAYER, "position": p.on_ground(-14, 14, 0.1), "rotation": [0, 135, 0],
         "scale": [0.55, 0.55, 0.55],
         "components": p.body(25, 0.4, 2.0) + [
             {"type": "SphereCollider", "is_trigger": True, "radius": 9, "center": [0, 0.6, 0]},
             {"type": "Animator", "controller": "ambient"}, {"type": "ModelRenderer", "model": "zebra"},
             {"type": "FollwingAnimals", "Sqr_Range": 9, "rotation_speed": 2, "anim": f"{root}/ (1)/Foal"}]},
        {"name": "Mother", "tag": "Mother", "layer": AMBIENT_LAYER, "position": p.on_ground(21, -3),
         "rotation": [0, 240, 0],
         "components": [{"type": "CapsuleCollider", "radius": 0.5, "height": 2.4, "direction": "Z",
                         "center": [0, 0.6, 0]},
                        {"type": "Animator", "controller": "ambient"}, {"type": "ModelRenderer", "model": "zebra"},
                        {"type": "IdleAnimal"}]},
    ]

    # Level 8, eat two boars: a hunters' pen at the edge of the woods, its gate facing home.
    pen = (-42, 40)
    x0, z0, x1, z1 = pen[0] - 6, pen[1] - 6, pen[0] + 6, pen[1] + 6
    content[8] = (p.fence("Pen north", x0, z1, x1, z1) + p.fence("Pen west", x0, z0, x0, z1) +
                  p.fence("Pen south", x0, z0, pen[0] - 2, z0) + p.fence("Pen east", x1, z0 + 4, x1, z1) +
                  [p.confined(f"Penned boar {i + 1}", "boar", pen[0] + dx, pen[1] + dz, yaw, 30)
                   for i, (dx, dz, yaw) in enumerate([(-2, 2, 40), (2, 3, 200), (0, -1, 120)])])

    # Level 17, drive the hunters off: their camp deep in the woods, with a zebra caught in a cage. They stand
    # their ground: whoever comes within 30 m of the camp is attacked, rather than chased through the woods.
    camp = (-108, 108)
    content[17] = [
        p.prop("Tent", "tent", camp[0], camp[1], 30, {"type": "CapsuleCollider", "radius": 1.5, "height": 2.6,
                                                      "direction": "Y", "center": [0, 1.3, 0]}),
        p.prop("Cage", "cage", camp[0] + 6, camp[1] - 2, 0,
               {"type": "BoxCollider", "size": [2.6, 0.12, 2.6], "center": [0, 0.06, 0]}),
        p.confined("Caged zebra", "zebra", camp[0] + 6, camp[1] - 2, 90, 20),
    ] + [p.confined(f"Hunter {i + 1}", "human", camp[0] + dx, camp[1] + dz, yaw, 60, coward=False, agressive=True,
                    distanceAgressive=900) for i, (dx, dz, yaw) in enumerate([(3, 4, 200), (-3, 3, 150)])]
    # The caged zebra's bars, solid so that it stays inside.
    cx, cz = camp[0] + 6, camp[1] - 2
    for side, (dx, dz, sx, sz) in enumerate([(0, 1.25, 2.6, 0.1), (0, -1.25, 2.6, 0.1), (1.25, 0, 0.1, 2.6),
                                             (-1.25, 0, 0.1, 2.6)]):
        content[17].append({"name": f"Cage bars {side + 1}", "position": p.on_ground(cx + dx, cz + dz),
                            "components": [{"type": "BoxCollider", "size": [sx, 2, sz], "center": [0, 1, 0]}]})
    content[17].append({"name": "Range aid", "position": p.on_ground(camp[0] + 3, camp[1] + 4),
                        "components": [{"type": "EditorNPC_ranges", "npc_behaviour": f"{root}/ (17)/Hunter 1"}]})

    # Level 21, two crocodiles: two young ones bask on the lake's north shore, at the west and east ends of the
    # task's place, so that each is fought on its own, away from the grown ones that lie in the water.
    content[21] = [p.confined(f"Young crocodile {i + 1}", "crocodile", x, z, yaw, 45, scale=0.7, max_hp=45)
                   for i, (x, z, yaw) in enumerate([(60, -54, 200), (95, -58, 160)])]

    # Level 26, an elephant against the clock: the grassland's herds seldom roam its east, so an old bull
    # stands there alone, well apart from the standing herd, asleep until the player comes near. Old, it has
    # a fraction of a bull's hit points: at the animal's first strength one fight at full health wins it, at
    # half its health. It wakes as the player reaches the task's place, where it is the one to go for.
    content[26] = [p.confined("Lone elephant", "elephant", 128, 24, 220, 50, max_hp=45)]

    # Level 28, two hippos: two young ones on the lake's west shore, far apart at its north and south ends,
    # so that each is fought on its own and the first one's meal heals the animal before the second.
    content[28] = [p.confined(f"Young hippo {i + 1}", "hippo", x, z, yaw, 50, scale=0.7, max_hp=55)
                   for i, (x, z, yaw) in enumerate([(40, -80, 250), (30, -130, 290)])]

    holders = []
    for level in range(LEVELS):
        holder = {"name": f" ({level})", "active": False}
        if level in content:
            holder["children"] = content[level]
        holders.append(holder)
    # Level 20, climb to the lookout against the clock: a red flag on the hilltop marks the goal, only then.
    flag = p.prop("Lookout flag", "flag", 84, 128, 0)
    flag["components"].append({"type": "DestroyIfLevelDoesntMatch", "levelNumber": 20})
    return {"object": {"name": root, "components": [
        {"type": "SetObjActiveOnLevel", "setActiveObj": [f"{root}/ ({i})" for i in range(LEVELS)]}],
        "children": holders + [flag]}}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", default=os.path.join(os.path.dirname(__file__), "..", "..", "data"))
    args = parser.parse_args()
    p = Placer(Ground(args.data))
    for name, doc in (("ambient_life", ambient_life(p)), ("level_holders", level_holders(p))):
        with open(os.path.join(args.data, "prefabs", name + ".json"), "w") as f:
            json.dump(doc, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
