#!/usr/bin/env python3
"""A customer added on the records page: "增加", a name typed into the
customer form, "保存"; the server gets the add with that name, "增加成功"
shows, and the customer list comes back with the new customer in its top
row."""

import sys

from desktop import FORM_TOP, MENU_BAR, fail, road_main

NAME = "Desk Road Customer 36"  # typed: ASCII (Desktop.type)


def run(d):
    d.log_in()
    d.open_menu("IDC_RAD_MENU_USER")
    bx, by, width, height = d.area(d.main)
    form = (width - 2, height - FORM_TOP - 1)
    # The customer list's top row, as it is before the add.
    lx, ly, lw, _ = d.skin("IDW_USER_SEARCH").rect("IDC_LSTCTRL_USER_SEARCH_MAIN", form)
    row = (bx + 1 + lx + 2, by + FORM_TOP + ly + 32, min(lw, 900) - 4, 14)
    screen = d.wait_pixels("the customer list", lambda s: s.count(*row, lambda p: sum(p) < 300) > 20 and s)
    top_row = screen.crop(*row)
    cx, cy, cw, ch = d.skin("IDW_USER_SEARCH").rect("IDC_CMB_USER_SEARCH_KHMC", form)
    combo = (bx + 1 + cx + 2, by + FORM_TOP + cy + 2, max(cw - 24, 8), max(min(ch, 24) - 4, 4))
    if screen.count(*combo, lambda p: sum(p) < 300) < 10:
        fail("the customer list's name filter shows no text")
    filter_box = screen.crop(*combo)
    d.shot("customer-list")
    d.click_control(d.main, "IDW_USER_OP", "IDC_BTN_SUB_ADD", (1, MENU_BAR))
    d.click_control(d.main, "IDW_USER_ADD", "IDC_EDT_SUB_JBXX_MC", (1, FORM_TOP), form)
    d.type(NAME)
    d.shot("customer-form")
    mark = d.sim_log.set_mark()
    d.click_control(d.main, "IDW_USER_ADD", "IDC_BTN_USER_SUBMIT", (1, FORM_TOP), form)
    sent = d.wait_request("kehuguanli", "1", "the customer add", mark=mark)
    if sent["body"]["information"]["name"] != NAME:
        fail("the customer add sent the name %r, not %r" % (sent["body"]["information"]["name"], NAME))
    box = d.wait_box("the box 增加成功")
    d.shot("added-box")
    d.close_box(box)
    # The form gives way to the list page after the box: the list is back
    # when its top row has changed and its name filter shows what it did.
    d.wait_pixels(
        "the new customer in the list's top row, the name filter as it was",
        lambda s: not s.same(top_row, row[0], row[1]) and s.same(filter_box, combo[0], combo[1]),
    )
    d.shot("customer-added")


if __name__ == "__main__":
    sys.exit(road_main(run))
