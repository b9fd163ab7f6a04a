"""The small builders every scene generator of tools/ writes its objects with: an object, a
component and a lit primitive, as the content format reads them (docs/content.md)."""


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
    import json
    import os
    import struct
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "models", file + ".glb")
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
