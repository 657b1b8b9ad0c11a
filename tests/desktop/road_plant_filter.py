#!/usr/bin/env python3
"""A plant area chosen on the board's second page: "下一页", then the
plant-area filter's "一号厂区"; the board goes to its first page, where that
plant's first task (the demo's finished one, its progress bar full) stands
first again."""

import sys

from desktop import MENU_BAR, road_main


def run(d):
    d.log_in()
    d.open_board()
    page = d.page_size()
    d.click_control(d.main, "IDW_QUORLEN", "IDC_BTN_NEXT", (1, MENU_BAR), page)
    d.wait_pixels("the second page, without the finished card", lambda s: not d.card_full(s, 0))
    d.shot("second-page")
    d.click_control(d.main, "IDW_QUORLEN", "IDC_CMB_CHANGQU", (1, MENU_BAR), page)
    # The list opens in its own loop: the first plant area is the item
    # below "全部厂区".
    d.key("Down")
    d.key("Return")
    d.wait_pixels("the first page again, the finished card first", lambda s: d.card_full(s, 0))
    d.shot("plant-chosen")


if __name__ == "__main__":
    sys.exit(road_main(run))
