#!/usr/bin/env python3
"""A dispatch while the server holds its reply 5 s: the strip's idle truck,
"派单", a task picked, "完成"; the window waits under the small wait box
(after a second, over the main window, whose caption it takes) and answers
meanwhile; then "派车成功" shows, the wait box gone, and the dispatch results
follow as without the hold."""

import sys
import time

from desktop import MAIN_TITLE, fail, poll, road_main


def run(d):
    d.log_in()
    d.open_board()
    before = d.client_windows()
    x, y = d.strip_icon(0)
    d.menu_pick(d.main, x, y, 0, "of the strip's idle truck")
    window = d.wait_new_window(before, "the vehicle dispatch window", "车辆派单")
    lx, ly, _, _ = d.skin("IDW_QUORLEN_CHELIANGPAICHE").rect("IDC_LSTCTRL_QUORLEN_CAR_TABLE")
    d.click(window, lx + 50, ly + 27)
    mark = d.sim_log.set_mark()
    d.trace.set_mark()
    before = d.client_windows()
    d.click_control(window, "IDW_QUORLEN_CHELIANGPAICHE", "IDC_BTN_QUORLEN_PAICHE_BUTTON")
    posted = time.monotonic()
    # The wait box: a new window of the main window's caption, shown after
    # a second and well before the reply.
    box = d.wait_new_window(before + [d.main], "the wait box", MAIN_TITLE, timeout=4)
    shown = time.monotonic() - posted
    if shown < 0.9:
        fail("the wait box showed after %.2f s, before a second" % shown)
    d.shot("wait-box")
    # The windows go on painting while the reply is held (the box counts
    # its seconds, the trucks move).
    first = d.screen()
    poll("the window to repaint while the reply is held", lambda: d.screen().data != first.data, 3 * d.slow)
    d.shot("wait-box-later")
    answered = d.wait_box("the box 派车成功", timeout=15)
    if time.monotonic() - posted < 4.5:
        fail("派车成功 came before the held reply")
    if box in d.client_windows():
        fail("the wait box is still shown with 派车成功")
    sent = d.wait_request("yunshuguanli", "1", "the dispatch request", mark=mark)
    car, task = sent["body"]["carID"], sent["body"]["rwdID"]
    d.shot("dispatch-box")
    before = d.client_windows()
    d.close_box(answered)
    shown_task = d.close_results(before, mark)
    if shown_task != task:
        fail("the dispatch results show task %s, the dispatch went to %s" % (shown_task, task))
    d.wait_icon_on_card(car, task)
    d.shot("icon-on-card")


if __name__ == "__main__":
    sys.exit(road_main(run, sim_args=["--hold", "yunshuguanli=5"]))
