#!/usr/bin/env python3
"""A task sheet half typed while another desk changes another task: the task
page, a task chosen in the tree with the keys, "修改", a remark and a volume
typed; the simulated server's other desk changes another task (SIGUSR1) and
the client handles its notice; the typed text is still on screen, and
"保存" sends what was typed."""

import sys

from desktop import MENU_BAR, fail, poll, road_main

REMARK = "Desk road remark 47"  # typed: ASCII (Desktop.type)
VOLUME = "240"


def run(d):
    d.log_in()
    d.open_menu("IDC_RAD_MENU_RENWUDAN")
    page = d.page_size()
    skin = d.skin("IDW_WORKORDER")
    origin = (1, MENU_BAR)
    # The first task of the other desk, known before the clerk picks one.
    first = d.other_desk_changes_a_task("the other desk's first change")

    # The first task of the tree with the keys: the first customer, its
    # first contract, its first task.
    tx, ty, _, _ = skin.rect("IDC_TREECTRL_WORKORDER_LIST", page)
    d.click(d.main, origin[0] + tx + 40, origin[1] + ty + 9)
    for key in ("Right", "Down", "Right", "Down"):
        d.key(key)
    mark = d.sim_log.set_mark()
    d.click_control(d.main, "IDW_WORKORDER", "IDC_BTN_WORKORDER_SUB_UPDATE", origin, page)
    check = d.wait_request("renwudanguanli", "4", "the permission check of the update", mark=mark)
    number = str(check["body"]["number"])
    d.shot("task-loaded")

    d.click_control(d.main, "IDW_WORKORDER", "IDC_EDT_RWD_JBXX_BZ", origin, page)
    d.key("ctrl+a")
    d.type(REMARK)
    d.click_control(d.main, "IDW_WORKORDER", "IDC_EDT_RWD_YLXX_RWYJFL", origin, page)
    d.key("ctrl+a")
    d.type(VOLUME)
    d.shot("task-typed")

    # Another desk changes another task while the form is half typed.
    again = d.other_desk_changes_a_task("the other desk's change while the form is typed", last=number == first)
    if again == number:
        fail("the other desk changed the task being edited (%s)" % number)
    # The notice's refill of the tree is done when the client handles the
    # next push; the save below then shows whether the form kept the text.
    d.shot("after-notice")

    mark = d.sim_log.set_mark()
    d.click_control(d.main, "IDW_WORKORDER", "IDC_BTN_WORKORDER_SUB_SAVE", origin, page)
    sent = d.wait_request("renwudanguanli", "2", "the task update", mark=mark)
    body = sent["body"]
    if str(body["information"]["bianhao"]) != number:
        fail("the update went out for task %s, not %s" % (body["information"]["bianhao"], number))
    if body["information"]["remark"] != REMARK:
        fail("the update sent the remark %r, not the typed %r" % (body["information"]["remark"], REMARK))
    if str(body["yongliao"]["guliang"]) != VOLUME:
        fail("the update sent the volume %r, not the typed %r" % (body["yongliao"]["guliang"], VOLUME))
    d.shot("task-saved")


if __name__ == "__main__":
    sys.exit(road_main(run))
