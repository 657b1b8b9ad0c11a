#!/usr/bin/env python3
"""A hung server (its process stopped, the kernel still acknowledging): after
two minutes without a pushed message the main window says so beside the user
name, in red ("服务器已 2 分钟无数据"); the words go with the next message
once the server runs again."""

import signal
import sys

from desktop import road_main


def notice_shown(d, screen):
    """Red words on the notice's light ground beside the user name."""
    bx, by, w, h = d.area(d.main)
    x, y, w, h = d.skin("IDW_MAIN").rect("IDC_STA_LINK_QUIET", (w, h))
    return screen.count(bx + x, by + y, w, h, lambda p: p[0] > 170 and p[1] < 90 and p[2] < 90) > 20


def run(d):
    d.log_in()
    d.wait_pixels("the user name", d.user_name_shown)
    d.sim.send_signal(signal.SIGSTOP)
    try:
        d.wait_pixels("the quiet server's notice", lambda s: notice_shown(d, s), 160)
        d.shot("quiet-notice")
        d.wait_log(d.trace, r"no pushed message for 1[2-9]\d s", "the notice's trace line", 5)
    finally:
        d.sim.send_signal(signal.SIGCONT)
    d.wait_pixels("the notice gone with the next message", lambda s: not notice_shown(d, s), 30)
    d.shot("notice-gone")


# The plant all but stands still: a truck's arrival would make the client
# post to the stopped server, and the program's timers (the notice's among
# them) wait while a post does, up to its time limit for each.
if __name__ == "__main__":
    sys.exit(road_main(run, speed=0.01))
