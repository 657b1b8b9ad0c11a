#!/usr/bin/env python3
"""The login page by keyboard: conf.ini remembers the user and the password,
so the page opens with the focus in the password field, and Return there logs
in. After a logout the page shows again; Tab takes the focus from the
password to "登录", and Return on the button logs in again."""

import sys

from desktop import MENU_BAR, road_main


def wait_logged_in(d, mark, what):
    d.wait_request("alldata", None, "the full load " + what, 60, mark)
    d.wait_log(d.sim_log, r'^PUSH \d+ .*"cmd":"1008"', "the client's announcement " + what, 60, mark)
    d.wait_pixels("the menu buttons and the user name " + what,
                  lambda s: d.menus_enabled(s) and d.user_name_shown(s))


def run(d):
    d.shot("login-page")
    # No click: the keys go where the page put the focus.
    mark = d.sim_log.set_mark()
    d.key("Return")
    wait_logged_in(d, mark, "after Return in the password field")
    d.shot("logged-in")

    mark = d.sim_log.set_mark()
    d.click_control(d.main, "IDW_MAIN", "IDC_BTN_LOGIN_LOGOUT", (0, 0), d.area(d.main)[2:])
    d.wait_request("login", "2", "the logout request", mark=mark)
    d.wait_pixels("the menu buttons disabled and no user name",
                  lambda s: not d.menus_enabled(s) and not d.user_name_shown(s))
    d.shot("logged-out")
    # The button's look before and after Tab: it shows that it has the focus.
    bx, by, _, _ = d.area(d.main)
    x, y, w, h = d.skin("IDW_LOGIN").rect("IDC_BTN_LOGIN_SUBMIT", d.page_size())
    x, y = bx + 1 + x, by + MENU_BAR + y
    unfocused = d.screen().crop(x, y, w, h)
    mark = d.sim_log.set_mark()
    d.key("Tab")
    d.wait_pixels("the focus on the login button", lambda s: not s.same(unfocused, x, y, share=1.0))
    d.shot("focus-on-login-button")
    d.key("Return")
    wait_logged_in(d, mark, "after Return on the focused button")
    d.shot("logged-in-again")


if __name__ == "__main__":
    sys.exit(road_main(run))
