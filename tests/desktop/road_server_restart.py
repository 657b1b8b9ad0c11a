#!/usr/bin/env python3
"""The server restarts under a dispatcher at the board: the client sees its
push connection closed at once, shows the login page saying that it logs in
again, logs in by itself when the server is back, and comes back to the
dispatch board, with no box on the way."""

import sys

from desktop import fail, road_main


def run(d):
    d.log_in()
    d.open_board()
    d.shot("board")
    d.trace.set_mark()
    d.restart_sim()
    # The closed connection is seen at once, not at the next heartbeat.
    d.wait_log(d.trace, r"push link lost: the server closed the push connection", "the lost link", 10)
    d.wait_pixels("the login page", lambda s: not d.menus_enabled(s), 10)
    d.shot("login-page-after-the-restart")
    # The new login comes on the 10 s timer, by itself.
    d.wait_log(d.sim_log, r'^PUSH \d+ .*"cmd":"1000"', "the new socket login", 20)
    d.wait_log(d.sim_log, r'^PUSH \d+ .*"cmd":"1008"', "the new session's announcement", 30)
    # Back on the board the dispatcher left, its cards drawn.
    d.wait_pixels("the board again", lambda s: d.menus_enabled(s) and d.card_full(s, 0), 30)
    d.shot("board-again")
    if "1" not in [r["header"].get("dotype") for r in d.requests("login")]:
        fail("the new login made no HTTP login")


if __name__ == "__main__":
    sys.exit(road_main(run))
