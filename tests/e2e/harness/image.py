"""Captures of a window as the tests read them: a pixel at a point, and the first pixel of a
colour along a row or a column."""

import struct


class Image:
    width = 0
    height = 0

    def pixel(self, x, y):
        raise NotImplementedError

    def _check(self, x, y):
        if not (0 <= x < self.width and 0 <= y < self.height):
            raise ValueError(f"({x}, {y}) lies outside the {self.width}x{self.height} window")

    def find_in_column(self, x, colour, downwards=True):
        rows = range(self.height) if downwards else range(self.height - 1, -1, -1)
        return next((y for y in rows if self.pixel(x, y) == colour), None)

    def find_in_row(self, y, colour, rightwards=True):
        columns = range(self.width) if rightwards else range(self.width - 1, -1, -1)
        return next((x for x in columns if self.pixel(x, y) == colour), None)


class XwdImage(Image):
    """An XWD dump: 25 big-endian 32-bit header fields, a colour map, then ZPixmap rows."""

    def __init__(self, dump):
        fields = struct.unpack(">25I", dump[:100])
        header_size, self.width, self.height = fields[0], fields[4], fields[5]
        self._little = fields[7] == 0
        bits_per_pixel, self._stride = fields[11], fields[12]
        self._masks = fields[14], fields[15], fields[16]
        if bits_per_pixel != 32:
            raise ValueError(f"unexpected {bits_per_pixel}-bit window dump")
        self._pixels = memoryview(dump)[header_size + fields[19] * 12:]

    def pixel(self, x, y):
        """The (red, green, blue) at (x, y)."""
        self._check(x, y)
        start = y * self._stride + x * 4
        value = int.from_bytes(self._pixels[start:start + 4], "little" if self._little else "big")
        return tuple((value & mask) >> ((mask & -mask).bit_length() - 1) for mask in self._masks)


class PpmImage(Image):
    """A binary PPM (P6) with 8-bit samples, as the compositor's screenshot tool writes it."""

    def __init__(self, data):
        fields, offset = [], 0
        while len(fields) < 4:
            while data[offset:offset + 1].isspace():
                offset += 1
            if data[offset:offset + 1] == b"#":
                offset = data.index(b"\n", offset) + 1
                continue
            end = offset
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[offset:end])
            offset = end
        magic, width, height, maximum = fields
        if magic != b"P6" or int(maximum) != 255:
            raise ValueError(f"unexpected image: {magic!r} with samples up to {maximum!r}")
        self.width, self.height = int(width), int(height)
        self._pixels = memoryview(data)[offset + 1:]

    def pixel(self, x, y):
        """The (red, green, blue) at (x, y)."""
        self._check(x, y)
        start = (y * self.width + x) * 3
        return tuple(self._pixels[start:start + 3])
