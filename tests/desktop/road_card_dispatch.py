#!/usr/bin/env python3
"""A card's "派车": right-click the plant picture of an open task's card,
"派车", tick the first idle truck in the task dispatch window, "完成"; the
server gets the dispatch for that task, the dispatch results show, and the
truck's icon goes onto the card."""

import sys

from desktop import fail, road_main


def run(d):
    d.log_in()
    d.open_board()
    d.shot("board")
    # The second card: an open task (the first is the finished one).
    before = d.client_windows()
    x, y = d.card_control(1, "IDC_WL_PIC_QUORLEN_START")
    d.menu_pick(d.main, x, y, 1, "of the card's plant picture")
    window = d.wait_new_window(before, "the task dispatch window", "任务派车")
    d.shot("task-dispatch-window")
    # The first idle truck's check box: a dispatch row of it below.
    lx, ly, _, _ = d.skin("IDW_QUORLEN_RENWUPAICHE").rect("IDC_LSTCTRL_QUORLEN_CAR_TABLE")
    d.click(window, lx + 9, ly + 27)
    d.shot("truck-ticked")
    mark = d.sim_log.set_mark()
    d.trace.set_mark()
    before = d.client_windows()
    d.click_control(window, "IDW_QUORLEN_RENWUPAICHE", "IDC_BTN_QUORLEN_PAICHE_BUTTON")
    sent = d.wait_request("yunshuguanli", "1", "the dispatch request", mark=mark)
    body = sent["body"]
    if not body["carID"] or not body["rwdID"] or body["fangliang"] in ("", "0"):
        fail("the dispatch went out without vehicle, task or volume: %s" % body)
    shown = d.close_results(before, mark)
    if shown != body["rwdID"]:
        fail("the dispatch results show task %s, the dispatch went to %s" % (shown, body["rwdID"]))
    d.wait_icon_on_card(body["carID"], body["rwdID"])
    d.shot("icon-on-card")


if __name__ == "__main__":
    sys.exit(road_main(run))
