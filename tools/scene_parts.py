"""The small builders every scene generator of tools/ writes its content with: an object, a
component and a lit primitive, as the content format reads them (docs/content.md), the UI's
rectangles, texts, images and bindings, and the JSON and PNG writers."""
import json
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def content_dir():
    """The content/ folder a generator writes: the repository's, or the one below
    $FORMSHIFT_OUT when that is set (the generators' tests compare the two)."""
    return os.path.join(os.environ.get("FORMSHIFT_OUT", ROOT), "content")


def obj(name, components=None, children=None, **kw):
    o = {"name": name}
    for key in ("id", "tag", "layer", "active", "position", "rotation", "scale"):
        if key in kw:
            o[key] = kw[key]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def comp(type_, enabled=None, **fields):
    c = {"type": type_}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def mesh(name, shape, color, position=(0, 0, 0), scale=(1, 1, 1), rotation=None, **kw):
    o = obj(name, [comp("MeshRenderer", mesh=shape, color=color)], position=list(position), scale=list(scale), **kw)
    if rotation is not None:
        o["rotation"] = list(rotation)
    return o


def model(name, file, driven=False, overrides=None, **kw):
    """A copy of content/models/<file>.glb named `name`. A copy plays its own clips (its
    root's AnimationController) unless it is `driven`: then the object above it animates it
    through an avatar (`model_avatar`), and the copy's own controller is off."""
    o = obj(name, [comp("AnimationController", enabled=False)] if driven else None, **kw)
    o["template"] = "models/%s.glb" % file
    if overrides:
        o["overrides"] = overrides
    return o


def model_bones(file):
    """{joint name: path below the copy's root} of content/models/<file>.glb, read from the
    committed file (the Blender scripts of tools/models/ make it)."""
    path = os.path.join(ROOT, "content", "models", file + ".glb")
    with open(path, "rb") as f:
        data = f.read()
    length, kind = struct.unpack("<II", data[12:20])
    if data[:4] != b"glTF" or kind != 0x4E4F534A:
        raise ValueError("%s is not a binary glTF file" % path)
    doc = json.loads(data[20:20 + length])
    nodes = doc["nodes"]
    parent = {c: i for i, n in enumerate(nodes) for c in n.get("children", [])}

    def path_of(i):
        names = []
        while i is not None:
            names.append(nodes[i].get("name", "").replace("/", "_"))
            i = parent.get(i)
        return "/".join(reversed(names))
    joints = [j for skin in doc.get("skins", []) for j in skin["joints"]]
    return {nodes[j]["name"]: path_of(j) for j in joints}


def model_avatar(name, file, below):
    """An avatar that carries the clips of models/<file>.glb onto a copy of it at `below`
    (a path under the animated object)."""
    return {"avatar": name, "bones": {bone: below + "/" + path for bone, path in sorted(model_bones(file).items())}}


# --- UI ---------------------------------------------------------------------------------------
def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    """A UI rectangle: anchors and pivot in 0..1 of the parent, position and size in pixels."""
    return comp("UiRect", anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def at(pos, size, anchor=(0.5, 0.5)):
    """A rectangle of `size` pixels at `pos` from one anchor point of the parent."""
    return rect(anchor, anchor, pos, size)


def full():
    """A rectangle that fills its parent."""
    return rect((0, 0), (1, 1))


def ui(name, components, children=None, **kw):
    return obj(name, components, children, layer="UI", **kw)


def text(name, value, pos, size, font=28, color="#FFFFFF", align="middle-center", anchor=(0.5, 0.5), **kw):
    return ui(name, [at(pos, size, anchor), comp("UiText", text=value, fontSize=font, color=color, alignment=align)],
              **kw)


def image(name, color, pos, size, anchor=(0.5, 0.5), texture=None, children=None, raycast=None, **kw):
    fields = {"color": color}
    if texture:
        fields["texture"] = texture
    if raycast is not None:
        fields["raycastTarget"] = raycast
    return ui(name, [at(pos, size, anchor), comp("UiImage", **fields)], children, **kw)


def call(target, component, operation, argument=""):
    """One binding of a button or event: `operation` of `component` on the object `target`."""
    return {"target": target, "component": component, "operation": operation, "argument": str(argument)}


# --- files ------------------------------------------------------------------------------------
def write_bytes(content, rel, data):
    path = os.path.join(content, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def write_json(content, rel, data, say=True):
    """Writes `data` as content/<rel> (one-space indent, a closing newline), naming it unless
    `say` is false."""
    write_bytes(content, rel, (json.dumps(data, indent=1) + "\n").encode("ascii"))
    if say:
        print(rel)


def png_rgba(size, shade, smooth=True):
    """A square RGBA PNG. shade(x, y) -> (r, g, b, a): colour in 0..255, alpha in 0..1, for x
    and y in 0..1 with y down. Smooth: 3 x 3 samples a pixel, averaged by coverage, and clear
    pixels black; otherwise one sample at each pixel's centre, its colour cut to an integer."""
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            if not smooth:
                r, g, b, a = shade((i + 0.5) / size, (j + 0.5) / size)
                row += bytes([int(r), int(g), int(b), int(round(a * 255))])
                continue
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(3):
                for si in range(3):
                    r, g, b, a = shade((i + (si + 0.5) / 3) / size, (j + (sj + 0.5) / 3) / size)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / 9
            if a > 0:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a * 255)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def in_polygon(x, y, pts):
    """Whether (x, y) lies inside the polygon of points `pts` (even-odd rule)."""
    inside = False
    for k in range(len(pts)):
        x1, y1 = pts[k]
        x2, y2 = pts[(k + 1) % len(pts)]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside
