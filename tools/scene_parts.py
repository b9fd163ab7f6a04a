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
