#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/Real48.h"
#include "platform/base/Stream.h"

using namespace suite;

namespace {
std::string Hex(const Real48Bytes& b) {
    std::string s;
    char buf[3];
    for (auto v : b) {
        std::snprintf(buf, sizeof buf, "%02x", v);
        s += buf;
    }
    return s;
}
}  // namespace

TEST(Real48, HandVectors) {
    struct Case { double value; Real48Bytes bytes; };
    const Case cases[] = {
        {1.0, {0x81, 0, 0, 0, 0, 0}},
        {-1.0, {0x81, 0, 0, 0, 0, 0x80}},
        {0.5, {0x80, 0, 0, 0, 0, 0}},
        {10.0, {0x84, 0, 0, 0, 0, 0x20}},
        {400.0, {0x89, 0, 0, 0, 0, 0x48}},
        {0.0, {0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Hex(EncodeReal48(c.value)), Hex(c.bytes)) << c.value;
        EXPECT_EQ(DecodeReal48(c.bytes), c.value) << c.value;
    }
}

TEST(Real48, RoundingCarryUnderflowAndOverflow) {
    // 1 + 2^-40 lies exactly half way between two 6-byte reals: away from zero.
    Real48Bytes up = EncodeReal48(1.0 + std::ldexp(1.0, -40));
    EXPECT_EQ(DecodeReal48(up), 1.0 + std::ldexp(1.0, -39));
    // All fraction bits set plus a half carries into the exponent: exactly 2.
    EXPECT_EQ(DecodeReal48(EncodeReal48(2.0 - std::ldexp(1.0, -41))), 2.0);
    // Below the smallest exponent the value becomes zero.
    EXPECT_EQ(DecodeReal48(EncodeReal48(std::ldexp(1.0, -140))), 0.0);
    EXPECT_THROW(EncodeReal48(std::ldexp(1.0, 200)), ERangeError);
    EXPECT_THROW(EncodeReal48(NAN), ERangeError);
    // Any byte pattern with a zero exponent is zero, whatever the fraction.
    EXPECT_EQ(DecodeReal48({0, 0xff, 0xff, 0xff, 0xff, 0xff}), 0.0);
}

TEST(Real48, StreamRoundTrip) {
    TMemoryStream s;
    s.WriteReal48(-123.456);
    s.WriteI16(-1001);
    s.SetPosition(0);
    EXPECT_NEAR(s.ReadReal48(), -123.456, 1e-9);
    EXPECT_EQ(s.ReadI16(), -1001);
    EXPECT_THROW(s.ReadU8(), EReadError);
}

// 100,000 random doubles over the whole exponent range, checked by a decoder
// written separately in Python from the format's definition.
TEST(Real48, AgreesWithIndependentReference) {
    std::mt19937_64 rng(20261217);
    std::uniform_int_distribution<int> exponent(-120, 120);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::string path = ::testing::TempDir() + "real48_cases." + std::to_string(::getpid()) + ".txt";
    {
        std::ofstream out(path);
        for (int i = 0; i < 100000; ++i) {
            double v = std::ldexp(mantissa(rng), exponent(rng));
            if (rng() & 1) v = -v;
            if (i % 1000 == 0) v = std::nextafter(std::round(v * 1e3) / 1e3, 0.0);
            char hexv[64];
            std::snprintf(hexv, sizeof hexv, "%a", v);
            out << Hex(EncodeReal48(v)) << ' ' << hexv << '\n';
        }
    }
    std::string cmd = "python3 " SUITE_SOURCE_DIR "/tests/platform/scripts/real48_reference.py " + path;
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::remove(path.c_str());
}
