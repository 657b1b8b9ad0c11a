#!/usr/bin/env python3
"""The strip's idle truck: right-click, "派单", a task picked in the vehicle
dispatch window, "完成"; the server gets the dispatch, "派车成功" and the
dispatch results show, and the truck's icon goes onto the task's card."""

import sys

from desktop import fail, road_main


def run(d):
    d.log_in()
    d.open_board()
    d.shot("board")
    before = d.client_windows()
    x, y = d.strip_icon(0)
    d.menu_pick(d.main, x, y, 0, "of the strip's idle truck")
    window = d.wait_new_window(before, "the vehicle dispatch window", "车辆派单")
    d.shot("vehicle-dispatch-window")
    # The first row of the task list: the list's last task, one that still
    # needs concrete.
    lx, ly, _, _ = d.skin("IDW_QUORLEN_CHELIANGPAICHE").rect("IDC_LSTCTRL_QUORLEN_CAR_TABLE")
    d.click(window, lx + 50, ly + 27)
    d.shot("task-picked")
    mark = d.sim_log.set_mark()
    d.trace.set_mark()
    d.click_control(window, "IDW_QUORLEN_CHELIANGPAICHE", "IDC_BTN_QUORLEN_PAICHE_BUTTON")
    sent = d.wait_request("yunshuguanli", "1", "the dispatch request", mark=mark)
    body = sent["body"]
    car, task = body["carID"], body["rwdID"]
    if not car or not task or body["fangliang"] in ("", "0"):
        fail("the dispatch went out without vehicle, task or volume: %s" % body)
    box = d.wait_box("the box 派车成功")
    d.shot("dispatch-box")
    before = d.client_windows()
    d.close_box(box)
    shown = d.close_results(before, mark)
    if shown != task:
        fail("the dispatch results show task %s, the dispatch went to %s" % (shown, task))
    d.wait_icon_on_card(car, task)
    d.shot("icon-on-card")


if __name__ == "__main__":
    sys.exit(road_main(run))
