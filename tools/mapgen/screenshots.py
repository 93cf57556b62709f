#!/usr/bin/env python3
"""Photographs the map from each area and from the lookout hilltop, through the automation console.

    xvfb-run -a -s '-screen 0 1280x720x24' tools/mapgen/screenshots.py build/wildhorn OUT_DIR

Each view puts the player's animal at a place facing a way, lets the follow camera settle, and saves
OUT_DIR/<view>.png.
"""

import json
import os
import subprocess
import sys
import tempfile

VIEWS = [  # name, x, z, facing (yaw degrees)
    ("meadow", 4, -30, 0),
    ("grassland", 70, 10, 60),
    ("woods", -70, 60, -30),
    ("lake", 40, -85, 120),
    ("hills", 55, 95, 30),
    ("marsh", -70, -75, -140),
    ("lookout", 82, 121, 210),
]


with open(os.path.join(os.path.dirname(__file__), "..", "..", "data", "terrain", "game.json")) as f:
    HEIGHTS = json.load(f)["heights"]


def ground(x, z):
    """The highest of the four samples round (x, z): enough to drop the animal onto the ground."""
    step, columns = 3.0, 129
    c, r = int((x + 192) // step), int((z + 192) // step)
    return max(HEIGHTS[(r + dr) * columns + c + dc] for dr in (0, 1) for dc in (0, 1))


def main():
    game, out = sys.argv[1], os.path.abspath(sys.argv[2])
    os.makedirs(out, exist_ok=True)
    data = os.path.join(os.path.dirname(__file__), "..", "..", "data")
    prefs = os.path.join(tempfile.mkdtemp(), "prefs.sqlite")
    proc = subprocess.Popen([game, "--automation", "--scene", "game", "--level", "0", "--size", "1280x720",
                             "--data", data, "--prefs", prefs], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            text=True)

    def send(command):
        proc.stdin.write(json.dumps(command) + "\n")
        proc.stdin.flush()
        reply = json.loads(proc.stdout.readline())
        if not reply.get("ok"):
            raise SystemExit(f"{command}: {reply}")
        return reply

    send({"cmd": "step", "frames": 10})
    for name, x, z, yaw in VIEWS:
        send({"cmd": "set", "path": "Player", "field": "position", "value": [x, ground(x, z) + 1.5, z]})
        send({"cmd": "set", "path": "Player", "field": "rotation_euler", "value": [0, yaw, 0]})
        send({"cmd": "step", "frames": 150})
        send({"cmd": "screenshot", "path": os.path.join(out, name + ".png")})
        print(name, send({"cmd": "get", "path": "Player", "field": "position"}).get("value"))
    send({"cmd": "quit"})
    proc.wait()


if __name__ == "__main__":
    main()
