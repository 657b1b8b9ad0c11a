#!/usr/bin/env python3
"""A plant area chosen on the board's second page: "下一页", then the
plant-area filter's "一号厂区"; the board goes to its first page, where that
plant's delivered task (the demo's finished one, its progress bar full)
stands again (first, or after tasks another desk added meanwhile)."""

import sys

from desktop import MENU_BAR, poll, road_main


def run(d):
    d.log_in()
    d.open_board()
    page = d.page_size()
    finished_shown = lambda s: any(d.card_full(s, slot) for slot in range(6))
    d.click_control(d.main, "IDW_QUORLEN", "IDC_BTN_NEXT", (1, MENU_BAR), page)
    d.wait_pixels("the second page, without the finished card", lambda s: not finished_shown(s))
    d.shot("second-page")
    d.click_control(d.main, "IDW_QUORLEN", "IDC_CMB_CHANGQU", (1, MENU_BAR), page)
    # The list opens in its own loop: the first plant area is the item
    # below "全部厂区".
    poll("the plant-area list", d.popup_open, 10 * d.slow)
    d.key("Down")
    d.key("Return")
    d.wait_pixels("the first page again, with the finished card", finished_shown)
    d.shot("plant-chosen")


if __name__ == "__main__":
    sys.exit(road_main(run))
