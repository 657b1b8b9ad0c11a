#!/usr/bin/env python3
""""查看车辆位置" of an idle truck in the board's status strip: the monitor
page opens and its map shows that truck, though nobody ticked it in the
vehicle tree; the line under the map names it. Then "查看位置" of a truck on
its way in the task view of a card ("任务查看"): the truck's own menu opens
first, and when it is left the view's vehicle menu follows; the view closes
and the map shows that truck."""

import sys

from desktop import fail, poll, road_main

TREE_RIGHT = 221  # the map stands right of the vehicle tree
VIEW = "IDW_QUORLEN_RENWUCHAKAN"
# The task view's boxes of the trip's phases: a truck's icon stands 5
# pixels in from the first box's corner that holds one.
BOXES = ("IDC_EDT_INPLANTPIC", "IDC_EDT_GOPIC", "IDC_EDT_INSITEPIC", "IDC_EDT_RETRUNPIC")


def first_view_icon(d, view):
    """The centre of the first truck's icon in the task view, in the view."""
    vx, vy, _, _ = d.area(view)
    screen = d.screen()
    for box in BOXES:
        x, y, _, _ = d.skin(VIEW).rect(box)
        # The icon's number and truck are drawn dark on the box's white.
        if screen.count(vx + x + 5, vy + y + 5, 22, 22, lambda p: sum(p) < 300) > 15:
            return x + 5 + 11, y + 5 + 11
    return None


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
    named = d.screen().crop(*line)

    # The task view of the second card, the first with trucks on their way.
    d.open_board()
    before = d.client_windows()
    x, y = d.card_control(1, "IDC_WL_PIC_QUORLEN_START")
    d.menu_pick(d.main, x, y, 3, "of the card's plant picture")
    view = d.wait_new_window(before, "the task view", "任务查看")
    at = poll("a truck in the task view", lambda: first_view_icon(d, view), 30 * d.slow)
    d.shot("task-view")
    d.right_click(view, *at)
    icon_menu = poll("the truck's own menu", d.popup_open, 5 * d.slow)
    d.key("Escape")
    poll("the task view's vehicle menu", lambda: (d.popup_open() or icon_menu) != icon_menu, 5 * d.slow)
    d.shot("task-view-menu")
    d.key("Down", "Down", "Down", "Return")
    d.wait_gone(view, "the task view to close")
    d.wait_pixels("another truck named under the map",
                  lambda s: dark(s) > 30 and not s.same(named, line[0], line[1]), timeout=60)
    d.shot("view-truck-on-map")
    d.check_only_main_window()


if __name__ == "__main__":
    sys.exit(road_main(run))
