# Small readers and a writer for the pictures the end-to-end tests look at: the 24-bit BMP
# assets, the program icon, xwd screen dumps; PNG out for the gallery. Pixels are RGB bytes.
from pathlib import Path
import struct
import zlib


class Raster:
    """width x height RGB, top row first, 3 bytes a pixel."""

    def __init__(self, width, height, rgb):
        assert len(rgb) == width * height * 3, (width, height, len(rgb))
        self.width, self.height, self.rgb = width, height, bytes(rgb)

    def row(self, y, x=0, w=None):
        w = self.width - x if w is None else w
        at = (y * self.width + x) * 3
        return self.rgb[at:at + w * 3]

    def pixel(self, x, y):
        return tuple(self.row(y, x, 1))

    def crop(self, x, y, w, h):
        return Raster(w, h, b"".join(self.row(y + r, x, w) for r in range(h)))

    def paste(self, other, x, y):
        """This raster with `other` laid over it at (x, y), cut to this raster's edges."""
        rgb = bytearray(self.rgb)
        x0, x1 = max(x, 0), min(x + other.width, self.width)
        for r in range(max(y, 0), min(y + other.height, self.height)):
            at = (r * self.width + x0) * 3
            rgb[at:at + (x1 - x0) * 3] = other.row(r - y, x0 - x, x1 - x0)
        return Raster(self.width, self.height, bytes(rgb))

    def first_difference(self, other, x0=0, y0=0, skip=None):
        """Where `other` differs from this raster's area at (x0, y0): (x, y, mine, theirs) or None.
        `skip(x, y)` names pixels of `other` to leave out (covered by another control)."""
        for y in range(other.height):
            if y0 + y >= self.height:
                return (0, y, None, "outside")
            mine, theirs = self.row(y0 + y, x0, other.width), other.row(y)
            if mine == theirs:
                continue
            for x in range(other.width):
                if skip and skip(x, y):
                    continue
                a, b = mine[x * 3:x * 3 + 3], theirs[x * 3:x * 3 + 3]
                if a != b:
                    return (x, y, tuple(a), tuple(b))
        return None


    def find_raster(self, other):
        """(x, y) of the first place that holds `other` whole, or None."""
        first = other.row(0)
        at = self.rgb.find(first)
        while at >= 0:
            y, x = divmod(at // 3, self.width)
            if at % 3 == 0 and x + other.width <= self.width and y + other.height <= self.height \
                    and self.first_difference(other, x, y) is None:
                return x, y
            at = self.rgb.find(first, at + 1)
        return None


def read_bmp(path):
    """The assets' one form: 24 bits, no compression, bottom row first, rows padded to 4 bytes."""
    data = Path(path).read_bytes()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP")
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _planes, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24 or height <= 0:
        raise ValueError(f"{path}: {bits} bits, height {height}")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(height):
        at = offset + (height - 1 - y) * stride
        bgr = data[at:at + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(bytes(rgb))
    return Raster(width, height, b"".join(rows))


def read_ico(path):
    """[(size, bits, argb list top row first)] for each palette image of an icon file."""
    data = Path(path).read_bytes()
    count, = struct.unpack_from("<H", data, 4)
    images = []
    for i in range(count):
        _w, _h, _colours, _res, _planes, _bc, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        hsize, width, height2, _planes, bits = struct.unpack_from("<IiiHH", data, offset)
        height = height2 // 2
        palette_at = offset + hsize
        ncolours = 1 << bits
        palette = [struct.unpack_from("<BBBB", data, palette_at + 4 * c) for c in range(ncolours)]
        colour_at = palette_at + 4 * ncolours
        stride = ((width * bits + 31) // 32) * 4
        mask_at = colour_at + stride * height
        mask_stride = ((width + 31) // 32) * 4
        px = []
        for y in range(height):
            src = height - 1 - y
            for x in range(width):
                byte = data[colour_at + src * stride + (x * bits) // 8]
                index = byte if bits == 8 else (byte >> 4 if x % 2 == 0 else byte & 15)
                clear = data[mask_at + src * mask_stride + x // 8] >> (7 - x % 8) & 1
                b, g, r, _ = palette[index]
                px.append(0 if clear else 0xFF000000 | r << 16 | g << 8 | b)
        images.append((width, bits, px))
    return images


def read_xwd(data):
    """An xwd dump of a TrueColor window (depth 24, 24 or 32 bits a pixel) as a Raster."""
    (header_size, _version, fmt, depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad, bpp,
     bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb, _cmap, ncolours) = struct.unpack_from(">20I", data, 0)
    if fmt != 2 or bpp not in (24, 32) or depth < 24:
        raise ValueError(f"xwd: format {fmt}, depth {depth}, {bpp} bits a pixel")
    at = header_size + 12 * ncolours
    step = bpp // 8
    # Byte offsets of red, green and blue within one pixel, from the masks and the byte order.
    offsets = []
    for mask in (red_mask, green_mask, blue_mask):
        shift = (mask & -mask).bit_length() - 1
        if mask >> shift != 0xFF or shift % 8:
            raise ValueError(f"xwd: colour mask {mask:#x}")
        offsets.append(shift // 8 if byte_order == 0 else step - 1 - shift // 8)
    out = bytearray(width * height * 3)
    for y in range(height):
        row = data[at + y * bytes_per_line: at + y * bytes_per_line + width * step]
        o = y * width * 3
        for c, off in enumerate(offsets):
            out[o + c:o + width * 3:3] = row[off::step]
    return Raster(width, height, bytes(out))


def read_png_rgba(path):
    """(width, height, [argb]) of an 8-bit RGBA PNG without row filters, as the desktop
    icons are written; anything else is an error."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, = struct.unpack_from(">I", data, at)
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        crc, = struct.unpack_from(">I", data, at + 8 + length)
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError(f"{path}: bad CRC in {kind!r}")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        raise ValueError(f"{path}: depth {depth}, colour type {colour}, interlace {interlace}")
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    px = []
    for y in range(height):
        row = raw[y * stride:(y + 1) * stride]
        if row[0] != 0:
            raise ValueError(f"{path}: row {y} uses filter {row[0]}")
        px += [row[1 + 4 * x + 3] << 24 | row[1 + 4 * x] << 16 | row[2 + 4 * x] << 8 | row[3 + 4 * x]
               for x in range(width)]
    return width, height, px


def write_png(path, r):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + r.row(y) for y in range(r.height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", r.width, r.height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))
