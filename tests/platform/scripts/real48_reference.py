#!/usr/bin/env python3
"""Independent reference for the 6-byte real, written from its definition:
exponent byte biased by 129 (0 = zero), 39-bit fraction least significant
byte first, sign in the top bit of byte 5,
value = (1 + fraction / 2^39) * 2^(exponent - 129).

Reads lines "<hex of 6 bytes> <repr of the double>" and checks that the bytes
decode exactly to the double given, and that the double encodes (rounding the
fraction half away from zero) to the bytes given. Prints "N passed, M failed".
"""
import sys
from fractions import Fraction


def decode(b):
    if b[0] == 0:
        return Fraction(0)
    frac = int.from_bytes(b[1:6], "little")
    neg = frac >> 39 & 1
    frac &= (1 << 39) - 1
    v = (1 + Fraction(frac, 1 << 39)) * Fraction(2) ** (b[0] - 129)
    return -v if neg else v


def encode(x):
    x = Fraction(x)
    if x == 0:
        return bytes(6)
    neg = x < 0
    x = abs(x)
    e = x.numerator.bit_length() - x.denominator.bit_length()
    x = x / Fraction(2) ** e
    while x >= 2:
        x /= 2
        e += 1
    while x < 1:
        x *= 2
        e -= 1
    scaled = x * (1 << 39)          # in [2^39, 2^40)
    mant = int(scaled)
    if scaled - mant >= Fraction(1, 2):
        mant += 1
    if mant >= 1 << 40:
        mant >>= 1
        e += 1
    exp = e + 129
    if exp <= 0:
        return bytes(6)
    if exp > 255:
        raise OverflowError
    frac = (mant - (1 << 39)) | (neg << 39)
    return bytes([exp]) + frac.to_bytes(5, "little")


def main(path):
    passed = failed = 0
    with open(path) as f:
        for line in f:
            hexbytes, value = line.split()
            b = bytes.fromhex(hexbytes)
            d = float.fromhex(value)
            ok = encode(d) == b and float(decode(b)) == float(decode(encode(d)))
            if ok:
                passed += 1
            else:
                failed += 1
                if failed < 10:
                    print("mismatch:", hexbytes, value, encode(d).hex(), file=sys.stderr)
    print(f"{passed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
