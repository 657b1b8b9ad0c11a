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
    window = d.open_task_dispatch(1)
    d.shot("task-dispatch-window")
    d.tick_first_truck(window)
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
