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
    # Creatures (the animal form, the shop's animals, the pets) and the enemy soldier.
    "eye": "#26282E",
    "nose": "#3A2A22",
    "dog_tan": "#C98B4F",
    "cream": "#F3E2C7",
    "cat_grey": "#8E929C",
    "deer_fawn": "#C68A4E",
    "antler": "#E9D8B4",
    "horse_bay": "#8A5A3B",
    "mane": "#3A2A22",
    "bear_brown": "#6B4A34",
    "muzzle_tan": "#C9A27A",
    "tiger_orange": "#F08A24",
    "piggy_pink": "#F6A5C0",
    "snout_pink": "#E9859F",
    "olive": "#6F7F3A",
    "olive_dark": "#454F26",
    "skin_tone": "#E8B98A",
    "gun_metal": "#3A3E48",
}


# While True, the part makers build the far version: fewer bevel segments and sides.
COARSE = False


def _fewer(n, least):
    return max(least, n // 2) if COARSE else n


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
        mod.segments = 1 if COARSE else segments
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
    bpy.ops.mesh.primitive_cylinder_add(radius=radius, depth=depth, vertices=_fewer(vertices, 6), location=location,
                                        rotation=rotation)
    obj = bpy.context.active_object
    obj.name = name
    return _finish(obj, colour, bevel, segments, 0, True)


def sphere(name, radius, location, colour, scale=(1, 1, 1), segments=16, rings=8):
    bpy.ops.mesh.primitive_uv_sphere_add(radius=radius, segments=_fewer(segments, 8), ring_count=_fewer(rings, 4),
                                         location=location)
    obj = bpy.context.active_object
    obj.name = name
    obj.scale = scale
    bpy.ops.object.transform_apply(location=False, rotation=False, scale=True)
    return _finish(obj, colour, 0, 0, 0, True)


def cone(name, radius, depth, location, colour, rotation=(0, 0, 0), vertices=12, radius2=0.0, bevel=0.0):
    """A cone (or a frustum with `radius2` at its top) along its local z."""
    bpy.ops.mesh.primitive_cone_add(radius1=radius, radius2=radius2, depth=depth, vertices=vertices, location=location,
                                    rotation=rotation)
    obj = bpy.context.active_object
    obj.name = name
    return _finish(obj, colour, bevel, 2, 0, True)


def armature(bones):
    """An armature from (name, head, tail, parent) tuples, bones in rest pose with roll 0."""
    bpy.ops.object.armature_add(enter_editmode=True, location=(0, 0, 0))
    arm = bpy.context.active_object
    arm.name = "Armature"
    eb = arm.data.edit_bones
    eb.remove(eb[0])
    for name, head, tail, parent in bones:
        b = eb.new(name)
        b.head, b.tail, b.roll = head, tail, 0
        if parent:
            b.parent = eb[parent]
    bpy.ops.object.mode_set(mode="OBJECT")
    return arm


def bind(meshes, arm):
    """Skins meshes (whose parts carry one vertex group each) to the armature."""
    for mesh_obj in meshes:
        mesh_obj.parent = arm
        mod = mesh_obj.modifiers.new("Armature", "ARMATURE")
        mod.object = arm


def footsteps(*times):
    """Footstep events at `times` (seconds), alternating left and right."""
    return [{"time": round(t, 3), "operation": "Footstep", "argument": "left" if i % 2 == 0 else "right"}
            for i, t in enumerate(times)]


def uv_unwrap(obj, size=1.0):
    """Box-projected UVs, so a texture or a detail map can be laid on later: one texture
    across every `size` metres."""
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    bpy.ops.object.mode_set(mode="EDIT")
    bpy.ops.mesh.select_all(action="SELECT")
    bpy.ops.uv.cube_project(cube_size=size)
    bpy.ops.object.mode_set(mode="OBJECT")


def join(name, parts, material, uv_size=1.0):
    """Joins parts into one mesh object with one material (one draw in the game); its UVs
    lay one texture across every `uv_size` metres (a skin over a whole hull: its length)."""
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
    uv_unwrap(obj, uv_size)
    bpy.ops.object.select_all(action="DESELECT")
    return obj


# Models whose painted parts take the colour scheme's skin in the game (the robot, the car)
# lay those parts' UVs over the left three quarters of the texture and every other part on
# the right quarter, which every skin of theirs leaves plain white: one mesh, one material,
# and the skin colours only the paint.
SKIN_PLAIN_U = 0.75
PAINT = "#FFFFFF"  # a painted part's vertex colour: the skin gives its colour


def skin_uvs(obj, span=0.7):
    """Lays the UVs of `obj` (joined, box-projected) for a skin: the white-painted loops are
    fitted, keeping their proportions, into u 0.01 to 0.01 + `span`; every other loop goes to
    the middle of the plain quarter (all of them on a part with no paint, such as a wheel)."""
    mesh = obj.data
    col = mesh.color_attributes["Col"].data
    uv = mesh.uv_layers.active.data
    painted = [all(abs(c - 1.0) < 1e-3 for c in col[loop.vertex_index].color[:3]) for loop in mesh.loops]
    us = [uv[i].uv[0] for i, p in enumerate(painted) if p]
    vs = [uv[i].uv[1] for i, p in enumerate(painted) if p]
    u0, v0 = (min(us), min(vs)) if us else (0.0, 0.0)
    scale = min(1.0, span / max(1e-6, max(us) - u0)) if us else 1.0
    plain = ((SKIN_PLAIN_U + 1.0) / 2, 0.5)
    for i, p in enumerate(painted):
        uv[i].uv = ((uv[i].uv[0] - u0) * scale + 0.01, (uv[i].uv[1] - v0) * scale) if p else plain
    return obj


def skin_material(name, colour, roughness=0.55):
    """The file's own material of a skinned-paint model: a small texture of `colour` with the
    plain white quarter, so that the file alone shows its factory colour; the game puts the
    chosen skin in its place."""
    width = 32
    split = int(width * SKIN_PLAIN_U)
    shown = PALETTE.get(colour, colour)
    image = pattern_texture(name + "Skin", width, 4, lambda x, y: shown if x < split else "#FFFFFF")
    return textured_material(name, image, roughness=roughness)


def coarse_build(name, make, material):
    """The far version of a character built again from its parts with fewer segments and
    sides (`make()` returns the parts, each weighted to its bone), joined as "<name>_coarse".
    Unlike a decimated copy it comes out the same on every run."""
    global COARSE
    COARSE = True
    try:
        parts = make()
    finally:
        COARSE = False
    return join(name + "_coarse", parts, material)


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


# --- vehicles: parts that move, wheels, tread belts -----------------------------------------

def pivot_at(obj, pivot, parent=None):
    """Moves an object's origin to `pivot` (world metres) without moving its mesh, and hangs it
    below `parent`: the game turns a part about its node's origin (a turret, a wing hinge, a
    fan's hub), so the node sits there with no rotation of its own."""
    from mathutils import Matrix
    obj.data.transform(Matrix.Translation(-Vector(pivot)))
    if parent is not None:
        obj.parent = parent
        obj.location = Vector(pivot) - parent.matrix_world.translation
    else:
        obj.location = pivot
    return obj


def wheel_parts(radius, width, tyre="tyre", hub="hub", cap="sun_yellow", vertices=20, segments=2):
    """A chunky wheel at the origin with its axle along X: tyre, hub and cap (join them);
    `segments` rounds the tyre's shoulders (1 where a belt or an arch hides them)."""
    rot = (0, math.radians(90), 0)
    return [cylinder("Tyre", radius, width, (0, 0, 0), tyre, rotation=rot, vertices=vertices,
                     bevel=radius * 0.22, segments=segments),
            cylinder("Hub", radius * 0.58, width * 1.06, (0, 0, 0), hub, rotation=rot, vertices=10, bevel=0.03,
                     segments=1),
            cylinder("Cap", radius * 0.24, width * 1.12, (0, 0, 0), cap, rotation=rot, vertices=8, bevel=0.015,
                     segments=1)]


def light_wheel_parts(radius, width, tyre="tyre", cap="sun_yellow"):
    """A wheel of about 140 triangles for where a wheel is small or half hidden (a landing
    gear, the wheels inside a track belt): a twelve-sided tyre with one rounded shoulder and a
    flat cap (twelve sides: the bevel leaves their edges sharp, so it rounds only the rims)."""
    rot = (0, math.radians(90), 0)
    return [cylinder("Tyre", radius, width, (0, 0, 0), tyre, rotation=rot, vertices=12, bevel=radius * 0.18,
                     segments=1),
            cylinder("Cap", radius * 0.42, width * 1.08, (0, 0, 0), cap, rotation=rot, vertices=12, bevel=0)]


def wheels(names_and_places, radius, width, material, mesh_name, parts=None, **colours):
    """One wheel mesh shared by several wheel nodes (one instanced draw in the game); each node
    sits at its wheel's centre so that the game can spin and steer it. `parts(radius, width)`
    builds another kind of wheel than `wheel_parts`."""
    shared = None
    out = []
    for name, location in names_and_places:
        made = parts(radius, width) if parts else wheel_parts(radius, width, **colours)
        w = join(name, made, material)
        if shared is None:
            shared = w.data
            shared.name = mesh_name
        else:
            old = w.data
            w.data = shared
            bpy.data.meshes.remove(old)
        w.location = location
        out.append(w)
    return out


def pattern_texture(name, width, height, pixel):
    """A small image made here (`pixel(x, y)` -> "#RRGGBB", y = 0 at the bottom), exported in the
    model as a PNG."""
    img = bpy.data.images.new(name, width, height, alpha=False)
    px = []
    for y in range(height):
        for x in range(width):
            h = pixel(x, y).lstrip("#")
            px += [int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4)] + [1.0]
    img.pixels = px
    img.pack()
    return img


def textured_material(name, image, roughness=0.8):
    """A white material wearing `image` as its base colour (the vertex colours stay white)."""
    mat = toy_material(name, roughness=roughness)
    nodes = mat.node_tree.nodes
    tex = nodes.new("ShaderNodeTexImage")
    tex.image = image
    tex.interpolation = "Closest"
    mat.node_tree.links.new(tex.outputs["Color"], nodes["Principled BSDF"].inputs["Base Color"])
    return mat


def tread_belt(name, length, radius, width, thickness, period, location, material, arc_steps=8, straight_steps=6):
    """A closed track belt around two end wheels `length` apart (centres), seen from the side a
    stadium of `radius`, `width` across X and `thickness` deep. Its outer face carries a texture
    v that runs along the belt, one unit every `period` metres (rounded so that the pattern
    closes on itself), increasing backwards (+Y) along the bottom: scrolling the texture moves
    the links the way a driving track moves. Returns the object, built at `location`; the
period it used travels as the node's extra "period"."""
    half = length / 2.0
    # The centre line of the outer face, starting at the front of the bottom run, going back.
    path = []
    for i in range(straight_steps):
        path.append((-half + length * i / straight_steps, 0.0))          # bottom, front to back
    for i in range(arc_steps):
        a = -math.pi / 2 + math.pi * i / arc_steps                       # round the back end
        path.append((half + radius * math.cos(a), radius + radius * math.sin(a)))
    for i in range(straight_steps):
        path.append((half - length * i / straight_steps, 2 * radius))    # top, back to front
    for i in range(arc_steps):
        a = math.pi / 2 + math.pi * i / arc_steps                        # round the front end
        path.append((-half + radius * math.cos(a), radius + radius * math.sin(a)))
    n = len(path)
    dist = [0.0]
    for i in range(1, n + 1):
        (y0, z0), (y1, z1) = path[i - 1], path[i % n]
        dist.append(dist[-1] + math.hypot(y1 - y0, z1 - z0))
    total = dist[-1]
    period = total / max(1, round(total / period))
    bm = bmesh.new()
    uv = bm.loops.layers.uv.new("UVMap")
    centre_y = radius

    def inward(y, z, d):
        # Towards the belt's inside: to the end circle's centre on the arcs, up or down on the runs.
        cy = max(-half, min(half, y))
        vy, vz = cy - y, centre_y - z
        ln = math.hypot(vy, vz) or 1.0
        return y + vy / ln * d, z + vz / ln * d
    rings = []  # per path point: outer-left, outer-right, inner-right, inner-left
    for (y, z) in path:
        iy, iz = inward(y, z, thickness)
        rings.append([bm.verts.new((x, y, z)) for x in (width / 2, -width / 2)] +
                     [bm.verts.new((x, iy, iz)) for x in (-width / 2, width / 2)])
    for i in range(n):
        a, b = rings[i], rings[(i + 1) % n]
        v0, v1 = dist[i] / period, dist[i + 1] / period
        for k in range(4):
            f = bm.faces.new((a[k], a[(k + 1) % 4], b[(k + 1) % 4], b[k]))
            across = (0.0, 1.0) if k == 0 else (0.0, 0.25)
            for loop, (u, v) in zip(f.loops, ((across[0], v0), (across[1], v0), (across[1], v1), (across[0], v1))):
                loop[uv].uv = (u, v)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    mesh = bpy.data.meshes.new(name)
    bm.to_mesh(mesh)
    bm.free()
    obj = bpy.data.objects.new(name, mesh)
    bpy.context.collection.objects.link(obj)
    obj.location = location
    bpy.context.view_layer.objects.active = obj
    obj.select_set(True)
    bpy.ops.object.shade_smooth()
    mesh.use_auto_smooth = True
    mesh.auto_smooth_angle = math.radians(35)
    mesh.materials.append(material)
    paint(obj, "#FFFFFF")
    bpy.ops.object.transform_apply(location=False, rotation=True, scale=True)
    obj.select_set(False)
    obj["period"] = round(period, 4)  # metres of belt per texture unit, for the game's scrolling
    return obj
