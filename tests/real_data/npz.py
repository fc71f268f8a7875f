"""Reads NumPy .npz archives without NumPy: for the scripts that turn matplotlib's sample data
into quorix data files (tests/real_data/convert.py, bench/full_dem.py)."""

import struct
import zipfile


def npz_arrays(path):
    """The arrays of the .npz archive at `path` as (shape, flat tuple)."""
    arrays = {}
    with zipfile.ZipFile(path) as archive:
        for member in archive.namelist():
            data = archive.read(member)
            header_length = struct.unpack("<H", data[8:10])[0]
            header = eval(data[10:10 + header_length].decode())  # a dict literal of the format
            code = {"<i2": "h", "<f4": "f", "<f8": "d"}[header["descr"]]
            body = data[10 + header_length:]
            count = len(body) // struct.calcsize(code)
            arrays[member[:-4]] = (header["shape"], struct.unpack(f"<{count}{code}", body))
    return arrays
