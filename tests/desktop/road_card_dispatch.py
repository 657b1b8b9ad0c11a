#!/usr/bin/env python3
"""A card's "派车": right-click the plant picture of an open task's card,
"派车", tick the first idle truck in the task dispatch window, "完成"; the
server gets the dispatch for that task, the dispatch results show, and the
truck's icon goes onto the card. A right-click on a truck on its way opens
the truck's own menu; when it is left the card's vehicle menu
follows, and its "运输状况" opens the truck's transport window."""

import sys

from desktop import fail, poll, road_main

CARD = "IDW_QUORLEN_CAR_PIC"


def truck_on_card(d, slot):
    """The centre of the first truck's icon on its way to the site on a
    card (it stands above the progress bar), in the main window; none
    while no truck is on that road."""
    x, y, _, _ = d.card_rect(slot)
    mx, my, _, _ = d.area(d.main)
    bx, by, bw, bh = d.skin(CARD).rect("IDC_PRG_QUORLEN_JINDU")
    top = y + by + bh - 34  # the row of the icons out to the site
    screen = d.screen()
    for cx in range(x + bx, x + bx + bw):
        # The icon's number and truck are drawn dark on the card's light blue.
        if screen.count(mx + cx, my + top + 2, 1, 18, lambda p: sum(p) < 300) >= 3:
            return cx + 9, top + 11
    return None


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

    at = poll("a truck on its way on the card", lambda: truck_on_card(d, 1), 30 * d.slow)
    d.right_click(d.main, *at)
    icon_menu = poll("the truck's own menu", d.popup_open, 5 * d.slow)
    d.key("Escape")
    poll("the card's vehicle menu", lambda: (d.popup_open() or icon_menu) != icon_menu, 5 * d.slow)
    d.shot("card-vehicle-menu")
    before = d.client_windows()
    d.key("Down", "Down", "Down", "Down", "Return")
    trip = d.wait_new_window(before, "the truck's transport window", "车辆运输情况")
    d.shot("transport-window")
    d.key("Escape")
    d.wait_gone(trip, "the transport window to close")
    d.check_only_main_window()


if __name__ == "__main__":
    sys.exit(road_main(run))
