#!/usr/bin/env python3
""""回单" on the finished task: right-click its card's plant picture,
"回单", "确认" in the receipt window; the server gets the receipt, "回单成功"
shows, the server's delete notice of the task comes while it is open, and
the card leaves the board."""

import sys

from desktop import fail, road_main


def run(d):
    d.log_in()
    d.open_board()
    d.shot("board")
    before = d.client_windows()
    x, y = d.card_control(0, "IDC_WL_PIC_QUORLEN_START")
    d.menu_pick(d.main, x, y, 5, "of the finished card's plant picture")
    window = d.wait_new_window(before, "the receipt window", "回单信息")
    d.shot("receipt-window")
    mark = d.sim_log.set_mark()
    d.trace.set_mark()
    d.click_control(window, "IDW_QUORLEN_HUIDAN", "IDC_BTN_2")
    sent = d.wait_request("task_concrte", "2", "the receipt request", mark=mark)
    task = sent["body"]["rwd_ID"]
    if not task:
        fail("the receipt went out without its task: %s" % sent)
    box = d.wait_box("the box 回单成功")
    # The server's delete notice of the task comes while the box is open
    # (the client's trace logs what the push connection brings): the card
    # that opened the box leaves the board under it.
    d.wait_log(d.trace, r'"dotype":"del","id":"%s","type":"taskConcrete"' % task,
               "the delete notice of task %s" % task)
    d.shot("receipt-box")
    d.close_box(box)
    # The delete notice takes the card off: the full bar leaves the first place.
    d.wait_pixels("the finished card to leave the board", lambda s: not d.card_full(s, 0))
    d.shot("card-gone")


if __name__ == "__main__":
    sys.exit(road_main(run))
