"""Shared means of the model scripts: the toy palette, bevelled parts coloured per vertex,
armatures, actions and the glTF export. Run inside Blender (`blender --background --python`).

Every model is built in an empty scene, facing -Y (Blender's front view), 1 unit = 1 m, so
that after export it faces +z in the game.
"""
import json
import math
import os
import sys

import bpy
import bmesh
from mathutils import Vector

# The palette, as in docs/art.md (display values; converted to linear for Blender).
PALETTE = {
    "robot_blue": "#2E6FD8",
    "robot_dark": "#2B2F3A",
    "sun_yellow": "#FFC531",
    "visor_cyan": "#5BE3FF",
    "chalk": "#F2EFE8",
    "car_red": "#E8453C",
    "tyre": "#26282E",
    "hub": "#D9D9D9",
    "glass": "#9ED8F0",
    "gold": "#FFC531",
    "gold_deep": "#D9961A",
    "wall_cream": "#F3E3C3",
    "roof_clay": "#D8643A",
    "door_wood": "#8A5A3B",
    "crate_wood": "#C48A4E",
    "leaf_green": "#5DBB63",
}


def linear(hex_colour):
    """#RRGGBB -> linear RGBA, as Blender stores colours."""
    h = hex_colour.lstrip("#")
    out = []
    for i in (0, 2, 4):
        c = int(h[i:i + 2], 16) / 255.0
        out.append(c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4)
    return (out[0], out[1], out[2], 1.0)


def reset_scene():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.context.scene.render.fps = 30


def toy_material(name="Toy", roughness=0.55, emission=None):
    """One material for a model: white, so the vertex colours give the palette."""
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (1, 1, 1, 1)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = 0.0
    if emission:
        bsdf.inputs["Emission"].default_value = linear(emission)
        bsdf.inputs["Emission Strength"].default_value = 1.0
    return mat


def paint(obj, colour):
    """Colours every vertex of a mesh object (the exporter writes COLOR_0)."""
    mesh = obj.data
    attr = mesh.color_attributes.get("Col") or mesh.color_attributes.new("Col", "FLOAT_COLOR", "POINT")
    value = linear(PALETTE.get(colour, colour))
    for item in attr.data:
        item.color = value
    mesh.color_attributes.active_color = attr


def _finish(obj, colour, bevel, segments, subdivide, smooth):
    bpy.context.view_layer.objects.active = obj
    if bevel > 0:
        mod = obj.modifiers.new("Bevel", "BEVEL")
        mod.width = bevel
        mod.segments = segments
        mod.limit_method = "ANGLE"
        bpy.ops.object.modifier_apply(modifier=mod.name)
    if subdivide > 0:
        mod = obj.modifiers.new("Subdivision", "SUBSURF")
        mod.levels = subdivide
        mod.render_levels = subdivide
        bpy.ops.object.modifier_apply(modifier=mod.name)
    if smooth:
        bpy.ops.object.shade_smooth()
        obj.data.use_auto_smooth = True
        obj.data.auto_smooth_angle = math.radians(50)
    paint(obj, colour)
    return obj


def box(name, size, location, colour, bevel=0.04, segments=2, rotation=(0, 0, 0)):
    """A bevelled box `size` (x, y, z) metres across, centred at `location`."""
    bpy.ops.mesh.primitive_cube_add(size=1, location=location, rotation=rotation)
    obj = bpy.context.active_object
    obj.name = name
    obj.scale = size
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return _finish(obj, colour, bevel, segments, 0, True)


def cylinder(name, radius, depth, location, colour, rotation=(0, 0, 0), vertices=16, bevel=0.02, segments=2):
    bpy.ops.mesh.primitive_cylinder_add(radius=radius, depth=depth, vertices=vertices, location=location, rotation=rotation)
    obj = bpy.context.active_object
    obj.name = name
    return _finish(obj, colour, bevel, segments, 0, True)


def sphere(name, radius, location, colour, scale=(1, 1, 1), segments=16, rings=8):
    bpy.ops.mesh.primitive_uv_sphere_add(radius=radius, segments=segments, ring_count=rings, location=location)
    obj = bpy.context.active_object
    obj.name = name
    obj.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return _finish(obj, colour, 0, 0, 0, True)


def uv_unwrap(obj):
    """Box-projected UVs, so a texture or a detail map can be laid on later."""
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.cube_project(cube_size=1.0)
    bpy.ops.object.mode_set(mode="OBJECT")


def join(name, parts, material):
    """Joins parts into one mesh object with one material (one draw in the game)."""
    bpy.ops.object.select_all(action="DESELECT")
    for p in parts:
        p.select_set(True)
    bpy.context.view_layer.objects.active = parts[0]
    bpy.ops.object.join()
    obj = bpy.context.active_object
    obj.name = name
    obj.data.name = name
    obj.data.materials.clear()
    obj.data.materials.append(material)
    # The mesh in the node's own frame: no rotation or scale left on the object, so that
    # what the game writes to the node (a wheel's spin) is all the node's rotation.
    bpy.ops.object.transform_apply(location=True, rotation=True, scale=True)
    uv_unwrap(obj)
    bpy.ops.object.select_all(action="DESELECT")
    return obj


def coarse_copy(obj, ratio):
    """A copy named "<name>_coarse" with `ratio` of the triangles (Blender's decimate; each
    part is its own island, so colours and bone weights stay with their part). The game draws
    it instead of the full mesh when the model is small on screen."""
    bpy.ops.object.select_all(action="DESELECT")
    obj.select_set(True)
    bpy.context.view_layer.objects.active = obj
    bpy.ops.object.duplicate()
    copy = bpy.context.active_object
    copy.name = obj.name + "_coarse"
    copy.data.name = obj.data.name + "_coarse"
    mod = copy.modifiers.new("Decimate", "DECIMATE")
    mod.ratio = ratio
    bpy.ops.object.modifier_apply(modifier=mod.name)
    bpy.ops.object.select_all(action="DESELECT")
    return copy


def weight_to(obj, group):
    """Every vertex of a part follows one bone (rigid toy joints)."""
    vg = obj.vertex_groups.new(name=group)
    vg.add([v.index for v in obj.data.vertices], 1.0, "REPLACE")


def push_action(arm, action, loop=True, events=None):
    """Puts an action on its own NLA track so that the exporter writes it as one animation;
    `loop` and `events` travel as the animation's extras."""
    action["loop"] = bool(loop)
    if events:
        action["events"] = json.dumps(events)
    action.use_fake_user = True
    track = arm.animation_data.nla_tracks.new()
    track.name = action.name
    track.strips.new(action.name, int(action.frame_range[0]), action)
    track.mute = False


def key_bones(arm, action, frames):
    """`frames`: {frame: {bone: (x, y, z) Euler degrees}}; keys rotation per bone."""
    arm.animation_data_create()
    arm.animation_data.action = action
    for frame, pose in sorted(frames.items()):
        for bone_name, euler in pose.items():
            pb = arm.pose.bones[bone_name]
            pb.rotation_mode = "XYZ"
            pb.rotation_euler = [math.radians(a) for a in euler]
            pb.keyframe_insert("rotation_euler", frame=frame)
    arm.animation_data.action = None


def key_bone_locations(arm, action, frames):
    arm.animation_data_create()
    arm.animation_data.action = action
    for frame, pose in sorted(frames.items()):
        for bone_name, loc in pose.items():
            pb = arm.pose.bones[bone_name]
            pb.location = loc
            pb.keyframe_insert("location", frame=frame)
    arm.animation_data.action = None


def output_path(name):
    """content/models/<name>.glb, or the path after `--` on the command line."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    if argv:
        return os.path.abspath(argv[0])
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, "..", "..", "content", "models", name + ".glb")


def export(name, animations=False, tangents=False):
    """Writes the scene as content/models/<name>.glb. `tangents`: also TANGENT, for the
    models whose material has a normal map (the game makes them when a file has none)."""
    path = output_path(name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    bpy.ops.export_scene.gltf(
        filepath=path,
        export_format="GLB",
        export_yup=True,
        export_apply=True,
        export_colors=True,
        export_extras=True,
        export_materials="EXPORT",
        export_skins=animations,
        export_animations=animations,
        export_nla_strips=True,
        export_force_sampling=True,
        export_frame_step=2,
        export_def_bones=animations,
        export_current_frame=False,
        export_tangents=tangents,
    )
    print("wrote", path)
