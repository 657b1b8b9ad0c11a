#!/usr/bin/env python3
"""The demo's trucks report their positions over the push connection: on the
dispatch board a truck's icon moves along its task's card as its trip goes
on (each fill of a card traces the icons it placed), and the client keeps
the connection, handling every report, while the dispatcher watches."""

import re
import sys

from desktop import poll, road_main

# "TEST<plate>,<return time>,<internal number>,<progress>,<phase>,<task>"
ICON = re.compile(r"^TEST([^,\n]*),[^,\n]*,[^,\n]*,(-?\d+),(\d+),([^,\n]*)$")


def run(d):
    d.log_in()
    d.open_board()
    d.shot("board")
    mark = d.trace.set_mark()
    places = {}

    def moved():
        for line in d.trace.lines(mark):
            text = line.split("  ", 1)[-1]
            m = ICON.match(text)
            if m:
                places.setdefault((m.group(1), m.group(4)), set()).add((m.group(2), m.group(3)))
        return next((key for key, seen in places.items() if len(seen) > 1), None)

    plate, task = poll("a truck's icon moved along its card by its pushed positions", moved, 120 * d.slow, 0.5)
    d.wait_log(d.trace, r"^.*1007.*%s" % re.escape(plate), "the reports of truck %s" % plate, 30 * d.slow, mark)
    d.shot("icon-moved")
    d.check_alive()
    print("truck %s moved on the card of task %s: %s" % (plate, task, sorted(places[(plate, task)])))


if __name__ == "__main__":
    # The plant runs ten times as fast: its trucks move within seconds.
    sys.exit(road_main(run, speed=10))
