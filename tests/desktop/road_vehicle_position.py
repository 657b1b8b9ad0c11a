#!/usr/bin/env python3
""""查看车辆位置" of an idle truck in the board's status strip: the monitor
page opens and its map shows that truck, though nobody ticked it in the
vehicle tree; the line under the map names it."""

import sys

from desktop import road_main

TREE_RIGHT = 221  # the map stands right of the vehicle tree


def run(d):
    d.log_in()
    _, _, width, height = d.area(d.main)
    bx, by, _, _ = d.area(d.main)
    # The line under the map: empty while no truck is on the map.
    line = (bx + TREE_RIGHT + 10, by + height - 22, min(700, width - TREE_RIGHT - 20), 16)
    dark = lambda s: s.count(*line, lambda p: sum(p) < 250)
    d.wait_pixels("the monitor map with nothing on it", lambda s: dark(s) == 0)
    d.open_board()
    x, y = d.strip_icon(0)
    d.menu_pick(d.main, x, y, 3, "of the strip's first idle truck")
    d.wait_pixels("the truck named under the map", lambda s: dark(s) > 30, timeout=60)
    d.shot("truck-on-map")


if __name__ == "__main__":
    sys.exit(road_main(run))
