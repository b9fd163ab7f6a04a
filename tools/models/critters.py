"""The four-legged toys: the animal form's animals (the shop sells the same six) and the pig
pet, each one skinned mesh (and its far version) on an eight-bone armature with idle and run
clips. One builder with a table of species; each species has its own small script
(`dog.py`, `cat.py`, ...) so that every committed file has the script that makes it.

Bones (the same names on every animal, so one avatar pattern serves all): Hips (the body),
Neck, Head, Tail, Leg.FL, Leg.FR, Leg.BL, Leg.BR. Legs hang from the body; each part
follows one bone (toy joints). Run: a trot of 0.67 s (diagonal legs together, a foot lands
at 0 and at 1/3 of the stride); idle: 2 s of breathing, a look round and a tail wag.
"""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

# Shoulder height, body (length, width, height), leg thickness, head (w, d, h), snout
# (w, d, h) or None, neck (forward, up) of the head above the body's front, ears, tail,
# colours (main, belly/muzzle, paws, ears' inside) and extras.
SPECIES = {
    "dog": dict(sh=0.8, body=(0.95, 0.46, 0.42), leg=0.17, head=(0.42, 0.4, 0.38), snout=(0.24, 0.2, 0.17),
                neck=(0.12, 0.2), ears="flop", tail="bushy", main="dog_tan", belly="cream", paw="cream",
                inner="nose", extras=("collar",)),
    "cat": dict(sh=0.6, body=(0.78, 0.34, 0.32), leg=0.12, head=(0.38, 0.33, 0.32), snout=(0.16, 0.08, 0.1),
                neck=(0.08, 0.16), ears="point", tail="thin", main="cat_grey", belly="chalk", paw="chalk",
                inner="snout_pink", extras=("bell",)),
    "deer": dict(sh=1.15, body=(1.0, 0.42, 0.42), leg=0.12, head=(0.3, 0.42, 0.3), snout=(0.2, 0.16, 0.16),
                 neck=(0.16, 0.42), ears="long", tail="stub", main="deer_fawn", belly="cream", paw="nose",
                 inner="cream", extras=("antlers", "spots", "longneck")),
    "horse": dict(sh=1.5, body=(1.45, 0.56, 0.6), leg=0.17, head=(0.3, 0.6, 0.34), snout=(0.26, 0.22, 0.26), muzzle="nose",
                  neck=(0.28, 0.5), ears="long", tail="horse", main="horse_bay", belly="horse_bay", paw="mane",
                  inner="mane", extras=("mane", "longneck", "blaze")),
    "bear": dict(sh=1.25, body=(1.3, 0.8, 0.72), leg=0.3, head=(0.56, 0.52, 0.5), snout=(0.28, 0.2, 0.2),
                 neck=(0.16, 0.12), ears="round", tail="stub", main="bear_brown", belly="muzzle_tan",
                 paw="bear_brown", inner="muzzle_tan", extras=("hump",)),
    "tiger": dict(sh=1.0, body=(1.3, 0.5, 0.46), leg=0.19, head=(0.5, 0.44, 0.42), snout=(0.26, 0.14, 0.16),
                  neck=(0.12, 0.16), ears="round", tail="thin", main="tiger_orange", belly="chalk", paw="chalk",
                  inner="chalk", extras=("stripes",)),
    "piggy": dict(sh=0.46, body=(0.6, 0.46, 0.4), leg=0.11, head=(0.34, 0.3, 0.3), snout=(0.16, 0.08, 0.13),
                  neck=(0.05, 0.06), ears="pig", tail="curl", main="piggy_pink", belly="piggy_pink",
                  paw="snout_pink", inner="snout_pink", extras=("round",)),
}


def build(name):
    sp = SPECIES[name]
    tb.reset_scene()
    mat = tb.toy_material(name.capitalize() + "Toy")
    sh = sp["sh"]
    bl, bw, bh = sp["body"]
    lt = sp["leg"]
    hw, hd, hh = sp["head"]
    fwd, up = sp["neck"]
    extras = sp["extras"]
    zc = sh - bh / 2  # body centre height
    front, back = -bl / 2, bl / 2  # the animal faces -Y

    def make():
        # The parts, each following one bone; built twice (full, then the far version).
        parts = []

        def part(bone, obj):
            tb.weight_to(obj, bone)
            parts.append(obj)

        # The body.
        if "round" in extras:
            part("Hips", tb.sphere("Body", 0.5, (0, 0, zc), sp["main"], scale=(bw, bl, bh), segments=20, rings=12))
        else:
            part("Hips", tb.box("Body", (bw, bl, bh), (0, 0, zc), sp["main"], bevel=min(bw, bh) * 0.3, segments=3))
            if sp["belly"] != sp["main"]:
                part("Hips", tb.box("Belly", (bw * 0.8, bl * 0.78, bh * 0.3), (0, 0, zc - bh * 0.38), sp["belly"],
                                    bevel=bh * 0.1, segments=2))
        if "hump" in extras:
            part("Hips", tb.sphere("Hump", 0.5, (0, front + bl * 0.3, sh - bh * 0.05), sp["main"],
                                   scale=(bw * 0.9, bl * 0.45, bh * 0.5), segments=16, rings=8))
        if "stripes" in extras:
            # Bands on the flat faces (the sides and the back), clear of the rounded edges.
            for i in range(5):
                y = front + bl * (0.2 + 0.15 * i)
                tilt = (math.radians(12 if i % 2 else -10), 0, 0)
                for x in (-1, 1):
                    part("Hips", tb.box("Stripe%d%s" % (i, "L" if x > 0 else "R"), (0.03, 0.07, bh * 0.5),
                                        (x * (bw / 2 + 0.005), y, zc + bh * 0.12), "eye", bevel=0.012, rotation=tilt))
                part("Hips", tb.box("Stripe%dTop" % i, (bw * 0.42, 0.07, 0.03), (0, y, sh + 0.005), "eye", bevel=0.012))
        if "spots" in extras:
            for i, (x, y) in enumerate(((0.1, 0.05), (-0.12, 0.2), (0.06, 0.32), (-0.08, -0.12), (0.14, -0.25))):
                part("Hips", tb.sphere("Spot%d" % i, 0.05, (x * bw * 2, y * bl, sh - 0.01), "chalk",
                                       scale=(1, 1, 0.35), segments=8, rings=4))

        # Legs, each with its paw, from under the body to the ground.
        top = zc - bh * 0.1
        for key, x, y in (("FL", 1, front + lt * 0.9), ("FR", -1, front + lt * 0.9),
                          ("BL", 1, back - lt * 0.9), ("BR", -1, back - lt * 0.9)):
            lx = x * (bw / 2 - lt * 0.55)
            bone = "Leg." + key
            part(bone, tb.box("Leg." + key, (lt, lt * 1.1, top), (lx, y, top / 2 + 0.04), sp["main"], bevel=lt * 0.3))
            part(bone, tb.box("Paw." + key, (lt * 1.12, lt * 1.35, min(0.1, lt * 0.6)), (lx, y - lt * 0.12, min(0.05, lt * 0.3)),
                              sp["paw"], bevel=min(0.04, lt * 0.25)))

        # Neck and head.
        hy, hz = front - hd * 0.2 - fwd, sh + up
        if "longneck" in extras:
            nl = math.hypot(fwd + hd * 0.2, up) + 0.1
            t = math.atan2(fwd + hd * 0.3, up)  # the neck leans forward by t from the vertical
            cy, cz = front + (hy - front) * 0.45 + 0.05, sh - bh * 0.1 + up * 0.45
            nd = hd * 0.5
            part("Neck", tb.box("Neck", (hw * 0.8, nd, nl), (0, cy, cz), sp["main"], bevel=hw * 0.25, rotation=(t, 0, 0)))
            if "mane" in extras:
                # Along the back edge of the neck, standing proud of it.
                off = nd / 2 + 0.02
                part("Neck", tb.box("Mane", (0.1, 0.12, nl * 0.95), (0, cy + off * math.cos(t), cz + off * math.sin(t) + 0.04),
                                    "mane", bevel=0.035, rotation=(t, 0, 0)))
                part("Head", tb.box("Forelock", (0.1, 0.14, 0.1), (0, hy + hd * 0.3, hz + hh * 0.5), "mane", bevel=0.035))
        if "collar" in extras:
            part("Neck", tb.cylinder("Collar", hw * 0.45, 0.07, (0, front + 0.05, sh - 0.02), "car_red",
                                     rotation=(math.radians(-60), 0, 0), vertices=16, bevel=0.02))
            part("Neck", tb.sphere("Tag", 0.045, (0, front - 0.12, sh - 0.12), "sun_yellow", segments=10, rings=6))
        if "bell" in extras:
            part("Neck", tb.cylinder("Ribbon", hw * 0.4, 0.05, (0, front + 0.03, sh - 0.02), "car_red",
                                     rotation=(math.radians(-60), 0, 0), vertices=16, bevel=0.015))
            part("Neck", tb.sphere("Bell", 0.04, (0, front - 0.08, sh - 0.09), "sun_yellow", segments=10, rings=6))
        part("Head", tb.box("Head", (hw, hd, hh), (0, hy, hz), sp["main"], bevel=min(hw, hh) * 0.32, segments=3))
        face = hy - hd / 2
        if sp["snout"]:
            sw, sd, shh = sp["snout"]
            muzzle = sp.get("muzzle", sp["belly"])
            if name == "piggy":
                part("Head", tb.cylinder("Snout", sw / 2, sd, (0, face - sd / 2 + 0.01, hz - hh * 0.08), sp["inner"],
                                         rotation=(math.radians(90), 0, 0), vertices=14, bevel=0.02))
                for x in (-1, 1):
                    part("Head", tb.sphere("Nostril" + ("L" if x > 0 else "R"), 0.018,
                                           (x * sw * 0.2, face - sd + 0.005, hz - hh * 0.08), "nose", segments=8, rings=4))
                snout_tip = face - sd
            else:
                part("Head", tb.box("Snout", (sw, sd + 0.04, shh), (0, face - sd / 2 + 0.02, hz - hh * 0.22), muzzle,
                                    bevel=min(sw, shh) * 0.35, segments=2))
                snout_tip = face - sd
                part("Head", tb.sphere("Nose", min(sw, shh) * 0.28, (0, snout_tip + 0.01, hz - hh * 0.22 + shh * 0.3),
                                       "nose", scale=(1.2, 0.8, 0.8), segments=10, rings=6))
        if "blaze" in extras:
            part("Head", tb.box("Blaze", (hw * 0.28, 0.04, hh * 0.6), (0, face - 0.005, hz + hh * 0.05), "chalk", bevel=0.015))
        # Big toy eyes with a highlight.
        er = max(0.035, hh * 0.13)
        for x in (-1, 1):
            side = "L" if x > 0 else "R"
            ex, ez = x * hw * 0.27, hz + hh * 0.14
            part("Head", tb.sphere("Eye." + side, er, (ex, face + er * 0.3, ez), "eye", segments=12, rings=8))
            part("Head", tb.sphere("Glint." + side, er * 0.35, (ex + x * er * 0.25, face - er * 0.55, ez + er * 0.35), "chalk",
                                   segments=8, rings=4))
        if "stripes" in extras:
            for x in (-1, 1):
                part("Head", tb.box("Cheek" + ("L" if x > 0 else "R"), (0.04, hd * 0.35, hh * 0.22),
                                    (x * hw / 2, hy + 0.02, hz - hh * 0.05), "eye", bevel=0.015))
            part("Head", tb.box("Brow", (hw * 0.3, 0.05, 0.04), (0, face + 0.02, hz + hh * 0.42), "eye", bevel=0.015))

        # Ears.
        ears = sp["ears"]
        for x in (-1, 1):
            side = "L" if x > 0 else "R"
            ex = x * hw * 0.32
            if ears == "point":
                part("Head", tb.cone("Ear." + side, hw * 0.2, hh * 0.55, (ex, hy + hd * 0.1, hz + hh * 0.62), sp["main"],
                                     vertices=4, rotation=(0, 0, math.radians(45))))
                part("Head", tb.cone("EarIn." + side, hw * 0.12, hh * 0.38, (ex, hy + hd * 0.1 - 0.035, hz + hh * 0.6),
                                     sp["inner"], vertices=4, rotation=(0, 0, math.radians(45))))
            elif ears == "round":
                part("Head", tb.sphere("Ear." + side, hw * 0.16, (x * hw * 0.36, hy + hd * 0.1, hz + hh * 0.5), sp["main"],
                                       scale=(1, 0.5, 1), segments=12, rings=6))
                part("Head", tb.sphere("EarIn." + side, hw * 0.1, (x * hw * 0.36, hy + hd * 0.1 - hw * 0.07, hz + hh * 0.5),
                                       sp["inner"], scale=(1, 0.4, 1), segments=10, rings=6))
            elif ears == "flop":
                part("Head", tb.box("Ear." + side, (0.07, hd * 0.42, hh * 0.7), (x * (hw / 2 + 0.02), hy + hd * 0.05, hz + hh * 0.05),
                                    "nose", bevel=0.03, rotation=(0, math.radians(x * 12), 0)))
            elif ears == "long":
                part("Head", tb.sphere("Ear." + side, hw * 0.14, (x * hw * 0.45, hy + hd * 0.3, hz + hh * 0.62), sp["main"],
                                       scale=(0.8, 0.45, 1.9), segments=12, rings=6))
            elif ears == "pig":
                part("Head", tb.cone("Ear." + side, hw * 0.18, hh * 0.4, (ex, hy - hd * 0.05, hz + hh * 0.55), sp["main"],
                                     vertices=8, rotation=(math.radians(-35), 0, 0)))
        if "antlers" in extras:
            for x in (-1, 1):
                side = "L" if x > 0 else "R"
                ax = x * hw * 0.22
                part("Head", tb.cylinder("Antler." + side, 0.025, 0.36, (ax + x * 0.05, hy + hd * 0.15, hz + hh / 2 + 0.16), "antler",
                                         rotation=(0, math.radians(x * 18), 0), vertices=8, bevel=0.008))
                part("Head", tb.cylinder("Tine." + side, 0.02, 0.2, (ax + x * 0.04, hy + hd * 0.02, hz + hh / 2 + 0.2), "antler",
                                         rotation=(math.radians(-40), 0, 0), vertices=8, bevel=0.008))
                part("Head", tb.sphere("AntlerTip." + side, 0.032, (ax + x * 0.11, hy + hd * 0.15, hz + hh / 2 + 0.34), "antler",
                                       segments=8, rings=4))

        # The tail.
        tail = sp["tail"]
        ty, tz = back, zc + bh * 0.25
        if tail == "thin":
            # Out behind and a little up (60 degrees from the vertical), the tip a shade darker.
            tl, a = bl * 0.5, math.radians(60)
            part("Tail", tb.cylinder("Tail", lt * 0.3, tl, (0, ty + tl / 2 * math.sin(a), tz + tl / 2 * math.cos(a)), sp["main"],
                                     rotation=(-a, 0, 0), vertices=10, bevel=0.02))
            part("Tail", tb.sphere("TailTip", lt * 0.36, (0, ty + tl * math.sin(a), tz + tl * math.cos(a)),
                                   "eye" if "stripes" in extras else sp["belly"], segments=10, rings=6))
        elif tail == "bushy":
            part("Tail", tb.sphere("Tail", 0.5, (0, ty + 0.12, tz + 0.14), sp["main"], scale=(0.13, 0.36, 0.13),
                                   segments=12, rings=8))
            bpy.context.active_object.rotation_euler = (math.radians(-40), 0, 0)
            bpy.ops.object.transform_apply(location=False, rotation=True, scale=False)
            part("Tail", tb.sphere("TailTip", 0.06, (0, ty + 0.24, tz + 0.28), "cream", segments=10, rings=6))
        elif tail == "stub":
            part("Tail", tb.sphere("Tail", max(0.06, bw * 0.14), (0, ty + 0.02, tz), sp["belly"], segments=10, rings=6))
        elif tail == "horse":
            part("Tail", tb.box("Tail", (0.12, 0.12, 0.7), (0, ty + 0.12, tz - 0.3), "mane", bevel=0.05,
                                rotation=(math.radians(20), 0, 0)))
        elif tail == "curl":
            part("Tail", tb.cylinder("Tail", 0.05, 0.03, (0, ty + 0.02, tz + 0.04), sp["inner"],
                                     rotation=(0, math.radians(90), 0), vertices=12, bevel=0.01))
            part("Tail", tb.sphere("TailCurl", 0.035, (0, ty + 0.05, tz + 0.09), sp["inner"], segments=8, rings=6))

        return parts

    top = zc - bh * 0.1
    hy, hz = front - hd * 0.2 - fwd, sh + up
    tail = sp["tail"]
    ty, tz = back, zc + bh * 0.25
    body = tb.join(name.capitalize() + "Body", make(), mat)
    coarse = tb.coarse_build(body.name, make, mat)

    bones = [
        ("Hips", (0, 0, zc - bh * 0.2), (0, 0, zc + bh * 0.3), None),
        ("Neck", (0, front + bl * 0.05, sh - bh * 0.3), (0, front + bl * 0.05, sh + up * 0.5), "Hips"),
        ("Head", (0, hy + hd * 0.25, hz - hh * 0.45), (0, hy + hd * 0.25, hz + hh * 0.5), "Neck"),
        ("Tail", (0, ty, tz), (0, ty, tz + 0.2), "Hips"),
    ]
    for key, x, y in (("FL", 1, front + lt * 0.9), ("FR", -1, front + lt * 0.9),
                      ("BL", 1, back - lt * 0.9), ("BR", -1, back - lt * 0.9)):
        lx = x * (bw / 2 - lt * 0.55)
        bones.append(("Leg." + key, (lx, y, top), (lx, y, 0.03), "Hips"))
    arm = tb.armature(bones)
    tb.bind((body, coarse), arm)

    # Clips at 30 frames a second. Legs hang (negative X swings them forward); the other
    # bones point up (positive X tips their parts forward and down, Y turns them about the
    # vertical).
    idle = bpy.data.actions.new("idle")
    wag = 28 if tail in ("bushy", "thin", "curl") else 12
    tb.key_bones(arm, idle, {
        1: {"Head": (0, 0, 0), "Neck": (0, 0, 0), "Tail": (0, wag, 0)},
        16: {"Head": (6, 14, 0), "Neck": (2, 0, 0), "Tail": (0, -wag, 0)},
        31: {"Head": (-4, 0, 0), "Neck": (0, 0, 0), "Tail": (0, wag, 0)},
        46: {"Head": (6, -14, 0), "Neck": (2, 0, 0), "Tail": (0, -wag, 0)},
        61: {"Head": (0, 0, 0), "Neck": (0, 0, 0), "Tail": (0, wag, 0)},
    })
    breath = 0.012 * sh
    tb.key_bone_locations(arm, idle, {1: {"Hips": (0, 0, 0)}, 31: {"Hips": (0, breath, 0)}, 61: {"Hips": (0, 0, 0)}})
    tb.push_action(arm, idle, loop=True)

    run = bpy.data.actions.new("run")
    swing = 24 if sh > 0.9 else 30  # degrees each way: long legs swing less

    def stride(s):
        # s = +1: the left front and right back legs forward.
        return {"Leg.FL": (-swing * s, 0, 0), "Leg.BR": (-swing * s, 0, 0),
                "Leg.FR": (swing * s, 0, 0), "Leg.BL": (swing * s, 0, 0),
                "Hips": (3 * s, 0, 0), "Head": (-5 * s, 0, 0), "Tail": (-15, 8 * s, 0), "Neck": (0, 0, 0)}

    tb.key_bones(arm, run, {1: stride(1), 11: stride(-1), 21: stride(1)})
    bob = 0.06 * sh
    tb.key_bone_locations(arm, run, {1: {"Hips": (0, 0, 0)}, 6: {"Hips": (0, bob, 0)}, 11: {"Hips": (0, 0, 0)},
                                     16: {"Hips": (0, bob, 0)}, 21: {"Hips": (0, 0, 0)}})
    tb.push_action(arm, run, loop=True, events=tb.footsteps(0.0, 0.333))

    tb.export(name, animations=True)
