#!/usr/bin/env python3
"""Prints the structure of .glb files (nodes, meshes with their vertex and index counts and
attributes, skins, animations with their channels and extras), or, with --compare A B, fails
when two files differ in it. Blender's export is not byte-identical from run to run, so the
committed models are checked against a fresh export by structure, not by bytes.
--triangles FILE... counts what a model draws near: the triangles of every node's mesh (a
mesh shared by four wheels counts four times), the coarse meshes left out.
"""
import json
import struct
import sys


def document(path):
    data = open(path, "rb").read()
    if data[:4] != b"glTF":
        raise SystemExit(f"{path}: not a binary glTF file")
    length = struct.unpack_from("<I", data, 12)[0]
    return json.loads(data[20:20 + length])


def triangles(path):
    doc = document(path)
    acc = doc.get("accessors", [])
    per_mesh = [sum((acc[p["indices"]]["count"] if "indices" in p else acc[p["attributes"]["POSITION"]]["count"]) // 3
                    for p in m["primitives"]) for m in doc.get("meshes", [])]
    nodes = [n for n in doc.get("nodes", []) if "mesh" in n
             and not doc["meshes"][n["mesh"]].get("name", "").endswith("_coarse")]
    return sum(per_mesh[n["mesh"]] for n in nodes), {m.get("name", ""): t for m, t in zip(doc.get("meshes", []), per_mesh)}


def outline(path):
    doc = document(path)
    acc = doc.get("accessors", [])
    out = {
        "nodes": sorted((n.get("name", ""), "mesh" in n, "skin" in n, len(n.get("children", []))) for n in doc.get("nodes", [])),
        "meshes": [],
        "materials": sorted(m.get("name", "") for m in doc.get("materials", [])),
        "skins": [(s.get("name", ""), len(s["joints"])) for s in doc.get("skins", [])],
        "animations": sorted((a.get("name", ""), len(a["channels"]), json.dumps(a.get("extras", {}), sort_keys=True))
                             for a in doc.get("animations", [])),
    }
    for m in doc.get("meshes", []):
        for p in m["primitives"]:
            out["meshes"].append((m.get("name", ""), sorted(p["attributes"]), acc[p["attributes"]["POSITION"]]["count"],
                                  acc[p["indices"]]["count"] if "indices" in p else 0))
    out["meshes"].sort()
    return out


def main(argv):
    if len(argv) == 4 and argv[1] == "--compare":
        a, b = outline(argv[2]), outline(argv[3])
        if a != b:
            for key in a:
                if a[key] != b.get(key):
                    print(f"{key} differ:\n  {argv[2]}: {a[key]}\n  {argv[3]}: {b.get(key)}")
            return 1
        print(f"{argv[2]} and {argv[3]} have the same structure")
        return 0
    if len(argv) >= 3 and argv[1] == "--triangles":
        for path in argv[2:]:
            near, meshes = triangles(path)
            print(f"{path}: {near} triangles near; " + ", ".join(f"{k} {v}" for k, v in sorted(meshes.items())))
        return 0
    for path in argv[1:]:
        print(path, json.dumps(outline(path), indent=1))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
