#!/usr/bin/env python3
"""The board on the smallest screen the client takes (1000x700) and on a
laptop's (1366x768), maximized: the row above the cards keeps its page
controls and its legend on the screen (at 1000 pixels in a second line), its
"跳转" takes the page typed before it, and the mouse wheel over a card and
the page keys scroll the cards: a notch three lines (60 pixels), Page Down a
page, Page Up back. Another desk's change notice leaves the cards where they
were scrolled to. The menu bar keeps a stretch of caption beside its
radios: a double-click there takes the window out of its maximized state,
another puts it back."""

import sys
import time

from desktop import Desktop, RoadFailed, fail, poll, road_arguments

PANEL = (0xC9, 0xE2, 0xF5)  # the card panel's colour, where no card stands
# The screen, the row's height and how far a notch scrolls: three lines, or
# as far as the panel goes where the six rows of cards nearly fit (1366x768:
# the panel 544 pixels high, its range to 570).
SIZES = [(1000, 700, 76, 60), (1366, 768, 38, 26)]


def row_controls(d, width):
    """The centres of the page edit and "跳转" in the main window: the skin's
    places, or on the row's second line from its left edge."""
    skin = d.skin("IDW_QUORLEN")
    ex, ey = skin.centre("IDC_EDT_PAGENO")
    bx, by = skin.centre("IDC_BTN_BREAK")
    if d.board_top > 38:
        dx = skin.rect("IDC_BTN_QUORLEN_SUB_show")[0] - skin.rect("IDC_BTN_UP")[0]
        ex, ey, bx, by = ex + dx, ey + 38, bx + dx, by + 38
    return (1 + ex, 100 + ey), (1 + bx, 100 + by)


def legend_shown(d, s, width):
    """The legend's red truck ("异常") drawn in the row, inside the screen."""
    bx, by, _, _ = d.area(d.main)
    return s.count(bx, by + 100, width, d.board_top,
                   lambda p: p[0] > 200 and p[1] < 80 and p[2] < 80) >= 20


def slot_empty(d, s, slot):
    x, y, w, h = d.card_rect(slot)
    bx, by, _, _ = d.area(d.main)
    return s.pixel(bx + x + w // 2 + 100, by + y + h // 2) == PANEL


def title_crop(d, s, slot):
    x, y, w, h = d.card_rect(slot)
    bx, by, _, _ = d.area(d.main)
    return s.crop(bx + x + 2, by + y + 2, min(600, w - 4), 14), (bx + x + 2, by + y + 2)


def scrolled_by(d, crop, at, dy, what):
    """The crop taken at at shows dy pixels higher."""
    d.wait_pixels(what, lambda s: s.same(crop, at[0], at[1] - dy), timeout=10)


def run(d, width, height, step):
    d.log_in()
    d.open_board()
    d.shot("board")
    d.wait_pixels("the whole legend in the row", lambda s: legend_shown(d, s, width))

    # The wheel over the second card: a notch moves the cards 60 pixels up,
    # the notch back returns them. A notch lost to a wait of the windows'
    # thread is tried again.
    x, y, w, h = d.card_rect(1)
    for attempt in range(3):
        crop, at = title_crop(d, d.screen(), 1)
        d.x(["xdotool", "mousemove", "--sync", d.area(d.main)[0] + x + 700, d.area(d.main)[1] + y + 40])
        d.x(["xdotool", "click", "5"])
        try:
            scrolled_by(d, crop, at, step, "a notch to scroll the cards by %d pixels" % step)
            break
        except RoadFailed:
            if attempt == 2:
                raise
    d.shot("wheel-down")
    # Another desk changes a task: its notice lays the cards out again where
    # they stand.
    d.other_desk_changes_a_task("the other desk's change while the cards are scrolled")
    d.stays("the cards scrolled by the wheel through the other desk's change",
            lambda s: s.same(crop, at[0], at[1] - step), 3)
    d.x(["xdotool", "click", "4"])
    scrolled_by(d, crop, at, 0, "the notch back to scroll the cards back")

    # Page Down from the card's empty part: a page, beyond one notch; Page Up.
    d.click(d.main, x + 700, y + 40)
    for attempt in range(3):
        crop, at = title_crop(d, d.screen(), 1)
        d.key("Next")
        try:
            d.wait_pixels("Page Down to scroll the cards a page",
                          lambda s: not s.same(crop, at[0], at[1])
                          and (step < 60 or not s.same(crop, at[0], at[1] - step)),
                          timeout=10)
            break
        except RoadFailed:
            if attempt == 2:
                raise
    d.shot("page-down")
    d.key("Prior")
    d.wait_pixels("Page Up to bring the cards back", lambda s: s.same(crop, at[0], at[1]), timeout=10)

    # "跳转" with the page typed before it: page 2 holds the last tasks, its
    # fifth place stays empty.
    edit, jump = row_controls(d, width)
    d.click(d.main, *edit)
    d.type("2")
    d.click(d.main, *jump)
    d.wait_pixels("the second page after 跳转", lambda s: slot_empty(d, s, 4) and not slot_empty(d, s, 0))
    d.shot("page-2")

    # The caption between the last menu radio and the version text, at the
    # window's size of the moment. Restored, where it is smaller than the
    # screen, a drag by the caption moves the window as far as the pointer.
    def caption():
        x, _, w, _ = d.menu_radio_rect(d.MENU_RADIOS[-1])
        return (x + w + d.skin("IDW_MAIN").rect("IDC_STA_VER", d.area(d.main)[2:])[0]) // 2, 50

    for want in (False, True):
        d.double_click(d.main, *caption())
        poll("the window %s by a double-click on the caption" % ("maximized" if want else "restored"),
             lambda: maximized(d) == want, 10 * d.slow)
        if not want and d.area(d.main)[2] < width:
            d.shot("restored")
            before = d.area(d.main)[:2]
            wx, wy = caption()
            d.x(["xdotool", "mousemove", "--sync", before[0] + wx, before[1] + wy, "mousedown", "1"])
            for _ in range(20):
                d.x(["xdotool", "mousemove_relative", "--sync", "--", "-5", "-1"])
            d.x(["xdotool", "mouseup", "1"])
            poll("the window moved by the caption as far as the pointer went",
                 lambda: d.area(d.main)[:2] == (before[0] - 100, before[1] - 20), 10 * d.slow)
    d.shot("caption-double-clicked")


def maximized(d):
    return "_NET_WM_STATE_MAXIMIZED_VERT" in d.x(["xprop", "-id", str(d.main), "_NET_WM_STATE"])


def main():
    args = road_arguments()
    started = time.monotonic()
    for width, height, top, step in SIZES:
        name = "%s-%dx%d" % (args.road, width, height)
        try:
            with Desktop(name, args.build, args.source, speed=1 / args.slow, width=width, height=height,
                         slow=args.slow) as d:
                d.board_top = top
                run(d, width, height, step)
                d.check_only_main_window()
                d.shot("end")
        except RoadFailed:
            return 1
    print("road %s passed in %.0f s" % (args.road, time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
