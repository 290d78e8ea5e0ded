#!/usr/bin/env python3
"""Where a process tree's distinct memory lies, by mapping.

Every resident page that any process of the tree maps is counted once (from /proc/PID/pagemap, which
needs root) and put down to the first mapping found holding it: a file's name, or [heap], [stack],
[anon] (anonymous memory, with the process's name). Given two roots, prints both side by side with the
difference, largest first, so that what one program holds beyond another shows by name.

    bench/distinct_by_mapping.py PID [PID2] [--top N]
"""

import argparse
import os
import struct
import sys
from collections import defaultdict

PAGE = os.sysconf("SC_PAGE_SIZE")


def tree(root):
    children = defaultdict(list)
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rfind(")") + 2 :].split()[1])
        children[ppid].append(int(name))
    pids, todo = [], [root]
    while todo:
        pid = todo.pop()
        pids.append(pid)
        todo.extend(children[pid])
    return pids


def role(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            args = f.read().split(b"\0")
    except OSError:
        return "?"
    for a in args:
        if a.startswith(b"--type="):
            return a[7:].decode()
    return os.path.basename(args[0].decode(errors="replace"))


def by_mapping(root):
    """{mapping name: KB} over the tree, each physical page counted once."""
    seen = set()
    totals = defaultdict(int)
    for pid in tree(root):
        who = role(pid)
        try:
            maps = open(f"/proc/{pid}/maps").read().splitlines()
            pagemap = open(f"/proc/{pid}/pagemap", "rb")
        except OSError:
            continue
        with pagemap:
            for line in maps:
                fields = line.split(None, 5)
                start, end = (int(x, 16) for x in fields[0].split("-"))
                path = fields[5].strip() if len(fields) > 5 else ""
                if path.startswith("/"):
                    name = path
                elif path == "[heap]":
                    name = f"[heap] {who}"
                elif path in ("", "[anon]") or path.startswith("[anon:"):
                    name = f"[anon] {who}"
                else:
                    name = f"{path} {who}"
                pages = (end - start) // PAGE
                if pages > (1 << 22):  # reservations of terabytes that are never touched
                    continue
                try:
                    pagemap.seek(start // PAGE * 8)
                    data = pagemap.read(pages * 8)
                except OSError:
                    continue
                for (entry,) in struct.iter_unpack("<Q", data):
                    if not entry >> 63 & 1:
                        continue
                    pfn = entry & ((1 << 55) - 1)
                    if pfn == 0 or pfn in seen:
                        continue
                    seen.add(pfn)
                    totals[name] += PAGE // 1024
    return totals


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pids", type=int, nargs="+")
    parser.add_argument("--top", type=int, default=30)
    args = parser.parse_args()
    if os.geteuid() != 0:
        sys.exit("needs root: pagemap shows page frames to root only")
    trees = [by_mapping(pid) for pid in args.pids[:2]]
    if len(trees) == 1:
        rows = sorted(trees[0].items(), key=lambda kv: -kv[1])
        for name, kb in rows[: args.top]:
            print(f"{kb / 1024:9.1f} MB  {name}")
        print(f"{sum(trees[0].values()) / 1024:9.1f} MB  in all")
        return
    a, b = trees
    names = set(a) | set(b)
    rows = sorted(names, key=lambda n: -abs(a.get(n, 0) - b.get(n, 0)))
    print(f"{'first':>9} {'second':>9} {'diff':>9}  mapping")
    for name in rows[: args.top]:
        print(f"{a.get(name, 0) / 1024:9.1f} {b.get(name, 0) / 1024:9.1f} "
              f"{(a.get(name, 0) - b.get(name, 0)) / 1024:+9.1f}  {name}")
    ta, tb = sum(a.values()), sum(b.values())
    print(f"{ta / 1024:9.1f} {tb / 1024:9.1f} {(ta - tb) / 1024:+9.1f}  in all (MB)")


if __name__ == "__main__":
    main()
