#!/usr/bin/env python3
"""Prints the structure of .glb files (nodes, meshes with their vertex and index counts and
attributes, skins, animations with their channels and extras), or, with --compare A B, fails
when two files differ in it. Blender's export is not byte-identical from run to run, so the
committed models are checked against a fresh export by structure, not by bytes.
--record DIR FILE... writes each file's structure to DIR/NAME.json, and --check FILE RECORD
fails when a file's structure differs from the one recorded (the model checks that run where
Blender is not installed: a committed model changed without its script run again fails).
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


def recorded(path):
    """The outline as it reads back from its JSON record (tuples become lists)."""
    return json.loads(json.dumps(outline(path), sort_keys=True))


def main(argv):
    if len(argv) >= 4 and argv[1] == "--record":
        import os
        for path in argv[3:]:
            name = os.path.splitext(os.path.basename(path))[0]
            with open(os.path.join(argv[2], name + ".json"), "w", encoding="utf-8") as f:
                json.dump(recorded(path), f, indent=1, sort_keys=True)
                f.write("\n")
        return 0
    if len(argv) == 4 and argv[1] == "--check":
        try:
            with open(argv[3], encoding="utf-8") as f:
                want = json.load(f)
        except (OSError, ValueError) as e:
            print(f"{argv[3]}: cannot read the recorded structure ({e}); record it with --record")
            return 1
        have = recorded(argv[2])
        if have != want:
            for key in sorted(set(have) | set(want)):
                if have.get(key) != want.get(key):
                    print(f"{argv[2]}: {key} differ from {argv[3]}:\n  now:      {have.get(key)}\n  recorded: {want.get(key)}")
            print("run the model's script again (tools/models/) and record its structure with --record")
            return 1
        print(f"{argv[2]} has its recorded structure")
        return 0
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
