#!/usr/bin/env python3
"""The README's folder map against the tree.

Every top-level and second-level folder that holds a tracked file must be named in the map
(the code block under "## Folders"), and every folder the map names must exist. A top-level
entry starts a line ("forms/ ..."); the indented entries below it are its subfolders
("  axe/ ..."), and a full path anywhere in the map ("tests/support/") names that folder too.
The suites and benchmarks mirror the source folders, so a subfolder of tests/ or bench/ named
like a source folder is covered by its parent's line; any other one must be named.
Prints one line per fault, naming the folder, and exits 1 when there is any.
"""
import argparse
import os
import re
import subprocess
import sys

IGNORED = {"build"}          # the build trees, never tracked
MIRRORS = {"tests", "bench"}  # their subfolders mirror the source folders
ENTRY = re.compile(r"^[a-z_][a-z0-9_-]*/$")


def tracked_files(root):
    try:
        out = subprocess.run(["git", "ls-files"], cwd=root, check=True,
                             capture_output=True, text=True).stdout
        return out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        files = []
        for top, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            files += [os.path.relpath(os.path.join(top, n), root) for n in names]
        return files


def folders(files):
    found = set()
    for f in files:
        parts = f.split("/")[:-1]
        if not parts or parts[0] in IGNORED or parts[0].startswith("."):
            continue
        found.add(parts[0])
        if len(parts) > 1:
            found.add(parts[0] + "/" + parts[1])
    return found


def folder_map(readme_path):
    text = open(readme_path, encoding="utf-8").read()
    match = re.search(r"^## Folders\s*\n.*?```\n(.*?)```", text, re.S | re.M)
    if not match:
        sys.exit(f"{readme_path}: no code block under '## Folders'")
    return match.group(1)


def named(block):
    """The folders the map names: its entries and the full paths it mentions."""
    names, parent = set(), None
    for line in block.splitlines():
        if not line.strip():
            continue
        tokens = line.split()
        if not line.startswith(" "):
            parent = None
            for token in tokens:
                if not ENTRY.match(token) and not re.match(r"^[a-z_]+/[a-z_]+/$", token):
                    break
                names.add(token.rstrip("/"))
                parent = token.split("/")[0]
        elif parent:
            names.update(f"{parent}/{t.rstrip('/')}" for t in tokens if ENTRY.match(t))
    for path in re.findall(r"\b([a-z_]+/[a-z_]+)/", block):
        names.add(path)
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    readme = os.path.join(args.root, "README.md")
    tree = folders(tracked_files(args.root))
    names = named(folder_map(readme))
    sources = {f.split("/")[-1] for f in tree if f.split("/")[0] not in MIRRORS}
    faults = []
    for folder in sorted(tree - names):
        top, _, sub = folder.partition("/")
        if top in MIRRORS and sub in sources:
            continue
        faults.append(f"README.md: folder {folder}/ is not in the folder map")
    for folder in sorted(names - tree):
        # A mentioned path below the second level ("tools/models/") counts only when it exists.
        if not os.path.isdir(os.path.join(args.root, folder)):
            faults.append(f"README.md: the folder map names {folder}/, which is not in the tree")
    for fault in faults:
        print(fault)
    if not faults:
        print(f"the folder map names all {len(tree)} folders")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
