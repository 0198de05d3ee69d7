#!/usr/bin/env python3
"""Writes the window's eighteen skin files into resources/ (run from the repository root).

The skins are plain SVG: filled paths, rectangles and circles, a few one-pixel hairline
strokes. Icons are built from filled outlines (not strokes) because the renderer keeps a
stroke's width in pixels at every zoom while the geometry scales.

Button files hold their images stacked from the top: off (or normal), then on (or pressed);
the three-state button and the rocker switch hold three. Scale-0.5 files use two SVG units
per pixel of the 708 x 343 window.
"""
import math
import os
import sys

# Colours (the palette's, and tones of its greys and blue).
WINDOW = "#151515"
HEADER = "#1b1b1b"
PANEL = "#1f1f1f"
PANEL_EDGE = "#2d2f33"
TITLE_BAND = "#25272a"
FIELD = "#0d0d0d"
FIELD_EDGE = "#2a2c2f"
HAIRLINE = "#292929"
TEXT = "#e9e9e9"
ACCENT = "#019ef2"        # LFOLineColor
ACCENT_DARK = "#00618f"
ACCENT_DEEP = "#0b2a3d"
ICON_OFF = "#a2a6ab"
BUTTON_OFF = "#2a2b2d"
BUTTON_OFF_EDGE = "#3b3d40"
BUTTON_PRESSED = "#35383b"
ON_FILL = "#0a86cf"
ON_EDGE = "#33b4ff"
WHITE = "#ffffff"


def n(v):
    s = ("%.3f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pt(x, y):
    return "%s %s" % (n(x), n(y))


# Every outline helper returns one subpath drawn counter-clockwise on screen, so that
# subpaths of one path add up (nonzero fill); holes are drawn clockwise.

def polygon(points, hole=False):
    area = sum(points[i][0] * points[(i + 1) % len(points)][1] - points[(i + 1) % len(points)][0] * points[i][1]
               for i in range(len(points)))
    if (area > 0) != hole:
        points = list(reversed(points))
    return "M" + " L".join(pt(x, y) for x, y in points) + " Z"


def capsule(x1, y1, x2, y2, w):
    dx, dy = x2 - x1, y2 - y1
    length = math.hypot(dx, dy)
    h = w / 2
    if length == 0:
        return disc(x1, y1, h)
    ux, uy = dx / length, dy / length
    nx, ny = -uy, ux
    a = (x1 + nx * h, y1 + ny * h)
    b = (x2 + nx * h, y2 + ny * h)
    c = (x2 - nx * h, y2 - ny * h)
    d = (x1 - nx * h, y1 - ny * h)
    return "M%s L%s A%s %s 0 0 0 %s L%s A%s %s 0 0 0 %s Z" % (
        pt(*a), pt(*b), n(h), n(h), pt(*c), pt(*d), n(h), n(h), pt(*a))


def polyline(points, w):
    return " ".join(capsule(*points[i], *points[i + 1], w) for i in range(len(points) - 1))


def disc(cx, cy, r, hole=False):
    s = 1 if hole else 0
    return "M%s A%s %s 0 1 %d %s A%s %s 0 1 %d %s Z" % (
        pt(cx + r, cy), n(r), n(r), s, pt(cx - r, cy), n(r), n(r), s, pt(cx + r, cy))


def ellipse(cx, cy, rx, ry, hole=False):
    s = 1 if hole else 0
    return "M%s A%s %s 0 1 %d %s A%s %s 0 1 %d %s Z" % (
        pt(cx + rx, cy), n(rx), n(ry), s, pt(cx - rx, cy), n(rx), n(ry), s, pt(cx + rx, cy))


def ring(cx, cy, rx, ry, w):
    h = w / 2
    return ellipse(cx, cy, rx + h, ry + h) + " " + ellipse(cx, cy, rx - h, ry - h, hole=True)


def polar(cx, cy, r, degrees):
    a = math.radians(degrees)
    return cx + r * math.cos(a), cy + r * math.sin(a)


def arc_stroke(cx, cy, r, a0, a1, w):
    """An arc from angle a0 to a1 (degrees, clockwise on screen, a1 > a0) with round ends."""
    h = w / 2
    ro, ri = r + h, r - h
    large = 1 if a1 - a0 > 180 else 0
    return "M%s A%s %s 0 %d 0 %s A%s %s 0 0 0 %s A%s %s 0 %d 1 %s A%s %s 0 0 0 %s Z" % (
        pt(*polar(cx, cy, ro, a1)), n(ro), n(ro), large, pt(*polar(cx, cy, ro, a0)),
        n(h), n(h), pt(*polar(cx, cy, ri, a0)),
        n(ri), n(ri), large, pt(*polar(cx, cy, ri, a1)),
        n(h), n(h), pt(*polar(cx, cy, ro, a1)))


def rrect(x, y, w, h, r, hole=False):
    r = min(r, w / 2, h / 2)
    if r <= 0:
        return polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], hole)
    s = 1 if hole else 0
    if hole:
        return ("M%s L%s A%s %s 0 0 1 %s L%s A%s %s 0 0 1 %s L%s A%s %s 0 0 1 %s L%s A%s %s 0 0 1 %s Z" % (
            pt(x + r, y), pt(x + w - r, y), n(r), n(r), pt(x + w, y + r), pt(x + w, y + h - r), n(r), n(r),
            pt(x + w - r, y + h), pt(x + r, y + h), n(r), n(r), pt(x, y + h - r), pt(x, y + r), n(r), n(r),
            pt(x + r, y)))
    return ("M%s L%s A%s %s 0 0 %d %s L%s A%s %s 0 0 %d %s L%s A%s %s 0 0 %d %s L%s A%s %s 0 0 %d %s Z" % (
        pt(x + w - r, y), pt(x + r, y), n(r), n(r), s, pt(x, y + r), pt(x, y + h - r), n(r), n(r), s,
        pt(x + r, y + h), pt(x + w - r, y + h), n(r), n(r), s, pt(x + w, y + h - r), pt(x + w, y + r),
        n(r), n(r), s, pt(x + w - r, y)))


class Svg:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.items = []

    def path(self, d, fill, opacity=None):
        extra = ' fill-opacity="%s"' % n(opacity) if opacity is not None else ""
        self.items.append('<path fill="%s"%s d="%s"/>' % (fill, extra, d))

    def hairline(self, d, stroke, opacity=None):
        """A one-pixel line at every zoom."""
        extra = ' stroke-opacity="%s"' % n(opacity) if opacity is not None else ""
        self.items.append('<path fill="none" stroke="%s" stroke-width="1"%s d="%s"/>' % (stroke, extra, d))

    def group(self, dy, body):
        self.items.append('<g transform="translate(0 %s)">' % n(dy))
        self.items.extend(body.items)
        self.items.append("</g>")

    def text(self):
        body = "\n  ".join(self.items)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n  %s\n</svg>\n'
                % (n(self.width), n(self.height), n(self.width), n(self.height), body))


# ---------------------------------------------------------------------------------------
# Letters: a small geometric sans of filled strokes on a box of width w and height h.

def glyph(ch, x, y, w, h, sw):
    p = []
    hw = sw / 2
    l, r, t, b = x + hw, x + w - hw, y + hw, y + h - hw
    mid = y + h / 2
    if ch == "V":
        p.append(polyline([(l, t), ((l + r) / 2, b), (r, t)], sw))
    elif ch in "OQ":
        p.append(ring((l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2, sw))
        if ch == "Q":
            p.append(capsule(x + w * 0.58, y + h * 0.66, r + hw * 0.3, b + hw * 0.3, sw))
    elif ch == "R":
        bowl = (mid - t) / 2 + hw / 2
        p.append(capsule(l, t, l, b, sw))
        p.append(capsule(l, t, r - bowl, t, sw))
        p.append(capsule(l, t + 2 * bowl, r - bowl, t + 2 * bowl, sw))
        p.append(arc_stroke(r - bowl, t + bowl, bowl, -90, 90, sw))
        p.append(capsule(l + (r - l) * 0.42, t + 2 * bowl, r, b, sw))
    elif ch == "T":
        p.append(capsule(l, t, r, t, sw))
        p.append(capsule((l + r) / 2, t, (l + r) / 2, b, sw))
    elif ch == "E":
        p.append(capsule(l, t, l, b, sw))
        p.append(capsule(l, t, r, t, sw))
        p.append(capsule(l, mid, r - (r - l) * 0.12, mid, sw))
        p.append(capsule(l, b, r, b, sw))
    elif ch == "L":
        p.append(capsule(l, t, l, b, sw))
        p.append(capsule(l, b, r, b, sw))
    return " ".join(p)


def word(svg, text, x, y, h, sw, fill, widths, gap):
    for ch in text:
        w = widths.get(ch, h * 0.7)
        svg.path(glyph(ch, x, y, w, h, sw), fill)
        x += w + gap
    return x


# ---------------------------------------------------------------------------------------
# Buttons on a 28 x 28 unit cell (14 x 14 pixels at 1x).

def button_base(svg, w, h, state):
    """state: 'off', 'half' (outlined accent) or 'on' (filled accent)."""
    if state == "on":
        svg.path(rrect(0, 0, w, h, 6), ON_EDGE)
        svg.path(rrect(2, 2, w - 4, h - 4, 4), ON_FILL)
    elif state == "half":
        svg.path(rrect(0, 0, w, h, 6), ACCENT)
        svg.path(rrect(2, 2, w - 4, h - 4, 4), ACCENT_DEEP)
    else:
        svg.path(rrect(0, 0, w, h, 6), BUTTON_OFF_EDGE)
        svg.path(rrect(2, 2, w - 4, h - 4, 4), BUTTON_OFF)


def icon_colour(state):
    return {"on": WHITE, "half": "#7fd0ff", "off": ICON_OFF}[state]


def stacked(width, height, states, draw):
    svg = Svg(width, height * len(states))
    for i, state in enumerate(states):
        cell = Svg(width, height)
        draw(cell, state)
        svg.group(i * height, cell)
    return svg


def toggle(width, height, icon, states=("off", "on")):
    def draw(cell, state):
        button_base(cell, width, height, state)
        icon(cell, icon_colour(state), state)
    return stacked(width, height, states, draw)


# Icons, each on the 28-unit cell (or the cell it is given).

def note_head(cx, cy, rx, ry):
    # A note head tilted by -20 degrees, as a polygon.
    a = math.radians(-20)
    pts = []
    for i in range(24):
        t = 2 * math.pi * i / 24
        x, y = rx * math.cos(t), ry * math.sin(t)
        pts.append((cx + x * math.cos(a) - y * math.sin(a), cy + x * math.sin(a) + y * math.cos(a)))
    return polygon(pts)


def icon_note(svg, c, state):
    # An eighth note: head, stem, flag.
    svg.path(note_head(11.5, 19.5, 4.2, 3.1) + " " + capsule(15.2, 18.5, 15.2, 6.2, 2.2), c)
    svg.path("M14.1 5.4 C17.5 7.2 21.5 8.6 20.6 14.6 C20.1 11.6 17.6 10.6 14.1 10.2 Z", c)


def icon_dotted(svg, c, state):
    svg.path(note_head(10.5, 19.5, 4.2, 3.1) + " " + capsule(14.2, 18.5, 14.2, 6.2, 2.2), c)
    svg.path(disc(20.8, 19.0, 2.2), c)


def icon_triplet(svg, c, state):
    # A bracket over a "3".
    svg.path(polyline([(6.5, 9.5), (6.5, 6.5), (21.5, 6.5), (21.5, 9.5)], 1.8), c)
    svg.path(arc_stroke(14, 14.4, 3.1, -150, 80, 2.4) + " " + arc_stroke(14, 20.4, 3.3, -80, 155, 2.4), c)


def icon_copy(svg, c, state):
    # Two sheets, the front one covering the back one.
    face = BUTTON_OFF
    svg.path(rrect(11, 6, 15, 18, 2.5) + " " + rrect(13.6, 8.6, 9.8, 12.8, 1, hole=True), c)
    svg.path(rrect(17, 12, 16, 19, 2.5), c)
    svg.path(rrect(19.6, 14.6, 10.8, 13.8, 1), face)


def icon_paste(svg, c, state):
    # A clipboard with its clip and a sheet on it.
    svg.path(rrect(12, 8, 20, 23, 3) + " " + rrect(14.6, 10.6, 14.8, 17.8, 1.2, hole=True), c)
    svg.path(rrect(17, 5.5, 10, 6, 2), c)
    svg.path(rrect(17.5, 15, 9, 11, 1), c)


def icon_anchor(svg, c, state):
    svg.path(ring(14, 7.6, 2.4, 2.4, 1.9), c)
    svg.path(capsule(14, 10, 14, 22.5, 2.2) + " " + capsule(9.5, 12.8, 18.5, 12.8, 2.0), c)
    svg.path(arc_stroke(14, 14.5, 8.2, 25, 155, 2.2), c)
    svg.path(polygon([(4.2, 16.6), (8.6, 17.4), (5.2, 20.2)]) + " " + polygon([(23.8, 16.6), (19.4, 17.4), (22.8, 20.2)]), c)


def icon_lock(svg, c, state):
    svg.path(arc_stroke(14, 12, 4.6, 180, 360, 2.4) + " " + capsule(9.4, 12, 9.4, 14, 2.4)
             + " " + capsule(18.6, 12, 18.6, 14, 2.4), c)
    svg.path(rrect(7.5, 13, 13, 10.5, 2.2), c)
    svg.path(disc(14, 17.2, 1.6) + " " + capsule(14, 17.5, 14, 20.3, 1.4),
             ON_FILL if state == "on" else BUTTON_OFF)


def icon_power(svg, c, state):
    svg.path(arc_stroke(14, 15, 7, -50, 230, 2.4), c)
    svg.path(capsule(14, 5.5, 14, 14, 2.4), c)


def icon_envelope(svg, c, state):
    # An attack-decay-sustain-release shape over a baseline, with a retrigger tick.
    svg.path(polyline([(5, 21), (10, 7), (14, 14.5), (19.5, 14.5), (23, 21)], 2.0), c)
    svg.path(capsule(5, 23.2, 23, 23.2, 1.2), c)


def icon_scope(svg, c, state):
    w = svg.width
    svg.path(rrect(6, 6.5, w - 12, 15, 2.5) + " " + rrect(8, 8.5, w - 16, 11, 1.2, hole=True), c)
    pts = [(9.5 + (w - 19) * i / 24.0, 14 - 3.6 * math.sin(2 * math.pi * i / 24.0 * 1.5)) for i in range(25)]
    svg.path(polyline(pts, 1.6), c)


def icon_low_high(svg, c_low, c_high):
    # A low band falling off and a high band rising, meeting in the middle.
    low = [(6, 10), (17, 10)] + [(17 + 7 * i / 8.0, 10 + 11 * (i / 8.0) ** 1.6) for i in range(1, 9)]
    high = [(38, 10), (27, 10)] + [(27 - 7 * i / 8.0, 10 + 11 * (i / 8.0) ** 1.6) for i in range(1, 9)]
    return low, high


def make_low_high():
    width, height = 44, 28

    def draw(cell, state):
        button_base(cell, width, height, "off")
        low, high = icon_low_high(cell, None, None)
        lit, dim = (high, low) if state == "on" else (low, high)
        cell.path(polyline(dim, 1.6), "#4d5156")
        cell.path(polyline(lit, 2.4), ACCENT)
        cell.path(capsule(6, 22.8, 38, 22.8, 1.0), "#4d5156")
    return stacked(width, height, ("off", "on"), draw)


def make_save():
    size = 32

    def draw(cell, state):
        button_base(cell, size, size, "half" if state == "on" else "off")
        c = "#cfe9ff" if state == "on" else "#a9adb2"
        # A floppy disk: body with a cut corner, shutter and label.
        body = polygon([(7, 7), (21.5, 7), (25, 10.5), (25, 25), (7, 25)])
        cell.path(body, c)
        inner = ACCENT_DEEP if state == "on" else BUTTON_OFF
        cell.path(rrect(10.5, 7, 9.5, 6, 0.8), inner)
        cell.path(rrect(16.5, 8.2, 2.2, 3.6, 0.4), c)
        cell.path(rrect(10, 16.5, 12, 8.5, 1.2), inner)
        cell.path(capsule(12.5, 19.5, 19.5, 19.5, 1.2) + " " + capsule(12.5, 22.3, 17.5, 22.3, 1.2), c)
    return stacked(size, size, ("off", "on"), draw)


def make_nav(direction):
    # Two 16 x 20 pixel halves of one segmented control; the right half has the rounded right end.
    w, h = 16, 20

    def draw(cell, state):
        left = direction < 0
        edge = BUTTON_OFF_EDGE if state == "off" else "#4a4e53"
        face = BUTTON_OFF if state == "off" else BUTTON_PRESSED
        # Rounded on the outer side only: a rounded rectangle overlapped by a square one.
        cell.path(rrect(0, 0, w, h, 4) + " " + (rrect(8, 0, 8, h, 0) if left else rrect(0, 0, 8, h, 0)), edge)
        inner_x = 1 if left else 0
        cell.path(rrect(inner_x, 1, w - 1, h - 2, 3) + " " + (rrect(8, 1, 8, h - 2, 0) if left else rrect(0, 1, 8, h - 2, 0)),
                  face)
        c = ICON_OFF if state == "off" else ACCENT
        cx = 8.5 if left else 7.5
        if left:
            cell.path(polyline([(cx + 1.6, 6.5), (cx - 1.8, 10), (cx + 1.6, 13.5)], 1.8), c)
        else:
            cell.path(polyline([(cx - 1.6, 6.5), (cx + 1.8, 10), (cx - 1.6, 13.5)], 1.8), c)
    return stacked(w, h, ("off", "on"), draw)


def make_rocker():
    # 24 x 40 units a position: images for down held, at rest, up held.
    w, h = 24, 40

    def draw(cell, state):
        cell.path(rrect(0, 0, w, h, 6), BUTTON_OFF_EDGE)
        cell.path(rrect(2, 2, w - 4, h - 4, 4), BUTTON_OFF)
        if state == "up":
            cell.path(rrect(2, 2, w - 4, h / 2 - 2, 4) + " " + rrect(2, 8, w - 4, h / 2 - 8, 0), ON_FILL)
        if state == "down":
            cell.path(rrect(2, h / 2, w - 4, h / 2 - 2, 4) + " " + rrect(2, h / 2, w - 4, h / 2 - 8, 0), ON_FILL)
        cell.path(capsule(6, h / 2, w - 6, h / 2, 1.0), "#3f4247")
        up = WHITE if state == "up" else ICON_OFF
        down = WHITE if state == "down" else ICON_OFF
        cell.path(polygon([(12, 7.5), (17.5, 14), (6.5, 14)]), up)
        cell.path(polygon([(12, h - 7.5), (17.5, h - 14), (6.5, h - 14)]), down)
    return stacked(w, h, ("down", "rest", "up"), draw)


def make_midi_drag():
    # 20 x 16 pixels, one image: a MIDI socket and an arrow out of the window.
    w, h = 40, 32
    svg = Svg(w, h)
    svg.path(rrect(0, 0, w, h, 6), BUTTON_OFF_EDGE)
    svg.path(rrect(2, 2, w - 4, h - 4, 4), BUTTON_OFF)
    svg.path(ring(14, 16, 8.2, 8.2, 2.2), "#b9bdc2")
    for deg in (180, 225, 270, 315, 360):
        svg.path(disc(*polar(14, 16.6, 4.6, deg), 1.3), "#b9bdc2")
    svg.path(rrect(12.6, 22.4, 2.8, 2.4, 0.6), "#b9bdc2")
    svg.path(capsule(27, 16, 34, 16, 2.2) + " " + polyline([(30.5, 12.2), (34.3, 16), (30.5, 19.8)], 2.2), ACCENT)
    return svg


def make_logo():
    # 64 x 20 pixels at scale 0.25: the record-shaped Q, then "ORV".
    w, h = 256, 80

    def draw(cell, state):
        ring_colour = ACCENT if state == "on" else "#d6d9dd"
        letters = "#ffffff" if state == "on" else "#b9bdc2"
        cx, cy, r = 38, 40, 27
        cell.path(ring(cx, cy, r, r, 9), ring_colour)
        cell.path(ring(cx, cy, 14, 14, 2.4), ring_colour, 0.55)
        cell.path(disc(cx, cy, 4.5), ring_colour)
        cell.path(capsule(cx + 15, cy + 15, cx + 31, cy + 31, 9.5), ring_colour)
        word(cell, "ORV", 82, 20, 40, 8.5, letters, {"O": 38, "R": 32, "V": 34}, 9)
    return stacked(w, h, ("off", "on"), draw)


# ---------------------------------------------------------------------------------------
# The window background, 708 x 343.

def panel(svg, x, y, w, h, title_height=0):
    svg.path(rrect(x, y, w, h, 5), PANEL_EDGE)
    svg.path(rrect(x + 1, y + 1, w - 2, h - 2, 4), PANEL)
    if title_height:
        svg.path(rrect(x + 1, y + 1, w - 2, title_height, 4) + " " + rrect(x + 1, y + 5, w - 2, title_height - 4, 0),
                 TITLE_BAND)
        svg.path(rrect(x + 1, y + 1 + title_height, w - 2, 1, 0), PANEL_EDGE)


def field(svg, x, y, w, h, r=2.5):
    svg.path(rrect(x, y, w, h, r), FIELD_EDGE)
    svg.path(rrect(x + 1, y + 1, w - 2, h - 2, max(r - 1, 0)), FIELD)


def separator(svg, x0, x1, y):
    svg.path(rrect(x0, y, x1 - x0, 1, 0), HAIRLINE)


def make_background():
    svg = Svg(708, 343)
    svg.path(rrect(0, 0, 708, 343, 0), WINDOW)
    # Header.
    svg.path(rrect(0, 0, 708, 28, 0), HEADER)
    svg.path(rrect(0, 28, 708, 1, 0), "#222325")
    word(svg, "VORTREL", 8, 9, 10, 1.9, TEXT, {"V": 7.6, "O": 8.6, "R": 7, "T": 7, "E": 6.2, "L": 5.8}, 1.3)
    svg.path(rrect(8, 21.5, 7.6, 1.5, 0.75), ACCENT)
    svg.path(rrect(68, 8, 1, 14, 0), "#34363a")       # between the product and the maker
    field(svg, 383, 8, 31, 17)                       # warp of the shown graph
    svg.path(rrect(490, 8, 46, 17, 3), BUTTON_OFF_EDGE)  # shape menu
    svg.path(rrect(491, 9, 44, 15, 2), BUTTON_OFF)
    svg.path(polygon([(529.5, 15), (533.5, 15), (531.5, 17.5)]), ICON_OFF)
    field(svg, 561, 8, 107, 17)                      # preset menu
    svg.path(rrect(670, 29, 32, 16, 3), BUTTON_OFF_EDGE)  # main menu
    svg.path(rrect(671, 30, 30, 14, 2), "#1d1e1f")

    # The graph's frame.
    svg.path(rrect(143, 28, 404, 248, 3), "#2b2d30")
    svg.path(rrect(144, 29, 402, 246, 2), "#0b0b0b")

    # Filter section (the area that latches the response plot).
    panel(svg, 7, 28, 116, 142)
    field(svg, 29, 33, 80, 15)
    for y in (74, 98, 122, 146):
        separator(svg, 12, 118, y)
    # Timing offset and scope.
    panel(svg, 7, 172, 116, 18)
    field(svg, 46, 174, 38, 14)

    # MIDI notes.
    panel(svg, 7, 194, 116, 132, title_height=14)
    svg.path(rrect(46, 200, 4, 4, 2), ACCENT)
    for y in (227, 246, 265, 284):
        separator(svg, 12, 118, y)
    separator(svg, 12, 118, 304)
    field(svg, 13, 308, 32, 15)

    # LFO timing strip.
    panel(svg, 130, 279, 431, 47)
    for x in (188, 253, 320, 387, 454, 514):
        svg.path(rrect(x, 285, 1, 36, 0), HAIRLINE)
    field(svg, 523, 300, 30, 15)

    # Routing.
    panel(svg, 569, 46, 127, 216, title_height=17)
    svg.path(rrect(587, 55, 4, 4, 2), ACCENT)
    for i in range(5):
        y = 71 + 32 * i
        field(svg, 578, y + 2, 25, 15)
        if i:
            separator(svg, 574, 691, y - 2)
    separator(svg, 574, 691, 230)

    # Crossover split.
    panel(svg, 569, 266, 127, 56)
    separator(svg, 574, 691, 293)
    field(svg, 657, 300, 38, 15)

    # Hint bar.
    svg.path(rrect(50, 328, 606, 14, 3), "#1c1d1f")
    return svg


def make_resize_handle():
    # The resize handle's artwork (12 x 12 pixels, not scaled); rendered to bmp00128.png.
    svg = Svg(12, 12)
    for start in (2.5, 6, 9.5):
        svg.path(capsule(10.5, start, start, 10.5, 1.4), "#5b5f64")
    return svg


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    out = os.path.join(root, "resources")
    os.makedirs(out, exist_ok=True)
    files = {
        "PresetNav_Left.svg": make_nav(-1),
        "PresetNav_Right.svg": make_nav(1),
        "Floppy_Disk2.svg": make_save(),
        "QORV_logo.svg": make_logo(),
        "dotbutton.svg": toggle(28, 28, icon_dotted),
        "tripbutton.svg": toggle(28, 28, icon_triplet),
        "notebutton.svg": toggle(28, 28, icon_note),
        "copybutton.svg": stacked(44, 36, ("off", "on"), lambda c, s: (button_base(c, 44, 36, "off"),
                                                                       icon_copy(c, ICON_OFF if s == "off" else ACCENT, s))),
        "pastebutton.svg": stacked(44, 36, ("off", "on"), lambda c, s: (button_base(c, 44, 36, "off"),
                                                                        icon_paste(c, ICON_OFF if s == "off" else ACCENT, s))),
        "anchorbutton.svg": toggle(28, 28, icon_anchor),
        "lockbutton.svg": toggle(28, 28, icon_lock),
        "powerbutton.svg": toggle(28, 28, icon_power),
        "midienvbutton.svg": toggle(28, 28, icon_envelope, ("off", "half", "on")),
        "LPHPbutton.svg": make_low_high(),
        "scopebutton.svg": toggle(36, 28, icon_scope),
        "MIDIbutton.svg": make_midi_drag(),
        "VORTRELBG.svg": make_background(),
        "rockerswitch.svg": make_rocker(),
    }
    for name, svg in files.items():
        with open(os.path.join(out, name), "w") as f:
            f.write(svg.text())
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "resize_handle.svg"), "w") as f:
        f.write(make_resize_handle().text())
    return 0


if __name__ == "__main__":
    sys.exit(main())
