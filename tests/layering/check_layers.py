#!/usr/bin/env python3
"""Checks the tree against its layer table (tests/layers.txt).

Every quoted #include of every C++ file, and every library a folder's CMakeLists.txt links,
must point to the file's own folder or to a folder the table allows it; and each folder links
exactly what it uses: the library of every other folder its files include, and none it does
not include. A tree header is never guarded by __has_include (every folder is built, so a
missing header must fail the build). A header includes "engine/core/ClassBuilder.h" only when it
holds a `describe` body (a component with no source file of its own, or a template shared by
derived classes); a header that only declares `describe` leaves ClassBuilder to its source
file. Prints one line per breach, naming the file, the include (or library) and the
rule, and exits 1; exits 0 when the tree keeps its layers. Angle-bracket includes and quoted includes of files outside the tree
(system and package headers) are not layers and are not checked.

    check_layers.py --root REPO --table REPO/tests/layers.txt
"""
import argparse
import os
import re
import sys

CPP_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CLASS_BUILDER = '"engine/core/ClassBuilder.h"'
DESCRIBE_BODY = re.compile(r"ClassBuilder<[^>]*>&\s*\w*\)\s*(?:const\s*)?\{")
HAS_INCLUDE = re.compile(r'__has_include\s*\(\s*"([^"]+)"\s*\)')
LINK_CALL = re.compile(r"\b(?:target_link_libraries|formshift_library)\s*\(([^)]*)\)", re.S)
# Folders of a checkout that hold no code of the tree.
SKIPPED_DIRS = {"content", "docs", "scripts", "tools", "node_modules"}


class Layer:
    def __init__(self, folder, target, allowed, line):
        self.folder = folder
        self.target = None if target == "-" else target
        self.allowed = [] if allowed == ["-"] else allowed
        self.line = line

    def allows(self, other):
        if other == self.folder:
            return True
        for rule in self.allowed:
            if rule == "*" or rule == other:
                return True
            if rule.endswith("/*") and other.startswith(rule[:-1]):
                return True
        return False

    def rule_text(self):
        return ", ".join(self.allowed) if self.allowed else "nothing but itself"


def read_table(path):
    layers = []
    errors = []
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            if len(line) < 3:
                errors.append(f"{path}:{n}: expected 'folder target allowed...', found '{raw.strip()}'")
                continue
            layers.append(Layer(line[0].rstrip("/"), line[1], line[2:], n))
    return layers, errors


def layer_of(layers, relpath):
    """The layer that holds relpath (the longest folder prefix), or None."""
    best = None
    for layer in layers:
        if relpath == layer.folder or relpath.startswith(layer.folder + "/"):
            if best is None or len(layer.folder) > len(best.folder):
                best = layer
    return best


def cpp_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel = os.path.relpath(dirpath, root)
        if rel == ".":
            dirnames[:] = [d for d in dirnames
                           if not d.startswith(".") and not d.startswith("build") and d not in SKIPPED_DIRS]
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(CPP_SUFFIXES):
                yield os.path.normpath(os.path.join(rel, name))


def resolve(root, relfile, include):
    """The included file as a path relative to root, or None when it is not in the tree."""
    here = os.path.dirname(relfile)
    for candidate in (os.path.join(here, include), include):
        candidate = os.path.normpath(candidate)
        if not candidate.startswith("..") and os.path.isfile(os.path.join(root, candidate)):
            return candidate
    # A tree path that does not exist (yet) still names its layer: "engine/render/Gone.h"
    # from engine/input is a breach even before the build fails on it.
    return os.path.normpath(include) if "/" in include else None


def check_includes(root, layers, problems, used):
    """`used` receives, per folder, the other folders its files include."""
    for relfile in cpp_files(root):
        layer = layer_of(layers, relfile)
        if layer is None:
            problems.append(f"{relfile}: belongs to no layer; add its folder to the layer table")
            continue
        with open(os.path.join(root, relfile), encoding="utf-8", errors="replace") as f:
            for n, line in enumerate(f, 1):
                for guarded in HAS_INCLUDE.findall(line):
                    if layer_of(layers, os.path.normpath(guarded)) is not None:
                        problems.append(f'{relfile}:{n}: __has_include("{guarded}"): every folder of the tree '
                                        f"is built; include it, so that a missing header fails the build")
                m = INCLUDE.match(line)
                if not m:
                    continue
                target_path = resolve(root, relfile, m.group(1))
                if target_path is None:
                    continue
                target = layer_of(layers, target_path)
                if target is None:
                    if os.path.isfile(os.path.join(root, target_path)):
                        problems.append(f'{relfile}:{n}: #include "{m.group(1)}": {target_path} belongs to no layer')
                    continue
                if target.folder != layer.folder:
                    used.setdefault(layer.folder, set()).add(target.folder)
                if not layer.allows(target.folder):
                    problems.append(f'{relfile}:{n}: #include "{m.group(1)}": {layer.folder} may include '
                                    f"{layer.rule_text()}, not {target.folder}")


def check_class_builder(root, problems):
    """Component headers declare `describe`; the source file that defines it includes ClassBuilder."""
    for relfile in cpp_files(root):
        if (not relfile.endswith(".h") or relfile == os.path.join("engine", "core", "ClassBuilder.h")
                or relfile.split(os.sep)[0] in ("tests", "bench", "fuzz")):
            continue
        with open(os.path.join(root, relfile), encoding="utf-8", errors="replace") as f:
            text = f.read()
        if DESCRIBE_BODY.search(text):
            continue
        for n, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if m and '"%s"' % m.group(1) == CLASS_BUILDER:
                problems.append(f"{relfile}:{n}: #include {CLASS_BUILDER}: a header that only declares describe "
                                f"includes GameComponent.h; its source file includes ClassBuilder.h")


def check_links(root, layers, problems, used):
    by_target = {layer.target: layer for layer in layers if layer.target}
    for layer in layers:
        cmake = os.path.join(root, layer.folder, "CMakeLists.txt")
        if not os.path.isfile(cmake):
            continue
        rel = os.path.relpath(cmake, root)
        with open(cmake, encoding="utf-8") as f:
            text = re.sub(r"#[^\n]*", "", f.read())
        linked = set()
        for call in LINK_CALL.finditer(text):
            for token in call.group(1).split():
                other = by_target.get(token)
                if other is None or other is layer:
                    continue
                linked.add(other.folder)
                if not layer.allows(other.folder):
                    problems.append(f"{rel}: links {token}: {layer.folder} may include "
                                    f"{layer.rule_text()}, not {other.folder}")
        if layer.target is None:
            continue  # tests and benchmarks: one executable per suite, each with its own links
        includes = used.get(layer.folder, set())
        by_folder = {l.folder: l for l in layers}
        for folder in sorted(includes - linked):
            if by_folder[folder].target:
                problems.append(f"{rel}: {layer.folder} includes {folder} but does not link "
                                f"{by_folder[folder].target}")
        for folder in sorted(linked - includes):
            problems.append(f"{rel}: links {by_folder[folder].target} but nothing in {layer.folder} "
                            f"includes {folder}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--table", required=True)
    args = parser.parse_args()
    layers, problems = read_table(args.table)
    if not layers:
        problems.append(f"{args.table}: no layers")
    used = {}
    check_includes(args.root, layers, problems, used)
    check_links(args.root, layers, problems, used)
    check_class_builder(args.root, problems)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} breach(es) of the layers in {os.path.relpath(args.table, args.root)}")
        return 1
    print("layers kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
