#!/usr/bin/env python3
"""Logout and login again: the logout button ends the session on the server
and on the push connection and shows the login page with nobody's name in
the menu bar; its "登录" logs in again with the same form, and the full load
and the monitor page come back."""

import sys

from desktop import fail, road_main


def run(d):
    d.log_in()
    d.wait_pixels("the menu buttons and the user name", lambda s: d.menus_enabled(s) and d.user_name_shown(s))
    d.shot("logged-in")
    mark = d.sim_log.set_mark()
    sent = d.click_until(
        "the logout request",
        lambda: d.click_control(d.main, "IDW_MAIN", "IDC_BTN_LOGIN_LOGOUT", (0, 0), d.area(d.main)[2:]),
        lambda: d.requests("login", "2", mark))[-1]
    if sent["body"].get("name") != "demo" or not sent["body"].get("msg"):
        fail("the logout went out without the user or the session key: %s" % sent["body"])
    d.wait_log(d.sim_log, r'^PUSH \d+ .*"cmd":"1001"', "the logout notice on the push connection", mark=mark)
    d.wait_pixels("the menu buttons disabled and no user name",
                  lambda s: not d.menus_enabled(s) and not d.user_name_shown(s))
    d.shot("logged-out")
    d.log_in()
    d.wait_pixels("the menu buttons and the user name again", lambda s: d.menus_enabled(s) and d.user_name_shown(s))
    d.shot("logged-in-again")


if __name__ == "__main__":
    sys.exit(road_main(run))
