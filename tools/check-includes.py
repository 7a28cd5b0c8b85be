#!/usr/bin/env python3
"""Fails on an include that runs against the folder graph (ARCHITECTURE.md, "Folder graph").

Reads the sources as text and compiles nothing. A quoted include is found as the compiler finds it:
beside the including file first, then in the include/ folders, then in the folders targets add
themselves. Forbidden arrows:
  - from platform/ into a deliverable's folder (platform depends on nothing of the suite), and from
    platform/os, the lowest layer, into any other folder;
  - from cadframework/ into a CAD module's folder, and from cadframework/settings/ into the rest of
    cadframework (the settings service is the framework's lowest library);
  - into a folder a deliverable keeps to itself (anything of it outside an include/ folder) from
    outside that deliverable;
  - from an engine folder of a CAD module (every folder of it but its windows folders dialogs/, shell/,
    windows/, planner/ and module/, and its tests; SchemeCad's model/ and drawing/) to a header of ui/
    or uix11, of a windows folder, or to any header that brings one of those in through its own
    includes (a dialog of the framework, a chart control).
Usage: check-includes.py [source folder]   (default: the folder above tools/)
       check-includes.py --graph <folder> [source folder]
         prints the folder's include graph instead: each of its subfolders (tests left out) with the
         folders its files include and how many includes run along each arrow.
"""
import os
import re
import sys

# The deliverables and the desktop libraries beside them (groundwork, cadlink): the suite's own folders.
DELIVERABLES = {"toolshelf", "gridkit", "articledb", "groundwork", "cadlink", "annotator", "cadframework",
                "schemecad", "potablecad", "heatingcad", "fuelnetcad", "dirur", "desknet", "videdud"}
CAD_MODULES = {"schemecad", "potablecad", "heatingcad", "fuelnetcad"}
# The CAD modules built as an engine library below a windows library, and the folders of the windows.
ENGINE_MODULES = {"schemecad", "potablecad", "heatingcad", "fuelnetcad"}
WINDOW_FOLDERS = {"dialogs", "shell", "windows", "planner", "module"}
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")
# Arrows the graph still has, each with the change that removes it: (from folder, to folder, why).
KNOWN = []
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def sources(root):
    for folder, subfolders, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        # Build trees and hidden folders hold no sources of the suite.
        subfolders[:] = sorted(d for d in subfolders
                               if not d.startswith(".") and not (rel == "." and d.startswith("build")))
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.normpath(os.path.join(rel, name))


def top(path):
    return path.split("/", 1)[0]


def owner(path):
    """The deliverable a path belongs to (its benchmarks are its own, as its tests are), or None."""
    parts = path.split("/")
    if parts[0] == "bench" and len(parts) > 2:
        return parts[1] if parts[1] in DELIVERABLES else None
    return parts[0] if parts[0] in DELIVERABLES else None


def is_public(path):
    """Whether a file of a deliverable lies in one of its include/ folders."""
    return "/include/" in "/" + path.split("/", 1)[1]


def is_test(path):
    return "/tests/" in "/" + path


def is_shared_test_helper(includer, target):
    """Tests share their helpers (headers in a tests/ folder) with the tests of other folders and with
    the fuzz targets, which are tests too."""
    return (is_test(includer) or includer.startswith("fuzz/")) and is_test(target) and target.endswith(".h")


def resolve(includer, name, files, by_suffix):
    beside = os.path.normpath(os.path.join(os.path.dirname(includer), name))
    if beside in files:
        return beside
    if name.startswith("."):
        return None
    found = by_suffix.get(name, [])
    in_include = [f for f in found if f.endswith("/include/" + name)]
    candidates = in_include or found
    same = [f for f in candidates if top(f) == top(includer)]
    return (same or candidates or [None])[0]


def is_window(path):
    """A header of the window layer: ui, uix11, or a windows folder of a CAD module."""
    parts = path.split("/")
    if parts[0] == "platform":
        return len(parts) > 1 and parts[1] in ("ui", "uix11")
    return parts[0] in CAD_MODULES and len(parts) > 2 and parts[1] in WINDOW_FOLDERS


def is_engine(path):
    parts = path.split("/")
    return parts[0] in ENGINE_MODULES and len(parts) > 2 and parts[1] not in WINDOW_FOLDERS and \
        not is_test(path)


def window_chain(target, included, seen=None):
    """The headers from target to the first window header it is or brings in; None when it brings none."""
    if is_window(target):
        return [target]
    seen = set() if seen is None else seen
    seen.add(target)
    for inner in included.get(target, ()):
        if inner not in seen:
            chain = window_chain(inner, included, seen)
            if chain:
                return [target] + chain
    return None


def arrow(includer, target, included=None):
    """Why an include from includer to target is forbidden, or None."""
    if is_engine(includer):
        chain = window_chain(target, included or {})
        if chain:
            return "an engine folder includes no window header%s" % (
                "" if len(chain) == 1 else " (it brings in " + " -> ".join(chain[1:]) + ")")
    if includer.startswith("platform/") and owner(target):
        return "platform/ includes nothing of a deliverable"
    if includer.startswith("platform/os/") and not target.startswith("platform/os/"):
        return "platform/os, the lowest layer, includes nothing above it"
    if includer.startswith("cadframework/") and top(target) in CAD_MODULES:
        return "cadframework includes nothing of a CAD module"
    if includer.startswith("cadframework/settings/") and target.startswith("cadframework/") and \
            not target.startswith("cadframework/settings/"):
        return "the settings service includes nothing of the framework above it"
    if owner(target) and owner(target) != owner(includer) and not is_public(target) and \
            not is_shared_test_helper(includer, target):
        return "only %s itself includes what lies outside its include/ folders" % owner(target)
    return None


def includes(root):
    """(includer, line number, include text, resolved target or None) of every quoted include."""
    files = set(sources(root))
    by_suffix = {}
    for f in files:
        parts = f.split("/")
        for i in range(len(parts)):
            by_suffix.setdefault("/".join(parts[i:]), []).append(f)
    for found in by_suffix.values():
        found.sort()
    found = []
    for includer in sorted(files):
        with open(os.path.join(root, includer), encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if match:
                    found.append((includer, number, match.group(1),
                                  resolve(includer, match.group(1), files, by_suffix)))
    return files, found


def node(path, folder):
    """Where a file sits in the graph: the subfolder of the folder drawn (its include/ folders apart),
    else platform/<library>, else the top-level folder."""
    parts = path.split("/")
    if path.startswith(folder + "/"):
        inner = parts[len(folder.split("/")):-1]
        if len(inner) >= 2 and inner[1] == "include":
            return "/".join([folder] + inner[:2])
        return "/".join([folder] + inner[:1]) if inner else folder
    if parts[0] == "platform" and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def graph(root, folder):
    arrows = {}
    for includer, _, _, target in includes(root)[1]:
        if not target or not includer.startswith(folder + "/") or is_test(includer):
            continue
        start, end = node(includer, folder), node(target, folder)
        if start != end:
            arrows.setdefault(start, {}).setdefault(end, 0)
            arrows[start][end] += 1
    for start in sorted(arrows):
        print("%s -> %s" % (start, ", ".join("%s (%d)" % (end, n) for end, n in sorted(arrows[start].items()))))
    return 0


def main():
    args = sys.argv[1:]
    drawn = None
    if args[:1] == ["--graph"] and len(args) > 1:
        drawn, args = args[1].rstrip("/"), args[2:]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    if drawn:
        return graph(root, drawn)
    files, found = includes(root)
    included = {}
    for includer, _, _, target in found:
        if target:
            included.setdefault(includer, []).append(target)
    faults = []
    for includer, number, name, target in found:
        why = target and arrow(includer, target, included)
        if not why:
            continue
        if any(includer.startswith(a) and target.startswith(b) for a, b, _ in KNOWN):
            continue
        faults.append("%s:%d: includes %s (%s): %s" % (includer, number, name, target, why))
    for fault in faults:
        print(fault)
    print("%d forbidden include(s) in %d files" % (len(faults), len(files)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
