#!/usr/bin/env python3
"""Writes the game's missions into data/scenes/game.json: the places (MissionPoints), the tasks of free play
and levels 1-30, the countdown and night levels, the quest catalogue, the achievements with their panel
rows and the find spots. Every place is put on the ground of the terrain the scene uses, so run this again
after the terrain changes. Usage: make_levels.py [SCENE]  (default: data/scenes/game.json)"""
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The places the tasks and quests lead to, by the map's areas (x, z). The number is the point's key.
PLACES = {
    1: ("Pond", (11, -7)),                 # home meadow: the pond's west bank
    2: ("Nest", (0, -15)),                 # home meadow: the base with the nest
    3: ("Meadow east", (22, -18)),
    4: ("Meadow north", (-5, 12)),
    5: ("Grassland gate", (60, 20)),
    6: ("Grassland", (95, 15)),
    7: ("Grassland east", (135, 35)),
    8: ("Woods edge", (-50, 50)),
    9: ("Woods clearing", (-85, 85)),
    10: ("Hunters' camp", (-108, 108)),    # deep in the woods
    11: ("Lake north shore", (75, -62)),
    12: ("Lake west shore", (33, -105)),
    13: ("Hills foot", (68, 92)),
    14: ("Lookout", (81, 121)),            # beside the lookout rock on the highest hill
    15: ("Marsh edge", (-60, -62)),
    16: ("Marsh", (-95, -95)),
}


def task(description, action, key="", value=0, point=None, radius=0, take=False):
    entry = {"description": description, "action_req": action, "task_key_value": {"task_key": key, "value": value}}
    if point:
        entry["point"] = f"MissionPoints/Point {point}"
        if take:
            entry["takePoint"] = entry["point"]
        entry["radius"] = radius
    return entry


# Index = level number. The first levels teach one thing each near the base, the middle ones send the
# player into the areas and combine carrying, holding and the herd, the last ones are strong predators,
# many kills and the clock. Every key is a kind that lives in the area of its point.
LEVELS = [
    task("自由模式：探索世界，找村民接任务", "KillThemAll", "", 1000),
    task("沿着箭头走到池塘边", "Reach", point=1, radius=3),
    task("饿了：在家附近猎2只斑马吃掉", "Eat", "Zebra", 2, radius=3),
    task("累了：回到巢穴睡一觉", "Sleep", point=2, radius=3),
    task("夜里口渴了：到池塘边喝水", "Take", point=1, radius=3, take=True),
    task("在巢穴北边的草地上猎杀2只斑马", "Kill", "Zebra", 2, point=4, radius=45),
    task("到巢穴东边的草地上消灭3只动物", "KillThemAll", "", 3, point=3, radius=12),
    task("猎杀一只斑马，把它叼回巢穴", "Grap", point=2, radius=4),
    task("去森林边的围栏，吃掉2头野猪", "Eat", "Boar", 2, point=8, radius=15),
    task("夜里叼着猎物走到草原入口", "Bring", point=5, radius=5),
    task("把草丛里的肉块叼回巢穴", "GrapEat", point=2, radius=4),
    task("带上伙伴，在森林边消灭3只狼", "Save", "Wolf", 3, point=8, radius=30),
    task("叼住一只斑马，坚持1分钟别松口", "TimeGrap", "Zebra", 1),
    task("到湖的北岸喝水，小心鳄鱼", "Take", point=11, radius=5, take=True),
    task("夜里到沼泽中央猎杀3条蛇", "Kill", "Snake", 3, point=16, radius=40),
    task("在湖的西岸吃掉2只斑马", "Eat", "Zebra", 2, point=12, radius=30),
    task("猎一头野猪，叼到森林空地", "Grap", point=9, radius=6),
    task("赶走森林深处营地的2个猎人", "Kill", "Human", 2, point=10, radius=40),
    task("叼住一头野猪，坚持2分钟", "TimeGrap", "Boar", 2),
    task("夜幕下的山脚：消灭5只动物", "KillThemAll", "", 5, point=13, radius=35),
    task("4分钟内登上山顶的瞭望岩", "Reach", point=14, radius=6),
    task("在湖的北岸猎杀2条鳄鱼：岸上东西两头各有一条小鳄鱼", "Kill", "Crocodile", 2, point=11, radius=35),
    task("3分钟内叼着猎物赶到沼泽中央", "Bring", point=16, radius=6),
    task("在草原上猎杀2头狮子", "Kill", "Lion", 2, point=6, radius=45),
    task("夜里保护族群：在山脚消灭4只狼", "Save", "Wolf", 4, point=13, radius=40),
    task("在草原东部猎杀并吃掉1头犀牛", "Eat", "Rhinoceros", 1, point=7, radius=45),
    task("5分钟内到草原东部猎杀1头大象：那里有头落单的老象", "Kill", "Elephant", 1, point=7, radius=45),
    task("5分钟内在森林空地消灭8只动物", "KillThemAll", "", 8, point=9, radius=50),
    task("在湖的西岸猎杀2头河马：岸边南北两头各有一头小河马", "Kill", "Hippo", 2, point=12, radius=40),
    task("夜里叼住一只狼，坚持3分钟", "TimeGrap", "Wolf", 3),
    task("7分钟内在山脚消灭12只动物", "KillThemAll", "", 12, point=13, radius=50),
]
for level, entry in enumerate(LEVELS):
    entry["reward"] = 0 if level == 0 else 80 + 20 * level + (100 if level == 30 else 0)

COUNTDOWNS = {20: 240, 22: 180, 26: 300, 27: 300, 30: 420}  # level: seconds
NIGHTS = [4, 9, 14, 19, 24, 29]


def quest(description, action, key="", value=0, point=None, radius=0, reward=0):
    entry = {"description": description, "action_req": action,
             "quest_key_value": {"quest_key": key, "value": value}, "reward": reward}
    if point:
        entry["point"] = f"MissionPoints/Point {point}"
        entry["radius"] = radius
    return entry


# Free play's side quests: every kind a quest can finish (quests know no "all" key).
QUESTS = [
    quest("去森林边的小路看看", "Reach", point=8, radius=5, reward=60),
    quest("猎杀2只斑马", "Kill", "Zebra", 2, reward=80),
    quest("吃掉1头野猪", "Eat", "Boar", 1, reward=70),
    quest("登上山顶的瞭望岩", "Reach", point=14, radius=6, reward=150),
    quest("保护森林边的野猪：赶走2只狼", "Save", "Wolf", 2, point=8, radius=30, reward=120),
    quest("清理沼泽边的3条蛇", "KillThemAll", "Snake", 3, point=15, radius=40, reward=120),
    quest("叼着猎物走到湖的北岸", "Bring", point=11, radius=6, reward=100),
    quest("在沼泽中央吃掉2条蛇", "Eat", "Snake", 2, point=16, radius=40, reward=90),
    quest("在湖的北岸猎杀1条鳄鱼", "Kill", "Crocodile", 1, point=11, radius=35, reward=150),
]

# Spots an achievement asks the player to find: object name and place.
FIND_SPOTS = {"LookoutRock": PLACES[14][1], "GreatOak": (-83, 67)}  # beside the map's old oak


def achievement(name, text, kind, key="", value=0, reward=0, point=None):
    entry = {"name": name, "AchievementText": text, "achievementType": kind,
             "task_keys_values": {"task_key": key, "value": value}, "reward": reward}
    if point:
        entry["point"] = point
    return entry


ACHIEVEMENTS = [
    achievement("初次狩猎", "猎杀1只动物", "Kill", "all", 1, 50),
    achievement("草原猎手", "猎杀30只动物", "Kill", "all", 30, 300),
    achievement("猎狼者", "猎杀5只狼", "Kill", "Wolf", 5, 200),
    achievement("美食家", "吃掉5只动物", "Eat", "all", 5, 100),
    achievement("斑马大餐", "吃掉10只斑马", "Eat", "Zebra", 10, 250),
    achievement("初出茅庐", "完成第1关", "PassQuest", "", 1, 100),
    achievement("荒野传奇", "完成第30关", "PassQuest", "", 30, 1000),
    achievement("茁壮成长", "达到3级", "UpLevel", "", 3, 150),
    achievement("探险家", "登上远处的瞭望岩", "Find", reward=100, point="LookoutRock"),
    achievement("林中秘境", "找到森林里的千年老橡树", "Find", reward=150, point="GreatOak"),
    achievement("搬运工", "叼起5只猎物", "Grap", "all", 5, 120),
    achievement("耐心的猎手", "叼住猎物2分钟", "TimeGrap", "all", 2, 120),
    achievement("浴火重生", "第一次倒下", "Dead", "", 1, 30),
    achievement("百折不挠", "倒下5次", "Dead", "", 5, 100),
]


def achievement_row(path):
    """A row of the achievements panel wired to its own widgets."""
    widgets = {"getButton": "Claim", "NameAchievement": "Name", "TextAchievement": "Text", "Progress": "Progress",
               "ImageReward": "Claimed"}
    return {"prefab": "achievement_row", "name": path.rsplit("/", 1)[1], "overrides": [
        {"component": "AchievementAttribute", "field": field, "value": f"{path}/{child}"}
        for field, child in widgets.items()]}


def height_at(field, heights, x, z):
    """The terrain height under (x, z), triangulated as the engine does."""
    columns, rows = field["columns"], field["rows"]
    size, origin = field["size"], field["origin"]
    gx = min(max((x - origin[0]) / size[0] * (columns - 1), 0), columns - 1)
    gz = min(max((z - origin[2]) / size[1] * (rows - 1), 0), rows - 1)
    c, r = min(int(gx), columns - 2), min(int(gz), rows - 2)
    fx, fz = gx - c, gz - r
    at = lambda cc, rr: heights[rr * columns + cc]
    h00, h10, h01, h11 = at(c, r), at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)
    h = h00 + (h10 - h00) * fx + (h11 - h10) * fz if fx >= fz else h00 + (h11 - h01) * fx + (h01 - h00) * fz
    return round(origin[1] + h, 2)


def find(objects, path):
    head, _, rest = path.partition("/")
    for o in objects:
        if o.get("name") == head:
            return find(o.get("children", []), rest) if rest else o
    raise SystemExit(f"no object {path}")


def component(obj, kind):
    for c in obj.get("components", []):
        if c["type"] == kind:
            return c
    raise SystemExit(f"object {obj.get('name')} has no {kind}")


def main():
    scene_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data/scenes/game.json")
    with open(scene_path, encoding="utf-8") as f:
        scene = json.load(f)
    objects = scene["objects"]
    field = component(find(objects, "Terrain"), "TerrainCollider")["height_field"]
    heights = field.get("heights")
    if not heights:
        with open(os.path.join(ROOT, "data/terrain", field["heights_file"] + ".json"), encoding="utf-8") as f:
            heights = json.load(f)["heights"]
    ground = lambda xz: [xz[0], height_at(field, heights, *xz), xz[1]]

    find(objects, "MissionPoints")["children"] = [
        {"name": f"Point {key}", "position": ground(xz)} for key, (_, xz) in PLACES.items()]
    component(find(objects, "Mission"), "TaskController")["tasks"] = LEVELS
    timer = component(find(objects, "HUD/Countdown"), "Timer")
    timer["levels"], timer["time"] = list(COUNTDOWNS), list(COUNTDOWNS.values())
    component(find(objects, "DayTime"), "SetDayTime")["levels"] = NIGHTS
    component(find(objects, "Quests"), "TaskGiverController")["QuestsList"] = QUESTS

    for name, xz in FIND_SPOTS.items():
        try:
            spot = find(objects, name)
        except SystemExit:
            spot = {"name": name, "position": None, "components": [
                {"type": "SphereCollider", "is_trigger": True, "center": [0, 1, 0], "radius": 4},
                {"type": "AchievementQuestFind", "achievementController": "Achievements"}]}
            objects.insert(objects.index(find(objects, "LookoutRock")) + 1, spot)
        spot["position"] = ground(xz)

    rows = find(objects, "HUD/AchievementsPanel/List")
    rows["children"] = [achievement_row(f"HUD/AchievementsPanel/List/Row {i + 1}") for i in range(len(ACHIEVEMENTS))]
    for i, entry in enumerate(ACHIEVEMENTS):
        entry["achievementAttribute"] = f"HUD/AchievementsPanel/List/Row {i + 1}"
    component(find(objects, "Achievements"), "AchievementController")["achievement"] = ACHIEVEMENTS

    with open(scene_path, "w", encoding="utf-8") as f:
        json.dump(scene, f, ensure_ascii=False)
    subprocess.run([sys.executable, os.path.join(ROOT, "tools/scene_format/format_json.py"), scene_path], check=True)


if __name__ == "__main__":
    main()
