"""The supply crate: a bevelled wooden box whose planks, frame, brace and nail heads are a
small painted texture and a normal map (made here, pixel by pixel), so that the light runs
along its grooves without a triangle more; a prop for streets and yards.

    blender --background --python tools/models/crate.py [-- OUT.glb]
"""
import math
import os
import sys

import bpy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import toybox as tb  # noqa: E402

SIZE = 0.9   # m, each side
PIXELS = 128  # each map is PIXELS x PIXELS, one crate face

FRAME = 13   # px: the raised frame around each face
GROOVE = 2   # px: the gap between two planks
PLANK = 34   # px: plank pitch inside the frame
NAIL = 3.2   # px: nail head radius


def height(x, y):
    """Relief of a face at pixel (x, y), 0 (groove) .. 1 (frame top); y runs up the face."""
    inside = FRAME <= x < PIXELS - FRAME and FRAME <= y < PIXELS - FRAME
    if not inside:
        h = 1.0
        # Nail heads at the frame's corners and midpoints stand proud of it.
        for nx in (FRAME / 2, PIXELS / 2, PIXELS - FRAME / 2):
            for ny in (FRAME / 2, PIXELS / 2, PIXELS - FRAME / 2):
                d = math.hypot(x + 0.5 - nx, y + 0.5 - ny)
                if d < NAIL:
                    h = max(h, 1.0 + 0.5 * math.cos(d / NAIL * math.pi / 2))
        return h
    # The brace: a raised diagonal plank from one inner corner to the other.
    u, v = x - FRAME, y - FRAME
    span = PIXELS - 2 * FRAME
    if abs(u - v) < 8:
        return 0.85
    # Planks across the face, with a groove between each two.
    if v % PLANK < GROOVE:
        return 0.0
    return 0.55 + 0.04 * math.sin(u * 0.35 + v * 0.05) * (1 if (v // PLANK) % 2 else -1) * (span > 0)


def colour_at(x, y, h):
    """Display colour of a face pixel: a warm wood, darker in the grooves, nails grey."""
    wood = tb.PALETTE["crate_wood"]
    r, g, b = (int(wood[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    if h > 1.0:
        return (0.62, 0.62, 0.66)
    if h >= 1.0:
        k = 1.18  # the frame, lighter
    elif h >= 0.8:
        k = 1.08
    elif h <= 0.01:
        k = 0.45
    else:
        k = 0.95 + 0.05 * math.sin(y * 0.9 + x * 0.05)
    return (min(r * k, 1.0), min(g * k, 1.0), min(b * k, 1.0))


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def make_maps():
    heights = [[height(x, y) for x in range(PIXELS)] for y in range(PIXELS)]
    colour = bpy.data.images.new("CrateWood", PIXELS, PIXELS, alpha=False)
    normal = bpy.data.images.new("CrateNormal", PIXELS, PIXELS, alpha=False)
    normal.colorspace_settings.name = "Non-Color"
    cpx, npx = [], []
    strength = 3.0  # how steep one unit of height over one pixel is
    for y in range(PIXELS):
        for x in range(PIXELS):
            h = heights[y][x]
            r, g, b = colour_at(x, y, h)
            cpx += [srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b), 1.0]
            dx = (heights[y][min(x + 1, PIXELS - 1)] - heights[y][max(x - 1, 0)]) * 0.5 * strength
            dy = (heights[min(y + 1, PIXELS - 1)][x] - heights[max(y - 1, 0)][x]) * 0.5 * strength
            length = math.sqrt(dx * dx + dy * dy + 1.0)
            # Green along +v (up the image): the usual tangent-space convention.
            npx += [(-dx / length) * 0.5 + 0.5, (-dy / length) * 0.5 + 0.5, (1.0 / length) * 0.5 + 0.5, 1.0]
    colour.pixels = cpx
    normal.pixels = npx
    for img in (colour, normal):
        img.file_format = "PNG"
        img.pack()
    return colour, normal


def crate_material(colour, normal):
    mat = bpy.data.materials.new("CrateWood")
    mat.use_nodes = True
    nodes, links = mat.node_tree.nodes, mat.node_tree.links
    bsdf = nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 0.7
    bsdf.inputs["Metallic"].default_value = 0.0
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = colour
    links.new(tex.outputs["Color"], bsdf.inputs["Base Color"])
    ntex = nodes.new("ShaderNodeTexImage")
    ntex.image = normal
    nmap = nodes.new("ShaderNodeNormalMap")
    nmap.inputs["Strength"].default_value = 1.0
    links.new(ntex.outputs["Color"], nmap.inputs["Color"])
    links.new(nmap.outputs["Normal"], bsdf.inputs["Normal"])
    return mat


tb.reset_scene()
colour, normal = make_maps()
mat = crate_material(colour, normal)

bpy.ops.mesh.primitive_cube_add(size=SIZE, location=(0, 0, SIZE / 2))
crate = bpy.context.active_object
crate.name = "Crate"
crate.data.name = "Crate"
bpy.context.view_layer.objects.active = crate
bevel = crate.modifiers.new("Bevel", "BEVEL")
bevel.width = 0.025
bevel.segments = 2
bevel.limit_method = "ANGLE"
bpy.ops.object.modifier_apply(modifier=bevel.name)
bpy.ops.object.shade_smooth()
crate.data.use_auto_smooth = True
crate.data.auto_smooth_angle = math.radians(50)
crate.data.materials.append(mat)
bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
# Each face takes the whole map: a cube projection one crate wide.
crate.select_set(True)
bpy.ops.object.mode_set(mode="EDIT")
bpy.ops.mesh.select_all(action="SELECT")
bpy.ops.uv.cube_project(cube_size=SIZE, correct_aspect=False)
bpy.ops.object.mode_set(mode="OBJECT")
crate["collider"] = "convex"

tb.export("crate", tangents=True)
