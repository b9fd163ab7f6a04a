"""The flying car form: a rounded toy hover car whose wings fold up along its sides and spread
for flight, a ducted lift fan in each wing tip, two boost nozzles with glow meshes behind, and
four small landing wheels. The wings wear the colour scheme (painted white here).

    blender --background --python tools/models/flyingcar.py [-- OUT.glb]

Faces -Y; 3.8 m long, 1.8 wide with the wings folded, 4.9 spread; landing wheels 0.3 m in
radius at x = +-0.8, y = +-1.2 (the vehicle's four wheel mounts).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

bpy = tb.bpy
tb.reset_scene()
mat = tb.toy_material("FlyingCarToy", roughness=0.4)
glow = tb.toy_material("BoostGlow", roughness=1.0, emission="#5BE3FF")

PAINT = "#FFFFFF"
HINGE_X, HINGE_Y, HINGE_Z = 0.78, 0.3, 0.86   # where each wing turns up (m)
DUCT_X = 1.92                                  # the fan's centre, out along the wing

body = tb.join("FlyingCarBody", [
    tb.box("Hull", (1.62, 3.6, 0.5), (0, 0, 0.78), "chalk", bevel=0.22, segments=3),
    tb.box("Skirt", (1.72, 3.2, 0.16), (0, 0.05, 0.52), "robot_dark", bevel=0.07),
    tb.sphere("Canopy", 1.0, (0, 0.2, 1.0), "glass", scale=(0.56, 0.86, 0.38), segments=16, rings=8),
    tb.box("Stripe", (0.34, 3.62, 0.04), (0, 0, 1.04), "sun_yellow", bevel=0.015),
    tb.box("Fin", (0.1, 0.72, 0.5), (0, 1.45, 1.2), "car_red", bevel=0.04, rotation=(math.radians(18), 0, 0)),
    tb.box("Intake", (0.9, 0.08, 0.14), (0, -1.8, 0.72), "robot_dark", bevel=0.03),
    tb.box("Spoiler", (1.3, 0.3, 0.06), (0, 1.62, 1.36), "car_red", bevel=0.025),
] + [p for side, x in (("L", 1), ("R", -1)) for p in (
    tb.sphere("Lamp." + side, 0.12, (x * 0.56, -1.74, 0.86), "visor_cyan", scale=(1, 0.5, 0.7), segments=10, rings=6),
    tb.cylinder("Nozzle." + side, 0.19, 0.4, (x * 0.45, 1.84, 0.78), "robot_dark",
                rotation=(math.radians(90), 0, 0), vertices=14, bevel=0.05, segments=1),
    tb.box("Hinge." + side, (0.12, 0.5, 0.16), (x * 0.8, HINGE_Y, HINGE_Z), "hub", bevel=0.04),
)], mat)
tb.coarse_copy(body, 0.35)

# Boost: a glow disc in each nozzle and a short flame cone behind it, one node the game
# switches on and off.
glows = []
for side, x in (("L", 1), ("R", -1)):
    glows.append(tb.cylinder("Disc." + side, 0.15, 0.06, (x * 0.45, 2.03, 0.78), "visor_cyan",
                             rotation=(math.radians(90), 0, 0), vertices=12, bevel=0))
    bpy.ops.mesh.primitive_cone_add(vertices=12, radius1=0.15, radius2=0.03, depth=0.5,
                                    location=(x * 0.45, 2.3, 0.78), rotation=(math.radians(-90), 0, 0))
    cone = bpy.context.active_object
    bpy.ops.object.shade_smooth()
    tb.paint(cone, "visor_cyan")
    glows.append(cone)
boost = tb.join("Boost", glows, glow)
tb.pivot_at(boost, (0, 2.03, 0.78))

# Wings: built spread; each turns about its hinge, along the body (the game folds them).
for side, x in (("L", 1), ("R", -1)):
    bpy.ops.mesh.primitive_torus_add(major_radius=0.5, minor_radius=0.09, major_segments=16, minor_segments=6,
                                     location=(x * DUCT_X, HINGE_Y, HINGE_Z))
    duct = bpy.context.active_object
    duct.scale = (1, 1, 1.6)
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    bpy.ops.object.shade_smooth()
    tb.paint(duct, PAINT)
    wing = tb.join("Wing" + side, [
        tb.box("Panel", (1.0, 1.25, 0.13), (x * 1.22, HINGE_Y, HINGE_Z), PAINT, bevel=0.05, segments=2),
        duct,
        tb.box("Tip", (0.08, 0.5, 0.2), (x * (DUCT_X + 0.6), HINGE_Y, HINGE_Z), "car_red", bevel=0.03),
        tb.sphere("Light", 0.06, (x * (DUCT_X + 0.64), HINGE_Y - 0.1, HINGE_Z), "visor_cyan", segments=8, rings=4),
    ], mat, uv_size=2.0)
    tb.pivot_at(wing, (x * HINGE_X, HINGE_Y, HINGE_Z))
    blades = [tb.cylinder("Spinner", 0.1, 0.16, (0, 0, 0), "sun_yellow", vertices=12, bevel=0.03, segments=1)]
    for k in range(3):
        a = k * 2 * math.pi / 3
        blades.append(tb.box("Blade%d" % k, (0.42, 0.11, 0.03), (0.22 * math.cos(a), 0.22 * math.sin(a), 0), "hub",
                             bevel=0.012, segments=1, rotation=(math.radians(14), 0, a)))
    fan = tb.join("Fan" + side, blades, mat)
    fan.parent = wing
    fan.location = (x * (DUCT_X - HINGE_X), 0, 0)

# Landing wheels (the game's left is +X here).
tb.wheels([(name, (x, y, 0.3)) for name, x, y in (("WheelFL", 0.8, -1.2), ("WheelFR", -0.8, -1.2),
                                                  ("WheelRL", 0.8, 1.2), ("WheelRR", -0.8, 1.2))],
          0.3, 0.22, mat, "GearWheel", parts=tb.light_wheel_parts)

tb.export("flyingcar")
