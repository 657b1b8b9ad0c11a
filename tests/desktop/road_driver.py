#!/usr/bin/env python3
"""A driver half typed on the records page while the clerk looks at another
page: "驾驶员档案", "增加", a name and an identity-card number typed into the
driver form, "定位监控", back to "档案管理", "保存"; the server gets the add
with what was typed, and "增加成功" shows."""

import sys

from desktop import FORM_TOP, MENU_BAR, fail, road_main

NAME = "Desk Road Driver Zhao"  # typed: ASCII (Desktop.type)
BODY_ID = "510108199001017777"


def run(d):
    d.log_in()
    d.open_menu("IDC_RAD_MENU_USER")
    _, _, width, height = d.area(d.main)
    form = (width - 2, height - FORM_TOP - 1)
    d.click_control(d.main, "IDW_USER_OP", "IDC_RAD_SEC_MENU_JIASHIYUAN", (1, MENU_BAR))
    d.click_control(d.main, "IDW_USER_OP", "IDC_BTN_SUB_ADD", (1, MENU_BAR))
    d.click_control(d.main, "IDW_JIASHIYUAN_ADD", "IDC_EDT_SUB_JSY_NAME", (1, FORM_TOP), form)
    d.type(NAME)
    d.click_control(d.main, "IDW_JIASHIYUAN_ADD", "IDC_EDT_SUB_JSY_SHENFENZHENG", (1, FORM_TOP), form)
    d.type(BODY_ID)
    d.shot("driver-typed")
    # The edit's text, as the form shows it before the page switch.
    ex, ey, ew, eh = d.skin("IDW_JIASHIYUAN_ADD").rect("IDC_EDT_SUB_JSY_NAME", form)
    bx, by, _, _ = d.area(d.main)
    # Its left part only: the caret, if the edit has the focus again, stands
    # after the name.
    edit = (bx + 1 + ex + 2, by + FORM_TOP + ey + 2, min(60, max(ew - 4, 8)), max(eh - 4, 4))
    typed = d.wait_pixels("the typed name", lambda s: s.count(*edit, lambda p: sum(p) < 300) > 20 and s)
    typed_name = typed.crop(*edit)

    d.open_menu("IDC_RAD_MENU_JIANKONG")
    d.shot("monitor")
    d.open_menu("IDC_RAD_MENU_USER")
    d.wait_pixels("the driver form with the name typed", lambda s: s.same(typed_name, edit[0], edit[1]))
    d.shot("driver-back")

    mark = d.sim_log.set_mark()
    d.click_control(d.main, "IDW_JIASHIYUAN_ADD", "IDC_BTN_USER_SUBMIT", (1, FORM_TOP), form)
    sent = d.wait_request("driver", "1", "the driver add", mark=mark)
    body = sent["body"]
    if body.get("name") != NAME or body.get("bodyID") != BODY_ID:
        fail("the driver add sent %r and %r, not %r and %r" % (body.get("name"), body.get("bodyID"), NAME, BODY_ID))
    box = d.wait_box("the box 增加成功")
    d.shot("added-box")
    d.close_box(box)


if __name__ == "__main__":
    sys.exit(road_main(run))
