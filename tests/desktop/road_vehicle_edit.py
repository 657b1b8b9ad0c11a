#!/usr/bin/env python3
""""修改车辆信息" of the monitor page with nothing changed: the first group
opened in the vehicle tree, its first truck right-clicked, the edit dialog
answered with "确定" (its default button); the server gets the number the
tree shows, three digits as the demo numbers its trucks, not a new one."""

import sys

from desktop import MENU_BAR, fail, road_main

# The vehicle tree stands on the monitor page at 1, 38; its rows are 18
# pixels apart, the first one's expander 12 pixels in.
TREE_TOP = MENU_BAR + 38
ROW = 18


def run(d):
    d.log_in()
    d.shot("monitor-page")
    first_row = TREE_TOP + ROW // 2
    truck_row = first_row + ROW

    def first_group_open():
        # The first row is a group (its folder picture drawn: the tree is
        # filled) and the row under it is none: no folder picture in it.
        bx, by, _, _ = d.area(d.main)
        s = d.screen()

        def folder(row):
            return s.count(bx + 44, by + row - 6, 20, 12, lambda p: p[0] > 200 and p[1] > 150 and p[2] < 120) >= 5
        return folder(first_row) and not folder(truck_row)

    # The trucks come in after the login, and a click made while a post
    # waits is lost: the group's expander until the group shows its trucks.
    d.click_until("the first group open", lambda: d.click(d.main, 12, first_row), first_group_open, 60)
    before = d.client_windows()
    d.menu_pick(d.main, 120, truck_row, 0, "of the group's first truck")
    window = d.wait_new_window(before, "the vehicle edit dialog", "修改车辆信息")
    wx, wy, ww, wh = d.area(window)
    d.wait_pixels("the dialog's controls drawn", lambda s: s.count(wx, wy, ww, wh, lambda p: sum(p) < 300) > 100)
    d.shot("edit-dialog")
    mark = d.sim_log.set_mark()
    d.key("Return")
    sent = d.wait_request("SetState", "2", "the vehicle update", mark=mark)["body"]
    d.wait_gone(window, "the vehicle edit dialog to close")
    # The demo's trucks 201 ... are numbered 001 ...
    shown = "%03d" % (int(sent["carID"]) - 200)
    if sent["nbID"] != shown:
        fail("an unchanged 确定 sent the number %r for truck %s, which the tree shows as %r"
             % (sent["nbID"], sent["carID"], shown))
    d.shot("edited")


if __name__ == "__main__":
    sys.exit(road_main(run))
