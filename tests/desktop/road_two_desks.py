#!/usr/bin/env python3
"""Two desks of one plant: a second dispatcher ("demo2") logs in on a screen
of its own to the same server; a truck dispatched from a card's "派车" at
the first desk shows its icon on the same task's card at the second desk,
which did nothing but watch its board."""

import sys

from desktop import Desktop, fail, road_main


def run(d):
    d.log_in()
    with Desktop(d.road + "-second", d.build, d.source, speed=d.speed, slow=d.slow, user="demo2", sim_of=d) as other:
        other.log_in()
        other.open_board()
        other.shot("second-desk-board")
        d.open_board()
        d.shot("board")
        # The second card: an open task (the first is the finished one).
        window = d.open_task_dispatch(1)
        d.tick_first_truck(window)
        d.shot("truck-ticked")
        mark = d.sim_log.set_mark()
        other.trace.set_mark()
        before = d.client_windows()
        d.click_control(window, "IDW_QUORLEN_RENWUPAICHE", "IDC_BTN_QUORLEN_PAICHE_BUTTON")
        sent = d.wait_request("yunshuguanli", "1", "the dispatch request", mark=mark)
        body = sent["body"]
        if not body["carID"] or not body["rwdID"]:
            fail("the dispatch went out without vehicle or task: %s" % body)
        d.close_results(before, mark)
        # The other desk's board shows the truck on the task's card.
        other.wait_icon_on_card(body["carID"], body["rwdID"])
        other.shot("icon-on-second-desk")
        if other.requests("yunshuguanli", "1", mark) != [sent]:
            fail("the second desk sent a dispatch of its own")
        other.check_only_main_window()


if __name__ == "__main__":
    sys.exit(road_main(run, sim_args=("--desks", "2")))
